// The presences (four reports), the articles not chosen and the stock over 500,000 order lines of
// three fairs in the live company database (50,000 orders of ten lines, 20,000 customers, 5,000
// articles in four colours of stock, 125,000 price rows); work tables filled, the preview closed
// unseen. Median of five runs each. On the shared build machine (8 cores, load about 1): the
// presences 0.22 to 0.67 s, the articles not chosen 0.18 s, the stock 0.63 to 0.69 s.
//
//   build/bench/consult_presenze_bench [orders, default 50000; customers and articles in proportion]

#include "DatiGrandi.h"
#include "base/ModuloFinestre.h"
#include "consult/Globals.h"
#include "consult/Presenze.h"
#include "consult/ReportConsultazione.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>

// Fills one company database with generated orders and stock, then times each report and prints
// how many rows its work table holds. All inserts are committed before the first report starts.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Ambiente ambiente;
    const int fiera = bench::FieraConListini();
    {
        dao::Database c = dao::Database::open(bench::Dati("configurazione.mdb"));
        c.execute("INSERT INTO [MastriPerAzienda/Manifestazione] (Manifestazione, Azienda, Mastro, Linea, "
                  "DescrizioneMastro, Serie, NumeroPartenza) VALUES (?, '01', 'C1', '  ', 'Clienti', 'A', 1)",
                  {fiera});
    }
    // The number of orders sets the scale, and everything else follows from it. The default of
    // 50000 gives 20000 customers, 5000 articles and 500000 order lines.
    const int ordini = bench::Misura(argc, argv, 50000, 100), righe = 10;
    // The floor of 400 articles keeps articoli - 200, a divisor in the order lines below, well
    // above zero.
    const int clienti = std::max(100, ordini * 2 / 5), articoli = std::max(400, ordini / 10);
    {
        dao::Database db = dao::Database::open(bench::Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        bench::Anagrafiche(db, clienti, articoli, articoli * 25);
        db.execute("INSERT INTO testata_listini (cod_list, um, divisa, raggr) SELECT 'L' || x, 'MT', 'EUR', 'R1' FROM "
                   "(SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5)");
        // The three fairs: the active one and two before it, by order number.
        db.execute(bench::Sequenza(ordini) +
                       "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
                       "Linea, Produzione) SELECT CASE x % 3 WHEN 0 THEN ? ELSE ? - x % 3 END, 'A', x, "
                       "printf('202601%02d', 10 + x % 5), printf('%09d', (x * 7) % ? + 1), "
                       "printf('01A%02d', x % 40 + 1), '  ', x % 2 FROM seq",
                   {fiera, fiera, clienti});
        const char* unita[] = {"MT", "YD", "KG", "N.", "PRMT", "PRYD", "MT", "MT", "YD", "FC"};
        // Builds the branches " WHEN 0 THEN 'MT' WHEN 1 THEN 'YD'" and so on for the last digit of
        // the line number. The array must keep ten entries to cover the digits 0 to 9.
        QString casi;
        for (int i = 0; i < 10; ++i) casi += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(QLatin1String(unita[i]));
        db.execute(bench::Sequenza(ordini * righe) +
                       "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta) "
                       "SELECT CASE ((x - 1) / ? + 1) % 3 WHEN 0 THEN ? ELSE ? - ((x - 1) / ? + 1) % 3 END, 'A', "
                       "(x - 1) / ? + 1, (x - 1) % ? + 1, printf('ART%06d', (x * 13) % ? + 1), "
                       "CASE x % 7 WHEN 0 THEN 'T+CC' ELSE printf('%d', x % 4 + 1) END, CASE x % 10" +
                       casi + " END, (x % 50) + 0.4 FROM seq",
                   {righe, fiera, fiera, righe, righe, righe, articoli - 200});
        // Four rows per article, one for each colour. Row 6 is article ART000002 in colour 2,
        // right-aligned to 12 characters. The brackets are needed because those column names start
        // with a digit.
        db.execute(bench::Sequenza(articoli * 4) +
                       "INSERT INTO giacenze (articolo, colore, [1sc_mag_mt], [2sc_mt], campionario_mt, qta_offerte) "
                       "SELECT printf('ART%06d', (x - 1) / 4 + 1), printf('%12d', (x - 1) % 4 + 1), x % 90, 1.5, 2, 0 "
                       "FROM seq",
                   {});
        tx.commit();
    }
    gAziendaCorrente = "01";
    gApplicazione.get();
    // The preview is made and closed unseen.
    ModuloFinestre::ImpostaEsecutore([](QDialog&) { return 0; });

    // Prints the median of five runs, so each report is really built five times.
    const auto misura = [](const char* nome, const std::function<void()>& f) {
        const double ms = bench::Mediana(5, f);
        std::printf("%-40s %8.1f ms\n", nome, ms);
    };
    // Counts rows in the work database of the latest report, so it must be called straight after
    // the report it belongs to. It returns -1 when that database lacks the table, which tells a
    // missing table from an empty one.
    const auto righeDi = [](const char* tabella) {
        auto db = dao::Database::open(Modulo_Cons::UltimoDatabaseLavoro(), dao::OpenOptions{true, false});
        return db.hasTable(tabella) ? db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tabella)).toInt() : -1;
    };
    std::printf("order lines: %d of three fairs, %d of the active one\n", ordini * righe, ordini * righe / 3);
    // The agent code setting is a global that is set before the four presence reports, so they are
    // all measured once for each value. The articles and the stock are measured once, after the
    // loop, with the value 3 still set.
    for (int modo : {5, 3}) {
        gTipoAgentiPresenze = modo;
        std::printf("agent codes: %d\n", modo);
        misura("PresenzeNazioneSintetica", [] { Modulo_Cons::PresenzeNazioneSintetica({}, false); });
        std::printf("  %d rows\n", righeDi("TR_PresenzeNazSint"));
        misura("PresenzeNazioneAnalitica", [] { Modulo_Cons::PresenzeNazioneAnalitica({}); });
        std::printf("  %d rows\n", righeDi("TR_PresenzeNazDett"));
        misura("PresenzeAgenteSintetica", [] { Modulo_Cons::PresenzeAgenteSintetica({}); });
        std::printf("  %d rows\n", righeDi("TR_PresenzeAgenteSint"));
        misura("PresenzeAgenteAnalitica", [] { Modulo_Cons::PresenzeAgenteAnalitica({}, QStringLiteral("CODICE")); });
        // The same table name as for the analysis by country, but read from the newer work
        // database that the agent report has just left.
        std::printf("  %d rows\n", righeDi("TR_PresenzeNazDett"));
    }
    misura("StampaArticoliNonScelti", [] { Modulo_Cons::StampaArticoliNonScelti(QString()); });
    std::printf("  %d rows\n", righeDi("TR_ArticoliNonScelti"));
    misura("ElaboraGiacenze (code)", [] { Modulo_Cons::ElaboraGiacenze({}); });
    std::printf("  %d rows\n", righeDi("TR_Giacenze"));
    Modulo_Cons::SceltaGiacenze descrizione;
    descrizione.layout = QStringLiteral("DESCRIZIONE");
    misura("ElaboraGiacenze (description)", [&] { Modulo_Cons::ElaboraGiacenze(descrizione); });
    // The count is kept by ambiente, which therefore has to live until the end of main.
    std::printf("log lines: %d\n", ambiente.righeLog);
    return 0;
}
