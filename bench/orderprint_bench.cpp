// A 100-line order confirmation printed whole (header row, print rows, layout, PDF file) on a
// company of 50,000 customers, 20,000 articles and 500,000 price rows.
//
//   build/bench/orderprint_bench

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ParametriStampa.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Builds a small installation under a temporary root, fills its databases with enough rows to make
// look-ups costly, then prints the same stored order three times and reports each run. The fair's
// id ties the steps together: it comes from the configuration database, goes into the order header
// and rows, and is handed to the print both in the parameters and as an argument. The path root
// has to be set before any path is worked out, and the parameters have to be stored before the
// first print.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    const QString dati = platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO"));
    QDir().mkpath(dati + "/Azienda01");
    QDir().mkpath(dir.path() + "/c/STAMPE");
    // The databases start as copies of the schema templates, so they have their tables before the
    // first insert below.
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), dati + "/configurazione.mdb");
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), dati + "/terminal.mdb");
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), dati + "/Azienda01/kalmir.mdb");
    platform::ProfileIni::write(dati + "/Orvel.ini", "GENERAL", "Stampante", "C:\\STAMPE");
    int fiera = 0;
    {
        auto db = dao::Database::open(dati + "/configurazione.mdb");
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                   "'TESSITURA ESEMPIO SPA', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
                   "DataArc, Scadenza) VALUES ('MILANO UNICA', '20260101', 'S', 1, 0, ' ', ' ')");
        // Read straight after the fair's insert, because the next insert would change the last id.
        // The same value later selects the order to print.
        fiera = int(db.lastInsertId());
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    QElapsedTimer t;
    t.start();
    {
        auto db = dao::Database::open(dati + "/Azienda01/kalmir.mdb");
        // One transaction spans the customers, articles, prices and the order, so these several
        // hundred thousand inserts are committed together at the end rather than one by one.
        dao::Transaction tx(db);
        for (int c = 1; c <= 50000; ++c)
            db.execute("INSERT INTO Clienti (cliente, ragione_sociale1, indirizzo, Localita, Lingua, Pagamento) VALUES "
                       "(?, ?, 'Via Roma 1', 'TORINO', '1', 'P30')",
                       {QString("C%1").arg(c, 6, 10, QChar('0')), QString("CLIENTE %1 SRL").arg(c)});
        for (int a = 1; a <= 20000; ++a)
            db.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Peso, Altezza, Comp1, Perc1, Raggr_Fisc) "
                       "VALUES (?, ?, ?, '280', '150', 'WO', '100', '')",
                       {QString("ART%1").arg(a, 5, 10, QChar('0')), a, QString("TESSUTO %1").arg(a)});
        // Spreads the prices so that an article gets 25 rows, five lists by five colour types. For
        // p = 123456 the list is C1, the serial 3457, the colour type 1 and the cost code 4.
        for (int p = 0; p < 500000; ++p)
            db.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                       "codi_costo, prezzo) VALUES ('01', ?, 'R1', 'EUR', 'MT', ?, ?, ?, '12.50')",
                       {QString("C%1").arg(p / 100000), p % 20000 + 1, QString::number((p / 20000) % 5),
                        QString::number(p % 7)});
        db.execute("INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES ('P30', 'RIMESSA DIRETTA 30 GG')");
        db.execute("INSERT INTO Composizioni (Codice, Comp_Ita) VALUES ('WO', 'LANA')");
        // Customer C025000 lies in the middle of the 50,000 inserted above, and area EST is the
        // one added to terminal.mdb further down.
        db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceArea, "
                   "Linea, datacreazione) VALUES (?, 'A', 1, '20260301', 'C025000', 'EST', '', ?)",
                   {fiera, QDateTime::currentDateTime()});
        for (int r = 1; r <= 100; ++r)
            db.execute("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, UM, Qta, "
                       "Prezzo) VALUES (?, 'A', 1, ?, ?, ?, 'MT', 10, '12,50')",
                       {fiera, r, QString("ART%1").arg(r * 97 % 20000 + 1, 5, 10, QChar('0')), QString::number(100 + r)});
        tx.commit();
    }
    {
        auto t2 = dao::Database::open(dati + "/terminal.mdb");
        // List C2, group R1, EUR and MT are the values carried by the price rows with p from
        // 200000 to 299999, so the order's area leads to existing prices.
        t2.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
                   "('01', 'EST', 'ESTERO', 'C2', 'R1', 'EUR', 'MT')");
    }
    std::printf("data: %lld ms\n", static_cast<long long>(t.elapsed()));
    gAziendaCorrente = "01";
    ParametriStampa p;
    p.CodiceAzienda = "01";
    p.Manifestazione = fiera;
    p.Intestazione = "TESSITURA ESEMPIO SPA";
    p.ReportStampa = "OFFSTD.RPT";
    p.TotaleOrdine = p.pagamento = true;
    p.Update();
    // Closed before the timed loop, so the first run does not begin with this connection already
    // open.
    gDbCondiviso.close();

    for (int giro = 1; giro <= 3; ++giro) {
        // Restarted for each run, so the filling time printed above and the earlier runs stay out
        // of the figure.
        t.restart();
        const bool ok = ModuloOrdine::StampaOrdine(fiera, "A", 1, 1, true);
        std::printf("StampaOrdine, 100 lines to PDF (run %d): %lld ms%s\n", giro, static_cast<long long>(t.elapsed()),
                    ok ? "" : " FAILED");
    }
    // The application object goes while the Qt application still stands.
    gApplicazione.Rilascia();
    return 0;
}
