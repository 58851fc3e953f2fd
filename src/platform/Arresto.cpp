/*
 * One atomic flag carries the stop: the signal handler or Imposta sets it, Richiesto and Attendi
 * read it.
 */
#include "platform/Arresto.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>

namespace platform::Arresto {

namespace {

std::atomic<bool> gRichiesto{false};
// A signal handler may touch an atomic only if it takes no lock.
static_assert(std::atomic<bool>::is_always_lock_free);

// A stop asked twice is not waited for: the default action of the signal ends the program.
void Gestore(int segnale) {
    // The exchange answers the old value, so the first signal only sets the flag. A signal after
    // Imposta(true) already counts as the second.
    if (gRichiesto.exchange(true)) {
        ::signal(segnale, SIG_DFL);
        ::raise(segnale);
    }
}

constexpr int kFettaMs = 50;

}  // namespace

void Installa() {
    struct sigaction sa {};
    sa.sa_handler = Gestore;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool Richiesto() {
    return gRichiesto.load();
}

void Imposta(bool richiesto) {
    gRichiesto.store(richiesto);
}

bool Attendi(int ms) {
    using namespace std::chrono;
    // A steady clock, so changing the system time neither stretches nor cuts the wait.
    const auto fine = steady_clock::now() + milliseconds(std::max(ms, 0));
    for (;;) {
        // Looked at before the time left, so even a wait of 0 answers false after a stop.
        if (Richiesto()) return false;
        const auto resta = duration_cast<microseconds>(fine - steady_clock::now()).count();
        if (resta <= 0) return true;
        QThread::usleep(static_cast<unsigned long>(std::min<qint64>(resta, kFettaMs * 1000)));
    }
}

}  // namespace platform::Arresto
