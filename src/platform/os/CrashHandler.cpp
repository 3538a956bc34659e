#include "CrashHandler.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPath = 4096;
constexpr int kArgs = 32;
constexpr int kArgLen = 512;
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler touches, prepared beforehand.
struct State
{
    char dumpDir[kPath] = {};
    char program[kPath] = {};
    char args[kArgs][kArgLen] = {};
    int argCount = 0;
    char contact[kArgLen] = {};
    char sob[kArgLen] = {};
    char user[kArgLen] = {};
    long utcOffset = 0;                  // seconds east of UTC at install time
    int maxFd = 1024;                    // descriptors below it are closed for the fresh process
    std::atomic<long> crashingThread{0}; // lock-free, so usable in the handler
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
    // The precise clock, as the rest of the program reads it: time() may lag a tick
    // behind at the turn of a second.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long t = static_cast<long>(now.tv_sec) + state.utcOffset;
    long days = t / 86400;
    long secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y = 0, mo = 0, d = 0;
    civil(days, &y, &mo, &d);
    const int fields[] = {y / 100,
                          y % 100,
                          mo,
                          d,
                          static_cast<int>(secs / 3600),
                          static_cast<int>((secs / 60) % 60),
                          static_cast<int>(secs % 60)};
    for (int i = 0; i < 7; ++i) {
        out[2 * i] = static_cast<char>('0' + fields[i] / 10);
        out[2 * i + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    out[14] = '\0';
}

long threadId()
{
    return ::syscall(SYS_gettid);
}

// A copy of the process without the C library's fork handlers, which take locks that
// the crashed thread may hold. 0 in the copy, its pid in the original, -1 on failure.
pid_t plainFork()
{
    return static_cast<pid_t>(::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
}

// Waits up to about `ms` milliseconds for `child`; a child still running then is ended.
// True when it ended by itself with exit code 0.
bool waitChild(pid_t child, int ms)
{
    int status = 0;
    for (int waited = 0; waited < ms; waited += 10) {
        const pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0)
            return false;
        const timespec tick{0, 10 * 1000 * 1000};
        ::nanosleep(&tick, nullptr);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// The fresh process starts as any other start would: nothing of the crashed process's
// signal state (the crash signal is blocked while its handler runs, and the mask is
// inherited across exec), no descriptor of it.
void startFreshProcess(char *stamp)
{
    const pid_t child = plainFork();
    if (child != 0)
        return;
    struct sigaction dfl
    {
    };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP)
            ::sigaction(s, &dfl, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd = 3; fd < state.maxFd; ++fd)
        ::close(fd);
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

// Unwinding a wild jump (a program counter of 0 or garbage) can fault again. A copy of
// the process writes the backtrace, so such a fault ends only the copy.
void writeBacktrace(int fd)
{
    const pid_t child = plainFork();
    if (child == 0) {
        struct sigaction dfl
        {
        };
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int s : kSignals)
            ::sigaction(s, &dfl, nullptr);
        void *frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::_exit(0);
    }
    if (child < 0 || !waitChild(child, 3000))
        writeStr(fd, "(backtrace cut short)\n");
}

void onCrash(int sig, siginfo_t *info, void *)
{
    // One crash is handled at a time. A fault of the handling thread itself ends the
    // process the default way; another thread that crashes meanwhile waits for the
    // first one to end the process.
    const long self = threadId();
    long first = 0;
    if (!state.crashingThread.compare_exchange_strong(first, self)) {
        if (first == self) {
            ::signal(sig, SIG_DFL);
            ::raise(sig);
            return;
        }
        for (;;)
            ::pause();
    }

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
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeStr(fd, "signal ");
        writeNumber(fd, static_cast<unsigned long>(sig), 10);
        writeStr(fd, "\naddress 0x");
        writeNumber(fd, reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr), 16);
        writeStr(fd, "\npid ");
        writeNumber(fd, static_cast<unsigned long>(::getpid()), 10);
        writeStr(fd, "\n");
    }

    // The fresh process first: nothing that follows may keep it from starting.
    if (state.program[0])
        startFreshProcess(stamp);

    if (fd >= 0) {
        writeStr(fd, "backtrace:\n");
        writeBacktrace(fd);
        ::close(fd);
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
    state.crashingThread = 0;
    rlimit files{};
    state.maxFd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                      ? static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536))
                      : 65536;

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void *warm[2];
    ::backtrace(warm, 2);

    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    if (::sigaltstack(&ss, nullptr) != 0)
        return false;
    struct sigaction sa
    {
    };
    sa.sa_sigaction = onCrash;
    // The handler stays in place after a crash: a second thread that crashes meanwhile
    // must find it, not the default action, which would end the process at once.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigset_t crashSignals;
    sigemptyset(&crashSignals);
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        ::sigaction(kSignals[i], &sa, nullptr);
        sigaddset(&crashSignals, kSignals[i]);
    }
    // A process started with these signals blocked would never see its crash.
    ::sigprocmask(SIG_UNBLOCK, &crashSignals, nullptr);
    return true;
}

void CrashHandler::setSession(const QString &contactId, const QString &sobId, const QString &userId)
{
    // Ids go into an argument list, never a shell: an empty one is passed as "-".
    copyInto(state.contact, kArgLen,
             (contactId.isEmpty() ? QStringLiteral("-") : contactId).toUtf8());
    copyInto(state.sob, kArgLen, (sobId.isEmpty() ? QStringLiteral("-") : sobId).toUtf8());
    copyInto(state.user, kArgLen, (userId.isEmpty() ? QStringLiteral("-") : userId).toUtf8());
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
    if (out.stamp.size() != 14 ||
        !std::all_of(out.stamp.begin(), out.stamp.end(), [](QChar c) { return c.isDigit(); }))
        return out;
    out.contactId = id(arguments.at(i + 2));
    out.sobId = id(arguments.at(i + 3));
    out.userId = id(arguments.at(i + 4));
    out.valid = true;
    return out;
}
