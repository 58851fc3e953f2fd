// The report runner: the title row, the fair text, the work database of each run, a work table
// filled from an attached company database, and the template made current and previewed (read
// back as PDF text), or refused with the system's message.

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "platform/report/PrintQueue.h"
#include "reports/CodaStampa.h"
#include "reports/ModuloReport.h"
#include "support/Anteprima.h"
#include "support/Copione.h"
#include "support/DiscoPiccolo.h"
#include "support/CupsPrivato.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/ServerDiStampaMuto.h"
#include "support/TestoPdf.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>

namespace {

const char* kModello =
    "page A4\n"
    "margins 12 12 10 12\n"
    "header TR_Titolo\n"
    "body TR_agenti\n"
    "band pageheader 20\n"
    "  field 0 0 186 7 size=13 bold H.Titolo\n"
    "  field 0 8 186 5 H.Manifestazione\n"
    "band detail 6\n"
    "  field 0 0 30 5 R.Codice\n"
    "  field 30 0 100 5 R.Nome\n";

class Runner : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}});
        fiera = testsupport::AggiungiFiera("Fiera di Milano", "20260210");
        testsupport::ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
        gApplicazione.get();
        azienda = testsupport::CreaDatabaseAzienda("01");
    }
    QString Cartella() const { return ModuloReport::CartellaReport(); }
    void Scrivi(const QString& percorso, const QByteArray& testo = kModello) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // The agents' list previewed and its "Stampa" pressed; true when the preview was still open
    // after it.
    bool StampaDallAnteprimaResta() {
        ModuloReport::DatabaseLavoro lavoro;
        dao::Database db = dao::Database::open(lavoro.Percorso());
        Riempi(db);
        db.close();
        bool aperta = false;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            d.findChild<QAction*>("actStampa")->trigger();
            aperta = d.isVisible();
        });
        ModuloReport::MostraReport(lavoro.Percorso(), "Agenti.rpt", "Elenco Agenti");
        return aperta;
    }
    // A run's work tables: the agents of the company database and the title row.
    void Riempi(dao::Database& lavoro) {
        dao::Database db = dao::Database::open(azienda);
        dao::TableDef t("AgentiProva");
        for (const char* campo : {"Codice", "Nome", "Linea"}) t.appendField(dao::FieldInfo(campo, dao::dbText, 20));
        db.appendTableDef(t);
        db.execute("INSERT INTO AgentiProva VALUES ('A01', 'Rossi Mario', '01'), ('A02', 'Bianchi Ugo', '02')");
        db.close();
        lavoro.executeFrom("origine", ModuloReport::DatabaseOrigine(),
                           "SELECT Codice, Nome INTO TR_agenti FROM origine.AgentiProva WHERE Linea = ?", {"01"});
        ASSERT_TRUE(ModuloReport::PreparaTitolo(lavoro, ModuloReport::CreaTitolo,
                                                {"Elenco Agenti", {}, ModuloReport::TestoManifestazione(), {}, {}}));
    }
    // A run's preview, printed to a PDF and read back.
    struct Anteprima {
        bool mostrata = false;
        QString testo, titolo, documento;
    };
    Anteprima Mostra(const QString& lavoro, const QString& nome, const QString& titolo, bool copia = true) {
        Anteprima a;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            a.titolo = d.windowTitle();
            a.documento = d.printer()->docName();
            a.testo = testsupport::PdfAnteprima(d, QDir(root()).filePath("anteprima.pdf"));
            d.reject();
        });
        a.mostrata = ModuloReport::MostraReport(lavoro, nome, titolo, copia);
        return a;
    }
    int fiera = 0;
    QString azienda;
};

