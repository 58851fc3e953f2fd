#include "platform/Paths.h"

#include "TempRoot.h"
#include "support/Permessi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Paths;

class PathsTest : public TempRootTest {
protected:
    void SetUp() override {
        TempRootTest::SetUp();
        mkdir("c/KALMIR/ORVELPRO/Azienda01");
        mkdir("c/WINDOWS");
        mkdir("program");
        writeBytes(path("c/KALMIR/ORVELPRO/Orvel.ini"), "[GENERAL]\r\n");
    }
};

TEST_F(PathsTest, MapsWindowsPathsUnderTheDriveRoot) {
    const struct {
        const char* windows;
        const char* host;  // relative to the root
    } cases[] = {
        {"C:\\KALMIR\\ORVELPRO", "c/KALMIR/ORVELPRO"},
        {"c:\\kalmir\\orvelpro\\orvel.INI", "c/KALMIR/ORVELPRO/Orvel.ini"},
        {"C:\\Kalmir\\NewDir\\Sub\\x.txt", "c/KALMIR/NewDir/Sub/x.txt"},
        {"c:\\KALMIR\\orvelpro\\azienda01\\kalmir.mdb", "c/KALMIR/ORVELPRO/Azienda01/kalmir.mdb"},
        {"C:\\KALMIR\\ORVELPRO\\", "c/KALMIR/ORVELPRO/"},
        {"C:/kalmir/ORVELPRO", "c/KALMIR/ORVELPRO"},
        {"C:\\KALMIR\\\\ORVELPRO", "c/KALMIR/ORVELPRO"},
        {"C:\\KALMIR\\.\\X\\..\\ORVELPRO", "c/KALMIR/ORVELPRO"},
        {"C:\\..\\..\\kalmir", "c/KALMIR"},
        {"A:\\", "a/"},
        {"a:", "a/"},
        {"D:\\Dati\\file.txt", "d/Dati/file.txt"},
        {"\\Azienda01\\kalmir.mdb", "c/Azienda01/kalmir.mdb"},
        {"\\kalmir\\orvelpro", "c/KALMIR/ORVELPRO"},
        {"c:\\windows\\terminal.mdb", "c/WINDOWS/terminal.mdb"},
        {"report\\workdb.mdb", "program/report/workdb.mdb"},
        {"\\\\server\\share\\x.zip", "unc/server/share/x.zip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::toHost(QString::fromUtf8(c.windows)), path(QString::fromUtf8(c.host))) << c.windows;
    }
}

TEST_F(PathsTest, HostPathsAreUsedAsTheyAre) {
    EXPECT_EQ(Paths::toHost("/tmp/Some/Where"), "/tmp/Some/Where");
    EXPECT_EQ(Paths::toHost(path("C/kalmir")), path("C/kalmir"));
}

// A host data folder with the system's own names joined on: "\\Azienda01\\kalmir.mdb" below it,
// found whatever its case, as on Windows.
TEST_F(PathsTest, WindowsNamesJoinedToAHostFolderAreFoldersBelowIt) {
    mkdir("shared/AZIENDA01");
    const QString dati = path("shared");
    EXPECT_EQ(Paths::toHost(dati + "\\Azienda01\\kalmir.mdb"), path("shared/AZIENDA01/kalmir.mdb"));
    EXPECT_EQ(Paths::toHost(dati + "\\Azienda02\\"), path("shared/Azienda02/"));
    EXPECT_EQ(Paths::toHost(dati + "\\terminal.mdb"), path("shared/terminal.mdb"));
    EXPECT_EQ(Paths::toHost(dati + "/\\Azienda01"), path("shared/AZIENDA01"));
    EXPECT_EQ(Paths::toHost(dati + "\\..\\..\\x"), path("shared/x"));  // never above it
}

// A folder made after a path to it was resolved is found at the next resolution, whatever its case,
// and one renamed to another case is found under its new spelling.
TEST_F(PathsTest, FoldersThatAppearLaterAreFoundCaseBlind) {
    const QString file = "C:\\KALMIR\\ORVELPRO\\SCARICHI\\Sub\\x.r5";
    const struct {
        const char* make;     // folder made (relative to the root) before resolving, or renamed from
        const char* renamed;  // the new name of `make`, when it is a rename
        const char* host;
    } steps[] = {
        {nullptr, nullptr, "c/KALMIR/ORVELPRO/SCARICHI/Sub/x.r5"},
        {"c/KALMIR/ORVELPRO/scarichi", nullptr, "c/KALMIR/ORVELPRO/scarichi/Sub/x.r5"},
        {"c/KALMIR/ORVELPRO/scarichi/SUB", nullptr, "c/KALMIR/ORVELPRO/scarichi/SUB/x.r5"},
        {"c/KALMIR/ORVELPRO/scarichi/SUB/X.R5", nullptr, "c/KALMIR/ORVELPRO/scarichi/SUB/X.R5"},
        {"c/KALMIR/ORVELPRO/scarichi", "c/KALMIR/ORVELPRO/SCARICHI", "c/KALMIR/ORVELPRO/SCARICHI/SUB/X.R5"},
        {"c/KALMIR/ORVELPRO/SCARICHI/SUB", "c/KALMIR/ORVELPRO/SCARICHI/Sub", "c/KALMIR/ORVELPRO/SCARICHI/Sub/X.R5"},
    };
    for (const auto& s : steps) {
        if (s.make && s.renamed)
            ASSERT_TRUE(QDir().rename(path(s.make), path(s.renamed)));
        else if (s.make)
            mkdir(s.make);
        EXPECT_EQ(Paths::toHost(file), path(QString::fromUtf8(s.host))) << s.host;
        EXPECT_EQ(Paths::toHost(file + "\\"), path(QString::fromUtf8(s.host)) + "/") << s.host;
    }
}

TEST_F(PathsTest, PrefersTheExactSpellingWhenSeveralMatch) {
    mkdir("c/Data");
    mkdir("c/DATA");
    EXPECT_EQ(Paths::toHost("C:\\DATA\\x"), path("c/DATA/x"));
    EXPECT_EQ(Paths::toHost("C:\\Data\\x"), path("c/Data/x"));
}

TEST_F(PathsTest, FixedFoldersResolveCaseBlind) {
    QDir(path("c")).rename("WINDOWS", "windows");
    EXPECT_EQ(Paths::windowsDir(), path("c/windows"));
    EXPECT_EQ(Paths::programDir(), path("program"));
    EXPECT_EQ(Paths::registryFile(), path("registry.ini"));
    EXPECT_EQ(Paths::driveDir(u'C'), path("c"));
}

TEST_F(PathsTest, MakePathReusesExistingFoldersWhateverTheirCase) {
    const QString made = Paths::makePath("c:\\kalmir\\orvelpro\\Report\\Lingua1");
    EXPECT_EQ(made, path("c/KALMIR/ORVELPRO/Report/Lingua1"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("c/kalmir")));
    // Asked again in another spelling, the same folder.
    EXPECT_EQ(Paths::makePath("C:\\KALMIR\\ORVELPRO\\REPORT\\lingua1\\"), made);
    EXPECT_EQ(QDir(path("c/KALMIR/ORVELPRO")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"Azienda01", "Report"}));
}

