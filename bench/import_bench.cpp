// The fixed-record import of a large master-data set: 50,000 customers, 20,000 articles and
// 500,000 price rows, written as exchange files and imported by the real driver, one run for the
// registry files and one for the collections. Prints records per second per kind.
//
//   build/bench/import_bench

#include "base/Globals.h"
#include "exchange/importazione/ModuloArchiviTracciati.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/TracciatiImport.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Gives exactly larghezza bytes: longer text is cut, shorter text filled with blanks on the right.
// Latin-1 holds one byte per character, so the width counts characters too. The record builders
// rely on this, since a field of another length passed to replace would shift every field after
// it.
QByteArray Campo(const QString& testo, int larghezza) {
    QByteArray b = testo.toLatin1().left(larghezza);
    return b + QByteArray(larghezza - b.size(), ' ');
}

// The records are numbered from 1 and follow each other with no separator, so the record function
// must return the same length each time. With n at 0 the file is created empty.
void Scrivi(const QString& cartella, const QString& nome, int n, const std::function<QByteArray(int)>& record) {
    QFile f(QDir(cartella).filePath(nome));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buf;
    for (int i = 1; i <= n; ++i) {
        buf += record(i);
        // Flushed once the buffer passes 1 MiB, which keeps memory small however many records
        // there are.
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    // The rest below the 1 MiB mark goes out here; without it the last records would be missing.
    f.write(buf);
}

double Misura(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    // Answers each request with a default-built reply, so no dialog waits for a person in the
    // middle of a timed run.
    platform::Ui::setResponder([](const platform::UiRequest&) { return platform::UiReply{}; });
    const QString dati = platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO"));
    QDir().mkpath(dati);
    // The template brings the tables that the inserts below fill.
    QFile::copy(schema::EnsureTemplate(schema::DbKind::Configurazione), dati + "/configurazione.mdb");
    QFile::copy(schema::EnsureTemplate(schema::DbKind::Terminal), dati + "/terminal.mdb");
    {
        dao::Database db = dao::Database::open(dati + "/configurazione.mdb");
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', '001', "
                   "'Tessitura', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
                   "DataArc, Scadenza) VALUES ('Fiera', '20240110', 'S', 1, 0, ' ', ' ')");
        // Read straight after the fair's own insert: a later insert would change the last id. The
        // key ties the collections and the active fair to this row.
        const int fiera = int(db.lastInsertId());
        // Codes L01 to L20, the same ones the f314 list headers carry.
        for (int l = 1; l <= 20; ++l)
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, '01', '01', ?, 'C')",
                       {fiera, QStringLiteral("L%1").arg(l, 2, 10, QLatin1Char('0'))});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    gAziendaCorrente = QStringLiteral("01");
    gApplicazione.get();

    const QString origine = platform::Paths::toHost(QStringLiteral("C:\\ORIGINE\\"));
    QDir().mkpath(origine);
    // An optional divisor makes a small run (for checking the program itself).
    const int scala = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    // Whole-number division: a divisor of 10 gives 5,000 customers, 2,000 articles and 50,000
    // prices. The 20 lists are not scaled, as the collections above are fixed at 20 too.
    const int clienti = 50000 / scala, articoli = 20000 / scala, prezzi = 500000 / scala, listini = 20;
    // Each field overwrites as many bytes as it supplies, so the record stays at 454. The "01" at
    // 419 and the seven digits at 421 form the customer key: record 1 gives 010000001.
    Scrivi(origine, "a101", clienti, [](int i) {
        QByteArray r(454, ' ');
        r.replace(25, 30, Campo(QStringLiteral("Cliente %1").arg(i), 30));
        r.replace(258, 5, "01ABC");
        r.replace(271, 1, "1");
        r.replace(342, 13, Campo("1234,50", 13));
        r.replace(419, 2, "01");
        r.replace(421, 7, Campo(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), 7));
        return r;
    });
    // One destination per customer, numbered "1". Its first nine bytes repeat the key of a101,
    // which is how the two files join.
    Scrivi(origine, "a064", clienti, [](int i) {
        QByteArray r(117, ' ');
        r.replace(0, 9, Campo(QStringLiteral("01%1").arg(i, 7, 10, QLatin1Char('0')), 9));
        r.replace(9, 1, "1");
        r.replace(10, 30, Campo("Sede", 30));
        return r;
    });
    // The last four bytes hold the list number, 0001 to 0020, and the price rows in f315 refer to
    // the list by it.
    Scrivi(origine, "f314", listini, [](int i) {
        QByteArray r(129, ' ');
        r.replace(0, 5, Campo(QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), 5));
        r.replace(5, 7, Campo("ITA", 7));
        r.replace(12, 5, Campo("EUR", 5));
        r.replace(17, 2, "MT");
        r.replace(79, 15, Campo("Italia", 15));
        r.replace(125, 4, Campo(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), 4));
        return r;
    });
    Scrivi(origine, "a300", articoli, [](int i) {
        QByteArray r(325, ' ');
        r.replace(0, 18, Campo(QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')), 18));
        // The article's number is written here without leading zeros, while f315 writes the same
        // number as six digits: article 7 is "7" here and "000007" there.
        r.replace(18, 9, Campo(QString::number(i), 9));
        r.replace(27, 30, Campo(QStringLiteral("Tessuto %1").arg(i), 30));
        r.replace(131, 4, "0200");
        r.replace(153, 3, "150");
        r.replace(293, 2, "MT");
        return r;
    });
    Scrivi(origine, "f315", prezzi, [articoli](int i) {
        QByteArray r(49, ' ');
        const int listino = (i - 1) / articoli + 1;  // 25 lists... folded onto the 20 headers
        const int serial = (i - 1) % articoli + 1;
        // At full size, row 400,001 has listino 21 and serial 1, so it folds back onto list 1.
        const int numero = (listino - 1) % 20 + 1;
        r.replace(19, 6, Campo(QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0')), 6));
        // The variant keeps folded rows apart: lists 1 to 20 give 1, lists 21 to 25 give 2. Row
        // 400,001 thus differs from row 1 only here, and the row count checked at the end needs
        // them distinct. The field is one byte wide, so the number must stay a single digit.
        r.replace(25, 1, QByteArray::number((listino - 1) / 20 + 1));
        r.replace(26, 1, "A");
        r.replace(27, 8, "00012,50");
        r.replace(45, 4, Campo(QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0')), 4));
        return r;
    });

    const double tAnagrafici = Misura([&] {
        ModuloArchivi::ImportaArchiviDaTracciati("ANAGRAFICI", QStringLiteral("C:\\ORIGINE\\"), false);
    });
    // Set between the two runs, so it holds for the collections and not for the registry files.
    gParametriGenerali.GestioneSerieAlfanumeriche = true;
    const double tCollezioni = Misura([&] {
        ModuloArchivi::ImportaArchiviDaTracciati("COLLEZIONI", QStringLiteral("C:\\ORIGINE\\"), false);
    });

    dao::Database db = dao::Database::open(dati + "/Azienda01/kalmir.mdb");
    // Counted in the company's database after the import, so the rates and the exit code rest on
    // rows really stored.
    const int nClienti = db.scalar("SELECT count(*) FROM Clienti").toInt();
    const int nArticoli = db.scalar("SELECT count(*) FROM Articoli").toInt();
    const int nPrezzi = db.scalar("SELECT count(*) FROM Articoli_In_Listino").toInt();
    // The destinations are not counted back; the number written to a064 stands for them.
    std::printf("registry run:   %d customers + %d destinations in %.2f s = %.0f records/s\n", nClienti, clienti,
                tAnagrafici, (nClienti + clienti) / tAnagrafici);
    // The 20 list headers are part of this rate, but not of the whole one below.
    std::printf("collection run: %d articles + %d price rows in %.2f s = %.0f records/s\n", nArticoli, nPrezzi,
                tCollezioni, (nArticoli + nPrezzi + listini) / tCollezioni);
    std::printf("whole:          %.0f records/s\n", (nClienti + clienti + nArticoli + nPrezzi) / (tAnagrafici + tCollezioni));
    db.close();
    std::fflush(stdout);
    gApplicazione.Rilascia();  // while the drive root still stands
    // Exit code 0 needs all three counts to match what was written, so a duplicate key or a
    // dropped row shows up as a failure.
    return (nClienti == clienti && nArticoli == articoli && nPrezzi == prezzi) ? 0 : 1;
}
