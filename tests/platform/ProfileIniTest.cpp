/*
 * Checks reading, writing and deleting in Windows-style settings files, mostly by seeding a file
 * with known bytes, calling ProfileIni and comparing the bytes afterwards. Reads must follow the
 * Windows rules for case, blanks and quotes, while writes must leave unrelated lines exactly as
 * they were. The last tests cover writers that compete: each load, change and replace happens
 * under a lock file beside the settings, and a write that can't get the lock is refused. The stop
 * flag and the lock refusal are global switches, so a test that turns one on turns it off again
 * before it ends.
 */
#include "platform/ProfileIni.h"

#include "TempRoot.h"
#include "platform/Arresto.h"
#include "platform/FileLock.h"
#include "support/Figlio.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <future>

using platform::ProfileIni;

namespace {

// A settings file as it may be found: comments, blank lines, blanks around names, odd lines.
const QByteArray kSettings =
    "; Orvel settings\r\n"
    "[GENERAL]\r\n"
    "Lingua=1\r\n"
    "  Azienda = 001  \r\n"
    "FontName=\"Ms Sans Serif \"\r\n"
    "Empty=\r\n"
    "Blank= \r\n"
    ";Commented=5\r\n"
    "an odd line\r\n"
    "Url=http://host/?a=b\r\n"
    "Accent=caff\xE8\r\n"
    "\r\n"
    "[ other ]\r\n"
    "Lingua=9\r\n";

}  // namespace

class ProfileIniTest : public TempRootTest {
protected:
    // Only a path: the fixture creates no file, so a test that needs content writes it first.
    QString file() const { return path("Orvel.ini"); }
};

// Section and key names are compared without case or outer blanks, and a value starts after the
// first "=", so the Url keeps its own "a=b". The file is Windows-1252: byte E8 reads as "è".
// Quotes protect the blank at the end of FontName, while the unquoted blanks around 001 are
// dropped.
TEST_F(ProfileIniTest, ReadsWithTheWindowsRules) {
    writeBytes(file(), kSettings);
    const struct {
        const char* section;
        const char* key;
        const char* defaultValue;
        QString expected;
    } cases[] = {
        {"GENERAL", "Lingua", "x", "1"},
        {"general", "LINGUA", "x", "1"},
        {" GENERAL ", " lingua ", "x", "1"},
        {"GENERAL", "Azienda", "x", "001"},
        {"GENERAL", "FontName", "x", "Ms Sans Serif "},  // enclosing quotes dropped
        {"GENERAL", "Empty", "x", ""},                   // present: not the default
        {"GENERAL", "Blank", "x", ""},
        {"GENERAL", "Url", "x", "http://host/?a=b"},
        {"GENERAL", "Accent", "x", QString::fromUtf8("caffè")},
        {"GENERAL", "Commented", "x", "x"},
        {"GENERAL", "an odd line", "x", "x"},
        {"GENERAL", "Missing", "dflt", "dflt"},
        {"GENERAL", "Missing", "dflt  ", "dflt"},  // the default loses trailing blanks
        {"OTHER", "Lingua", "x", "9"},
        {"OTHER", "Azienda", "x", "x"},  // keys belong to their own section
        {"NOSECTION", "Lingua", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileIni::read(file(), c.section, c.key, c.defaultValue), c.expected)
            << c.section << "/" << c.key;
    }
}

TEST_F(ProfileIniTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(ProfileIni::read(path("none.ini"), "GENERAL", "Lingua", "7"), "7");
    // readRaw returns an optional, so a missing key can be told from an empty value; read gives
    // the default instead.
    EXPECT_FALSE(ProfileIni::readRaw(path("none.ini"), "GENERAL", "Lingua").has_value());
    EXPECT_TRUE(ProfileIni::readSection(path("none.ini"), "GENERAL").isEmpty());
}

