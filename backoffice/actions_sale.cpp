// Actions of the "Sale" area: saving sales and returns, the held bill, shifts, and
// the queries of the sales window, the return screen and the shift hand-over.
//
// What the till posts is kept in the store: "sales", "salereturns", "heldbills",
// "shifts". Keys starting with "_" are the back office's own bookkeeping (the
// time of a bill in ms, the count already returned of a sale line) and never
// leave the server.

#include "backoffice.h"
#include "indexes.h"
#include "request.h"

#include <QPair>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace backoffice {

namespace {

const QString kSales = QStringLiteral("sales");
const QString kReturns = QStringLiteral("salereturns");
const QString kHeld = QStringLiteral("heldbills");
const QString kShifts = QStringLiteral("shifts");
const QString kTopUps = QStringLiteral("clientreceives");
const double kMaxAmount = 1000000000.0;

bool isArrayOfObjects(const QJsonValue &v)
{
    if (!v.isArray() || v.toArray().isEmpty())
        return false;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            return false;
    }
    return true;
}

// A member's balance and points live in the members' list (lower-case keys).
QJsonObject memberOf(const Store &store, const QString &clientId)
{
    if (clientId.isEmpty())
        return QJsonObject();
    return store.find(QStringLiteral("members"), QStringLiteral("clientid"), clientId);
}

void changeMember(Store &store, const QString &clientId, double balanceDelta, double pointsDelta)
{
    QJsonObject m = memberOf(store, clientId);
    if (m.isEmpty())
        return;
    if (m.value(QStringLiteral("preamt")).isDouble()) {
        const double after = round2(m.value(QStringLiteral("preamt")).toDouble() + balanceDelta);
        m.insert(QStringLiteral("preamt"), after);
        if (m.contains(QStringLiteral("receivablesamt")))
            m.insert(QStringLiteral("receivablesamt"), after < 0 ? -after : 0.0);
    }
    if (m.value(QStringLiteral("totalpoints")).isDouble())
        m.insert(QStringLiteral("totalpoints"),
                 m.value(QStringLiteral("totalpoints")).toDouble() + pointsDelta);
    store.update(QStringLiteral("members"), QStringLiteral("clientid"), clientId, m);
}

// The unit facts of a line, taken from the product: the unit sold, how many main
// units it holds, the main unit's name, and the product's current stock.
void addUnitFacts(const Store &store, QJsonObject &line)
{
    const QString productId = text(line, QStringLiteral("ProductId"));
    const QJsonObject p =
        store.find(QStringLiteral("products"), QStringLiteral("ProductId"), productId);
    const QString unitId = text(line, QStringLiteral("UnitId"));
    const QJsonObject second = p.value(QStringLiteral("SecondUnit")).toObject();
    QString unitName = text(p, QStringLiteral("UnitName"));
    double ratio = 1;
    QString mainName;
    if (!second.isEmpty()) {
        mainName = unitName;
        if (!unitId.isEmpty() && unitId == text(second, QStringLiteral("UnitId"))) {
            unitName = text(second, QStringLiteral("UnitName"));
            ratio = number(second, QStringLiteral("UnitRatio"), 1);
        }
    }
    const QString soldUnit = text(line, QStringLiteral("UnitName1"));
    if (!soldUnit.isEmpty())
        unitName = soldUnit;
    if (!line.contains(QStringLiteral("UnitName")))
        line.insert(QStringLiteral("UnitName"), unitName);
    if (!line.contains(QStringLiteral("UnitRatio")))
        line.insert(QStringLiteral("UnitRatio"), ratio);
    if (!line.contains(QStringLiteral("MainName")))
        line.insert(QStringLiteral("MainName"), mainName);
    if (!line.contains(QStringLiteral("IsAllowDiscount")))
        line.insert(QStringLiteral("IsAllowDiscount"),
                    p.contains(QStringLiteral("IsAllowDiscount"))
                        ? p.value(QStringLiteral("IsAllowDiscount")).toBool()
                        : true);
    if (!p.isEmpty() && !line.contains(QStringLiteral("CurStoreCount")))
        line.insert(QStringLiteral("CurStoreCount"), p.value(QStringLiteral("CurStoreCount")));
}

// Stock is kept in main units: a line of the second unit moves its count times the
// unit's ratio. A sale takes it (`direction` 1), a return puts it back (-1); the no-code
// product keeps none.
void moveStock(Store &store, const QJsonArray &lines, const QString &countKey, double direction)
{
    for (const QJsonValue &v : lines) {
        const QJsonObject line = v.toObject();
        const QString productId = text(line, QStringLiteral("ProductId"));
        QJsonObject p =
            store.find(QStringLiteral("products"), QStringLiteral("ProductId"), productId);
        if (p.isEmpty() || p.value(QStringLiteral("IsNoCode")).toBool())
            continue;
        const QJsonObject second = p.value(QStringLiteral("SecondUnit")).toObject();
        const QString unitId = text(line, QStringLiteral("UnitId"));
        const double ratio = !unitId.isEmpty() && unitId == text(second, QStringLiteral("UnitId"))
                                 ? number(second, QStringLiteral("UnitRatio"), 1)
                                 : 1;
        const double after =
            number(p, QStringLiteral("CurStoreCount")) - direction * number(line, countKey) * ratio;
        p.insert(QStringLiteral("CurStoreCount"), std::round(after * 10000) / 10000);
        store.update(QStringLiteral("products"), QStringLiteral("ProductId"), productId, p);
    }
}

