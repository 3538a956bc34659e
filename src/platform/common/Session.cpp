/*
 * Keeps the state of one login and decides which session the process works in. current() follows
 * an atomic pointer that Use swaps in and out, and falls back to a function-local static session
 * when it is null. Cookies enter the jar through keepCookies(), which adoptToken() also uses, and
 * leave it through cookiesFor(), all under one mutex. The plain fields, the login record and the
 * password hash have no lock here. startDemo() fills a session without a request, and reset()
 * returns it to its logged-out values.
 */
#include "Session.h"

#include "ActionURL.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QRandomGenerator>
#include <QUrl>

const QString Session::Perm::Sale = QStringLiteral("Sale");
const QString Session::Perm::SaleReturn = QStringLiteral("SaleReturn");
const QString Session::Perm::QuerySale = QStringLiteral("QuerySale");
const QString Session::Perm::QueryProduct = QStringLiteral("QueryProduct");
const QString Session::Perm::AddClient = QStringLiteral("AddClient");
const QString Session::Perm::ModProductPrice = QStringLiteral("ModProductPrice");
const QString Session::Perm::BillDiscount = QStringLiteral("BillDiscount");
const QString Session::Perm::GoodsConfirm = QStringLiteral("GoodsConfirm");

namespace {

QByteArray hashWith(const QByteArray &salt, const QString &typed)
{
    return QCryptographicHash::hash(salt + typed.toUtf8(), QCryptographicHash::Sha256);
}

Session &processSession()
{
    // Built on the first call that finds no chosen session; the language makes that first
    // construction safe when several threads arrive together.
    static Session session;
    return session;
}

// The session a Session::Use set, or none: then the process's own. The print thread
// reads it too.
std::atomic<Session *> &chosen()
{
    static std::atomic<Session *> s{nullptr};
    return s;
}

} // namespace

Session::Session() : m_jar(new QNetworkCookieJar()) {}

Session::~Session() = default;

Session &Session::current()
{
    Session *s = chosen().load();
    return s ? *s : processSession();
}

// exchange() stores the new pointer and yields the old one in a single step. Nested guards must
// end in reverse order, or a stale pointer is put back, and the session must outlive its guard.
Session::Use::Use(Session &session) : m_previous(chosen().exchange(&session)) {}

Session::Use::~Use()
{
    chosen().store(m_previous);
}

bool Session::can(const QString &code) const
{
    return isAdmin || perms.contains(code);
}

void Session::setPassword(const QString &typed)
{
    // An empty text removes the password instead of hashing it, so hasPassword() turns false;
    // reset() relies on this.
    if (typed.isEmpty()) {
        m_passwordSalt.clear();
        m_passwordHash.clear();
        return;
    }
    // A fresh 16-byte salt for each call makes the same password give a different hash every time,
    // so salt and hash must always be replaced together.
    m_passwordSalt.resize(16);
    for (char &c : m_passwordSalt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    m_passwordHash = hashWith(m_passwordSalt, typed);
}

bool Session::checkPassword(const QString &typed) const
{
    // With no password set nothing matches, not even an empty text. It also keeps the loop below
    // from indexing an empty array; past this point both hashes are 32-byte SHA-256 digests.
    if (m_passwordHash.isEmpty())
        return false;
    const QByteArray h = hashWith(m_passwordSalt, typed);
    // Compare without an early exit.
    unsigned char diff = 0;
    for (int i = 0; i < h.size(); ++i)
        diff |= static_cast<unsigned char>(h.at(i) ^ m_passwordHash.at(i));
    return diff == 0;
}

bool Session::hasPassword() const
{
    return !m_passwordHash.isEmpty();
}

QString Session::demoToken()
{
    const QByteArray t = qgetenv("CASHIER_DEMO_TOKEN");
    return t.isEmpty() ? QStringLiteral("b7e3c019-4fa2-4d6b-93c1-0e8f2a7d5c46")
                       : QString::fromUtf8(t);
}

QString Session::demoPayKey()
{
    const QByteArray k = qgetenv("CASHIER_DEMO_PAYKEY");
    return k.isEmpty() ? QStringLiteral("5d0e2b7a94c14f6f8b31c6a0e7d29f48") : QString::fromUtf8(k);
}

QList<QNetworkCookie> Session::cookiesFor(const QUrl &url) const
{
    std::lock_guard<std::mutex> g(m_jarLock);
    return m_jar->cookiesForUrl(url);
}

void Session::keepCookies(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    std::lock_guard<std::mutex> g(m_jarLock);
    m_jar->setCookiesFromUrl(cookies, url);
}

void Session::adoptToken(const QString &token)
{
    if (token.isEmpty())
        return;
    // The cookie's name comes from the login record, so the record has to be filled before this
    // runs.
    QNetworkCookie cookie(m_login.getTokenName().toUtf8(), token.toUtf8());
    // Without a path the jar would derive one from the URL; "/" makes the cookie match every path
    // on the host.
    cookie.setPath(QStringLiteral("/"));
    keepCookies({cookie}, QUrl(ActionURL::URL_API_HOST));
}

void Session::forgetCookies()
{
    std::lock_guard<std::mutex> g(m_jarLock);
    // Reads the jar directly because cookiesFor() would lock the same non-recursive mutex again
    // and deadlock. Holding the lock throughout also keeps another thread from adding cookies
    // between the listing and the deletions.
    const QList<QNetworkCookie> cookies = m_jar->cookiesForUrl(QUrl(ActionURL::URL_API_HOST));
    for (const QNetworkCookie &c : cookies)
        m_jar->deleteCookie(c);
}

void Session::reset()
{
    forgetCookies();
    m_login.clear();
    loginType = 1;
    isDemoUser = false;
    isFirstUser = false;
    isFirstLogin = false;
    isAdmin = false;
    perms.clear();
    sobVersion = 0;
    setPassword(QString());
    isSynced = false;
    payKey.clear();
}

void Session::startDemo()
{
    const QJsonObject record{
        {QStringLiteral("ContactCode"), QStringLiteral("demo@shop.local")},
        {QStringLiteral("ContactId"), QStringLiteral("C59B9CF9-80EF-41FF-9E2C-CE71D62880AD")},
        {QStringLiteral("ContactLogo"), QString()},
        {QStringLiteral("ContactName"), QStringLiteral("云杉数码")},
        {QStringLiteral("DeviceId"), QStringLiteral("F24E89E0-ECBA-4251-AE31-84914E2C6095")},
        {QStringLiteral("IsAdmin"), true},
        {QStringLiteral("IsRoot"), QStringLiteral("0")},
        {QStringLiteral("SOBId"), QStringLiteral("031D3D81-7475-4F0F-AFD8-A3A287DCC19F")},
        {QStringLiteral("SOBState"), 1},
        {QStringLiteral("Token"), Session::demoToken()},
        {QStringLiteral("UserId"), QStringLiteral("8E78EDD6-7388-4D03-AE59-05B1DE4FB488")},
        {QStringLiteral("UserLoginName"), QStringLiteral("1001")},
        {QStringLiteral("UserName"), QStringLiteral("1001")}};
    isDemoUser = true;
    isAdmin = true;
    m_login.setLoginStatus(true);
    // Has to come before adoptToken() below, which asks m_login for the cookie name.
    m_login.putData(record);
    loginType = 2;
    payKey = demoPayKey();
    // No login request: the demo shop's standing session is the one the server accepts.
    adoptToken(demoToken());
}
