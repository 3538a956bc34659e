// ClientInfo area of the local back office: members, their levels and top-ups.
//
// Members live in the list "members" with the lower-case keys that the till reads
// (clientid, clientcode, preamt, ...); keys beginning with "_" are the back office's
// own and never leave it: "_used" marks a member that has done business (its card
// number and points can then no longer be edited), "_birthToday" gives the member
// today's date as a solar birthday and "_lunarBirthToday" today's lunar month and day
// as a lunar one, so the birthday marks always have someone to show.
// A negative preamt is a debt; receivablesamt then holds what the member owes.
// Top-ups are kept in the list "clientreceives".

#include "backoffice.h"
#include "request.h"

#include <QRegularExpression>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace backoffice {

namespace {

const QString kMembers = QStringLiteral("members");
const QString kRanks = QStringLiteral("ranks");
const QString kReceives = QStringLiteral("clientreceives");

QString todayBirth(const Context &c)
{
    const QDate d = c.now.toLocalTime().date();
    return QStringLiteral("%1-%2").arg(d.month()).arg(d.day());
}

// The lunar month and day of the local date of `now`, "8-15" (a day of a leap month
// carries the number of its month); "" when the calendar is not available.
QString todayLunarBirth(const Context &c)
{
    const QDate d = c.now.toLocalTime().date();
    UErrorCode status = U_ZERO_ERROR;
    // Noon of that date in UTC lies within the same civil day in China.
    std::unique_ptr<icu::Calendar> lunar(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status))
        return QString();
    lunar->setTime(static_cast<UDate>(QDateTime(d, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()),
                   status);
    const int month = lunar->get(UCAL_MONTH, status) + 1;
    const int day = lunar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return QString();
    return QStringLiteral("%1-%2").arg(month).arg(day);
}

// The member as the till receives it.
QJsonObject memberOut(const QJsonObject &m, const Context &c)
{
    QJsonObject out;
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (!it.key().startsWith(QLatin1Char('_')))
            out.insert(it.key(), it.value());
    }
    if (m.value(QStringLiteral("_birthToday")).toBool()) {
        out.insert(QStringLiteral("clientbirth"), todayBirth(c));
        out.insert(QStringLiteral("birthtype"), 0);
    }
    if (m.value(QStringLiteral("_lunarBirthToday")).toBool()) {
        const QString lunar = todayLunarBirth(c);
        if (!lunar.isEmpty()) {
            out.insert(QStringLiteral("clientbirth"), lunar);
            out.insert(QStringLiteral("birthtype"), 1);
        }
    }
    return out;
}

// A member has done business when the back office marked it so or when a sale, a
// return or a top-up names it.
bool memberInUse(const Store &store, const QJsonObject &m)
{
    if (m.value(QStringLiteral("_used")).toBool())
        return true;
    const QString id = text(m, QStringLiteral("clientid"));
    for (const QString &list :
         {QStringLiteral("sales"), QStringLiteral("salereturns"), kReceives}) {
        if (!store.filter(list, QStringLiteral("ClientId"), id).isEmpty())
            return true;
    }
    return false;
}

bool validCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,30}$"));
    return re.match(code).hasMatch();
}

bool validBirth(const QString &birth)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(birth);
    if (!m.hasMatch())
        return false;
    const int month = m.captured(1).toInt();
    const int day = m.captured(2).toInt();
    // February has its 29th in every year: the birthday names no year.
    static const int longest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 && day >= 1 && day <= longest[month - 1];
}

// What the new-member and the edit-member forms send. A new member names its card
// number, rank and discount ("DiscountRate"); an edit names the member ("ClientId")
// and may leave card number and rank out, its discount is "Rate" and InitPoints is -1
// when the points are not to be set. Keys are read in this order, so the first bad
// one is the one refused.
struct MemberForm
{
    QString id;
    QString code;
    QString name;
    QString tel;
    QString birth;
    QString rankId;
    double birthType = 0;
    double rate = 100;
    double points = 0;
};

