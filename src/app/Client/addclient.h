#pragma once

// The new-member form. For now it carries the one sender of member notifications, which
// the sale screen, the return screen and the top-up form call as well.

#include <QJsonObject>
#include <QString>
#include <QWidget>

class AddClient : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Senders whose message is still on its way (tests).
    static int pendingSenders();

public slots:
    // Hands a member notification (`action`: ActionURL's push actions) to a sender of its
    // own and returns at once; nothing is reported, whatever becomes of the message. The
    // senders belong to this function: each goes once its message is done, and those
    // still busy when the program ends go with it.
    static void sendMsgToServer(QString action, QJsonObject message);
};
