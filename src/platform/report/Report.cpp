/*
 * Turns a report template and the tables of a work database into pages, sent to a PDF file, a CUPS
 * queue or a preview dialog. Callers hold integer job numbers: OpenPrintJob parses the template,
 * the setters store data path, margins and output in the Job, and StartPrintJob loads the rows,
 * lays the bands out in millimetres and paints them. Data path and output must be set before the
 * start, and each run reads the data afresh. Inside, errors travel as Failure exceptions; at the
 * job functions they become a code and a text, kept on the job, or in globals when no job came to
 * be. PdfFile is the caller-held output: it is written first and gets its final name when
 * published.
 */
#include "platform/report/Report.h"

#include "platform/Vb.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Template.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QIODevice>

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

namespace report {

namespace {

// A whole file as the device a PDF writer fills: each write taken whole or failed for good (the
// file then says why and is never published).
class WholeFileDevice : public QIODevice {
public:
    // Opens itself, so the device takes writes as soon as it exists. The file is borrowed and must
    // outlive the device.
    explicit WholeFileDevice(platform::WholeFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    // Sequential means no seeking: the bytes reach the file in the order they are written.
    bool isSequential() const override { return true; }

protected:
    // Write-only; -1 is QIODevice's answer for an error.
    qint64 readData(char*, qint64) override { return -1; }
    // All or nothing: the full size or -1, so a caller never sees a short count it would have to
    // complete.
    qint64 writeData(const char* data, qint64 size) override { return file_.write(data, size) ? size : -1; }

private:
    platform::WholeFile& file_;
};

// 1440 twips to the inch over 25.4 mm, rounded: a 10 mm margin is 567 twips. OpenPrintJob
// multiplies by it and Renderer divides by it, so both must use the same figure.
constexpr double kTwipsPerMm = 56.7;
// These family names must stay those of the faces OpenEngine registers, or Qt substitutes another
// font and the line breaks move.
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";

bool gEngine = false;
// The caller's list, borrowed; null means that nothing is recorded.
std::vector<TextBox>* gTextBoxes = nullptr;

using Values = QHash<QString, QString>;  // lower-cased field name -> text

// One body row with its lookups already joined. An alias without a matching row holds empty
// Values, so its fields read as empty text.
struct RowData {
    Values r;
    QHash<QString, Values> lookups;  // alias -> row
};

// `bodies` runs parallel to the template's bodies: bodies[k] holds the rows of the k-th one.
// Placed items point at these rows, so a Data must outlive the Renderer made from it.
struct Data {
    Values header;
    std::vector<std::deque<RowData>> bodies;  // deque: addresses stay put
};

// None is the state of a new job; StartPrintJob refuses to run it.
enum class Output { None, Printer, Pdf };

// What the setters collect for a run. Margins are kept in twips, the unit of GetMargins and
// SetMargins, while the template gives millimetres. `code` and `text` tell how the last call that
// reports on this job went.
struct Job {
    Template tpl;
    QString dataPath;
    int left = 0, right = 0, top = 0, bottom = 0;  // twips
    Output output = Output::None;
    int copies = 1;
    QString printerName;
    QString pdfPath;
    PdfFile* pdfFile = nullptr;  // the caller's, instead of pdfPath
    int pages = 0;
    int code = 0;
    QString text;
};

// Shared ownership lets a preview go on painting a job that ClosePrintJob has taken out of this
// map.
std::map<int, std::shared_ptr<Job>> gJobs;
// Starts at 1 because 0 means "no job" in OpenPrintJob's answer and asks for the open error in
// GetErrorCode. Numbers are not used again after a close.
int gNextJob = 1;
// With gOpenText, the result of the last OpenPrintJob: a failed open leaves no job to keep it on.
// A successful open resets both.
int gOpenCode = 0;
QString gOpenText;

// Carries an error code along with its text. The text travels as UTF-8, and the catchers read it
// back with fromStdString, so accented letters survive.
struct Failure : std::runtime_error {
    Failure(int c, const QString& t) : std::runtime_error(t.toStdString()), code(c) {}
    int code;
};

// Null for an unknown number. The caller gets its own share, so the job lives until the call ends
// even if it is closed meanwhile.
std::shared_ptr<Job> Find(int job) {
    auto it = gJobs.find(job);
    return it == gJobs.end() ? nullptr : it->second;
}

// True just for code 0, so a setter can return this call directly. A success with code 0 and no
// text also wipes an earlier error.
bool SetError(Job& j, int code, const QString& text) {
    j.code = code;
    j.text = text;
    return code == 0;
}

// NULL becomes an empty string, so the blank tests on loaded values treat NULL and empty text
// alike.
QString Text(const QVariant& v) {
    return dao::isNull(v) ? QString() : v.toString();
}

// Work tables hold numbers as the engine writes them ("1096.5"); the page shows "1.096,50",
// whatever the machine's locale.
QString WithDecimals(const QString& v, int decimals) {
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok) return v;
    static const QLocale italiano(QLocale::Italian, QLocale::Italy);
    return italiano.toString(d, 'f', decimals);
}

// Quantities show as the program writes them for the user, CStr in the Italian locale.
QString AsNumber(const QString& v) {
    // Same rule as WithDecimals: what does not parse as a number is shown as it is stored.
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok) return v;
    // The scope object has to live until CStr has run, since CStr formats by the locale in force.
    const vb::LocaleScope italiano(vb::Locale::italian());
    return vb::CStr(d);
}

QString FileName(const Template& t) {
    return QFileInfo(t.path).fileName();
}

// ------------------------------------------------------------------ data

QStringList Columns(dao::Database& db, const QString& table) {
    // Lower-cased, because NeedField lowers just the field it looks for and ReadRow's keys are
    // lower-cased too.
    QStringList out;
    for (const auto& f : db.tableDef(table).fields()) out << f.name.toLower();
    return out;
}

// The line number is the template's, so the message points at the line that names the table.
void NeedTable(dao::Database& db, const Template& t, const QString& table, int line) {
    if (!db.hasTable(table))
        throw Failure(errTemplateField, QStringLiteral("Report template %1, line %2: the data have no table '%3'")
                                            .arg(FileName(t))
                                            .arg(line)
                                            .arg(table));
}

// `cols` must already be lower-cased, as Columns returns it; the message keeps the spelling of the
// template.
void NeedField(const Template& t, const QStringList& cols, const QString& table, const QString& field, int line) {
    if (!cols.contains(field.toLower()))
        throw Failure(errTemplateField, QStringLiteral("Report template %1, line %2: table '%3' has no field '%4'")
                                            .arg(FileName(t))
                                            .arg(line)
                                            .arg(table, field));
}

// Keys are lower-cased, so each reader has to lower the field name before asking. Of two columns
// that differ just in case, the later one stays.
Values ReadRow(const dao::Recordset& rs) {
    Values v;
    for (int i = 0; i < rs.fieldCount(); ++i) v.insert(rs.fieldName(i).toLower(), Text(rs.value(i)));
    return v;
}

// Checks every table and field the template names against the database; with `load`, reads them.
Data Load(const Template& t, const QString& path, bool load) {
    dao::Database db;
    // Two try blocks, so that the message can tell data that cannot be opened from data that
    // cannot be read.
    try {
        // Tested before opening, so a missing file gets a plain "not found"; the exception lands
        // in the catch right below.
        if (!QFileInfo::exists(path)) throw dao::Error(dao::errCantFindFile, QStringLiteral("not found"));
        db = dao::Database::open(path, {.readOnly = true});
    } catch (const dao::Error& e) {
        throw Failure(errDataSource, QStringLiteral("Report %1: the data '%2' cannot be opened: %3")
                                         .arg(FileName(t), path, e.description()));
    }
    Data data;
    try {
        // Stays empty when the template names no header table; a reference to source H then fails
        // its check.
        QStringList headerCols;
        if (!t.header.isEmpty()) {
            NeedTable(db, t, t.header, t.headerLine);
            headerCols = Columns(db, t.header);
        }
        // Tests the references of one band by their source: H is the header row, R the body's row,
        // anything else a lookup alias. An alias not in `lk` yields an empty column list, so its
        // field fails the check.
        const auto checkBand = [&](const Band& b, const QStringList& rowCols, const QString& rowTable,
                                   const QHash<QString, std::pair<QString, QStringList>>& lk) {
            for (const Element& e : b.elements) {
                auto refs = e.refs;
                // The condition field is a reference like the others and must exist as well; an
                // empty source means that the element has no condition.
                if (!e.when.first.isEmpty()) refs.push_back(e.when);
                for (const auto& [source, field] : refs) {
                    if (source == u"H")
                        NeedField(t, headerCols, t.header, field, e.line);
                    else if (source == u"R")
                        NeedField(t, rowCols, rowTable, field, e.line);
                    else
                        NeedField(t, lk[source].second, lk[source].first, field, e.line);
                }
            }
        };
        // Bands outside a body have no row. The empty lists make a reference to R or to a lookup
        // in them an error here instead of a blank on paper.
        for (const Band& b : t.bands) checkBand(b, {}, {}, {});
        for (const Body& bo : t.bodies) {
            NeedTable(db, t, bo.table, bo.line);
            const QStringList cols = Columns(db, bo.table);
            QHash<QString, std::pair<QString, QStringList>> lk;
            for (const Lookup& l : bo.lookups) {
                NeedTable(db, t, l.table, l.line);
                // The table's name is kept beside its columns so that an error names the table and
                // not the alias.
                lk.insert(l.alias, {l.table, Columns(db, l.table)});
                NeedField(t, lk[l.alias].second, l.table, l.keyField, l.line);
                NeedField(t, cols, bo.table, l.rowField, l.line);
            }
            if (!bo.whereField.isEmpty()) NeedField(t, cols, bo.table, bo.whereField, bo.line);
            for (const QString& o : bo.order) NeedField(t, cols, bo.table, o, bo.line);
            if (!bo.group.isEmpty()) NeedField(t, cols, bo.table, bo.group, bo.line);
            for (const Band& b : bo.bands) checkBand(b, cols, bo.table, lk);
        }
        // CheckTemplate's way out: the tables and fields are checked, no rows are read.
        if (!load) return data;

        // Just the first row counts. With an empty header table the H fields all print blank.
        if (!t.header.isEmpty()) {
            auto rs = db.openRecordset(QStringLiteral("SELECT * FROM %1").arg(dao::Database::quoteName(t.header)), {},
                                       dao::RecordsetType::Snapshot);
            if (!rs.eof()) data.header = ReadRow(rs);
        }
        for (const Body& bo : t.bodies) {
            QString sql = QStringLiteral("SELECT * FROM %1").arg(dao::Database::quoteName(bo.table));
            QVariantList params;
            if (!bo.whereField.isEmpty()) {
                // Trimmed, so padding blanks in the column do not decide the test. Names cannot be
                // bound as parameters and are quoted; the value compared with is bound.
                const QString f = QStringLiteral("TRIM(%1)").arg(dao::Database::quoteName(bo.whereField));
                if (bo.whereOp == u"blank") sql += QStringLiteral(" WHERE %1 = ''").arg(f);
                if (bo.whereOp == u"notblank") sql += QStringLiteral(" WHERE %1 <> ''").arg(f);
                if (bo.whereOp == u"is") sql += QStringLiteral(" WHERE %1 = ?").arg(f);
                if (bo.whereOp == u"isnot") sql += QStringLiteral(" WHERE %1 <> ?").arg(f);
                // Bound just for the two tests that contain a `?`, so placeholders and parameters
                // stay equal in number.
                if (bo.whereOp == u"is" || bo.whereOp == u"isnot") params << bo.whereValue;
            }
            QStringList order;
            for (const QString& o : bo.order) order << dao::Database::quoteName(o);
            // Last key, to settle ties: rows with equal order fields come out the same way at each
            // run, and a body without order fields prints in rowid order.
            order << QStringLiteral("rowid");
            sql += QStringLiteral(" ORDER BY ") + order.join(u", ");

            // Each lookup table is read whole once per body, so a body row costs a hash access
            // instead of a query.
            QHash<QString, QHash<QString, Values>> lookupRows;  // alias -> key -> row
            for (const Lookup& l : bo.lookups) {
                auto rs = db.openRecordset(QStringLiteral("SELECT * FROM %1").arg(dao::Database::quoteName(l.table)),
                                           {}, dao::RecordsetType::Snapshot);
                auto& rows = lookupRows[l.alias];
                for (; !rs.eof(); rs.moveNext()) {
                    Values v = ReadRow(rs);
                    const QString key = v.value(l.keyField.toLower()).trimmed();
                    // The first row of a key wins and later duplicates are dropped. The key is
                    // trimmed here and again when a body row asks for it, so "A1  " meets "A1";
                    // upper and lower case stay distinct.
                    if (!rows.contains(key)) rows.insert(key, v);
                }
            }
            std::deque<RowData> rows;
            auto rs = db.openRecordset(sql, params, dao::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                RowData row;
                row.r = ReadRow(rs);
                // A key without a row gives empty Values: the body row still prints, with its
                // lookup fields blank.
                for (const Lookup& l : bo.lookups)
                    row.lookups.insert(l.alias,
                                       lookupRows[l.alias].value(row.r.value(l.rowField.toLower()).trimmed()));
                rows.push_back(std::move(row));
            }
            // Added for a body without rows too; Layout pairs bodies and rows by index.
            data.bodies.push_back(std::move(rows));
        }
    } catch (const dao::Error& e) {
        throw Failure(errDataSource, QStringLiteral("Report %1: the data '%2' cannot be read: %3")
                                         .arg(FileName(t), path, e.description()));
    }
    return data;
}

// ------------------------------------------------------------------ layout

struct Placed {
    // Points into the template, as `row` points into the loaded data: neither may be moved or
    // changed while the pages are in use.
    const Band* band;
    const RowData* row;  // nullptr outside a body
    double y;            // mm from the page's top edge
    double h;
    double x = 0;        // mm right of the left margin (detail rows side by side)
};

// The bands placed on one page. The page footer is not among them; PaintPage draws it at a fixed
// height.
struct Page {
    std::vector<Placed> items;
};

// Works in two phases: Layout decides once which band goes on which page and at what height, then
// PaintPage draws any page, as often as needed. Positions are in millimetres and become device
// pixels through dpmm_ at measuring and painting. Template, data and device are borrowed; the job
// is read just in the constructor.
class Renderer {
public:
    Renderer(const Template& t, const Job& j, const Data& d, QPaintDevice* dev)
        : t_(t), d_(d), dev_(dev), dpmm_(dev->logicalDpiY() / 25.4) {
        // The margins come from the job, not from the template, since SetMargins may have changed
        // them. At 300 dpi dpmm_ is about 11.8 pixels per millimetre.
        QPageSize ps(PaperId(t.paper));
        QSizeF s = ps.size(QPageSize::Millimeter);
        // QPageSize gives the upright size; turned, A4 becomes 297 by 210 mm.
        if (t.landscape) s.transpose();
        pageW_ = s.width();
        pageH_ = s.height();
        left_ = j.left / kTwipsPerMm;
        right_ = j.right / kTwipsPerMm;
        top_ = j.top / kTwipsPerMm;
        bottom_ = j.bottom / kTwipsPerMm;
    }

