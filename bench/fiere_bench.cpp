// Switching fairs on full company databases: two companies of 50,000 customers, 500,000 price
// rows and 20,000 order lines each. Times the archive of the active fair with the emptying for a
// new fair, the archive alone, and the re-activation of an archived fair.
//
//   build/bench/fiere_bench

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "setup/Modulo_Conf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Fills two companies for a summer fair, archives it with the emptying, fills them again for a
// winter fair, archives that one and brings the summer fair back. Each filling marks its customers
// with a letter, E or I, so the final count can tell whose data the database holds. The steps
// depend on one another: the second filling needs the emptied tables, and the last step needs the
// archive made by the first. Each step returns a text, and the exit code is 0 only if all three
// are "OK".
constexpr int kClienti = 50000;
constexpr int kPrezzi = 500000;
constexpr int kOrdini = 5000;
constexpr int kRighePerOrdine = 4;

const QStringList kAziende = {QStringLiteral("01"), QStringLiteral("02")};

// Resolves against the current root, so it may be called only after main has set it. An empty name
// gives the data folder itself.
QString Dati(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

QString Sequenza(int n) {
    // The start of a statement that counts from 1 to n; the caller adds an INSERT that selects
    // from seq. The number is put in before that text is joined, so the percent signs of the
    // caller's printf formats are not touched. The first row does not depend on n, so the sequence
    // has at least one row.
    return QStringLiteral("WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < %1) ")
        .arg(n);
}

// Master data and orders of one fair, generated inside the engine: the bench times the fair
// switch, not the filling.
void Riempi(const QString& azienda, const QString& etichetta) {
    dao::Database db = dao::Database::open(Dati("Azienda" + azienda + "\\kalmir.mdb"));
    dao::Transaction tx(db);
    // ?1 is used twice but bound once. With label E and x = 12 the customer is "E0000012" and its
    // Sotconto "C000012".
    db.execute(Sequenza(kClienti) +
                   "INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1, indirizzo, Localita, "
                   "Provincia, Nazione) SELECT printf('%s%07d', ?1, x), '01', printf('C%06d', x), "
                   "printf('Ragione sociale %s %d', ?1, x), 'Via Roma 1', 'Biella', 'BI', 'ITALIA' FROM seq",
               {etichetta});
    // The division by 1000 drops the remainder, so x = 1 to 999 go to list E000, 1000 to 1999 to
    // E001, and the last row alone to E500. Prices are texts with a decimal comma: x = 250 gives
    // 50 and 56, "50,56".
    db.execute(
        Sequenza(kPrezzi) +
            "INSERT INTO articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
            "codi_costo, prezzo, des_costo) SELECT 'A', printf('%s%03d', ?1, x / 1000), 'RAGGR', "
            "'EUR', 'MT', x, 'U', 'A', printf('%d,%02d', x % 100, x % 97), 'Costo' FROM seq",
        {etichetta});
    // Order x belongs to customer x, so the first 5,000 customers have one order each and the rest
    // none.
    db.execute(Sequenza(kOrdini) +
                   "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente) "
                   "SELECT 1, 'A', x, '20240110', printf('%s%07d', ?1, x) FROM seq",
               {etichetta});
    db.execute(Sequenza(kOrdini * kRighePerOrdine) +
                   "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Qta) "
                   "SELECT 1, 'A', (x - 1) / ?2 + 1, (x - 1) % ?2 + 1, printf('ART%06d', x), 1.5 FROM seq",
               {etichetta, kRighePerOrdine});
    tx.commit();
    db.close();
}

// Counts the rows whose customer code starts with the label, so the table must have a cliente
// column. The table name goes into the SQL text itself, because a name cannot be bound as a value.
int Conta(const QString& azienda, const QString& tabella, const QString& etichetta) {
    dao::Database db = dao::Database::open(Dati("Azienda" + azienda + "\\kalmir.mdb"));
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE cliente LIKE ?").arg(tabella),
                {etichetta + "%"})
        .toInt();
}

