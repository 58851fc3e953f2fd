// A result list of 10,000 rows and six columns printed by the list-view printer, through the
// printer setting, into a PDF file (title, column headings on every page, page footers).
//
//   build/bench/reports_lista_bench [rows]

#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "reports/CPrintListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

// Fills a tree widget with invented rows, hands it to the list printer and times the print alone.
// The output folder is reached in two ways: the printer setting names it as a Windows path, and
// the check afterwards looks in the matching host folder for the PDF. The exit code depends on the
// print's result and on the number of rows printed, not on the time.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is not a number becomes 0, which gives an empty list.
    const int righe = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    const QString dati = platform::Paths::toHost(gPercorsoDati);
    const QString stampe = dir.path() + "/c/STAMPE";
    QDir().mkpath(dati);
    QDir().mkpath(stampe);
    // C:\STAMPE is the c/STAMPE folder created above under the temporary root.
    platform::ProfileIni::write(dati + "/Orvel.ini", "GENERAL", "Stampante", "C:\\STAMPE");

    QTreeWidget lista;
    lista.setHeaderLabels({"Serie", "Numero", "Cliente", "Area precedente", "Area nuova", "Divisa/UM"});
    const int larghezze[] = {60, 80, 260, 160, 160, 90};
    for (int c = 0; c < 6; ++c) lista.setColumnWidth(c, larghezze[c]);
    // The items are gathered first and added in one call, which spares the widget an update for
    // each row. The widget then owns and deletes them.
    QList<QTreeWidgetItem*> voci;
    voci.reserve(righe);
    // The two area columns cycle at different lengths, 7 and 5: row 10 gets 004 ITALIA and 001
    // ESTERO.
    for (int r = 1; r <= righe; ++r)
        voci << new QTreeWidgetItem(QStringList{"A", QString::number(r), QString("CLIENTE %1 SRL").arg(r),
                                                QString("%1 ITALIA").arg(r % 7 + 1, 3, 10, QChar('0')),
                                                QString("%1 ESTERO").arg(r % 5 + 1, 3, 10, QChar('0')), "EUR/MT"});
    lista.addTopLevelItems(voci);

    QElapsedTimer t;
    t.start();
    CPrintListView stampa;
    stampa.setControl(&lista);
    stampa.Title().Text = "Offerte con area di vendita cambiata";
    stampa.Page().Footer().Text = "Pag. <pag>";
    stampa.Page().Footer().Alignment = 2;
    const bool ok = stampa.Stampa();
    // Taken before the folder is searched, so looking up the PDF does not count.
    const qint64 ms = t.elapsed();

    const QStringList pdf = QDir(stampe).entryList({"*.pdf"}, QDir::Files);
    // The folder is new for this run, so the first PDF in it comes from this print. With no PDF
    // the size is shown as 0.
    const qint64 byte = pdf.isEmpty() ? 0 : QFileInfo(QDir(stampe).filePath(pdf[0])).size();
    std::printf("list print: %d rows, %d printed, %s, PDF %lld bytes: %lld ms (target 3000 ms)\n", righe,
                stampa.PrintedItems(), ok ? "printed" : "NOT printed", static_cast<long long>(byte),
                static_cast<long long>(ms));
    return ok && stampa.PrintedItems() == righe ? 0 : 1;
}
