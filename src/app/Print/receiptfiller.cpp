/*
 * Puts a print job's values into the receipt text held by the engine: titles, cashier, dates,
 * member, totals, tenders and product lines. The steps read the job and rewrite e.printContent in
 * place, so their order counts: optional spans are listed first, bill fields set next, the product
 * block repeated after that, and doubled line ends dropped last. Bill fields go through set(),
 * where an empty value lets the optional line around it go. Product values take another road:
 * itemLine() prepares them and expandItems() places them itself.
 */
#include "Print/receiptfillers.h"

#include "StringUtil.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QVector>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The index in this table is the field number: the values array in expandItems() must keep the
// same order, or a price would print where the count belongs.
const char *const kItemPlaceholders[] = {"#{商品名称}", "#{条形码}", "#{空格}", "#{单价}",
                                         "#{折扣}",     "#{数量}",   "#{小计}", "#{折后价}"};
constexpr int kItemFields = sizeof(kItemPlaceholders) / sizeof(kItemPlaceholders[0]);

// The item placeholders as text, made once: every line of a receipt replaces all of them.
const QString *itemPlaceholders()
{
    // Built on the first call, once even if two threads arrive together, and kept until the
    // process ends, so the returned pointer stays valid.
    static const auto texts = [] {
        std::array<QString, kItemFields> t;
        for (int i = 0; i < kItemFields; ++i)
            t[i] = QString::fromUtf8(kItemPlaceholders[i]);
        return t;
    }();
    return texts.data();
}

} // namespace

QString ReceiptFiller::text(const QString &key) const
{
    return e.printJob.value(key).toString();
}

double ReceiptFiller::number(const QString &key) const
{
    return e.printJob.value(key).toDouble();
}

void ReceiptFiller::listOptionalSpans()
{
    e.ifNotNullList = ReceiptEngine::spansOf(e.printContent, QStringLiteral("ifnotnull"));
}

void ReceiptFiller::removeEmptyLines()
{
    static const QString twoEnds = QStringLiteral("\r\n\r\n");
    // One pass does not look again at what it has just written: three line ends in a row become
    // two, and only the next pass makes them one. A blank line written in the template goes too.
    while (e.printContent.contains(twoEnds))
        e.printContent.replace(twoEnds, QStringLiteral("\r\n"));
}

void ReceiptFiller::setTitles()
{
    set(QStringLiteral("#{小票标题}"), e.printSet.value(QStringLiteral("TopTitle")).toString());
    set(QStringLiteral("#{小票底部欢迎词}"),
        e.printSet.value(QStringLiteral("BottomTitle")).toString());
}

void ReceiptFiller::setCashierName()
{
    set(QStringLiteral("#{收银员姓名}"), e.session().userName);
}

void ReceiptFiller::setCashierNumber()
{
    set(QStringLiteral("#{收银员工号}"), e.session().employeeNumber());
}

void ReceiptFiller::setDates(const QString &dateText)
{
    const QDateTime at = StringUtil::str2DateTime(dateText);
    // The validity check sits in here so that a bad date empties all three fields instead of
    // printing part of one.
    auto form = [&at](const char *format) {
        return at.isValid() ? at.toString(QLatin1String(format)) : QString();
    };
    set(QStringLiteral("#{下单时间}"), form("HH:mm:ss"));
    set(QStringLiteral("#{下单日期}"), form("yyyy-MM-dd"));
    set(QStringLiteral("#{下单日期时间}"), form("yyyy-MM-dd HH:mm:ss"));
}

void ReceiptFiller::setBalancePair()
{
    const QString balance = QStringLiteral("#{实时余额}");
    const QString arrears = QStringLiteral("#{欠款}");
    // Each branch sets both fields, since a placeholder left out would print as the template wrote
    // it. Arrears win over a balance: a member owing 20.00 with 5.00 on the card sees only the
    // 20.00.
    if (e.session().chainEdition) {
        set(balance, QString());
        set(arrears, QString());
    } else if (amount(QStringLiteral("ClientArrears")) > Money()) {
        set(balance, QString());
        set(arrears, e.formatPrice(amount(QStringLiteral("ClientArrears"))));
    } else {
        set(balance, e.formatPrice(amount(QStringLiteral("ClientBalance"))));
        set(arrears, QString());
    }
}

void ReceiptFiller::setMember(const QString &pointsField, double points, double remaining)
{
    const QString clientCode = text(QStringLiteral("ClientCode"));
    if (clientCode.isEmpty()) {
        set(QStringLiteral("#{会员卡号}"), QStringLiteral("来宾"));
        // The return below skips setBalancePair(), so a guest's balance and arrears are emptied
        // here as well. A field added for members needs its place in this list too.
        for (const QString &field :
             {QStringLiteral("#{会员姓名}"), QStringLiteral("#{实时余额}"), pointsField,
              QStringLiteral("#{剩余积分}"), QStringLiteral("#{欠款}")})
            set(field, QString());
        return;
    }
    set(QStringLiteral("#{会员卡号}"), clientCode);
    set(QStringLiteral("#{会员姓名}"), text(QStringLiteral("ClientName")));
    set(pointsField, ReceiptEngine::formatPlain(points));
    set(QStringLiteral("#{剩余积分}"), ReceiptEngine::formatPlain(remaining));
    setBalancePair();
}

