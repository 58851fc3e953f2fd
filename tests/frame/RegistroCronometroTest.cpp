/*
 * Checks registry reads and writes that end in a file, and a stopwatch and a pause that take their
 * time from a ManualClock. The timing tests install their clock through a ClockScope before the
 * first call, so time moves just when the test advances it or Attendi sleeps.
 */
#include "base/Module1.h"
#include "base/ModuloDLL.h"
#include "base/Registry.h"

#include "StampaQt.h"
#include "platform/Clock.h"
#include "support/RootedTest.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString kMain = u".DEFAULT\\Software\\Vorandel\\Orvelpro\\Main"_s;

class RegistroCronometroTest : public RootedTest {};

}  // namespace

TEST_F(RegistroCronometroTest, RegistryValuesReadBackAsWritten) {
    Registry::ScriviRegistro(Registry::HKEY_USERS, kMain, u"Version"_s, u"19.0.1"_s);
    Registry::ScriviRegistro(Registry::HKEY_CURRENT_USER, u"Software\\Microsoft\\Internet Explorer\\Main"_s,
                             u"FullScreen"_s, u"yes"_s);
    Registry::ScriviRegistro(Registry::HKEY_USERS, kMain, u"Spazi"_s, u"  a  "_s);
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_USERS, kMain, u"Version"_s), u"19.0.1"_s);
    // Outer backslashes and letter case, in the path as well as in the value name, make no
    // difference to the lookup.
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_USERS,
                                      u"\\.default\\software\\vorandel\\orvelpro\\main\\"_s, u"VERSION"_s),
              u"19.0.1"_s);
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_USERS, kMain, u"Spazi"_s), u"  a  "_s);
    // The same sub key under another root is another key.
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_CURRENT_USER, kMain, u"Version"_s), std::nullopt);
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_USERS, kMain, u"Manca"_s), std::nullopt);
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_USERS, u"Software\\Manca"_s, u"Version"_s),
              std::nullopt);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(RegistroCronometroTest, RefusedRegistryWriteIsLogged) {
    Registry::ScriviRegistro(Registry::HKEY_USERS, kMain, u"Version"_s, u"19.0.1"_s);
    QFile(platform::Paths::registryFile()).setPermissions(QFileDevice::ReadOwner);
    // With the file read-only this write cannot be stored. The earlier value has to survive, and
    // the failure shows as one log line instead of an exception.
    Registry::ScriviRegistro(Registry::HKEY_USERS, kMain, u"Version"_s, u"20"_s);
    EXPECT_EQ(Registry::LeggiRegistro(Registry::HKEY_USERS, kMain, u"Version"_s), u"19.0.1"_s);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(u"Registry.ScriviRegistro: ERRORE"_s));
    // Gives the write permission back, so the file does not stay read-only after the test.
    QFile(platform::Paths::registryFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(RegistroCronometroTest, StopwatchMeasuresFromTheLastStart) {
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    Module1::AvviaCronometro();
    clock.advance(1500);
    EXPECT_FLOAT_EQ(Module1::TempoTrascorso(), 1.5f);
    clock.advance(250);
    EXPECT_FLOAT_EQ(Module1::TempoTrascorso(), 1.75f);
    Module1::AvviaCronometro();  // a second start overwrites the first
    clock.advance(1);
    EXPECT_FLOAT_EQ(Module1::TempoTrascorso(), 0.001f);
}

TEST_F(RegistroCronometroTest, StopwatchAcrossTheCounterWrap) {
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    clock.advance(0xFFFFFFFFll - 1000 - 200);  // 200 ms before the 32-bit counter wraps
    Module1::AvviaCronometro();
    // Of these 700 ms, 200 fall before the wrap and 500 after it. The later count is therefore
    // smaller than the start, and the difference has to be taken modulo 2^32 to give 0.7 s.
    clock.advance(700);
    EXPECT_FLOAT_EQ(Module1::TempoTrascorso(), 0.7f);
}

TEST_F(RegistroCronometroTest, PauseGoesThroughTheClock) {
    platform::ManualClock clock;
    platform::ClockScope scope(&clock);
    const qint64 prima = clock.tickCount();
    ModuloDLL::Attendi(2500);
    EXPECT_EQ(clock.totalSlept(), 2500);
    EXPECT_EQ(clock.tickCount() - prima, 2500);
    // Zero and negative pauses add nothing: the total stays at 2500 and does not drop to 2490.
    ModuloDLL::Attendi(0);
    ModuloDLL::Attendi(-10);
    EXPECT_EQ(clock.totalSlept(), 2500);
}
