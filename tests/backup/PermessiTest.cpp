// The modes of what a backup and a restore write: a replaced file keeps its mode, a new archive or
// copy is its owner's alone unless its folder is shared by a group. The umask is set by the test,
// so the machine's does not decide.

#include "BackupFixture.h"

#include "backup/Modulo_GestDB.h"
#include "support/Permessi.h"

#include <QDir>
#include <QFile>

namespace {

using testsupport::CambiaModo;
using testsupport::Modo;

const QString kCartella = QStringLiteral("c:\\salvataggi\\");

class PermessiTest : public BackupTest {
protected:
    static QString Host(const QString& windows) { return platform::Paths::toHost(windows); }
    // Only the starting value: the loop below sets the umask of each case itself.
    testsupport::UmaskFissa umask_{022};
};

TEST_F(PermessiTest, SalvataggioERipristinoConservanoOScelgonoIlModo) {
    struct Caso {
        const char* nome;
        mode_t umask;
        mode_t cartellaSalvataggi;  // 0: as the program makes it
        mode_t archivio;            // the new archive
    };
    // In a folder of mode 02770 the new archive gets 0660 less the umask: 002 leaves 0660, 022
    // leaves 0640 and 077 leaves 0600. In the other folders it gets 0600 even when the umask is 0,
    // and 01777 shows that a folder open to everyone does not count as shared by a group.
    const Caso casi[] = {
        {"umask comune", 022, 0, 0600},
        {"umask vuota", 0, 0, 0600},
        {"cartella condivisa dal gruppo", 002, 02770, 0660},
        {"cartella condivisa, umask comune", 022, 02770, 0640},
        {"cartella condivisa, umask stretta", 077, 02770, 0600},
        {"cartella aperta a tutti", 0, 01777, 0600},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ::umask(c.umask);
        const QString cartella = Host(kCartella);
        // An archive left by the previous case would keep its old mode and hide the one chosen for
        // a new file. With cartellaSalvataggi 0 the folder must also be absent, so that the backup
        // makes it.
        QDir(cartella).removeRecursively();
        if (c.cartellaSalvataggi) {
            ASSERT_TRUE(QDir().mkpath(cartella));
            // Set after mkpath, whose result depends on the umask.
            CambiaModo(cartella, c.cartellaSalvataggi);
        }
        const QString conf = Configurazione(), azienda = Azienda("01");
        const QString ini = Host(testsupport::Dati("Orvel.ini"));
        // Writes the settings first, so that there is a file whose mode can be set below.
        testsupport::ScriviImpostazione("Prova", "1");
        // Two different modes, so a restore that gave every database one fixed mode would fail one
        // of the checks.
        CambiaModo(conf, 0600);
        CambiaModo(azienda, 0640);
        CambiaModo(ini, 0640);

        ui->clear();
        ASSERT_TRUE(Modulo_GestDB::Salvataggio(kCartella, nullptr));
        const QStringList archivi = QDir(cartella).entryList({"*.zip"}, QDir::Files);
        ASSERT_EQ(archivi.size(), 1) << archivi.join(' ').toStdString();
        EXPECT_EQ(Modo(QDir(cartella).filePath(archivi[0])), c.archivio) << "the new archive";
        const QString salva = Host(Modulo_GestDB::CartellaLavoro());
        for (const QString& copia : QDir(salva).entryList(QDir::Files))
            EXPECT_EQ(Modo(QDir(salva).filePath(copia)), mode_t(0600)) << "copy " << copia.toStdString();
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        EXPECT_EQ(Modo(ini), mode_t(0640)) << "the settings written over keep their mode";

        // Changed after the backup: reading "prima" again proves the file was really replaced,
        // without which the mode checks would pass on an untouched database.
        Segna(conf, "dopo");
        ui->clear();
        // The first yes accepts the one archive found, the second the warning about losing the
        // present data.
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        ASSERT_TRUE(Modulo_GestDB::Ripristino(kCartella, nullptr));
        ASSERT_EQ(boxTexts().last(), "Ripristino Terminato");
        EXPECT_EQ(Segno(conf), "prima");
        EXPECT_EQ(Modo(conf), mode_t(0600)) << "a restore over a database of mode 0600";
        EXPECT_EQ(Modo(azienda), mode_t(0640)) << "a restore over a database of mode 0640";
        // The copy of company 01 must be 0600 although its source is 0640: a safety copy does not
        // take the mode of what it copies.
        for (const char* sicurezza : {"rirpistino01.mdb", "rirpistinoconf.mdb", "rirpistinoterm.mdb"})
            EXPECT_EQ(Modo(Host(QStringLiteral("c:\\kalmir\\orvelpro\\") + sicurezza)), mode_t(0600))
                << "safety copy " << sicurezza;
        for (const QString& estratto : QDir(salva).entryList(QDir::Files))
            EXPECT_EQ(Modo(QDir(salva).filePath(estratto)), mode_t(0600)) << "extracted " << estratto.toStdString();
        // The next case rewrites these databases, so nothing of this one may still hold them open.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
    }
}

}  // namespace
