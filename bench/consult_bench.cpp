// The sales analyses on 500,000 order lines of three fairs (the active one in the live company
// database, two in their archive folders): the consultation copies of two and of three fairs,
// the Hit Parade of every grouping and the order analysis, work tables filled, on the live
// database and on the copy of the three fairs.
//
//   build/bench/consult_bench [order lines, default 500000]
//
// Figures on the shared build machine (8 cores, load 1 to 4), work tables filled: Hit Parade on
// the live database (167,000 lines of the active fair) 0.11 to 0.41 s by grouping, on the copy of
// the three fairs (500,000 lines) 0.26 to 0.93 s; order analysis 0.17 to 0.35 s on the live
// database, 0.49 s (production) and 0.87 to 0.91 s (every line, by zone, article or agent) on the
// copy; consultation copies of two fairs 1.7 s, of three fairs 2.3 s.

#include "base/Globals.h"
#include "consult/AnalisiOrdini.h"
#include "consult/Globals.h"
#include "consult/HitParade.h"
#include "consult/Modulo_Cons.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Also used to number the lines across orders and to turn the requested number of lines into
// orders.
constexpr int kRighePerOrdine = 10;

// One fair's orders, lines spread over units, colours, articles, customers and agents.
void Ordini(dao::Database& db, int fiera, int primo, int ultimo) {
    // One transaction for the whole fair, so the thousands of single inserts are not committed one
    // by one.
    dao::Transaction tx(db);
    const char* unita[] = {"MT", "MT", "YD", "KG", "N.", "FA", "PRMT", "MQ"};
    // The range leaves out ultimo, so the next fair can start from that number without sharing an
    // order.
    for (int o = primo; o < ultimo; ++o) {
        // Order 12345 gets customer C02346 (12345 % 5000 + 1) and agent 05A00 (zone 12345 % 7 + 1,
        // person 12345 % 5). Both codes must stay within the ranges that Anagrafiche inserts.
        const QString cliente = QString("C%1").arg(o % 5000 + 1, 5, 10, QChar('0'));
        const QString agente = QString("%1A%2").arg(o % 7 + 1, 2, 10, QChar('0')).arg(o % 5, 2, 10, QChar('0'));
        db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
                   "Classificazione, Linea) VALUES (?, 'A', ?, ?, ?, ?, ?, '01')",
                   {fiera, o, QString("202602%1").arg(10 + o % 5), cliente, agente, QString("K%1").arg(o % 4)});
        for (int r = 1; r <= kRighePerOrdine; ++r) {
            const int n = o * kRighePerOrdine + r;
            // For n = 34 this writes article ART00035, colour 134, unit YD, quantity 34.5 and
            // currency EUR. Each 11th line has the colour 'T+CC' instead of a number, and each
            // third is in USD.
            db.execute("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, "
                       "Prezzo, L_Divisa, L_Collezione) VALUES (?, 'A', ?, ?, ?, ?, ?, ?, '12.5', ?, 'PE26')",
                       {fiera, o, r, QString("ART%1").arg(n % 2000 + 1, 5, 10, QChar('0')),
                        n % 11 == 0 ? QString("T+CC") : QString::number(100 + n % 40), QString(unita[n % 8]),
                        double(n % 50) + 0.5, n % 3 ? "EUR" : "USD"});
        }
    }
    tx.commit();
}

