#pragma once
// A report preview printed to a PDF file and read back as text.

#include "support/TestoPdf.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QString>

namespace testsupport {

// `carta`: on the template's own paper and orientation rather than the printer's default.
// With ORVEL_FOTO_DIR set, a copy named `foto` is kept there for a look (none when `foto` is empty).
inline QString PdfAnteprima(QPrintPreviewDialog& d, const QString& file, bool carta = false,
                            const QString& foto = QString()) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    if (carta) pdf.setPageLayout(d.printer()->pageLayout());
    pdf.setOutputFileName(file);
    emit d.paintRequested(&pdf);
    const QString cartella = qEnvironmentVariable("ORVEL_FOTO_DIR");
    if (!cartella.isEmpty() && !foto.isEmpty()) {
        const QString copia = QDir(cartella).filePath(foto);
        QFile::remove(copia);
        QFile::copy(file, copia);
    }
    return TestoPdf(file);
}

}  // namespace testsupport
