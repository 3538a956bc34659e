#include "Sale/displayfeed.h"

#include "os/ScreenInfo.h"
#include "sale/bill.h"
#include "sale/saleorder.h"
#include "settings/shopsettings.h"

#include <QAbstractItemModel>
#include <QtDebug>

DisplayFeed::DisplayFeed(const SaleOrder &order, QObject *parent) : QObject(parent), m_order(order)
{
}

void DisplayFeed::follow(QAbstractItemModel *model)
{
    // The display is told the lines that came, went or changed.
    m_lines.reset(model->rowCount());
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                m_lines.rowsInserted(first, last - first + 1);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                m_lines.rowsRemoved(first, last - first + 1);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // The display shows the name, unit, count, prices and subtotal.
                if (topLeft.column() <= BillField::Amount &&
                    bottomRight.column() >= BillField::ProductName)
                    m_lines.rowsChanged(topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::modelReset, this,
            [this, model] { m_lines.reset(model->rowCount()); });
    connect(model, &QAbstractItemModel::layoutChanged, this,
            [this, model] { m_lines.reset(model->rowCount()); });
}

void DisplayFeed::tell(const DisplayEvent::Event &event, bool viewOpen)
{
    if (ShopSettings::current().isChain() || ScreenInfo::count() < 2)
        return;
    // A line's event is logged by its kind only, as nothing is logged line by line at a
    // scan.
    qDebug().noquote() << "DisplayFeed::tell" << int(DisplayMessage::typeOf(event));
    // The display joins a bill only from its start: after the second screen came, nothing
    // is sent until an event finds the bill at rest.
    if (DisplayMessage::atRest(m_order.member, m_order.billDiscount, m_order.due()))
        m_inStep = true;
    if (!m_inStep)
        return;

    if (std::holds_alternative<DisplayEvent::AdvertChanged>(event)) {
        emit advertChanged();
        return;
    }
    if (!viewOpen && !DisplayMessage::opensBillView(event))
        return;
    // A new bill view is told the whole bill; an open one what changed since.
    if (!viewOpen)
        m_lines.restart();
    DisplayMessage::BillScreen screen = billScreen();
    screen.feed = &m_lines;
    const DisplayMessage::Message message = DisplayMessage::build(event, screen);
    if (!viewOpen) {
        emit openView(message);
        return;
    }
    emit toView(message);
    // A cleared bill may have emptied the view's table, or left it: the next lines go
    // whole.
    if (std::holds_alternative<DisplayEvent::BillCleared>(event))
        m_lines.restart();
}

DisplayMessage::BillScreen DisplayFeed::billScreen() const
{
    DisplayMessage::BillScreen screen;
    screen.bill = &m_order.bill();
    screen.rowCount = m_order.bill().rows();
    screen.clientName = m_order.member.caption();
    screen.clientCode = m_order.member.code;
    screen.amountDue = m_order.due().roundedTo(ShopSettings::current().priceDigits());
    screen.itemCount = m_order.count().roundedTo(ShopSettings::current().countPlaces());
    return screen;
}
