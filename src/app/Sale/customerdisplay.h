#pragma once

// The customer display beside the sale window: the display window (OtherScreenForm) on
// the second screen, opened when the sale window starts or when the check every 5 s finds
// a second screen come, closed when it finds it gone; and the bill view (SaleInfo) over
// it, opened by the feed's first message and closed when the view says the bill is at
// rest, after which the welcome's clock runs towards the advert again. What the customer
// is told is the feed's (displayfeed.h); where the sale window stands is the window's.

#include "display/displayevent.h"

#include <QObject>
#include <QPointer>

class ClockTimer;
class DisplayFeed;
class OtherScreenForm;
class QAbstractItemModel;
class SaleInfo;
class SaleOrder;

class CustomerDisplay : public QObject
{
    Q_OBJECT
public:
    // The display tells `order`, the sale being rung up.
    CustomerDisplay(const SaleOrder &order, QObject *parent);
    // The display window has no parent of its own: it goes with its driver.
    ~CustomerDisplay() override;

    // Keeps the lines told in step with the sale table's rows.
    void follow(QAbstractItemModel *model);

    // Unless the display window is there already: counts the screens and, with a second
    // one, opens the display window on it (the single-store edition's; the chain edition
    // has none). True when a second screen was counted: the sale window then belongs in
    // the middle of the first.
    bool open();

    // The check every 5 s whether the second screen came or went (single-store edition).
    void startScreenCheck();
    void stopScreenCheck();

    // What the display is told, from every window that changes what the customer sees.
    void tell(const DisplayEvent::Event &event);

    // Whether the display window exists.
    bool isShown() const { return !m_window.isNull(); }
    // Whether the display follows the bill (displayfeed.h).
    bool inStep() const;

signals:
    // The check found a second screen come and opened the display on it.
    void secondScreenCame();

private:
    void checkScreens();
    // A bill view opens on the display with `message`.
    void openView(const DisplayMessage::Message &message);
    // A bill view asked to be closed.
    void closeView();

    DisplayFeed *m_feed;
    QPointer<OtherScreenForm> m_window;
    QPointer<SaleInfo> m_view; // the open bill view, not one on its way out
    ClockTimer *m_screenCheck = nullptr;
};