TEST_F(PathsTest, MakePathReportsFailure) {
    writeBytes(path("c/blocker"), "x");  // a file where a folder should go
    EXPECT_TRUE(Paths::makePath("C:\\blocker\\sub").isEmpty());
}

TEST_F(PathsTest, ToWindowsReversesTheMapping) {
    EXPECT_EQ(Paths::toWindows(path("c/KALMIR/ORVELPRO/Orvel.ini")), "C:\\KALMIR\\ORVELPRO\\Orvel.ini");
    EXPECT_EQ(Paths::toWindows(path("a")), "A:\\");
    EXPECT_EQ(Paths::toWindows(path("program/x")), path("program/x"));
    EXPECT_EQ(Paths::toWindows("/etc/passwd"), "/etc/passwd");
}

TEST_F(PathsTest, RootFollowsTheEnvironmentOnEveryCall) {
    EXPECT_EQ(Paths::root(), root());
    qputenv("ORVELPRO_ROOT", path("elsewhere/").toUtf8());
    EXPECT_EQ(Paths::root(), path("elsewhere"));
    Paths::setRoot(path("fixed"));
    EXPECT_EQ(Paths::root(), path("fixed"));
    EXPECT_EQ(Paths::toHost("C:\\X"), path("fixed/c/X"));
    Paths::setRoot({});
    EXPECT_EQ(Paths::root(), path("elsewhere"));
}

