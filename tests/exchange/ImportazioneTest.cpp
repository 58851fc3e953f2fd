// Whole fixed-record imports from an origin folder or the floppy: fetch, checks, one transaction.

#include "ScambioFixture.h"

#include "archives/frmArchivi.h"
#include "backup/ZipFixture.h"
#include "support/DiscoPiccolo.h"

#include "exchange/importazione/frmImportazione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>

using ModuloArchivi::ImportaArchiviDaTracciati;

namespace {

Rec A101(const QString& sotconto, const QString& nome) {
    return Rec(454).at(25, nome).at(258, "01ABC").at(271, "1").at(273, "01").at(419, "01").at(421, sotconto);
}
Rec F314(const QString& listino, const QString& raggr, const QString& numero) {
    return Rec(129).at(0, listino).at(5, raggr).at(12, "EUR").at(17, "MT").at(79, "Area " + raggr).at(125, numero);
}
Rec F315(const QString& serial, const QString& numero) {
    return Rec(49).at(19, serial).at(25, "1").at(26, "A").at(27, "00010,00").at(45, numero);
}

}  // namespace

class ImportazioneTest : public ScambioTest {
protected:
    void Anagrafici() {
        Org("a101", {A101("0000001", "Alfa"), A101("0000002", "Beta")});
        Org("a050", {Rec(69).at(0, "0001").at(4, "Rimessa")});
        Org("a064", {Rec(117).at(0, "010000001").at(9, "1").at(10, "Sede")});
        Org("ditta", {}, "01,altro\r\n");
    }
    void Collezioni() {
        Org("f314", {F314("A1", "ITA", "0001"), F314("B2", "EXP", "0002")});
        Org("f315", {F315("000001", "0001"), F315("000002", "0002")});
        Org("a300", {Rec(325).at(0, "ART1").at(18, "1"), Rec(325).at(0, "ART2").at(18, "2")});
        Org("a062", {Rec(32).at(0, "ART1").at(18, "ROSSO")});
        Org("a063", {Rec(21).at(0, "SERIE1").at(12, "800001")});
        Org("f316", {Rec(14).at(0, "A1").at(5, "01").at(7, "AG1").at(12, "NO")});
    }
    // Parameters row of the company in the fair, alphanumeric series allowed.
    void Parametri(bool serie) {
        ModuleMain::CaricaParametriGenerali(fiera, "01");
        gParametriGenerali.GestioneSerieAlfanumeriche = serie;
        gParametriGenerali.Update();
        gDbCondiviso.close();
    }
    bool SerieMemorizzata() {
        ModuleMain::CaricaParametriGenerali(fiera, "01");
        gDbCondiviso.close();
        return gParametriGenerali.GestioneSerieAlfanumeriche;
    }
    QStringList aree() {
        dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
        QStringList out;
        dao::Recordset rs = term.openRecordset("SELECT Codice, Collezione, Raggr FROM AreeDiVendita ORDER BY Codice, Collezione");
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + "|" + rs.value(1).toString().trimmed() + "|" + rs.value(2).toString().trimmed();
        return out;
    }
};

TEST_F(ImportazioneTest, AnagraficiDaCartella) {
    Anagrafici();
    Org("A017", {Rec(205).at(0, "K1")});  // names are found without regard to case
    EXPECT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
    EXPECT_EQ(righe("Clienti", "cliente, rtrim(ragione_sociale1)", "cliente"),
              (QStringList{"010000001|Alfa", "010000002|Beta"}));
    EXPECT_EQ(conta("pagamenti"), 1);
    EXPECT_EQ(conta("Destinazioni"), 1);
    EXPECT_EQ(conta("note"), 1);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
    EXPECT_TRUE(fileTemporanei().isEmpty());
    EXPECT_TRUE(logLines.join("\n").contains("File a052 assente")) << logLines.join("\n").toStdString();
}