    // The comparison is case-sensitive, and any other name falls back to A4. Renderer and LayoutOf
    // both ask here, so the page laid out and the page of the device are the same.
    static QPageSize::PageSizeId PaperId(const QString& p) {
        if (p == u"A3") return QPageSize::A3;
        if (p == u"A5") return QPageSize::A5;
        if (p == u"LETTER") return QPageSize::Letter;
        return QPageSize::A4;
    }

    // Header fields work in every band; the other sources need a row and read as empty without
    // one. Unknown names read as empty too, Load having checked them before.
    QString Ref(const std::pair<QString, QString>& ref, const RowData* row) const {
        const auto& [source, field] = ref;
        if (source == u"H") return d_.header.value(field.toLower());
        if (!row) return {};
        if (source == u"R") return row->r.value(field.toLower());
        return row->lookups.value(source).value(field.toLower());
    }

    QString Value(const Element& e, const RowData* row) const {
        // A condition field that is empty or just blanks hides the element, fixed text included.
        if (!e.when.first.isEmpty() && Ref(e.when, row).trimmed().isEmpty()) return {};
        if (e.kind == Element::Text) return e.text;
        // A single reference is formatted. `blankAs` is compared with the stored text before
        // formatting: "0" hides a "0" but not a "0.0". `number` goes before `decimals`, and
        // negative decimals leave the text as stored.
        if (e.refs.size() == 1) {
            const QString v = Ref(e.refs.front(), row);
            if (!e.blankAs.isEmpty() && v.trimmed() == e.blankAs) return {};
            if (e.number) return AsNumber(v);
            return e.decimals >= 0 ? WithDecimals(v, e.decimals) : v;
        }
        // Several references are stacked one per line and blank ones leave no gap, so an address
        // without its second line closes up. Number formats do not apply here.
        QStringList parts;
        for (const auto& r : e.refs) {
            const QString v = Ref(r, row);
            if (!v.trimmed().isEmpty()) parts << v;
        }
        return parts.join(u'\n');
    }

