#include "platform/Arresto.h"

#include <atomic>
#include <csignal>

namespace platform::Arresto {

namespace {

std::atomic<bool> gRichiesto{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void Gestore(int) {
    gRichiesto.store(true);
}

}  // namespace

void Installa() {
    struct sigaction sa {};
    sa.sa_handler = Gestore;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool Richiesto() {
    return gRichiesto.load();
}

void Imposta(bool richiesto) {
    gRichiesto.store(richiesto);
}

}  // namespace platform::Arresto
