// A restore killed half way and the program started again: every database from the archive, or
// every database as before, never a mix; nothing left beside the live files.

#include "BackupFixture.h"

#include "backup/AvanziSalvataggio.h"
#include "backup/GiornaleRipristino.h"
#include "backup/Modulo_GestDB.h"
#include "platform/WholeFile.h"

using namespace zipfixture;

namespace {

const QString kCartella = QStringLiteral("c:\\salvataggi\\");

// What a kill does to the running restore: nothing after it runs.
struct Ucciso {};

class RipristinoInterrottoTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        SegnaTutti("archivio");
        ASSERT_TRUE(Modulo_GestDB::Salvataggio(kCartella, nullptr));
    }
    static QString Terminale() { return platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()); }
    static QStringList Database() { return {Azienda("01"), Azienda("02"), Configurazione(), Terminale()}; }
    static void SegnaTutti(const QString& testo) {
        for (const QString& db : Database()) Segna(db, testo);
    }
    static QStringList Segni() {
        QStringList s;
        for (const QString& db : Database()) s << Segno(db);
        return s;
    }
    // The restore run until the hook kills it; the program's connections go with it.
    void RipristinoUcciso(const std::function<bool(const QString& op, const QString& percorso)>& quando) {
        ui->clear();
        ui->answer(platform::vbYes);
        ui->answer(platform::vbYes);
        Modulo_Conf::ImpostaGuastoPerTest([quando](const QString& op, const QString& percorso) -> bool {
            if (quando(op, percorso)) throw Ucciso{};
            return false;
        });
        EXPECT_THROW(Modulo_GestDB::Ripristino(kCartella, nullptr), Ucciso);
        Modulo_Conf::ImpostaGuastoPerTest({});
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
    }
    // Files beside the live databases that no database owns.
    static QStringList Avanzi() {
        QStringList avanzi;
        for (const QString& db : Database()) {
            const QFileInfo fi(db);
            for (const QString& n : QDir(fi.absolutePath()).entryList({fi.fileName() + ".*", "~orvel." + fi.fileName() + ".*"}, QDir::Files))
                avanzi << n;
        }
        for (const QString& n : QDir(QFileInfo(Modulo_GestDB::PercorsoGiornale()).absolutePath())
                                    .entryList({"ripristino.giornale*", "~orvel.ripristino.giornale*"}, QDir::Files))
            avanzi << n;
        return avanzi;
    }
};

TEST_F(RipristinoInterrottoTest, UnRiavvioCompletaOAnnullaMaiUnMisto) {
    const QStringList archivio(4, "archivio"), vivi(4, "vivo");
    struct Caso {
        const char* nome;
        std::function<bool(const QString&, const QString&)> quando;
        QStringList misto;   // the databases just after the kill, when they are mixed
        QStringList attesi;  // after the restart
        QString testo;
    };
    auto nesimo = [](const QString& operazione, const QString& coda, int n) {
        auto volte = std::make_shared<int>(0);
        return [=](const QString& op, const QString& percorso) {
            return op == operazione && percorso.endsWith(coda) && ++*volte == n;
        };
    };
    const QString completato =
        "Un ripristino interrotto è stato completato: ogni database è quello del salvataggio.";
    const QString annullato =
        "Un ripristino interrotto è stato annullato: ogni database è come prima del ripristino.";
    const Caso casi[] = {
        {"mentre si scrive il terzo file nuovo", nesimo("COPIA", ".tmp", 3), {}, vivi, annullato},
        {"prima di sostituire il primo", nesimo("SPOSTA", ".mdb", 1), {}, archivio, completato},
        {"tra il primo e il secondo", nesimo("SPOSTA", ".mdb", 2),
         {"archivio", "vivo", "vivo", "vivo"}, archivio, completato},
        {"tra il terzo e il quarto", nesimo("SPOSTA", ".mdb", 4),
         {"archivio", "archivio", "archivio", "vivo"}, archivio, completato},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SegnaTutti("vivo");
        // Left by a way back that once failed: dated copies beside a live file.
        ScriviFile(Azienda("01") + ".prec-20240101120000", "vecchia copia");
        RipristinoUcciso(c.quando);
        ASSERT_TRUE(QFileInfo::exists(Modulo_GestDB::PercorsoGiornale()));
        if (!c.misto.isEmpty()) EXPECT_EQ(Segni(), c.misto);
        EXPECT_FALSE(Avanzi().isEmpty());

        EXPECT_EQ(Modulo_GestDB::CompletaRipristinoInterrotto(), c.testo);
        EXPECT_EQ(Segni(), c.attesi);
        EXPECT_EQ(Avanzi(), QStringList{});
        // Nothing more to do at the next start.
        EXPECT_EQ(Modulo_GestDB::CompletaRipristinoInterrotto(), QString());
        EXPECT_EQ(Segni(), c.attesi);
    }
}

