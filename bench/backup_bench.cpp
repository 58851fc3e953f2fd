// Backup of a data folder of about 200 MB (shared databases and two companies), against a plain
// copy of the same files to the same disk; then the restore of that archive and the archive of
// a closed fair with its read-back check.
//
//   build/bench/backup_bench

#include "backup/DYNAZIPFORM1.h"
#include "backup/ModuleZip.h"
#include "backup/Modulo_ArcManif.h"
#include "backup/Modulo_GestDB.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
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
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Price rows put into each company's database. The list code comes from x / 1000, so rows 1 to
// 700000 spread over lists L000 to L700.
constexpr int kPrezzi = 700000;
const QStringList kAziende = {QStringLiteral("01"), QStringLiteral("02")};

// Builds the host path from a Windows name under the data folder. The root must be set before the
// first call, because the files are created at whatever path this returns.
QString Dati(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

void Riempi(const QString& azienda) {
    dao::Database db = dao::Database::open(Dati("Azienda" + azienda + "\\kalmir.mdb"));
    dao::Transaction tx(db);
    // The recursive query counts from 1 and stops once x reaches kPrezzi, so one statement adds
    // exactly that many rows. Row 12345, for example, goes to list L012 with the price text
    // '45,26' (12345 % 100 and 12345 % 97).
    db.execute(QStringLiteral("WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < ") +
               QString::number(kPrezzi) +
               QStringLiteral(") INSERT INTO articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, "
                              "tipo_colore, codi_costo, prezzo, des_costo) SELECT 'A', "
                              "printf('L%03d', x / 1000), 'RAGGR', 'EUR', 'MT', x, 'U', 'A', "
                              "printf('%d,%02d', x % 100, x % 97), 'Costo' FROM seq"));
    tx.commit();
}

// Adds up the sizes in bytes. QFileInfo gives 0 for a file that does not exist, so a missing path
// lowers the total without an error.
qint64 Dimensione(const QStringList& file) {
    qint64 n = 0;
    for (const QString& f : file) n += QFileInfo(f).size();
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this has to be set
    // first for the bench to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every request to the user is answered with Yes, so no question can hold up a timed step.
    platform::Ui::setResponder([](const platform::UiRequest&) { return platform::UiReply{platform::vbYes, {}}; });
    platform::Ui::setLogSink([](const QString&) {});
    // The zip window's action runs at once: the bench times the work, not the 200 ms start.
    ModuloFinestre::ImpostaEsecutore([](QDialog& d) {
        // Only the zip window gets its work done here. Any other dialog fails the cast and just
        // returns its current result without being shown.
        if (auto* z = dynamic_cast<DYNAZIPFORM1*>(&d)) {
            z->Timer1->stop();
            // The direction comes from the shared ZipAction: "ADD" compresses, and any other value
            // extracts.
            if (ModuleZip::ZipAction == QLatin1String("ADD"))
                z->ZIPfiles();
            else
                z->UnZIPfiles();
        }
        return d.result();
    });
    QTemporaryDir dir;
    // All paths below resolve inside the temporary folder, which QTemporaryDir deletes at the end
    // of main. This must stay ahead of the first Dati call.
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    // Log messages go to stderr, which keeps stdout for the results.
    frame::SetLogHook([](const QString& m, const QString& p, const QString& t) {
        std::fprintf(stderr, "%s.%s: %s\n", qPrintable(m), qPrintable(p), qPrintable(t));
    });
    QDir().mkpath(Dati(""));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
    int attiva = 0, chiusa = 0;
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        dao::Transaction tx(db);
        for (const QString& a : kAziende)
            db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES (?, ?, ?, 0)",
                       {a, "D" + a, "Azienda " + a});
        // The first pass finds attiva still 0 and stores its id there; the second finds it set and
        // stores into chiusa. With ids 1 and 2, attiva becomes 1 and chiusa 2, so the order of the
        // two dates decides which fair is the active one.
        for (const char* data : {"20240110", "20230910"}) {
            db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                       "ClientiDiversi, DataArc) VALUES (?, ?, 'S', 1, 0, ' ')",
                       {QString::fromLatin1(data), QString::fromLatin1(data)});
            (attiva == 0 ? attiva : chiusa) = int(db.lastInsertId());
        }
        // Only the active fair is linked to the companies; the closed one gets no rows in this
        // table.
        for (const QString& a : kAziende)
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, ?, '  ', 'C', 'Collezione')",
                       {attiva, a});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {attiva});
        tx.commit();
    }
    // These are the files that the size and the plain copy cover. The live database of each
    // company is appended below.
    QStringList file = {Dati("configurazione.mdb"), Dati("terminal.mdb")};
    for (const QString& a : kAziende) {
        QDir().mkpath(Dati("Azienda" + a));
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda" + a + "\\kalmir.mdb"));
        Riempi(a);
        file << Dati("Azienda" + a + "\\kalmir.mdb");
        // The closed fair's copies, as an earlier fair switch left them.
        QDir().mkpath(Dati("Azienda" + a + "\\Manif" + QString::number(chiusa)));
        // file.last() is the live database just filled, so the closed fair's copy has all the
        // price rows too. The copies are not added to the list, so neither the megabytes nor the
        // plain copy count them.
        dao::Database::copyFile(file.last(), Dati("Azienda" + a + "\\Manif" + QString::number(chiusa) + "\\kalmir.mdb"));
        dao::Database::copyFile(Dati("terminal.mdb"),
                                Dati("Azienda" + a + "\\Manif" + QString::number(chiusa) + "\\terminal.mdb"));
    }
    const double mb = double(Dimensione(file)) / 1048576.0;

    QElapsedTimer t;
    const QString copie = QDir(dir.path()).filePath("copia");
    QDir().mkpath(copie);
    t.start();
    // The position in the list serves as the file name (0.mdb, 1.mdb and so on), because both
    // companies' files are called kalmir.mdb and QFile::copy does not overwrite an existing file.
    for (const QString& f : file) QFile::copy(f, QDir(copie).filePath(QString::number(file.indexOf(f)) + ".mdb"));
    const qint64 copia = t.elapsed();

    (void)gApplicazione->Manifestazioni();
    // Restarted after the fairs have been read, so that reading is not part of the backup time.
    t.start();
    const bool salvato = Modulo_GestDB::Salvataggio("c:\\bench\\", nullptr);
    const qint64 salvataggio = t.elapsed();
    const QStringList archivi = Modulo_GestDB::ArchiviSalvataggio("c:\\bench\\");
    // The list may be empty after a failed backup, and front() on an empty list is not allowed,
    // hence the 0.
    const double archivioMb = archivi.isEmpty() ? 0 : double(QFileInfo(platform::Paths::toHost("c:\\bench\\" + archivi.front())).size()) / 1048576.0;

    t.start();
    // Reads the folder that the backup has just written, so it has to come after it.
    const bool ripristinato = Modulo_GestDB::Ripristino("c:\\bench\\", nullptr);
    const qint64 ripristino = t.elapsed();

    t.start();
    const bool archiviata = Modulo_ArcManif::Archivia(chiusa, "c:\\benchfiere\\", nullptr);
    const qint64 archiviazione = t.elapsed();
    // Archiving counts as complete only when the closed fair's folder is gone from the data
    // folder; the first company's is the one looked at.
    const bool cancellate = !QFileInfo::exists(Dati("Azienda01\\Manif" + QString::number(chiusa)));

    std::printf("backup_bench: %.1f MB in %lld databases (two companies of %d price rows)\n", mb,
                static_cast<long long>(file.size()), kPrezzi);
    std::printf("  plain copy of the files                 %7.2f s\n", copia / 1000.0);
    // The ratio is backup time over copy time: 6000 ms against 1500 ms prints 4.00. A copy too
    // quick for the millisecond timer gives 0 and would divide by zero, so 0.0 is printed then.
    std::printf("  backup (copy, deflate, write) %s     %7.2f s  ratio to the copy %.2f; archive %.1f MB\n",
                salvato && !archivi.isEmpty() ? "ok" : "KO", salvataggio / 1000.0,
                copia > 0 ? double(salvataggio) / double(copia) : 0.0, archivioMb);
    std::printf("  restore of that archive %s           %7.2f s\n", ripristinato ? "ok" : "KO", ripristino / 1000.0);
    std::printf("  archive of a closed fair, read back %s %7.2f s%s\n", archiviata ? "ok" : "KO",
                archiviazione / 1000.0, cancellate ? "" : " (folders kept!)");
    gApplicazione.Rilascia();
    // The exit code is 0 only when backup, restore and archive succeeded and the folder was
    // removed, so a script can rely on it without reading the output.
    return salvato && ripristinato && archiviata && cancellate ? 0 : 1;
}