    // Fonts and metrics are made once per element, not again for every row and page.
    const QFont& Font(const Element& e) const {
        // Keyed by the element's address, which holds as long as the template stays where it is.
        auto it = fonts_.find(&e);
        if (it != fonts_.end()) return it->second.first;
        QFont f(QString::fromLatin1(e.mono ? kMono : kSans));
        f.setStyleHint(e.mono ? QFont::Monospace : QFont::SansSerif);
        f.setPointSizeF(e.size);
        f.setBold(e.bold);
        // Metrics are made for the target device, so measured widths agree with what is painted
        // there. A std::map does not move its entries, so references handed out earlier stay
        // valid.
        return fonts_.emplace(&e, std::make_pair(f, QFontMetricsF(f, dev_))).first->second.first;
    }

    const QFontMetricsF& Metrics(const Element& e) const {
        // Called to fill the cache, so the find below cannot miss.
        Font(e);
        return fonts_.find(&e)->second.second;
    }

    static QString Lines(QString s) {
        // Pairs go first: with the lone carriage returns replaced before them, each "\r\n" would
        // become two line breaks.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(u'\r', u'\n');
        return s;
    }

    // 1 is right, 2 is centred, any other value left. Word wrap is included; the callers that need
    // unbroken lines take it off.
    int Flags(const Element& e) const {
        const int h = e.align == 1 ? Qt::AlignRight : e.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        return h | Qt::AlignTop | Qt::TextWordWrap;
    }

    // The band's height in mm for this row: at least the declared one, more when a growing
    // element's wrapped text needs it. Layout depends on it for page breaks.
    double Height(const Band& b, const RowData* row) const {
        double h = b.height;
        for (const Element& e : b.elements) {
            if (!e.grow || e.kind == Element::Rule) continue;
            const QString s = Lines(Value(e, row));
            if (s.isEmpty()) continue;
            // Width is the element's and height practically endless, so the text wraps as it will
            // on paper and the rectangle tells how tall it gets.
            const QRectF r = Metrics(e).boundingRect(QRectF(0, 0, e.w * dpmm_, 1e7), Flags(e), s);
            // 0.3 mm of slack keeps the last line off the edge. In a 5 mm band, an element at y 1
            // whose text is 12 mm tall makes 1 + 12.3 = 13.3 mm.
            h = std::max(h, e.y + std::max(e.h, r.height() / dpmm_ + 0.3));
        }
        return h;
    }