// Inserts the customers, articles and agents that Ordini refers to. The counts have to match the
// modulos used there (5000, 2000, 7 zones, 5 persons), or order lines would point to codes that do
// not exist.
void Anagrafiche(dao::Database& db) {
    dao::Transaction tx(db);
    for (int c = 1; c <= 5000; ++c)
        db.execute("INSERT INTO Clienti (cliente, ragione_sociale1, nazione) VALUES (?, ?, ?)",
                   {QString("C%1").arg(c, 5, 10, QChar('0')), QString("CLIENTE %1").arg(c), c % 9 ? "IT" : "DE"});
    for (int a = 1; a <= 2000; ++a)
        db.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Perc1, Comp1) VALUES (?, ?, ?, '100', 'WO')",
                   {QString("ART%1").arg(a, 5, 10, QChar('0')), a, QString("TESSUTO %1").arg(a)});
    // Agent codes have a two-character zone and a three-character person, with @ filling the part
    // left open. Zone 1 gets 01@@@ and the agents 01A00 to 01A04.
    for (int z = 1; z <= 7; ++z) {
        db.execute("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)",
                   {QString("%1@@@").arg(z, 2, 10, QChar('0')), QString("ZONA %1").arg(z)});
        for (int a = 0; a < 5; ++a)
            db.execute("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)",
                       {QString("%1A%2").arg(z, 2, 10, QChar('0')).arg(a, 2, 10, QChar('0')), QString("AGENTE %1").arg(a)});
    }
    // The persons without a zone, @@A00 to @@A04. With 7 zones and 35 zone agents that makes 47
    // rows.
    for (int a = 0; a < 5; ++a)
        db.execute("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)",
                   {QString("@@A%1").arg(a, 2, 10, QChar('0')), QString("PERSONA %1").arg(a)});
    tx.commit();
}

