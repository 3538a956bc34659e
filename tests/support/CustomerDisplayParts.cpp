/*
 * Lets customer-display tests write their expectations as small JSON objects and reach the
 * display's widgets. An event goes through DisplayMessage::build with a default bill screen and
 * then asJson; a view's kept messages go through asJson directly, so both compare in one notation.
 * The widget helpers find the display among the application's top-level windows, then the visible
 * bill view in it, then the table, and give a null pointer or -1 where a step finds nothing.
 */
#include "CustomerDisplayParts.h"

#include "AuxiliaryScreen/otherscreenform.h"
#include "AuxiliaryScreen/saleinfo.h"

#include "AppProperty.h"
#include "os/ScreenInfo.h"

#include <QApplication>
#include <QJsonArray>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace customerdisplay {

QTableView *billTable(const QWidget *view)
{
    return view ? view->findChild<QTableView *>(QStringLiteral("tableWidget")) : nullptr;
}

// -1 means no view, no table or no model, which keeps it apart from 0, a table that has no lines.
int billRows(const QWidget *view)
{
    const QTableView *table = billTable(view);
    return table && table->model() ? table->model()->rowCount() : -1;
}

QString cellText(const QTableView *table, int row, int column)
{
    // An invalid variant means the model has no text for the cell; an empty string that was
    // written stays an empty string.
    const QVariant text = table->model()->index(row, column).data();
    return text.isValid() ? text.toString() : QStringLiteral("<none>");
}

int cellAlignment(const QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data(Qt::TextAlignmentRole).toInt();
}

// Optional parts are left out instead of written as null, so an expected object names just the
// keys its message has, and an extra key makes the comparison fail. Money goes out in yuan and
// rates in percent.
QJsonObject asJson(const DisplayMessage::Message &m)
{
    QJsonObject o{{QStringLiteral("type"), int(m.type)}};
    if (m.bill) {
        const DisplayMessage::Summary &b = *m.bill;
        o.insert(QStringLiteral("Row"), b.rows);
        o.insert(QStringLiteral("ClientName"), b.clientName);
        o.insert(QStringLiteral("ClientCode"), b.clientCode);
        o.insert(QStringLiteral("TotalAmt"), b.totalAmt.yuan());
        o.insert(QStringLiteral("TotalCount"), b.totalCount.toDouble());
        QJsonArray lines;
        for (const DisplayMessage::Line &l : b.lines)
            lines.append(QJsonObject{{QStringLiteral("Row"), l.row},
                                     {QStringLiteral("ProductName"), l.productName},
                                     {QStringLiteral("UnitName"), l.unitName},
                                     {QStringLiteral("Count"), l.count.toDouble()},
                                     {QStringLiteral("Price"), l.price.yuan()},
                                     {QStringLiteral("Discount"), l.discount.percent()},
                                     {QStringLiteral("AfterPrice"), l.afterPrice.yuan()},
                                     {QStringLiteral("Amt"), l.amount.yuan()}});
        o.insert(QStringLiteral("sale"), lines);
        // Row operations are told only for a message that carries changes. Zero counts are
        // dropped: at 2, remove 1, insert 0 becomes {"At":2,"Remove":1}.
        if (b.changesOnly) {
            QJsonArray ops;
            for (const DisplayMessage::RowOp &op : b.ops) {
                QJsonObject one{{QStringLiteral("At"), op.at}};
                if (op.remove)
                    one.insert(QStringLiteral("Remove"), op.remove);
                if (op.insert)
                    one.insert(QStringLiteral("Insert"), op.insert);
                ops.append(one);
            }
            o.insert(QStringLiteral("ops"), ops);
        }
    }
    if (m.bill || m.type == DisplayMessage::Kind::Saved)
        o.insert(QStringLiteral("mark"), m.mark);
    if (m.discountRate)
        o.insert(QStringLiteral("DiscountRate"), m.discountRate->percent());
    if (m.force)
        o.insert(QStringLiteral("force"), true);
    if (m.hasTopUp) {
        o.insert(QStringLiteral("save"), m.save.yuan());
        o.insert(QStringLiteral("gift"), m.gift.yuan());
    }
    if (m.state)
        o.insert(QStringLiteral("state"), *m.state);
    if (m.ps) {
        o.insert(QStringLiteral("ps"), *m.ps);
        if (*m.ps == QLatin1String("newclient")) {
            // With a bill in the same message, these replace the client name and code inserted
            // from the bill.
            o.insert(QStringLiteral("ClientName"), m.clientName);
            o.insert(QStringLiteral("ClientCode"), m.clientCode);
        }
    }
    if (m.type == DisplayMessage::Kind::Pay) {
        o.insert(QStringLiteral("Payway"), m.payway);
        o.insert(QStringLiteral("Paytype"), m.paytype);
        o.insert(QStringLiteral("amt"), m.amt.yuan());
    }
    if (m.type == DisplayMessage::Kind::PayPicture)
        o.insert(QStringLiteral("Path"), m.path);
    return o;
}

QList<QJsonObject> toldJson(const SaleInfo *view)
{
    QList<QJsonObject> told;
    for (const DisplayMessage::Message &m : view->messages())
        told << asJson(m);
    return told;
}

QJsonObject eventJson(const DisplayEvent::Event &event)
{
    return asJson(messageOf(event));
}

QJsonObject eventJson(const QVariant &argument)
{
    // An argument of another type becomes an object naming that type, so the comparison fails and
    // shows what arrived instead.
    if (!argument.canConvert<DisplayEvent::Event>())
        return QJsonObject{{QStringLiteral("not an event"), argument.typeName()}};
    return eventJson(argument.value<DisplayEvent::Event>());
}

DisplayMessage::Message messageOf(const DisplayEvent::Event &event)
{
    return DisplayMessage::build(event, DisplayMessage::BillScreen());
}

DisplayEvent::TopUp topUp(double save, double gift, std::optional<bool> state)
{
    DisplayEvent::TopUp e;
    e.save = Money::fromYuan(save);
    e.gift = Money::fromYuan(gift);
    e.state = state;
    return e;
}

DisplayEvent::PayStarted payStarted(int payway, int paytype, double amt, double save, double gift)
{
    DisplayEvent::PayStarted e;
    e.payWay = payway;
    e.payType = paytype;
    e.amount = Money::fromYuan(amt);
    e.save = Money::fromYuan(save);
    e.gift = Money::fromYuan(gift);
    return e;
}

OtherScreenForm *displayWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<OtherScreenForm *>(w))
            return d;
    }
    return nullptr;
}

SaleInfo *billView()
{
    OtherScreenForm *d = displayWindow();
    if (!d)
        return nullptr;
    for (SaleInfo *v : d->findChildren<SaleInfo *>()) {
        // A child counts as visible only while its parents are shown too, so a hidden display
        // window gives no bill view.
        if (v->isVisible())
            return v;
    }
    return nullptr;
}

void tick(ClockTimer *timer)
{
    // A failed check returns from tick only; the calling test goes on.
    QVERIFY(timer);
    // Calls timeout by name, so the connected slots run without the timer having to be started or
    // its interval to pass.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

void resetDisplaySettings()
{
    ScreenInfo::setFake({});
}

} // namespace customerdisplay