    // Fills pages_ from top to bottom with a running `y`; has to run once, before PageCount and
    // PaintPage.
    void Layout() {
        const Band* ph = t_.band(QStringLiteral("pageheader"));
        const Band* pf = t_.band(QStringLiteral("pagefooter"));
        // The lowest point a band may reach, and where the page footer starts. A4 with a 10 mm
        // bottom margin and an 8 mm footer gives 297 - 10 - 8 = 279.
        limit_ = pageH_ - bottom_ - (pf ? pf->height : 0);
        // The body being placed, whose column headings a new page repeats; null until the first
        // body that has rows.
        const Body* current = nullptr;
        double y = 0;
        double startY = 0;  // where the first row of a page goes
        const auto newPage = [&] {
            pages_.push_back({});
            y = top_;
            if (ph) {
                pages_.back().items.push_back({ph, nullptr, y, Height(*ph, nullptr)});
                y += pages_.back().items.back().h;
            }
            if (current)
                if (const Band* ch = current->band(QStringLiteral("columnheader"))) {
                    pages_.back().items.push_back({ch, nullptr, y, Height(*ch, nullptr)});
                    y += pages_.back().items.back().h;
                }
            // Below the headings: a band that starts here is the first on its page, which the
            // break test in `place` relies on.
            startY = y;
        };
        // `extra`: room the next band needs as well, so a heading never ends a page alone.
        const auto place = [&](const Band* b, const RowData* row, double extra = 0) {
            // A template may leave out any band; a missing one takes no room.
            if (!b) return;
            const double h = Height(*b, row);
            // Breaks when the band, with what must follow it, passes the limit: at y 270 with
            // limit 279, a 6 mm heading before a 5 mm row needs 281 and moves on. The second test
            // keeps a band taller than a page on the page it starts; without it a new page would
            // change nothing and leave an empty one behind. 0.001 absorbs rounding.
            if (y + h + extra > limit_ && y > startY + 0.001) newPage();
            pages_.back().items.push_back({b, row, y, h});
            y += h;
        };
        // Made before looking at rows, so a report without any still has one page with its header.
        newPage();
        for (size_t k = 0; k < t_.bodies.size(); ++k) {
            const Body& bo = t_.bodies[k];
            const auto& rows = d_.bodies[k];
            // A body without rows prints nothing, not even its headings, and rows.front() below
            // needs at least one.
            if (rows.empty()) continue;
            current = &bo;
            const Band* det = bo.band(QStringLiteral("detail"));
            const Band* gh = bo.band(QStringLiteral("groupheader"));
            const Band* gf = bo.band(QStringLiteral("groupfooter"));
            if (const Band* ch = bo.band(QStringLiteral("columnheader"))) {
                place(ch, nullptr, det ? Height(*det, &rows.front()) : 0);
                startY = y;
            }
            QString lastGroup;
            bool inGroup = false;
            size_t lineStart = 0;
            // Lowered once, as the keys of a loaded row are.
            const QString g = bo.group.toLower();
            for (size_t i = 0; i < rows.size(); ++i) {
                const RowData* row = &rows[i];
                if (!g.isEmpty()) {
                    const QString v = row->r.value(g);
                    // A group is a run of neighbouring rows with the same value, so the template's
                    // order fields must bring them together; a value that returns later opens a
                    // new group. `inGroup` covers the first row, whose value may be empty and so
                    // equal to the initial lastGroup.
                    if (!inGroup || v != lastGroup) {
                        // The footer closes the group before, so it takes that group's last row;
                        // the header below takes the first row of the new one.
                        if (inGroup) place(gf, &rows[i - 1]);
                        place(gh, row, det ? Height(*det, row) : 0);
                        // A new group starts a new line even when the last line still had free
                        // columns.
                        lineStart = i;
                        lastGroup = v;
                        inGroup = true;
                    }
                }
                // Side by side: the line's first row is placed as any band, the others beside it.
                const int col = bo.across > 1 ? static_cast<int>(i - lineStart) % bo.across : 0;
                // With three across, i - lineStart runs 0, 1, 2 and then 3 % 3 = 0 starts the next
                // line. Without a detail band, `place` does nothing, and the other branch would
                // copy the position of some unrelated band.
                if (col == 0 || !det) {
                    lineStart = i;
                    place(det, row);
                } else {
                    // A copy, since push_back may move the items. The neighbour takes the same y
                    // and height and does not advance `y`; with a pitch of 90 the second column
                    // stands 90 mm to the right.
                    const Placed first = pages_.back().items.back();
                    pages_.back().items.push_back({det, row, first.y, first.h, col * bo.pitch});
                }
            }
            // The loop closes a group when the next one starts, so the last group is closed here.
            if (inGroup) place(gf, &rows.back());
            // `current` stays: a report footer that starts a page still gets the last headings.
        }
        place(t_.band(QStringLiteral("reportfooter")), nullptr);
    }

    // `record`: what is drawn goes to the text-box list, when one is given.
    void PaintPage(QPainter& p, int index, bool record) const {
        // Switched on for this page alone, so the drawing methods need no extra argument; it stays
        // off without a list to fill.
        record_ = record && gTextBoxes;
        const Page& page = pages_[index];
        for (const Placed& it : page.items) PaintBand(p, *it.band, it.row, it.y, it.h, index, it.x);
        // On every page at the same height, in the room Layout kept free below limit_, however
        // full the page is.
        if (const Band* pf = t_.band(QStringLiteral("pagefooter")))
            PaintBand(p, *pf, nullptr, limit_, pf->height, index);
        record_ = false;
    }

    void Record(const Element& e, int index, const QRectF& r, const QRectF& used, const QString& s,
                double size) const {
        // Blank text leaves no box in the list.
        if (!record_ || s.trimmed().isEmpty()) return;
        // A hundredth of a millimetre, so that rounding in the measures does not count as text cut
        // off.
        const double eps = 0.01 * dpmm_;
        const bool cut = used.left() < r.left() - eps || used.right() > r.right() + eps ||
                         used.top() < r.top() - eps || used.bottom() > r.bottom() + eps;
        const auto mm = [this](const QRectF& q) {
            return QRectF(q.x() / dpmm_, q.y() / dpmm_, q.width() / dpmm_, q.height() / dpmm_);
        };
        // Pages count from 1 here, and both rectangles are turned from device pixels into
        // millimetres.
        gTextBoxes->push_back({FileName(t_), index + 1, e.line, s, mm(r), mm(used), size, cut});
    }

    void DrawText(QPainter& p, const Element& e, int index, const QRectF& r, const QFont& f, int flags,
                  const QString& s) const {
        p.setFont(f);
        p.drawText(r, flags, s);
        // The text is drawn whole but measured without its trailing blanks, so padding alone does
        // not mark a box as cut. Measuring is skipped when nothing is recorded.
        if (record_)
            Record(e, index, r, QFontMetricsF(f, dev_).boundingRect(r, flags, Visible(e, s)), s,
                   f.pointSizeF());
    }

