#include "Sale/displaymessage.h"

#include "JsonRead.h"
#include "sale/bill.h"
#include "sale/billdiscount.h"
#include "sale/member.h"

#include <QJsonArray>

#include <algorithm>
#include <unordered_set>

namespace DisplayMessage {

namespace {

int integer(const QJsonObject &data, const QString &key)
{
    return int(Json::number(data, key));
}

QJsonObject lineObject(const Bill &bill, int row)
{
    const BillLine &line = bill.line(row);
    return QJsonObject{
        {QStringLiteral("Row"), row},
        {QStringLiteral("ProductName"), line.productName},
        {QStringLiteral("UnitName"), line.unit},
        {QStringLiteral("Count"), line.quantity.toDouble()},
        {QStringLiteral("Price"), line.price.yuan()},
        {QStringLiteral("Discount"), line.discountRate.percent()},
        {QStringLiteral("AfterPrice"), line.afterDiscountPrice.yuan()},
        {QStringLiteral("Amt"), line.amount.yuan()},
    };
}

QJsonObject op(int at, const char *what, int count)
{
    return QJsonObject{{QStringLiteral("At"), at}, {QLatin1String(what), count}};
}

} // namespace

void LineFeed::reset(int rows)
{
    m_rows.clear();
    m_changed.clear();
    m_shown.clear();
    m_known = false;
    rowsInserted(0, rows);
}

void LineFeed::rowsInserted(int row, int count)
{
    if (count <= 0)
        return;
    row = qBound(0, row, int(m_rows.size()));
    std::vector<unsigned> ids(static_cast<size_t>(count));
    for (unsigned &id : ids)
        id = m_next++;
    m_rows.insert(m_rows.begin() + row, ids.begin(), ids.end());
    m_changed.insert(m_changed.begin() + row, size_t(count), char(1));
}

void LineFeed::rowsRemoved(int row, int count)
{
    const int end = qMin(row + count, int(m_rows.size()));
    if (row < 0 || row >= end)
        return;
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + end);
    m_changed.erase(m_changed.begin() + row, m_changed.begin() + end);
}

void LineFeed::rowsChanged(int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, int(m_rows.size()) - 1);
    for (int row = first; row <= last; ++row)
        m_changed[size_t(row)] = 1;
}

void LineFeed::take(const Bill &bill, int lines, QJsonObject &message)
{
    lines = qBound(0, qMin(lines, bill.rows()), int(m_rows.size()));
    QJsonArray sale;
    if (!m_known) {
        for (int row = 0; row < lines; ++row) {
            sale.append(lineObject(bill, row));
            m_changed[size_t(row)] = 0;
        }
        m_shown.assign(m_rows.begin(), m_rows.begin() + lines);
        m_known = true;
        message.insert(QStringLiteral("sale"), sale);
        return;
    }
    // The lines the display shows and the table's lines are alike but for a stretch in
    // the middle: lines come at the end, a line goes from the middle.
    const int shown = int(m_shown.size());
    int head = 0;
    while (head < shown && head < lines && m_shown[size_t(head)] == m_rows[size_t(head)])
        ++head;
    int tail = 0;
    while (tail < shown - head && tail < lines - head &&
           m_shown[size_t(shown - 1 - tail)] == m_rows[size_t(lines - 1 - tail)])
        ++tail;
    QJsonArray ops;
    const int shownEnd = shown - tail;
    const int linesEnd = lines - tail;
    if (head < shownEnd || head < linesEnd) {
        const std::unordered_set<unsigned> now(m_rows.begin() + head, m_rows.begin() + linesEnd);
        const std::unordered_set<unsigned> before(m_shown.begin() + head,
                                                  m_shown.begin() + shownEnd);
        int i = head;
        int j = head; // also where the display's table stands, the ops before done
        while (i < shownEnd || j < linesEnd) {
            if (i < shownEnd && j < linesEnd && m_shown[size_t(i)] == m_rows[size_t(j)]) {
                ++i;
                ++j;
                continue;
            }
            if (i < shownEnd && !now.count(m_shown[size_t(i)])) {
                int gone = 0;
                while (i < shownEnd && !now.count(m_shown[size_t(i)])) {
                    ++gone;
                    ++i;
                }
                ops.append(op(j, "Remove", gone));
                continue;
            }
            if (before.count(m_rows[size_t(j)])) {
                // A line the display shows elsewhere: rows that moved. The table never
                // moves rows; should it, the display is told the whole bill.
                m_known = false;
                take(bill, lines, message);
                return;
            }
            int came = 0;
            const int at = j;
            while (j < linesEnd && !before.count(m_rows[size_t(j)])) {
                m_changed[size_t(j)] = 1;
                ++came;
                ++j;
            }
            ops.append(op(at, "Insert", came));
        }
    }
    for (int row = 0; row < lines; ++row) {
        if (!m_changed[size_t(row)])
            continue;
        sale.append(lineObject(bill, row));
        m_changed[size_t(row)] = 0;
    }
    m_shown.assign(m_rows.begin(), m_rows.begin() + lines);
    message.insert(QStringLiteral("ops"), ops);
    message.insert(QStringLiteral("sale"), sale);
}