bool readMemberForm(const QJsonObject &b, bool adding, MemberForm *f, QString *error)
{
    return (adding ? readText(b, QStringLiteral("ClientCode"), true, &f->code, error)
                   : readText(b, QStringLiteral("ClientId"), true, &f->id, error)) &&
           readText(b, QStringLiteral("ClientName"), true, &f->name, error) &&
           (adding || readText(b, QStringLiteral("ClientCode"), false, &f->code, error)) &&
           readText(b, QStringLiteral("ClientTel"), false, &f->tel, error) &&
           readText(b, QStringLiteral("ClientBirth"), false, &f->birth, error) &&
           readText(b, QStringLiteral("RankId"), adding, &f->rankId, error) &&
           readNumber(b, QStringLiteral("BirthType"), false, 0, &f->birthType, error) &&
           readNumber(b, adding ? QStringLiteral("DiscountRate") : QStringLiteral("Rate"), true,
                      100, &f->rate, error) &&
           readNumber(b, QStringLiteral("InitPoints"), false, adding ? 0 : -1, &f->points, error);
}

QJsonObject queryClientInfo(Context &c)
{
    QString error;
    QString key;
    QString clientId;
    if (!readText(c.body, QStringLiteral("ClientKey"), false, &key, &error) ||
        !readText(c.body, QStringLiteral("ClientId"), false, &clientId, &error))
        return fail(error);
    key = key.trimmed();
    clientId = clientId.trimmed();

    const QJsonArray all = c.store.list(kMembers);
    QJsonArray found;
    if (!clientId.isEmpty()) {
        found = c.store.filter(kMembers, QStringLiteral("clientid"), clientId);
    } else if (key.isEmpty()) {
        found = all;
    } else {
        // A scanned card or a typed phone number names one member; anything else is a
        // search over card numbers, phone numbers and names.
        for (const QJsonValue &v : all) {
            const QJsonObject m = v.toObject();
            if (text(m, QStringLiteral("clientcode")) == key ||
                text(m, QStringLiteral("clienttel")) == key)
                found.append(m);
        }
        if (found.isEmpty()) {
            for (const QJsonValue &v : all) {
                const QJsonObject m = v.toObject();
                if (text(m, QStringLiteral("clientcode")).contains(key, Qt::CaseInsensitive) ||
                    text(m, QStringLiteral("clienttel")).contains(key) ||
                    text(m, QStringLiteral("clientname")).contains(key, Qt::CaseInsensitive))
                    found.append(m);
            }
        }
    }
    QJsonArray out;
    for (const QJsonValue &v : found)
        out.append(memberOut(v.toObject(), c));
    return ok(QJsonObject{{QStringLiteral("ClientInfoList"), out}});
}

QJsonObject rankOut(const QJsonObject &r)
{
    return QJsonObject{
        {QStringLiteral("RankId"), text(r, QStringLiteral("RankId"))},
        {QStringLiteral("RankName"), text(r, QStringLiteral("RankName"))},
        {QStringLiteral("DiscountRate"), number(r, QStringLiteral("DiscountRate"), 100)},
        {QStringLiteral("DiscountRateStr"), text(r, QStringLiteral("DiscountRateStr"))},
    };
}

QJsonObject getRankList(Context &c)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.list(kRanks))
        out.append(rankOut(v.toObject()));
    return ok(QJsonObject{{QStringLiteral("RankList"), out}});
}

// The new-member form writes the discount it gets here straight into a text field,
// so the rate goes out as text.
QJsonObject queryDefaultRank(Context &c)
{
    const QJsonArray ranks = c.store.list(kRanks);
    QJsonObject chosen;
    for (const QJsonValue &v : ranks) {
        if (v.toObject().value(QStringLiteral("IsDefault")).toBool()) {
            chosen = v.toObject();
            break;
        }
    }
    if (chosen.isEmpty() && !ranks.isEmpty())
        chosen = ranks.first().toObject();
    if (chosen.isEmpty())
        return fail(QStringLiteral("未设置会员等级"));
    QJsonObject out = rankOut(chosen);
    out.insert(QStringLiteral("DiscountRate"), text(chosen, QStringLiteral("DiscountRate")));
    return ok(out);
}

