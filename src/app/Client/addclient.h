#pragma once

// The new-member window, kept minimal until the members' windows are built: it stands
// over its opener and says that the function is not open yet. signal_launch is there for
// the sale screen to connect: the top-up form it opens for a new member relays the
// customer display's requests through it.

#include "popupframe.h"

#include <QJsonObject>

class AddClient : public PendingPopup
{
    Q_OBJECT

public:
    explicit AddClient(QWidget *parent = nullptr);

signals:
    void signal_launch(int type, QJsonObject data);
};