TEST_F(ImportazioneTest, CollezioniCompleteDaCartella) {
    Parametri(true);
    Collezioni();
    EXPECT_TRUE(ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    EXPECT_EQ(conta("Testata_Listini"), 2);
    EXPECT_EQ(conta("Articoli_In_Listino"), 2);
    EXPECT_EQ(conta("Articoli"), 2);
    EXPECT_EQ(conta("AreeVenditaAgenteZona"), 1);
    EXPECT_TRUE(SerieMemorizzata());
    // A1 and B2, each with its own area: renumbered by grouping, currency and unit.
    EXPECT_EQ(aree(), (QStringList{"001|B2|EXP", "002|A1|ITA"}));
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

// Files of an earlier medium never load: the temporary folder is emptied before each fetch.
TEST_F(ImportazioneTest, FileVecchiNonCaricati) {
    Tmp("a052", {Rec(172).at(0, "VECCH")});
    Anagrafici();
    EXPECT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
    EXPECT_EQ(conta("Agenti"), 0);
}

// Stops before anything is loaded: every table, the parameters and the sales areas as before.
TEST_F(ImportazioneTest, FermateSenzaModifiche) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString tipo;
        QStringList risposte;  // scripted buttons, in order
        QString box;           // the first box that must be shown
    };
    const Caso casi[] = {
        {"ditta", [this] { Org("ditta", {}, " 02 \r\n"); }, "ANAGRAFICI", {"2"},
         "Il Dischetto non appartiene all'azienda scelta in precedenza !!"},
        {"senza f315", [this] { QFile::remove(platform::Paths::toHost(Origine() + "f315")); },
         "COLLEZIONI", {}, "Il percorso indicato  non contiene le Collezioni !!"},
        {"senza a101", [this] { QFile::remove(platform::Paths::toHost(Origine() + "a101")); },
         "ANAGRAFICI", {}, "Il percorso indicato  non contiene gli Anagrafici !!"},
        {"serie",
         [this] {
             Parametri(false);
             Org("a063", {Rec(21).at(0, "SERIE").at(12, "900000")});
         }, "COLLEZIONI", {},
         "Attenzione: importazione annullata!!! Avvertire personale VORANDEL per parametrizzazione Serie Alfanumeriche."},
        {"taglie", [this] { CambiaAzienda(3, "Confezioni"); }, "COLLEZIONI", {},
         "Attenzione: importazione annullata!!! Tracciato Taglie Assente. Avvertire personale VORANDEL."},
        {"file illeggibile",
         [this] { QDir().mkpath(QDir(Tracciati::CartellaTemporanea()).filePath("a300")); },
         "COLLEZIONI", {}, "File a300 non copiato dalla cartella di origine: "},
        {"scrittura fallita",
         [this] {
             SqlDiretto("CREATE TRIGGER guasto BEFORE INSERT ON Articoli WHEN NEW.Articolo LIKE 'ART2%' "
                            "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
         },
         "COLLEZIONI", {}, "Importazione annullata: nessuna tabella modificata: errore di lettura o scrittura sul disco (file a300, record 2)."},
        {"scrittura fallita anagrafici",
         [this] {
             SqlDiretto("CREATE TRIGGER guasto BEFORE INSERT ON Destinazioni "
                            "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
         },
         "ANAGRAFICI", {}, "Importazione annullata: nessuna tabella modificata: "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A first import leaves data that the stopped one must keep.
        Parametri(true);
        CambiaAzienda(0, "Tessitura Uno");
        Anagrafici();
        Collezioni();
        ASSERT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
        ASSERT_TRUE(ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
        Org("a101", {A101("0000009", "Nuovo")});
        Org("f314", {F314("A1", "NUO", "0001"), F314("B2", "NUO", "0002")});
        Org("a300", {Rec(325).at(0, "ART9"), Rec(325).at(0, "ART2")});
        Org("a064", {Rec(117).at(0, "010000009").at(9, "1")});
        Org("a063", {Rec(21).at(0, "COLORE").at(12, "5")});
        c.prepara();
        const QString prima = firma();
        ui->clear();
        for (const QString& r : c.risposte) ui->answer(r.toInt());
        EXPECT_FALSE(ImportaArchiviDaTracciati(c.tipo, Origine(), false));
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_TRUE(boxTexts()[0].startsWith(c.box)) << boxTexts()[0].toStdString();
        EXPECT_EQ(firma(), prima);
        EXPECT_TRUE(fileTemporanei().isEmpty());
        SqlDiretto("DROP TRIGGER IF EXISTS guasto");
        QDir(QDir(Tracciati::CartellaTemporanea()).filePath("a300")).removeRecursively();
        QDir(platform::Paths::toHost(Origine())).removeRecursively();
    }
}

// The company database on a disk that fills up half-way through the customers: the import stops
// at the write that finds no room, says that no table changed, and none did.
TEST_F(ImportazioneTest, DiscoPienoAMetaNonCambiaNulla) {
    Anagrafici();
    ASSERT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
    const QString prima = firma();
    // Customers enough to overflow the engine's page cache, so pages go to the disk mid-run.
    std::vector<Rec> clienti;
    for (int i = 0; i < 14000; ++i) {
        const QString n = QString::number(i * 7919).rightJustified(8, QLatin1Char('0'));
        Rec r = A101(QString::number(i + 1).rightJustified(7, QLatin1Char('0')), "CLIENTE " + n);
        for (int p : {55, 85, 186}) r.at(p, ("RIGA " + n + " VIA " + n).left(30));
        clienti.push_back(r.at(120, "LOCALITA " + n));
    }
    Org("a101", clienti);
    gDbCondiviso.close();
    // The size limit of a child would stop the copy of the exchange file first: root only.
    SU_DISCO_PICCOLO(disco, QFileInfo(percorsoDb).absolutePath(), 256 * 1024, false);
    EXPECT_FALSE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
    const QString testo = boxTexts()[0];
    // In words: what failed, where in the files, what was left unchanged; the engine's text is logged.
    EXPECT_TRUE(testo.startsWith("Importazione annullata: nessuna tabella modificata: disco pieno (file a101, record "))
        << testo.toStdString();
    EXPECT_TRUE(testo.endsWith("). Il motivo e' nel registro della sessione.")) << testo.toStdString();
    EXPECT_FALSE(testo.contains("disk full")) << testo.toStdString();
    EXPECT_TRUE(logLines.join('\n').contains("System resource exceeded (disk full)")) << logLines.join('\n').toStdString();
    EXPECT_EQ(firma(), prima);
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

TEST_F(ImportazioneTest, SceltaDeiListiniDallaFinestra_SenzaClessidra) {
    Parametri(true);
    Collezioni();
    ASSERT_TRUE(ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    gApplicazione->FileINI().AppTipoImportazione = 1;
    Org("f314", {F314("A1", "NUO", "0001")});
    Org("f315", {F315("000009", "0001")});
    frmImportazione f;
    f.lblOrigine->setText(Origine());
    f.chkZIP->setChecked(false);
    f.OptTipoImportazione[1]->setChecked(true);
    // The window's hourglass is stacked under the import's own: neither shows over the choice.
    bool clessidra = true;
    dialoghi.push_back([&](QDialog& d) {
        clessidra = QGuiApplication::overrideCursor() != nullptr;
        d.reject();
    });
    QStringList cursori;
    ui->whenShown = [&](const platform::UiRequest&) { cursori << (QGuiApplication::overrideCursor() ? "clessidra" : "normale"); };
    f.cmdOK->click();
    ui->whenShown = nullptr;
    EXPECT_EQ(aperti, QStringList{"frmSelezioneListiniImport"});
    EXPECT_FALSE(clessidra);
    EXPECT_EQ(cursori, QStringList(cursori.size(), "normale"));
    EXPECT_FALSE(cursori.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImportazioneTest, CollezioniParzialiConScelta) {
    Parametri(true);
    Collezioni();
    ASSERT_TRUE(ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    db().execute("INSERT INTO Taglie (Codice) VALUES ('ZZ')");
    CambiaAzienda(3, "Confezioni");
    Org("f314", {F314("A1", "NUO", "0001")});
    Org("f315", {F315("000009", "0001")});
    Org("a300", {Rec(325).at(0, "ART9")});
    Org("a062", {});
    dialoghi.push_back([](QDialog& d) { d.findChild<QPushButton*>("cmdConferma")->click(); });
    EXPECT_TRUE(ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    EXPECT_EQ(aperti, QStringList{"frmSelezioneListiniImport"});
    EXPECT_EQ(righe("Testata_Listini", "rtrim(Cod_list), rtrim(raggr)", "Cod_list"), (QStringList{"A1|NUO", "B2|EXP"}));
    EXPECT_EQ(righe("Articoli", "rtrim(Articolo)", "Articolo"), (QStringList{"ART1", "ART2", "ART9"}));
    EXPECT_EQ(conta("AreeVenditaAgenteZona"), 1);  // only a full import replaces it
    EXPECT_EQ(righe("Taglie", "Codice", "Codice"), QStringList{"ZZ"});
    EXPECT_EQ(aree(), (QStringList{"001|B2|EXP", "002|A1|NUO"}));
}

TEST_F(ImportazioneTest, DischettoChiedeDiNuovo) {
    QDir().mkpath(platform::Paths::toHost("A:\\"));
    // An empty floppy, then one without customers, then Cancel.
    ui->answer(platform::vbOK);
    ui->answer(platform::vbCancel);
    EXPECT_FALSE(ImportaArchiviDaTracciati("ANAGRAFICI", "a:\\", false));
    EXPECT_EQ(boxTexts(), (QStringList{"Inserisci il dischetto con gli archivi !", "Inserisci il dischetto con gli archivi !"}));

    ui->clear();
    Scrivi(QDir(platform::Paths::toHost("A:\\")).filePath("a050"), {Rec(69)}, {});
    ui->answer(platform::vbOK);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbCancel);
    EXPECT_FALSE(ImportaArchiviDaTracciati("ANAGRAFICI", "A:\\", false));
    EXPECT_EQ(boxTexts(), (QStringList{"Inserisci il dischetto con gli archivi !", "Il Dischetto non contiene gli Anagrafici !!",
                                       "Inserisci il dischetto con gli archivi !"}));

    ui->clear();
    Scrivi(QDir(platform::Paths::toHost("A:\\")).filePath("a101"), {A101("0000001", "Alfa")}, {});
    ui->answer(platform::vbOK);
    EXPECT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", "A:\\", false));
    EXPECT_EQ(conta("Clienti"), 1);
}

TEST_F(ImportazioneTest, ArchivioCompresso) {
    Anagrafici();
    // No trasf.zip in the folder.
    EXPECT_FALSE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), true));
    EXPECT_EQ(boxTexts(), QStringList{"File da importare non trovati nel percorso indicato !"});
    // A damaged archive asks whether to try again; then the archive is put right.
    const QString zip = platform::Paths::toHost(Origine()) + "TRASF.ZIP";
    Scrivi(zip, {}, "PK non un archivio");
    ui->clear();
    ui->answer(platform::vbOK);   // the zip window's own report
    ui->answer(platform::vbYes);  // try again
    dialoghiZip = [&] {
        QFile::remove(zip);
        zipfixture::ScriviArchivio(zip, {{"a101", A101("0000001", "Alfa").bytes() + A101("0000002", "Beta").bytes()},
                                         {"ditta", "01\r\n"}});
    };
    EXPECT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), true));
    ASSERT_FALSE(boxTexts().isEmpty());
    // An import restores nothing: it never speaks of a restore.
    EXPECT_EQ(boxTexts().last(), "Estrazione dei file da importare non riuscita. Vuoi riprovare ?");
    EXPECT_EQ(conta("Clienti"), 2);
    EXPECT_EQ(conta("pagamenti"), 0);  // only what the archive held
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

// The zip window that unpacks trasf.zip belongs to the archives window the import runs from.
TEST_F(ImportazioneTest, FinestraZipDellaFinestraArchivi) {
    const QString zip = platform::Paths::toHost(Origine()) + "trasf.zip";
    QDir().mkpath(platform::Paths::toHost(Origine()));
    zipfixture::ScriviArchivio(zip, {{"a101", A101("0000001", "Alfa").bytes()}, {"ditta", "01\r\n"}});
    frmArchivi archivi;
    bool diArchivi = false;
    dialoghiZip = [&] { diArchivi = archivi.findChild<DYNAZIPFORM1*>() != nullptr; };
    EXPECT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), true));
    EXPECT_TRUE(diArchivi);
    EXPECT_EQ(conta("Clienti"), 1);
}

