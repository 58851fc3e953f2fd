// The mode of a file the program writes, through each kind of writer: a file beside renamed over
// the old one, a settings file, a database copy. The umask is set here, not taken from the machine.

#include "TempRoot.h"

#include "platform/ModoFile.h"
#include "platform/ProfileIni.h"
#include "platform/dao/Dao.h"
#include "support/Permessi.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

namespace {

using testsupport::CambiaModo;
using testsupport::Modo;

// Fixture for the mode checks. Its members are built before SetUp runs, so origine.mdb is already
// created under umask 022, which is also the value the tests put back after each change of their
// own.
class ModoFileTest : public TempRootTest {
protected:
    void SetUp() override {
        TempRootTest::SetUp();
        // Every database copy starts from this one.
        dao::Database::create(path("origine.mdb")).close();
    }
    testsupport::UmaskFissa umask_{022};
};

// Crosses each writer with each case: 3 writers by 9 cases, so 27 folders, c1 to c27. A folder per
// pair lets the last check list exactly what one writer left.
TEST_F(ModoFileTest, UnFileSostituitoTieneIlSuoModoUnoNuovoEDelSoloProprietario) {
    struct Scrittore {
        const char* nome;
        std::function<bool(const QString&)> scrivi;
    };
    const QString origine = path("origine.mdb");
    const Scrittore scrittori[] = {
        {"accanto e rinominato",
         [](const QString& p) {
             // The mode is settled before any content goes in, and rename then carries it to the
             // final name. Applica also gets that final path, because the mode expected depends on
             // the file being replaced and on its folder.
             const QString accanto = p + ".nuovo";
             QFile::remove(accanto);
             if (!platform::ModoFile::Applica(accanto, p)) return false;
             QFile f(accanto);
             if (!f.open(QIODevice::WriteOnly) || f.write("nuovo") != 5) return false;
             f.close();
             // std::rename replaces an existing target in one step, where QFile::rename refuses
             // when the target exists.
             return std::rename(QFile::encodeName(accanto).constData(), QFile::encodeName(p).constData()) == 0;
         }},
        {"impostazioni", [](const QString& p) { return platform::ProfileIni::write(p, "GENERAL", "Chiave", "1"); }},
        {"copia di database",
         [origine](const QString& p) {
             dao::Database::copyFile(origine, p);
             return true;
         }},
    };
    struct Caso {
        const char* nome;
        mode_t cartella;
        mode_t umask;
        mode_t esistente;  // 0: a new file
        mode_t atteso;
    };
    // In the setgid group folder 02770 a new file starts from 0660 less the umask: 022 and 027
    // both give 0640, 002 leaves 0660. In the other folders a new file is 0600 even with umask 0.
    // A replaced file keeps its old mode, so 0644 survives umask 077.
    const Caso casi[] = {
        {"nuovo, umask comune", 0755, 022, 0, 0600},
        {"nuovo, umask vuota", 0755, 0, 0, 0600},
        {"nuovo in una cartella del gruppo", 02770, 002, 0, 0660},
        {"nuovo in una cartella del gruppo, umask comune", 02770, 022, 0, 0640},
        {"nuovo in una cartella del gruppo, umask 027", 02770, 027, 0, 0640},
        {"nuovo in una cartella aperta a tutti", 01777, 0, 0, 0600},
        {"sostituisce un file 0600", 0755, 0, 0600, 0600},
        {"sostituisce un file 0640", 0755, 022, 0640, 0640},
        {"sostituisce un file 0644, umask stretta", 0700, 077, 0644, 0644},
    };
    int n = 0;
    for (const Scrittore& s : scrittori) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(s.nome) + ": " + c.nome);
            const QString cartella = path(QString("c%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(cartella));
            // Set by hand, since mkpath is subject to the umask and would give 0755 here.
            CambiaModo(cartella, c.cartella);
            const QString file = cartella + "/file";
            if (c.esistente) {
                ASSERT_NO_FATAL_FAILURE(writeBytes(file, "vecchio"));
                CambiaModo(file, c.esistente);
            }
            ::umask(c.umask);
            // EXPECT and not ASSERT: a failed ASSERT would leave the test with the case's umask
            // still in force.
            EXPECT_TRUE(s.scrivi(file));
            ::umask(022);
            EXPECT_EQ(Modo(file), c.atteso);
            EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"file"}) << "nothing left beside";
        }
    }
}

// A database made anew has the mode of a new file from its first byte.
TEST_F(ModoFileTest, UnDatabaseNuovoEDelSoloProprietario) {
    ::umask(0);
    // With umask 0 nothing is masked off, so 0600 can only come from the code that creates the
    // file.
    dao::Database::create(path("nuovo.mdb")).close();
    dao::Database::compact(path("origine.mdb"), path("compattato.mdb"));
    ::umask(022);
    EXPECT_EQ(Modo(path("nuovo.mdb")), mode_t(0600));
    EXPECT_EQ(Modo(path("compattato.mdb")), mode_t(0600));
}

}  // namespace