TEST_F(Runner, TitoloNelleDueForme) {
    ModuloReport::DatabaseLavoro lavoro;
    dao::Database db = dao::Database::open(lavoro.Percorso());
    ASSERT_TRUE(ModuloReport::PreparaTitolo(db, ModuloReport::CreaTitolo, {"Uno", {}, {}, " ", {}}));
    // Run again on a table that is there: it is made anew with one row.
    ASSERT_TRUE(ModuloReport::PreparaTitolo(db, ModuloReport::CreaTitolo, {"Elenco", {}, {}, " ", {}}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TR_Titolo").toInt(), 1);
    dao::Recordset rs = db.openTable("TR_Titolo");
    EXPECT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.value("Titolo").toString(), "Elenco");
    EXPECT_EQ(rs.value("Nota1").toString(), " ");
    EXPECT_EQ(rs.value("Sottotitolo").toString(), QString(150, ' '));  // not given: its blanks
    EXPECT_EQ(rs.value("Nota2").toString(), QString(60, ' '));
    rs.close();

    ASSERT_TRUE(ModuloReport::PreparaTitolo(db, ModuloReport::CreaTitoloConIntestazioni, {{}, "Sotto", {}, {}, {}}));
    dao::Recordset h = db.openTable("TR_Titolo");
    EXPECT_EQ(h.fieldCount(), 11);
    EXPECT_EQ(h.fieldName(0), "Header1");
    EXPECT_EQ(h.value("Header6").toString(), QString(30, ' '));
    EXPECT_EQ(h.value("Sottotitolo").toString(), "Sotto");
    h.close();

    // Any other statement is refused and leaves the table as it was.
    EXPECT_FALSE(ModuloReport::PreparaTitolo(db, "SELECT 1 AS Titolo INTO TR_Titolo", {"X", {}, {}, {}, {}}));
    EXPECT_EQ(db.tableDef("TR_Titolo").fields().size(), 11u);
}

TEST_F(Runner, TestoManifestazioneEOrigine) {
    EXPECT_FALSE(ModuloReport::CopiaConsultazionePresente());
    EXPECT_EQ(ModuloReport::TestoManifestazione(), "Fiera di Milano");
    EXPECT_EQ(ModuloReport::DatabaseOrigine(), azienda);
    const QString copia = host(gPercorsoDati + "\\cons\\azienda01\\kalmir.mdb");
    QFile::copy(azienda, copia);
    ModuloReport::ManifestazioniSelezionate = "\rManifestazioni Selezionate:\rFiera A\rFiera B";
    EXPECT_TRUE(ModuloReport::CopiaConsultazionePresente());
    EXPECT_EQ(ModuloReport::DatabaseOrigine(), copia);
    EXPECT_EQ(ModuloReport::TestoManifestazione(), ",Manifestazioni Selezionate:,Fiera A,Fiera B");
    ModuloReport::ManifestazioniSelezionate.clear();
    EXPECT_EQ(ModuloReport::TestoManifestazione(), "");
}

TEST_F(Runner, OgniEsecuzioneHaIlSuoDatabaseDiLavoro) {
    QString primo;
    {
        ModuloReport::DatabaseLavoro a;
        ModuloReport::DatabaseLavoro b;
        primo = a.Percorso();
        EXPECT_NE(QFileInfo(a.Percorso()).absolutePath(), QFileInfo(b.Percorso()).absolutePath());
        dao::Database da = dao::Database::open(a.Percorso());
        dao::Database dbb = dao::Database::open(b.Percorso());
        // Made from the work-database layout; never the shared report\workdb.mdb.
        EXPECT_TRUE(da.hasTable("TR_TestataOfferte"));
        da.execute("SELECT 'x' AS Campo INTO TR_Prova");
        EXPECT_FALSE(dbb.hasTable("TR_Prova"));
        EXPECT_NE(QFileInfo(a.Percorso()).canonicalFilePath(),
                  QFileInfo(platform::Paths::toHost("c:\\kalmir\\orvelpro\\report\\workdb.mdb")).canonicalFilePath());
    }
    EXPECT_FALSE(QFileInfo::exists(primo));  // its folder goes with the run
}

TEST_F(Runner, ModelloDellaLinguaInAnteprima) {
    gApplicazione->FileINI().Lingua = 2;
    // On disk in other letters, and an older copy in the report folder that the run replaces.
    Scrivi(QDir(Cartella()).filePath("2/agenti.RPT"));
    Scrivi(QDir(Cartella()).filePath("AGENTI.rpt"), "rotto");
    ModuloReport::DatabaseLavoro lavoro;
    dao::Database db = dao::Database::open(lavoro.Percorso());
    Riempi(db);
    const Anteprima a = Mostra(lavoro.Percorso(), "Agenti.rpt", "Hit Parade");
    EXPECT_TRUE(a.mostrata);
    EXPECT_EQ(a.titolo, "Hit Parade");
    EXPECT_EQ(a.documento, "Tessitura Uno");
    EXPECT_TRUE(a.testo.contains("Elenco Agenti")) << a.testo.toStdString();
    EXPECT_TRUE(a.testo.contains("Fiera di Milano"));
    EXPECT_TRUE(a.testo.contains("Rossi Mario"));
    EXPECT_FALSE(a.testo.contains("Bianchi Ugo"));  // the line filter, bound
    EXPECT_EQ(QDir(Cartella()).entryList({"agenti.rpt"}, QDir::Files), QStringList({"Agenti.rpt"}));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(Runner, ModelloNonTrovato) {
    struct Caso {
        const char* nome;
        int lingua;
        QString modello;
        bool copia;
        QStringList file;  // written before the run, under the report folder
    };
    const Caso casi[] = {
        // A name no shipped template has, so nothing is installed under it.
        {"nessun file", 1, "Assente.rpt", true, {}},
        {"solo una copia vecchia: mai mostrata", 3, "Assente.rpt", true, {"Assente.rpt", "2/Assente.rpt"}},
        {"senza copia e senza file", 1, "Eticol.rpt", false, {"1/Eticol.rpt"}},
        {"un percorso, non un nome", 1, "../Agenti.rpt", true, {"1/Agenti.rpt"}},
    };
    for (const Caso& c : casi) {
        QDir(Cartella()).removeRecursively();
        for (const QString& f : c.file) Scrivi(QDir(Cartella()).filePath(f));
        gApplicazione->FileINI().Lingua = c.lingua;
        ui->clear();
        ModuloReport::DatabaseLavoro lavoro;
        Copione nessuna;  // no preview opens
        EXPECT_FALSE(ModuloReport::MostraReport(lavoro.Percorso(), c.modello, "Titolo", c.copia)) << c.nome;
        EXPECT_EQ(boxTexts(), QStringList({"Attenzione: REPORT NON TROVATO "})) << c.nome;
    }
}

TEST_F(Runner, ModelloRottoNominaIlFile) {
    gApplicazione->FileINI().Lingua = 1;
    Scrivi(QDir(Cartella()).filePath("1/Agenti.rpt"), "page A4\nband nonesiste 3\n");
    ModuloReport::DatabaseLavoro lavoro;
    Copione nessuna;
    EXPECT_FALSE(ModuloReport::MostraReport(lavoro.Percorso(), "Agenti.rpt", "Titolo"));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("Agenti.rpt")) << boxTexts()[0].toStdString();
}

// An empty template, or one of set-up lines alone, would preview blank pages without a word: the
// user is told which print and which template, in their language, and the log keeps the rest.
TEST_F(Runner, ModelloVuotoLoDice) {
    struct Caso {
        int lingua;
        QByteArray modello;
        QString box;
    };
    const Caso casi[] = {
        {1, "", "Stampa non riuscita: Elenco Agenti\nIl modello di stampa Agenti.rpt non e' leggibile."},
        {2, "page A4\nmargins 10 10 10 10\n",
         "Print failed: Elenco Agenti\nThe report template Agenti.rpt cannot be read."},
    };
    for (const Caso& c : casi) {
        gApplicazione->FileINI().Lingua = c.lingua;
        gLinguaUtente = c.lingua;
        ModuleMain::CaricaDizionario();
        Scrivi(QDir(Cartella()).filePath(QString("%1/Agenti.rpt").arg(c.lingua)), c.modello);
        ui->clear();
        logLines.clear();
        ModuloReport::DatabaseLavoro lavoro;
        Copione nessuna;  // no blank preview
        EXPECT_FALSE(ModuloReport::MostraReport(lavoro.Percorso(), "Agenti.rpt", "Elenco Agenti"));
        EXPECT_EQ(boxTexts(), QStringList{c.box});
        EXPECT_TRUE(logLines.join("\n").contains("holds nothing to print")) << logLines.join("\n").toStdString();
    }
}

// The preview's Print button prints where the setting "Stampante" says, with no print dialog: a
// folder that does not exist yet is made. Qt's own texts speak the user's language.
TEST_F(Runner, AnteprimaStampaDoveDiceStampante) {
    gLinguaUtente = 1;
    gApplicazione->FileINI().Lingua = 1;
    ModuleMain::CaricaDizionario();
    Scrivi(QDir(Cartella()).filePath("1/Agenti.rpt"));
    struct Caso {
        QString impostazione, cartella;
    };
    const Caso casi[] = {
        {"C:\\STAMPE\\NUOVE", host("C:\\STAMPE\\NUOVE")},
        {root() + "/stampe/di/oggi", root() + "/stampe/di/oggi"},
    };
    ModuloReport::DatabaseLavoro lavoro;
    dao::Database db = dao::Database::open(lavoro.Percorso());
    Riempi(db);
    db.close();
    for (const Caso& c : casi) {
        ASSERT_FALSE(QFileInfo::exists(c.cartella));
        testsupport::ScriviImpostazione("Stampante", c.impostazione);
        QStringList dialoghi;  // any other modal window (Qt's print dialog) is noted and closed
        QTimer guardia;
        QObject::connect(&guardia, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && !qobject_cast<QPrintPreviewDialog*>(w)) {
                dialoghi << w->metaObject()->className();
                w->close();
            }
        });
        guardia.start(200);
        int esito = -1;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            QAction* stampa = d.findChild<QAction*>("actStampa");
            ASSERT_NE(stampa, nullptr);
            EXPECT_EQ(stampa->text(), "Stampa");  // Qt's own words, in Italian
            stampa->trigger();
            esito = d.result();
            EXPECT_FALSE(d.isVisible()) << "the preview closes once printed";
        });
        EXPECT_TRUE(ModuloReport::MostraReport(lavoro.Percorso(), "Agenti.rpt", "Elenco Agenti"));
        guardia.stop();
        EXPECT_TRUE(dialoghi.isEmpty()) << dialoghi.join(", ").toStdString();
        EXPECT_EQ(esito, QDialog::Accepted);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
        const QStringList pdf = QDir(c.cartella).entryList({"*.pdf"}, QDir::Files);
        ASSERT_EQ(pdf.size(), 1) << c.impostazione.toStdString();
        const QString testo = testsupport::TestoPdf(QDir(c.cartella).filePath(pdf[0]));
        EXPECT_TRUE(testo.contains("Rossi Mario")) << testo.toStdString();
        EXPECT_TRUE(testo.contains("Elenco Agenti")) << testo.toStdString();
    }
}

