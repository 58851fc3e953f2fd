// The check of articles missing from a price list of their collection (check 5) and the loading
// of the window of articles priced in several collections, over one company with 520,500 price
// rows: 20,000 articles in price lists L1..L5 (grouping R1..R5) by colour types A..E, a USD list
// of L3 priced for all but 500 articles, and 1,000 articles priced twice (L1 and L2 with
// grouping R1). Gives the median of three runs of each, the result list's filling included.
//
//   build/bench/controlli_bench [articles]

#include "DatiGrandi.h"

#include "archiveprint/frmCntArt.h"
#include "archiveprint/frmControlli.h"
#include "base/ModuloFinestre.h"
#include "model/CORVEL.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int articoli = argc > 1 ? std::max(1000, QString::fromLatin1(argv[1]).toInt()) : 20000;
    bench::Ambiente ambiente;
    bench::FieraConListini();
    {
        dao::Database db = dao::Database::open(bench::Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        bench::Anagrafiche(db, 10, articoli, 1);
        db.execute("DELETE FROM Articoli_in_listino");
        db.execute(
            bench::Sequenza(articoli * 25) +
            "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, des_costo) SELECT '1', 'L' || (((x - 1) / 5) % 5 + 1), "
            "'R' || (((x - 1) / 5) % 5 + 1), 'EUR', 'MT', (x - 1) / 25 + 1, char(65 + (x - 1) % 5), '1', "
            "printf('%d,%02d', 10 + x % 50, x % 100), ' ' FROM seq");
        db.execute(
            bench::Sequenza(articoli - 500) +
            "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, des_costo) SELECT '1', 'L3', 'R3', 'USD', 'MT', x, 'A', '1', '9,00', ' ' "
            "FROM seq");
        db.execute(
            bench::Sequenza(1000) +
            "INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, des_costo) SELECT '1', 'L2', 'R1', 'EUR', 'MT', x, 'A', '1', '11,00', ' ' "
            "FROM seq");
        for (int l = 1; l <= 5; ++l)
            db.execute(
                "INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) "
                "VALUES (?, ?, ?, 'EUR', 'MT', 'Listino')",
                {QString::number(l), QStringLiteral("L%1").arg(l), QStringLiteral("R%1").arg(l)});
        db.execute(
            "INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) "
            "VALUES ('6', 'L3', 'R3', 'USD', 'MT', 'Listino USD')");
        tx.commit();
        std::printf("price rows: %lld\n", db.scalar("SELECT count(*) FROM Articoli_in_listino").toLongLong());
    }
    gAziendaCorrente = QStringLiteral("01");
    gApplicazione.get();
    // The result list is filled and closed at once.
    int righe = 0;
    ModuloFinestre::ImpostaEsecutore([&righe](QDialog& d) {
        if (auto* lv = d.findChild<QTreeWidget*>(QStringLiteral("LV"))) righe = lv->topLevelItemCount();
        return 0;
    });

    frmControlli controlli;
    const double controllo5 = bench::Mediana(3, [&] { controlli.ControlloListiniMancanti(); });
    std::printf("check 5: %.0f ms, %d findings listed (target under 2000 ms)\n", controllo5, righe);

    int elencate = 0;
    const double cntArt = bench::Mediana(3, [&] {
        frmCntArt f;
        elencate = f.LV->topLevelItemCount();
    });
    std::printf("frmCntArt loading: %.0f ms, %d rows listed (target under 2000 ms)\n", cntArt, elencate);
    const bool ok = righe == 500 && elencate == 2000 && controllo5 < 2000 && cntArt < 2000;
    gApplicazione.Rilascia();
    return ok ? 0 : 1;
}