// A journal cut while being written was never the journal: the databases are not touched and the
// cut temporary goes; a user's files named after the journals stay as they are.
TEST_F(RipristinoInterrottoTest, GiornaleTroncatoNonToccaNulla) {
    SegnaTutti("vivo");
    const QFileInfo giornale(Modulo_GestDB::PercorsoGiornale());
    const QString tagliato = giornale.absolutePath() + "/~orvel.ripristino.giornale.aB3dE9.scrittura";
    ScriviFile(tagliato, "ORVELPRO RIPRISTINO 1\nCOMPL");
    const QStringList utente = {"ripristino.giornale.copia", "ripristino.giornale.aB3dE9",
                                "ripristino.giornale.aB3dE9.scrittura", "importazione.giornale.vecchio",
                                "archiviazione.giornale.txt"};
    for (const QString& n : utente) ScriviFile(giornale.absolutePath() + "/" + n, "dell'utente " + n.toUtf8());
    EXPECT_EQ(Modulo_GestDB::CompletaRipristinoInterrotto(), QString());
    EXPECT_EQ(Segni(), QStringList(4, "vivo"));
    EXPECT_FALSE(QFileInfo::exists(tagliato));
    for (const QString& n : utente) {
        QFile f(giornale.absolutePath() + "/" + n);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n.toStdString();
        EXPECT_EQ(f.readAll(), "dell'utente " + n.toUtf8());
    }
}

// A restore that ends leaves no journal and no copies beside the live files; the partial archive
// of a killed backup goes at the next backup or restore.
TEST_F(RipristinoInterrottoTest, RipristinoCompletoSenzaAvanzi) {
    SegnaTutti("vivo");
    const QString parziale = platform::Paths::toHost(kCartella + "~orvel.03030905.zip.Xy12Ab.scrittura");
    ScriviFile(parziale, "PK mezzo archivio");
    ui->clear();
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    ASSERT_TRUE(Modulo_GestDB::Ripristino(kCartella, nullptr));
    EXPECT_EQ(boxTexts().last(), "Ripristino Terminato");
    EXPECT_EQ(Segni(), QStringList(4, "archivio"));
    EXPECT_EQ(Avanzi(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(parziale));
}

// Only the temporaries of this system's archives nobody holds go, where the label puts the archives:
// in the folder a closing backslash names, or beside it under the label's last part; a user's
// files there, whatever their names, stay.
TEST_F(RipristinoInterrottoTest, DiUnArchivioParzialeVaSoloIlTemporaneoDelSistema) {
    const struct {
        const char* etichetta;
        QStringList via, restano;
    } casi[] = {
        {"D:\\Salvataggi\\",
         {"Salvataggi/~orvel.03030905.zip.Xy12Ab.scrittura", "Salvataggi/~orvel.manif2.zip.Qw12Er.scrittura"},
         {"Salvataggi/elenco.zip.giugno", "Salvataggi/03030905.zip.Xy12Ab",
          "Salvataggi/~orvel.elenco.zip.Ab12Cd.scrittura", "Salvataggi/~orvel.Orvel.ini.a1B2c3.scrittura",
          "Salvataggi/03030905.zip.Xy12Ab.scrittura", "Salvataggi/manif2.zip.Qw12Er.scrittura"}},
        {"D:\\Archivio",
         {"~orvel.Archivio03030905.zip.Zx98Cv.scrittura", "~orvel.Archiviomanif12.zip.Zx98Cv.scrittura"},
         {"vacanze.zip.luglio", "~orvel.vacanze.zip.Ab12Cd.scrittura", "~orvel.03030905.zip.Zx98Cv.scrittura",
          "Salvataggi/~orvel.03030906.zip.Xy12Ab.scrittura", "Archivio03030905.zip.Zx98Cv.scrittura"}},
    };
    const QString d = platform::Paths::toHost("D:\\");
    for (const auto& c : casi) {
        SCOPED_TRACE(c.etichetta);
        QDir().mkpath(QDir(d).filePath("Salvataggi"));
        for (const QString& n : c.via + c.restano) ScriviFile(QDir(d).filePath(n), "contenuto");
        QStringList attesi;
        for (const QString& n : c.via) attesi << QFileInfo(QDir(d).filePath(n)).absoluteFilePath();
        QStringList rimossi;
        for (const QString& p : Modulo_GestDB::RimuoviArchiviParziali(c.etichetta))
            rimossi << QFileInfo(p).absoluteFilePath();
        rimossi.sort();
        attesi.sort();
        EXPECT_EQ(rimossi.join(u'|').toStdString(), attesi.join(u'|').toStdString());
        for (const QString& n : c.restano)
            EXPECT_TRUE(QFileInfo::exists(QDir(d).filePath(n))) << n.toStdString();
    }
    // One a backup is writing now stays.
    platform::WholeFile inCorso(platform::Paths::toHost("D:\\Salvataggi\\03030907.zip"));
    ASSERT_TRUE(inCorso.open() && inCorso.write("PK"));
    const QStringList rimossi = Modulo_GestDB::RimuoviArchiviParziali("D:\\Salvataggi\\");
    EXPECT_FALSE(rimossi.join(u'|').contains("03030907")) << rimossi.join(u'|').toStdString();
    EXPECT_TRUE(inCorso.commit());
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost("D:\\Salvataggi\\03030907.zip")));
}

