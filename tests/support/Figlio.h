#pragma once
// Another program, as a process forked from the test, holding something while the test looks.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// A process of its own that runs `corpo`, tells the test through a pipe and waits until the test
// lets it go on to `dopo` (or kills it); or dies where `corpo` has it die.
class Figlio {
public:
    explicit Figlio(const std::function<void()>& corpo, const std::function<void()>& dopo = {}) {
        int avviso[2], via[2];
        EXPECT_EQ(::pipe2(avviso, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(via, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(avviso[0]);
            ::close(via[1]);
            corpo();
            (void)!::write(avviso[1], "k", 1);
            char c;
            (void)!::read(via[0], &c, 1);
            if (dopo) dopo();
            ::_exit(0);
        }
        ::close(avviso[1]);
        ::close(via[0]);
        avviso_ = avviso[0];
        via_ = via[1];
    }
    ~Figlio() {
        if (pid_ > 0 && !finito_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(avviso_);
        if (via_ >= 0) ::close(via_);
    }
    // Until the child has run its body (true) or died first (false).
    bool Pronto() {
        char c;
        return ::read(avviso_, &c, 1) == 1;
    }
    // Lets the child run `dopo` and end; its exit status.
    int Continua() {
        ::close(via_);
        via_ = -1;
        int stato = 0;
        ::waitpid(pid_, &stato, 0);
        finito_ = true;
        return stato;
    }
    void Uccidi() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        finito_ = true;
    }

private:
    pid_t pid_ = -1;
    int avviso_ = -1, via_ = -1;
    bool finito_ = false;
};

// Runs `corsa` in a process of its own, which must end by SIGKILL (the test's kill point) within
// a minute.
inline void UccisoDa(const std::function<void()>& corsa) {
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        corsa();
        ::_exit(3);  // not killed: the point was never reached
    }
    int stato = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    pid_t fine = 0;
    while ((fine = ::waitpid(figlio, &stato, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limite) ::usleep(2000);
    if (fine == 0) {
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, &stato, 0);
        FAIL() << "the run never reached the point of the kill";
    }
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << "exit status " << stato;
}

}  // namespace testsupport
