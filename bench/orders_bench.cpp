// Order entry on full master data: 50,000 customers, 20,000 articles, 500,000 price rows and
// 100,000 stored orders in one company database. Times the lookup lists the order window opens
// with, a 100-line order built from the grid and saved, the next order number, and one line's
// price look-ups.
//
//   build/bench/orders_bench

#include "DatiGrandi.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Mastri.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"

#include <QApplication>

#include <cstdio>

namespace {

// Fills one company in a single transaction, sets the globals for the order code, and then
// measures four operations through the same median helper. The measured lambdas write into
// variables outside them, so the report can show what the last run found beside its time. The
// saving measure is the one that changes the data: it stores a new order in each run, and the
// count of stored orders decides the exit code.
constexpr int kClienti = 50000;
constexpr int kArticoli = 20000;
constexpr int kPrezzi = 500000;  // 25 per article: 5 price lists x 5 colour types
constexpr int kOrdini = 100000;
constexpr int kRigheOrdine = 100;
// Also the divisor for the mean of the line building and the number of saved orders that the exit
// code expects, so the three uses have to stay in step.
constexpr int kGiri = 20;

using bench::Dati;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Ambiente ambiente;
    QElapsedTimer t;
    t.start();
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        bench::Anagrafiche(db, kClienti, kArticoli, kPrezzi);
        // Spreads the orders over three fairs and over the customers. Row x = 50005 goes to fair 2
        // and customer 000000006.
        db.execute(bench::Sequenza(kOrdini) +
                   "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente) SELECT 1 + x % "
                   "3, 'A', x, '20260110', printf('%09d', x % 50000 + 1) FROM seq");
        tx.commit();
    }
    bench::AreeDiVendita();
    const double riempimento = double(t.elapsed()) / 1000.0;

    gAziendaCorrente = "01";
    gMastri = std::make_shared<Mastri>();
    // Loads mastro C1, the same code that is set as the order's customer mastro on the next line.
    gMastri->AddFromDB("C1", "", "Clienti", "A", 0);
    gClienteMastroOrdine = "C1";

    ComboAzienda combo;
    const double tCombo = bench::Mediana(kGiri, [&] {
        // A new object for each run makes the lists load from empty again. The last one survives
        // the measure, because its counts are printed at the end.
        combo = ComboAzienda();
        combo.Azienda = "01";
        for (int l = 1; l <= 5; ++l) combo.AggiungiCollezione(QStringLiteral("L%1").arg(l));
        combo.CaricaComboOrdine();
    });

    QString numero;
    // Nothing is stored between these runs, so they work on the same set of orders.
    const double tNumero = bench::Mediana(kGiri, [&] { numero = ModuloOrdine::NuovoNumeroOrdine(); });

    ListinoArticolo listino;
    QString prezzi, collezione;
    const double tPrezzo = bench::Mediana(kGiri, [&] {
        // The list found here supplies the collection, group, currency and unit for the price
        // query below, so the order of the calls matters. ART012345 and serial 12345 are the same
        // article.
        listino = ModuloOrdine::CercaListinoArticolo("001", "ART012345", 0);
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"), {true, false});
        prezzi = ModuloOrdine::ElencoPrezziArticolo(db, listino.Collezione, listino.Raggr, listino.Divisa, listino.UM,
                                                   "ART012345", " ", " ", "001", false, LinguaCliente::Italiano, 0);
        collezione = ModuloOrdine::CercaCollezioneArticolo("01", "001", 12345);
    });

    int salvati = 0;
    QString motivo;
    gParametriGenerali.AutoTCC = true;
    double tRighe = 0;
    const double tSalva = bench::Mediana(kGiri, [&] {
        // A second timer inside the measured run, to separate the building of the lines from the
        // saving.
        QElapsedTimer tr;
        tr.start();
        // One row more than the order has lines, because the lines are written from row 1 and row
        // 0 is left alone.
        Griglia g(kRigheOrdine + 1);
        for (int r = 1; r <= kRigheOrdine; ++r) {
            g.SetTextMatrix(r, Griglia::colRiga, QString::number(r));
            g.SetTextMatrix(r, Griglia::colArticolo, QStringLiteral("ART%1").arg(r * 97 % kArticoli + 1, 6, 10, QLatin1Char('0')));
            g.SetTextMatrix(r, Griglia::colSerie, "S1");
            // The number is right-aligned in twelve characters, so colour 1 is eleven spaces
            // followed by the digit.
            g.SetTextMatrix(r, Griglia::colColore, QStringLiteral("%1").arg(r, 12));
            g.SetTextMatrix(r, Griglia::colQta, "12,5");
            g.SetTextMatrix(r, Griglia::colUm, "MT");
            g.SetTextMatrix(r, Griglia::colPrezzo, "Lavato   12,50");
        }
        Ordine o;
        o.FUNZIONE_ODL = "ADD";
        o.DbName = ModuleMain::PercorsoDatabaseAzienda("01");
        o.CodiceManifestazione = "3";
        o.Serie = "A";
        // Asked for again in each run, after the previous run's save, so that successive orders do
        // not reuse one number.
        o.Numero = ModuloOrdine::NuovoNumeroOrdine().toInt();
        o.Data = "20260110";
        o.CodiceCliente = "000000001";
        o.codiceArea = "001";
        o.AreaDescr = "Area 1";
        dao::Database a = dao::Database::open(Dati("Azienda01\\kalmir.mdb"), {true, false});
        dao::Database term = dao::Database::open(Dati("terminal.mdb"), {true, false});
        const EsitoOrdine righe = ModuloOrdine::RigheDaGriglia(g, o, a, term, false);
        // Both connections are closed before the save, which is given the database path through
        // DbName instead.
        a.close();
        term.close();
        // Nanoseconds become milliseconds and are divided by the number of runs, so the sum ends
        // up as a mean. It covers filling the grid and opening and closing the two connections as
        // well as the look-ups.
        tRighe += double(tr.nsecsElapsed()) / 1e6 / kGiri;
        // The order is saved only if its lines were accepted; otherwise the result of the lines
        // passes through, and its reason is the one reported.
        const EsitoOrdine e = righe ? o.Registra() : righe;
        if (e) ++salvati;
        else motivo = e.motivo;
    });

    std::printf("orders_bench: %d customers, %d articles, %d price rows, %d stored orders (filled in %.1f s)\n",
                kClienti, kArticoli, kPrezzi, kOrdini, riempimento);
    std::printf("  lookup lists of one company (%d articles, %d areas)   %8.2f ms\n", combo.cmbArticolo_Count() + 1,
                combo.cmbArea_Count() + 1, tCombo);
    std::printf("  next order number                                    %8.2f ms  (%s)\n", tNumero, qPrintable(numero));
    // The price rows come as one text separated by carriage returns, so the count is the
    // separators plus one: two separators mean three rows, and an empty text means none.
    std::printf("  one line's price look-ups                            %8.2f ms  (%s, %d rows, %s)\n", tPrezzo,
                qPrintable(listino.Collezione.trimmed()), int(prezzi.count('\r')) + (prezzi.isEmpty() ? 0 : 1),
                qPrintable(collezione.trimmed()));
    std::printf("  %d-line order from the grid, saved                  %8.2f ms  (%d saved%s%s)\n", kRigheOrdine, tSalva,
                salvati, motivo.isEmpty() ? "" : ", ", qPrintable(motivo));
    std::printf("    of which the lines with their look-ups (mean)         %8.2f ms  (%d lines)\n", tRighe,
                kRigheOrdine * 2);
    std::printf("  median of %d runs each; %d log lines\n", kGiri, ambiente.righeLog);
    gApplicazione.Rilascia();
    return salvati == kGiri ? 0 : 1;
}