TEST_F(ProfileIniTest, ValuesAreCutAt126Characters) {
    // 130 characters, with two letters to show where the cut falls: read returns the 120 "a" and
    // the first 6 "b". The cut belongs to read alone, as the file and readRaw keep all 130.
    const QString longValue = QString(120, u'a') + QString(10, u'b');
    ASSERT_TRUE(ProfileIni::write(file(), "GENERAL", "Long", longValue));
    EXPECT_EQ(ProfileIni::read(file(), "GENERAL", "Long"), longValue.left(126));
    EXPECT_EQ(ProfileIni::readRaw(file(), "GENERAL", "Long"), longValue);
}

TEST_F(ProfileIniTest, WritesChangeOnlyTheLineConcerned) {
    // Each case gives the exact bytes before and after. A replaced line is rewritten as
    // "key=value" in the caller's spelling, without the old blanks. A new key goes after the last
    // non-blank line of its section, so the blank line before the next header stays in place. New
    // lines take the ending the file already uses, CRLF when there is no file, and a last line
    // without an ending gets one first. Lines above the first header belong to no section, so
    // "top" is added under [G].
    const struct {
        const char* name;
        QByteArray before;  // empty: no file
        const char* section;
        const char* key;
        QString value;
        QByteArray after;
    } cases[] = {
        {"replace keeps every other line", kSettings, "general", "AZIENDA", "002",
         QByteArray(kSettings).replace("  Azienda = 001  \r\n", "Azienda=002\r\n")},
        {"new key after the section's last non-blank line", kSettings, "GENERAL", "New", "v",
         QByteArray(kSettings).replace("Accent=caff\xE8\r\n", "Accent=caff\xE8\r\nNew=v\r\n")},
        {"new key in the last section", kSettings, "Other", "K", "1", kSettings + "K=1\r\n"},
        {"missing section at the end", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"missing file created with CRLF", "", "GENERAL", "Lingua", "1", "[GENERAL]\r\nLingua=1\r\n"},
        {"LF file stays LF", "[A]\nx=1\n\n[B]\nz=3\n", "A", "y", "2", "[A]\nx=1\ny=2\n\n[B]\nz=3\n"},
        {"last line without an ending", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"new section after a last line without ending", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        {"empty section", "[A]\r\n[B]\r\n", "a", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        {"a comment is not the key", "[G]\r\n;K=5\r\n", "G", "K", "1", "[G]\r\n;K=5\r\nK=1\r\n"},
        {"only the first of two lines", "[G]\r\nK=1\r\nK=2\r\n", "G", "k", "3", "[G]\r\nK=3\r\nK=2\r\n"},
        {"a blank is written as it is", "[G]\r\nK=abc\r\n", "G", "K", " ", "[G]\r\nK= \r\n"},
        {"Windows-1252 out", "[G]\r\n", "G", "K", QString::fromUtf8("caffè €5"),
         "[G]\r\nK=caff\xE8 \x80"
         "5\r\n"},
        {"bytes of other lines untouched", "[G]\r\nX=\x81\x8D\xFF\x90\r\n", "G", "Y", "1",
         "[G]\r\nX=\x81\x8D\xFF\x90\r\nY=1\r\n"},
        {"lines before the first section", "top=1\r\n[G]\r\n", "G", "top", "2", "top=1\r\n[G]\r\ntop=2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, or a case that starts with no file would find the previous case's output.
        QFile::remove(file());
        if (!c.before.isEmpty()) writeBytes(file(), c.before);
        ASSERT_TRUE(ProfileIni::write(file(), c.section, c.key, c.value));
        EXPECT_EQ(readBytes(file()), c.after);
        // The name is wrapped in QByteArray to compare text, not pointers. The case with two K
        // lines fixes the bytes only, with no read back. The expected value is trimmed because a
        // lone blank is written as it is but reads back as empty.
        if (QByteArray(c.name) != "only the first of two lines") {
            EXPECT_EQ(ProfileIni::read(file(), c.section, c.key), c.value.trimmed());
        }
    }
}

TEST_F(ProfileIniTest, WhatIsWrittenIsReadBack) {
    writeBytes(file(), kSettings);
    // AppPath is a new key and Lingua an existing one; the Lingua of the other section must still
    // be 9 afterwards.
    ASSERT_TRUE(ProfileIni::write(file(), "GENERAL", "AppPath", "C:\\KALMIR\\ORVELPRO"));
    ASSERT_TRUE(ProfileIni::write(file(), "GENERAL", "Lingua", "3"));
    EXPECT_EQ(ProfileIni::read(file(), "GENERAL", "AppPath"), "C:\\KALMIR\\ORVELPRO");
    EXPECT_EQ(ProfileIni::read(file(), "GENERAL", "Lingua"), "3");
    EXPECT_EQ(ProfileIni::read(file(), "OTHER", "Lingua"), "9");
}

TEST_F(ProfileIniTest, RefusedWritesReturnFalseAndChangeNothing) {
    writeBytes(file(), kSettings);
    // Renaming over a file needs write permission on the folder, not on the file, so a read-only
    // file has to be refused by a check of its own.
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_FALSE(ProfileIni::write(file(), "GENERAL", "Lingua", "2"));
    EXPECT_FALSE(ProfileIni::deleteKey(file(), "GENERAL", "Lingua"));
    EXPECT_EQ(readBytes(file()), kSettings);
    // Writable again, so that the refusals below come from the names and values and not from the
    // mode.
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A missing folder is a failure and is not created on the way.
    EXPECT_FALSE(ProfileIni::write(path("nofolder/Orvel.ini"), "GENERAL", "Lingua", "2"));
    EXPECT_FALSE(QFile::exists(path("nofolder")));

    // What a line can't hold.
    EXPECT_FALSE(ProfileIni::write(file(), "GENERAL", "a=b", "1"));
    // A line break would end the value early and leave "lines" as a stray line of the section.
    EXPECT_FALSE(ProfileIni::write(file(), "GENERAL", "K", "two\r\nlines"));
    EXPECT_FALSE(ProfileIni::write(file(), "GENERAL", "", "1"));
    // Section names are trimmed, so a single blank amounts to no name.
    EXPECT_FALSE(ProfileIni::write(file(), " ", "K", "1"));
    EXPECT_EQ(readBytes(file()), kSettings);
}

TEST_F(ProfileIniTest, WritesLeaveNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(ProfileIni::write(file(), "GENERAL", "N", QString::number(i)));
    // Neither the lock file nor any file used for the replacement may stay behind after the five
    // writes.
    EXPECT_EQ(QDir(root()).entryList(QDir::Files), QStringList({"Orvel.ini"}));
}

TEST_F(ProfileIniTest, ReadsWholeSections) {
    writeBytes(file(), kSettings);
    // Entries come in file order; the comment, the blank line and the line without "=" are left
    // out, which leaves seven.
    const QList<ProfileIni::Entry> entries = ProfileIni::readSection(file(), "general");
    QStringList seen;
    for (const auto& e : entries) seen << e.key + u'=' + e.value;
    EXPECT_EQ(seen, QStringList({"Lingua=1", "Azienda=001", "FontName=Ms Sans Serif ", "Empty=", "Blank=",
                                 "Url=http://host/?a=b", QString::fromUtf8("Accent=caffè")}));
    // The raw form keeps the blanks around the value, here one before and two after 001, though
    // the key is found without its own.
    EXPECT_EQ(ProfileIni::readSectionRaw(file(), "GENERAL")[1].value, " 001  ");
    // Names lose the blanks inside the brackets but keep the case they have in the file.
    EXPECT_EQ(ProfileIni::sectionNames(file()), QStringList({"GENERAL", "other"}));
}

TEST_F(ProfileIniTest, DeletesKeysAndSections) {
    writeBytes(file(), kSettings);
    ASSERT_TRUE(ProfileIni::deleteKey(file(), "GENERAL", "azienda"));
    EXPECT_EQ(readBytes(file()), QByteArray(kSettings).replace("  Azienda = 001  \r\n", ""));
    // Deleting a key that isn't there succeeds, since the file is already as asked.
    EXPECT_TRUE(ProfileIni::deleteKey(file(), "GENERAL", "NotThere"));

    // The section goes from its header up to the next one, with its comments, odd lines and blank
    // line. The comment at the top of the file stays because it stands before the header.
    ASSERT_TRUE(ProfileIni::deleteSection(file(), "GENERAL"));
    EXPECT_EQ(readBytes(file()), QByteArray("; Orvel settings\r\n[ other ]\r\nLingua=9\r\n"));
}

TEST_F(ProfileIniTest, ReplacingTheFileKeepsItsPermissions) {
    writeBytes(file(), kSettings);
    // This is 0664. A file made afresh under the usual umask 022 would lose the group's write bit,
    // so finding it shows that the mode was carried over.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::WriteGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file(), perms));
    ASSERT_TRUE(ProfileIni::write(file(), "GENERAL", "Lingua", "2"));
    // Qt also reports what the current user may do, in the User flags; they are masked out to
    // compare owner, group and others only.
    EXPECT_EQ(
        QFile::permissions(file()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
        perms);
}

TEST_F(ProfileIniTest, SeveralKeysGoInOneReplacementAndARefusedOneIsNamed) {
    writeBytes(file(), kSettings);
    QStringList refused;
    // One refused key doesn't stop the others: "a=b" can't be a key and is reported, while Lingua
    // and Nuova are written and the call still returns true.
    ASSERT_TRUE(
        ProfileIni::write(file(), "GENERAL", {{"Lingua", "2"}, {"a=b", "1"}, {"Nuova", "x"}}, &refused));
    EXPECT_EQ(refused, QStringList{"a=b"});
    EXPECT_EQ(readBytes(file()), QByteArray(kSettings)
                                     .replace("Lingua=1\r\n", "Lingua=2\r\n")
                                     .replace("Url=http://host/?a=b\r\nAccent=caff\xE8\r\n",
                                              "Url=http://host/?a=b\r\nAccent=caff\xE8\r\nNuova=x\r\n"));
    // A copy of the file with the keys in it, the file itself untouched.
    ASSERT_TRUE(ProfileIni::write(path("Orvel.ini.nuovo"), "GENERAL", {{"Lingua", "5"}}, &refused, file()));
    // The list still held "a=b" from the call before, so finding it empty shows that each write
    // starts it anew.
    EXPECT_TRUE(refused.isEmpty());
    // Nuova wasn't among the keys passed; it comes from the source file given as the last
    // argument.
    EXPECT_EQ(ProfileIni::read(path("Orvel.ini.nuovo"), "GENERAL", "Nuova"), "x");
    EXPECT_EQ(ProfileIni::read(path("Orvel.ini.nuovo"), "GENERAL", "Lingua"), "5");
    EXPECT_EQ(ProfileIni::read(file(), "GENERAL", "Lingua"), "2");
}

// The desktop and the server write the same settings: a write waits while another program loads,
// changes and replaces the file, so neither undoes the other's change; a stop ends the wait and
// the write is refused, the file as it was.
TEST_F(ProfileIniTest, UnoAllaVoltaCaricaCambiaESostituisce) {
    writeBytes(file(), "[GENERAL]\r\nA=1\r\n");
    // The lock file lies beside the settings file and is named after it: "~", the file name,
    // ".lck". Writers meet only if they use this same name.
    const QString turno = path("~Orvel.ini.lck");
    {
        platform::FileLock altro;
        ASSERT_EQ(altro.tryLock(turno, platform::FileLock::Open::Create), platform::FileLock::Result::Locked);
        // The write runs in another thread because it must block while this one holds the lock.
        auto scrittura = std::async(std::launch::async, [&] { return ProfileIni::write(file(), "GENERAL", "B", "2"); });
        // A time-out is the good outcome here: after 200 ms the write must still be waiting.
        EXPECT_EQ(scrittura.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
            << "written while another program held the file";
        EXPECT_EQ(readBytes(file()), "[GENERAL]\r\nA=1\r\n");
        // The other program's own replace, then its turn let go.
        writeBytes(file(), "[GENERAL]\r\nA=1\r\nC=3\r\n");
        altro.unlock();
        ASSERT_EQ(scrittura.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_TRUE(scrittura.get());
    }
    // C=3 was put in while the write was waiting. Had the write loaded the file before getting its
    // turn, it would have put back the old content and lost C; finding A, C and B shows that it
    // loads only once it holds the lock.
    EXPECT_EQ(readBytes(file()), "[GENERAL]\r\nA=1\r\nC=3\r\nB=2\r\n");
    EXPECT_FALSE(QFile::exists(turno)) << "the turn's file stays only while held";

    platform::FileLock altro;
    ASSERT_EQ(altro.tryLock(turno, platform::FileLock::Open::Create), platform::FileLock::Result::Locked);
    // The lock is held to the end of the test, so only the stop can bring these two calls back.
    // The flag is cleared before the checks so that it doesn't reach later tests.
    platform::Arresto::Imposta(true);
    EXPECT_FALSE(ProfileIni::write(file(), "GENERAL", "D", "4"));
    EXPECT_FALSE(ProfileIni::deleteKey(file(), "GENERAL", "A"));
    platform::Arresto::Imposta(false);
    EXPECT_EQ(readBytes(file()), "[GENERAL]\r\nA=1\r\nC=3\r\nB=2\r\n");
}

// A folder that gives no lock (a share without one): a write is refused, the file as it was; with
// the lock there again the same write goes through.
TEST_F(ProfileIniTest, SenzaBloccoLaScritturaERifiutata) {
    writeBytes(file(), "[GENERAL]\r\nA=1\r\n");
    platform::FileLock::setRefusedForTest(true);
    QStringList rifiutate;
    // The results are kept aside and the switch is turned off before any check, so the refusal
    // covers just these two calls.
    const bool scritto = ProfileIni::write(file(), "GENERAL", {{"B", "2"}, {"C", "3"}}, &rifiutate);
    const bool tolto = ProfileIni::deleteKey(file(), "GENERAL", "A");
    platform::FileLock::setRefusedForTest(false);
    EXPECT_FALSE(scritto);
    // Without the lock nothing is written, so every key passed is named as refused, though each is
    // valid in itself.
    EXPECT_EQ(rifiutate, (QStringList{"B", "C"}));
    EXPECT_FALSE(tolto);
    EXPECT_EQ(readBytes(file()), "[GENERAL]\r\nA=1\r\n");
    EXPECT_TRUE(ProfileIni::write(file(), "GENERAL", "B", "2"));
    EXPECT_EQ(readBytes(file()), "[GENERAL]\r\nA=1\r\nB=2\r\n");
}

// Two programs writing keys of one file at once: every key of both is there at the end.
TEST_F(ProfileIniTest, DueProgrammiInsiemeNonPerdonoChiavi) {
    writeBytes(file(), "[GENERAL]\r\n");
    constexpr int kChiavi = 40;
    // Builds the work of one child: 40 separate writes, each a full load, change and replace. The
    // name keeps the keys of the two apart (Uno0 to Uno39, Due0 to Due39), so a key can go missing
    // only if one program overwrites the other's change. A failure is reported by exit code, as a
    // check failing in the child wouldn't reach the parent, and _exit skips the cleanup that
    // belongs to the parent.
    auto scrittore = [this](const char* nome) {
        return [this, nome] {
            for (int i = 0; i < kChiavi; ++i)
                if (!ProfileIni::write(file(), "GENERAL", QString("%1%2").arg(nome).arg(i), "x")) ::_exit(2);
        };
    };
    {
        testsupport::Figlio uno(scrittore("Uno")), due(scrittore("Due"));
        // Both children must be ready before either is let go.
        ASSERT_TRUE(uno.Pronto());
        ASSERT_TRUE(due.Pronto());
        // The second child holds the first one's pipe too: it is let go first.
        EXPECT_EQ(due.Continua(), 0);
        EXPECT_EQ(uno.Continua(), 0);
    }
    const QList<ProfileIni::Entry> chiavi = ProfileIni::readSection(file(), "GENERAL");
    // 80 keys; fewer means that a write replaced the file from a copy loaded before the other's
    // change.
    EXPECT_EQ(chiavi.size(), 2 * kChiavi);
}
