/*
 * Checks the text log: how a line is built from a time stamp, optional further values and the
 * message, how it is encoded and appended, and when the file rolls over into its .bak. The fixture
 * installs a manual clock and points the log at a file under the test root, so expected lines can
 * be written out in full. Most tests then call AddToLog and read the raw bytes back. The last one
 * follows frame::Log, which writes to the session log once gLog exists.
 */
#include "base/CLog.h"
#include "base/Globals.h"

#include "StampaQt.h"
#include "platform/Clock.h"
#include "support/RootedTest.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class CLogTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        clock = std::make_unique<platform::ManualClock>(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        // The manual clock is in force while this scope lives. TearDown ends it before the base
        // class cleans up, and the clock outlives it.
        scope = std::make_unique<platform::ClockScope>(clock.get());
        log.fileName = u"C:\\KALMIR\\ORVELPRO\\Orvelpro.log"_s;
        file = host(log.fileName);
    }
    void TearDown() override {
        scope.reset();
        RootedTest::TearDown();
    }
    static QByteArray leggi(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<platform::ManualClock> clock;
    std::unique_ptr<platform::ClockScope> scope;
    CLog log;
    QString file;
};

}  // namespace

TEST_F(CLogTest, LineFormats) {
    const struct {
        QVariantList altri;
        const char* atteso;
    } casi[] = {
        {{}, "[05/03/2024 14:07:09] : messaggio"},
        {{u"ModuloXML"_s, u"Importa"_s}, "[05/03/2024 14:07:09] : ModuloXML - Importa - messaggio"},
        {{42, 2.5, true}, "[05/03/2024 14:07:09] : 42 - 2,5 - True - messaggio"},
        {{u"A"_s, QVariant(), u"B"_s}, "[05/03/2024 14:07:09] : A - B - messaggio"},  // left out: skipped
        {{QString()}, "[05/03/2024 14:07:09] :  - messaggio"},                        // given, but empty
    };
    for (const auto& c : casi) {
        // Each case starts without a file, so the content is exactly one line.
        QFile::remove(file);
        log.AddToLog(u"messaggio"_s, c.altri);
        EXPECT_EQ(leggi(file), QByteArray(c.atteso) + "\r\n");
    }
}

TEST_F(CLogTest, VariadicFurtherValuesAndAnsiFile) {
    log.AddToLog(u"città già aggiornata"_s, u"Modulo"_s, "Proc", 7);
    // In Windows-1252 the letter à is the single byte E0; UTF-8 would give two bytes.
    EXPECT_EQ(leggi(file),
              QByteArray("[05/03/2024 14:07:09] : Modulo - Proc - 7 - citt\xE0 gi\xE0 aggiornata\r\n"));
}

TEST_F(CLogTest, AppendsOneLinePerCall) {
    log.AddToLog(u"Inizio Sessione Orvelpro"_s);
    // The step is in milliseconds: 61000 is one minute and one second, so 14:07:09 becomes
    // 14:08:10.
    clock->advance(61000);
    log.AddToLog(u"Fine Sessione Orvelpro"_s);
    EXPECT_EQ(leggi(file), QByteArray("[05/03/2024 14:07:09] : Inizio Sessione Orvelpro\r\n"
                                      "[05/03/2024 14:08:10] : Fine Sessione Orvelpro\r\n"));
}

TEST_F(CLogTest, NoLimitWhenZero) {
    // Each line takes 126 bytes: 24 of time stamp and separator, 100 of text, 2 of line end. Fifty
    // make 6300, past the 5000 checked below.
    for (int i = 0; i < 50; ++i) log.AddToLog(QString(100, u'x'));
    EXPECT_GT(QFileInfo(file).size(), 5000);
    EXPECT_FALSE(QFileInfo::exists(file + u".bak"_s));
}

TEST_F(CLogTest, RollOverJustPastTheLimit) {
    // Riga returns the line without its CR LF, hence the 2. "riga 1" takes 32 bytes, so the limit
    // is 64: two lines reach it exactly and the third goes past.
    const qint64 riga = CLog::Riga(clock->now(), u"riga 1"_s, {}).size() + 2;
    log.MaxFileSize = static_cast<qint32>(2 * riga);
    {
        QFile vecchio(file + u".bak"_s);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("backup precedente\r\n");
    }
    log.AddToLog(u"riga 1"_s);
    log.AddToLog(u"riga 2"_s);  // exactly at the limit: left alone
    EXPECT_EQ(QFileInfo(file).size(), 2 * riga);
    EXPECT_EQ(leggi(file + u".bak"_s), QByteArray("backup precedente\r\n"));

    log.AddToLog(u"riga 3"_s);  // past it: the file becomes the backup, this line its last
    EXPECT_FALSE(QFileInfo::exists(file));
    const QByteArray bak = leggi(file + u".bak"_s);
    // Three lines and no more: the earlier backup was replaced, not extended.
    EXPECT_EQ(bak.count("\r\n"), 3);
    EXPECT_TRUE(bak.endsWith("riga 3\r\n"));

    log.AddToLog(u"riga 4"_s);
    EXPECT_EQ(leggi(file), QByteArray("[05/03/2024 14:07:09] : riga 4\r\n"));
}

TEST_F(CLogTest, RefusedRollOverLosesNoLineAndIsRetried) {
    // Shorter than a single line, so each write tries to roll over.
    log.MaxFileSize = 10;
    QDir().mkpath(file + u".bak"_s);  // the backup name is taken by a folder
    log.AddToLog(u"riga 1"_s);
    log.AddToLog(u"riga 2"_s);
    EXPECT_EQ(leggi(file).count("\r\n"), 2);
    QDir(file + u".bak"_s).removeRecursively();
    log.AddToLog(u"riga 3"_s);
    // Once the name is free, the next write moves the two waiting lines and its own together.
    EXPECT_EQ(leggi(file + u".bak"_s).count("\r\n"), 3);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(CLogTest, UnwritableTargetsAreSilent) {
    CLog senzaNome;
    senzaNome.AddToLog(u"x"_s);
    CLog cartellaMancante;
    cartellaMancante.fileName = u"C:\\MANCA\\Orvelpro.log"_s;
    cartellaMancante.MaxFileSize = 1;
    cartellaMancante.AddToLog(u"x"_s);
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(u"C:\\MANCA"_s)));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CLogTest, FrameLogGoesToTheSessionLogOnceOpen) {
    frame::Log(u"ModuloA"_s, u"ProcA"_s, u"prima del log"_s);
    // With no session log open, the line is held in logLines.
    ASSERT_EQ(logLines.size(), 1);

    gLog = std::make_unique<CLog>();
    gLog->fileName = log.fileName;
    frame::Log(u"ModuleMain"_s, u"AggiornaStruttura"_s, u"ERRORE 3011 : tabella mancante"_s);
    // Still one: the second line went to the file instead.
    EXPECT_EQ(logLines.size(), 1);
    EXPECT_EQ(
        leggi(file),
        QByteArray(
            "[05/03/2024 14:07:09] : ModuleMain - AggiornaStruttura - ERRORE 3011 : tabella mancante\r\n"));
    frame::ResetGlobals();
    EXPECT_EQ(gLog, nullptr);
}