QString configValue(const Store &store, const QString &code)
{
    return text(store.find(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"), code),
                QStringLiteral("ConfigValue"));
}

// The shop's tender accounts; a bill names the account of every tender it used.
void addAccountIds(const Store &store, QJsonObject &bill)
{
    const QJsonObject accounts =
        store.object(QStringLiteral("shop")).value(QStringLiteral("Accounts")).toObject();
    const QString payType = text(bill, QStringLiteral("payType"));
    struct Tender
    {
        const char *amount;
        const char *accountKey;
        const char *name;
        QChar digit;
    };
    const Tender tenders[] = {{"CashAmt", "CashAccountId", "Cash", QLatin1Char('1')},
                              {"BankAmt", "BankAccountId", "Bank", QLatin1Char('2')},
                              {"PreAmt", "PreAccountId", "Pre", QLatin1Char('3')},
                              {"AlipayAmt", "AlipayAccountId", "Alipay", QLatin1Char('4')},
                              {"WeChatAmt", "WeChatAccountId", "WeChat", QLatin1Char('5')}};
    for (const Tender &t : tenders) {
        const bool used =
            payType.contains(t.digit) || number(bill, QString::fromLatin1(t.amount)) != 0;
        bill.insert(QString::fromLatin1(t.accountKey),
                    used ? text(accounts, QString::fromLatin1(t.name)) : QString());
    }
}

double tenderTotal(const QJsonObject &bill)
{
    double sum = 0;
    for (const char *k : {"CashAmt", "BankAmt", "PreAmt", "AlipayAmt", "WeChatAmt"})
        sum += number(bill, QString::fromLatin1(k));
    return round2(sum);
}

// ------------------------------------------------------------- sale records

double returnedOf(const QJsonObject &line)
{
    return number(line, QStringLiteral("_returned"));
}

// What a sale line was charged: after the sale's reductions ("AfterAmt") where its record
// says, else its amount, else its price after discount times its count.
double chargedOf(const QJsonObject &line)
{
    if (line.contains(QStringLiteral("AfterAmt")))
        return number(line, QStringLiteral("AfterAmt"));
    if (line.contains(QStringLiteral("SaleAmt")))
        return number(line, QStringLiteral("SaleAmt"));
    const QString price = line.contains(QStringLiteral("DiscountPrice"))
                              ? QStringLiteral("DiscountPrice")
                              : QStringLiteral("SalePrice");
    return round2(number(line, price) * number(line, QStringLiteral("SaleCount")));
}

// What of a sale line's charge its returns have refunded; a line returned before this was
// kept refunded the returned units' share.
double refundedOf(const QJsonObject &line)
{
    const QJsonValue kept = line.value(QStringLiteral("_refunded"));
    if (kept.isDouble())
        return kept.toDouble();
    const double sold = number(line, QStringLiteral("SaleCount"));
    return sold > 0 ? round2(chargedOf(line) * returnedOf(line) / sold) : 0.0;
}

// What the returns of a sale have used of it: the money they paid back, what their
// roundings added to their refunds (below 0 what they kept) and the points they took back.
struct ReturnsOfSale
{
    double paid = 0;
    double fraction = 0;
    double points = 0;
};

ReturnsOfSale returnsOf(const Store &store, const QJsonObject &sale)
{
    const QString saleId = text(sale, QStringLiteral("SaleId"));
    ReturnsOfSale r;
    for (const QJsonValue &v : store.list(kReturns)) {
        const QJsonObject ret = v.toObject();
        if (text(ret, QStringLiteral("SaleId")) != saleId)
            continue;
        r.paid += number(ret, QStringLiteral("FAReceAmt"));
        r.fraction += number(ret, QStringLiteral("FractionAmt"));
        r.points += number(ret, QStringLiteral("TotalPoints"));
    }
    // Roundings keep as many places as the shop's prices, four at most.
    r.paid = round2(r.paid);
    r.fraction = std::round(r.fraction * 10000) / 10000;
    return r;
}

// What of the money a sale took its returns have not paid back yet.
double unrefundedOf(const Store &store, const QJsonObject &sale)
{
    return round2(number(sale, QStringLiteral("FAReceAmt")) - returnsOf(store, sale).paid);
}

// Whether a sale's lines hold what each was charged after all its reductions: with its
// rounding they add up to what it took.
bool linesHoldCharges(const QJsonObject &sale)
{
    const QJsonArray lines = sale.value(QStringLiteral("ProductList")).toArray();
    if (lines.isEmpty())
        return false;
    double charged = 0;
    for (const QJsonValue &v : lines) {
        const QJsonValue after = v.toObject().value(QStringLiteral("AfterAmt"));
        if (!after.isDouble())
            return false;
        charged += after.toDouble();
    }
    const double apart = charged + number(sale, QStringLiteral("FractionAmt")) -
                         number(sale, QStringLiteral("FAReceAmt"));
    return std::fabs(apart) < 0.0105;
}

// What is left of what a sale took for its goods not returned yet: what it took less what
// its returns' lines were entitled to (their shares of the lines' charges) and what their
// roundings added. A cashier's cut on a return is not in it: the shop keeps it, and the
// return that takes the last goods does not give it back. Unknown where the lines do not
// hold their charges: the returns' lines then refund amounts the sale's reductions were
// not taken off.
std::optional<double> leftForGoods(const QJsonObject &sale, const ReturnsOfSale &returns)
{
    if (!linesHoldCharges(sale))
        return std::nullopt;
    double entitled = 0;
    for (const QJsonValue &v : sale.value(QStringLiteral("ProductList")).toArray())
        entitled += refundedOf(v.toObject());
    // Not rounded: the roundings may be finer than the fen, and the till takes the left to
    // the fen once (half away from zero).
    return number(sale, QStringLiteral("FAReceAmt")) - entitled - returns.fraction;
}

QString billState(const QJsonObject &sale)
{
    bool any = false;
    bool all = true;
    for (const QJsonValue &v : sale.value(QStringLiteral("ProductList")).toArray()) {
        const QJsonObject line = v.toObject();
        const double returned = returnedOf(line);
        if (returned > 0)
            any = true;
        if (returned + 1e-9 < number(line, QStringLiteral("SaleCount")))
            all = false;
    }
    if (any && all)
        return QStringLiteral("2");
    return any ? QStringLiteral("1") : QStringLiteral("0");
}

// The card number and current balance of the bill's member, when it has one.
void addMemberFacts(const Store &store, const QJsonObject &bill, QJsonObject &out)
{
    const QJsonObject member = memberOf(store, text(bill, QStringLiteral("ClientId")));
    if (!member.isEmpty()) {
        out.insert(QStringLiteral("ClientCode"), text(member, QStringLiteral("clientcode")));
        out.insert(QStringLiteral("Balance"), number(member, QStringLiteral("preamt")));
    }
}

// A sale as the till reads it: the returnable count of every line, the return
// state, the member's current balance and the total taken.
QJsonObject saleForTill(const Store &store, const QJsonObject &sale)
{
    QJsonObject out = withoutBookkeeping(sale);
    QJsonArray lines;
    for (const QJsonValue &v : sale.value(QStringLiteral("ProductList")).toArray()) {
        QJsonObject line = v.toObject();
        const double left = number(line, QStringLiteral("SaleCount")) - returnedOf(line);
        const double unrefunded = round2(chargedOf(line) - refundedOf(line));
        line = withoutBookkeeping(line);
        line.insert(QStringLiteral("NoReturnCount"), left > 1e-9 ? left : 0.0);
        if (line.contains(QStringLiteral("SaleAmt")) || line.contains(QStringLiteral("AfterAmt")))
            line.insert(QStringLiteral("NoReturnAmt"), unrefunded > 0 ? unrefunded : 0.0);
        lines.append(line);
    }
    out.insert(QStringLiteral("ProductList"), lines);
    out.insert(QStringLiteral("BillState"), billState(sale));
    out.insert(QStringLiteral("TotalAmt"), tenderTotal(sale));
    if (sale.contains(QStringLiteral("FAReceAmt")))
        out.insert(QStringLiteral("NoReturnAmt"), qMax(unrefundedOf(store, sale), 0.0));
    // What the returns so far have used of it beside their lines: their roundings, and the
    // points they took back of those it earned.
    const ReturnsOfSale returns = returnsOf(store, sale);
    out.insert(QStringLiteral("ReturnFractionAmt"), returns.fraction);
    if (sale.value(QStringLiteral("TotalPoints")).isDouble())
        out.insert(QStringLiteral("NoReturnPoints"),
                   qMax(number(sale, QStringLiteral("TotalPoints")) - returns.points, 0.0));
    addMemberFacts(store, sale, out);
    return out;
}

QJsonObject returnForTill(const Store &store, const QJsonObject &ret)
{
    QJsonObject out = withoutBookkeeping(ret);
    out.insert(QStringLiteral("TotalAmt"), tenderTotal(ret));
    addMemberFacts(store, ret, out);
    return out;
}

// The bill discount comes as a text amount or a rate; stored as numbers, with the
// rate at 100 when the bill had an amount discount or none.
void normaliseDiscount(QJsonObject &bill)
{
    bill.insert(QStringLiteral("FavAmt"), round2(number(bill, QStringLiteral("FavAmt"))));
    if (!bill.value(QStringLiteral("DiscountRate")).isDouble() &&
        !bill.value(QStringLiteral("DiscountRate")).isString())
        bill.insert(QStringLiteral("DiscountRate"), 100);
    else
        bill.insert(QStringLiteral("DiscountRate"),
                    number(bill, QStringLiteral("DiscountRate"), 100));
}

QString lineName(const QJsonObject &line)
{
    const QString name = text(line, QStringLiteral("ProductName"));
    return name.isEmpty() ? text(line, QStringLiteral("ProductId")) : name;
}

// ------------------------------------------------------------- periods

struct Period
{
    qint64 fromMs = 0;
    QString shiftId;  // set: the bills made during this shift
    QString userId;   // empty: any cashier
    QString deviceId; // empty: any till
    QString start;    // as the till shows it
};

QJsonObject openShift(const Store &store, const QString &userId, const QString &deviceId)
{
    const QJsonArray shifts = store.list(kShifts);
    for (int i = shifts.size() - 1; i >= 0; --i) {
        const QJsonObject s = shifts.at(i).toObject();
        if (text(s, QStringLiteral("UserId")) == userId &&
            text(s, QStringLiteral("DeviceId")) == deviceId &&
            text(s, QStringLiteral("EndDate")).isEmpty())
            return s;
    }
    return QJsonObject();
}

qint64 startOfToday(const QDateTime &now)
{
    return QDateTime(now.toLocalTime().date(), QTime(0, 0)).toMSecsSinceEpoch();
}

// Where a cashier's period begins on a till that has no shift open for them: after their
// last hand-over there today, or at the start of the day, so that what was handed over
// is not counted again.
qint64 sinceLastHandOver(const Store &store, const QString &userId, const QString &deviceId,
                         const QDateTime &now)
{
    qint64 from = startOfToday(now);
    for (const QJsonValue &v : store.list(kShifts)) {
        const QJsonObject s = v.toObject();
        if (text(s, QStringLiteral("UserId")) == userId &&
            text(s, QStringLiteral("DeviceId")) == deviceId)
            from = std::max(from, qint64(number(s, QStringLiteral("_endMs"))));
    }
    return from;
}

// Type 1: today's bills of this till; type 2: the bills of this cashier's shift on
// this till (from today's start when no shift is open).
bool periodOf(Context &c, Period *p, QString *error)
{
    const QJsonValue t = c.body.value(QStringLiteral("Type"));
    const int type = qRound(number(c.body, QStringLiteral("Type"), 0));
    if ((!t.isDouble() && !t.isString()) || (type != 1 && type != 2)) {
        *error = QStringLiteral("查询类型无效");
        return false;
    }
    p->deviceId = text(c.body, QStringLiteral("DeviceId"));
    p->fromMs = startOfToday(c.now);
    if (type == 2) {
        p->userId = text(c.body, QStringLiteral("UserId"));
        if (p->userId.isEmpty()) {
            *error = QStringLiteral("缺少收银员信息");
            return false;
        }
        const QJsonObject shift = openShift(c.store, p->userId, p->deviceId);
        if (!shift.isEmpty()) {
            p->fromMs = qint64(number(shift, QStringLiteral("_ms")));
            p->shiftId = text(shift, QStringLiteral("ShiftId"));
        } else {
            p->fromMs = sinceLastHandOver(c.store, p->userId, p->deviceId, c.now);
        }
    }
    p->start = localStamp(QDateTime::fromMSecsSinceEpoch(p->fromMs));
    return true;
}

// A bill saved during a shift carries the shift's id; records of others (member
// top-ups) are placed in a shift by their time.
bool inPeriod(const BillFacts &b, const Period &p)
{
    // Records dated to the second count from the second the period began.
    const qint64 from = b.postedMs ? p.fromMs : p.fromMs / 1000 * 1000;
    const bool inTime =
        !p.shiftId.isEmpty() && !b.shift.isEmpty() ? b.shift == p.shiftId : b.ms >= from;
    return inTime && (p.deviceId.isEmpty() || b.deviceId == p.deviceId) &&
           (p.userId.isEmpty() || b.userId == p.userId);
}

bool inPeriod(const QJsonObject &b, const Period &p, const QString &userKey)
{
    return inPeriod(billFacts(b, userKey), p);
}

// Places in `list` of the bills of the period, in the order of the list. Only bills from
// the period's start on can be in it, and those saved during its shift whatever their
// time (a clock set back): the index hands out just these.
QVector<int> billsInPeriod(const Store &store, const QString &list, const Period &p)
{
    const BillIndex &index = store.billIndex(list);
    const qint64 earliest = std::min(p.fromMs, p.fromMs / 1000 * 1000);
    QVector<int> out;
    index.since(earliest, [&](int pos) {
        if (inPeriod(index.facts(pos), p))
            out.append(pos);
    });
    if (!p.shiftId.isEmpty()) {
        for (int pos : index.ofShift(p.shiftId)) {
            if (index.facts(pos).ms < earliest && inPeriod(index.facts(pos), p))
                out.append(pos);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<QJsonObject> billsIn(const Store &store, const QString &list, const Period &p)
{
    QList<QJsonObject> out;
    for (int pos : billsInPeriod(store, list, p))
        out.append(store.row(list, pos));
    return out;
}

// ------------------------------------------------------------- saving

// A bill number of the day: the prefix, the local date and a running count.
QString billNo(Context &c, const QString &prefix)
{
    const QString day = c.now.toLocalTime().toString(QStringLiteral("yyyyMMdd"));
    return c.store.nextId(prefix + day, 4);
}

// The time of a posted bill and the shift its cashier had open on that till.
void addBookkeeping(const Context &c, QJsonObject &bill)
{
    bill.insert(QStringLiteral("_ms"), double(c.now.toMSecsSinceEpoch()));
    bill.insert(QStringLiteral("_shift"),
                text(openShift(c.store, text(bill, QStringLiteral("UserId")),
                               text(bill, QStringLiteral("DeviceId"))),
                     QStringLiteral("ShiftId")));
}

// Completes a posted bill with its lines, tender accounts and member, settles the
// member and keeps the bill. `direction` is 1 for a sale (the member pays from the
// balance and earns points) and -1 for a return (both given back).
void fileBill(Store &store, const QString &list, QJsonObject &bill, const QJsonArray &lines,
              double count, double direction)
{
    bill.insert(QStringLiteral("ProductList"), lines);
    if (!bill.contains(QStringLiteral("ProductCount")))
        bill.insert(QStringLiteral("ProductCount"), count);
    addAccountIds(store, bill);

    const QString clientId = text(bill, QStringLiteral("ClientId"));
    const QJsonObject member = memberOf(store, clientId);
    if (!member.isEmpty())
        bill.insert(QStringLiteral("ClientCode"), text(member, QStringLiteral("clientcode")));
    // Money a return does not pay out (a negative change) pays off the member's debt; a
    // sale's debt is what its tenders leave unpaid (addSale).
    const double shortfall =
        direction < 0 ? qMax(0.0, -number(bill, QStringLiteral("GivechangeAmt"))) : 0.0;
    changeMember(store, clientId, -direction * (number(bill, QStringLiteral("PreAmt")) + shortfall),
                 direction * number(bill, QStringLiteral("TotalPoints")));
    moveStock(store, lines,
              direction > 0 ? QStringLiteral("SaleCount") : QStringLiteral("ReturnCount"),
              direction);
    store.append(list, bill);
}

// What a sale collects adds up: its lines, each at what it was charged after every
// discount, with the rounding make the amount due, and the tenders pay it. Less may be
// paid only by a member whom the shop lets owe; the rest becomes the member's debt
// (`shortfall`). Stored value is a member's, and where members may not owe, no more than
// the member holds.
bool saleAddsUp(const Store &store, const QJsonObject &bill, double *shortfall, QString *error)
{
    double lines = 0;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray()) {
        const QJsonObject line = v.toObject();
        if (line.contains(QStringLiteral("AfterAmt")))
            lines += number(line, QStringLiteral("AfterAmt"));
        else if (line.contains(QStringLiteral("SaleAmt")))
            lines += number(line, QStringLiteral("SaleAmt"));
        else
            lines += number(line, QStringLiteral("SalePrice")) *
                     number(line, QStringLiteral("SaleCount"));
    }
    const auto fen = [](double yuan) { return std::llround(yuan * 100); };
    const double due = number(bill, QStringLiteral("FAReceAmt"));
    if (std::llabs(fen(lines + number(bill, QStringLiteral("FractionAmt"))) - fen(due)) > 1) {
        *error = QStringLiteral("应收金额%1与商品金额%2不符").arg(moneyText(due), moneyText(lines));
        return false;
    }
    const double paid = tenderTotal(bill);
    const QJsonObject member = memberOf(store, text(bill, QStringLiteral("ClientId")));
    const bool mayOwe = !member.isEmpty() &&
                        configValue(store, QStringLiteral("IsAllowMemberOW")) != QLatin1String("0");
    *shortfall = 0;
    if (fen(paid) > fen(due) + 1) {
        *error = QStringLiteral("收款金额%1超过应收金额%2").arg(moneyText(paid), moneyText(due));
        return false;
    }
    if (fen(paid) < fen(due) - 1) {
        if (!mayOwe) {
            *error =
                QStringLiteral("收款金额%1不足应收金额%2").arg(moneyText(paid), moneyText(due));
            return false;
        }
        *shortfall = round2(due - paid);
    }
    const double stored = number(bill, QStringLiteral("PreAmt"));
    if (stored > 0 && member.isEmpty()) {
        *error = QStringLiteral("储值卡支付必须选择会员");
        return false;
    }
    const double balance = std::max(0.0, number(member, QStringLiteral("preamt")));
    if (stored > 0 && !mayOwe && fen(stored) > fen(balance)) {
        *error = QStringLiteral("会员储值余额%1不足，不允许欠款").arg(moneyText(balance));
        return false;
    }
    return true;
}

// The most an amount may hold: below a thousand million.
const double kMaxMoney = 999999999.99;
// The rounding of one amount to the fen, and to a price's digits: half a fen off, with
// room for the binary form of a decimal.
const double kFen = 0.011;

// The places of the shop's prices (2 or 3); the rounding of a bill is kept at them.
int priceDigits(const Store &store)
{
    bool read = false;
    const int d = configValue(store, QStringLiteral("PriceDecimalDigits")).trimmed().toInt(&read);
    return read && d > 2 ? std::min(d, 4) : 2;
}

// The most the shop's rounding rule ("Fraction") adds to an amount: rule 4 rounds to whole
// yuan with halves going up, rule 5 to one decimal; the others only take off.
double roundingUp(const Store &store)
{
    const QString mode = configValue(store, QStringLiteral("Fraction")).trimmed();
    if (mode == QLatin1String("4"))
        return 0.5;
    return mode == QLatin1String("5") ? 0.05 : 0.0;
}

// A rate in percent: absent or an empty text reads 100; else a finite number in [0, max].
bool readRate(const QJsonObject &o, const QString &key, double max, double *out, QString *error)
{
    const QJsonValue v = o.value(key);
    *out = 100;
    if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty()))
        return true;
    double d = 0;
    if (!asNumber(v, &d)) {
        *error = QStringLiteral("参数%1应为数字").arg(key);
        return false;
    }
    if (d < 0 || d > max) {
        *error = QStringLiteral("参数%1应在0到%2之间").arg(key).arg(max);
        return false;
    }
    *out = d;
    return true;
}

bool present(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull() && !(v.isString() && v.toString().trimmed().isEmpty());
}

// What a sale or return record holds as money: every amount a finite number of whole fen
// below a thousand million and not below zero, the rounding less than one yuan at the
// shop's price digits, the bill rate a percentage. The change of a bound member may be
// below zero (on a return no more than the member owes, on a sale as a debt), and so may
// the balance left to a bound member.
bool billAmountsValid(const Store &store, const QJsonObject &bill, double direction, QString *error)
{
    const QJsonObject member = memberOf(store, text(bill, QStringLiteral("ClientId")));
    double v = 0;
    for (const char *key : {"FAReceAmt", "ReceAmt", "SaleAmt", "ReturnAmt", "CashAmt", "BankAmt",
                            "PreAmt", "AlipayAmt", "WeChatAmt", "FavAmt", "FullReduAmt"}) {
        if (!readMoney(bill, QLatin1String(key), 2, 0, kMaxMoney, &v, error))
            return false;
    }
    double change = 0;
    if (!readMoney(bill, QStringLiteral("GivechangeAmt"), 2, -kMaxMoney, kMaxMoney, &change, error))
        return false;
    const double shortfall = -change;
    if (shortfall > 0 &&
        (member.isEmpty() ||
         (direction < 0 && shortfall > -number(member, QStringLiteral("preamt")) + 1e-9))) {
        *error = QStringLiteral("参数GivechangeAmt不能为负数");
        return false;
    }
    if (!readMoney(bill, QStringLiteral("RemainPreAmt"), 2, member.isEmpty() ? 0 : -kMaxMoney,
                   kMaxMoney, &v, error))
        return false;
    // A return's rounding is bounded once it is known whether it takes the last of its
    // sale's goods (addSaleReturn).
    const int digits = priceDigits(store);
    const double belowYuan = direction < 0 ? kMaxMoney : 1 - std::pow(10.0, -digits);
    if (!readMoney(bill, QStringLiteral("FractionAmt"), digits, -belowYuan, belowYuan, &v, error))
        return false;
    double rate = 100;
    if (!readRate(bill, QStringLiteral("DiscountRate"), 100, &rate, error))
        return false;
    return checkAmounts(bill, {"TotalPoints"}, error);
}

// The money of one line: its prices at the shop's price digits and its amounts in whole
// fen, none below zero; its rate a percentage of no more than a thousand million.
bool lineMoneyValid(const Store &store, const QJsonObject &line,
                    std::initializer_list<const char *> prices,
                    std::initializer_list<const char *> amounts, QString *error)
{
    const int digits = priceDigits(store);
    double v = 0;
    for (const char *key : prices) {
        if (!readMoney(line, QLatin1String(key), digits, 0, kMaxMoney, &v, error))
            return false;
    }
    for (const char *key : amounts) {
        if (!readMoney(line, QLatin1String(key), 2, 0, kMaxMoney, &v, error))
            return false;
    }
    return readRate(line, QStringLiteral("DiscountRate"), 1e9, &v, error);
}

// How one line of a record reads: its keys for the price, the count and the amount.
struct LineKeys
{
    QString price;
    QString count;
    QString amount;
};

const LineKeys kSaleLine{QStringLiteral("SalePrice"), QStringLiteral("SaleCount"),
                         QStringLiteral("SaleAmt")};
const LineKeys kReturnLine{QStringLiteral("ReturnPrice"), QStringLiteral("ReturnCount"),
                           QStringLiteral("ReturnAmt")};

// The amounts a line may come to: its price at its rate times its count, or its price
// after discount (itself rounded to the fen) times its count, each to the fen. A line
// that names no price is at the catalog's.
struct AmountRange
{
    double low = 0;
    double high = 0;
};

AmountRange lineAmountRange(const QJsonObject &line, const LineKeys &k, double catalogList)
{
    const double count = number(line, k.count);
    const double price = present(line, k.price) ? number(line, k.price) : catalogList;
    const double atRate = price * count * number(line, QStringLiteral("DiscountRate"), 100) / 100;
    AmountRange r{atRate, atRate};
    if (present(line, QStringLiteral("DiscountPrice"))) {
        const double after = number(line, QStringLiteral("DiscountPrice")) * count;
        r.low = std::min(r.low, after);
        r.high = std::max(r.high, after);
    }
    // A price as recorded is rounded to the fen, the one charged may be finer (three price
    // digits, a scale label): half a fen a unit.
    const double slack = kFen + 0.005 * std::fabs(count);
    r.low -= slack;
    r.high += slack;
    return r;
}

// The amount of a line: as sent, or else its price at its rate times its count.
double lineAmount(const QJsonObject &line, const LineKeys &k, double catalogList)
{
    if (present(line, k.amount))
        return number(line, k.amount);
    const double price = present(line, k.price) ? number(line, k.price) : catalogList;
    return round2(price * number(line, k.count) *
                  number(line, QStringLiteral("DiscountRate"), 100) / 100);
}

bool lineAmountFits(const QJsonObject &line, const LineKeys &k, double catalogList, QString *error)
{
    if (!present(line, k.amount))
        return true;
    const double amount = number(line, k.amount);
    const AmountRange r = lineAmountRange(line, k, catalogList);
    if (amount < r.low || amount > r.high) {
        *error = QStringLiteral("商品【%1】金额%2与单价、数量、折扣不符")
                     .arg(lineName(line), moneyText(amount));
        return false;
    }
    return true;
}

const QString kPriceRight = QStringLiteral("ModProductPrice");
const QString kBillDiscountRight = QStringLiteral("BillDiscount");

// A sale line below what the catalog's terms give it (its list price, a running
// promotion, the member's price or rate, a gift) has a price the cashier made: that needs
// the right the till asks for it. The no-code product is priced by the cashier.
bool salePriceAllowed(const Context &c, const QJsonObject &line, const CatalogPrice &cp,
                      QString *error)
{
    if (c.session.mayDo(kPriceRight) || !cp.known || cp.priceFree)
        return true;
    const double count = number(line, kSaleLine.count);
    const bool listBelow =
        present(line, kSaleLine.price) && number(line, kSaleLine.price) + 0.005 < cp.list;
    const bool afterBelow = present(line, QStringLiteral("DiscountPrice")) &&
                            number(line, QStringLiteral("DiscountPrice")) + kFen < cp.lowest;
    // The price after discount is rounded to the fen: half a fen a unit.
    const bool amountBelow =
        lineAmount(line, kSaleLine, cp.list) + kFen + 0.005 * count < cp.lowest * count;
    if (listBelow || afterBelow || amountBelow) {
        *error = QStringLiteral("商品【%1】低于售价%2：对不起，您没有修改商品价格的权限")
                     .arg(lineName(line), moneyText(cp.list));
        c.refusedForRight = kPriceRight;
        return false;
    }
    return true;
}

// No line is charged more than its amount after its share of the bill discount (the full
// reduction only takes off more): a return refunds a line's charge, so a charge moved from
// the goods kept onto one given back would be paid out. Each line's charge is rounded (the
// price after the terms to the fen, times whole units) and one line takes what the
// roundings leave: a fen a unit, and a fen a weighed line.
bool chargesShared(const QVector<QPair<QJsonObject, double>> &lines, double total, double favAmt,
                   double rate, QString *error)
{
    const double kept = total > 0 ? (total - favAmt) / total * rate / 100 : 1.0;
    double over = 0;
    double slack = kFen;
    QString worst; // the line charged most beyond its share
    double worstBeyond = 0;
    for (const auto &l : lines) {
        const double charged = present(l.first, QStringLiteral("AfterAmt"))
                                   ? number(l.first, QStringLiteral("AfterAmt"))
                                   : l.second;
        const double beyond = charged - l.second * kept;
        const double count = std::fabs(number(l.first, kSaleLine.count));
        slack += 0.01 * (count >= 1 && count == std::floor(count) ? count : 1.0);
        if (beyond <= 0)
            continue;
        over += beyond;
        if (beyond > worstBeyond) {
            worst = lineName(l.first);
            worstBeyond = beyond;
        }
    }
    if (over > slack) {
        *error = QStringLiteral("商品【%1】折后金额超出其应分摊的金额").arg(worst);
        return false;
    }
    return true;
}

// What a sale's lines come to after the bill's terms: their amounts less the full
// reduction and the bill discount (an amount, or a rate of what the reduction leaves).
// The lines after their shares of those make it up, to the fen; the full reduction is no
// more than the shop's running activities give, and a bill discount needs its right.
bool saleLinesPriced(const Context &c, QString *error)
{
    const QJsonObject &bill = c.body;
    const QString now = localStamp(c.now);
    const QString clientId = text(bill, QStringLiteral("ClientId"));
    double total = 0;
    double charged = 0;
    QVector<QPair<QJsonObject, double>> amounts;
    for (const QJsonValue &v : bill.value(QStringLiteral("ProductList")).toArray()) {
        const QJsonObject line = v.toObject();
        const CatalogPrice cp = catalogPrice(c.store, text(line, QStringLiteral("ProductId")),
                                             text(line, QStringLiteral("UnitId")), clientId, now);
        if (!lineAmountFits(line, kSaleLine, cp.list, error) ||
            !salePriceAllowed(c, line, cp, error))
            return false;
        const double amount = lineAmount(line, kSaleLine, cp.list);
        total += amount;
        charged += present(line, QStringLiteral("AfterAmt"))
                       ? number(line, QStringLiteral("AfterAmt"))
                       : amount;
        amounts.append(qMakePair(line, amount));
    }
    const double reduction = number(bill, QStringLiteral("FullReduAmt"));
    if (reduction > fullReductionBound(c.store, total, now) + kFen) {
        *error = QStringLiteral("满减金额%1超出活动可减金额").arg(moneyText(reduction));
        return false;
    }
    const double rate = number(bill, QStringLiteral("DiscountRate"), 100);
    const double favAmt = number(bill, QStringLiteral("FavAmt"));
    if ((rate < 100 - 1e-9 || favAmt > 0) && !c.session.mayDo(kBillDiscountRight)) {
        *error = QStringLiteral("对不起，您没有整单折扣的权限");
        c.refusedForRight = kBillDiscountRight;
        return false;
    }
    // Each line's amount is rounded to the fen, the amount due only once (finer prices
    // than a fen): half a fen a line.
    const double expected = (total - reduction - favAmt) * rate / 100;
    const double slack = kFen + 0.005 * bill.value(QStringLiteral("ProductList")).toArray().size();
    if (expected < -slack || std::fabs(charged - expected) > slack) {
        *error = QStringLiteral("商品折后金额%1与整单金额%2不符")
                     .arg(moneyText(charged), moneyText(expected));
        return false;
    }
    if (!chargesShared(amounts, total, favAmt, rate, error))
        return false;
    // Points are worth money to the member: a sale earns at most what all its lines'
    // amounts give under the shop's rule (a point for each so many yuan), none without one.
    bool ruled = false;
    const double rule =
        configValue(c.store, QStringLiteral("PointRule")).trimmed().toDouble(&ruled);
    const double most = ruled && rule > 0 ? std::floor(total / rule + 1e-6) : 0;
    const double points = number(bill, QStringLiteral("TotalPoints"));
    if (points > most + 1e-9) {
        *error = QStringLiteral("积分%1超出本单可得积分%2")
                     .arg(QString::number(points, 'f', 0), QString::number(most, 'f', 0));
        return false;
    }
    return true;
}

QJsonObject addSale(Context &c)
{
    const QJsonValue list = c.body.value(QStringLiteral("ProductList"));
    if (!isArrayOfObjects(list))
        return fail(QStringLiteral("销售单没有商品明细"));
    QString error;
    if (!billAmountsValid(c.store, c.body, 1, &error))
        return fail(error);
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject line = v.toObject();
        if (text(line, QStringLiteral("ProductId")).isEmpty())
            return fail(QStringLiteral("商品明细缺少商品编号"));
        if (!checkAmounts(line, {"SaleCount"}, &error) ||
            !lineMoneyValid(c.store, line, {"SalePrice", "DiscountPrice", "AfterPrice"},
                            {"SaleAmt", "AfterAmt"}, &error))
            return fail(QStringLiteral("商品【%1】：%2").arg(lineName(line), error));
        const double count = number(line, QStringLiteral("SaleCount"));
        if (!(count > 0) || count >= kMaxAmount)
            return fail(QStringLiteral("商品【%1】数量必须大于0小于10亿").arg(lineName(line)));
        if (c.store
                .find(QStringLiteral("products"), QStringLiteral("ProductId"),
                      text(line, QStringLiteral("ProductId")))
                .isEmpty())
            return fail(QStringLiteral("商品【%1】不存在").arg(lineName(line)));
    }
    if (std::fabs(number(c.body, QStringLiteral("FAReceAmt"))) > kMaxAmount)
        return fail(QStringLiteral("金额超出系统支持最大值10亿"));
    if (!saleLinesPriced(c, &error))
        return fail(error);
    double shortfall = 0;
    if (!saleAddsUp(c.store, c.body, &shortfall, &error))
        return fail(error);

    QJsonObject sale = c.body;
    sale.insert(QStringLiteral("SaleId"), newGuid());
    sale.insert(QStringLiteral("SaleNo"), billNo(c, QStringLiteral("XS")));
    sale.insert(QStringLiteral("CreateDate"), localStamp(c.now));
    sale.insert(QStringLiteral("BillType"), 1);
    addBookkeeping(c, sale);
    normaliseDiscount(sale);

    QJsonArray lines;
    double count = 0;
    for (const QJsonValue &v : list.toArray()) {
        QJsonObject line = v.toObject();
        line.insert(QStringLiteral("Id"), newGuid());
        line.insert(QStringLiteral("FavType"), qRound(number(line, QStringLiteral("FavType"))));
        if (!line.contains(QStringLiteral("ProductRemark")))
            line.insert(QStringLiteral("ProductRemark"), text(line, QStringLiteral("SaleRemark")));
        addUnitFacts(c.store, line);
        line.remove(QStringLiteral("CurStoreCount"));
        count += number(line, QStringLiteral("SaleCount"));
        lines.append(line);
    }
    fileBill(c.store, kSales, sale, lines, count, 1);
    if (shortfall > 0)
        changeMember(c.store, text(sale, QStringLiteral("ClientId")), -shortfall, 0);

    return ok(QJsonObject{{QStringLiteral("SaleId"), sale.value(QStringLiteral("SaleId"))},
                          {QStringLiteral("SaleNo"), sale.value(QStringLiteral("SaleNo"))},
                          {QStringLiteral("CreateDate"), sale.value(QStringLiteral("CreateDate"))}},
              QStringLiteral("销售成功"));
}

