/*
 * Turns plain input values into display texts, refusals and the records for the member API,
 * without touching a widget. A form fills an input struct, hands it to its check, and builds the
 * record from the same input once the refusal's message comes back empty. The builders repeat none
 * of the checks, so that order has to be kept. Nothing is stored between calls; offersTopUp alone
 * takes no arguments and reads the current session and shop settings.
 */
#include "Client/clientrules.h"

#include "Common.h"
#include "JsonRead.h"
#include "Session.h"
#include "settings/shopsettings.h"

namespace ClientRules {

QString shortened(const QString &text, int longest)
{
    // With longest at 13, a text of 13 characters stays whole, while one of 14 becomes its first
    // 12 plus the three dots.
    if (text.size() <= longest)
        return text;
    return text.left(longest - 1) + QStringLiteral("...");
}

QString birthdayShown(const QString &birth)
{
    QString shown = birth;
    // replace works on the copy in place, so the stored birthday keeps its dash.
    return shown.replace(QLatin1Char('-'), QStringLiteral("月")) + QStringLiteral("日");
}

BalanceText balanceText(Money preAmt)
{
    // The sign moves into the title: -12.50 is shown as a debt of ￥12.50, never with a minus. Zero
    // counts as a balance.
    if (preAmt.isNegative())
        return {QStringLiteral("欠款"), QStringLiteral("￥") + (-preAmt).text()};
    return {QStringLiteral("储值余额"), QStringLiteral("￥") + preAmt.text()};
}

QString rateCellText(const QString &rateText)
{
    return rateText.isEmpty() ? QStringLiteral("100") : rateText;
}

namespace {

bool nameCharAllowed(QChar c)
{
    // Everything from 0x80 up passes, which lets Chinese names in, including characters stored as
    // surrogate pairs. Of plain ASCII only letters, digits, "-" and "_" pass, so a space in a name
    // is refused.
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
           u == '_' || u >= 0x80;
}

bool digitsAndPoints(const QString &text)
{
    // Only the characters are looked at, not the number's form: "1.2.3" and an empty text both
    // pass.
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

Refusal refuse(const QString &message, EditField focus = EditField::None, bool select = false)
{
    return Refusal{message, focus, select};
}

} // namespace

Refusal checkEdit(const EditInput &in)
{
    // A card number in use is not checked, because editRecord then sends the stored one and
    // ignores this field.
    if (!in.inUse) {
        if (in.code.isEmpty())
            return refuse(QStringLiteral("请输入会员卡号"), EditField::Code);
        if (!Common::validatorNumOrLetter(in.code))
            return refuse(QStringLiteral("请输入正确的会员卡号，正确的格式为字母数字组合"),
                          EditField::Code);
    }
    for (const QChar c : in.name) {
        if (!nameCharAllowed(c))
            return refuse(QStringLiteral("姓名不能含有非法字符"));
    }
    if (!in.tel.isEmpty() && !Common::validatorNum(in.tel))
        return refuse(QStringLiteral("请输入合法的位手机号"));
    // One filled field is enough to demand both: "3" with an empty day reads as day 0 and is
    // refused.
    if (!in.month.isEmpty() || !in.day.isEmpty()) {
        const bool digits = Common::validatorNum(in.month) && Common::validatorNum(in.day);
        const int month = in.month.toInt();
        const int day = in.day.toInt();
        if (!digits || month < 1 || month > 12 || day < 1 || day > 31)
            return refuse(QStringLiteral("请输入合法的生日日期"));
    }
    if (in.discount.isEmpty())
        return refuse(QStringLiteral("折扣率不能为空"), EditField::Discount);
    if (!Common::validatorNum1(in.discount))
        return refuse(QStringLiteral("折扣率必须为数字"), EditField::Discount, true);
    const double rate = in.discount.toDouble();
    if (rate == 0)
        return refuse(QStringLiteral("折扣率不能为0"));
    if (rate > 100 || rate < 0 || !digitsAndPoints(in.discount))
        return refuse(QStringLiteral("折扣格式不合法"));
    if (in.name.isEmpty())
        return refuse(QStringLiteral("必填项不能为空"));
    if (in.rankId.isEmpty())
        return refuse(QStringLiteral("请选择会员等级"));
    return Refusal{};
}

NewMemberRefusal checkNewMember(const NewMemberInput &in)
{
    using F = NewMemberField;
    const auto no = [](const QString &message, F focus) {
        return NewMemberRefusal{message, focus};
    };
    if (in.code.isEmpty())
        return no(QStringLiteral("请输入会员卡号"), F::Code);
    if (!Common::validatorNumOrLetter(in.code))
        return no(QStringLiteral("请输入正确的会员卡号，正确的格式为字母数字组合"), F::Code);
    if (in.name.isEmpty())
        return no(QStringLiteral("请输入会员姓名"), F::Name);
    for (const QChar c : in.name) {
        if (!nameCharAllowed(c))
            return no(QStringLiteral("姓名不能含有非法字符"), F::None);
    }
    // newMember tests the same condition, so a half-filled birthday is neither checked here nor
    // sent there. The two conditions must change together.
    if (!in.month.isEmpty() && !in.day.isEmpty()) {
        const QString wrong = QStringLiteral("请输入正确的生日");
        if (!Common::validatorNum(in.month) || !Common::validatorNum(in.day))
            return no(wrong, F::Month);
        const int m = in.month.toInt();
        const int d = in.day.toInt();
        // The commas keep months apart: January gives ",1,", which is not found inside ",10," or
        // ",12,". For April 31, ",4," is found in the second list and 31 > 30 refuses it.
        const QString between = QStringLiteral(",%1,").arg(m);
        if (m < 1 || d < 1 || m > 12 ||
            (QStringLiteral(",1,3,5,7,8,10,12,").contains(between) && d > 31) ||
            (QStringLiteral(",4,6,9,11,").contains(between) && d > 30) || (m == 2 && d > 29))
            return no(wrong, F::Month);
    }
    // NewMemberField has no value for the level, so the focus goes to the discount.
    if (in.rankId.isEmpty())
        return no(QStringLiteral("请选择会员等级"), F::Discount);
    if (in.discount.isEmpty())
        return no(QStringLiteral("请输入会员折扣"), F::Discount);
    // A rate is a number: "92." or a text would be posted as it stands.
    const double rate = in.discount.toDouble();
    // A rate of 0 passes here, while checkEdit refuses it for an existing member.
    if (!Common::validatorNum1(in.discount) || rate > 100 || rate < 0)
        return no(QStringLiteral("请输入合法的会员折扣，0~100"), F::Discount);
    if (!Common::validatorNum(in.points))
        return no(QStringLiteral("请输入正确初始积分"), F::Points);
    if (!Common::validatorMoney(in.points))
        return no(QStringLiteral("请输入正确初始积分，不能超过10亿"), F::Points);
    return NewMemberRefusal{};
}

MemberApi::NewMember newMember(const NewMemberInput &in, int birthType)
{
    // Discount and points travel as the text typed, unlike in editRecord, which converts them to
    // numbers. Only an input that passed checkNewMember belongs here.
    MemberApi::NewMember m;
    m.code = in.code;
    m.name = in.name;
    m.tel = in.tel;
    m.birthType = birthType;
    if (!in.month.isEmpty() && !in.day.isEmpty())
        m.birth = in.month + QLatin1Char('-') + in.day;
    m.rankId = in.rankId;
    m.discount = in.discount;
    m.points = in.points;
    return m;
}

bool offersTopUp()
{
    // A state that does not read as a number counts as 0, and no top-up is offered.
    return Session::current().login().SOBState.toInt() != 0 &&
           ShopSettings::current().isMemberStore() && !ShopSettings::current().isChain();
}

QString birthText(const QString &month, const QString &day)
{
    if (month.isEmpty() && day.isEmpty())
        return QString();
    // toInt drops the leading zeros: "03" and "05" give "3-5". A single empty part would turn into
    // 0, which checkEdit has refused before this is reached.
    return QStringLiteral("%1-%2").arg(month.toInt()).arg(day.toInt());
}

MemberApi::MemberEdit editRecord(const EditInput &in, const QString &clientId,
                                 const QString &storedCode, int birthType, const QString &points)
{
    MemberApi::MemberEdit m;
    m.clientId = clientId;
    m.name = in.name;
    // The stored number wins for a member in use, whatever the field holds.
    m.code = in.inUse ? storedCode : in.code;
    m.birth = birthText(in.month, in.day);
    m.birthType = birthType;
    m.tel = in.tel;
    m.rankId = in.rankId;
    m.rate = in.discount.toDouble();
    // An empty points field converts to 0.
    m.initPoints = points.trimmed().toDouble();
    return m;
}

QVector<int> rankColumnWidths(int levels, int width)
{
    if (levels > 6) {
        // 41 % in whole numbers: 0.41 * 600 in floating point falls just short of 246.
        const int share = width * 41 / 100;
        // A table 600 wide gives 246, 246 and 90, together 582, so 18 pixels stay free.
        return {share, share, 90};
    }
    // These add up to 600 and do not follow the width passed in.
    return {229, 269, 102};
}

} // namespace ClientRules