QJsonObject addClientInfo(Context &c)
{
    QString error;
    MemberForm f;
    if (!readMemberForm(c.body, true, &f, &error))
        return fail(error);
    if (!validCode(f.code))
        return fail(QStringLiteral("会员卡号只能由字母和数字组成"));
    if (f.name.trimmed().isEmpty())
        return fail(QStringLiteral("会员姓名不能为空"));
    if (!f.birth.isEmpty() && !validBirth(f.birth))
        return fail(QStringLiteral("会员生日格式不正确"));
    if (f.rate < 0 || f.rate > 100)
        return fail(QStringLiteral("会员折扣必须在0~100之间"));
    if (f.points < 0)
        return fail(QStringLiteral("初始积分不能为负数"));
    const QJsonObject rank = c.store.find(kRanks, QStringLiteral("RankId"), f.rankId);
    if (rank.isEmpty())
        return fail(QStringLiteral("会员等级不存在"));
    if (!c.store.find(kMembers, QStringLiteral("clientcode"), f.code).isEmpty())
        return fail(QStringLiteral("会员卡号%1已存在").arg(f.code));

    const QString id =
        unusedId(c.store, kMembers, QStringLiteral("clientid"), QStringLiteral("C"), 4);
    const QJsonObject m{
        {QStringLiteral("clientid"), id},
        {QStringLiteral("clientcode"), f.code},
        {QStringLiteral("clientname"), f.name},
        {QStringLiteral("clienttel"), f.tel.trimmed()},
        {QStringLiteral("clientbirth"), f.birth},
        {QStringLiteral("birthtype"), static_cast<int>(f.birthType)},
        {QStringLiteral("clientstate"), 1},
        {QStringLiteral("rankid"), f.rankId},
        {QStringLiteral("rankname"), text(rank, QStringLiteral("RankName"))},
        {QStringLiteral("discountrate"), f.rate},
        {QStringLiteral("preamt"), 0},
        {QStringLiteral("receamt"), 0},
        {QStringLiteral("receivablesamt"), 0},
        {QStringLiteral("initpoints"), f.points},
        {QStringLiteral("totalpoints"), f.points},
        {QStringLiteral("isopenmicro"), 0},
        {QStringLiteral("clientaddress"), QString()},
        {QStringLiteral("clientemail"), QString()},
        {QStringLiteral("clientremark"), QString()},
        {QStringLiteral("_createUserId"), text(c.body, QStringLiteral("CreateUserId"))},
        {QStringLiteral("_createDate"), localStamp(c.now)},
    };
    c.store.append(kMembers, m);
    return ok(QJsonObject{{QStringLiteral("ClientId"), id}, {QStringLiteral("ClientCode"), f.code}},
              QStringLiteral("新增会员成功"));
}

QJsonObject editClientInfo(Context &c)
{
    QString error;
    MemberForm f;
    if (!readMemberForm(c.body, false, &f, &error))
        return fail(error);
    QJsonObject m = c.store.find(kMembers, QStringLiteral("clientid"), f.id);
    if (m.isEmpty())
        return fail(QStringLiteral("会员不存在"));
    if (f.name.trimmed().isEmpty())
        return fail(QStringLiteral("会员姓名不能为空"));
    if (f.rate <= 0 || f.rate > 100)
        return fail(QStringLiteral("会员折扣必须大于0且不超过100"));
    if (!f.birth.isEmpty() && !validBirth(f.birth))
        return fail(QStringLiteral("会员生日格式不正确"));

    const bool inUse = memberInUse(c.store, m);
    const QString oldCode = text(m, QStringLiteral("clientcode"));
    if (!f.code.isEmpty() && f.code != oldCode) {
        if (inUse)
            return fail(QStringLiteral("会员已有业务往来，不能修改卡号"));
        if (!validCode(f.code))
            return fail(QStringLiteral("会员卡号只能由字母和数字组成"));
        if (!c.store.find(kMembers, QStringLiteral("clientcode"), f.code).isEmpty())
            return fail(QStringLiteral("会员卡号%1已存在").arg(f.code));
        m.insert(QStringLiteral("clientcode"), f.code);
    }
    if (!f.rankId.isEmpty()) {
        const QJsonObject rank = c.store.find(kRanks, QStringLiteral("RankId"), f.rankId);
        if (rank.isEmpty())
            return fail(QStringLiteral("会员等级不存在"));
        m.insert(QStringLiteral("rankid"), f.rankId);
        m.insert(QStringLiteral("rankname"), text(rank, QStringLiteral("RankName")));
    }
    m.insert(QStringLiteral("clientname"), f.name);
    m.insert(QStringLiteral("clienttel"), f.tel.trimmed());
    // A birthday that follows today stays with the member only while the edit keeps it.
    const QJsonObject shown = memberOut(m, c);
    if (f.birth != shown.value(QStringLiteral("clientbirth")).toString() ||
        static_cast<int>(f.birthType) != shown.value(QStringLiteral("birthtype")).toInt()) {
        m.remove(QStringLiteral("_birthToday"));
        m.remove(QStringLiteral("_lunarBirthToday"));
    }
    m.insert(QStringLiteral("clientbirth"), f.birth);
    m.insert(QStringLiteral("birthtype"), static_cast<int>(f.birthType));
    m.insert(QStringLiteral("discountrate"), f.rate);
    // Points are only set by hand until the member's first business.
    if (!inUse && f.points >= 0) {
        m.insert(QStringLiteral("initpoints"), f.points);
        m.insert(QStringLiteral("totalpoints"), f.points);
    }
    c.store.update(kMembers, QStringLiteral("clientid"), f.id, m);
    return ok(memberOut(m, c), QStringLiteral("修改会员信息成功"));
}