const QString kOverRefund = QStringLiteral("退货金额超出原单可退金额");

// Whether a return line names a line of its sale by "Id" (the till sends "0" or false for
// a line added to the return).
bool namesSaleLine(const QJsonObject &line, QString *id)
{
    *id = text(line, QStringLiteral("Id")).trimmed();
    return !id->isEmpty() && *id != QLatin1String("0") && *id != QLatin1String("false");
}

// What a sale took, which all its returns together never refund more than.
double takenBy(const QJsonObject &sale)
{
    return present(sale, QStringLiteral("FAReceAmt")) ? number(sale, QStringLiteral("FAReceAmt"))
                                                      : tenderTotal(sale);
}

// A line returned without its sale is a product of the catalog, refunded at no more than
// the catalog's price: a higher price (and any price of the no-code product) is one the
// cashier made, which needs the right the till asks for it.
bool freeLineAllowed(const Context &c, const QJsonObject &line, double *most, QString *error)
{
    const CatalogPrice cp =
        catalogPrice(c.store, text(line, QStringLiteral("ProductId")),
                     text(line, QStringLiteral("UnitId")), QString(), localStamp(c.now));
    if (!cp.known) {
        *error = QStringLiteral("商品【%1】不在商品资料中，不能退货").arg(lineName(line));
        return false;
    }
    if (!lineAmountFits(line, kReturnLine, cp.list, error))
        return false;
    const AmountRange range = lineAmountRange(line, kReturnLine, cp.list);
    *most = range.high;
    if (c.session.mayDo(kPriceRight))
        return true;
    const double count = number(line, kReturnLine.count);
    const double price =
        present(line, kReturnLine.price) ? number(line, kReturnLine.price) : cp.list;
    const double refund =
        std::max(lineAmount(line, kReturnLine, cp.list), number(line, QStringLiteral("AfterAmt")));
    if (price > cp.list + 0.005 || refund > cp.list * count + kFen + 0.005 * count) {
        *error = QStringLiteral("商品【%1】退货价高于售价%2：对不起，您没有修改商品价格的权限")
                     .arg(lineName(line), moneyText(cp.list));
        c.refusedForRight = kPriceRight;
        return false;
    }
    *most = std::min(*most, cp.list * count + kFen + 0.005 * count);
    return true;
}

