// Start-up of the application object on a realistic installation: 20 companies with their lines
// and databases, 50 fairs with their entries, ledger accounts and parameters. The first build
// upgrades databases of the old layout; the second finds them current.
//
//   build/bench/corvel_bench

#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

// Builds an installation under a temporary root, then times two builds of the application object
// through its list of companies. The rows of the shared database go in under one transaction, and
// its block ends before the first timing, so that database is closed when the application object
// opens it. Releasing the object between the timings forces the second one to build it anew on the
// same files. The figures are only printed: the exit code is 0 whatever they are.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    const QString dati = platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO"));
    QDir().mkpath(dati);

    // The shared databases and the companies' databases as an older installation left them.
    schema::CreateDatabase(schema::DbKind::Configurazione, dati + "/configurazione.mdb");
    schema::CreateDatabase(schema::DbKind::Terminal, dati + "/terminal.mdb");
    {
        dao::Database db = dao::Database::open(dati + "/configurazione.mdb");
        dao::Transaction tx(db);
        for (int a = 1; a <= 20; ++a) {
            // Two digits with a leading zero, "01" to "20". The same text names the company's
            // folder and is built again for the fairs below, so both places must keep the same
            // width.
            const QString codice = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
            db.execute(
                "INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES (?, ?, ?, "
                "?)",
                {codice, "D" + codice, "Azienda " + codice, a % 4});
            for (int l = 1; l <= 3; ++l)
                db.execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES (?, ?, ?)",
                           {codice, QString::number(l), "Linea " + QString::number(l)});
            // The folder must exist before the database file is created in it. Each company has a
            // file of its own, so the transaction open on the shared database is not involved.
            QDir().mkpath(dati + "/Azienda" + codice);
            schema::CreateDatabase(schema::DbKind::Kalmir, dati + "/Azienda" + codice + "/kalmir.mdb");
        }
        for (int f = 1; f <= 50; ++f) {
            db.execute(
                "INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                "ClientiDiversi, DataArc) "
                "VALUES (?, ?, 'S', 1, 0, ' ')",
                {"Fiera " + QString::number(f), QString::number(20000101 + f * 100)});
            for (int a = 1; a <= 20; ++a) {
                const QString codice = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
                db.execute(
                    "INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione) "
                    "VALUES (?, ?, '1', ?)",
                    {f, codice, QStringLiteral("%1").arg(f * 100 + a, 5, 10, QLatin1Char('0'))});
                db.execute(
                    "INSERT INTO [MastriPerAzienda/Manifestazione] (Manifestazione, Azienda, Mastro, Linea, "
                    "Serie, NumeroPartenza) "
                    "VALUES (?, ?, '01', '  ', 'A', 1)",
                    {f, codice});
                db.execute(
                    "INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione) VALUES (?, "
                    "?)",
                    {codice, f});
            }
        }
        tx.commit();
    }
    QElapsedTimer t;
    t.start();
    (void)gApplicazione->Aziende();
    const qint64 primo = t.elapsed();
    // Without this release the second timing would find the object already built and measure
    // nothing.
    gApplicazione.Rilascia();
    t.start();
    (void)gApplicazione->Aziende();
    const qint64 secondo = t.elapsed();
    std::printf("companies %d, fairs %d\n", gApplicazione->Aziende().Count(),
                gApplicazione->Manifestazioni().Count());
    std::printf("first start, old layouts upgraded: %lld ms\n", primo);
    std::printf("next start, layouts current:       %lld ms\n", secondo);
    // The object goes before the root is reset and the temporary folder is deleted, while its
    // paths still resolve.
    gApplicazione.Rilascia();
    platform::Paths::setRoot({});
    return 0;
}
