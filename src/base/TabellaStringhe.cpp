/*
 * Loads the tab-separated text table from the compiled-in resource at the first lookup and answers
 * from memory afterwards. A lookup by language and row is turned into a single identifier and goes
 * through the same table.
 */
#include "base/TabellaStringhe.h"

#include "platform/Vb.h"

#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

// The resources sit in a static library; this reference keeps them linked in.
static void caricaRisorse() {
    Q_INIT_RESOURCE(orvel);
}

namespace frame {

namespace {

// A message of several lines is one row, its breaks written "\r" and "\n" ("\\" a backslash).
QString senzaEscape(QStringView testo) {
    if (!testo.contains(u'\\')) return testo.toString();
    QString out;
    out.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == testo.size()) {
            out += c;
            continue;
        }
        // The pair is consumed together, so an escaped backslash followed by n gives a backslash
        // and the letter n, not a line break.
        const QChar dopo = testo[++i];
        if (dopo == u'r') out += u'\r';
        else if (dopo == u'n') out += u'\n';
        else out += dopo;
    }
    return out;
}

QHash<int, QString> leggiTabella() {
    caricaRisorse();
    QHash<int, QString> tabella;
    QFile f(u":/traduzioni.tsv"_s);
    if (!f.open(QIODevice::ReadOnly)) return tabella;
    const QString tutto = QString::fromUtf8(f.readAll());
    for (QStringView riga : QStringView(tutto).split(u'\n')) {
        if (riga.endsWith(u'\r')) riga.chop(1);
        const qsizetype tab = riga.indexOf(u'\t');
        // Skips lines without a tab and those with nothing before it.
        if (tab <= 0) continue;
        bool ok = false;
        const int id = riga.left(tab).toInt(&ok);
        if (ok) tabella.insert(id, senzaEscape(riga.mid(tab + 1)));  // texts keep every blank
    }
    return tabella;
}

}  // namespace

std::optional<QString> TabellaStringhe::Testo(int id) {
    // Built once per run: if the resource cannot be opened, the table stays empty and each lookup
    // gives nullopt.
    static const QHash<int, QString> tabella = leggiTabella();
    const auto it = tabella.constFind(id);
    if (it == tabella.cend()) return std::nullopt;
    return *it;
}

std::optional<QString> TabellaStringhe::Testo(int lingua, int riga) {
    // The bounds keep a row inside its block: language 2, row 24 is 20024, while row 10000 would
    // land in language 3.
    if (lingua < 1 || lingua > 99 || riga < 1 || riga > 9999) return std::nullopt;
    return Testo(lingua * 10000 + riga);
}

QString TabellaStringhe::Chiave(const QString& testo) {
    return vb::Trim(testo).toCaseFolded();
}

}  // namespace frame