double Secondi(qint64 ms) {
    return double(ms) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before the fair switches, which must not wait for a user.
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    int righeLog = 0;
    // The counter is held by reference and lives until the end of main. The log texts are not
    // kept, only their number.
    frame::SetLogHook([&](const QString&, const QString&, const QString&) { ++righeLog; });
    QDir().mkpath(Dati(""));

    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione),
                            Dati("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
    // Zero means not yet inserted: the loop over the two fairs uses it to tell the first pass from
    // the second.
    int estate = 0, inverno = 0;
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        dao::Transaction tx(db);
        for (const QString& a : kAziende)
            db.execute(
                "INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES (?, ?, ?, "
                "0)",
                {a, "D" + a, "Azienda " + a});
        for (const char* fiera : {"Estate", "Inverno"}) {
            db.execute(
                "INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                "ClientiDiversi, DataArc) VALUES (?, ?, 'S', 1, 0, ' ')",
                {QString::fromLatin1(fiera), estate == 0 ? "20240110" : "20240910"});
            (estate == 0 ? estate : inverno) = int(db.lastInsertId());
        }
        for (int fiera : {estate, inverno})
            for (const QString& a : kAziende)
                db.execute(
                    "INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                    "DescrizioneCollezione) VALUES (?, ?, '  ', ?, 'Collezione')",
                    {fiera, a, QStringLiteral("C%1").arg(fiera)});
        // The summer fair is the active one when the first archive is made.
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {estate});
        tx.commit();
    }
    for (const QString& a : kAziende) {
        QDir().mkpath(Dati("Azienda" + a));
        // The databases must be in place before Riempi opens them and before the application
        // object is used.
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir),
                                Dati("Azienda" + a + "\\kalmir.mdb"));
    }

    QElapsedTimer t;
    t.start();
    for (const QString& a : kAziende) Riempi(a, "E");
    const qint64 riempimento = t.elapsed();
    (void)gApplicazione->Manifestazioni();

    t.start();
    const QString nuova = Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(estate), "NUOVAFIERA");
    const qint64 archivioNuova = t.elapsed();

    // Repeats the order numbers 1 to 5,000 of the first filling, so it has to follow the emptying.
    // It is not timed.
    for (const QString& a : kAziende) Riempi(a, "I");
    t.start();
    const QString soloArchivio =
        Modulo_Conf::StoricizzaManifestazioneAttiva(QString::number(inverno), "ATTIVAZIONE");
    const qint64 archivio = t.elapsed();
    // Done between the two timings, so it counts in neither.
    Modulo_Conf::ImpostaManifestazioneAttiva(-1);

    t.start();
    const QString ritorno = Modulo_Conf::AttivaManifestazioneStoricizzata(QString::number(estate));
    const qint64 riattivazione = t.elapsed();

    // Two companies with 50,000 + 500,000 + 5,000 * 5 rows each make 1,150,000, the figure behind
    // the rows per second of the re-activation.
    const int righe = kAziende.size() * (kClienti + kPrezzi + kOrdini * (1 + kRighePerOrdine));
    std::printf("fiere_bench: %lld companies x (%d customers, %d price rows, %d orders with %d lines)\n",
                static_cast<long long>(kAziende.size()), kClienti, kPrezzi, kOrdini,
                kOrdini * kRighePerOrdine);
    std::printf("  filling one fair (generated in the engine)      %7.2f s\n", Secondi(riempimento));
    std::printf("  archive + empty for a new fair (NUOVAFIERA)      %7.2f s  %s\n", Secondi(archivioNuova),
                qPrintable(nuova));
    std::printf("  archive only (ATTIVAZIONE)                       %7.2f s  %s\n", Secondi(archivio),
                qPrintable(soloArchivio));
    // A time that rounds to 0 ms is taken as 1 ms, so the rate never divides by zero.
    std::printf("  re-activation of the archived fair               %7.2f s  %s  (%.0f rows/s)\n",
                Secondi(riattivazione), qPrintable(ritorno),
                righe / Secondi(riattivazione > 0 ? riattivazione : 1));
    // Shows which fair's customers company 01 holds after the switch. The counts are for the
    // reader and do not affect the exit code.
    std::printf("  after re-activation: company 01 holds %d customers of Estate and %d of Inverno\n",
                Conta("01", "Clienti", "E"), Conta("01", "Clienti", "I"));
    std::printf("  company database size %.1f MB; %d log lines\n",
                double(QFileInfo(Dati("Azienda01\\kalmir.mdb")).size()) / 1048576.0, righeLog);
    // Released while the temporary folder still exists, since that folder is deleted when main
    // returns.
    gApplicazione.Rilascia();
    return nuova == "OK" && soloArchivio == "OK" && ritorno == "OK" ? 0 : 1;
}