// A return pays out its amount by its tenders; what it does not pay out (a negative change)
// pays off the member's debt.
bool refundPaid(const QJsonObject &ret, QString *error)
{
    const double due = number(ret, QStringLiteral("FAReceAmt"));
    const double kept = std::max(0.0, -number(ret, QStringLiteral("GivechangeAmt")));
    const double paid = tenderTotal(ret);
    if (std::llround((paid + kept) * 100) != std::llround(due * 100)) {
        *error =
            QStringLiteral("退款方式合计%1与退货金额%2不符").arg(moneyText(paid), moneyText(due));
        return false;
    }
    return true;
}

QJsonObject addSaleReturn(Context &c)
{
    const QJsonValue list = c.body.value(QStringLiteral("ProductList"));
    if (!isArrayOfObjects(list))
        return fail(QStringLiteral("退货单没有商品明细"));
    QString error;
    if (!billAmountsValid(c.store, c.body, -1, &error))
        return fail(error);
    if (std::fabs(number(c.body, QStringLiteral("FAReceAmt"))) > kMaxAmount)
        return fail(QStringLiteral("金额超出系统支持最大值10亿"));

    const QString saleId = trimmedText(c.body, QStringLiteral("SaleId"));
    QJsonObject sale;
    if (!saleId.isEmpty()) {
        sale = c.store.find(kSales, QStringLiteral("SaleId"), saleId);
        if (sale.isEmpty())
            return fail(QStringLiteral("原销售单不存在"));
    }

    // Every line is checked against what is still returnable before anything is
    // taken, so a refused return changes nothing. A line of the sale refunds no more than
    // what is left of what it was charged; a line without its sale no more than the
    // catalog's price.
    QHash<QString, double> wanted;
    QHash<QString, double> refunded;
    QVector<QPair<QString, QJsonObject>> ofSaleLine;
    double most = 0;
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject line = v.toObject();
        if (!checkAmounts(line, {"ReturnCount"}, &error) ||
            !lineMoneyValid(c.store, line, {"ReturnPrice", "DiscountPrice", "AfterPrice"},
                            {"ReturnAmt", "AfterAmt"}, &error))
            return fail(QStringLiteral("商品【%1】：%2").arg(lineName(line), error));
        const double count = number(line, QStringLiteral("ReturnCount"));
        if (!(count > 0) || count >= kMaxAmount)
            return fail(QStringLiteral("商品【%1】退货数量必须大于0小于10亿").arg(lineName(line)));
        QString lineId;
        if (sale.isEmpty() || !namesSaleLine(line, &lineId)) {
            double lineMost = 0;
            if (!freeLineAllowed(c, line, &lineMost, &error))
                return fail(error);
            most += lineMost;
            continue;
        }
        wanted[lineId] += count;
        ofSaleLine.append(qMakePair(lineId, line));
    }
    QJsonArray saleLines = sale.value(QStringLiteral("ProductList")).toArray();
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        int found = -1;
        for (int i = 0; i < saleLines.size(); ++i) {
            if (text(saleLines.at(i).toObject(), QStringLiteral("Id")) == it.key()) {
                found = i;
                break;
            }
        }
        const QJsonObject line = found < 0 ? QJsonObject() : saleLines.at(found).toObject();
        if (found < 0)
            return fail(QStringLiteral("原销售单中没有该商品"));
        // What this return refunds of the line: each of its lines' amount, or else the
        // returned units' share of what the line was charged.
        const double sold = number(line, QStringLiteral("SaleCount"));
        int naming = 0;
        for (const auto &named : qAsConst(ofSaleLine)) {
            if (named.first != it.key())
                continue;
            ++naming;
            const QString product = text(named.second, QStringLiteral("ProductId"));
            if (!product.isEmpty() && product != text(line, QStringLiteral("ProductId")))
                return fail(QStringLiteral("原销售单中没有该商品"));
            refunded[it.key()] +=
                present(named.second, kReturnLine.amount)
                    ? number(named.second, kReturnLine.amount)
                    : (sold > 0 ? round2(chargedOf(line) * number(named.second, kReturnLine.count) /
                                         sold)
                                : 0.0);
        }
        const double left = number(line, QStringLiteral("SaleCount")) - returnedOf(line);
        if (it.value() > left + 1e-9)
            return fail(QStringLiteral("商品【%1】退货数量超过可退数量").arg(lineName(line)));
        const double unrefunded = chargedOf(line) - refundedOf(line);
        if (refunded.value(it.key()) > unrefunded + kFen)
            return fail(QStringLiteral("商品【%1】%2").arg(lineName(line), kOverRefund));
        // Some of the units left refund their share of the line's charge (each share
        // rounded to the fen); only a cashier who may change prices sets a refund of
        // their own, so that one unit does not take the charge of those kept.
        const double share = sold > 0 ? chargedOf(line) * it.value() / sold : 0.0;
        if (it.value() + 1e-9 < left && !c.session.mayDo(kPriceRight) &&
            refunded.value(it.key()) > share + kFen * naming) {
            c.refusedForRight = kPriceRight;
            return fail(QStringLiteral("商品【%1】%2").arg(lineName(line), kOverRefund));
        }
        most += refunded.value(it.key());
    }
    if (!refundPaid(c.body, &error))
        return fail(error);
    // The refund is the lines' less the return's discounts, rounded by the shop's rule;
    // the return that takes the last of a sale's goods takes what is left of the money
    // the sale took (the earlier returns' roundings with it). All returns of a sale
    // together refund no more than it took.
    bool takesTheRest = !sale.isEmpty();
    for (const QJsonValue &v : saleLines) {
        const QJsonObject line = v.toObject();
        const double after = returnedOf(line) + wanted.value(text(line, QStringLiteral("Id")));
        if (after + 1e-9 < number(line, QStringLiteral("SaleCount")))
            takesTheRest = false;
    }
    // Its rounding is less than one yuan either way; the last return's is what the sale's
    // own rounding and the earlier returns' roundings leave to it: it may give back up to
    // what those kept, so that the returns of a sale pay back what it took.
    const int digits = priceDigits(c.store);
    const double belowYuan = 1 - std::pow(10.0, -digits);
    const ReturnsOfSale earlier = sale.isEmpty() ? ReturnsOfSale() : returnsOf(c.store, sale);
    const double kept = takesTheRest ? -earlier.fraction : 0.0;
    double fraction = 0;
    if (!readMoney(c.body, QStringLiteral("FractionAmt"), digits,
                   std::min(-belowYuan, kept - belowYuan), std::max(belowYuan, kept + belowYuan),
                   &fraction, &error))
        return fail(error);
    const double refund = number(c.body, QStringLiteral("FAReceAmt"));
    const double before = number(sale, QStringLiteral("_refundTotal"));
    // The last return takes no more than is left for the goods: a cashier's cut on an
    // earlier return stays the shop's.
    const std::optional<double> forGoods =
        takesTheRest ? leftForGoods(sale, earlier) : std::optional<double>();
    if ((!takesTheRest && refund > most + roundingUp(c.store) + kFen) ||
        (forGoods && refund > *forGoods + 0.005 + 1e-6) ||
        (!sale.isEmpty() && before + refund > takenBy(sale) + 0.005))
        return fail(sale.isEmpty() ? QStringLiteral("退货金额超出商品金额") : kOverRefund);
    // Points the same way: no more than are left of those the sale earned.
    const double points = number(c.body, QStringLiteral("TotalPoints"));
    if (!sale.isEmpty() && sale.value(QStringLiteral("TotalPoints")).isDouble()) {
        const double pointsLeft =
            std::max(0.0, number(sale, QStringLiteral("TotalPoints")) - earlier.points);
        if (points > pointsLeft + 1e-9)
            return fail(
                QStringLiteral("退货积分%1超出原单可退积分%2")
                    .arg(QString::number(points, 'f', 0), QString::number(pointsLeft, 'f', 0)));
    }
    if (!sale.isEmpty()) {
        for (int i = 0; i < saleLines.size(); ++i) {
            QJsonObject line = saleLines.at(i).toObject();
            const QString id = text(line, QStringLiteral("Id"));
            if (!wanted.contains(id))
                continue;
            line.insert(QStringLiteral("_refunded"), round2(refundedOf(line) + refunded.value(id)));
            line.insert(QStringLiteral("_returned"), returnedOf(line) + wanted.value(id));
            saleLines.replace(i, line);
        }
        sale.insert(QStringLiteral("ProductList"), saleLines);
        sale.insert(QStringLiteral("_refundTotal"), round2(before + refund));
        c.store.update(kSales, QStringLiteral("SaleId"), saleId, sale);
    }

    QJsonObject ret = c.body;
    const QString when = localStamp(c.now);
    ret.insert(QStringLiteral("ReturnId"), newGuid());
    ret.insert(QStringLiteral("ReturnNo"), billNo(c, QStringLiteral("XT")));
    ret.insert(QStringLiteral("CreateDate"), when);
    ret.insert(QStringLiteral("ReturnDate"), when);
    ret.insert(QStringLiteral("BillType"), 2);
    ret.insert(QStringLiteral("SaleId"), saleId);
    ret.insert(QStringLiteral("RelateBillNo"), text(sale, QStringLiteral("SaleNo")));
    addBookkeeping(c, ret);
    normaliseDiscount(ret);
    QJsonArray lines;
    double count = 0;
    for (const QJsonValue &v : list.toArray()) {
        QJsonObject line = v.toObject();
        if (!line.contains(QStringLiteral("ProductRemark")))
            line.insert(QStringLiteral("ProductRemark"), QString());
        count += number(line, QStringLiteral("ReturnCount"));
        lines.append(line);
    }
    fileBill(c.store, kReturns, ret, lines, count, -1);

    return ok(QJsonObject{{QStringLiteral("ReturnId"), ret.value(QStringLiteral("ReturnId"))},
                          {QStringLiteral("ReturnNo"), ret.value(QStringLiteral("ReturnNo"))},
                          {QStringLiteral("CreateDate"), when},
                          {QStringLiteral("ReturnDate"), when}},
              QStringLiteral("退货成功"));
}