// A print folder that cannot be made: the box says how to make it; the preview stays open.
TEST_F(Runner, AnteprimaCartellaNonCreabile) {
    gApplicazione->FileINI().Lingua = 1;
    Scrivi(QDir(Cartella()).filePath("1/Agenti.rpt"));
    testsupport::StampeInUnaCartellaNonCreabile();
    EXPECT_TRUE(StampaDallAnteprimaResta()) << "the preview stays open";
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Stampa non riuscita: Elenco Agenti\n"
                                         "La cartella delle stampe C:\\BLOCCO\\STAMPE non esiste e non si puo' "
                                         "creare.\nCrearla"))
        << boxTexts()[0].toStdString();
}

// A print folder on a full disk, in English: the box says the print failed because the folder is
// full, naming the file and no path; nothing is left in the folder; the preview stays open.
TEST_F(Runner, AnteprimaCartellaPiena) {
    gLinguaUtente = 2;
    gApplicazione->FileINI().Lingua = 2;
    ModuleMain::CaricaDizionario();
    Scrivi(QDir(Cartella()).filePath("2/Agenti.rpt"));
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    const QString cartella = QFileInfo(host("C:\\STAMPE\\x")).absolutePath();
    testsupport::DiscoPiccolo disco(cartella, 64 * 1024);
    if (disco.fatto()) return;
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString();
    disco.Riempi();
    EXPECT_TRUE(StampaDallAnteprimaResta()) << "the preview stays open";
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(QRegularExpression(
        "^Print failed: Elenco Agenti\\nPrint file Elenco_Agenti_\\d{8}_\\d{6}_\\d{3}\\.pdf not written: print "
        "folder full\\.\\nFree some space in the print folder and print again\\.$")))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(disco.File().isEmpty()) << disco.File().join(", ").toStdString();
}