// Asked with a member id: whether that member has done business. Asked with anything
// else: whether the text is already some member's card number.
QJsonObject isUseOfClientId(Context &c)
{
    QString error;
    QString id;
    if (!readText(c.body, QStringLiteral("ClientId"), true, &id, &error))
        return fail(error);
    id = id.trimmed();
    if (id.isEmpty())
        return fail(QStringLiteral("会员编号不能为空"));
    const QJsonObject m = c.store.find(kMembers, QStringLiteral("clientid"), id);
    bool inUse = false;
    if (!m.isEmpty())
        inUse = memberInUse(c.store, m);
    else
        inUse = !c.store.find(kMembers, QStringLiteral("clientcode"), id).isEmpty();
    return ok(QJsonObject{{QStringLiteral("IsUse"), inUse}});
}

// The online payment order a top-up names, whatever key of the order holds the number it
// is named by (the service's order id or the till's own number); empty when none.
QJsonObject orderNamed(const Store &store, const QString &number)
{
    for (const QJsonValue &v : onlinePayOrders(store)) {
        const QJsonObject order = v.toObject();
        for (auto it = order.begin(); it != order.end(); ++it) {
            if (it.key() != QLatin1String("dynamic_id") && it.value().isString() &&
                it.value().toString() == number)
                return order;
        }
    }
    return QJsonObject();
}

// Money that came in online stands behind a top-up only as an order the service reports
// paid, of the same brand and amount, that no other top-up took. Alipay to the shop's
// fixed picture ("AlipayType" 3) makes no order.
bool onlinePaymentBehind(const Context &c, int way, double amount, QString *order, QString *error)
{
    const QString alipayType =
        text(c.store.find(QStringLiteral("sysconfig"), QStringLiteral("ConfigCode"),
                          QStringLiteral("AlipayType")),
             QStringLiteral("ConfigValue"));
    if (way == 3 && alipayType == QLatin1String("3"))
        return true;
    *order = fieldText(c.body, {QStringLiteral("PayOrderId")}).trimmed();
    const QJsonObject paid = order->isEmpty() ? QJsonObject() : orderNamed(c.store, *order);
    const QString brand = text(paid, QStringLiteral("brand"));
    if (paid.isEmpty() || text(paid, QStringLiteral("paystatus")) != QLatin1String("1") ||
        (!brand.isEmpty() && brand != (way == 3 ? QLatin1String("ALI") : QLatin1String("WX"))) ||
        std::llround(number(paid, QStringLiteral("money")) * 100) != std::llround(amount * 100)) {
        *error = QStringLiteral("充值未收到%1付款，请先完成支付")
                     .arg(way == 3 ? QStringLiteral("支付宝") : QStringLiteral("微信"));
        return false;
    }
    if (!c.store.filter(kReceives, QStringLiteral("PayOrderId"), *order).isEmpty()) {
        *error = QStringLiteral("该支付订单已用于充值");
        return false;
    }
    return true;
}

