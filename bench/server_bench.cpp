// The server pass on one upload of 1,000 orders of 20 lines each (printing off), over a company
// of 20,000 customers and 20,000 articles. Prints the time of the pass, the orders stored, the
// order rows written and the orders recorded as stored from the upload, then the system calls of
// the same pass per order, counted in a second run of the bench where strace is there to count
// them (a traced pass is slower, so it is not the one timed).
//
//   build/bench/server_bench [orders] [lines] [stampa|nostampa] [conta]

#include "base/FileINI.h"
#include "base/Globals.h"
#include "exchange/server/PassoServer.h"
#include "model/CORVEL.h"
#include "model/ModuleMainParametri.h"
#include "orderentry/frmOrdine.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "ChiamateSistema.h"
#include "DatiGrandi.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

// Writes a company, a settings file and one XML upload, then lets the server pass find the upload
// and turn it into stored orders. The archive rows and the upload are generated from the same
// number patterns, so the customers and articles named in the upload exist in the database. A
// normal run times the pass, reads the results back from the database and then starts this same
// program again to count system calls. That second process builds its own temporary installation
// and ends after its one line of output.
constexpr int kArchivio = 20000;

using bench::Dati;

// Fills articles, prices, colours and customers from one generated number sequence, so that row x
// of each table belongs with row x of the others: ART000042 has serial 42, and its price and its
// colour carry that serial. The statements share a transaction, which is committed before the area
// is added to the second database.
void Riempi() {
    dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
    dao::Transaction tx(db);
    const QString seq = bench::Sequenza(kArchivio);
    db.execute(seq + "INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Perc1, Comp1, Perc2, Comp2, "
                     "Perc3, Comp3, Perc4, Comp4, Perc5, Comp5, Perc6, Comp6, Peso, Peso2, Peso_Oz, Altezza, Altezza2, "
                     "Altezza_YD, Cat_Merc, Titolo, TaglioMinimo, UM, CodiceTaglia) SELECT printf('ART%06d', x), x, "
                     "'Tessuto ' || x, 'Lana', '60', 'WO', '40', 'PA', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '250', "
                     "'0', '7,4', '150', ' ', '59', 'A', '1', 0, 'MT', ' ' FROM seq");
    // Colour type t and cost code 5 appear again in the colour rows, and joined as t5 in the
    // variant of the upload lines. If one is changed, the others have to follow.
    db.execute(seq + "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                     "codi_costo, prezzo, des_costo) SELECT '1001', 'C1', 'BASE', 'EUR', 'MT', x, 't', '5', '12,50', "
                     "' ' FROM seq");
    db.execute(seq + "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo, des_colore, serial) "
                     "SELECT printf('ART%06d', x), 'ROSSO', 't', '5', 'Rosso', x FROM seq");
    // Four digits are a minimum width: customer 42 is 01n0042, while customer 12345 is 01n12345.
    // Upload pads its codes in the same way.
    db.execute(seq + "INSERT INTO Clienti (cliente, Serial, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
                     "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione, Telefono, Fax, Pagamento, "
                     "banca_app1, banca_app2, abi, cab, Agente, Zona, Resa, Spedizioniere, Lingua, sogiva, Cint, cin, "
                     "Codice_Fiscale, Partita_Iva, TipoFido, Importo_Fido, Classe1, Rappr1, Classe2, Rappr2, area_vend, "
                     "div_abi, Conto) SELECT printf('01n%04d', x), x, '01', printf('n%04d', x), 'K', ' ', "
                     "'Cliente ' || x, ' ', 'Via Roma 1', '13900', 'Biella', 'BI', 'ITA', ' ', ' ', "
                     "' ', ' ', ' ', '00000', '00000', '01001', '01', ' ', ' ', '1', 'S', '  ', ' ', 'X', "
                     "'01234567890', ' ', 1000, 'A', ' ', 'B', ' ', 'BASE', 'EUR', ' ' FROM seq");
    db.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
               "('1001', 'C1', 'BASE', 'EUR', 'MT', 'ESTATE')");
    tx.commit();
    dao::Database term = dao::Database::open(Dati("terminal.mdb"));
    // Area 001 points to the list, group, currency and unit used for the price rows above, and the
    // upload names it as its price list.
    term.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                 "Descr_Raggr) VALUES ('01', '001', 'Italia', 'C1', 'BASE', 'EUR', 'MT', 'ITALIA')");
}

