/*
 * Gives the program its time through a replaceable clock: instance() answers the installed one, or
 * the system clock when there is none. ManualClock moves its own time instead of waiting.
 */
#include "platform/Clock.h"

#include "platform/Arresto.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<Clock*> gInstalled{nullptr};
}  // namespace

qint64 Clock::tickCount() {
    using namespace std::chrono;
    // Counts from an arbitrary start, so only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDateTime Clock::now() {
    return QDateTime::currentDateTime();
}

QDate Clock::today() {
    return now().date();
}

// A stop asked from outside ends the sleep early: nothing waits past it.
void Clock::sleep(int ms) {
    // Attendi's answer is dropped: a caller that must know of a stop asks Arresto::Richiesto.
    if (ms > 0) Arresto::Attendi(ms);
}

void Clock::processEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

Clock& Clock::instance() {
    static Clock system;
    Clock* c = gInstalled.load();
    return c ? *c : system;
}

// Answers the clock installed before, so the caller can put it back; null returns to the system
// clock.
Clock* Clock::install(Clock* clock) {
    return gInstalled.exchange(clock);
}

ManualClock::ManualClock(const QDateTime& start) : now_(start) {}

void ManualClock::sleep(int ms) {
    if (ms <= 0) return;
    // Only sleeps add up here; a direct advance does not.
    slept_ += ms;
    advance(ms);
}

void ManualClock::advance(qint64 ms) {
    ticks_ += ms;
    now_ = now_.addMSecs(ms);
}

}  // namespace platform