QJsonObject billSummary(const BillScreen &screen, const QString &mark)
{
    QJsonObject summary{
        {QStringLiteral("Row"), screen.rowCount},
        {QStringLiteral("ClientName"), screen.clientName},
        {QStringLiteral("ClientCode"), screen.clientCode},
        {QStringLiteral("TotalAmt"), screen.amountDue.yuan()},
        {QStringLiteral("TotalCount"), screen.itemCount.toDouble()},
        {QStringLiteral("mark"), mark},
    };
    const int rows = screen.bill ? qMin(screen.rowCount, screen.bill->rows()) : 0;
    if (screen.bill && screen.feed) {
        screen.feed->take(*screen.bill, rows, summary);
        return summary;
    }
    QJsonArray lines;
    for (int row = 0; row < rows; ++row)
        lines.append(lineObject(*screen.bill, row));
    summary.insert(QStringLiteral("sale"), lines);
    return summary;
}

QJsonObject build(int type, const QJsonObject &data, const BillScreen &screen)
{
    QJsonObject message;
    auto present = [&data](const char *key) {
        const QJsonValue v = data.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    };
    switch (type) {
    case -1:
        message.insert(QStringLiteral("mark"), Json::text(data, QStringLiteral("Remark")));
        break;
    case 3:
        // The member is bound before the panel shows it: the display gets the bill as it
        // stands with the member's own name and card, not an empty bill.
        message = billSummary(screen, Json::text(data, QStringLiteral("mark")));
        message.insert(QStringLiteral("ClientName"),
                       Json::text(data, QStringLiteral("ClientName")));
        message.insert(QStringLiteral("ClientCode"),
                       Json::text(data, QStringLiteral("ClientCode")));
        message.insert(QStringLiteral("DiscountRate"),
                       Json::number(data, QStringLiteral("DiscountRate")));
        break;
    case 4:
        if (data.value(QStringLiteral("force")).isBool())
            message.insert(QStringLiteral("force"), data.value(QStringLiteral("force")).toBool());
        break;
    case 5: {
        message.insert(QStringLiteral("save"), Json::number(data, QStringLiteral("save")));
        message.insert(QStringLiteral("gift"), Json::number(data, QStringLiteral("gift")));
        if (present("state"))
            message.insert(QStringLiteral("state"), Json::flag(data, QStringLiteral("state")));
        if (present("ps")) {
            const QString ps = Json::text(data, QStringLiteral("ps"));
            message.insert(QStringLiteral("ps"), ps);
            if (ps == QLatin1String("newclient")) {
                message.insert(QStringLiteral("ClientName"),
                               Json::text(data, QStringLiteral("ClientName")));
                message.insert(QStringLiteral("ClientCode"),
                               Json::text(data, QStringLiteral("ClientCode")));
            }
        }
        break;
    }
    case 7:
    case 11:
    case 13:
    case 14:
        break;
    case 9:
        message.insert(QStringLiteral("Payway"), integer(data, QStringLiteral("Payway")));
        message.insert(QStringLiteral("Paytype"), integer(data, QStringLiteral("Paytype")));
        message.insert(QStringLiteral("amt"), Json::number(data, QStringLiteral("amt")));
        // A top-up paid online also shows what is saved and given.
        if (Json::number(data, QStringLiteral("save")) > 0) {
            message.insert(QStringLiteral("save"), Json::number(data, QStringLiteral("save")));
            message.insert(QStringLiteral("gift"), Json::number(data, QStringLiteral("gift")));
        }
        break;
    case 10:
        message.insert(QStringLiteral("Path"), Json::text(data, QStringLiteral("Path")));
        break;
    default:
        // 1, 2, 6, 8, 12, a held or retrieved bill (15) and anything else: the bill.
        message = billSummary(screen, Json::text(data, QStringLiteral("mark")));
        break;
    }
    message.insert(QStringLiteral("type"), type);
    return message;
}

bool atRest(const BoundMember &member, const BillDiscount &discount, UnitPrice amountDue)
{
    // The member button reads "来宾" for a guest, and for a member of that name too; the
    // display takes such a member for a guest as well.
    const bool guest = !member.isBound() || member.name == QStringLiteral("来宾");
    return guest && discount.figure() == 0 && amountDue.rounded().isZero();
}

bool opensBillView(int type, const QJsonObject &data)
{
    return type != 12 || Json::number(data, QStringLiteral("num")) != 0;
}

} // namespace DisplayMessage