// Every database a restore puts in place, and every one its way back puts back, takes its name
// through the whole-file mover (synced before, the folder after): killed at that moment, the next
// start completes or undoes the restore, never a mix.
TEST_F(RipristinoInterrottoTest, OgniDatabaseVaAlSuoPostoSoloInteroEUnRiavvioNonLasciaUnMisto) {
    const QStringList archivio(4, "archivio"), vivi(4, "vivo");
    struct Caso {
        const char* nome;
        int uccisoAllo;    // the n-th live database given its name
        bool terzoGuasto;  // the third replacement fails, so the way back runs
        QStringList attesi;
        QString testo;
    };
    const Caso casi[] = {
        {"as the second database takes its name", 2, false, archivio,
         "Un ripristino interrotto è stato completato: ogni database è quello del salvataggio."},
        {"as the way back puts the first database back", 3, true, vivi,
         "Un ripristino interrotto è stato annullato: ogni database è come prima del ripristino."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SegnaTutti("vivo");
        auto volte = std::make_shared<int>(0);
        platform::SetWholeFileHookForTest([volte, n = c.uccisoAllo](const QString& target) {
            for (const QString& db : Database())
                if (QFileInfo(target).absoluteFilePath() == QFileInfo(db).absoluteFilePath() && ++*volte == n) throw Ucciso{};
        });
        auto sostituzioni = std::make_shared<int>(0);
        RipristinoUcciso([&c, sostituzioni](const QString& op, const QString& percorso) {
            if (c.terzoGuasto && op == "SPOSTA" && !percorso.endsWith(".prec") && ++*sostituzioni == 3)
                throw dao::Error(75, "guasto");
            return false;
        });
        platform::SetWholeFileHookForTest({});
        EXPECT_EQ(*volte, c.uccisoAllo);
        ASSERT_TRUE(QFileInfo::exists(Modulo_GestDB::PercorsoGiornale()));
        EXPECT_EQ(Modulo_GestDB::CompletaRipristinoInterrotto(), c.testo);
        EXPECT_EQ(Segni(), c.attesi);
        EXPECT_EQ(Avanzi(), QStringList{});
    }
}

}  // namespace
