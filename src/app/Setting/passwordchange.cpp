/*
 * Checks the two password entries and turns the server's answer into a result for the page.
 * Neither function keeps state, and check() sends nothing, so a caller can run it first and call
 * send() when the problem number is 0.
 */
#include "Setting/passwordchange.h"

#include "Common.h"
#include "api/CommonApi.h"

namespace PasswordChange {

// The old entry is judged before the new one and the first failure wins: "12345" as old password
// gives problem 2, whatever the new one is.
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
    // The ends are already trimmed, so a blank found here stands inside the password.
    if (newPwd.contains(QLatin1Char(' ')))
        return {6, QStringLiteral("密码中间不允许有空格"), false};
    if (Common::validatorChinese(newPwd))
        return {7, QStringLiteral("新密码不允许包含中文格式字符"), false};
    return {};
}

Outcome send(const QString &oldTyped, const QString &newTyped)
{
    const ServerReply reply = CommonApi::changePassword(oldTyped, newTyped);
    Outcome out;
    out.transport = reply.transport;
    // Without an answer ok stays false and the message empty, so the caller must look at transport
    // first.
    if (!reply.transport)
        return out;
    out.ok = reply.ok;
    out.message = reply.raw.isEmpty() ? QString() : reply.message;
    // An answer that is no envelope, or a refusal without its reason, still tells the
    // cashier that nothing changed.
    if (!out.ok && out.message.trimmed().isEmpty())
        out.message = QStringLiteral("密码修改失败，请稍后重试");
    return out;
}

} // namespace PasswordChange
