#pragma once

// The logged-in session of the till: the login record (ids, token, names), what kind of
// login it was, the rights it holds, the password it was opened with, the shop's payment
// key and the cookie jar that carries the server's session cookie. The process has one,
// Session::current(); a logout resets it. A test may make a session of its own and make
// it the current one for as long as a Session::Use lives, instead of writing the values
// of the process's session and putting them back.

#include "UserLoginInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>

class QNetworkCookie;
class QNetworkCookieJar;
class QUrl;

class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The session the till works in: the process's own, or the one a Session::Use set.
    static Session &current();

    // Makes `session` the current one while the guard lives, then puts back the previous.
    class Use
    {
    public:
        explicit Use(Session &session);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        Session *m_previous;
    };

    // ---- the rights a login may hold (the server's permission codes)
    struct Perm
    {
        static const QString Sale;
        static const QString SaleReturn;
        static const QString QuerySale;
        static const QString QueryProduct;
        static const QString AddClient;
        static const QString ModProductPrice;
        static const QString BillDiscount;
        static const QString GoodsConfirm;
    };

    // The login record the server's reply (or the demo record) filled.
    UserLoginInfo &login() { return m_login; }
    const UserLoginInfo &login() const { return m_login; }

    // Whether the login may do what the permission `code` stands for: a login with every
    // right (isAdmin) may do everything, any other one what its list names.
    bool can(const QString &code) const;

    int loginType = 1;         // 1 merchant, 2 employee
    bool isDemoUser = false;   // the demo shop's session, opened without a request
    bool isFirstUser = false;  // the per-account database did not exist at login
    bool isFirstLogin = false; // first login of this employee on this till: show the guides
    bool isAdmin = false;      // holds every right
    QStringList perms;         // the rights of a login that does not hold every right
    int sobVersion = 0;        // the account-book version known locally
    // The account data has been synchronised in this session (written by the sync thread).
    std::atomic<bool> isSynced{false};
    // The shop's online-payment key: sent with every payment request, never logged, shown
    // or stored. A login fills it; the demo session takes demoPayKey().
    QString payKey;

    // The employee's password is kept only as a salted hash of the text exactly as typed:
    // the lock screen and the password change check against it.
    void setPassword(const QString &typed);
    bool checkPassword(const QString &typed) const;
    bool hasPassword() const;

    // The demo session's token (CASHIER_DEMO_TOKEN) and the demo shop's payment key
    // (CASHIER_DEMO_PAYKEY).
    static QString demoToken();
    static QString demoPayKey();

    // The cookies the server set for this session, sent with every request to `url`;
    // keepCookies() takes those a reply from `url` set. Safe from any thread.
    QList<QNetworkCookie> cookiesFor(const QUrl &url) const;
    void keepCookies(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // Takes up a session the server holds under `token` without a login request (the
    // demo session): the cookie the login reply names ("TokenName", "Token" by default).
    void adoptToken(const QString &token);
    // Opens the demo shop's session: its employee's login record with every right, the
    // demo payment key and the standing session under the demo token, without a request.
    void startDemo();
    // Drops the server's session cookies.
    void forgetCookies();

    // Forgets everything of the login: the record, the rights, the password, the key and
    // the server's cookies (logout).
    void reset();

private:
    UserLoginInfo m_login;
    QByteArray m_passwordSalt;
    QByteArray m_passwordHash;
    mutable std::mutex m_jarLock;
    std::unique_ptr<QNetworkCookieJar> m_jar;
};