// ------------------------------------------------------------- held bill

// One held bill per cashier and till: holding again replaces the earlier one.
QJsonObject addSaleHangUp(Context &c)
{
    const QJsonValue list = c.body.value(QStringLiteral("ProductList"));
    if (!isArrayOfObjects(list))
        return fail(QStringLiteral("挂单商品不能为空"));
    const QString userId = text(c.body, QStringLiteral("UserId"));
    const QString deviceId = text(c.body, QStringLiteral("DeviceId"));
    const QString contactId = text(c.body, QStringLiteral("ContactId"));

    QJsonArray kept;
    for (const QJsonValue &v : c.store.list(kHeld)) {
        const QJsonObject h = v.toObject();
        if (text(h, QStringLiteral("UserId")) == userId &&
            text(h, QStringLiteral("DeviceId")) == deviceId &&
            text(h, QStringLiteral("ContactId")) == contactId)
            continue;
        kept.append(h);
    }
    QJsonObject held = c.body;
    const QString id = newGuid();
    held.insert(QStringLiteral("SaleId"), id);
    held.insert(QStringLiteral("CreateDate"), localStamp(c.now));
    kept.append(held);
    c.store.setList(kHeld, kept);
    return ok(QJsonObject{{QStringLiteral("saleId"), id}}, QStringLiteral("挂单成功"));
}

