/*
 * Checks that ClockScope puts a ManualClock behind Clock::instance() and restores the former clock
 * on leaving, nested scopes included, and that sleep() moves the ticks of both the manual and the
 * system clock.
 */
#include "platform/Clock.h"

#include "TempRoot.h"

#include <QElapsedTimer>

using platform::Clock;
using platform::ClockScope;
using platform::ManualClock;

class ClockTest : public TempRootTest {};

// The sleep crosses midnight and the year: 23:59:30 plus 60 s gives 00:00:30 on 1 January, so
// today() must follow now().
TEST_F(ClockTest, ManualClockSleepsWithoutWaiting) {
    ManualClock fake(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 30)));
    ClockScope scope(&fake);
    Clock& c = Clock::instance();
    const qint64 t0 = c.tickCount();

    QElapsedTimer real;
    real.start();
    c.sleep(60000);
    c.sleep(-5);  // ignored
    EXPECT_LT(real.elapsed(), 1000);

    EXPECT_EQ(c.tickCount() - t0, 60000);
    EXPECT_EQ(c.now(), QDateTime(QDate(2025, 1, 1), QTime(0, 0, 30)));
    EXPECT_EQ(c.today(), QDate(2025, 1, 1));
    EXPECT_EQ(fake.totalSlept(), 60000);
    c.processEvents();
    EXPECT_EQ(fake.processEventsCalls(), 1);
}

TEST_F(ClockTest, ScopePutsTheSystemClockBack) {
    ManualClock fake;
    {
        ClockScope scope(&fake);
        EXPECT_EQ(&Clock::instance(), &fake);
        // Declared outside the inner block, so it outlives the scope that points to it.
        ManualClock inner;
        {
            ClockScope nested(&inner);
            EXPECT_EQ(&Clock::instance(), &inner);
        }
        EXPECT_EQ(&Clock::instance(), &fake);
    }
    EXPECT_NE(&Clock::instance(), &fake);
}

TEST_F(ClockTest, SystemClockSleepsAndTicks) {
    Clock& c = Clock::instance();
    const qint64 t0 = c.tickCount();
    c.sleep(30);
    const qint64 elapsed = c.tickCount() - t0;
    EXPECT_GE(elapsed, 30);
    // The wide upper bound leaves room for a loaded machine.
    EXPECT_LT(elapsed, 5000);
    EXPECT_LE(qAbs(c.now().secsTo(QDateTime::currentDateTime())), 2);
}