    // The blanks that end a line of a left-aligned text take room nobody sees: a code padded
    // to its column's width is no wider than its letters.
    static QString Visible(const Element& e, const QString& s) {
        // In right-aligned or centred text the blanks shift the letters, so there they stay in the
        // measure.
        if (e.align != 0) return s;
        QStringList lines = s.split(u'\n');
        for (QString& l : lines)
            while (l.endsWith(u' ')) l.chop(1);
        return lines.join(u'\n');
    }

    // Code 39: the start character, the text, the stop character; per character five bars and
    // four spaces, wide ones three modules, a one-module gap between characters. Letters are read
    // as capitals, as a Code 39 font draws them; asterisks around the text are the start and stop.
    static void PaintBarcode(QPainter& p, const QRectF& box, QString text) {
        // The two tables run in parallel: the character at index i has the pattern at index i. In
        // a pattern even places are bars, odd ones spaces, and '1' marks a wide one.
        static const QString kChars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
        static const char* const kPatterns[] = {
            "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
            "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001",
            "100011000", "001011000", "000001101", "100001100", "001001100", "000011100", "100000011",
            "001000011", "101000010", "000010011", "100010010", "001010010", "000000111", "100000110",
            "001000110", "000010110", "110000001", "011000001", "111000000", "010010001", "110010000",
            "011010000", "010000101", "110000100", "011000100", "010101000", "010100010", "010001010",
            "000101010", "010010100"};
        // "*AB12*" and "AB12" therefore draw the same code; the start and stop characters are
        // added below in either case.
        if (text.size() >= 2 && text.startsWith(u'*') && text.endsWith(u'*')) text = text.mid(1, text.size() - 2);
        if (text.isEmpty()) return;
        // Counts on the asterisk being the last character of kChars; a character added after it
        // would break this.
        const char* const startStop = kPatterns[kChars.size() - 1];
        std::vector<const char*> chars{startStop};
        for (QChar c : text.toUpper()) {
            const qsizetype i = kChars.indexOf(c);
            // A character outside the set, or an asterisk inside the text, leaves the box empty:
            // no bar has been drawn yet, so there is never half a code.
            if (i < 0 || c == u'*') return;
            chars.push_back(kPatterns[i]);
        }
        chars.push_back(startStop);
        // A character has three wide parts and six narrow ones, 3 * 3 + 6 = 15 modules, plus a gap
        // of one, and the last gap is dropped. "AB" makes four characters with start and stop: 4 *
        // 16 - 1 = 63 modules.
        const double modules = chars.size() * 16.0 - 1;
        // The code fills the whole width of the box, so a longer text gets thinner bars.
        const double unit = box.width() / modules;
        double x = box.left();
        p.save();
        // An outline would widen the bars and narrow the spaces between them.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const char* pattern : chars) {
            for (int k = 0; k < 9; ++k) {
                const double w = (pattern[k] == '1' ? 3 : 1) * unit;
                if (k % 2 == 0) p.drawRect(QRectF(x, box.top(), w, box.height()));
                x += w;
            }
            x += unit;
        }
        p.restore();
    }

    // The largest size, from the element's own down to 4 points, at which every line of the text
    // stands whole within the box; 0 when none does. Measured as the painter lays the text out
    // (its lines are a whole number of device pixels apart), not by the font's nominal height.
    double FitSize(const Element& e, const QString& text) const {
        // Used for elements marked `fit`; a result of 0 tells PaintBand to take its fallback.
        const QRectF box(0, 0, e.w * dpmm_, e.h * dpmm_);
        // Without wrapping, so an overlong line shows up as too wide instead of becoming two
        // lines.
        const int flags = Flags(e) & ~Qt::TextWordWrap;
        const QString s = Visible(e, text);
        const auto fits = [&](double size) {
            QFont f = Font(e);
            f.setPointSizeF(size);
            const QRectF r = QFontMetricsF(f, dev_).boundingRect(box, flags, s);
            return r.width() <= box.width() && r.height() <= box.height();
        };
        if (fits(e.size)) return e.size;
        // Down in quarter points: from 9 the sizes tried are 8.75, 8.5 and so on to 4, and the
        // first that fits is the largest of them.
        for (double size = std::floor(e.size * 4) / 4 - 0.25; size >= 4; size -= 0.25)
            if (fits(size)) return size;
        return 0;
    }

    void PaintBand(QPainter& p, const Band& b, const RowData* row, double y, double bandH, int index,
                   double x = 0) const {
        for (const Element& e : b.elements) {
            // Left margin, shift of a side-by-side row and the element's own place add up in mm
            // before the change to pixels.
            const double x0 = (left_ + x + e.x) * dpmm_;
            const double y0 = (y + e.y) * dpmm_;
            if (e.kind == Element::Rule) {
                QPen pen(Qt::black);
                // At least 0.05 mm, so a rule with no weight given still shows on paper.
                pen.setWidthF(std::max(0.05, e.weight) * dpmm_);
                p.setPen(pen);
                p.drawLine(QPointF(x0, y0), QPointF(x0 + e.w * dpmm_, y0));
                continue;
            }
            // Page numbers do not go through Value, which tests the condition for the other kinds,
            // so it is tested here.
            if (e.kind == Element::Pages && !e.when.first.isEmpty() && Ref(e.when, row).trimmed().isEmpty()) continue;
            if (e.barcode) {
                const QRectF box(x0, y0, e.w * dpmm_, e.h * dpmm_);
                const QString code = Value(e, row).trimmed();
                PaintBarcode(p, box, code);
                // A barcode has no font, hence size 0, and its box counts as the room it uses.
                Record(e, index, box, box, code, 0);
                continue;
            }
            // The total is known because Layout has finished before any page is painted: the
            // second of five pages shows "2 / 5" after the element's own text. Each copy counts
            // from 1 again.
            QString s = e.kind == Element::Pages
                            ? e.text + QStringLiteral("%1 / %2").arg(index + 1).arg(pages_.size())
                            : Lines(Value(e, row));
            if (s.isEmpty()) continue;
            // A growing element gets the rest of the band that Height measured: in a 13.3 mm band
            // at y 1 it has 12.3 mm.
            const double h = e.grow ? std::max(e.h, bandH - e.y) : e.h;
            const QRectF r(x0, y0, e.w * dpmm_, h * dpmm_);
            // No state saved and no clip path per cell: the painter clips a text itself only
            // when it overflows its box.
            p.setPen(Qt::black);
            if (e.fit) {
                // Unbroken lines keep a mono text's columns (an indent stays under what it follows).
                if (const double size = FitSize(e, s)) {
                    QFont f = Font(e);
                    f.setPointSizeF(size);
                    DrawText(p, e, index, r, f, Flags(e) & ~Qt::TextWordWrap, s);
                    continue;
                }
                // No size fits: the text is drawn at 4 points with wrapping, and what passes the
                // box shows as `cut` in the recorded list.
                QFont f = Font(e);
                f.setPointSizeF(4);
                DrawText(p, e, index, r, f, Flags(e), s);
                continue;
            }
            DrawText(p, e, index, r, Font(e), Flags(e), s);
        }
    }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    QPageLayout PageLayout() const {
        return QPageLayout(QPageSize(PaperId(t_.paper)),
                           t_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    }

private:
    const Template& t_;
    const Data& d_;
    QPaintDevice* dev_;
    // Device pixels per millimetre, from the vertical resolution and used in both directions.
    double dpmm_;
    double pageW_ = 210, pageH_ = 297;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, limit_ = 0;
    std::vector<Page> pages_;
    mutable std::map<const Element*, std::pair<QFont, QFontMetricsF>> fonts_;
    // Mutable like the font cache, because painting is const and the pages must not change under
    // it.
    mutable bool record_ = false;
};

// Lays out and paints `copies` times on a painter that has begun on a paged device. Answers
// the pages of one copy.
int Paint(const Job& j, const Data& d, QPagedPaintDevice* dev, QPainter& painter, int copies) {
    // Laid out once for all copies, which repeat the same pages.
    Renderer r(j.tpl, j, d, dev);
    r.Layout();
    for (int c = 0; c < copies; ++c)
        for (int i = 0; i < r.PageCount(); ++i) {
            // The painter began on an open first page, so each page but the very first asks for a
            // new one. Two copies of three pages make five calls, and no blank page is left at the
            // end.
            if (c > 0 || i > 0) dev->newPage();
            // Just the first copy is recorded, or each text box would be listed once per copy.
            r.PaintPage(painter, i, c == 0);
        }
    return r.PageCount();
}

// Device margins are zero because Renderer adds the job's margins itself; otherwise they would
// count twice.
QPageLayout LayoutOf(const Template& t) {
    return QPageLayout(QPageSize(Renderer::PaperId(t.paper)),
                       t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// A folder's file and a queue's job are the same document: one resolution, the template's page.
void SetUpPdf(QPdfWriter& pdf, const Job& j) {
    // Has to come before painting: Renderer takes its scale from the device's resolution.
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("ORVELPRO"));
    pdf.setTitle(QFileInfo(j.tpl.path).completeBaseName());
    pdf.setPageLayout(LayoutOf(j.tpl));
}

// One whole run for StartPrintJob: load, paint, deliver. Answers the pages of a single copy and
// throws Failure when any step goes wrong.
int Run(Job& j) {
    if (j.dataPath.isEmpty()) throw Failure(errDataSource, QStringLiteral("Report %1: no data given").arg(FileName(j.tpl)));
    // Read whole before an output is prepared here, so bad data fail without a file begun or a
    // queue asked.
    const Data d = Load(j.tpl, j.dataPath, true);
    if (j.output == Output::Pdf) {
        // QPainter::end() does not tell a write that failed: the bytes go through a whole file,
        // which does.
        std::optional<platform::WholeFile> over;
        // Declared after the file, so it is destroyed before it; the device holds a reference to
        // that file.
        std::optional<WholeFileDevice> overDevice;
        QIODevice* device = nullptr;
        // A file of the caller is just written and synced here; giving it a name is left to the
        // caller's publish.
        if (j.pdfFile) {
            device = j.pdfFile->isValid() ? j.pdfFile->device() : nullptr;
        } else {
            over.emplace(j.pdfPath);
            if (over->open()) device = &overDevice.emplace(*over);
        }
        // Built when it is thrown, so it carries the file's error text of that moment.
        auto cannot = [&] {
            return Failure(errOutputFile,
                           QStringLiteral("Report %1: the file '%2' cannot be written: %3")
                               .arg(FileName(j.tpl),
                                    j.pdfFile ? j.pdfFile->baseName() + QStringLiteral(".pdf") : j.pdfPath,
                                    j.pdfFile ? j.pdfFile->errorString() : over->errorString()));
        };
        if (!device) throw cannot();
        int pages = 0;
        {
            // The block ends the writer before the file is closed off below, so the PDF's closing
            // part is in the file by then.
            QPdfWriter pdf(device);
            SetUpPdf(pdf, j);
            QPainter p;
            if (!p.begin(&pdf)) throw cannot();
            // A PDF holds its copies as repeated pages; a queue gets one and a count.
            pages = Paint(j, d, &pdf, p, j.copies);
            p.end();
        }
        // The check that catches a write that failed while painting. `commit` finishes a file
        // opened here, `sync` one that still waits for its name.
        if (j.pdfFile ? !j.pdfFile->sync() : !over->commit()) throw cannot();
        return pages;
    }
    // Looked up on a connection of our own: Qt's printer list waits minutes on a silent server.
    const QueueInfo queue = FindQueue(j.printerName);
    // Asked before painting, so no pages are made for a queue that cannot be reached. Just
    // Unavailable is worded as an unknown printer; the other outcomes say nothing about whether it
    // exists.
    if (!queue.found()) {
        const QString printer = j.printerName.isEmpty() ? QStringLiteral("default printer")
                                                        : QStringLiteral("printer '%1'").arg(j.printerName);
        throw Failure(PrinterError(queue.answer),
                      queue.answer.outcome == QueueAnswer::Unavailable
                          ? QStringLiteral("The %1 is unknown: %2").arg(printer, queue.answer.text)
                          : QStringLiteral("The %1 was not looked up: %2").arg(printer, queue.answer.text));
    }
    // The pages go to the queue as the one PDF document Qt's CUPS engine would send, but through
    // a submission whose answer is read: a queue that refuses the job is a failed print.
    QBuffer bytes;
    // Held in memory, because SubmitPdf takes the whole document in one piece.
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    SetUpPdf(pdf, j);
    QPainter p;
    if (!p.begin(&pdf))
        throw Failure(errPrinter, QStringLiteral("The printer '%1' refuses the job").arg(queue.name));
    // One copy: the queue multiplies it by the count given to SubmitPdf.
    const int pages = Paint(j, d, &pdf, p, 1);
    if (!p.end())
        throw Failure(errPrinter, QStringLiteral("The printer '%1' refuses the job").arg(queue.name));
    // Goes to queue.name, not to the name asked for: an empty request has become the default
    // printer's own name by now. The paper goes as its size key, such as "A4".
    const QueueAnswer a = SubmitPdf(queue.name, bytes.data(), pdf.title(), j.copies, LayoutOf(j.tpl).pageSize().key());
    if (!a.accepted())
        throw Failure(PrinterError(a), QStringLiteral("The printer '%1' did not take the job: %2").arg(queue.name, a.text));
    return pages;
}

}  // namespace

// No default case, so a compiler can warn when an outcome is added without a code here.
ErrorCode PrinterError(const QueueAnswer& answer) {
    switch (answer.outcome) {
    case QueueAnswer::Accepted: return errNone;
    case QueueAnswer::Refused: return errQueueRefused;
    case QueueAnswer::Silent: return errPrintServerSilent;
    case QueueAnswer::Stopped: return errStopped;
    case QueueAnswer::Unavailable: break;
    }
    return errPrinter;
}

// Does its work once per process; OpenPrintJob calls it, so callers need not. Qt's font database
// needs the application object to exist first.
bool OpenEngine() {
    if (gEngine) return true;
    // The faces are the system's fonts-dejavu-core files; registering them makes the layout
    // independent of the font configuration of the machine.
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}) {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QString::fromLatin1(f);
        // A missing face is skipped and is no error; Qt then picks a substitute.
        if (QFileInfo::exists(path)) QFontDatabase::addApplicationFont(path);
    }
    // The PDF writer grows and frees a page's stream for every page; without a pad the heap's
    // top is given back and faulted in again each time, a fifth of a long print's time.
    mallopt(M_TOP_PAD, 64 << 20);
    gEngine = true;
    return true;
}

bool EngineOpen() {
    return gEngine;
}

// The list is borrowed and added to, never emptied here. Call again with null before it goes away,
// or the next painting writes to a dead list.
void RecordTextBoxes(std::vector<TextBox>* sink) {
    gTextBoxes = sink;
}

// Answers a job number from 1 up, or 0 with the reason left for GetErrorCode(0) and
// GetErrorText(0).
int OpenPrintJob(const QString& templatePath) {
    OpenEngine();
    auto j = std::make_shared<Job>();
    try {
        if (!QFileInfo(templatePath).isFile())
            throw Failure(errTemplateMissing,
                          QStringLiteral("Report template %1 not found").arg(QFileInfo(templatePath).fileName()));
        j->tpl = ParseTemplate(templatePath);
    } catch (const Failure& f) {
        gOpenCode = f.code;
        gOpenText = QString::fromStdString(f.what());
        return 0;
    } catch (const std::exception& e) {
        // Failure is itself a std::exception, so its handler has to come first; whatever else the
        // parser throws counts as a syntax error.
        gOpenCode = errTemplateSyntax;
        gOpenText = QString::fromStdString(e.what());
        return 0;
    }
    // Rounded to whole twips: a 12.5 mm margin is 708.75 and becomes 709.
    j->left = static_cast<int>(std::lround(j->tpl.left * kTwipsPerMm));
    j->right = static_cast<int>(std::lround(j->tpl.right * kTwipsPerMm));
    j->top = static_cast<int>(std::lround(j->tpl.top * kTwipsPerMm));
    j->bottom = static_cast<int>(std::lround(j->tpl.bottom * kTwipsPerMm));
    gOpenCode = 0;
    gOpenText.clear();
    const int n = gNextJob++;
    gJobs[n] = j;
    return n;
}

// False when the number is unknown or already closed. An open preview keeps its job alive and
// usable.
bool ClosePrintJob(int job) {
    return gJobs.erase(job) > 0;
}

// Just stores the path; the database is opened when the job runs or a preview paints, and errors
// show up then.
bool SetDataSource(int job, const QString& databasePath) {
    auto j = Find(job);
    if (!j) return false;
    j->dataPath = databasePath;
    return SetError(*j, 0, {});
}

// For an unknown job the four outputs keep what the caller had in them.
bool GetMargins(int job, int& left, int& right, int& top, int& bottom) {
    auto j = Find(job);
    if (!j) return false;
    left = j->left;
    right = j->right;
    top = j->top;
    bottom = j->bottom;
    return SetError(*j, 0, {});
}

bool SetMargins(int job, int left, int right, int top, int bottom) {
    auto j = Find(job);
    if (!j) return false;
    // 15 cm at most, so an A4 page keeps room to print on.
    constexpr int kMax = 15 * 567;
    for (int m : {left, right, top, bottom})
        if (m < 0 || m > kMax) return SetError(*j, errBadArgument, QStringLiteral("Margin %1 twips out of range").arg(m));
    // Stored after all four have passed, so a refused call leaves the earlier margins whole.
    j->left = left;
    j->right = right;
    j->top = top;
    j->bottom = bottom;
    return SetError(*j, 0, {});
}

// The last output chosen wins, and an empty name means the default printer. A refused copy count
// leaves the earlier choice as it was.
bool OutputToPrinter(int job, int copies, const QString& printerName) {
    auto j = Find(job);
    if (!j) return false;
    if (copies < 1 || copies > 999)
        return SetError(*j, errBadArgument, QStringLiteral("%1 copies cannot be printed").arg(copies));
    j->output = Output::Printer;
    j->copies = copies;
    j->printerName = printerName;
    return SetError(*j, 0, {});
}

bool OutputToPdf(int job, int copies, const QString& pdfPath) {
    auto j = Find(job);
    if (!j) return false;
    if (copies < 1 || copies > 999)
        return SetError(*j, errBadArgument, QStringLiteral("%1 copies cannot be printed").arg(copies));
    j->output = Output::Pdf;
    j->copies = copies;
    j->pdfPath = pdfPath;
    // Drops a PdfFile set before, which Run would otherwise prefer to the path.
    j->pdfFile = nullptr;
    return SetError(*j, 0, {});
}

bool OutputToPdf(int job, int copies, PdfFile& file) {
    if (!OutputToPdf(job, copies, QString())) return false;
    // Set after the call above, which clears it. The file is borrowed, so it must live until the
    // job has run.
    Find(job)->pdfFile = &file;
    return true;
}

// The work is finished when this returns, whatever the flag says.
bool StartPrintJob(int job, bool /*waitUntilDone*/) {
    auto j = Find(job);
    if (!j) return false;
    // Reset first, so a run that fails reports no pages from the one before.
    j->pages = 0;
    if (j->output == Output::None) return SetError(*j, errNoOutput, QStringLiteral("The job has no output"));
    try {
        j->pages = Run(*j);
    } catch (const Failure& f) {
        return SetError(*j, f.code, QString::fromStdString(f.what()));
    }
    return SetError(*j, 0, {});
}

// Pages of a single copy, whatever the number of copies; 0 for an unknown job.
int PagesPrinted(int job) {
    auto j = Find(job);
    return j ? j->pages : 0;
}

// Job 0 asks about the last OpenPrintJob, since a failed one has no number.
int GetErrorCode(int job) {
    if (job == 0) return gOpenCode;
    auto j = Find(job);
    return j ? j->code : errBadJob;
}

