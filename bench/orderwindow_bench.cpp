// The order window on full master data: 50,000 customers, 20,000 articles, 500,000 price rows and
// 100,000 stored orders in one company database, five price lists of the company in the active
// fair. Times the opening of the window with its lookup lists, the window prepared for a change
// (the order list of the fair), and a stored 100-line order loaded into it with its prices.
//
//   build/bench/orderwindow_bench

#include "DatiGrandi.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <memory>

namespace {

constexpr int kClienti = 50000;
constexpr int kArticoli = 20000;
constexpr int kPrezzi = 500000;
constexpr int kOrdini = 100000;
constexpr int kRigheOrdine = 100;
constexpr int kGiri = 10;

using bench::Dati;
using bench::Sequenza;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Ambiente ambiente;
    const int fiera = bench::FieraConListini();
    QElapsedTimer t;
    t.start();
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        bench::Anagrafiche(db, kClienti, kArticoli, kPrezzi);
        db.execute(Sequenza(kOrdini) +
                   "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceArea) "
                   "SELECT ? + x % 3, 'A', x, '20260110', printf('%09d', x % 50000 + 1), '001' FROM seq",
                   {fiera});
        // Order A 3 of the active fair has a hundred lines.
        db.execute(Sequenza(kRigheOrdine) +
                   "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, TipoColore, "
                   "CodiceCosto, Qta, UM) SELECT ?, 'A', 3, x, printf('ART%06d', x * 97 % 20000 + 1), '001', 'A', "
                   "'1', 12.5, 'MT' FROM seq",
                   {fiera});
        tx.commit();
    }
    bench::AreeDiVendita();
    const double riempimento = double(t.elapsed()) / 1000.0;
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        db.execute("INSERT INTO Clienti (cliente, Mastro, ragione_sociale1) VALUES ('C0', 'C1', 'Cliente zero')");
        db.execute("UPDATE TestateOrdiniFiera SET CodiceCliente = 'C0' WHERE Manifestazione = ? AND Numero = 3", {fiera});
    }
    gAziendaCorrente = "01";
    gLineaCorrente = "  ";

    std::unique_ptr<frmOrdine> finestra;
    const double tApertura = bench::Mediana(kGiri, [&] {
        finestra.reset();
        finestra = std::make_unique<frmOrdine>();
        finestra->Form_Load();
    });
    gModoOrdine = "VAR";
    const double tElenco = bench::Mediana(kGiri, [&] { finestra->ShowNewOrdine(); });
    int righe = 0;
    const double tCarica = bench::Mediana(kGiri, [&] {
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