// Entries that would land outside the temporary folder are refused by the zip window.
TEST_F(ImportazioneTest, ArchivioConVociPericolose) {
    const QString zip = platform::Paths::toHost(Origine()) + "trasf.zip";
    QDir().mkpath(platform::Paths::toHost(Origine()));
    zipfixture::ScriviArchivio(zip, {{"../fuori", "x"}, {"a101", A101("0000001", "Alfa").bytes()}});
    EXPECT_FALSE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), true));
    EXPECT_FALSE(QFileInfo::exists(QDir(Tracciati::CartellaTemporanea()).filePath("../fuori")));
    EXPECT_EQ(conta("Clienti"), 0);
}

TEST_F(ImportazioneTest, DatabaseAziendaCreatoDalModello) {
    QFile::remove(percorsoDb);
    Anagrafici();
    EXPECT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
    EXPECT_EQ(conta("Clienti"), 2);
}

// A killed run leaves its copy in its company's temporary folder: the next import empties it,
// unless the process that marked it still runs.
TEST_F(ImportazioneTest, AvanziDiUnaCorsaInterrotta_TolteAllInizioDellImportazione) {
    auto cartella = [](const QString& nome, const QStringList& file) {
        const QString c = platform::Paths::toHost(testsupport::Dati(nome));
        QDir().mkpath(c);
        for (const QString& f : file) zipfixture::ScriviFile(QDir(c).filePath(f), "x");
        return c;
    };
    const QString morta = cartella("TMP02", {"a101", "a300.part~", ".orvelpro-2147483646"});
    const QString viva = cartella("TMP03", {"a101", ".orvelpro-1"});
    const QString senzaSegno = cartella("Tmp04", {"f315"});
    const QString altra = cartella("ALTRO", {"a101"});
    Anagrafici();
    ASSERT_TRUE(ImportaArchiviDaTracciati("ANAGRAFICI", Origine(), false));
    EXPECT_TRUE(QDir(morta).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(senzaSegno).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(viva).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(QDir(altra).entryList(QDir::Files).size(), 1);
    // This run's own folder is emptied at its end, its mark with it.
    EXPECT_TRUE(QDir(Tracciati::CartellaTemporanea()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
