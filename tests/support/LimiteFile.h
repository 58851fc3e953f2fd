#pragma once
// A full disk without root: a process of its own whose files cannot grow past a size
// (setrlimit(RLIMIT_FSIZE)), with SIGXFSZ ignored, so that every write past it fails with EFBIG, as
// a write on a full disk fails, and the process lives on to tell what it did. The body runs in the
// child, and its answer comes back through a pipe.

#include <QByteArray>

#include <functional>
#include <optional>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The body's answer, or nullopt when the child did not end normally.
inline std::optional<QByteArray> ConLimiteFile(rlim_t byte, const std::function<QByteArray()>& corpo) {
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(tubo[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{byte, byte};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(3);
        const QByteArray risposta = corpo();
        for (qsizetype fatto = 0; fatto < risposta.size();) {
            const ssize_t n = ::write(tubo[1], risposta.constData() + fatto, size_t(risposta.size() - fatto));
            if (n <= 0) ::_exit(4);
            fatto += n;
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray letto;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(tubo[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        letto.append(buf, n);
    }
    ::close(tubo[0]);
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) return std::nullopt;
    return letto;
}

// The same for a body that answers a number (0 for success): the child's answer, -1 when it did
// not end normally.
inline int CodiceConLimiteFile(rlim_t byte, const std::function<int()>& corpo) {
    const auto risposta = ConLimiteFile(byte, [&] { return QByteArray::number(corpo()); });
    return risposta ? risposta->toInt() : -1;
}

}  // namespace testsupport