// A printer's queue that refuses jobs: the box says the print failed and why, the preview stays
// open and the queue holds nothing; once it accepts, the same button prints one job.
TEST_F(Runner, AnteprimaSuCodaCheRifiutaLoDice) {
    testsupport::CupsPrivato cups;
    CUPS_PRIVATO_PRONTO(cups);
    ASSERT_TRUE(cups.AggiungiCoda("Ufficio_Anteprime")) << cups.UscitaComando().toStdString();
    cups.Usa();
    ASSERT_TRUE(cups.Comando("cupsreject", {"Ufficio_Anteprime"}));
    gApplicazione->FileINI().Lingua = 1;
    Scrivi(QDir(Cartella()).filePath("1/Agenti.rpt"));
    testsupport::ScriviImpostazione("Stampante", "Ufficio_Anteprime");
    ModuloReport::DatabaseLavoro lavoro;
    dao::Database db = dao::Database::open(lavoro.Percorso());
    Riempi(db);
    db.close();
    for (const bool accetta : {false, true}) {
        SCOPED_TRACE(accetta);
        if (accetta) {
            ASSERT_TRUE(cups.Comando("cupsaccept", {"Ufficio_Anteprime"}));
        }
        bool aperta = false;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            d.findChild<QAction*>("actStampa")->trigger();
            aperta = d.isVisible();
            if (aperta) d.reject();
        });
        ModuloReport::MostraReport(lavoro.Percorso(), "Agenti.rpt", "Elenco Agenti");
        EXPECT_EQ(aperta, !accetta);
        EXPECT_EQ(cups.Lavori("Ufficio_Anteprime").size(), accetta ? 1u : 0u);
    }
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts()[0].toStdString(),
              ("Stampa non riuscita: Elenco Agenti\n" + reports::TestoStampanteNonAccetta("Ufficio_Anteprime"))
                  .toStdString());
    ASSERT_TRUE(testsupport::CupsPrivato::Attendi(
        [&] { return cups.LavoriNelloStato("Ufficio_Anteprime", IPP_JSTATE_COMPLETED) == 1; }));
    EXPECT_TRUE(testsupport::TestoPdf(cups.Uscita("Ufficio_Anteprime")).contains("Rossi Mario"));
}

