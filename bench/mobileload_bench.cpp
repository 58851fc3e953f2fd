// The mobile app's master-data documents on a large company: 20,000 customers with a destination
// each, 20,000 articles with three colours and two price rows each, one sales area. Times the full
// document and the two-level documents and gives records per second (customers + articles +
// colours + prices written).
//
//   build/bench/mobileload_bench
//   ORVEL_BENCH_OUT=dir build/bench/mobileload_bench   (keeps the documents in dir)

#include "base/Globals.h"
#include "exchange/mobile/ModuloCaricaMobile.h"
#include "model/CORVEL.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "DatiGrandi.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRighe = 20000;

using bench::Dati;

// Fills the company's database and then the terminal one, each in its own transaction. The seq
// text goes in front of an insert and supplies the x that numbers the rows, so the tables join by
// computing the same key from the same x. The tables themselves must already exist.
void Riempi() {
    dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
    // One transaction around all the inserts saves a commit to disk for each statement.
    dao::Transaction tx(db);
    const QString seq = bench::Sequenza(kRighe);
    // x serves both as the Serial and in the code: x = 1 gives serial 1 and ART000001. The prices
    // refer to the serial, the colours to the code.
    db.execute(seq + "INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Perc1, Comp1, Perc2, Comp2, "
                     "Perc3, Comp3, Perc4, Comp4, Perc5, Comp5, Perc6, Comp6, Peso, Peso2, Peso_Oz, Altezza, Altezza2, "
                     "Altezza_YD, Cat_Merc, Titolo, TaglioMinimo) SELECT printf('ART%06d', x), x, 'Tessuto ' || x, "
                     "'Lana', '60', 'WO', '40', 'PA', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '250', '0', '7,4', '150', "
                     "' ', '59', 'A', '1', 100 FROM seq");
    // The join with the two-row table t gives each article one price for type 't' and one for 'c',
    // 40,000 rows in all.
    db.execute(seq + "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                     "codi_costo, prezzo, des_costo) SELECT '1001', 'C1', 'BASE', 'EUR', 'MT', x, t, '5', '12,50', ' ' "
                     "FROM seq, (SELECT 't' AS t UNION ALL SELECT 'c')");
    // x * 3 + n keeps the serials unique: article 1 takes 3, 4 and 5, article 2 takes 6, 7 and 8.
    // Type 't' and cost code '5' match the first of each article's two prices.
    db.execute(seq + "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo, des_colore, serial) "
                     "SELECT printf('ART%06d', x), c, 't', '5', 'Colore ' || c, x * 3 + n FROM seq, "
                     "(SELECT 'ROSSO' AS c, 0 AS n UNION ALL SELECT 'BLU', 1 UNION ALL SELECT 'VERDE', 2)");
    // The customer code is Mastro and Sotconto joined: '01' and 'C000001' make 01C000001. The
    // country codes cycle through 40 values, N00 to N39.
    db.execute(seq + "INSERT INTO Clienti (cliente, Serial, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
                     "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione, Telefono, Fax, Pagamento, "
                     "banca_app1, banca_app2, abi, cab, Agente, Zona, Resa, Spedizioniere, Lingua, sogiva, Cint, cin, "
                     "Codice_Fiscale, Partita_Iva, TipoFido, Importo_Fido, Classe1, Rappr1, Classe2, Rappr2, area_vend, "
                     "div_abi, Conto) SELECT printf('01C%06d', x), x, '01', printf('C%06d', x), 'K', ' ', "
                     "'Cliente ' || x, ' ', 'Via Roma 1', '13900', 'Biella', 'BI', printf('N%02d', x % 40), ' ', ' ', "
                     "' ', ' ', ' ', '00000', '00000', '01001', '01', ' ', ' ', '1', 'S', '01', ' ', 'X', "
                     "'01234567890', ' ', 1000, 'A', ' ', 'B', ' ', 'BASE', 'EUR', ' ' FROM seq");
    // Uses the same printf as the customers, so each destination finds its customer.
    db.execute(seq + "INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, cap, Provincia, "
                     "Localita, Nazione) SELECT printf('01C%06d', x), '1', 'Magazzino', 'Via Po 2', '13900', 'BI', "
                     "'Biella', 'ITA' FROM seq");
    // The header must carry the same code, collection, grouping, currency and unit as the price
    // rows above, or they would belong to no list.
    db.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
               "('1001', 'C1', 'BASE', 'EUR', 'MT', 'ESTATE')");
    // The description for cost code '5', which all the colours and prices use.
    db.execute("INSERT INTO CodiciCosto (Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa) VALUES "
               "('5', 'Unito', 'Plain', ' ', ' ', ' ')");
    tx.commit();
    // The terminal database has a connection and a transaction of its own; the commit above does
    // not cover it.
    dao::Database term = dao::Database::open(Dati("terminal.mdb"));
    dao::Transaction t2(term);
    term.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                 "Descr_Raggr) VALUES ('01', '001', 'Italia', 'C1', 'BASE', 'EUR', 'MT', 'ITALIA')");
    // The same 40,000 prices again, this time under sales area 001, whose row is inserted just
    // before. The seq text can be reused because it is plain SQL not tied to a connection.
    term.execute(seq + "INSERT INTO Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
                       "Raggr, Divisa, Um) SELECT '01', '001', 'C1', x, t, '5', '12,50', 'BASE', 'EUR', 'MT' FROM seq, "
                       "(SELECT 't' AS t UNION ALL SELECT 'c')");
    t2.commit();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nobody is there to answer a dialog, so this is set before any of the program's work starts.
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    // The hook takes the log messages and drops them.
    frame::SetLogHook([](const QString&, const QString&, const QString&) {});
    // Goes before Riempi, which only inserts rows and creates no tables.
    bench::FieraMobile();
    Riempi();
    gAziendaCorrente = QStringLiteral("01");
    ModuleMain::CaricaParametri();
    // This and the barcode lengths are set after CaricaParametri, so nothing that call loads can
    // replace them.
    gApplicazione->FileINI().AppAziendaMobile = QStringLiteral("01");
    gLungBarcodeArticolo = gLungBarcodeColore = gLungBarcodeCliente = gLungBarcodeListino = gLungBarcodeSerie =
        QStringLiteral("8");
    gPathExportApache = QStringLiteral("C:\\WEB\\orvel.xml");
    // The folder of the export path is created here, ahead of the first document.
    QDir().mkpath(platform::Paths::toHost(QStringLiteral("C:\\WEB")));

    // 40,000 customers and articles, 60,000 colours and 40,000 prices make 140,000 records.
    // Destinations are left out, and both measurements divide by this same figure.
    const double record = kRighe * 2.0 + kRighe * 3.0 + kRighe * 2.0;
    // Times one loader, then adds up the sizes of the files it is expected to leave in C:\WEB. The
    // sizes are read after the clock, and a file that is not there adds 0 bytes.
    auto misura = [&](const char* nome, const std::function<bool(QLabel&)>& carica, const QStringList& file) {
        QLabel etichetta;
        QElapsedTimer t;
        t.start();
        // A false result prints as ERR on the line and does not stop the next measurement.
        const bool ok = carica(etichetta);
        const double s = t.elapsed() / 1000.0;
        qint64 byte = 0;
        for (const QString& f : file) byte += QFileInfo(platform::Paths::toHost("C:\\WEB\\" + f)).size();
        std::printf("%-28s %s %8.2f s  %10.0f records/s  %lld bytes\n", nome, ok ? "ok " : "ERR", s, record / s,
                    static_cast<long long>(byte));
        // Kept where ORVEL_BENCH_OUT says, to compare the documents of two builds byte for byte.
        const QString copia = qEnvironmentVariable("ORVEL_BENCH_OUT");
        if (!copia.isEmpty())
            for (const QString& f : file) {
                // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first.
                // The target directory must exist already, as copying does not create it.
                QFile::remove(QDir(copia).filePath(f));
                QFile::copy(platform::Paths::toHost("C:\\WEB\\" + f), QDir(copia).filePath(f));
            }
    };
    misura("full document (orvel.xml)", ModuloArchivi::CaricaDispositivoMobile, {"orvel.xml"});
    // This loader leaves two files, and the byte count printed is their sum.
    misura("LEV1 + LEV3 documents", ModuloArchivi::CaricaModAppFuoriFiera, {"K01.LEV1.xml", "K01.LEV3.xml"});
    gApplicazione.Rilascia();
    return 0;
}
