#include "CrashHandler.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kPath = 4096;
constexpr int kArgs = 32;
constexpr int kArgLen = 512;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler touches, prepared beforehand.
struct State
{
    bool installed = false;
    char dumpDir[kPath] = {};
    char program[kPath] = {};
    char args[kArgs][kArgLen] = {};
    int argCount = 0;
    char contact[kArgLen] = {};
    char sob[kArgLen] = {};
    char user[kArgLen] = {};
    long utcOffset = 0; // seconds east of UTC at install time
    struct sigaction previous[sizeof(kSignals) / sizeof(kSignals[0])];
};

State state;
char altStack[64 * 1024];

size_t cstrlen(const char *s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void writeStr(int fd, const char *s)
{
    ssize_t rc = ::write(fd, s, cstrlen(s));
    (void)rc;
}

void writeNumber(int fd, unsigned long v, int base)
{
    char buf[32];
    int i = 31;
    buf[i] = '\0';
    do {
        const int d = static_cast<int>(v % static_cast<unsigned long>(base));
        buf[--i] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= static_cast<unsigned long>(base);
    } while (v && i > 0);
    writeStr(fd, buf + i);
}

void copyInto(char *dst, size_t cap, const QByteArray &src)
{
    const size_t n = std::min(cap - 1, static_cast<size_t>(src.size()));
    std::memcpy(dst, src.constData(), n);
    dst[n] = '\0';
}

// Civil date from a day count (days since 1970-01-01), without the C library.
void civil(long days, int *y, int *m, int *d)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

void stampNow(char out[15])
{
    const long t = static_cast<long>(::time(nullptr)) + state.utcOffset;
    long days = t / 86400;
    long secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y = 0, mo = 0, d = 0;
    civil(days, &y, &mo, &d);
    const int fields[] = {y / 100, y % 100, mo, d, static_cast<int>(secs / 3600),
                          static_cast<int>((secs / 60) % 60), static_cast<int>(secs % 60)};
    for (int i = 0; i < 7; ++i) {
        out[2 * i] = static_cast<char>('0' + fields[i] / 10);
        out[2 * i + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    out[14] = '\0';
}

void onCrash(int sig, siginfo_t *info, void *)
{
    char stamp[15];
    stampNow(stamp);

    char path[kPath + 32];
    size_t n = cstrlen(state.dumpDir);
    std::memcpy(path, state.dumpDir, n);
    path[n++] = '/';
    std::memcpy(path + n, stamp, 14);
    n += 14;
    std::memcpy(path + n, ".dmp", 5);

    ::mkdir(state.dumpDir, 0755);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        writeStr(fd, "signal ");
        writeNumber(fd, static_cast<unsigned long>(sig), 10);
        writeStr(fd, "\naddress 0x");
        writeNumber(fd, reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr), 16);
        writeStr(fd, "\npid ");
        writeNumber(fd, static_cast<unsigned long>(::getpid()), 10);
        writeStr(fd, "\nbacktrace:\n");
        void *frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }

    if (state.program[0]) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            char *argv[kArgs + 8];
            int a = 0;
            argv[a++] = state.program;
            for (int i = 0; i < state.argCount; ++i)
                argv[a++] = state.args[i];
            static char flag[] = "--after-crash";
            argv[a++] = flag;
            argv[a++] = stamp;
            argv[a++] = state.contact;
            argv[a++] = state.sob;
            argv[a++] = state.user;
            argv[a] = nullptr;
            ::execv(state.program, argv);
            ::_exit(127);
        }
    }

    // Let the default action end the process (and leave a core where the system keeps them).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

bool CrashHandler::install(const QString &dumpDir, const QString &program, const QStringList &args)
{
    QDir().mkpath(dumpDir);
    copyInto(state.dumpDir, kPath, QDir::cleanPath(dumpDir).toLocal8Bit());
    copyInto(state.program, kPath, program.toLocal8Bit());
    state.argCount = 0;
    for (const QString &a : args) {
        if (state.argCount >= kArgs)
            break;
        copyInto(state.args[state.argCount++], kArgLen, a.toLocal8Bit());
    }
    state.utcOffset = QDateTime::currentDateTime().offsetFromUtc();

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void *warm[2];
    ::backtrace(warm, 2);

    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    if (::sigaltstack(&ss, nullptr) != 0)
        return false;
    struct sigaction sa{};
    sa.sa_sigaction = onCrash;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        ::sigaction(kSignals[i], &sa, &state.previous[i]);
    state.installed = true;
    return true;
}

void CrashHandler::setSession(const QString &contactId, const QString &sobId, const QString &userId)
{
    // Ids go into an argument list, never a shell: an empty one is passed as "-".
    copyInto(state.contact, kArgLen, (contactId.isEmpty() ? QStringLiteral("-") : contactId).toUtf8());
    copyInto(state.sob, kArgLen, (sobId.isEmpty() ? QStringLiteral("-") : sobId).toUtf8());
    copyInto(state.user, kArgLen, (userId.isEmpty() ? QStringLiteral("-") : userId).toUtf8());
}

void CrashHandler::uninstall()
{
    if (!state.installed)
        return;
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        ::sigaction(kSignals[i], &state.previous[i], nullptr);
    state.installed = false;
}

CrashHandler::AfterCrash CrashHandler::parseArguments(const QStringList &arguments)
{
    AfterCrash out;
    const int i = arguments.indexOf(QStringLiteral("--after-crash"));
    if (i < 0 || i + 4 >= arguments.size())
        return out;
    auto id = [](const QString &s) { return s == QLatin1String("-") ? QString() : s; };
    out.stamp = arguments.at(i + 1);
    // Only a stamp of 14 digits names a dump file.
    if (out.stamp.size() != 14 || !std::all_of(out.stamp.begin(), out.stamp.end(),
                                               [](QChar c) { return c.isDigit(); }))
        return out;
    out.contactId = id(arguments.at(i + 2));
    out.sobId = id(arguments.at(i + 3));
    out.userId = id(arguments.at(i + 4));
    out.valid = true;
    return out;
}
