// The order window on full master data: 50,000 customers, 20,000 articles, 500,000 price rows and
// 100,000 stored orders in one company database, five price lists of the company in the active
// fair. Times the opening of the window with its lookup lists, the window prepared for a change
// (the order list of the fair), and a stored 100-line order loaded into it with its prices.
//
//   build/bench/orderwindow_bench

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kClienti = 50000;
constexpr int kArticoli = 20000;
constexpr int kPrezzi = 500000;
constexpr int kOrdini = 100000;
constexpr int kRigheOrdine = 100;
constexpr int kGiri = 10;

QString Dati(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

QString Sequenza(int n) {
    return QStringLiteral("WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < %1) ")
        .arg(n);
}

double Mediana(const std::function<void()>& f) {
    std::vector<double> tempi;
    for (int i = 0; i < kGiri; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(tempi.begin(), tempi.end());
    return tempi[tempi.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    int righeLog = 0;
    frame::SetLogHook([&](const QString&, const QString&, const QString&) { ++righeLog; });
    QDir().mkpath(Dati("Azienda01"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda01\\kalmir.mdb"));
    ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("01"));
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                   "'TESSITURA', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                   "ClientiDiversi, DataArc, Scadenza) VALUES ('FIERA', '20260101', 'S', 1, 0, ' ', ' ')");
        for (int l = 1; l <= 5; ++l)
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (1, '01', '  ', ?, 'Collezione')",
                       {QStringLiteral("L%1").arg(l)});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    }
    QElapsedTimer t;
    t.start();
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        db.execute(Sequenza(kClienti) +
                   "INSERT INTO Clienti (cliente, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
                   "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione) SELECT printf('%09d', x), 'C1', "
                   "printf('%07d', x), 'K', 'A', printf('Cliente %d', x), 'R', 'Via Roma 1', '13900', 'Biella', "
                   "'BI', 'ITALIA' FROM seq");
        db.execute(Sequenza(kArticoli) +
                   "INSERT INTO Articoli (Articolo, Serial, Descrizione) SELECT printf('ART%06d', x), x, "
                   "printf('Articolo %d', x) FROM seq");
        db.execute(Sequenza(kPrezzi) +
                   "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                   "prezzo, des_costo) SELECT 'L' || (((x - 1) / 5) % 5 + 1), 'R1', 'EUR', 'MT', (x - 1) / 25 + 1, "
                   "char(65 + (x - 1) % 5), '1', printf('%d,%02d', 10 + x % 50, x % 100), '' FROM seq");
        db.execute("INSERT INTO CodiciCosto (Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa) VALUES "
                   "('1', 'Lavato', 'Washed', 'Gewaschen', 'Lave', 'Lavado')");
        for (int i = 1; i <= 40; ++i) {
            db.execute("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES (?, '1234567A1', ?)",
                       {QStringLiteral("01A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Agente %1").arg(i)});
            db.execute("INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES (?, ?)",
                       {QStringLiteral("P%1").arg(i), QStringLiteral("Pagamento %1").arg(i)});
            db.execute("INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES (?, ?)",
                       {QStringLiteral("S%1").arg(i), QStringLiteral("Vettore %1").arg(i)});
        }
        db.execute(Sequenza(kOrdini) +
                   "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceArea) "
                   "SELECT 1 + x % 3, 'A', x, '20260110', printf('%09d', x % 50000 + 1), '001' FROM seq");
        // Order A 3 of fair 1 has a hundred lines.
        db.execute(Sequenza(kRigheOrdine) +
                   "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, TipoColore, "
                   "CodiceCosto, Qta, UM) SELECT 1, 'A', 3, x, printf('ART%06d', x * 97 % 20000 + 1), '001', 'A', "
                   "'1', 12.5, 'MT' FROM seq");
        tx.commit();
    }
    {
        dao::Database db = dao::Database::open(Dati("terminal.mdb"));
        dao::Transaction tx(db);
        for (int a = 1; a <= 30; ++a)
            for (int l = 1; l <= 5; ++l)
                db.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                           "VALUES ('01', ?, ?, ?, 'R1', 'EUR', 'MT')",
                           {QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0')), QStringLiteral("Area %1").arg(a),
                            QStringLiteral("L%1").arg(l)});
        tx.commit();
    }
    const double riempimento = double(t.elapsed()) / 1000.0;
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        db.execute("INSERT INTO Clienti (cliente, Mastro, ragione_sociale1) VALUES ('C0', 'C1', 'Cliente zero')");
        db.execute("UPDATE TestateOrdiniFiera SET CodiceCliente = 'C0' WHERE Manifestazione = 1 AND Numero = 3");
    }
    gAziendaCorrente = "01";
    gLineaCorrente = "  ";

    std::unique_ptr<frmOrdine> finestra;
    const double tApertura = Mediana([&] {
        finestra.reset();
        finestra = std::make_unique<frmOrdine>();
        finestra->Form_Load();
    });
    gModoOrdine = "VAR";
    const double tElenco = Mediana([&] { finestra->ShowNewOrdine(); });
    int righe = 0;
    const double tCarica = Mediana([&] {
        gSerieOrdine = "A";
        gNumeroOrdine = 3;
        finestra->ShowOrdine();
        righe = 0;
        for (int r = 1; r < finestra->Righe().Rows(); ++r)
            if (!finestra->Righe().TextMatrix(r, 0).isEmpty()) ++righe;
    });

    std::printf("orderwindow_bench: %d customers, %d articles, %d price rows, %d stored orders (filled in %.1f s)\n",
                kClienti, kArticoli, kPrezzi, kOrdini, riempimento);
    std::printf("  order window opened with its lookup lists              %8.2f ms\n", tApertura);
    std::printf("  window prepared for a change (%d orders of the fair)   %8.2f ms\n", finestra->cmbOrdini->count(),
                tElenco);
    std::printf("  stored order loaded (%d lines, price of %s)           %8.2f ms\n", righe,
                qPrintable(finestra->Righe().TextMatrix(1, 9)), tCarica);
    finestra.reset();
    gApplicazione.Rilascia();
    return 0;
}
