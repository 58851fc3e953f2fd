// The archives window on full master data: 20,000 articles priced in five price lists of the
// active fair (500,000 price rows), 2,000 agents. Times the opening of the window (its enabling
// reads the sales areas), the article panel opened from the menu (company lists loaded and the
// article list filled) and its list alone, the agent panel and its list refilled after a card.
//
//   build/bench/archives_window_bench [articles, default 20000; 25 price rows each, one agent in ten]

#include "DatiGrandi.h"

#include "archives/frmArchivi.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "orders/Globals.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

constexpr int kClienti = 1000;
constexpr int kGiri = 7;

using bench::Dati;
using bench::Sequenza;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Ambiente ambiente;
    const int kArticoli = bench::Misura(argc, argv, 20000, 50);
    const int kPrezzi = 25 * kArticoli;
    const int kAgenti = std::max(50, kArticoli / 10);
    bench::FieraConListini();
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        bench::Anagrafiche(db, kClienti, kArticoli, kPrezzi);
        // 40 agents come with the master data.
        db.execute(Sequenza(kAgenti - 40) +
                       "INSERT INTO Agenti (Agente, Conto, Nominativo) SELECT printf('%05d', x), "
                       "CASE WHEN x % 2 = 0 THEN '123456701' ELSE '1234567  ' END, printf('Agente %d', 10000 - x) "
                       "FROM seq");
        // The headers of the five price lists, each in the sales areas: the menu's entries are enabled.
        for (int l = 1; l <= 5; ++l)
            db.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
                       "(?, ?, 'R1', 'EUR', 'MT', 'Gruppo')",
                       {QStringLiteral("%1").arg(l, 4, 10, QLatin1Char('0')), QStringLiteral("L%1").arg(l)});
        tx.commit();
    }
    bench::AreeDiVendita();
    gAziendaCorrente = "01";
    gLineaCorrente = "  ";

    std::unique_ptr<frmArchivi> finestra;
    const double tApertura = bench::Mediana(kGiri, [&] {
        finestra.reset();
        finestra = std::make_unique<frmArchivi>();
        finestra->Form_Load();
    });
    const bool abilitata = finestra->lblFunz[4]->isEnabled();
    const double tPannelloArticoli = bench::Mediana(kGiri, [&] {
        finestra->lblFunz_Click(4);
        finestra->Command1->click();
    });
    const double tListaArticoli = bench::Mediana(kGiri, [&] { finestra->ArchivioArticoli(); });
    const int articoli = finestra->lstArticoli->count();
    const double tPannelloAgenti = bench::Mediana(kGiri, [&] {
        finestra->lblFunz_Click(7);
        finestra->Command10->click();
    });
    const double tListaAgenti = bench::Mediana(kGiri, [&] { finestra->CaricaAgenti(true); });
    const int agenti = finestra->cmbAgente->count();

    std::printf("archives_window_bench: %d articles, %d price rows, %d agents\n", kArticoli, kPrezzi, kAgenti);
    std::printf("  archives window opened with its enabling (%s)     %8.2f ms\n",
                abilitata ? "entries on" : "entries off", tApertura);
    std::printf("  article panel opened from the menu (%d articles)    %8.2f ms\n", articoli, tPannelloArticoli);
    std::printf("  article list filled from the company's lists           %8.2f ms\n", tListaArticoli);
    std::printf("  agent panel opened from the menu (%d agents)         %8.2f ms\n", agenti, tPannelloAgenti);
    std::printf("  agent list refilled after the card                     %8.2f ms\n", tListaAgenti);
    finestra.reset();
    gApplicazione.Rilascia();
    return 0;
}
