#pragma once

// The new-member window, kept minimal until the members' windows are built: it stands
// over its opener and says that the function is not open yet. signal_launch is there for
// the sale screen to connect: the top-up form it opens for a new member relays the
// customer display's requests through it. It also carries the one sender of member
// notifications, which the sale screen, the return screen and the top-up form call as well.

#include "popupframe.h"

#include <QJsonObject>
#include <QString>

class AddClient : public PendingPopup
{
    Q_OBJECT

public:
    explicit AddClient(QWidget *parent = nullptr);

    // Senders whose message is still on its way (tests).
    static int pendingSenders();

public slots:
    // Hands a member notification (`action`: ActionURL's push actions) to a sender of its
    // own and returns at once; nothing is reported, whatever becomes of the message. The
    // senders belong to this function: each goes once its message is done, and those
    // still busy when the program ends go with it.
    static void sendMsgToServer(QString action, QJsonObject message);

signals:
    void signal_launch(int type, QJsonObject data);
};