// A print server that takes the connection and never answers: the preview still opens, and its
// "Stampa" fails in words within the bound of the silence; the preview stays open.
TEST_F(Runner, AnteprimaConServerDiStampaCheNonRispondeSiApreEDiceIlMotivo) {
    testsupport::ServerDiStampaMuto muto;
    ASSERT_TRUE(muto.Pronto());
    testsupport::UsaServerDiStampa(muto.Indirizzo());
    gApplicazione->FileINI().Lingua = 1;
    Scrivi(QDir(Cartella()).filePath("1/Agenti.rpt"));
    testsupport::ScriviImpostazione("Stampante", "Ufficio_Anteprime");
    ModuloReport::DatabaseLavoro lavoro;
    dao::Database db = dao::Database::open(lavoro.Percorso());
    Riempi(db);
    db.close();
    bool aperta = false;
    Copione copione;
    copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        d.findChild<QAction*>("actStampa")->trigger();
        aperta = d.isVisible();
        if (aperta) d.reject();
    });
    QElapsedTimer orologio;
    orologio.start();
    ModuloReport::MostraReport(lavoro.Percorso(), "Agenti.rpt", "Elenco Agenti");
    // The check before the preview and the print's own look-up: each bounded by the silence.
    EXPECT_LT(orologio.elapsed(), 4 * report::kSilenceMs);
    EXPECT_TRUE(aperta);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts()[0].toStdString(),
              ("Stampa non riuscita: Elenco Agenti\n" + reports::TestoServerNonRisponde("Ufficio_Anteprime"))
                  .toStdString());
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

TEST_F(Runner, SenzaCopiaUsaLaCartellaDelReport) {
    Scrivi(QDir(Cartella()).filePath("ETICOL.RPT"));
    ModuloReport::DatabaseLavoro lavoro;
    dao::Database db = dao::Database::open(lavoro.Percorso());
    Riempi(db);
    const Anteprima a = Mostra(lavoro.Percorso(), "Eticol.rpt", "Stampa Etichette Colore", false);
    EXPECT_TRUE(a.mostrata);
    EXPECT_EQ(a.titolo, "Stampa Etichette Colore");
    EXPECT_TRUE(a.testo.contains("Rossi Mario")) << a.testo.toStdString();
}

}  // namespace