// Taking the held bill back removes it from the server.
QJsonObject querySaleHangUpDetail(Context &c)
{
    const QString id = trimmedText(c.body, QStringLiteral("SaleId"));
    if (id.isEmpty())
        return fail(QStringLiteral("缺少挂单编号"));
    const QJsonObject held = c.store.find(kHeld, QStringLiteral("SaleId"), id);
    if (held.isEmpty())
        return fail(QStringLiteral("挂单不存在或已取出"));

    QJsonArray kept;
    for (const QJsonValue &v : c.store.list(kHeld)) {
        if (text(v.toObject(), QStringLiteral("SaleId")) != id)
            kept.append(v);
    }
    c.store.setList(kHeld, kept);

    QJsonArray details;
    for (const QJsonValue &v : held.value(QStringLiteral("ProductList")).toArray()) {
        QJsonObject line = v.toObject();
        line.insert(QStringLiteral("SaleCount"), number(line, QStringLiteral("SaleCount")));
        line.insert(QStringLiteral("SalePrice"), number(line, QStringLiteral("SalePrice")));
        line.insert(QStringLiteral("SaleRemark"), text(line, QStringLiteral("SaleRemark")));
        line.remove(QStringLiteral("MainName"));
        addUnitFacts(c.store, line);
        line.insert(QStringLiteral("MainUnitName"), line.take(QStringLiteral("MainName")));
        details.append(line);
    }
    QJsonObject bill = held;
    normaliseDiscount(bill);
    return ok(QJsonObject{
        {QStringLiteral("SaleId"), id},
        {QStringLiteral("SaleDetails"), details},
        {QStringLiteral("FavAmt"), bill.value(QStringLiteral("FavAmt"))},
        {QStringLiteral("DiscountRate"), bill.value(QStringLiteral("DiscountRate"))},
        {QStringLiteral("ClientId"), text(held, QStringLiteral("ClientId"))},
        {QStringLiteral("ClientName"), text(held, QStringLiteral("ClientName"))},
        {QStringLiteral("TotalPoints"), number(held, QStringLiteral("TotalPoints"))},
    });
}

