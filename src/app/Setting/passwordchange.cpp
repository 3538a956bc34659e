#include "Setting/passwordchange.h"

#include "ActionURL.h"
#include "Common.h"
#include "HttpClient.h"
#include "JsonRead.h"
#include "Session.h"
#include "StringUtil.h"

#include <QJsonDocument>

namespace PasswordChange {

Problem check(const QString &oldTyped, const QString &newTyped)
{
    const QString oldPwd = oldTyped.trimmed();
    const QString newPwd = newTyped.trimmed();
    const auto badLength = [](const QString &s) { return s.size() < 6 || s.size() > 20; };
    if (oldPwd.isEmpty())
        return {1, QStringLiteral("请填写原密码"), true};
    if (badLength(oldPwd))
        return {2, QStringLiteral("原密码长度必须为6~20个字符"), true};
    if (Common::validatorChinese(oldPwd))
        return {3, QStringLiteral("原密码不允许包含中文格式字符"), true};
    if (newPwd.isEmpty())
        return {4, QStringLiteral("请填写新密码"), false};
    if (badLength(newPwd))
        return {5, QStringLiteral("新密码长度必须为6~20个字符"), false};
    if (newPwd.contains(QLatin1Char(' ')))
        return {6, QStringLiteral("密码中间不允许有空格"), false};
    if (Common::validatorChinese(newPwd))
        return {7, QStringLiteral("新密码不允许包含中文格式字符"), false};
    return {};
}

QJsonObject body(const QString &userId, const QString &oldTyped, const QString &newTyped)
{
    return QJsonObject{{QStringLiteral("UserId"), userId},
                       {QStringLiteral("UserPassword"), oldTyped.trimmed()},
                       {QStringLiteral("NewUserPassword"), newTyped.trimmed()}};
}

QString headerLines(const QByteArray &body, const QString &tokenName, const QString &token)
{
    return QStringLiteral("Content-Length:%1\r\ncontent-type:application/json\r\n%2:%3\r\n")
        .arg(body.size())
        .arg(tokenName, token);
}

Outcome send(const QString &oldTyped, const QString &newTyped)
{
    const UserLoginInfo &user = Session::current().login();
    const QByteArray bytes =
        QJsonDocument(body(user.UserId, oldTyped, newTyped)).toJson(QJsonDocument::Compact);
    const HttpRequestResult result = HttpClient::HttpRequest(
        ActionURL::EDITPWD_ACTION, headerLines(bytes, user.getTokenName(), user.getToken()), bytes,
        QString());
    Outcome out;
    out.transport = result.state;
    if (!result.state)
        return out;
    const QJsonObject reply = StringUtil::QStringToQJson(result.message);
    out.ok = Json::succeeded(reply);
    out.message = Json::text(reply, QStringLiteral("Message"));
    // An answer that is no envelope, or a refusal without its reason, still tells the
    // cashier that nothing changed.
    if (!out.ok && out.message.trimmed().isEmpty())
        out.message = QStringLiteral("密码修改失败，请稍后重试");
    return out;
}

} // namespace PasswordChange
