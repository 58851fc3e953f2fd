// The terminal database rebuilt for two companies of the active fair with 500,000 price rows in
// all (20,000 articles each, price lists L1..L5 by colour types A..E), 30 sales areas each, and
// the type-1 terminal files written from it. Gives the median of three runs of each.
//
//   build/bench/terminals_bench [price rows per company]

#include "DatiGrandi.h"

#include "exchange/terminali/CaricaTerminalino.h"
#include "exchange/terminali/TerminalMdb.h"
#include "model/CORVEL.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int prezzi = argc > 1 ? std::max(25, QString::fromLatin1(argv[1]).toInt()) : 250000;
    const int articoli = prezzi / 25;
    bench::Ambiente ambiente;
    const int fiera = bench::FieraConListini();
    QDir().mkpath(bench::Dati("Azienda02"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), bench::Dati("Azienda02\\kalmir.mdb"));
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("02"));
    {
        dao::Database c = dao::Database::open(bench::Dati("configurazione.mdb"));
        c.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('02', 'D02', "
                  "'LANIFICIO DUE', 1)");
        for (int l = 1; l <= 5; ++l)
            c.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) VALUES (?, '02', '  ', ?, 'Collezione')",
                      {fiera, QStringLiteral("L%1").arg(l)});
        for (const char* a : {"01", "02"})
            c.execute("INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, "
                      "CntArticoloColore) VALUES (?, ?, 1)",
                      {QString::fromLatin1(a), fiera});
    }
    for (const char* a : {"Azienda01", "Azienda02"}) {
        dao::Database db = dao::Database::open(bench::Dati(QString::fromLatin1(a) + "\\kalmir.mdb"));
        dao::Transaction tx(db);
        bench::Anagrafiche(db, 10, articoli, prezzi);
        db.execute(bench::Sequenza(articoli) +
                   "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) SELECT printf('ART%06d', x), c, "
                   "'A', '1' FROM seq, (SELECT 'ROSSO' AS c UNION ALL SELECT 'BLU')");
        db.execute(bench::Sequenza(articoli) +
                   "INSERT INTO ColoriAlfanumerici (Colore, Serial) SELECT printf('C%05d', x), x FROM seq");
        tx.commit();
    }
    bench::AreeDiVendita();
    {
        dao::Database t = dao::Database::open(bench::Dati("terminal.mdb"));
        t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                  "SELECT '02', Codice, Descrizione, Collezione, Raggr, Divisa, UM FROM AreeDiVendita WHERE "
                  "Azienda = '01'");
    }
    gApplicazione.Rilascia();

    bool ok = true;
    const double rebuild = bench::Mediana(3, [&] { ok = ModuloArchivi::PreparaTerminalMdb() && ok; });
    qint64 righe = 0;
    {
        dao::Database t = dao::Database::open(bench::Dati("terminal.mdb"));
        righe = t.scalar("SELECT count(*) FROM Prezzi").toLongLong();
    }
    std::printf("PreparaTerminalMdb, 2 companies, %lld price rows: %s %8.0f ms\n", static_cast<long long>(righe),
                ok ? "ok " : "ERR", rebuild);
    qint64 byte = 0;
    const double file = bench::Mediana(3, [&] {
        byte = 0;
        try {
            for (const QString& f : ModuloArchivi::ScriviFileTerminalino()) byte += QFileInfo(f).size();
        } catch (const std::exception& e) {
            ok = false;
            std::printf("error: %s\n", e.what());
        }
    });
    std::printf("type-1 terminal files, %lld bytes:              %s %8.0f ms\n", static_cast<long long>(byte),
                ok ? "ok " : "ERR", file);
    gApplicazione.Rilascia();
    return ok ? 0 : 1;
}