// Builds the whole upload in memory as one company element with the orders inside. The numbers
// wrap at the size of the archive, so larger runs reuse customers and articles rather than naming
// unknown ones.
QByteArray Upload(int ordini, int righe) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CordalisMobile>\n<udid>BENCH</udid>\n"
                   "<Version>19.0.1</Version>\n<Azienda Codice=\"01\">\n";
    for (int o = 1; o <= ordini; ++o) {
        // Order 1 is for customer 01n0002, order 19999 for 01n20000, and order 20000 starts again
        // at 01n0001.
        x += "<Ordine Progressivo=\"" + QByteArray::number(o) + "\">\n<ClienteFornitore Barcode=\"1\">\n<Codice>" +
             QStringLiteral("01n%1").arg(o % kArchivio + 1, 4, 10, QLatin1Char('0')).toUtf8() +
             "</Codice>\n</ClienteFornitore>\n<Listino>001</Listino>\n";
        for (int r = 1; r <= righe; ++r) {
            // Consecutive lines take consecutive articles, continuing from one order to the next.
            // With 20 lines, order 1 starts at serial 22, and the last line of order 1000 has
            // wrapped round to serial 21.
            const int serial = (o * righe + r) % kArchivio + 1;
            x += "<DettaglioOrdine Riga=\"" + QByteArray::number(r) + "\">\n<BarcodeArticolo>" +
                 QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0')).toUtf8() +
                 "</BarcodeArticolo>\n<Articolo>" + QStringLiteral("ART%1").arg(serial, 6, 10, QLatin1Char('0')).toUtf8() +
                 "</Articolo>\n<Colore>ROSSO</Colore>\n<UM>MT</UM>\n<Quantita>10</Quantita>\n<Prezzo>12,50</Prezzo>\n"
                 "<VarianteCommerciale>t5</VarianteCommerciale>\n<ListinoApplicatoRiga BarCode=\"001\">"
                 "</ListinoApplicatoRiga>\n</DettaglioOrdine>\n";
        }
        x += "</Ordine>\n";
    }
    x += "</Azienda>\n</CordalisMobile>\n";
    return x;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ordini = argc > 1 ? std::atoi(argv[1]) : 1000;
    // Digits are expected in both sizes; other text is read as 0 by atoi.
    const int righe = argc > 2 ? std::atoi(argv[2]) : 20;
    // "stampa": every order printed, to PDF files in C:\STAMPE.
    const bool stampa = argc > 3 && QByteArray(argv[3]) == "stampa";
    // "conta": the run that counts the pass's system calls.
    const bool conta = argc > 4 && QByteArray(argv[4]) == "conta";
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    int errori = 0;
    // Counts each logged line but shows just the first five, cut to 300 characters, so a run with
    // many messages stays readable.
    frame::SetLogHook([&errori](const QString&, const QString&, const QString& t) {
        if (++errori <= 5) std::fprintf(stderr, "%s\n", qPrintable(t.left(300)));
    });
    gModalitaServer = true;
    const int fiera = bench::FieraMobile();
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        // Mastro 01 is the one the generated customers carry, and the row gives their orders
        // series A starting from number 1.
        db.execute("INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                   "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('01', ?, '01', '  ', 'Italia', 'A', 1)",
                   {fiera});
    }
    Riempi();
    {
        QFile ini(Dati("Orvel.ini"));
        ini.open(QIODevice::WriteOnly);
        // The barcode length of 6 matches the six-digit barcodes written by Upload. The file is
        // closed at the end of this block, before the settings are loaded.
        ini.write("[GENERAL]\r\nIOSDevice=True\r\nPathApache=C:\\WEB\\orvel.xml\r\nIOSAziendaMobile=01\r\n"
                  "IOSLungBarcodeArticolo=6\r\nIOSLimiteUploadMB=100\r\n");
        // Without printing, the orders are just recorded. With it, the printer setting names a
        // folder, which is created here and searched for PDF files after the pass.
        ini.write(stampa ? "IOSRegistraNoStampa=False\r\nStampante=C:\\STAMPE\r\n" : "IOSRegistraNoStampa=True\r\n");
        if (stampa) QDir().mkpath(platform::Paths::toHost(QStringLiteral("C:\\STAMPE")));
    }
    // Has to follow Riempi, so that the copy includes the sales area.
    dao::Database::copyFile(Dati("terminal.mdb"), Dati("terminalsrv.mdb"));
    gAziendaCorrente = QStringLiteral("01");
    // The settings are read from the file before the parameters are loaded, and the server window
    // is asked for last. All of this comes before the timer, so it is not part of the pass.
    gApplicazione->FileINI().Load();
    ModuleMain::CaricaParametri();
    frmOrdine::FinestraServer();

    const QString uploads = platform::Paths::makePath(QStringLiteral("C:\\WEB\\Uploads"));
    {
        // The upload is written in its own block, so the file is closed and complete on disk when
        // the pass starts.
        QFile f(QDir(uploads).filePath("Ordine_bench_1_1_1.xml"));
        f.open(QIODevice::WriteOnly);
        f.write(Upload(ordini, righe));
    }
    // The pass waits a second for a file still being written: that second is not the server's work.
    std::optional<bench::ChiamateSistema> chiamate;
    // Created just before the pass, so the preparation above is not counted. In a normal run it
    // stays empty and adds no cost.
    if (conta) chiamate.emplace();
    QElapsedTimer t;
    t.start();
    const bool ok = server::executeAsServer();
    const double s = t.elapsed() / 1000.0;
    // The counting run stops in this branch. It does not reach the code at the end that starts
    // another process, so the program launches itself once at most.
    if (conta) {
        std::printf("per order: %s\n", qPrintable(chiamate->Riassunto(ordini)));
        chiamate.reset();
        frmOrdine::RilasciaFinestraServer();
        gApplicazione.Rilascia();
        return ok ? 0 : 1;
    }
    dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
    // The results are counted in the database after the pass, which shows what was really stored
    // independently of the returned flag.
    const int testate = db.scalar("SELECT count(*) FROM TestateOrdiniFiera").toInt();
    const int righeScritte = db.scalar("SELECT count(*) FROM RigheOrdiniFiera").toInt();
    const int registrati = db.scalar("SELECT count(*) FROM OrdiniCaricati").toInt();
    // A missing folder gives an empty list, so a run without printing reports 0.
    const int pdf = int(QDir(platform::Paths::toHost(QStringLiteral("C:\\STAMPE"))).entryList({"*.pdf"}).size());
    std::printf("%d PDF files\n", pdf);
    std::printf("server pass, %d orders x %d lines: %s %.2f s (of which 1.00 s the wait for a growing file), "
                "%d orders stored, %d rows, %d orders recorded with their upload, %d log lines\n",
                ordini, righe, ok ? "ok" : "ERR", s, testate, righeScritte, registrati, errori);
    frmOrdine::RilasciaFinestraServer();
    gApplicazione.Rilascia();
    QProcess conteggio;
    // The same sizes are passed on, so the calls per order describe an equal pass. The third
    // argument is spelled out even without printing, because conta is recognised only in fourth
    // place.
    conteggio.start(QCoreApplication::applicationFilePath(),
                    {QString::number(ordini), QString::number(righe),
                     QLatin1String(stampa ? "stampa" : "nostampa"), QStringLiteral("conta")});
    // Waits without a time limit, since a traced pass can be long. If the process could not be
    // started, the line about the calls is simply absent.
    if (conteggio.waitForFinished(-1)) {
        // Just the summary line is taken over from the second run's output; anything else it
        // prints is dropped.
        for (const QByteArray& riga : conteggio.readAllStandardOutput().split('\n'))
            if (riga.startsWith("per order:")) std::printf("%s\n", riga.constData());
    }
    return 0;
}