// Times a single run, in milliseconds. Nothing is repeated or averaged.
double Misura(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs each Hit Parade choice and then each order analysis once. The argument is only a label for
// the output: which data is read depends on whether main has prepared a consultation copy
// beforehand.
void Analisi(const char* dove) {
    const Modulo_Cons::SceltaHit scelte[] = {
        {"TUTTO", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""},
        {"PER NAZIONE", "ARTICOLO", "MT", "QUANTITA' DECRESCENTE", "DESCRIZIONE", "", "", ""},
        {"PER ZONA", "ARTICOLO/SERIE", "MT", "ARTICOLO", "CODICE", "", "", ""},
        {"PER AGENTE", "ARTICOLO", "T+CC", "QUANTITA' CRESCENTE", "CODICE", "", "", ""},
        {"PER ZONA/AGENTE", "ARTICOLO", "FC", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""},
        {"PER CLASSE", "ARTICOLO", "KG", "QUANTITA' DECRESCENTE", "CODICE", "", "", ""},
        {"PER CLIENTE", "ARTICOLO", "MT", "", "CODICE", "", "", ""},
        {"PER CLIENTE", "ARTICOLO/COLORE", "MT", "", "CODICE", "", "", ""},
    };
    for (const auto& s : scelte) {
        // A new work database for each pass, so no rows of the previous analysis are counted. It
        // has to stay alive until the count below has read the same path.
        ModuloReport::DatabaseLavoro lavoro;
        QString modello;
        const double ms = Misura([&] { modello = Modulo_Cons::CostruisciHitParade(lavoro.Percorso(), s); });
        // The rows are counted after the clock has stopped, through a separate connection.
        const int righe = dao::Database::open(lavoro.Percorso()).scalar("SELECT count(*) FROM TR_HIT").toInt();
        std::printf("%s Hit Parade %s %s %s: %.0f ms (%d rows, %s)\n", dove, qPrintable(s.Elaborazione),
                    qPrintable(s.TipoElaborazione), qPrintable(s.TipoHit), ms, righe, qPrintable(modello));
    }
    const std::pair<const char*, const char*> analisi[] = {
        {"ZONA", "TUTTO"}, {"ZONA", "PRODUZIONE"}, {"ARTICOLO", "TUTTO"}, {"CLIENTE", "MT"}, {"AGENTE", "TUTTO"}};
    for (const auto& [tipo, elab] : analisi) {
        // As above, each analysis gets its own work database, kept until its rows are counted.
        ModuloReport::DatabaseLavoro lavoro;
        const double ms = Misura([&] { Modulo_Cons::CostruisciAnalisiOrdini(lavoro.Percorso(), tipo, elab, "CODICE", ""); });
        const int righe = dao::Database::open(lavoro.Percorso()).scalar("SELECT count(*) FROM TR_Report").toInt();
        std::printf("%s order analysis %s %s: %.0f ms (%d rows)\n", dove, tipo, elab, ms, righe);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Whole orders, the same number in each of the three fairs.
    const int kRighe = std::max(30, (argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500000) / 30 * 30);
    QTemporaryDir dir;
    platform::Ui::setUnattended(true);
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    const QString dati = platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO"));
    QDir().mkpath(dati + "/Azienda01");
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), dati + "/configurazione.mdb");
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), dati + "/terminal.mdb");
    const QString live = dati + "/Azienda01/kalmir.mdb";
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), live);
    // Ids of the three fairs in order of insertion. The last is made the active one; the first two
    // live in archive folders.
    int fiere[3] = {};
    {
        auto db = dao::Database::open(dati + "/configurazione.mdb");
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                   "'TESSITURA ESEMPIO SPA', 0)");
        db.execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', '01', 'TESSUTI')");
        const char* nomi[] = {"AUTUNNO 2025", "PRIMAVERA 2026", "INVERNO 2026"};
        for (int i = 0; i < 3; ++i) {
            db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                       "ClientiDiversi, DataArc, Scadenza) VALUES (?, ?, 'S', 1, 0, ' ', ' ')",
                       {nomi[i], QString("202%10210").arg(4 + i)});
            fiere[i] = int(db.lastInsertId());
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, '01', '01', 'PE26', 'Collezione')",
                       {fiere[i]});
        }
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiere[2]});
    }
    QElapsedTimer t;
    t.start();
    // The line count was rounded down to a multiple of 30, so this divides evenly: 500000 becomes
    // 499980 lines, 49998 orders, 16666 for each fair. The lower limit of 30 leaves one order per
    // fair.
    const int perFiera = kRighe / kRighePerOrdine / 3;
    {
        // The shared codes go in first, in a block of their own, so the connection is gone before
        // the file is copied for the archives.
        auto db = dao::Database::open(live);
        Anagrafiche(db);
    }
    for (int i = 0; i < 2; ++i) {
        const QString archivio = dati + QString("/Azienda01/Manif%1/kalmir.mdb").arg(fiere[i]);
        QDir().mkpath(QFileInfo(archivio).absolutePath());
        // The copy is taken while the live database has no orders yet. Each archive therefore
        // holds the shared codes and, after the next step, the orders of its own fair only.
        dao::Database::copyFile(live, archivio);
        auto db = dao::Database::open(archivio);
        // Fair 0 takes orders 0 to 16665 and fair 1 takes 16666 to 33331 at the default size.
        Ordini(db, fiere[i], i * perFiera, (i + 1) * perFiera);
    }
    {
        auto db = dao::Database::open(live);
        // The active fair's orders are added last, after both archive copies were made; otherwise
        // they would be in the archives too.
        Ordini(db, fiere[2], 2 * perFiera, kRighe / kRighePerOrdine);
    }
    std::printf("data: %lld ms, %d order lines\n", static_cast<long long>(t.elapsed()), kRighe);
    gAziendaCorrente = "01";
    // The result is not used. Calling it here keeps the cost of this first access out of the first
    // measured analysis.
    gApplicazione.get();

    // Must run before any consultation copy is prepared, since these figures are meant for the
    // live database.
    Analisi("live (active fair)");
    // Paired with LasciaCopie at the end; the copies are prepared and deleted between the two
    // calls.
    Modulo_Cons::PrendiCopie();
    std::printf("consultation copy of two fairs: %.0f ms\n",
                Misura([&] { Modulo_Cons::PreparaManifestazioniSelezionate({fiere[2], fiere[1]}, false); }));
    // The copy of two fairs is deleted so that the next measurement prepares its own. The copy of
    // three fairs is then left in place for the second round of analyses.
    Modulo_Cons::EliminaDatabaseConsultazione();
    std::printf("consultation copy of three fairs: %.0f ms\n",
                Misura([&] { Modulo_Cons::PreparaManifestazioniSelezionate({fiere[2], fiere[1], fiere[0]}, false); }));
    Analisi("copy of three fairs");
    Modulo_Cons::EliminaDatabaseConsultazione();
    Modulo_Cons::LasciaCopie();
    gApplicazione.Rilascia();
    return 0;
}