TEST_F(PathsTest, DefaultRootIsUnderTheUsersDataFolder) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qunsetenv("ORVELPRO_ROOT");
    qputenv("HOME", path("home").toUtf8());

    qputenv("XDG_DATA_HOME", path("xdg").toUtf8());
    EXPECT_EQ(Paths::root(), path("xdg/orvelpro"));
    qputenv("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(Paths::root(), path("home/.local/share/orvelpro"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Paths::root(), path("home/.local/share/orvelpro"));

    qputenv("HOME", home);
    if (hadXdg) qputenv("XDG_DATA_HOME", xdg);
}

// A folder its owner may enter but not list (0311): a name spelled as on the disk is found without
// a listing; one spelled otherwise is not taken for missing (the folder is named as unlistable),
// and no folder is made beside the real one. Root lists any folder: as root the case runs in a
// child as an ordinary user.
TEST_F(PathsTest, UnaCartellaCheNonSiElencaNonEMaiUnaCheManca) {
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (uid == 0) {
        const passwd* pw = testsupport::UtenteOrdinario();
        if (!pw) GTEST_SKIP() << "come root serve un utente ordinario (tester o nobody), che qui non c'e'";
        uid = pw->pw_uid;
        gid = pw->pw_gid;
        for (const char* p : {"", "c", "c/KALMIR", "c/KALMIR/ORVELPRO", "c/KALMIR/ORVELPRO/Orvel.ini"})
            ASSERT_EQ(::chown(QFile::encodeName(path(p)).constData(), uid, gid), 0) << p;
        testsupport::PassaggioPerTutti(QFileInfo(path("")).absolutePath());
    }
    const QByteArray c = QFile::encodeName(path("c"));
    ASSERT_EQ(::chmod(c.constData(), 0311), 0);
    std::fflush(nullptr);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(90);
        int guasti = 0;
        QString perche;
        // As spelled on the disk: found, nothing listed.
        if (Paths::toHost("C:\\KALMIR\\ORVELPRO\\Orvel.ini", &perche) != path("c/KALMIR/ORVELPRO/Orvel.ini") ||
            !perche.isEmpty())
            guasti |= 1;
        // Spelled otherwise: the folder that could not be listed is named.
        Paths::toHost("c:\\kalmir\\orvelpro", &perche);
        if (!perche.startsWith(path("c") + ": ")) guasti |= 2;
        if (Paths::unlistable("c:\\kalmir\\orvelpro").isEmpty()) guasti |= 4;
        if (!Paths::makePath("c:\\kalmir\\orvelpro").isEmpty() || QFileInfo::exists(path("c/kalmir"))) guasti |= 8;
        // A folder that can be listed is not named.
        if (!Paths::unlistable("C:\\KALMIR\\ORVELPRO").isEmpty()) guasti |= 16;
        ::_exit(guasti);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    ::chmod(c.constData(), 0755);
    ASSERT_TRUE(WIFEXITED(stato)) << stato;
    EXPECT_EQ(WEXITSTATUS(stato), 0) << "guasti (bit): 1 trovato come scritto, 2 cartella nominata, 4 unlistable, "
                                        "8 nessuna cartella accanto, 16 cartella leggibile";
    EXPECT_FALSE(QFileInfo::exists(path("c/kalmir")));
}
