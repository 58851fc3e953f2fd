// The order download's own share of the work, without the order builder: staging, collections
// and lines, customer rules and the sweeps. One company with 20,000 articles in five price lists
// of one sales area, a fair of one offer per line. Times 1,000 server orders of 20 lines, each
// its own download, and one desktop record file of 3,000 choices.
//
//   build/bench/scarico_bench [orders]

#include "base/Globals.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "model/CORVEL.h"
#include "orderentry/frmOrdine.h"
#include "orders/ModuloOrdine.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Drives the order download in its two modes over the same small company, with the order builder
// replaced by one that does nothing. In server mode the choices go through a global list in memory
// and an order object is passed in; in desktop mode they are encoded into a record file and no
// order object is given. Both modes draw their records from one helper and use one window, and the
// global mode flag has to be switched between them. The database rows and the helper's fixed codes
// must agree, or the choices would refer to an area or customer that is not there.
constexpr int kArticoli = 20000;
constexpr int kListini = 5;
// Not a constant like its neighbours, because the first command-line argument replaces it.
int kOrdini = 1000;
constexpr int kRigheOrdine = 20;
constexpr int kSceltePc = 3000;

QString Dati(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

// Gives one choice that differs from the others in the article alone. Company 01, area 001 and
// customer C1 match the rows inserted in main, and Normalizza runs last, once the fields are
// filled.
RecordR5 Scelta(int serial) {
    RecordR5 r;
    r.Azienda = QStringLiteral("01");
    r.CodiceArea = QStringLiteral("001");
    r.AziendaCli = QStringLiteral("01");
    r.Cliente = QStringLiteral("C1");
    r.SerialArticolo = serial;
    r.Colore = QStringLiteral("ROSSO");
    r.TipoQta = QStringLiteral("4");
    r.Qta = QStringLiteral("10");
    r.Prezzo = 1500;
    r.Normalizza();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1) kOrdini = std::atoi(argv[1]);
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    int righeLog = 0;
    // The hook holds a reference to this local counter. The count is printed with the server
    // result, so lines logged by the desktop part do not appear in it.
    frame::SetLogHook([&](const QString&, const QString&, const QString&) { ++righeLog; });
    QDir().mkpath(Dati("Azienda01"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda01\\kalmir.mdb"));
    platform::ProfileIni::write(Dati("Orvel.ini"), QStringLiteral("GENERAL"), QStringLiteral("TipoTerm"),
                                QStringLiteral("0"));
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                   "'TESSITURA', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                   "ClientiDiversi, DataArc, Scadenza) VALUES ('FIERA', '20260110', 'F', 1, 0, ' ', ' ')");
        // Kept before the next inserts change the last id; the five lists and the active fair
        // refer to it.
        const qint64 fiera = db.lastInsertId();
        // Line L1 goes with collection A1 and so on up to L5 with A5, the same collections that
        // get an area row and prices below.
        for (int l = 1; l <= kListini; ++l)
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, '01', ?, ?, 'C')",
                       {fiera, QStringLiteral("L%1").arg(l), QStringLiteral("A%1").arg(l)});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    {
        dao::Database t = dao::Database::open(Dati("terminal.mdb"));
        for (int l = 1; l <= kListini; ++l)
            t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                      "VALUES ('01', '001', 'ITALIA', ?, 'R1', 'EUR', 'MT')",
                      {QStringLiteral("A%1").arg(l)});
        dao::Database a = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tr(a);
        // Each article is priced in exactly one of the five collections: serial 7 is in A3, and
        // serial 5 in A1. That leaves 4,000 articles to a collection, and the download has to find
        // the right one.
        for (int s = 1; s <= kArticoli; ++s)
            a.execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                      "prezzo, des_costo) VALUES (?, 'R1', 'EUR', 'MT', ?, ' ', ' ', '10', '')",
                      {QStringLiteral("A%1").arg(1 + s % kListini), s});
        a.execute("INSERT INTO Clienti (cliente, mastro, ragione_sociale1) VALUES ('C1', 'C1', 'ROSSI')");
        tr.commit();
    }
    // Copied after the block above has ended and its connection is closed, so the copy contains
    // the five area rows.
    QFile::copy(Dati("terminal.mdb"), Dati("terminalsrv.mdb"));

    // The download's own share: each group is handed to a builder that does nothing.
    scarico::ImpostaCostruttoreOrdine([](frmOrdine&, const CDMOrdine*) {});
    // Held by pointer so that the window can be destroyed before the application object is
    // released at the end.
    auto finestraPtr = std::make_unique<frmOrdine>();
    frmOrdine& finestra = *finestraPtr;
    CDMOrdine ordine;
    gModalitaServer = true;
    QElapsedTimer t;
    t.start();
    {
        // As the server pass holds them over one upload.
        dao::SharedConnections connessioni;
        // Lives as long as the shared connections, across the whole loop, so what is remembered
        // for one order can serve the next. Both go at the end of the block, before the time is
        // read.
        ModuloOrdine::LettureRicordate letture;
        for (int o = 0; o < kOrdini; ++o) {
            // Drops the previous order's choices and leaves one blank record at index 0; the real
            // choices start at index 1.
            gScelteServer.assign(1, RecordR5());
            for (int r = 0; r < kRigheOrdine; ++r)
                gScelteServer.push_back(Scelta(1 + (o * 37 + r * 997) % kArticoli));
            scarico::ScaricoRecord(finestra, false, &ordine);
        }
    }
    const double server = double(t.nsecsElapsed()) / 1e9;
    std::printf("server: %d orders of %d lines: %.2f s (%.2f ms an order), %d log lines\n", kOrdini, kRigheOrdine,
                server, server * 1000 / kOrdini, righeLog);

    // From here the download takes its choices from the record file instead of the list in memory.
    gModalitaServer = false;
    QByteArray byte;
    // The encoded records are joined with no separator. 7919 shares no factor with 20,000, so the
    // 3,000 choices name different articles; i = 3 gives serial 3758.
    for (int i = 0; i < kSceltePc; ++i) byte += Scelta(1 + (i * 7919) % kArticoli).Codifica();
    QFile f(scarico::PercorsoR5());
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(f.fileName()).absolutePath());
    f.open(QIODevice::WriteOnly);
    f.write(byte);
    // Closed before the timer restarts, so the bytes are in the file when the download reads it
    // and writing them is not measured.
    f.close();
    t.restart();
    scarico::ScaricoRecord(finestra, false, nullptr);
    std::printf("desktop: one record file of %d choices: %.2f s\n", kSceltePc, double(t.nsecsElapsed()) / 1e9);
    finestraPtr.reset();
    gApplicazione.Rilascia();
    return 0;
}
