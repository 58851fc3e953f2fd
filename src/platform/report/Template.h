#pragma once
// The template format, read line by line ('#' starts a comment, texts in double quotes, a quote
// inside doubled):
//
//   page A4                      paper (A4, A3, A5, Letter); "landscape" may follow
//   margins 12 12 10 12          left right top bottom, millimetres
//   header TR_TestataOfferte     the one-row table that fields "H.name" read
//   body TR_RigheOfferte         a table printed row by row (fields "R.name"); bodies print in turn
//     where Colore notblank      record selection: blank | notblank | is "text" | isnot "text"
//     order Tema ColoreSort      sort fields (default: the order rows were written in)
//     group Tema                 a group starts where this field changes
//     lookup L TR_Taglie Codice CodiceTaglia   fields "L.name" of the row whose Codice = R.CodiceTaglia
//     across 3 70                detail rows side by side, 3 to a line, each 70 mm right of the last
//                                (labels on a sheet); a line is as tall as its first row's band
//   band <kind> <height mm>      kinds: pageheader pagefooter reportfooter (the report's),
//                                columnheader groupheader detail groupfooter (the last body's)
//   text  x y w h [opts] "literal"     elements, millimetres from the band's top-left corner
//   field x y w h [opts] H.name [H.other ...]   opts: left|right|center, sans|mono, size=N, bold,
//                                grow, when=H.name (only when that column is not blank),
//                                fit (the whole text in its box, each line unbroken: the font made
//                                smaller as far as size 4, and only past that wrapped; the blanks
//                                that end a line of a left-aligned text take no room),
//                                blank=T (a value that reads T, trimmed, prints as nothing),
//                                decimals=N (a number shown as money is: N decimals after a comma,
//                                thousands marked by points; any other text as it is),
//                                number (a quantity as the program writes one for the user: the
//                                comma before the decimals it has and no more, no thousands marks,
//                                27,5 80,25 1234; any other text as it is)
//   pages x y w h [opts] ["prefix"]    "n / m"
//   barcode x y w h R.name       the column's trimmed text as a Code 39 bar code filling the box:
//                                digits, letters (read as capitals), blank and - . $ / + %; the
//                                start and stop asterisks may enclose it (nothing when the value
//                                holds anything else)
//   rule  x y w [weight mm]
//
// A grown cell (several lines, word wrap) makes its band taller; a band never splits across pages.

#include <QString>
#include <QStringList>

#include <vector>

namespace report {

struct Element {
    enum Kind { Text, Field, Pages, Rule } kind = Text;
    double x = 0, y = 0, w = 0, h = 0;  // mm
    QString text;                       // literal, or prefix of Pages
    // Columns a field shows, as (source, column): source "H", "R" or a lookup alias. Several
    // columns print their non-blank values one to a line.
    std::vector<std::pair<QString, QString>> refs;
    std::pair<QString, QString> when;  // printed only when this column is not blank
    int align = 0;  // 0 left, 1 right, 2 centre
    bool mono = false;
    bool bold = false;
    bool grow = false;
    bool barcode = false;  // a field drawn as bars
    bool fit = false;      // shrunk to show the whole text unbroken
    QString blankAs;       // a value that prints as nothing
    int decimals = -1;     // numbers shown with this many decimals, the Italian way
    bool number = false;   // numbers shown with the decimals they have, the Italian way
    double size = 9;  // points
    double weight = 0.3;
    int line = 0;
};

struct Band {
    QString kind;
    double height = 0;
    std::vector<Element> elements;
};

struct Lookup {
    QString alias, table, keyField, rowField;
    int line = 0;
};

struct Body {
    QString table;
    QString whereField, whereOp, whereValue;  // whereOp: blank notblank is isnot
    QStringList order;
    QString group;
    std::vector<Lookup> lookups;
    int across = 1;      // detail rows to a line
    double pitch = 0;    // mm from one of them to the next
    std::vector<Band> bands;  // columnheader groupheader detail groupfooter
    int line = 0;
    const Band* band(const QString& kind) const;
};

struct Template {
    QString path;
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double left = 10, right = 10, top = 10, bottom = 10;  // mm
    QString header;
    int headerLine = 0;
    std::vector<Band> bands;  // pageheader pagefooter reportfooter
    std::vector<Body> bodies;
    const Band* band(const QString& kind) const;
};

// Throws std::runtime_error with a text that names the file and line.
Template ParseTemplate(const QString& path);

}  // namespace report
