// The order window's dialogs on full master data: 20,000 articles with 500,000 price rows and
// 50,000 customers with 100,000 orders of the active fair. Times the order-line dialog from its
// opening with an article picked to the price shown, and the order search (its lists, then a
// search by customer and by date).
//
//   build/bench/orderentry_bench

#include "DatiGrandi.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "orderentry/frmRigaOrdine.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "orders/RicercaOrdini.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>

namespace {

// The order insert in Prepara repeats this number as a literal 50000, so the two must change
// together.
constexpr int kClienti = 50000;
constexpr int kArticoli = 20000;
constexpr int kPrezzi = 500000;  // 25 per article: 5 price lists x 5 colour types
constexpr int kOrdini = 100000;
constexpr int kGiri = 15;

using bench::Sequenza;

// The shared master data, a colour "001" per article and the fair's orders with their agents.
void Prepara() {
    // The fair's key is kept because the orders below have to belong to this fair.
    const int fiera = bench::FieraConListini();
    dao::Database db = dao::Database::open(bench::Dati("Azienda01\\kalmir.mdb"));
    dao::Transaction tx(db);
    bench::Anagrafiche(db, kClienti, kArticoli, kPrezzi);
    // The order-line dialog is given colour "001" later, so each article needs one.
    db.execute(Sequenza(kArticoli) +
               "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) SELECT printf('ART%06d', x), '001', "
               "'A', '1' FROM seq");
    // Days stop at 28, so each date is valid in any month; month and day repeat together every 84
    // orders, which gives 84 different dates. Customer 000012345 gets orders 12,344 and 62,344, so
    // two per customer. The agents cycle through 40 codes, and every seventh order is marked for
    // correction.
    db.execute(Sequenza(kOrdini) +
               "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
               "DaRettificare) SELECT ?, 'A', x, printf('2026%02d%02d', x % 12 + 1, x % 28 + 1), "
               "printf('%09d', x % 50000 + 1), printf('01A%02d', x % 40 + 1), x % 7 = 0 FROM seq",
               {fiera});
    // Committed before AreeDiVendita, which is not handed this connection and could not count on
    // seeing rows still pending.
    tx.commit();
    bench::AreeDiVendita();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives until main ends, as its count of log lines is printed last.
    bench::Ambiente ambiente;

    QElapsedTimer t;
    t.start();
    Prepara();
    // The filling is reported by itself and enters none of the measured times.
    const double riempimento = double(t.elapsed()) / 1000.0;

    gAziendaCorrente = "01";
    gTipoAzienda = "LANIFICIO";
    gComboAziendaCorrente = std::make_shared<ComboAzienda>();
    gComboAziendaCorrente->Azienda = "01";
    // The five collections L1 to L5 are added before the combo is loaded from them.
    for (int l = 1; l <= 5; ++l) gComboAziendaCorrente->AggiungiCollezione(QStringLiteral("L%1").arg(l));
    gComboAziendaCorrente->CaricaComboOrdine();
    gApplicazione->Manifestazione();

    // Declared outside the measured lambda because each dialog keeps a pointer to it, so it must
    // outlive them all.
    Griglia griglia;
    QString prezzo;
    int voci = 0;
    double tApertura = 0;
    // Each round builds a new dialog, so no round gains from lists an earlier one had loaded into
    // its controls.
    const double tRiga = bench::Mediana(kGiri, [&] {
        QElapsedTimer a;
        a.start();
        frmRigaOrdine d;
        d.FUNZ = "ADD";
        d.codiceArea = "001";
        d.Griglia = &griglia;
        // The mode, the area and the grid are set first, so they are in place when the form loads.
        d.Form_Load();
        // Adds a fifteenth of each opening, so the sum is a mean, whereas tRiga is a median: the
        // two need not subtract exactly.
        tApertura += double(a.nsecsElapsed()) / 1e6 / kGiri;
        voci = d.cmbArticolo->count();
        // Matched by prefix, so an entry may carry more text after the code. If nothing matches,
        // findText gives -1 and the combo is left with no selection.
        d.cmbArticolo->setCurrentIndex(d.cmbArticolo->findText("ART012345", Qt::MatchStartsWith));
        // The dialog is not shown here, so no focus events arrive; the handlers are called
        // directly, in the order the fields would be left.
        d.txtSerie_LostFocus();
        d.txtColore->setText("001");
        d.txtColore_LostFocus();
        prezzo = d.Prezzo();
    });

    int clienti = 0, agenti = 0, date = 0;
    // Times the three lists together, as one opening of the search needs them; below, each is
    // timed alone to show its share.
    const double tListe = bench::Mediana(kGiri, [&] {
        clienti = int(RicercaOrdini::Clienti().size());
        RicercaOrdini::Agenti();
        date = int(RicercaOrdini::Date().size());
    });
    const double tClienti = bench::Mediana(kGiri, [&] { clienti = int(RicercaOrdini::Clienti().size()); });
    const double tAgenti = bench::Mediana(kGiri, [&] { agenti = int(RicercaOrdini::Agenti().size()); });
    const double tDate = bench::Mediana(kGiri, [&] { date = int(RicercaOrdini::Date().size()); });
    size_t perCliente = 0, perData = 0;
    // Only the customer is set in the filter; the other fields keep their defaults.
    const double tCliente = bench::Mediana(kGiri, [&] {
        RicercaOrdini::Filtro f;
        f.CodiceCliente = "000012345";
        perCliente = RicercaOrdini::Cerca(f).size();
    });
    // Sets two criteria at once, the date and the correction mark.
    const double tData = bench::Mediana(kGiri, [&] {
        RicercaOrdini::Filtro f;
        f.Data = "05/03/2026";
        f.DaRettificare = true;
        perData = RicercaOrdini::Cerca(f).size();
    });

    std::printf("orderentry_bench: %d articles, %d price rows, %d customers, %d orders (filled in %.1f s)\n", kArticoli,
                kPrezzi, kClienti, kOrdini, riempimento);
    std::printf("  line dialog: opened, article picked, colour to its price  %8.2f ms  (%d articles, price %s)\n",
                tRiga, voci, qPrintable(prezzo));
    std::printf("    of which the opening with the article list (mean)      %8.2f ms\n", tApertura);
    std::printf("  order search lists (customers, agents, dates)             %8.2f ms  (%d customers, %d dates)\n",
                tListe, clienti, date);
    std::printf("    customers %.2f ms, agents %.2f ms (%d), dates %.2f ms\n", tClienti, tAgenti, agenti, tDate);
    std::printf("  order search by customer                                  %8.2f ms  (%zu orders)\n", tCliente,
                perCliente);
    std::printf("  order search by date and to-be-corrected mark             %8.2f ms  (%zu orders)\n", tData, perData);
    std::printf("  median of %d runs each; %d log lines\n", kGiri, ambiente.righeLog);
    gApplicazione.Rilascia();
    // The price is the result that is checked: if the last round ended without one, the exit code
    // is 1.
    return prezzo.isEmpty() ? 1 : 0;
}
