// Article look-ups and windows on a large company: 20,000 articles, 500,000 price rows over
// 2,000 price-list headers, 200,000 article-colour links, 20 size grids and 1,000 themes.
//
//   build/bench/articoli_bench

#include "archives/CSearchArt.h"
#include "archives/CSearchColore.h"
#include "archives/GlobaliArticoli.h"
#include "archives/ModuloArticolo.h"
#include "archives/ModuloColori.h"
#include "archives/frmArtColori.h"
#include "archives/frmArticolo.h"
#include "archives/frmPrezzi.h"
#include "archives/frmSearchArt.h"
#include "archives/frmTaglie.h"
#include "archives/frmTemi.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "model/CORVEL.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Fills one company's database with generated rows, then either photographs the article windows or
// times look-ups, creations and window openings on it. Riempi writes the data whose codes and
// serials the later steps look up, so its formulas and the literals in main belong together. main
// sets the current company, its collections and a dialog executor as global state before any
// window is built. Each timed step is an entry in a table, run by one loop that prints its best
// and mean time.
constexpr int kArticoli = 20000;
constexpr int kTestate = 2000;
// Tied to kArticoli: the fill gives each article 25 price rows and 10 colours, so 500000 / 25 and
// 200000 / 10 both come to 20000. Changing one constant alone leaves articles without rows, or
// rows for articles that do not exist.
constexpr int kPrezzi = 500000;
constexpr int kColori = 200000;
constexpr int kTaglie = 20;
constexpr int kTemi = 1000;

QString Dati(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

// A prefix only: the caller appends the statement that reads seq. The first row is produced
// without testing the limit, so an n below 1 still yields the number 1.
QString Sequenza(int n) {
    return QStringLiteral("WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < %1) ")
        .arg(n);
}

// One transaction covers all the inserts, which spares a commit per statement. Price row x points
// to header (x % 80) * 25 + 1 and repeats that header's code, list and grouping: row 1 belongs to
// article 1 and header 26, thus 0026, C26 and R00026. The prices therefore use 80 of the 2,000
// headers, and the 25 rows of an article fall on 25 different ones.
void Riempi(const QString& percorso) {
    dao::Database db = dao::Database::open(percorso);
    dao::Transaction tx(db);
    // Article 12345 becomes ART012345 with extended serial 8000000012345 and size grid 05, the
    // values the timed look-ups rely on.
    db.execute(Sequenza(kArticoli) +
               "INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, UM, SerialEsteso, CodiceTaglia) "
               "SELECT printf('ART%06d', x), x, printf('Tessuto %d lana', x), 'seconda', 'MT', "
               "printf('8%012d', x), printf('%02d', x % 20) FROM seq");
    db.execute(Sequenza(kTestate) +
               "INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) "
               "SELECT printf('%04d', x), printf('C%d', x % 40), printf('R%05d', x), 'EUR', 'MT', 'Gruppo' FROM seq");
    // 25 price lists per article (500,000 rows).
    db.execute(Sequenza(kPrezzi) +
               "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
               "codi_costo, prezzo) SELECT printf('%04d', (x % 80) * 25 + 1), printf('C%d', ((x % 80) * 25 + 1) % 40), "
               "printf('R%05d', (x % 80) * 25 + 1), 'EUR', 'MT', (x - 1) / 25 + 1, 'A', 'B', '   10,00' FROM seq");
    // Row 123456, the serial looked up below, is colour 7 of ART012346.
    db.execute(Sequenza(kColori) +
               "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo, des_colore, serial) "
               "SELECT printf('ART%06d', (x - 1) / 10 + 1), printf('%12d', x % 10 + 1), 'A', 'B', 'Colore', x FROM seq");
    // x - 1 gives the codes 00 to 19, the same range as x % 20 in the articles.
    db.execute(Sequenza(kTaglie) +
               "INSERT INTO Taglie (Codice, Taglia1, Taglia2, Taglia3) SELECT printf('%02d', x - 1), 'S', 'M', 'L' FROM seq");
    db.execute(Sequenza(kTemi) + "INSERT INTO Temi (Serial, Componente) SELECT x, x + 5000 FROM seq");
    tx.commit();
}

// A label and the step it times. The step runs several times in a row, so it must be repeatable.
struct Misura {
    const char* nome;
    std::function<void()> passo;
};

}  // namespace

