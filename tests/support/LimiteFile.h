#pragma once
// A full disk without root: `corpo` runs in a child process whose files cannot grow past `byte`
// (RLIMIT_FSIZE, with SIGXFSZ ignored), so every write past it fails with "File too large" as a
// write on a full disk fails. Answers the child's exit code (-1 when it did not end by itself).

#include <functional>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

inline int ConLimiteFile(long long byte, const std::function<int()>& corpo) {
    const pid_t figlio = ::fork();
    if (figlio < 0) return -1;
    if (figlio == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{rlim_t(byte), rlim_t(byte)};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(120);
        ::_exit(corpo());
    }
    int stato = 0;
    if (::waitpid(figlio, &stato, 0) != figlio || !WIFEXITED(stato)) return -1;
    return WEXITSTATUS(stato);
}

}  // namespace testsupport