void ReceiptFiller::setBillTotals(const QString &amountKey, const QString &reductionField)
{
    set(QStringLiteral("#{总数}"),
        ReceiptEngine::formatPlain(number(QStringLiteral("ProductCount"))));
    set(QStringLiteral("#{总额}"), e.formatPrice(amount(amountKey)));
    // Zero or less is passed on as empty, not as 0.00, so that an optional line around it can go.
    const Money fullReduction = amount(QStringLiteral("FullReduAmt"));
    set(QStringLiteral("#{满额减}"),
        fullReduction > Money() ? e.formatPrice(fullReduction) : QString());
    setReductionPair(reductionField);
    // Only the JSON number 1 counts: toInt() reads a text "1" as 0, which leaves the rounding
    // field empty.
    const bool fraction = e.printJob.value(QStringLiteral("IsFraction")).toInt() == 1;
    // The rounding as stored, at the shop's price digits (-0.015 with three): taken to the
    // fen first it would print -0.020, and the paper's figures would not add up.
    set(QStringLiteral("#{零头处理}"),
        fraction ? e.formatPrice(UnitPrice::fromYuan(number(QStringLiteral("FractionAmt"))))
                 : QString());
}

void ReceiptFiller::setReductionPair(const QString &amountPlaceholder)
{
    const QString rate = QStringLiteral("#{整单折扣}");
    const QJsonValue fav = e.printJob.value(QStringLiteral("FavAmt"));
    const Money asNumber = Money::fromYuan(fav.toDouble());
    const Money fromText = Money::fromYuan(fav.toString().toDouble());
    if (!asNumber.isZero() || fromText > Money()) {
        set(amountPlaceholder, e.formatPrice(fromText > Money() ? fromText : asNumber));
        set(rate, QString());
    } else {
        set(rate, ReceiptEngine::formatRate(number(QStringLiteral("DiscountRate"))));
        set(amountPlaceholder, QString());
    }
}

Money ReceiptFiller::setTenders(const QString &verb)
{
    // A missing or negative change counts as zero, so it can never lower the cash line below
    // CashAmt.
    const Money change = qMax(Money(), amount(QStringLiteral("GivechangeAmt")));
    const QString payType = text(QStringLiteral("payType"));
    // payType is a set of digits, one per tender: "15" prints cash and WeChat and empties the
    // other three. The digit alone decides, so a chosen tender of zero still prints its amount.
    auto tender = [&](const char *name, QChar digit, Money paid, bool also = false) {
        set(QStringLiteral("#{%1(%2)}").arg(verb, QString::fromUtf8(name)),
            payType.contains(digit) || also ? e.formatPrice(paid) : QString());
    };
    // With CashAmt 87 and change 13 the line shows the 100 handed over. A job without a payType is
    // printed as a cash bill.
    tender("现金", QLatin1Char('1'), amount(QStringLiteral("CashAmt")) + change, payType.isEmpty());
    tender("银联卡", QLatin1Char('2'), amount(QStringLiteral("BankAmt")));
    tender("储值卡", QLatin1Char('3'), amount(QStringLiteral("PreAmt")));
    tender("支付宝", QLatin1Char('4'), amount(QStringLiteral("AlipayAmt")));
    tender("微信", QLatin1Char('5'), amount(QStringLiteral("WeChatAmt")));
    return change;
}

