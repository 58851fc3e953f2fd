#pragma once
// Time as the program sees it: tick count, date and time, sleep and the pending-events call.
// One instance serves the whole program; tests install a ManualClock so loops that wait run at
// once.

#include <QDate>
#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    virtual qint64 tickCount();  // milliseconds of a steady clock
    virtual QDateTime now();
    virtual QDate today();
    virtual void sleep(int ms);  // blocks the thread, no event served; a stop asked ends it early
    virtual void processEvents();

    // The installed clock, or the system's.
    static Clock& instance();
    // Installs `clock` (not owned); nullptr puts the system clock back. Returns the previous one.
    static Clock* install(Clock* clock);
};

// A clock that moves only when told: sleep(ms) advances it at once.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime& start = QDateTime(QDate(2024, 1, 15), QTime(9, 0)));

    qint64 tickCount() override { return ticks_; }
    QDateTime now() override { return now_; }
    QDate today() override { return now_.date(); }
    void sleep(int ms) override;
    void processEvents() override { ++processEventsCalls_; }

    void advance(qint64 ms);
    void setNow(const QDateTime& now) { now_ = now; }
    qint64 totalSlept() const { return slept_; }
    int processEventsCalls() const { return processEventsCalls_; }

private:
    QDateTime now_;
    qint64 ticks_ = 1000;
    qint64 slept_ = 0;
    int processEventsCalls_ = 0;
};

// Installs a clock for a scope and puts the previous one back.
class ClockScope {
public:
    explicit ClockScope(Clock* clock) : previous_(Clock::install(clock)) {}
    ~ClockScope() { Clock::install(previous_); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform
