/*
 * Turns the text of a report template into the Template structure that a print works from, and
 * stops at the first error by throwing. Each line is cut into tokens on its own, and its first
 * word decides what it does. Two cursors carry the state from line to line: the open body, which
 * takes selections, ordering and lookups, and the open band, which takes the printed elements.
 * Sources named by elements are checked only after the last line, so a template may use a header
 * or lookup above the line that declares it. No database is touched here.
 */
#include "platform/report/Template.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace report {

namespace {

[[noreturn]] void Fail(const QString& path, int line, const QString& what) {
    const QString where = line > 0 ? QStringLiteral("%1, line %2").arg(QFileInfo(path).fileName()).arg(line)
                                   : QFileInfo(path).fileName();
    // Both values go in with one arg() call, so a "%1" or "%2" inside `what`, which can quote
    // template text, is left as it stands.
    throw std::runtime_error(QStringLiteral("Report template %1: %2").arg(where, what).toStdString());
}

// `quoted` keeps a literal apart from a word of the same spelling: "bold" in quotes is text to
// print, bold without them is an option.
struct Token {
    QString text;
    bool quoted = false;
};

// Splits one line into words and quoted literals, with no state kept between lines, so a literal
// must close on the line that opens it. A carriage return counts as a space, so files with Windows
// line ends parse alike.
std::vector<Token> Tokenize(const QString& path, int lineNo, const QString& line) {
    std::vector<Token> out;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        const QChar c = line[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A # opens a comment only where a token would start; inside a quoted literal or in the
        // middle of a word it is an ordinary character.
        if (c == u'#') break;
        if (c == u'"') {
            QString t;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'"') {
                    // A doubled quote stands for one quote character: "say ""hi""" gives the text
                    // say "hi". This test must come before the closing one, or the literal would
                    // end at the first of the pair.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        t += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t += line[i++];
            }
            if (!closed) Fail(path, lineNo, QStringLiteral("unclosed quote"));
            // An empty pair of quotes still yields a token, so an empty literal counts as a given
            // value.
            out.push_back({t, true});
            continue;
        }
        // Quotes have no special meaning once a word has begun, so an option such as blank=x can't
        // hold a space: the word ends at the first one.
        QString t;
        while (i < n && !line[i].isSpace()) t += line[i++];
        out.push_back({t, false});
    }
    return out;
}

double Number(const QString& path, int lineNo, const Token& t) {
    bool ok = false;
    const double v = t.text.toDouble(&ok);
    if (!ok || t.quoted || v < 0) Fail(path, lineNo, QStringLiteral("'%1' is not a measure").arg(t.text));
    return v;
}

bool IsName(const QString& s) {
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_')) return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_')) return false;
    return true;
}

// These two lists decide who owns a band: the first kinds belong to the report, the second to the
// body open at that point. Kinds are lower-cased before the lookup, so entries must be in lower
// case.
const QStringList kReportBands = {QStringLiteral("pageheader"), QStringLiteral("pagefooter"),
                                  QStringLiteral("reportfooter")};
const QStringList kBodyBands = {QStringLiteral("columnheader"), QStringLiteral("groupheader"),
                                QStringLiteral("detail"), QStringLiteral("groupfooter")};

}  // namespace

// Null when the body has no such band, which the parser also uses to detect a second one of the
// same kind. The pointer aims into `bands` and doesn't survive a band being added.
const Band* Body::band(const QString& kind) const {
    for (const Band& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

const Band* Template::band(const QString& kind) const {
    for (const Band& b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

Template ParseTemplate(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) Fail(path, 0, QStringLiteral("cannot be read"));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    Template t;
    t.path = path;
    Body* body = nullptr;
    Band* band = nullptr;
    for (int k = 0; k < lines.size(); ++k) {
        const int no = k + 1;
        const auto tok = Tokenize(path, no, lines[k]);
        if (tok.empty()) continue;
        // Keywords match in any letter case. A quoted first token gives an empty keyword, which
        // matches no branch and ends as an unknown word.
        const QString kw = tok[0].quoted ? QString() : tok[0].text.toLower();
        // The count includes the keyword itself: need(5) asks for four values after it.
        const auto need = [&](size_t count) {
            if (tok.size() < count) Fail(path, no, QStringLiteral("'%1' needs more values").arg(kw));
        };
        // Checks that the token exists before reading it, so name(i) needs no need() call ahead of
        // it. The name keeps its letter case, unlike keywords.
        const auto name = [&](size_t i) {
            need(i + 1);
            if (tok[i].quoted || !IsName(tok[i].text))
                Fail(path, no, QStringLiteral("'%1' is not a name").arg(tok[i].text));
            return tok[i].text;
        };
        if (kw == u"page") {
            need(2);
            t.paper = tok[1].text.toUpper();
            if (!QStringList{"A3", "A4", "A5", "LETTER"}.contains(t.paper))
                Fail(path, no, QStringLiteral("unknown paper '%1'").arg(tok[1].text));
            t.landscape = tok.size() > 2 && tok[2].text.toLower() == u"landscape";
        } else if (kw == u"margins") {
            need(5);
            t.left = Number(path, no, tok[1]);
            t.right = Number(path, no, tok[2]);
            t.top = Number(path, no, tok[3]);
            t.bottom = Number(path, no, tok[4]);
        } else if (kw == u"header") {
            t.header = name(1);
            t.headerLine = no;
        } else if (kw == u"body") {
            t.bodies.push_back({});
            body = &t.bodies.back();
            body->table = name(1);
            body->line = no;
            // Closes the band of the previous body; otherwise elements written before the new
            // body's first band would land in the old one.
            band = nullptr;
        } else if (kw == u"where" || kw == u"order" || kw == u"group" || kw == u"lookup" || kw == u"across") {
            if (!body) Fail(path, no, QStringLiteral("'%1' outside a body").arg(kw));
            if (kw == u"where") {
                body->whereField = name(1);
                need(3);
                body->whereOp = tok[2].text.toLower();
                if (body->whereOp == u"is" || body->whereOp == u"isnot") {
                    need(4);
                    body->whereValue = tok[3].text;
                } else if (body->whereOp != u"blank" && body->whereOp != u"notblank") {
                    Fail(path, no, QStringLiteral("unknown selection '%1'").arg(tok[2].text));
                }
            } else if (kw == u"order") {
                // Names are added to those already there, so the sort fields may be spread over
                // several order lines and keep the order in which they are written.
                for (size_t i = 1; i < tok.size(); ++i) body->order << name(i);
            } else if (kw == u"group") {
                body->group = name(1);
            } else if (kw == u"across") {
                need(3);
                const double n = Number(path, no, tok[1]);
                // The count must be a whole number from 1 to 20: 3 passes, 2.5 and 0 do not.
                if (n < 1 || n > 20 || n != static_cast<int>(n))
                    Fail(path, no, QStringLiteral("'%1' is not a count of rows to a line").arg(tok[1].text));
                body->across = static_cast<int>(n);
                body->pitch = Number(path, no, tok[2]);
            } else {
                body->lookups.push_back({name(1), name(2), name(3), name(4), no});
                const QString a = body->lookups.back().alias;
                // H and R are reserved for the header table and the body's own row, which the
                // source check below accepts without a lookup. The comparison is case-sensitive.
                if (a == u"H" || a == u"R") Fail(path, no, QStringLiteral("alias '%1' is taken").arg(a));
            }
        } else if (kw == u"band") {
            need(3);
            const QString kind = tok[1].text.toLower();
            Band b{kind, Number(path, no, tok[2]), {}};
            if (kReportBands.contains(kind)) {
                if (t.band(kind)) Fail(path, no, QStringLiteral("band '%1' given twice").arg(kind));
                t.bands.push_back(b);
                // Taken after the push, since adding to the vector may move the earlier bands. A
                // report band leaves the current body open, so body bands may still follow it.
                band = &t.bands.back();
            } else if (kBodyBands.contains(kind)) {
                if (!body) Fail(path, no, QStringLiteral("band '%1' outside a body").arg(kind));
                if (body->band(kind)) Fail(path, no, QStringLiteral("band '%1' given twice").arg(kind));
                body->bands.push_back(b);
                band = &body->bands.back();
            } else {
                Fail(path, no, QStringLiteral("unknown band '%1'").arg(tok[1].text));
            }
        } else if (kw == u"text" || kw == u"field" || kw == u"pages" || kw == u"rule" || kw == u"barcode") {
            if (!band) Fail(path, no, QStringLiteral("'%1' outside a band").arg(kw));
            Element e;
            e.line = no;
            e.barcode = kw == u"barcode";
            // A bar code is a Field with a flag set, so it follows the same rules: it needs a
            // column and takes no literal.
            e.kind = kw == u"text" ? Element::Text : kw == u"field" || e.barcode ? Element::Field
                                                 : kw == u"pages"  ? Element::Pages
                                                                   : Element::Rule;
            // A rule has no height and no options, only an optional weight, so it is stored here
            // and skips the option loop.
            if (e.kind == Element::Rule) {
                need(4);
                e.x = Number(path, no, tok[1]);
                e.y = Number(path, no, tok[2]);
                e.w = Number(path, no, tok[3]);
                if (tok.size() > 4) e.weight = Number(path, no, tok[4]);
                band->elements.push_back(e);
                continue;
            }
            need(5);
            e.x = Number(path, no, tok[1]);
            e.y = Number(path, no, tok[2]);
            e.w = Number(path, no, tok[3]);
            e.h = Number(path, no, tok[4]);
            bool haveValue = false;
            // Options come in any order. The fixed words and prefixes are tested before the column
            // reference, which is recognised by its dot; otherwise size=10.5 or blank=n.a. on a
            // field would be taken for a column.
            for (size_t i = 5; i < tok.size(); ++i) {
                const QString o = tok[i].text;
                const QString lo = o.toLower();
                if (tok[i].quoted) {
                    if (e.kind == Element::Field) Fail(path, no, QStringLiteral("a field names its column"));
                    e.text = o;
                    haveValue = true;
                } else if (lo == u"left" || lo == u"right" || lo == u"center") {
                    e.align = lo == u"left" ? 0 : lo == u"right" ? 1 : 2;
                } else if (lo == u"sans" || lo == u"mono") {
                    e.mono = lo == u"mono";
                } else if (lo == u"bold") {
                    e.bold = true;
                } else if (lo == u"grow") {
                    e.grow = true;
                } else if (lo == u"fit") {
                    e.fit = true;
                } else if (lo.startsWith(u"blank=")) {
                    // Cut from the original token and not the lower-cased one, so the replacement
                    // text prints in the case it was written in.
                    e.blankAs = o.mid(6);
                } else if (lo == u"number") {
                    e.number = true;
                } else if (lo.startsWith(u"decimals=")) {
                    bool ok = false;
                    e.decimals = lo.mid(9).toInt(&ok);
                    if (!ok || e.decimals < 0 || e.decimals > 6)
                        Fail(path, no, QStringLiteral("bad decimals '%1'").arg(o));
                } else if (lo.startsWith(u"size=")) {
                    bool ok = false;
                    e.size = lo.mid(5).toDouble(&ok);
                    if (!ok || e.size < 4 || e.size > 72) Fail(path, no, QStringLiteral("bad size '%1'").arg(o));
                } else if (lo.startsWith(u"when=") || (e.kind == Element::Field && o.contains(u'.'))) {
                    const QString ref = lo.startsWith(u"when=") ? o.mid(5) : o;
                    // Splits at the first dot and leaves the rest whole, so R.a.b gives the field
                    // "a.b", which IsName then refuses.
                    const std::pair<QString, QString> r{ref.section(u'.', 0, 0), ref.section(u'.', 1)};
                    if (!IsName(r.first) || !IsName(r.second))
                        Fail(path, no, QStringLiteral("'%1' is not a field").arg(ref));
                    if (lo.startsWith(u"when=")) {
                        e.when = r;
                    } else {
                        e.refs.push_back(r);
                        haveValue = true;
                    }
                } else {
                    Fail(path, no, QStringLiteral("unknown option '%1'").arg(o));
                }
            }
            if (e.kind == Element::Field && !haveValue) Fail(path, no, QStringLiteral("field without a column"));
            // Checked after the loop because the two options may come in either order. Zero
            // decimals counts as given, so number with decimals=0 is refused as well.
            if (e.number && e.decimals >= 0)
                Fail(path, no, QStringLiteral("'number' and 'decimals' together"));
            if (e.kind == Element::Text && !haveValue) Fail(path, no, QStringLiteral("text without a literal"));
            band->elements.push_back(e);
        } else {
            Fail(path, no, QStringLiteral("unknown word '%1'").arg(tok[0].text));
        }
    }
    // Every source a field names must exist in the template itself.
    const auto checkSources = [&](const Band& b, const Body* owner) {
        for (const Element& e : b.elements) {
            // A copy, so that the `when` condition can be checked along with the columns without
            // becoming one of the element's printed values.
            auto refs = e.refs;
            if (!e.when.first.isEmpty()) refs.push_back(e.when);
            for (const auto& [source, field] : refs) {
                if (source == u"H") {
                    if (t.header.isEmpty()) Fail(path, e.line, QStringLiteral("H.%1 without a header table").arg(field));
                    continue;
                }
                if (!owner) Fail(path, e.line, QStringLiteral("%1.%2 outside a body").arg(source, field));
                if (source == u"R") continue;
                bool found = false;
                for (const Lookup& l : owner->lookups) found = found || l.alias == source;
                if (!found) Fail(path, e.line, QStringLiteral("unknown source '%1'").arg(source));
            }
        }
    };
    for (const Band& b : t.bands) checkSources(b, nullptr);
    // Elements of report and body bands count alike, so a single rule in a page header is enough
    // for the template to pass.
    size_t elements = 0;
    for (const Band& b : t.bands) elements += b.elements.size();
    for (const Body& bo : t.bodies)
        for (const Band& b : bo.bands) {
            checkSources(b, &bo);
            elements += b.elements.size();
        }
    // An empty file (or one of set-up lines alone) would print blank pages without a word.
    if (elements == 0) Fail(path, 0, QStringLiteral("holds nothing to print"));
    return t;
}

}  // namespace report