QString GetErrorText(int job) {
    if (job == 0) return gOpenText;
    auto j = Find(job);
    return j ? j->text : QStringLiteral("No print job %1").arg(job);
}

std::unique_ptr<QPrintPreviewDialog> CreatePreview(int job, QWidget* parent) {
    auto j = Find(job);
    if (!j) return nullptr;
    std::unique_ptr<QPrintPreviewDialog> dlg;
    // The dialog makes its own QPrinter when constructed, so the constructor has to run inside the
    // guard.
    WithoutSilentServer([&] { dlg = std::make_unique<QPrintPreviewDialog>(parent); });
    dlg->setWindowTitle(QFileInfo(j->tpl.path).completeBaseName());
    // Full page puts the origin at the paper's corner, where Renderer measures from; it adds the
    // margins itself.
    dlg->printer()->setFullPage(true);
    dlg->printer()->setPageLayout(LayoutOf(j->tpl));
    // The captured share keeps the job alive after ClosePrintJob, and the connection ends with the
    // dialog. Data are loaded again at each paint request, so a repaint shows the current rows. A
    // failure is left on the job, as an exception must not pass through Qt's signal call.
    QObject::connect(dlg.get(), &QPrintPreviewDialog::paintRequested, dlg.get(), [j](QPrinter* printer) {
        try {
            const Data d = Load(j->tpl, j->dataPath, true);
            QPainter p(printer);
            j->pages = Paint(*j, d, printer, p, 1);
            SetError(*j, 0, {});
        } catch (const Failure& f) {
            SetError(*j, f.code, QString::fromStdString(f.what()));
        }
    });
    return dlg;
}

// An empty answer means that nothing was found wrong. Without a database path just the template's
// own syntax is checked.
QString CheckTemplate(const QString& templatePath, const QString& databasePath) {
    try {
        const Template t = ParseTemplate(templatePath);
        if (!databasePath.isEmpty()) Load(t, databasePath, false);
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

}  // namespace report

namespace report {

// Copies just the templates the folder lacks, so changed ones are never overwritten. Answers how
// many were copied, or -1 when the folder cannot be made.
int InstallTemplates(const QString& resourceFolder, const QString& folder) {
    if (!QDir().mkpath(folder)) return -1;
    const QDir target(folder);
    QStringList present;
    // Compared in capitals: an "offer.rpt" already there keeps "Offer.RPT" from being added beside
    // it, which a case-sensitive file system would allow.
    for (const QString& f : target.entryList(QDir::Files)) present << f.toUpper();
    int copied = 0;
    for (const QString& f : QDir(resourceFolder).entryList(QDir::Files)) {
        if (present.contains(f.toUpper())) continue;
        // Whole or not there: a template cut by a full disk would never be installed again.
        if (!platform::CopyWholeFile(QDir(resourceFolder).filePath(f), target.filePath(f), nullptr,
                                     S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH))
            continue;
        ++copied;
    }
    return copied;
}

namespace {

// For base "Offer": 1 gives "Offer.pdf", 2 gives "Offer-2.pdf".
QString PdfName(const QString& baseName, int n) {
    return n == 1 ? baseName + QStringLiteral(".pdf") : QStringLiteral("%1-%2.pdf").arg(baseName).arg(n);
}

// A bound keeps a folder that refuses every name from turning a search into an endless loop.
constexpr int kMaxNames = 100000;

}  // namespace

PdfFile::PdfFile(const QString& folder, const QString& baseName) : folder_(folder), base_(baseName) {
    {
        // Leftover temporaries are removed once per folder and process, not for each PDF. The
        // absolute path is the key, so a relative and a full spelling count as one folder; the
        // lock is held during the removal, so a second thread waits for it.
        static QMutex mutex;
        static QSet<QString> cleaned;
        QMutexLocker lock(&mutex);
        const QString key = QFileInfo(folder).absoluteFilePath();
        if (!cleaned.contains(key)) {
            cleaned.insert(key);
            RemoveTemporaryPdfFiles(folder);
        }
    }
    file_ = std::make_unique<platform::WholeFile>(QDir(folder).filePath(PdfName(baseName, 1)));
    // When the file cannot be opened the device stays null; isValid tells, and errorString says
    // why.
    if (file_->open()) device_ = std::make_unique<WholeFileDevice>(*file_);
}

// Defined here, where WholeFile is a complete type, as unique_ptr needs to delete it.
PdfFile::~PdfFile() = default;

bool PdfFile::isValid() const {
    return file_->isOpen();
}

QString PdfFile::temporaryPath() const {
    return file_->temporary();
}

// Null when the file could not be opened. The PdfFile owns the device, so it must not be used
// after that is gone.
QIODevice* PdfFile::device() {
    return device_.get();
}

// Refused once published; until then it can be asked after writing to learn whether the bytes
// arrived.
bool PdfFile::sync() {
    return !published_ && file_->sync();
}

// The first unused name as a full path, or empty when all kMaxNames are taken. It reserves
// nothing: another program may take the name, so publish searches by itself.
QString PdfFile::freeName() const {
    const QDir dir(folder_);
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString name = dir.filePath(PdfName(base_, n));
        if (!QFileInfo::exists(name)) return name;
    }
    return {};
}

QString PdfFile::publish(const QString& wanted) {
    // Works once: after a success, further calls answer empty, as they do for a file that is not
    // open.
    if (published_ || !file_->isOpen()) return {};
    const QString taken = file_->commitNew([&](int n) -> QString {
        // With a wanted name "X.pdf" and base "Offer", n = 1 gives "X.pdf", 2 "Offer.pdf" and 3
        // "Offer-2.pdf"; without one, 1 is already "Offer.pdf". An empty name ends the list.
        if (!wanted.isEmpty()) {
            if (n == 1) return wanted;
            --n;
        }
        return n <= kMaxNames ? PdfName(base_, n) : QString();
    });
    // Set just on success, so a failed attempt does not by itself bar another.
    published_ = !taken.isEmpty();
    return taken;
}

QString PdfFile::errorString() const {
    return file_->errorString();
}

bool PdfFile::full() const {
    return file_->full();
}

int RemoveTemporaryPdfFiles(const QString& folder) {
    // The listing below asks for hidden and system entries too, since QDir leaves dot-files out
    // otherwise.
    const QDir dir(folder);
    int removed = 0;
    // A set, because several temporaries may belong to one target, and the removal below handles
    // all of a target's at once.
    QSet<QString> targets;
    // Only the whole-file writer's own: what earlier versions named their temporaries is a name a
    // user's file may have, and stays.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const QString target = platform::WholeFileTemporaryTarget(name);
            target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            targets.insert(target);
    for (const QString& target : targets)
        removed += int(platform::RemoveAbandonedTemporaries(folder, target).size());
    return removed;
}

}  // namespace report