int main(int argc, char** argv) {
    // ARTICOLI_SCHERMATE=<folder>: under a display, each window is also saved as a picture of
    // the screen there, to be looked at.
    const QString schermate = qEnvironmentVariable("ARTICOLI_SCHERMATE");
    if (schermate.isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    frame::SetLogHook([](const QString&, const QString&, const QString&) {});
    QDir().mkpath(Dati("Azienda01"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
    dao::Database::open(Dati("configurazione.mdb"))
        .execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                 "'Lanificio', 3)");
    const QString percorso = Dati("Azienda01\\kalmir.mdb");
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), percorso);
    // The upgrade comes before the filling, so it works on the bare template and not on the large
    // tables.
    ModuleMain::AggiornaDatabaseAzienda(percorso);
    gAziendaCorrente = QStringLiteral("01");
    QElapsedTimer t;
    t.start();
    Riempi(percorso);
    std::printf("filling: %lld ms\n", static_cast<long long>(t.elapsed()));
    // Both the extended serials filled above (8 and twelve digits) and those created below (9 and
    // twelve digits) are 13 characters long.
    gApplicazione->FileINI().AppLungBarcodeArticolo = QStringLiteral("13");
    QStringList collezioni;
    // C0 to C39 are the lists that x % 40 produces in the headers.
    for (int i = 0; i < 40; ++i) collezioni << QStringLiteral("C%1").arg(i);
    auto combo = std::make_shared<ComboAzienda>();
    combo->Azienda = gAziendaCorrente;
    for (const QString& c : collezioni) combo->AggiungiCollezione(c);
    gComboAziendaCorrente = combo;
    // Shows the dialog, lets pending events run and returns 0 at once, so a dialog run through it
    // does not wait for a user to close it.
    ModuloFinestre::ImpostaEsecutore([](QDialog& d) {
        d.show();
        QApplication::processEvents();
        return 0;
    });
    if (!schermate.isEmpty()) {
        // The whole screen is grabbed, so the window is raised first and given event rounds and a
        // pause to be drawn. Hiding it afterwards keeps it out of the next picture.
        auto foto = [&](QDialog& d, const QString& nome) {
            d.show();
            d.raise();
            d.activateWindow();
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            QThread::msleep(300);
            QApplication::processEvents();
            QApplication::primaryScreen()->grabWindow(0).save(QDir(schermate).filePath(nome + ".png"));
            d.hide();
        };
        gModalitaArticolo = "VAR";
        gSerialArticoloCorrente = 12345;
        {
            frmArticolo f;
            f.Form_Load();
            foto(f, "frmArticolo");
        }
        {
            frmPrezzi f;
            foto(f, "frmPrezzi");
        }
        {
            frmArtColori f;
            f.Form_Load();
            foto(f, "frmArtColori");
        }
        {
            frmTemi f;
            f.TV_TEMI->expandAll();
            foto(f, "frmTemi");
            // The printed tree too, as a PDF in the same folder.
            platform::ProfileIni::write(Dati("Orvel.ini"), "GENERAL", "Stampante", schermate);
            f.Command4_Click();
        }
        {
            frmTaglie f;
            foto(f, "frmTaglie");
        }
        {
            frmSearchArt f;
            f.txtDescr->setText("tessuto 12");
            foto(f, "frmSearchArt");
            CSearchArt s;
            s.DatabaseName = percorso;
            s.DescrizioneArticolo = "tessuto 12";
            s.SEARCH();
            frmArtTrovati l(s);
            foto(l, "frmArtTrovati");
        }
        // This branch returns early and never reaches the release at the end of main.
        gApplicazione.Rilascia();
        return 0;
    }

    // Walks through every hit, so that fetching the rows is timed along with the search.
    auto cerca = [&](const QString& codice, const QString& descr) {
        CSearchArt s;
        s.DatabaseName = percorso;
        s.CodiceArticolo = codice;
        s.DescrizioneArticolo = descr;
        int n = 0;
        if (s.SEARCH())
            for (; !s.SearchResult.eof(); s.SearchResult.moveNext()) ++n;
        return n;
    };
    // Starts beyond the filled serials. Both creation steps raise this one counter before use, so
    // no lap repeats a number: six runs of CreaPrezzi take 20101 to 20106, and the next step
    // begins at 20107.
    int nuovo = kArticoli + 100;
    const Misura misure[] = {
        {"SEARCH by code (contains '1234')", [&] { cerca("1234", ""); }},
        {"SEARCH by description ('lana 1999')", [&] { cerca("", "tessuto 1999"); }},
        {"exact code look-up", [&] { CSearchArt s; s.DatabaseName = percorso; s.getSerialByCodice("ART012345"); }},
        {"getSerialBySerialEsteso", [&] { CSearchArt s; s.DatabaseName = percorso; s.getSerialBySerialEsteso("8000000012345"); }},
        {"article with colours and size grid",
         [&] {
             // The database is opened in every lap, so the figure includes the opening.
             auto db = dao::Database::open(percorso);
             auto a = db.openRecordset("SELECT CodiceTaglia FROM Articoli WHERE Articolo = ?", {"ART012345"});
             auto c = db.openRecordset("SELECT * FROM Colori WHERE Articolo = ?", {"ART012345"});
             while (!c.eof()) c.moveNext();
             auto g = db.openRecordset("SELECT * FROM Taglie WHERE Codice = ?", {a.value(0)});
         }},
        {"CSearchColore by serial", [&] { CSearchColore c; c.DatabaseName = percorso; c.serialColore = 123456; c.SEARCH(); }},
        {"CreaPrezzi over 2,000 headers", [&] { ModuloArticolo::CreaPrezzi(++nuovo, collezioni); }},
        {"creaArticolAsServer over 2,000 headers",
         [&] {
             CSearchArt s;
             s.DatabaseName = percorso;
             CDMOrdineDettaglio riga;
             riga.serial = QStringLiteral("9%1").arg(++nuovo, 12, 10, QLatin1Char('0'));
             riga.UM = QStringLiteral("MT");
             // A failed creation is still timed; the message warns that the figure then does not
             // stand for a completed one.
             if (s.creaArticolAsServer(&riga) < 1) std::printf("  creation failed: %s\n", qPrintable(gErroreServer));
         }},
        {"open frmArticolo (change)",
         [&] {
             gModalitaArticolo = "VAR";
             gSerialArticoloCorrente = 12345;
             frmArticolo f;
             f.Form_Load();
         }},
        {"open frmPrezzi", [&] { gSerialArticoloCorrente = 12345; frmPrezzi f; }},
        {"company lookup lists (once, when the company is chosen)",
         [&] {
             // A fresh object instead of the shared one, so each lap loads its lists from nothing.
             ComboAzienda c;
             c.Azienda = gAziendaCorrente;
             for (const QString& k : collezioni) c.AggiungiCollezione(k);
             c.CaricaComboOrdine();
         }},
        {"open frmArtColori (20,000 articles)", [&] { frmArtColori f; f.Form_Load(); }},
        {"frmSearchArt with its hit list ('tessuto 1')",
         [&] {
             frmSearchArt f;
             f.txtDescr->setText("tessuto 1");
             f.cmdOK_Click();
         }},
        {"open frmTemi (1,000 themes)", [&] { frmTemi f; }},
        {"open frmTaglie", [&] { frmTaglie f; }},
    };
    for (const Misura& m : misure) {
        m.passo();  // warm
        // -1 means no lap has been taken yet; starting from 0 would leave the best time at 0.
        qint64 migliore = -1, totale = 0;
        const int volte = 5;
        for (int i = 0; i < volte; ++i) {
            t.start();
            m.passo();
            // Fractions of a millisecond are dropped in each lap and again in the mean: five laps
            // of 1.9 ms count as 1 each and give a mean of 1.
            const qint64 ms = t.nsecsElapsed() / 1000000;
            totale += ms;
            if (migliore < 0 || ms < migliore) migliore = ms;
        }
        std::printf("%-48s best %4lld ms, mean %4lld ms\n", m.nome, static_cast<long long>(migliore),
                    static_cast<long long>(totale / volte));
    }
    // Settings are saved while the data folder and the application still stand.
    gApplicazione.Rilascia();
    return 0;
}
