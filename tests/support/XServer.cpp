#include "XServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kReadyWithinMs = 20000;
}

XServer::XServer(const QStringList &screens)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    // The arguments are made before the fork: the child only calls what is safe there.
    // Xvfb picks a free display number itself and writes it to `ready` once it listens.
    std::vector<QByteArray> args{"Xvfb", "-displayfd", QByteArray::number(ready[1])};
    for (int i = 0; i < screens.size(); ++i)
        args.insert(args.end(), {"-screen", QByteArray::number(i), screens.at(i).toLatin1()});
    args.insert(args.end(), {"-nolisten", "tcp"});
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    m_pid = fork();
    if (m_pid == 0) {
        // The server goes with the suite, however the suite ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        fcntl(ready[1], F_SETFD, 0); // the server keeps this end across exec
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ready[1]);
    if (m_pid < 0) {
        close(ready[0]);
        m_error = QStringLiteral("no fork: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    QByteArray number;
    bool timedOut = false;
    pollfd wait{ready[0], POLLIN, 0};
    while (!number.endsWith('\n')) {
        const int got = poll(&wait, 1, kReadyWithinMs);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            timedOut = true; // (or poll failed: the same, the server is not waited for)
            break;
        }
        char chunk[16];
        const ssize_t n = read(ready[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the server ended (or never started) without a word
        number.append(chunk, int(n));
    }
    close(ready[0]);
    if (number.endsWith('\n')) {
        m_display = ':' + number.trimmed();
        return;
    }
    // Without a number the server has ended or is about to, unless it is still silent.
    if (timedOut)
        kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        m_error = QStringLiteral("Xvfb is not installed");
    else if (timedOut)
        m_error =
            QStringLiteral("Xvfb did not take connections within %1 s").arg(kReadyWithinMs / 1000);
    else
        m_error = QStringLiteral("Xvfb ended without taking connections");
    m_pid = -1;
}

XServer::~XServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}