void ReceiptFiller::expandItems(const std::function<ItemLine(const QJsonObject &)> &lineOf)
{
    const QJsonArray lines = e.printJob.value(QStringLiteral("ProductList")).toArray();
    // Taken from the text as it stands now: bill fields inside the block are already filled and
    // are repeated with it.
    const QStringList blocks = ReceiptEngine::spansOf(e.printContent, QStringLiteral("item"));
    if (blocks.isEmpty())
        return;
    const QString itemTemplate = blocks.first();

    // A template line that holds only item fields lays its columns out by the widths of
    // the values: its own blanks go.
    const QString *placeholders = itemPlaceholders();
    QStringList parts = itemTemplate.split(QStringLiteral("\r\n"));
    // A line such as "#{单价}  #{数量}" probes as blanks only and loses its two spaces, because the
    // padded price already fills its eight columns. A line with any other text, such as a label,
    // keeps its blanks.
    for (QString &part : parts) {
        QString probe = part;
        for (int i = 0; i < kItemFields; ++i)
            probe.replace(placeholders[i], QStringLiteral(" "));
        if (probe.trimmed().isEmpty())
            part.remove(QLatin1Char(' '));
    }
    const QString prepared = parts.join(QStringLiteral("\r\n"));

    // The line template cut once at its placeholders: a line is then its pieces and
    // values one after the other, instead of a copy searched once per placeholder.
    struct Piece
    {
        // The fixed text between the previous placeholder and this one, and the index of this one
        // in kItemPlaceholders.
        QString before;
        int field;
    };
    QVector<Piece> pieces;
    int at = 0;
    // Each round takes the placeholder that comes first from `at` on. For "A#{单价}B" it is found at
    // 1, giving the piece "A" with field 3; `at` moves to 6 and the tail is "B".
    for (;;) {
        int next = -1;
        int field = -1;
        for (int i = 0; i < kItemFields; ++i) {
            const int found = prepared.indexOf(placeholders[i], at);
            if (found >= 0 && (next < 0 || found < next)) {
                next = found;
                field = i;
            }
        }
        if (next < 0)
            break;
        pieces.append(Piece{prepared.mid(at, next - at), field});
        at = next + placeholders[field].size();
    }
    const QString tail = prepared.mid(at);

    QString out;
    // Room for every line at once: the text is not moved again and again as it grows.
    out.reserve(lines.size() * (prepared.size() + 64));
    for (const QJsonValue &value : lines) {
        const ItemLine line = lineOf(value.toObject());
        const QString values[kItemFields] = {
            line.name,   line.barCode,      QString(8, QLatin1Char(' ')),
            line.price,  line.rate,         line.count,
            line.amount, line.discountPrice};
        // The placeholders are put in one after the other: a value holding a brace could
        // make a later placeholder with the text around it, which is then filled too. Such
        // a line takes that road; no value can hold a '#' (see fieldText).
        const bool braces = std::any_of(std::begin(values), std::end(values), [](const QString &v) {
            return v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}'));
        });
        // With "##{商品名称}" in the template and a name "{单价}", the first replacement leaves "#{单价}",
        // which a later turn fills with the price. The pieces below would not do that.
        if (braces) {
            QString copy = prepared;
            for (int i = 0; i < kItemFields; ++i)
                copy.replace(placeholders[i], values[i]);
            out += copy;
            continue;
        }
        for (const Piece &piece : qAsConst(pieces)) {
            out += piece.before;
            out += values[piece.field];
        }
        out += tail;
    }
    // Every copy carries the tags of the block, so they are removed once over the whole text.
    out.remove(QStringLiteral("<item>"));
    out.remove(QStringLiteral("</item>"));
    // With no products `out` is empty and the block disappears from the receipt.
    e.printContent.replace(itemTemplate, out);
}

QString ReceiptFiller::nameColumn(const QString &name, int pad, int limit, int indent)
{
    // Made field text before it is measured, so that the columns counted are those of the text
    // that prints.
    QString column = ReceiptEngine::padColumn(ReceiptEngine::fieldText(name), pad);
    // With limit 10, five Chinese characters take ten columns and the values follow on the same
    // line; six take twelve, so the line ends and the values start below.
    if (ReceiptEngine::columns(column) > limit)
        column += QStringLiteral("\r\n") + QString(indent, QLatin1Char(' '));
    return column;
}

// The result is still the job's raw text: callers may append to it, but it has to pass through
// nameColumn() before it is placed.
QString ReceiptFiller::nameWithUnit(const QJsonObject &product)
{
    QString name = product.value(QStringLiteral("ProductName")).toString();
    const QString unit = product.value(QStringLiteral("UnitName1")).toString();
    if (!unit.isEmpty())
        name += QLatin1Char('(') + unit + QLatin1Char(')');
    return name;
}

ReceiptFiller::ItemLine ReceiptFiller::itemLine(const QJsonObject &product,
                                                const QString &nameColumn, const QString &priceKey,
                                                const QString &countKey,
                                                const QString &amountKey) const
{
    // Unit prices carry the shop's price decimals, which may go below the fen; the line's
    // amount is money.
    auto price = [&](const QString &key) {
        return ReceiptEngine::padColumn8(
            e.formatPrice(UnitPrice::fromYuan(product.value(key).toDouble())));
    };
    // These values bypass replaceField(), so free text must be cleaned beforehand: the bar code
    // here, the name already in nameColumn(). The others are formatted from numbers, and a missing
    // key prints as zero.
    ItemLine line;
    line.name = nameColumn;
    line.barCode = ReceiptEngine::fieldText(product.value(QStringLiteral("BarCode")).toString());
    line.price = price(priceKey);
    // Widths are printer columns: "100.00%" takes seven of the nine, and a count of "2.5" three of
    // the four below.
    line.rate = ReceiptEngine::padColumn(
        ReceiptEngine::formatRate(product.value(QStringLiteral("DiscountRate")).toDouble()), 9);
    line.count =
        ReceiptEngine::padColumn(ReceiptEngine::formatPlain(product.value(countKey).toDouble()), 4);
    line.amount = ReceiptEngine::padColumn8(
        e.formatPrice(Money::fromYuan(product.value(amountKey).toDouble())));
    line.discountPrice = price(QStringLiteral("DiscountPrice"));
    return line;
}