QJsonObject addClientReceive(Context &c)
{
    QString error;
    QString id;
    double amount = 0;
    double gift = 0;
    double payWay = 1;
    if (!readText(c.body, QStringLiteral("ClientId"), true, &id, &error) ||
        !readNumber(c.body, QStringLiteral("AmtCurReceive"), true, 0, &amount, &error) ||
        !readNumber(c.body, QStringLiteral("FavAmt"), false, 0, &gift, &error) ||
        !readNumber(c.body, QStringLiteral("TopUpType"), false, 1, &payWay, &error))
        return fail(error);
    QJsonObject m = c.store.find(kMembers, QStringLiteral("clientid"), id);
    if (m.isEmpty())
        return fail(QStringLiteral("会员不存在"));
    if (number(m, QStringLiteral("clientstate"), 1) == 0)
        return fail(
            QStringLiteral("会员%1已停用，不能充值").arg(text(m, QStringLiteral("clientcode"))));
    // Money in whole fen: 0.000001 is not a top-up, and 999999.999 is no amount below the
    // bound that rounds to one above it.
    if (!hasAtMostDecimals(amount, 2))
        return fail(QStringLiteral("参数AmtCurReceive最多2位小数"));
    if (!hasAtMostDecimals(gift, 2))
        return fail(QStringLiteral("参数FavAmt最多2位小数"));
    amount = round2(amount);
    gift = round2(gift);
    if (amount < 0 || gift < 0)
        return fail(QStringLiteral("充值金额不能为负数"));
    // The bounds of the till's top-up form: a top-up is paid, and neither it nor its gift
    // reaches a million.
    if (amount <= 0)
        return fail(QStringLiteral("充值金额必须大于0"));
    if (amount >= 1000000)
        return fail(QStringLiteral("充值金额必须小于1000000"));
    if (gift >= 1000000)
        return fail(QStringLiteral("赠送金额必须小于1000000"));
    // The shop has no rules of its own for what a top-up gives: the gift is at most what
    // the top-up pays.
    if (gift > amount)
        return fail(QStringLiteral("赠送金额不能超过充值金额%1").arg(moneyText(amount)));
    const int way = static_cast<int>(payWay);
    if (way < 1 || way > 4)
        return fail(QStringLiteral("不支持的充值方式"));
    QString order;
    if ((way == 3 || way == 4) && !onlinePaymentBehind(c, way, amount, &order, &error))
        return fail(error);

    const double before = number(m, QStringLiteral("preamt"));
    const double after = round2(before + amount + gift);
    m.insert(QStringLiteral("preamt"), after);
    m.insert(QStringLiteral("receivablesamt"), after < 0 ? -after : 0.0);
    m.insert(QStringLiteral("receamt"), round2(number(m, QStringLiteral("receamt")) + amount));
    m.insert(QStringLiteral("_used"), true);
    c.store.update(kMembers, QStringLiteral("clientid"), id, m);

    const QDateTime local = c.now.toLocalTime();
    const QString receiveId = c.store.nextId(QStringLiteral("RC"), 6);
    const QString receiveNo =
        QStringLiteral("CZ") + local.toString(QStringLiteral("yyyyMMdd")) + receiveId.mid(2);
    c.store.append(
        kReceives,
        QJsonObject{
            {QStringLiteral("ReceiveId"), receiveId},
            {QStringLiteral("ReceiveNo"), receiveNo},
            {QStringLiteral("ClientId"), id},
            {QStringLiteral("ClientCode"), text(m, QStringLiteral("clientcode"))},
            {QStringLiteral("AmtCurReceive"), amount},
            {QStringLiteral("FavAmt"), gift},
            {QStringLiteral("TopUpType"), way},
            {QStringLiteral("BalanceBefore"), before},
            {QStringLiteral("BalanceAfter"), after},
            {QStringLiteral("CreateUserId"), text(c.body, QStringLiteral("CreateUserId"))},
            {QStringLiteral("DeviceId"), text(c.body, QStringLiteral("DeviceId"))},
            {QStringLiteral("CreateDate"), localStamp(local)},
            {QStringLiteral("PayOrderId"), order},
        });
    return ok(QJsonObject{{QStringLiteral("ReceiveNo"), receiveNo},
                          {QStringLiteral("ReceiveId"), receiveId},
                          {QStringLiteral("Balance"), after}},
              QStringLiteral("充值成功"));
}

} // namespace

void registerClientActions(QHash<QString, Handler> &h)
{
    h[QStringLiteral("ClientInfo/QueryClientInfo")] = queryClientInfo;
    h[QStringLiteral("ClientInfo/GetRankList")] = getRankList;
    h[QStringLiteral("ClientInfo/QueryDefaultRank")] = queryDefaultRank;
    h[QStringLiteral("ClientInfo/AddClientInfo")] = addClientInfo;
    h[QStringLiteral("ClientInfo/EditClientInfo")] = editClientInfo;
    h[QStringLiteral("ClientInfo/IsUseOfClientId")] = isUseOfClientId;
    h[QStringLiteral("ClientInfo/AddClientReceive")] = addClientReceive;
}

} // namespace backoffice
