// Actions of the "Common" area: login, version, account-book state, the account's
// synchronised data (configuration codes, print settings, scale rule, no-code
// product), configuration saves, password change, and the fire-and-forget reports
// of the client library (statistics, operation log, push messages, stock update).

#include "backoffice.h"
#include "request.h"

#include <QJsonDocument>

namespace backoffice {

namespace {

// Identity, edition, state and version of the shop all come from this one stored object; login,
// version check, account state and sync data each read it through here.
QJsonObject shopOf(Context &c)
{
    return c.store.object(QStringLiteral("shop"));
}

// The shop answers only for its own account book; an empty or foreign id is refused.
bool sameAccount(const QJsonObject &shop, const QString &contactId, const QString &sobId)
{
    // The two checks below skip an empty id, so without this line a request naming no account at
    // all would be accepted.
    if (contactId.isEmpty() && sobId.isEmpty())
        return false;
    // One correct id is enough, but a wrong one is never outweighed by the other: a matching
    // ContactId with an empty SOBId passes, a matching ContactId with a foreign SOBId is refused.
    if (!contactId.isEmpty() && contactId != text(shop, QStringLiteral("ContactId")))
        return false;
    if (!sobId.isEmpty() && sobId != text(shop, QStringLiteral("SOBId")))
        return false;
    return true;
}

// The stored print settings use the server's lower-case keys; the account data
// hands them to the till under the names the receipt code reads.
const QList<QPair<QString, QString>> &printKeyNames()
{
    // The lambda runs once, on the first call; later calls return the same list. Being static, the
    // list outlives the call, which is what makes returning a reference valid.
    static const QList<QPair<QString, QString>> names = [] {
        QList<QPair<QString, QString>> n{
            {QStringLiteral("id"), QStringLiteral("Id")},
            {QStringLiteral("bottomtitle"), QStringLiteral("BottomTitle")},
            {QStringLiteral("busitype"), QStringLiteral("BusiType")},
            {QStringLiteral("clienttype"), QStringLiteral("ClientType")},
            {QStringLiteral("contactid"), QStringLiteral("ContactId")},
            {QStringLiteral("createdate"), QStringLiteral("CreateDate")},
            {QStringLiteral("createsource"), QStringLiteral("CreateSource")},
            {QStringLiteral("createuserid"), QStringLiteral("CreateUserId")},
            {QStringLiteral("isdel"), QStringLiteral("IsDel")},
            {QStringLiteral("isedit"), QStringLiteral("IsEdit")},
            {QStringLiteral("nowprint"), QStringLiteral("NowPrint")},
            {QStringLiteral("printip"), QStringLiteral("PrintIP")},
            {QStringLiteral("printname"), QStringLiteral("PrintName")},
            {QStringLiteral("sobid"), QStringLiteral("SOBId")},
            {QStringLiteral("toptitle"), QStringLiteral("TopTitle")},
            {QStringLiteral("updatedate"), QStringLiteral("UpdateDate")},
            {QStringLiteral("updatesource"), QStringLiteral("UpdateSource")},
            {QStringLiteral("uploaddate"), QStringLiteral("UploadDate")},
            {QStringLiteral("userid"), QStringLiteral("UserId")},
            {QStringLiteral("widthtype"), QStringLiteral("WidthType")},
        };
        // Adds twelve numbered pairs, field1 to Field1 up to field12 to Field12. A thirteenth
        // stored field would not reach the till until this bound is raised.
        for (int i = 1; i <= 12; ++i)
            n.append({QStringLiteral("field%1").arg(i), QStringLiteral("Field%1").arg(i)});
        return n;
    }();
    return names;
}

// The settings of one user, or else the account's own settings (no user id).
QJsonObject printSettingsFor(const Store &store, const QString &contactId, const QString &userId)
{
    QJsonObject fallback;
    // One pass serves both cases: the user's own row ends the search at once, while an account row
    // is only remembered, so a user row further down the list still wins over it.
    for (const QJsonValue &v : store.list(QStringLiteral("printsettings"))) {
        const QJsonObject row = v.toObject();
        if (text(row, QStringLiteral("contactid")) != contactId)
            continue;
        const QString rowUser = text(row, QStringLiteral("userid"));
        if (!userId.isEmpty() && rowUser == userId)
            return row;
        // Only the first row without a user id is kept. Rows of other users match neither test, so
        // they are never handed out; with no match at all the result is an empty object.
        if (rowUser.isEmpty() && fallback.isEmpty())
            fallback = row;
    }
    return fallback;
}

// Copies only keys named in printKeyNames and leaves out those the row lacks. A row with toptitle,
// field3 and an unlisted key gives just TopTitle and Field3; an empty row gives an empty object.
QJsonObject printSetFromRow(const QJsonObject &row)
{
    QJsonObject out;
    if (row.isEmpty())
        return out;
    for (const auto &names : printKeyNames()) {
        if (row.contains(names.first))
            out.insert(names.second, row.value(names.first));
    }
    return out;
}

QJsonArray permissionsOf(const QJsonObject &user)
{
    // For an administrator the stored UserPerm is ignored and the full list is built here. A new
    // permission code must be added to this list too, or administrators will not receive it.
    if (user.value(QStringLiteral("IsAdmin")).toBool()) {
        QJsonArray all;
        for (const char *code : {"Sale", "SaleReturn", "QuerySale", "QueryProduct", "AddClient",
                                 "ModProductPrice", "BillDiscount", "GoodsConfirm"})
            all.append(QString::fromLatin1(code));
        return all;
    }
    // A missing UserPerm, or one that is not an array, becomes an empty array, so the employee
    // logs in without any permission.
    return user.value(QStringLiteral("UserPerm")).toArray();
}

// -------------------------------------------------------------- login

QJsonObject userLogin(Context &c)
{
    // The steps run from request form to account lookup, password, stopped flag and edition. The
    // session is appended only after all of them pass, so a refused login leaves no row behind.
    const QJsonObject &b = c.body;
    const QString account =
        fieldText(b, {QStringLiteral("Account"), QStringLiteral("UserAccount")}).trimmed();
    // Unlike the account, the password is not trimmed here: leading and trailing spaces count in
    // the comparison below.
    const QString password =
        fieldText(b, {QStringLiteral("Password"), QStringLiteral("UserPassword")});
    const QJsonValue typeValue = field(b, {QStringLiteral("LoginType")});
    if (account.isEmpty())
        return fail(QStringLiteral("帐号不允许为空"));
    if (password.isEmpty())
        return fail(QStringLiteral("密码不允许为空"));
    double typeNumber = 0;
    if (!asNumber(typeValue, &typeNumber))
        return fail(QStringLiteral("登录类型无效"));
    // Rounding comes before the range check: 2.4 counts as type 2, while 2.5 becomes 3 and is
    // refused.
    const int loginType = qRound(typeNumber);
    if (loginType != 1 && loginType != 2)
        return fail(QStringLiteral("登录类型无效"));

    const QJsonObject shop = shopOf(c);
    const QString shopContact = text(shop, QStringLiteral("ContactId"));
    const QString shopAccount = text(shop, QStringLiteral("Account"));
    const QString contactId = fieldText(b, {QStringLiteral("ContactId")}).trimmed();
    const QString merchantName = fieldText(b, {QStringLiteral("LoginName")}).trimmed();

    QJsonObject user;
    // Type 1 is the merchant's own login. The name typed is compared with the shop's Account,
    // ignoring case, and the user is then found by IsRoot alone, not by a LoginName. A different
    // name leaves user empty and ends in the common refusal below.
    if (loginType == 1) {
        if (account.compare(shopAccount, Qt::CaseInsensitive) == 0) {
            for (const QJsonValue &v : c.store.list(QStringLiteral("users"))) {
                const QJsonObject u = v.toObject();
                if (text(u, QStringLiteral("IsRoot")) == QLatin1String("1")) {
                    user = u;
                    break;
                }
            }
        }
    } else {
        // An employee belongs to the merchant remembered on this till; a till that
        // remembers another merchant finds no such employee here.
        const bool foreignMerchant = (!contactId.isEmpty() && contactId != shopContact) ||
                                     (contactId.isEmpty() && !merchantName.isEmpty() &&
                                      merchantName.compare(shopAccount, Qt::CaseInsensitive) != 0);
        // ContactId decides when it is sent; the merchant name is compared only when the id is
        // empty. A request with neither counts as this shop's. A foreign merchant also leaves user
        // empty, so it gets the same answer as a wrong password.
        if (!foreignMerchant) {
            for (const QJsonValue &v : c.store.list(QStringLiteral("users"))) {
                const QJsonObject u = v.toObject();
                // The root user is passed over, so that record can only be reached through type 1.
                // LoginName must match exactly, including case, unlike the merchant account above.
                if (text(u, QStringLiteral("IsRoot")) != QLatin1String("1") &&
                    text(u, QStringLiteral("LoginName")) == account) {
                    user = u;
                    break;
                }
            }
        }
    }
    // One answer for an unknown account and a wrong password: the refusal must not
    // tell which of the two was wrong.
    if (user.isEmpty() || text(user, QStringLiteral("Password")) != password)
        return fail(QStringLiteral("帐号或密码错误，请重新输入"));
    // Tested after the password, so that only someone who knows the password learns that the
    // account is stopped.
    if (user.value(QStringLiteral("IsStopped")).toBool())
        return fail(QStringLiteral("该帐号已停用，请联系管理员"));

    // A request that names no edition skips this check. The refusal carries Ext2 as -1, where a
    // successful login carries 0.
    const QString edition = fieldText(b, {QStringLiteral("IsManyStores")});
    const QString shopEdition = text(shop, QStringLiteral("IsManyStores"));
    if (!edition.isEmpty() && edition != shopEdition)
        return fail(QStringLiteral("您的帐号与当前软件版本不匹配"),
                    QJsonObject{{QStringLiteral("Ext2"), -1}});

    // Every successful login gets its own token and session row; rows of earlier logins are not
    // touched here. LoginMs is stored as a double because JSON numbers are doubles, which hold a
    // millisecond time exactly.
    const QString token = newGuid();
    const QString userId = text(user, QStringLiteral("UserId"));
    c.store.append(QStringLiteral("sessions"),
                   QJsonObject{{QStringLiteral("Token"), token},
                               {QStringLiteral("UserId"), userId},
                               {QStringLiteral("LoginType"), loginType},
                               {QStringLiteral("LoginDate"), localStamp(c.now)},
                               {QStringLiteral("LoginMs"), double(c.now.toMSecsSinceEpoch())}});

    const bool isRoot = loginType == 1;
    // An employee's login name is prefixed with the shop account: account demo and employee 01
    // give demo:01. The merchant's own login shows the shop account as stored, not as typed.
    const QString loginName = isRoot ? shopAccount : shopAccount + QLatin1Char(':') + account;
    // IsRoot follows from the login type, which agrees with the user record because type 1 selects
    // only root users and type 2 excludes them. SOBState and Ext1 fall back to 1 when the shop has
    // no value for them.
    QJsonObject data{
        {QStringLiteral("UserId"), userId},
        {QStringLiteral("UserName"), text(user, QStringLiteral("UserName"))},
        {QStringLiteral("UserLoginName"), loginName},
        {QStringLiteral("ContactId"), shopContact},
        {QStringLiteral("ContactCode"), text(shop, QStringLiteral("ContactCode"))},
        {QStringLiteral("ContactName"), text(shop, QStringLiteral("ContactName"))},
        {QStringLiteral("ContactLogo"), text(shop, QStringLiteral("ContactLogo"))},
        {QStringLiteral("SOBId"), text(shop, QStringLiteral("SOBId"))},
        {QStringLiteral("SOBState"), qRound(number(shop, QStringLiteral("SOBState"), 1))},
        {QStringLiteral("DeviceId"), text(shop, QStringLiteral("DeviceId"))},
        {QStringLiteral("Token"), token},
        {QStringLiteral("TokenName"), QStringLiteral("Token")},
        {QStringLiteral("IsAdmin"), user.value(QStringLiteral("IsAdmin")).toBool()},
        {QStringLiteral("IsRoot"), isRoot ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("UserPerm"), permissionsOf(user)},
        {QStringLiteral("IsManyStores"), shopEdition},
        {QStringLiteral("Ext1"), qRound(number(shop, QStringLiteral("SobVersion"), 1))},
        {QStringLiteral("Ext2"), 0},
    };
    // The payment fields depend on the host name the till used for this request. They are merged
    // last, so a field with the same name as one above would replace it.
    const QJsonObject pay = payLoginFields(c.store, c.headers.value(QStringLiteral("host")));
    for (auto it = pay.begin(); it != pay.end(); ++it)
        data.insert(it.key(), it.value());
    return ok(data, QStringLiteral("登录成功"));
}

// -------------------------------------------------------------- account data

QJsonObject getVersion(Context &c)
{
    // A shop without an AppVersion object yields an empty one here, and the defaults below fill
    // it, so the answer has AppState, AppDes, AppUrl and AppVers in any case. Stored values are
    // kept, and further stored keys go out as well.
    QJsonObject v = shopOf(c).value(QStringLiteral("AppVersion")).toObject();
    if (!v.contains(QStringLiteral("AppState")))
        v.insert(QStringLiteral("AppState"), 1);
    for (const char *k : {"AppDes", "AppUrl", "AppVers"}) {
        if (!v.contains(QLatin1String(k)))
            v.insert(QString::fromLatin1(k), QString());
    }
    return ok(v);
}

QJsonObject getSobState(Context &c)
{
    const QJsonObject shop = shopOf(c);
    const QString contactId = fieldText(c.body, {QStringLiteral("ContactId")});
    const QString sobId = fieldText(c.body, {QStringLiteral("SOBId")});
    if (!sameAccount(shop, contactId, sobId))
        return fail(QStringLiteral("账套不存在"));
    // These are the same stored values and defaults as in the login answer, Ext1 again carrying
    // SobVersion. A change to either place needs the other changed with it, or the till would see
    // two different states.
    return ok(QJsonObject{
        {QStringLiteral("SOBId"), text(shop, QStringLiteral("SOBId"))},
        {QStringLiteral("SOBState"), qRound(number(shop, QStringLiteral("SOBState"), 1))},
        {QStringLiteral("Ext1"), qRound(number(shop, QStringLiteral("SobVersion"), 1))},
    });
}

// The shop's no-code product is the product list's own record, so a line sold
// without a barcode names a product that the product queries know too.
QJsonObject noCodeProduct(const Store &store, const QJsonObject &sync)
{
    // The first product flagged IsNoCode is used; further flagged ones are ignored.
    for (const QJsonValue &v : store.list(QStringLiteral("products"))) {
        const QJsonObject p = v.toObject();
        if (!p.value(QStringLiteral("IsNoCode")).toBool())
            continue;
        QJsonObject out;
        // Only these keys go out, and one the product lacks stays absent instead of being sent as
        // null.
        for (const char *k : {"ProductId", "ProductName", "BarCode", "UnitId", "UnitName",
                              "ProductSalePrice", "IsAllowDiscount", "IsAllowPoints"}) {
            const QString key = QString::fromLatin1(k);
            if (p.contains(key))
                out.insert(key, p.value(key));
        }
        // The sale price goes out twice: as stored under ProductSalePrice, and as a number under
        // ProductPrice. Both come from the same record, so they cannot drift apart.
        out.insert(QStringLiteral("ProductPrice"), number(p, QStringLiteral("ProductSalePrice")));
        return out;
    }
    // With no flagged product, the object kept in the sync data is used; if that is missing too,
    // the result is an empty object.
    return sync.value(QStringLiteral("NoCodeProduct")).toObject();
}

QJsonObject getSyncData(Context &c)
{
    const QJsonObject shop = shopOf(c);
    const QString contactId = fieldText(c.body, {QStringLiteral("ContactId")});
    const QString sobId = fieldText(c.body, {QStringLiteral("SOBId")});
    const QString userId = fieldText(c.body, {QStringLiteral("UserId")});
    if (!sameAccount(shop, contactId, sobId))
        return fail(QStringLiteral("账套不存在"));

    // Two objects share the configuration codes as keys: one gives the value, the other the row's
    // id, which saveSysConfig accepts in place of the code. If two rows had the same code, the
    // later one would supply both, so value and id stay a pair.
    QJsonObject config;
    QJsonObject configIds;
    for (const QJsonValue &v : c.store.list(QStringLiteral("sysconfig"))) {
        const QJsonObject row = v.toObject();
        const QString code = text(row, QStringLiteral("ConfigCode"));
        if (code.isEmpty())
            continue;
        config.insert(code, text(row, QStringLiteral("ConfigValue")));
        configIds.insert(code, text(row, QStringLiteral("Id")));
    }
    const QJsonObject sync = c.store.object(QStringLiteral("syncdata"));
    // Print settings are looked up with the shop's own ContactId, not the one in the request:
    // sameAccount also accepts a request that sends only SOBId, and its empty contact id would
    // find no settings for this shop.
    const QJsonObject data{
        {QStringLiteral("SysConfig"), config},
        {QStringLiteral("SysConfigId"), configIds},
        {QStringLiteral("PrintSet"),
         printSetFromRow(
             printSettingsFor(c.store, text(shop, QStringLiteral("ContactId")), userId))},
        {QStringLiteral("ScaleConfig"), sync.value(QStringLiteral("ScaleConfig")).toObject()},
        {QStringLiteral("NoCodeProduct"), noCodeProduct(c.store, sync)},
    };
    return ok(data);
}

QJsonObject saveSysConfig(Context &c)
{
    const QString code = fieldText(c.body, {QStringLiteral("ConfigCode")}).trimmed();
    const QString id = fieldText(c.body, {QStringLiteral("Id")}).trimmed();
    const QJsonValue value = field(c.body, {QStringLiteral("ConfigValue")});
    // Either key can name the setting. With a code the action can also create a missing row; with
    // an id alone it can only change an existing one.
    if (code.isEmpty() && id.isEmpty())
        return fail(QStringLiteral("缺少配置项编码"));
    // A missing value, null, an array or an object is refused; only a number, text or a boolean
    // can be stored.
    if (!value.isDouble() && !value.isString() && !value.isBool())
        return fail(QStringLiteral("缺少配置值"));
    // Values are kept as text whatever type was sent, which is also how getSyncData hands them
    // out.
    const QString stored = valueText(value);

    QJsonArray rows = c.store.list(QStringLiteral("sysconfig"));
    for (int i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        // The empty checks matter: without them, a request that sends only a code would match the
        // first row whose Id is empty, and one that sends only an id a row without a code.
        const bool byId = !id.isEmpty() && text(row, QStringLiteral("Id")) == id;
        const bool byCode = !code.isEmpty() && text(row, QStringLiteral("ConfigCode")) == code;
        if (!byId && !byCode)
            continue;
        // An id that points to a row with another code is refused before anything is written. A
        // row found by its code alone is updated and keeps its own Id, whatever id was sent.
        if (byId && !code.isEmpty() && text(row, QStringLiteral("ConfigCode")) != code)
            return fail(QStringLiteral("配置项编码与编号不一致"));
        // Both row and rows are local copies, so the new value must go back into the array and the
        // array back into the store; leaving out either step would lose the change.
        row.insert(QStringLiteral("ConfigValue"), stored);
        rows.replace(i, row);
        c.store.setList(QStringLiteral("sysconfig"), rows);
        return ok(QJsonValue(), QStringLiteral("设置成功"));
    }
    // No row matched. An id without a code cannot create a setting, since the new row would have
    // no name and getSyncData would skip it.
    if (code.isEmpty())
        return fail(QStringLiteral("配置项不存在"));
    // A new setting keeps the id that was sent, or gets a fresh one, so that later saves can name
    // it by id.
    c.store.append(QStringLiteral("sysconfig"),
                   QJsonObject{{QStringLiteral("Id"), id.isEmpty() ? newGuid() : id},
                               {QStringLiteral("ConfigCode"), code},
                               {QStringLiteral("ConfigValue"), stored}});
    return ok(QJsonValue(), QStringLiteral("设置成功"));
}

// -------------------------------------------------------------- password

QJsonObject editPassword(Context &c)
{
    const QString userId = fieldText(c.body, {QStringLiteral("UserId")}).trimmed();
    const QString oldPassword = fieldText(c.body, {QStringLiteral("UserPassword")});
    const QString newPassword = fieldText(c.body, {QStringLiteral("NewUserPassword")});
    if (userId.isEmpty())
        return fail(QStringLiteral("缺少员工信息"));
    if (oldPassword.isEmpty())
        return fail(QStringLiteral("请填写原密码"));
    if (newPassword.isEmpty())
        return fail(QStringLiteral("请填写新密码"));

    // The change carries the login token in its own header line: a session cookie alone
    // (any page of the shop's site could make the browser send it) does not do.
    const QString token = c.headers.value(QStringLiteral("token")).trimmed();
    // The empty test comes first because an empty header would otherwise equal an empty session
    // token and pass.
    if (token.isEmpty() || token != c.session.token)
        return fail(QStringLiteral("登录已失效，请重新登录"));
    // Only the logged-in employee changes a password, and only their own.
    if (c.session.userId != userId)
        return fail(QStringLiteral("只能修改当前登录员工的密码"));

    QJsonObject user = c.store.find(QStringLiteral("users"), QStringLiteral("UserId"), userId);
    if (user.isEmpty())
        return fail(QStringLiteral("员工不存在"));
    // The old password is checked before the rules for the new one, so a wrong old password is the
    // error reported even when the new one is also too short.
    if (text(user, QStringLiteral("Password")) != oldPassword)
        return fail(QStringLiteral("原密码错误"));
    // Both ends are allowed: 6 and 20 characters pass, 5 and 21 are refused.
    if (newPassword.size() < 6 || newPassword.size() > 20)
        return fail(QStringLiteral("新密码长度必须为6~20个字符"));
    // Because the new password is not trimmed here, a space at either end is refused as well as
    // one in the middle.
    if (newPassword.contains(QLatin1Char(' ')))
        return fail(QStringLiteral("密码中间不允许有空格"));
    // The password is changed in the complete user record just read, so the update carries the
    // user's name, permissions and flags along unchanged.
    user.insert(QStringLiteral("Password"), newPassword);
    c.store.update(QStringLiteral("users"), QStringLiteral("UserId"), userId, user);
    return ok(QJsonValue(), QStringLiteral("密码修改成功"));
}

// -------------------------------------------------------------- reports

QJsonObject uploadDataStatisLog(Context &c)
{
    QJsonArray rows;
    // The rows may come as a bare JSON array, which the object in c.body cannot represent, so the
    // raw text is parsed first. Anything other than an array falls through to the wrapped form.
    const QJsonDocument doc = QJsonDocument::fromJson(c.raw);
    if (doc.isArray()) {
        rows = doc.array();
    } else {
        // In the wrapped form the array sits under one of these names; if what is found there is
        // not an array, the whole upload is refused.
        const QJsonValue listValue =
            field(c.body, {QStringLiteral("List"), QStringLiteral("Rows"),
                           QStringLiteral("DataStatisticsLog"), QStringLiteral("Data")});
        if (!listValue.isArray())
            return fail(QStringLiteral("缺少统计数据"));
        rows = listValue.toArray();
    }
    QStringList taken;
    for (const QJsonValue &v : rows) {
        QJsonObject row = v.toObject();
        const QString id = fieldText(row, {QStringLiteral("ID"), QStringLiteral("Id")}).trimmed();
        // A row without an id is neither stored nor listed in the answer. An entry that is not an
        // object becomes an empty one above and is skipped here too.
        if (id.isEmpty())
            continue;
        // The time of receipt is set by the back office and replaces any ReceivedDate the row
        // brought along.
        row.insert(QStringLiteral("ReceivedDate"), localStamp(c.now));
        c.store.append(QStringLiteral("statislogs"), row);
        // The ids stored are returned in the message text, each in single quotes: rows 7 and 9
        // give '7','9'. A row missing from that text was not taken; if none was, the call still
        // succeeds with an empty text.
        taken.append(QLatin1Char('\'') + id + QLatin1Char('\''));
    }
    return ok(QJsonValue(), taken.join(QLatin1Char(',')));
}

// Logs and messages the till sends without waiting for an answer: kept so that a
// test can see what went out.
Handler keepIn(const QString &listName)
{
    // The list name is captured by value because the handler stays in the action table long after
    // keepIn has returned; a reference would dangle by the first request.
    return [listName](Context &c) {
        if (c.body.isEmpty())
            return fail(QStringLiteral("请求内容为空"));
        QJsonObject row = c.body;
        // The body is stored as sent apart from this key, which is overwritten with the time of
        // receipt.
        row.insert(QStringLiteral("ReceivedDate"), localStamp(c.now));
        c.store.append(listName, row);
        return ok(QJsonValue(), QStringLiteral("发送成功"));
    };
}

} // namespace

// Fills the table that maps an area and action name to its handler. Assigning to a key already
// present replaces that handler, so each name may be registered only once across the areas.
void registerCommonActions(QHash<QString, Handler> &h)
{
    h[QStringLiteral("Common/UserLogin")] = userLogin;
    h[QStringLiteral("Common/GetVersion")] = getVersion;
    h[QStringLiteral("Common/GetSobState")] = getSobState;
    h[QStringLiteral("Common/GetSyncData")] = getSyncData;
    h[QStringLiteral("Common/SaveSysConfig")] = saveSysConfig;
    h[QStringLiteral("Common/EditPassword")] = editPassword;
    h[QStringLiteral("Common/UploadDataStatisLog")] = uploadDataStatisLog;
    // These four actions share one handler body and differ only in the list they append to. A
    // stock update is thus only recorded: the product list is not changed by it.
    h[QStringLiteral("Common/InsertOperateLog")] = keepIn(QStringLiteral("operatelogs"));
    h[QStringLiteral("Common/PushMessage")] = keepIn(QStringLiteral("pushmessages"));
    h[QStringLiteral("Common/SmsPushMessage")] = keepIn(QStringLiteral("smsmessages"));
    h[QStringLiteral("Common/UpdateStock")] = keepIn(QStringLiteral("stockupdates"));
}

} // namespace backoffice