// ------------------------------------------------------------- detail queries

QJsonObject querySaleDetail(Context &c)
{
    const QString id = trimmedText(c.body, QStringLiteral("SaleId"));
    if (id.isEmpty())
        return fail(QStringLiteral("缺少销售单编号"));
    const QJsonObject sale = c.store.find(kSales, QStringLiteral("SaleId"), id);
    if (sale.isEmpty())
        return fail(QStringLiteral("销售单不存在"));
    return ok(QJsonObject{{QStringLiteral("SaleDetail"), saleForTill(c.store, sale)}});
}

QJsonObject querySaleReturnDetail(Context &c)
{
    const QString id = trimmedText(c.body, QStringLiteral("ReturnId"));
    if (id.isEmpty())
        return fail(QStringLiteral("缺少退货单编号"));
    const QJsonObject ret = c.store.find(kReturns, QStringLiteral("ReturnId"), id);
    if (ret.isEmpty())
        return fail(QStringLiteral("退货单不存在"));
    return ok(QJsonObject{{QStringLiteral("SaleReturnDetail"), returnForTill(c.store, ret)}});
}

// The last sale of this cashier on this till since the shift (or the login) began;
// an empty object when there is none.
QJsonObject queryLastSaleDetail(Context &c)
{
    const QString userId = text(c.body, QStringLiteral("UserId"));
    const QString deviceId = text(c.body, QStringLiteral("DeviceId"));
    if (userId.isEmpty())
        return fail(QStringLiteral("缺少收银员信息"));
    qint64 since = 0;
    const QString shiftId = text(openShift(c.store, userId, deviceId), QStringLiteral("ShiftId"));
    if (shiftId.isEmpty()) {
        for (const QJsonValue &v :
             c.store.filter(QStringLiteral("sessions"), QStringLiteral("UserId"), userId))
            since = qMax(since, qint64(number(v.toObject(), QStringLiteral("LoginMs"))));
    }
    // The latest of them; of sales of the same ms the one saved last.
    const BillIndex &index = c.store.billIndex(kSales);
    int lastPos = -1;
    const auto consider = [&](int pos) {
        const BillFacts &f = index.facts(pos);
        if (f.userId != userId || (!deviceId.isEmpty() && f.deviceId != deviceId))
            return;
        if (shiftId.isEmpty() ? f.ms < since : f.shift != shiftId)
            return;
        if (lastPos < 0 || f.ms > index.facts(lastPos).ms ||
            (f.ms == index.facts(lastPos).ms && pos > lastPos))
            lastPos = pos;
    };
    if (shiftId.isEmpty()) {
        index.since(since, consider);
    } else {
        for (int pos : index.ofShift(shiftId))
            consider(pos);
    }
    if (lastPos < 0)
        return ok(QJsonObject(), QStringLiteral("登录后您还没有销售"));
    const QJsonObject last = c.store.row(kSales, lastPos);

    QJsonObject out = saleForTill(c.store, last);
    // Here "TotalPoints" is the member's point total and "Points" this sale's.
    out.insert(QStringLiteral("Points"), number(last, QStringLiteral("TotalPoints")));
    const QJsonObject member = memberOf(c.store, text(last, QStringLiteral("ClientId")));
    if (!member.isEmpty())
        out.insert(QStringLiteral("TotalPoints"), number(member, QStringLiteral("totalpoints")));
    return ok(out);
}

QJsonObject querySaleListForMobileReturn(Context &c)
{
    const QJsonValue keyValue = c.body.value(QStringLiteral("SearchKey"));
    if (!keyValue.isString() && !keyValue.isDouble())
        return fail(QStringLiteral("缺少查询条件"));
    const QString key = trimmedText(c.body, QStringLiteral("SearchKey"));

    QList<QJsonObject> found;
    if (!key.isEmpty()) {
        for (const QJsonValue &v : c.store.list(kSales)) {
            const QJsonObject s = v.toObject();
            const QString clientId = text(s, QStringLiteral("ClientId"));
            const bool byNo = text(s, QStringLiteral("SaleNo")).contains(key, Qt::CaseInsensitive);
            const bool byMember = !clientId.isEmpty() &&
                                  (clientId == key || text(memberOf(c.store, clientId),
                                                           QStringLiteral("clientcode")) == key);
            if (byNo || byMember)
                found.append(s);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const QJsonObject &a, const QJsonObject &b) { return billMs(a) > billMs(b); });
    QJsonArray list;
    for (const QJsonObject &s : found) {
        QStringList names;
        for (const QJsonValue &l : s.value(QStringLiteral("ProductList")).toArray())
            names.append(text(l.toObject(), QStringLiteral("ProductName")));
        list.append(
            QJsonObject{{QStringLiteral("SaleId"), text(s, QStringLiteral("SaleId"))},
                        {QStringLiteral("SaleNo"), text(s, QStringLiteral("SaleNo"))},
                        {QStringLiteral("SaleDate"), text(s, QStringLiteral("CreateDate"))},
                        {QStringLiteral("StrProductName"), names.join(QLatin1Char(','))},
                        {QStringLiteral("FAReceAmt"), number(s, QStringLiteral("FAReceAmt"))},
                        {QStringLiteral("ClientName"), text(s, QStringLiteral("ClientName"))},
                        {QStringLiteral("BillState"), billState(s)}});
    }
    return ok(QJsonObject{{QStringLiteral("SaleList"), list}});
}

// ------------------------------------------------------------- reports

// The member's name of a bill; empty for a walk-in customer, whatever name the till
// gave the bill ("来宾").
QString memberName(const Store &store, const QJsonObject &bill)
{
    const QString clientId = text(bill, QStringLiteral("ClientId")).trimmed();
    if (clientId.isEmpty())
        return QString();
    const QString name = text(memberOf(store, clientId), QStringLiteral("clientname"));
    return name.isEmpty() ? text(bill, QStringLiteral("ClientName")) : name;
}

// One row of the bill list.
QJsonObject billRow(const Store &store, const QJsonObject &b, const QString &idKey,
                    const QString &noKey, int type, const QString &state)
{
    return QJsonObject{{QStringLiteral("BillId"), text(b, idKey)},
                       {QStringLiteral("BillNo"), text(b, noKey)},
                       {QStringLiteral("BillType"), type},
                       {QStringLiteral("CreateTime"), text(b, QStringLiteral("CreateDate"))},
                       {QStringLiteral("ClientName"), memberName(store, b)},
                       {QStringLiteral("FAReceAmt"), number(b, QStringLiteral("FAReceAmt"))},
                       {QStringLiteral("ReceAmt"), number(b, QStringLiteral("ReceAmt"))},
                       {QStringLiteral("WriteBack"), 0},
                       {QStringLiteral("BillState"), state}};
}

QJsonObject queryBillList(Context &c)
{
    Period p;
    QString error;
    if (!periodOf(c, &p, &error))
        return fail(error);
    int page = qRound(
        number(c.body, QStringLiteral("Page"), number(c.body, QStringLiteral("NowPage"), 1)));
    int size =
        qRound(number(c.body, QStringLiteral("PageSize"), number(c.body, QStringLiteral("rp"), 6)));
    page = qMax(1, page);
    if (size < 1)
        size = 6;

    // Sales and returns, the latest first; of bills of the same ms the sales first, each
    // list in its order. Only the rows of the page are made.
    struct Found
    {
        qint64 ms;
        int kind; // 0 sale, 1 return
        int pos;
    };
    std::vector<Found> found;
    const QStringList lists{kSales, kReturns};
    for (int kind = 0; kind < lists.size(); ++kind) {
        const BillIndex &index = c.store.billIndex(lists.at(kind));
        for (int pos : billsInPeriod(c.store, lists.at(kind), p))
            found.push_back(Found{index.facts(pos).ms, kind, pos});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.ms != b.ms)
            return a.ms > b.ms;
        return a.kind != b.kind ? a.kind < b.kind : a.pos < b.pos;
    });
    const PageSpan span = pageSpan(int(found.size()), page, size);
    QJsonArray rows;
    for (int i = span.first; i < span.end; ++i) {
        const Found &f = found[size_t(i)];
        if (f.kind == 0) {
            const QJsonObject s = c.store.row(kSales, f.pos);
            rows.append(billRow(c.store, s, QStringLiteral("SaleId"), QStringLiteral("SaleNo"), 1,
                                billState(s)));
        } else {
            rows.append(billRow(c.store, c.store.row(kReturns, f.pos), QStringLiteral("ReturnId"),
                                QStringLiteral("ReturnNo"), 2, QStringLiteral("0")));
        }
    }
    return ok(QJsonObject{{QStringLiteral("SaleList"), rows},
                          {QStringLiteral("CountObj"), int(found.size())}});
}

