#pragma once

// The sale screen's feed of the customer display: it hears every event of the bill, the
// checkout, the online payment, the member top-up and the settings, decides whether the
// display is told, and turns the event into the one message its bill view reads. The
// sale window only places the display and its bill view; what the customer is told is
// decided here, from the sale being rung up.

#include "display/displayevent.h"

#include <QObject>

class QAbstractItemModel;
class SaleOrder;

class DisplayFeed : public QObject
{
    Q_OBJECT
public:
    DisplayFeed(const SaleOrder &order, QObject *parent);

    // Keeps the lines told in step with the sale table's rows.
    void follow(QAbstractItemModel *model);

    // Whether the display may be sent messages: a display there from the start is, one
    // that came in the middle of a bill waits for the bill at rest.
    bool inStep() const { return m_inStep; }
    void setInStep(bool inStep) { m_inStep = inStep; }

    // The display's bill view went: the next one is told the whole bill.
    void restart() { m_lines.restart(); }

    // `event` for a display on its own screen; `viewOpen` whether its bill view covers it.
    void tell(const DisplayEvent::Event &event, bool viewOpen);

    // The bill as the sale screen shows it now.
    DisplayMessage::BillScreen billScreen() const;

signals:
    // A bill view is to open with `message`.
    void openView(const DisplayMessage::Message &message);
    // The open bill view reads `message`.
    void toView(const DisplayMessage::Message &message);
    // The adverts' source changed: adverts playing start again from it.
    void advertChanged();

private:
    const SaleOrder &m_order;
    DisplayMessage::LineFeed m_lines;
    bool m_inStep = false;
};
