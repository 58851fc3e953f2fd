#pragma once
// What a print shows, looked at two ways: the text boxes the report engine laid out (a text cut
// by its box, two texts of a line closer than a blank) and the PDF read back with pdftotext (every
// word of every text there, parted from its neighbours).

#include "platform/report/Report.h"
#include "support/TestoPdf.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace testsupport {

// The room kept between two texts of one line, in millimetres: about a blank at 9 points.
constexpr double kDistacco = 1.0;

// The boxes the engine draws while the object lives.
class TestiRegistrati {
public:
    TestiRegistrati() { report::RecordTextBoxes(&scatole); }
    ~TestiRegistrati() { report::RecordTextBoxes(nullptr); }
    TestiRegistrati(const TestiRegistrati&) = delete;
    TestiRegistrati& operator=(const TestiRegistrati&) = delete;

    std::vector<report::TextBox> scatole;
};

inline QString Descrivi(const report::TextBox& b) {
    return QStringLiteral(
               "%1 p.%2 riga %3 \"%4\" (a %5, %6 mm; posto %7 x %8 mm, serve %9 x %10 mm a %11 pt)")
        .arg(b.templateFile)
        .arg(b.page)
        .arg(b.line)
        .arg(QString(b.text).replace(QLatin1Char('\n'), QLatin1Char('|')))
        .arg(b.box.x(), 0, 'f', 1)
        .arg(b.box.y(), 0, 'f', 1)
        .arg(b.box.width(), 0, 'f', 1)
        .arg(b.box.height(), 0, 'f', 1)
        .arg(b.used.width(), 0, 'f', 1)
        .arg(b.used.height(), 0, 'f', 1)
        .arg(b.size, 0, 'f', 2);
}

// Every text cut by its box, and every two texts of one line (their lines overlap in height)
// less than kDistacco apart or over each other.
inline QStringList Difetti(const std::vector<report::TextBox>& scatole) {
    QStringList out;
    for (const report::TextBox& b : scatole)
        if (b.cut) out << QStringLiteral("tagliato: ") + Descrivi(b);
    for (size_t i = 0; i < scatole.size(); ++i)
        for (size_t j = i + 1; j < scatole.size(); ++j) {
            const report::TextBox& a = scatole[i];
            const report::TextBox& b = scatole[j];
            if (a.page != b.page || a.templateFile != b.templateFile) continue;
            const double altezza =
                std::min(a.used.bottom(), b.used.bottom()) - std::max(a.used.top(), b.used.top());
            if (altezza <= 0.2) continue;
            const double distacco = std::max(b.used.left() - a.used.right(), a.used.left() - b.used.right());
            if (distacco < kDistacco)
                out << QStringLiteral("accostati (%1 mm): ").arg(distacco, 0, 'f', 2) + Descrivi(a) +
                           QStringLiteral(" e ") + Descrivi(b);
        }
    return out;
}

// pdftotext may drop the blanks around a slash ("1 / 2" comes back "1/2"): both sides are read
// without them.
inline QStringList Parole(QString testo) {
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    static const QRegularExpression barra(QStringLiteral(" +/ +"));
    testo.replace(barra, QStringLiteral("/"));
    return testo.normalized(QString::NormalizationForm_KC).split(spazi, Qt::SkipEmptyParts);
}

// The words of the texts drawn that the PDF does not hold as words of their own: cut off, or run
// into a neighbour.
inline QStringList ParoleMancanti(const std::vector<report::TextBox>& scatole, const QStringList& pdf) {
    QSet<QString> presenti;
    for (const QString& f : pdf)
        for (const QString& p : Parole(TestoPdf(f))) presenti.insert(p);
    QStringList out;
    for (const report::TextBox& b : scatole)
        for (const QString& p : Parole(b.text))
            if (!presenti.contains(p)) out << p + QStringLiteral(" in ") + Descrivi(b);
    out.removeDuplicates();
    return out;
}

}  // namespace testsupport
