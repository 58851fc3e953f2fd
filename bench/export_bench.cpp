// The order export of a large fair: 5,000 orders with 20 rows each (100,000 rows) and 5,000 new
// customers, written as the four fixed-layout files and as the three mailed text files, and the
// rows marked in one transaction. Prints rows per second for each.
//
//   build/bench/export_bench [divisor]

#include "base/Globals.h"
#include "exchange/esportazione/Modulo_Export.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Fills one company with orders and times three steps of the export through one helper that
// returns seconds. The fixed-layout export returns a result object, which the marking then takes
// as its input, so those two run in that order. The marks are then cleared and the mailed files
// written from the same orders. The data lives under a temporary root, and the application object
// is built after the databases are in place and released before that root goes.
double Misura(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    // Each request to the user gets a default reply, so no dialog can stop the run.
    platform::Ui::setResponder([](const platform::UiRequest&) { return platform::UiReply{}; });
    const QString dati = platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO"));
    QDir().mkpath(dati + "/Azienda01");
    // QFile::copy does not overwrite; the folder is new, so there is nothing in the way.
    QFile::copy(schema::EnsureTemplate(schema::DbKind::Configurazione), dati + "/configurazione.mdb");
    QFile::copy(schema::EnsureTemplate(schema::DbKind::Terminal), dati + "/terminal.mdb");
    int fiera = 0;
    {
        dao::Database db = dao::Database::open(dati + "/configurazione.mdb");
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', '001', "
                   "'Tessitura', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
                   "DataArc, Scadenza) VALUES ('Fiera', '20240110', 'S', 1, 0, ' ', ' ')");
        // Read straight after the insert of the fair, before another insert replaces the value.
        // The orders below carry this number.
        fiera = int(db.lastInsertId());
        db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                   "DescrizioneCollezione) VALUES (?, '01', '01', 'L01', 'C')",
                   {fiera});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    const QString kalmir = dati + "/Azienda01/kalmir.mdb";
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), kalmir);
    ModuleMain::AggiornaDatabaseAzienda(kalmir);
    gAziendaCorrente = QStringLiteral("01");
    // Built here, once the current company is set, so that its start-up does not fall into the
    // first timing.
    gApplicazione.get();

    const int scala = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    // A divisor of 10 gives 500 orders and 10,000 rows. One above 5000 would leave no orders, as
    // the division drops the remainder.
    const int ordini = 5000 / scala, righe = 20;
    {
        dao::Database db = dao::Database::open(kalmir);
        // One transaction for all orders; a commit per row would make the filling far longer than
        // the parts being timed.
        dao::Transaction tx(db);
        for (int o = 1; o <= ordini; ++o) {
            // Order 12 belongs to customer "01n0012", whose Sotconto is "n000012". Each order has
            // a customer of its own, and four digits are enough for 5,000.
            const QString cliente = QStringLiteral("01n%1").arg(o, 4, 10, QLatin1Char('0'));
            db.execute("INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1, indirizzo, Localita) "
                       "VALUES (?, '01', ?, ?, 'Via Roma 1', 'Milano')",
                       {cliente, QStringLiteral("n%1").arg(o, 6, 10, QLatin1Char('0')), QStringLiteral("Cliente %1").arg(o)});
            db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
                       "Note) VALUES (?, 'A', ?, '20240315', ?, '01001', 'Consegna rapida')",
                       {fiera, o, cliente});
            // The 20 articles are the same in each order; a row is told apart by its order number
            // and row number.
            for (int r = 1; r <= righe; ++r)
                db.execute("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, "
                           "SerieTipo, Qta, Prezzo, L_Collezione, L_Raggr, L_Divisa, L_Um) VALUES (?, 'A', ?, ?, ?, "
                           "'0001', 'S1', 12.5, '12,50', 'L01', 'R1', 'EUR', 'MT')",
                           {fiera, o, r, QStringLiteral("ART%1").arg(r, 6, 10, QLatin1Char('0'))});
        }
        tx.commit();
    }
    // The rates divide this planned count, not a count of what was written, so they mean something
    // only when the line ends in "ok".
    const int totale = ordini * righe;
    Modulo_Export::Esportazione e;
    const double tFile = Misura([&] { e = Modulo_Export::EsportaTracciati(QStringLiteral("TUTTO"), {}); });
    // Works on the result of the export just made, so it must come before e is assigned again for
    // the mailed files.
    const double tMarche = Misura([&] { Modulo_Export::MarcaTrasferite(e); });
    Modulo_Export::Elimina(e);
    std::printf("fixed-layout files: %d rows in %.2f s (%.0f rows/s), %s\n", totale, tFile, totale / tFile,
                e.riuscita ? "ok" : qPrintable(e.errore));
    std::printf("marks: %d rows in %.2f s (%.0f rows/s)\n", totale, tMarche, totale / tMarche);
    // Puts the flag of every row back to '0', so the mailed export starts from the same rows as
    // the first one. It is outside the timings.
    dao::Database::open(kalmir).execute("UPDATE RigheOrdiniFiera SET DaTrasferire = '0'");
    const double tMail = Misura([&] { e = Modulo_Export::ScriviFileEmail(QStringLiteral("00001"), QStringLiteral("090000")); });
    Modulo_Export::Elimina(e);
    // A failed export shows its error text here and leaves the exit code at 0.
    std::printf("mailed files: %d rows in %.2f s (%.0f rows/s), %s\n", totale, tMail, totale / tMail,
                e.riuscita ? "ok" : qPrintable(e.errore));
    gApplicazione.Rilascia();  // while the drive root still stands
    return 0;
}
