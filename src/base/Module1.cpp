#include "base/Module1.h"

#include "platform/Clock.h"

namespace {

quint32 tick32() {
    return static_cast<quint32>(platform::Clock::instance().tickCount());
}

}  // namespace

namespace Module1 {

void AvviaCronometro() {
    gInizioCronometro = static_cast<qint32>(tick32());
}

// The difference is taken modulo 2^32, so it stays right across the counter's wrap.
float TempoTrascorso() {
    const qint32 trascorsi = static_cast<qint32>(tick32() - static_cast<quint32>(gInizioCronometro));
    return static_cast<float>(trascorsi) / 1000.0f;
}

}  // namespace Module1
