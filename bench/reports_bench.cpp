// The price lists of a sales area with 20,000 articles (one list of five price rows each, in a
// company of 500,000 price rows), filled into the work table and printed to a PDF file.
//
//   build/bench/reports_bench [articles, default 20000; 25 price rows each]

#include "DatiGrandi.h"
#include "archiveprint/StampaListini.h"
#include "platform/report/Report.h"
#include "reports/ModuloReport.h"

#include <QApplication>

#include <cstdio>

// Prepares a company whose articles have prices and a composition, then runs the price list of one
// sales area three times from an empty work database to a PDF. The data goes from the company
// database into the work table, and the report job reads that table alone as its data source. The
// report support has to be installed before the first job is opened.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Ambiente ambiente;
    const int quanti = bench::Misura(argc, argv, 20000);
    bench::FieraConListini();
    {
        dao::Database db = dao::Database::open(bench::Dati("Azienda01\\kalmir.mdb"));
        dao::Transaction tx(db);
        // The price rows follow the number of articles, so another size on the command line keeps
        // 25 rows for each article.
        bench::Anagrafiche(db, 1000, quanti, 25 * quanti);
        // The two percentages add up to 100, and both fibre codes get a description in the inserts
        // that follow.
        db.execute("UPDATE Articoli SET Descrizione2 = 'FINISSAGGIO MORBIDO', Peso = '280', Altezza = '150', "
                   "Comp1 = 'WO', Perc1 = '70', Comp2 = 'PA', Perc2 = '30'");
        db.execute("INSERT INTO Composizioni (Codice, Comp_Ita) VALUES ('WO', 'LANA')");
        db.execute("INSERT INTO Composizioni (Codice, Comp_Ita) VALUES ('PA', 'POLIAMMIDE')");
        tx.commit();
    }
    dao::Database::open(bench::Dati("terminal.mdb"))
        .execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
                 "('01', 'EST', 'ESTERO', 'L1', 'R1', 'EUR', 'MT')");
    gAziendaCorrente = "01";
    gApplicazione.get();
    gApplicazione->FileINI().Lingua = 1;
    ModuloReport::InstallaReport();

    for (int giro = 1; giro <= 3; ++giro) {
        // Created for each run and before the timer starts, so setting it up is not measured and
        // no run finds the rows of the one before.
        ModuloReport::DatabaseLavoro lavoro;
        QElapsedTimer t;
        t.start();
        const bool ok = archiveprint::PreparaListini(lavoro.Percorso(), "EST", "", false);
        // Milliseconds, not a number of rows. The timer keeps running, so the total printed later
        // includes this part.
        const qint64 righe = t.elapsed();
        const int job = report::OpenPrintJob(QDir(ModuloReport::CartellaReport()).filePath("1/listini.rpt"));
        report::SetDataSource(job, lavoro.Percorso());
        report::OutputToPdf(job, 1, ambiente.dir.filePath(QString("listini%1.pdf").arg(giro)));
        const bool stampato = report::StartPrintJob(job);
        // Read before the job is closed, while its number still refers to an open job.
        const int pagine = report::PagesPrinted(job);
        report::ClosePrintJob(job);
        // Counted from the work table itself. This query and the closing of the job fall inside
        // the printed total, because the timer is read afterwards.
        const int articoli = dao::Database::open(lavoro.Percorso()).scalar("SELECT count(*) FROM TR_Listini").toInt();
        std::printf("price lists of an area, %d articles (run %d): work table %lld ms, to PDF total %lld ms, %d "
                    "pages%s\n",
                    articoli, giro, static_cast<long long>(righe), static_cast<long long>(t.elapsed()), pagine,
                    ok && stampato ? "" : " FAILED");
    }
    gApplicazione.Rilascia();
    return 0;
}