QJsonObject queryTotalSaleAmt(Context &c)
{
    Period p;
    QString error;
    if (!periodOf(c, &p, &error))
        return fail(error);
    double total = 0;
    for (const QJsonObject &s : billsIn(c.store, kSales, p))
        total += number(s, QStringLiteral("FAReceAmt"));
    return ok(QJsonObject{{QStringLiteral("FAReceAmt"), round2(total)}});
}

QJsonObject queryTotalSaleDetail(Context &c)
{
    Period p;
    QString error;
    if (!periodOf(c, &p, &error))
        return fail(error);
    const QStringList tenders{QStringLiteral("CashAmt"), QStringLiteral("BankAmt"),
                              QStringLiteral("PreAmt"), QStringLiteral("AlipayAmt"),
                              QStringLiteral("WeChatAmt")};
    QHash<QString, double> sum;
    double sales = 0;
    double returned = 0;
    const QList<QJsonObject> saleBills = billsIn(c.store, kSales, p);
    const QList<QJsonObject> returnBills = billsIn(c.store, kReturns, p);
    for (const QJsonObject &s : saleBills) {
        sales += number(s, QStringLiteral("FAReceAmt"));
        for (const QString &t : tenders)
            sum[t] += number(s, t);
    }
    // Refunds go out through the same tenders, so the takings per tender are net.
    for (const QJsonObject &r : returnBills) {
        returned += number(r, QStringLiteral("FAReceAmt"));
        for (const QString &t : tenders)
            sum[t] -= number(r, t);
    }

    // Member top-ups of the same period: received per tender (1 cash, 2 bank card,
    // 3 Alipay, 4 WeChat Pay) and the value given on top.
    double topUp = 0;
    double giving = 0;
    double byTender[5] = {0, 0, 0, 0, 0};
    QJsonArray preDetail;
    for (const QJsonValue &v : c.store.list(kTopUps)) {
        const QJsonObject r = v.toObject();
        if (!inPeriod(r, p, QStringLiteral("CreateUserId")))
            continue;
        const double amount = number(r, QStringLiteral("AmtCurReceive"));
        const int type = qRound(number(r, QStringLiteral("TopUpType"), 1));
        topUp += amount;
        giving += number(r, QStringLiteral("FavAmt"));
        if (type >= 1 && type <= 4)
            byTender[type] += amount;
        preDetail.append(QJsonObject{{QStringLiteral("AccountType"), type},
                                     {QStringLiteral("AmtCurReceive"), amount}});
    }

    QJsonObject data{
        {QStringLiteral("FAReceAmt"), round2(sales)},
        {QStringLiteral("SaleCount"), saleBills.size()},
        {QStringLiteral("ReturnCount"), returnBills.size()},
        {QStringLiteral("ReturnTotalAmt"), round2(returned)},
        {QStringLiteral("TotalAmt"), round2(sales - returned)},
        {QStringLiteral("ClientTopUpAmt"), round2(topUp)},
        {QStringLiteral("ClientGivingAmt"), round2(giving)},
        {QStringLiteral("PreCashAmt"), round2(byTender[1])},
        {QStringLiteral("PreBankAmt"), round2(byTender[2])},
        {QStringLiteral("PreAlipayAmt"), round2(byTender[3])},
        {QStringLiteral("PreWeChatAmt"), round2(byTender[4])},
        {QStringLiteral("PreDetail"), preDetail},
        {QStringLiteral("StartDate"), p.start},
        {QStringLiteral("EndDate"), localStamp(c.now)},
    };
    for (const QString &t : tenders)
        data.insert(t, round2(sum.value(t)));
    return ok(data);
}

// ------------------------------------------------------------- shifts

QJsonObject shiftStarted(const QJsonObject &shift, const QString &message)
{
    return ok(QJsonObject{{QStringLiteral("ShiftId"), shift.value(QStringLiteral("ShiftId"))},
                          {QStringLiteral("StartDate"), shift.value(QStringLiteral("StartDate"))}},
              message);
}

QJsonObject startUserShiftInfo(Context &c)
{
    const QString userId = text(c.body, QStringLiteral("UserId"));
    const QString deviceId = text(c.body, QStringLiteral("DeviceId"));
    if (userId.isEmpty())
        return fail(QStringLiteral("缺少收银员信息"));
    const QJsonObject open = openShift(c.store, userId, deviceId);
    if (!open.isEmpty())
        return shiftStarted(open, QStringLiteral("当班已开始"));
    const QJsonObject shift{
        {QStringLiteral("ShiftId"), newGuid()},
        {QStringLiteral("UserId"), userId},
        {QStringLiteral("DeviceId"), deviceId},
        {QStringLiteral("ContactId"), text(c.body, QStringLiteral("ContactId"))},
        {QStringLiteral("SOBId"), text(c.body, QStringLiteral("SOBId"))},
        {QStringLiteral("StartDate"), localStamp(c.now)},
        {QStringLiteral("EndDate"), QString()},
        {QStringLiteral("_ms"), double(c.now.toMSecsSinceEpoch())}};
    c.store.append(kShifts, shift);
    return shiftStarted(shift, QStringLiteral("开班成功"));
}

QJsonObject userShift(Context &c)
{
    const QString userId = text(c.body, QStringLiteral("UserId"));
    const QString deviceId = text(c.body, QStringLiteral("DeviceId"));
    if (userId.isEmpty())
        return fail(QStringLiteral("缺少收银员信息"));
    double cash = 0;
    double recharge = 0;
    QString error;
    if (!readNumber(c.body, QStringLiteral("TotalCashAmt"), true, 0, &cash, &error) ||
        !readNumber(c.body, QStringLiteral("RechargeAmt"), false, 0, &recharge, &error))
        return fail(error);

    QJsonObject shift = openShift(c.store, userId, deviceId);
    const bool wasOpen = !shift.isEmpty();
    if (!wasOpen) {
        // A hand-over without a recorded start covers what the totals covered: the day
        // so far, or since this cashier's last hand-over on this till today.
        const qint64 from = sinceLastHandOver(c.store, userId, deviceId, c.now);
        shift = QJsonObject{{QStringLiteral("ShiftId"), newGuid()},
                            {QStringLiteral("UserId"), userId},
                            {QStringLiteral("DeviceId"), deviceId},
                            {QStringLiteral("SOBId"), text(c.body, QStringLiteral("SOBId"))},
                            {QStringLiteral("_ms"), double(from)}};
        shift.insert(QStringLiteral("StartDate"), localStamp(QDateTime::fromMSecsSinceEpoch(from)));
    }
    shift.insert(QStringLiteral("EndDate"), localStamp(c.now));
    shift.insert(QStringLiteral("_endMs"), double(c.now.toMSecsSinceEpoch()));
    shift.insert(QStringLiteral("TotalCashAmt"), round2(cash));
    shift.insert(QStringLiteral("RechargeAmt"), round2(recharge));
    if (wasOpen)
        c.store.update(kShifts, QStringLiteral("ShiftId"), text(shift, QStringLiteral("ShiftId")),
                       shift);
    else
        c.store.append(kShifts, shift);
    return ok(QJsonObject{{QStringLiteral("ShiftId"), shift.value(QStringLiteral("ShiftId"))}},
              QStringLiteral("交班成功"));
}

} // namespace

void registerSaleActions(QHash<QString, Handler> &h)
{
    h[QStringLiteral("Sale/AddSale")] = addSale;
    h[QStringLiteral("Sale/AddSaleHangUp")] = addSaleHangUp;
    h[QStringLiteral("Sale/AddSaleReturn")] = addSaleReturn;
    h[QStringLiteral("Sale/QueryBillList")] = queryBillList;
    h[QStringLiteral("Sale/QueryLastSaleDetail")] = queryLastSaleDetail;
    h[QStringLiteral("Sale/QuerySaleDetail")] = querySaleDetail;
    h[QStringLiteral("Sale/QuerySaleHangUpDetail")] = querySaleHangUpDetail;
    h[QStringLiteral("Sale/QuerySaleListForMobileReturn")] = querySaleListForMobileReturn;
    h[QStringLiteral("Sale/QuerySaleReturnDetail")] = querySaleReturnDetail;
    h[QStringLiteral("Sale/QueryTotalSaleAmt")] = queryTotalSaleAmt;
    h[QStringLiteral("Sale/QueryTotalSaleDetail")] = queryTotalSaleDetail;
    h[QStringLiteral("Sale/StartUserShiftInfo")] = startUserShiftInfo;
    h[QStringLiteral("Sale/UserShift")] = userShift;
}

} // namespace backoffice
