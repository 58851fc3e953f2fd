// The print rows of a confirmation: fabric rows with their theme components and whole-colour-card
// grouping, garment rows by size, the article texts and the order total of the header row.

#include "archives/CSearchColore.h"
#include "archives/GlobaliArticoli.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orderprint/StampaComune.h"
#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <array>
#include <map>
#include <tuple>

namespace ModuloOrdine {

bool StampaSoloVarianteM = false;
// Reset at the start of both preparations and raised by the first article with a minimum. From
// then on PreparaRigheOfferta fills PrezzoEuro from MinimoArticolo, and ScriviTotale marks the
// header row.
bool MinimoPresente = false;
// Code of the article whose data the globals below hold. The preparations compare it with the next
// line to decide whether to load again, so code that loads another article must set it too, as
// AggiungiRigheTema does.
QString ArticoloCaricato;
// Series loaded with the article; filled only when stampa::Tipologia() is 2, where a change of
// series also forces a new load.
QString SerieCaricata;
QString ArticoloTema;
QString TestoArticolo;
QString EstensioneArticolo;
// Key of the article in Temi and mark of the themes already expanded. It stays 0 when the article
// is not found.
qint32 SerialeArticolo = 0;
QString Descrizione2Articolo;
QString CartellaColoriTed;
QString ArticoloSerie;
// Smallest quantity of the loaded article as locale text, empty when there is none. The
// preparations blank it from the second consecutive line of the same article, so it prints once
// per run of lines.
QString MinimoArticolo;
QString PesoArticolo;
QString AltezzaArticolo;
QString ComposizioneArticolo;
QString CodiceTagliaArticolo;
// Price list that Prezzi reads and whose unit Carica uses. It has to be set for the new article
// before either of them is called.
ListinoArticolo ListinoArticoloStampa;

using stampa::Modello;
using stampa::Testo;

namespace {

const QString kCR = QStringLiteral("\r");
// Must equal, character for character, what PrimaFase builds for a colour card: five blanks of
// quantity followed by "T+CC". RaggruppaSerieTCC finds its rows by comparing Materiale with this
// text.
const QString kTCC = QStringLiteral("     T+CC");
// Units sold by measure. They take the middle branch of PrimaFase, and in PreparaRigheOfferta they
// are the lines that count towards the order total.
const QStringList kMetriche = {"MT", "YD", "KG", "MQ", "PRMT", "PRYD", "PRKG"};

using Riga = QHash<QString, QVariant>;

// Right-aligned in n (a longer text stays whole).
QString Destra(const QString& s, int n) {
    return s.size() >= n ? s : QString(n - s.size(), u' ') + s;
}
// Left-justified in exactly n: padded, or cut.
QString Fisso(const QString& s, int n) {
    return s.size() >= n ? s.left(n) : s + QString(n - s.size(), u' ');
}

// The quantity field of a print row: five characters as the layout has it, but never cut (120,25
// must not print as 120,2); a quantity that fills it is followed by one blank before the unit.
QString CampoQuantita(const QString& s) {
    // "12,5" has four characters and becomes "12,5" plus one blank; "120,25" has six, stays whole
    // and gets one blank after it.
    return s.size() >= 5 ? s + u' ' : Fisso(s, 5);
}

// The leading number of a stored text (decimal point "."), written the locale's plain way.
QString TestoNumero(const QString& s) {
    return vb::CStr(vb::Val(s));
}

// A quantity held as text, with its decimals whichever separator it was written with ("12,5",
// "12.5"); any other text by its leading number, nothing readable 0.
double QuantitaMemorizzata(const QString& s) {
    QString t = s.trimmed();
    // With a comma present the dots are thousands marks and go first: "1.250,5" becomes "1250,5"
    // and then "1250.5". Replacing the comma first would lose the decimals mark along with the
    // dots.
    if (t.contains(u',')) t.remove(u'.').replace(u',', u'.');
    try {
        return vb::Val(t);
    } catch (const std::exception&) {
        return 0;
    }
}

QString TestoQuantita(double q) {
    return vb::CStr(q).trimmed();
}


// The amount a printed price text adds to the total. With colour type and cost code the price list
// puts the cost text before the price ("Lavato   12,50"): the price is its last figure, so such a
// line counts as a bare price does. Several price rows give no amount.
std::optional<double> ImportoDelPrezzo(const QString& testo) {
    // An empty result, unlike an amount of 0, tells the caller that the line has no usable price;
    // both callers then add nothing for it.
    if (testo.contains(u'\r')) return std::nullopt;
    const QString prezzo = PrezzoDellaRiga(testo);
    if (prezzo.isEmpty()) return std::nullopt;
    return ModuloOrdine::LeggiImporto(prezzo);
}

// The company database is required: when the file is missing this throws, and the preparations log
// the error and answer false. It is opened read-only because print rows go to the work database.
dao::Database ApriAzienda() {
    const QString p = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    if (!QFileInfo::exists(p)) throw dao::Error(dao::errCantFindFile, QStringLiteral("%1 not found").arg(p));
    return dao::Database::open(p, {.readOnly = true});
}

// The terminal database for the price-list look-ups of one print; closed when it is missing, and
// the look-up then tries on its own.
dao::Database ApriTerminale() {
    const QString p = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
    if (!QFileInfo::exists(p)) return {};
    try {
        return dao::Database::open(p, {.readOnly = true});
    } catch (const dao::Error&) {
        return {};
    }
}

// Turns a closed database into a null pointer, the form in which Listino says that no terminal
// database is at hand.
dao::Database* Aperto(dao::Database& db) {
    return db.isOpen() ? &db : nullptr;
}

// The work database is created on first use, when no path is held yet; later calls open the same
// path again, this time for writing.
dao::Database ApriLavoro() {
    if (DatabaseLavoroStampa().isEmpty()) NuovoDatabaseLavoroStampa();
    return dao::Database::open(DatabaseLavoroStampa());
}

// Adds one row from a column-to-value map. Name, placeholder and value are collected in the same
// pass, so they stay paired although a QHash has no fixed order. Columns not in the map are not
// mentioned in the statement.
void Inserisci(dao::Database& db, const QString& tabella, const Riga& r) {
    QStringList campi, segni;
    QVariantList valori;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        campi << dao::Database::quoteName(it.key());
        segni << QStringLiteral("?");
        valori << it.value();
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(dao::Database::quoteName(tabella), campi.join(u','), segni.join(u',')),
               valori);
}

// The price text of the article in the price list of the article being printed: one line per price
// row, joined by carriage returns; empty when the article has none there.
QString Prezzi(dao::Database& db, const QString& articolo, const QString& tipoColore, const QString& codiceCosto,
               const QString& colore, const QString& lingua, double qta) {
    // Collection, group, currency and unit come from the global price list, not from the
    // parameters, so the article passed must belong to the list loaded last. A language text that
    // is no number converts to 0.
    const ListinoArticolo& l = ListinoArticoloStampa;
    return ElencoPrezziArticolo(db, l.Collezione, l.Raggr, l.Divisa, l.UM, articolo, tipoColore, codiceCosto, colore,
                                false, static_cast<LinguaCliente>(lingua.trimmed().toShort()), qta);
}

// The article's price list in the order's sales area; the terminal database is opened by the
// look-up when none is given.
ListinoArticolo Listino(const QString& area, const QString& articolo, dao::Database& db,
                        dao::Database* terminale = nullptr) {
    return CercaListinoArticolo(area, articolo, 0, &db, terminale);
}

// Loads the article's print data for the unit of its price list. CaricaDatiArticoloStampa trims
// the unit through its reference parameter, and the trimmed text is stored back.
void Carica(dao::Database& db, const QString& articolo, const QString& lingua, const QString& serie) {
    QString um = ListinoArticoloStampa.UM;
    CaricaDatiArticoloStampa(db, articolo, um, lingua, serie);
    ListinoArticoloStampa.UM = um;
}

// The header row's total and minimum marks.
void ScriviTotale(dao::Database& lavoro, double importo, bool conPrezzi) {
    // Touches the first row of TR_TestataOfferte and does nothing when the table is empty. An
    // amount of 0 leaves TOP as it is, which is how both callers suppress the total.
    auto rs = lavoro.openTable(QStringLiteral("TR_TestataOfferte"));
    if (rs.eof()) return;
    rs.edit();
    if (conPrezzi && importo > 0) rs.setValue(QStringLiteral("TOP"), TestoTotale(importo));
    if (MinimoPresente) {
        rs.setValue(QStringLiteral("BOTTOM"), QStringLiteral(" "));
        rs.setValue(QStringLiteral("MinNoEuro"), QStringLiteral("Min"));
    }
    rs.update();
}

// Component rows of a theme article, right after the print row of its first line.
void AggiungiRigheTema(dao::Database& db, dao::Database& lavoro, const QString& area, const QString& lingua,
                       bool conPrezzi) {
    // The component serials are read into a vector before the loop, because Carica overwrites
    // SerialeArticolo, the key of this query, at the first component. An error here, such as a
    // missing table, ends the work without component rows.
    std::vector<qint32> componenti;
    try {
        auto temi = db.openRecordset(QStringLiteral("SELECT * FROM Temi WHERE Serial = ?"), {SerialeArticolo},
                                     dao::RecordsetType::Snapshot);
        for (; !temi.eof(); temi.moveNext()) componenti.push_back(temi.value(QStringLiteral("Componente")).toInt());
    } catch (const dao::Error&) {
        return;
    }
    for (qint32 c : componenti) {
        auto art = db.openTable(QStringLiteral("Articoli"));
        art.setIndex(QStringLiteral("Serial"));
        art.seek(QStringLiteral("="), c);
        if (art.noMatch()) continue;
        // Leaves the globals on the component instead of the theme article. The caller's next line
        // then sees a different code and loads its own article again, so rows that need the theme
        // article's data must be built before this call.
        ArticoloCaricato = Testo(art, "Articolo");
        SerieCaricata.clear();
        // Has to come before Carica, which takes the unit from this price list to choose between
        // yard and metric data.
        ListinoArticoloStampa = Listino(area, ArticoloCaricato, db);
        Carica(db, ArticoloCaricato, lingua, {});
        Riga r;
        r["Articolo"] = TestoArticolo;
        // Twenty Z: as text this sorts after colours written in digits or capitals, and before the
        // 0xFF filler that PrimaFase gives to other units.
        r["ColoreSort"] = QString(20, u'Z');
        r["Colore"] = QStringLiteral(" ");
        r["Quantita"] = QStringLiteral(" ");
        r["Materiale"] = kTCC;
        r["Peso"] = PesoArticolo;
        r["Altezza"] = AltezzaArticolo;
        if (Modello() == u"OFFQAG.RPT") {
            r["Articolo"] = TestoArticolo + kCR + ComposizioneArticolo;
            r["Composizione"] = Descrizione2Articolo;
        } else {
            r["Composizione"] = ComposizioneArticolo;
        }
        // A component has no colour, type or cost code of its own, hence the blanks and quantity
        // 0. Several price rows are kept here, while an ordinary coloured line would print blank.
        r["Prezzo"] = Prezzi(db, ArticoloCaricato, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), lingua, 0);
        r["PrezzoEuro"] = QStringLiteral(" ");
        if (!conPrezzi) r["Prezzo"] = QStringLiteral(" ");
        if (MinimoPresente) r["PrezzoEuro"] = MinimoArticolo;
        // The theme article's code, set by the caller from the order line, ties the component rows
        // to their theme. ArticoloCaricato would be wrong here, since it already names the
        // component.
        r["Tema"] = ArticoloTema;
        Inserisci(lavoro, QStringLiteral("TR_RigheOfferte"), r);
    }
}

// The series description of a series code (the rows of ColoriAlfanumerici above 800000).
QString DescrizioneSerie(dao::Database& db, const QString& serie) {
    // No row and a failed query both give an empty text; SecondaFase then falls back to the series
    // code itself.
    try {
        auto rs = db.openRecordset(
            QStringLiteral("SELECT des_colore FROM ColoriAlfanumerici WHERE Serial > 800000 AND Colore = ?"), {serie},
            dao::RecordsetType::Snapshot);
        return rs.eof() ? QString() : Testo(rs, "des_colore").trimmed();
    } catch (const dao::Error&) {
        return {};
    }
}

// One order line as read from RigheOrdiniFiera. The texts keep whatever blanks the table holds, so
// code that compares them trims first.
struct Linea {
    QString articolo, serieTipo, colore, um, prezzo, tipoColore, codiceCosto, serialColore;
    double qta = 0;
};

std::vector<Linea> LeggiLinee(dao::Database& db, int fiera, const QString& serie, int numero) {
    std::vector<Linea> out;
    // The order by Riga matters beyond the look of the print: consecutive lines of one article
    // share a single load, and the minimum goes on the first of them. Serie is trimmed on both
    // sides so padding does not hide lines.
    auto rs = db.openRecordset(
        QStringLiteral("SELECT * FROM RigheOrdiniFiera WHERE Manifestazione = ? AND TRIM(Serie) = TRIM(?) AND Numero = ? "
                       "ORDER BY Riga"),
        {fiera, serie, numero}, dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        Linea l;
        l.articolo = Testo(rs, "articolo");
        l.serieTipo = Testo(rs, "SerieTipo");
        l.colore = Testo(rs, "Colore");
        l.um = Testo(rs, "UM");
        l.prezzo = Testo(rs, "prezzo");
        l.tipoColore = Testo(rs, "TipoColore");
        l.codiceCosto = Testo(rs, "CodiceCosto");
        l.serialColore = Testo(rs, "serialColore");
        l.qta = rs.value(QStringLiteral("Qta")).toDouble();
        out.push_back(l);
    }
    return out;
}

// Quantity, unit and colour columns, first stage.
void PrimaFase(Riga& r, const Linea& l, const QString& lingua) {
    // Splits by unit: pieces ("N."), measured units, and the rest. Each branch fills Materiale,
    // Quantita and ColoreSort in the shape the current template expects. Colore must already hold
    // the line's colour, because some branches shorten or replace it and others leave it for
    // SecondaFase.
    const QString tpl = Modello();
    const QString um = l.um.trimmed();
    const QString colore = l.colore.trimmed();
    const bool vd = tpl == u"OFFQAV.RPT" || tpl == u"OFFQAD.RPT";
    // A quantity under the minimum gets a star before the unit: 3 MT with a minimum of 5 gives "3"
    // padded to five characters, then "*MT" padded to four. An empty minimum reads as 0, so a
    // positive quantity gets no star.
    const bool sottoMinimo = l.qta < QuantitaMemorizzata(MinimoArticolo);
    const QString segno = sottoMinimo ? QStringLiteral("*") : QString();
    if (um == u"N.") {
        const bool gruppo = model::DittaCorrente("KORVAL") || model::DittaCorrente("FENTRA") ||
                            model::DittaCorrente("DRAVIN") || model::DittaCorrente("ORDITERIA VALMORSA CANAPI");
        // For these companies pieces print with colour, quantity and unit, as measured goods do.
        // Colour cards ("T+CC") fall through to the common handling below.
        if (gruppo && colore != u"T+CC") {
            r["ColoreSort"] = l.colore;
            r["Quantita"] = QStringLiteral(" ");
            r["Materiale"] = CampoQuantita(TestoQuantita(l.qta)) + Fisso(segno + um.right(2), 4);
            return;
        }
        r["ColoreSort"] = QString(20, u' ');
        r["Colore"] = QStringLiteral(" ");
        r["Quantita"] = QStringLiteral(" ");
        // A single colour card prints without its quantity. Blank quantity and "T+CC" then join,
        // in the branch below, to exactly the text of kTCC.
        QString q = colore == u"T+CC" && l.qta == 1 ? QStringLiteral(" ") : Destra(TestoQuantita(l.qta), 4);
        if (model::DittaCorrente("PREMANTA")) q = QStringLiteral(" ");
        QString u = colore.left(4);
        if (colore == u"T+CC" && tpl == u"OFFQAH.RPT") u = QStringLiteral("T");
        if (colore == u"T+CC" && tpl == u"OFFQAP.RPT") u = QStringLiteral("CC");
        const QString fq = CampoQuantita(q), fu = Fisso(u, 4);
        if (tpl == u"OFFQAL.RPT") {
            r["Materiale"] = QStringLiteral(" ");
            // This template shows the quantity in the colour column, so the one card blanked above
            // is written back as "1".
            r["Colore"] = colore == u"T+CC" && l.qta == 1 ? QStringLiteral("1") : fq.trimmed();
        } else if (vd) {
            r["Materiale"] = TestoQuantita(l.qta);
            r["Quantita"] = fu.trimmed();
        } else if (colore == u"T+CC") {
            r["Materiale"] = fq + fu;
        } else {
            // Ordinary pieces: 3 is right-aligned to four characters, padded to five and followed
            // by "NR". The colour blanked above is put back and also becomes the sort key.
            r["Materiale"] = fq + QStringLiteral("NR  ");
            r["Colore"] = colore;
            r["ColoreSort"] = colore;
        }
        return;
    }
    if (kMetriche.contains(um)) {
        StampaSoloVarianteM = false;
        r["ColoreSort"] = l.colore;
        r["Quantita"] = QStringLiteral(" ");
        QString largo(7, u' ');
        QString fq;
        if (tpl == u"OFFQAX.RPT") {
            const QString t = vb::Format(l.qta, QStringLiteral("0.00")).trimmed();
            if (t.size() <= 7) largo = Destra(t, 7);
        } else {
            fq = CampoQuantita(TestoQuantita(l.qta));
        }
        QString unita = um;
        if (tpl == u"OFFQAP.RPT" && unita == u"MQ") unita = QStringLiteral("CM");
        // The last two letters suffice for the unit, so "PRMT" prints as "MT". Star and unit share
        // four characters, which keeps the column width the same with or without a star.
        const QString fu = Fisso(segno + unita.right(2), 4);
        if (tpl == u"OFFQAX.RPT") {
            r["Materiale"] = (largo + u' ' + fu).trimmed();
        } else if (tpl == u"OFFQAL.RPT") {
            r["Materiale"] = fq;
            r["Colore"] = QStringLiteral(" ");
        } else if (vd) {
            // With the comma, as every other number of the page.
            r["Materiale"] = fq.trimmed();
            r["Quantita"] = fu.trimmed();
            // Keeps the part before the slash: "12/34" prints as "12". SecondaFase reads the
            // colour back from the row, so it works on the shortened text.
            const QString c = r.value("Colore").toString();
            if (c.contains(u'/')) r["Colore"] = c.section(u'/', 0, 0);
        } else {
            r["Materiale"] = fq + fu;
        }
        return;
    }
    // Units that are neither pieces nor measures get the highest filler as sort key, which places
    // them after colours in plain letters and digits when compared by character code.
    r["ColoreSort"] = QString(20, QChar(0xFF));
    r["Quantita"] = QStringLiteral(" ");
    const QString fq = CampoQuantita(TestoQuantita(l.qta));
    const QString fu = Fisso(um, 4);
    if (tpl == u"OFFQAS.RPT" && fu.left(2).toUpper() == u"T0")
        r["Materiale"] = fq + (lingua == u"1" ? QStringLiteral("Tirella") : QStringLiteral("Sample"));
    else if (tpl == u"OFFQAL.RPT") {
        r["Materiale"] = fq;
        r["Colore"] = QStringLiteral(" ");
    } else if (vd) {
        r["Materiale"] = fq.trimmed();
        r["Quantita"] = fu.trimmed();
    } else
        r["Materiale"] = fq + fu;
    // An "FC" colour on a unit starting with F is not printed. OFFQAL is left out because its
    // colour was already blanked above.
    if (tpl != u"OFFQAL.RPT" && um.startsWith(u'F') && colore == u"FC") r["Colore"] = QStringLiteral(" ");
}

// Colour column, second stage.
void SecondaFase(Riga& r, const Linea& l, dao::Database& db) {
    // Builds the final colour text from what PrimaFase left in the row, so it must run second.
    // Cards show their series instead of a colour; other lines show the colour alone, series and
    // colour, or a description.
    const QString tpl = Modello();
    const QString colore = l.colore.trimmed();
    const QString serie = l.serieTipo.trimmed();
    const QString rigaColore = r.value("Colore").toString().trimmed();
    const int tipologia = stampa::Tipologia();
    if (colore == u"T+CC" || colore == u"CC") {
        if (tpl == u"OFFQAM.RPT") {
            r["Colore"] = QStringLiteral(" ");
        } else {
            QString c = serie;
            // This template prefers the series description; without one the code in serieTipo
            // stays.
            if (tpl == u"OFFQAU.RPT" && !serie.isEmpty()) {
                const QString d = DescrizioneSerie(db, serie);
                if (!d.isEmpty()) c = d;
            }
            r["Colore"] = tipologia == 2 ? QStringLiteral(" ") : c;
        }
    } else if (tipologia == 2 || tpl == u"OFFQAM.RPT") {
        r["Colore"] = Destra(rigaColore, 13);
    } else if (!serie.isEmpty()) {
        QString parteSerie = serie;
        bool descritta = false;
        if (tpl == u"OFFQAU.RPT") {
            const QString d = DescrizioneSerie(db, serie);
            if (!d.isEmpty()) {
                parteSerie = d;
                descritta = true;
            }
        }
        QString t = parteSerie + u'/' + rigaColore;
        // A described series whose joined text reaches 13 characters puts the colour on a second
        // line. A plain code stays on one line: series "12" and colour "345" give "12/345", padded
        // on the left to 13.
        if (descritta && t.size() >= 13) t = parteSerie + kCR + u'/' + rigaColore;
        r["Colore"] = t.size() <= 12 ? Destra(t, 13) : t;
    } else if (stampa::Carveno() && gApplicazione->FileINI().AppIOSDevice) {
        // Without a series, and with the AppIOSDevice setting on, the colour's description
        // replaces its code. When no description is found the code prints, so the column does not
        // turn blank.
        QString t = DescrizioneColore(db, l.articolo.trimmed(), colore, l.serialColore.trimmed()).trimmed();
        if (t.isEmpty()) t = rigaColore;
        r["Colore"] = t.size() <= 12 ? Destra(t, 13) : t;
    } else {
        r["Colore"] = Destra(rigaColore, 13);
    }
}

}  // namespace

// Writes an amount with dots between thousands and a decimal comma, right-aligned in 15
// characters: 1185 gives "1.185,00" after seven blanks. It expects 0 or more, as the digit
// grouping has no place for a sign; ScriviTotale passes amounts above 0.
QString TestoTotale(double totale) {
    double intero = std::floor(totale);
    long long centesimi = std::llrint((totale - intero) * 100.0);  // halves to even
    // 1234.999 leaves 99.9 hundredths, which round to 100; the carry makes it 1.235,00 instead of
    // a three-digit decimal part.
    if (centesimi >= 100) {  // 0.995 and more carry into the units
        intero += 1;
        centesimi -= 100;
    }
    const QString cifre = QString::number(static_cast<long long>(intero));
    QString t;
    for (int i = 0; i < cifre.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: in 1185 that is
        // before the second digit, with three left. The test on i prevents a leading dot in
        // numbers such as 185.
        if (i > 0 && (cifre.size() - i) % 3 == 0) t += u'.';
        t += cifre[i];
    }
    // Always the two decimals of an amount: 1.185,00, not 1.185.
    t += u',' + QStringLiteral("%1").arg(centesimi, 2, 10, QLatin1Char('0'));
    return Destra(t, 15);
}

// Fills the article globals from Articoli for the current template. Company and template decide
// which parts are used, and early returns leave later parts empty. Main article data is read
// first, because the series step at the end moves the same recordset to another article.
void CaricaDatiArticoloStampa(dao::Database& db, const QString& articolo, QString& um, const QString& lingua,
                              const QString& serie) {
    um = um.trimmed();
    // Texts of the previous article are dropped before the search, so an article that is not found
    // prints blank texts instead of its predecessor's.
    PesoArticolo.clear();
    AltezzaArticolo.clear();
    ComposizioneArticolo.clear();
    TestoArticolo.clear();
    Descrizione2Articolo.clear();
    CartellaColoriTed.clear();
    ArticoloSerie.clear();
    CodiceTagliaArticolo.clear();
    EstensioneArticolo.clear();
    SerialeArticolo = 0;
    try {
        auto a = db.openTable(QStringLiteral("Articoli"));
        a.setIndex(QStringLiteral("PrimaryKey"));
        a.seek(QStringLiteral("="), articolo);
        if (a.noMatch()) return;
        const QString tpl = Modello();
        const QString descrizione = Testo(a, "descrizione");
        const QString codice = Testo(a, "Articolo");
        if (tpl == u"OFFQAF.RPT") {
            TestoArticolo = vb::RTrim(descrizione);
        } else if (tpl == u"OFFQAM.RPT") {
            TestoArticolo = descrizione.trimmed();
            // Here the composition is the second description plus the main one from its 21st
            // character on. It survives because this template returns before the fibre list is
            // built.
            ComposizioneArticolo =
                (Testo(a, "descrizione2").trimmed() + u' ' + descrizione.mid(20).trimmed()).trimmed();
        } else {
            TestoArticolo = descrizione.trimmed();
        }
        // Cuts the code into 5, 5, 5 and the rest: "ABCDE12345FGHIJ678" prints as "ART.ABCDE
        // DT.12345 DS.FGHIJ FIN.678", with the description on the next line.
        if (tpl == u"OFFQAQ.RPT")
            TestoArticolo = (QStringLiteral("ART.") + codice.mid(0, 5) + QStringLiteral(" DT.") + codice.mid(5, 5) +
                             QStringLiteral(" DS.") + codice.mid(10, 5) + QStringLiteral(" FIN.") + codice.mid(15))
                                .trimmed() +
                            kCR + descrizione.trimmed();
        SerialeArticolo = a.value(QStringLiteral("Serial")).toInt();
        CodiceTagliaArticolo = Testo(a, "CodiceTaglia").trimmed();
        MinimoArticolo.clear();
        const double minimo = QuantitaMemorizzata(Testo(a, "raggr_fisc"));
        // The minimum applies to an article loaded without a series and only when above 0. It is
        // stored as locale text, so PrimaFase reads it back through QuantitaMemorizzata, which
        // accepts the comma.
        if (serie.trimmed().isEmpty() && minimo > 0) MinimoArticolo = vb::CStr(minimo).trimmed();
        Descrizione2Articolo = Testo(a, "descrizione2").trimmed();
        if (tpl == u"OFFQAN.RPT") CartellaColoriTed = Testo(a, "cartella_col_ted").trimmed();
        if (stampa::Carveno()) {
            // Characters 18 to 20 of the text are taken before the code is appended; afterwards a
            // short description would yield pieces of the code.
            EstensioneArticolo = TestoArticolo.mid(17, 3);
            TestoArticolo += kCR + codice.trimmed();
        } else if (tpl != u"OFFQAG.RPT" && gParametriStampa.DesArticolo && !Descrizione2Articolo.isEmpty()) {
            if (tpl != u"OFFQAM.RPT") TestoArticolo += kCR + Descrizione2Articolo;
            if (stampa::NeiPrimi(QStringLiteral("CASTELMOVRA"), 11)) TestoArticolo += kCR + codice.trimmed();
        }
        if (tpl == u"OFFQAW.RPT") {
            TestoArticolo = TestoArticolo.trimmed();
            for (const char* c : {"cartella_col_ita", "cartella_col_ing"}) {
                const QString cart = Testo(a, c).trimmed();
                if (!cart.isEmpty()) TestoArticolo = TestoArticolo.trimmed() + QStringLiteral("\r\n") + cart;
            }
        }
        // This type of print needs no weight, height or composition, so they stay empty as cleared
        // above.
        if (stampa::Tipologia() == 3) return;
        if (um == u"YD") {
            PesoArticolo = Testo(a, "peso_oz").trimmed();
            AltezzaArticolo = Testo(a, "altezza_yd").trimmed();
        } else {
            // Joins two stored figures and leaves out zeros: 150 and 160 give "150/160", 150 and 0
            // give "150", 0 and 160 give "160".
            const auto coppia = [&](const char* f1, const char* f2) {
                QString t;
                if (vb::Val(Testo(a, f1)) != 0) t = TestoNumero(Testo(a, f1));
                if (vb::Val(Testo(a, f2)) != 0) {
                    if (!t.trimmed().isEmpty()) t += u'/';
                    t += TestoNumero(Testo(a, f2));
                }
                return t;
            };
            PesoArticolo = coppia("peso", "peso2");
            AltezzaArticolo = coppia("Altezza", "Altezza2");
        }
        if (tpl == u"OFFQAM.RPT") return;
        QStringList voci;
        const bool abc = tpl == u"OFFQAB.RPT" || tpl == u"OFFQAC.RPT";
        // Language 6 shares the column of language 2. A language outside this table gets the fibre
        // code instead of a name.
        static const QHash<QString, QString> campiLingua = {{"1", "Comp_Ita"}, {"2", "Comp_Ing"}, {"3", "Comp_Ted"},
                                                            {"4", "Comp_Fra"}, {"5", "Comp_Spa"}, {"6", "Comp_Ing"}};
        for (int k = 1; k <= 6; ++k) {
            const QString fibra = Testo(a, QStringLiteral("comp%1").arg(k)).trimmed();
            // The first empty fibre ends the list; fibres stored after a gap are not printed.
            if (fibra.isEmpty()) break;
            const QString perc = Testo(a, QStringLiteral("perc%1").arg(k));
            // Figure and sign take four characters, " 80%" or "  5%", and a missing percentage is
            // four blanks, so the fibre names line up.
            const QString pt = vb::Val(perc) > 0 ? Destra(TestoNumero(perc), 3) + u'%' : QString(4, u' ');
            QString nome = fibra;
            if (!abc) {
                auto c = db.openTable(QStringLiteral("Composizioni"));
                c.setIndex(QStringLiteral("PrimaryKey"));
                c.seek(QStringLiteral("="), fibra);
                if (!c.noMatch()) {
                    const QString n = campiLingua.contains(lingua) ? Testo(c, campiLingua.value(lingua)).trimmed() : QString();
                    // The name is written with one capital, "COTONE" as "Cotone". An empty
                    // translation falls back to the fibre code.
                    nome = n.isEmpty() ? fibra : n.left(1).toUpper() + n.mid(1).toLower();
                }
            }
            voci << pt + u' ' + nome;
        }
        if (abc) {
            // These two templates print fibre codes in a row, three on the first line and the
            // others on a second; the remaining templates give each fibre its own line.
            ComposizioneArticolo = voci.mid(0, 3).join(u' ');
            if (voci.size() > 3) ComposizioneArticolo += kCR + voci.mid(3).join(u' ');
        } else {
            ComposizioneArticolo = voci.join(kCR);
        }
        if (!serie.trimmed().isEmpty()) {
            bool ok = false;
            const int s = serie.trimmed().toInt(&ok);
            if (!ok) return;  // a series that is no number matches no article
            // The series is the serial of another article. Its description is added to the text,
            // and its code goes to ArticoloSerie, which PreparaRigheOfferta uses to price the
            // series part.
            a.setIndex(QStringLiteral("Serial"));
            a.seek(QStringLiteral("="), s);
            if (a.noMatch()) return;
            ArticoloSerie = Testo(a, "Articolo");
            TestoArticolo = TestoArticolo.trimmed() + Testo(a, "descrizione").trimmed();
        }
    } catch (const std::exception&) {
        // What was read stays; the rest keeps its start value.
    }
}

// Looks up a colour's description, first by the line's reference, then by article and colour in
// Colori. An empty result means none was found, or that article or colour is blank.
QString DescrizioneColore(dao::Database& db, const QString& articolo, const QString& colore,
                          const QString& riferimento) {
    if (colore.trimmed().isEmpty() || articolo.trimmed().isEmpty()) return {};
    const QString prefisso = riferimento.left(3);
    // The prefix selects the search and the digits after it are the serial: "_#A123" searches
    // alphanumeric colours for 123. A prefix without a valid number ends the look-up, while a
    // search with no hit goes on to Colori.
    if (prefisso == u"_#A" || prefisso == u"_#C") {
        bool ok = false;
        const int serial = riferimento.mid(3).toInt(&ok);
        if (!ok) return {};
        // A search of its own for this one look-up; its boxes go to the log in the server.
        CSearchColore ricerca;
        ricerca.DatabaseName = archivi::DatabaseAziendaCorrente();
        bool trovato = false;
        if (prefisso == u"_#A") {
            ricerca.serialColoreAlfaNumerico = serial;
            trovato = ricerca.SEARCHALFANUM();
        } else {
            ricerca.serialColore = serial;
            trovato = ricerca.SEARCH();
        }
        if (trovato) {
            try {
                const QString d = Testo(ricerca.SearchResult, "descrizione").trimmed();
                if (!d.isEmpty()) return d;
            } catch (const dao::Error&) {
                return {};
            }
        }
    }
    try {
        auto rs = db.openRecordset(QStringLiteral("SELECT colore, des_colore FROM Colori WHERE TRIM(Articolo) = TRIM(?) "
                                                  "AND TRIM(Colore) = TRIM(?)"),
                                   {articolo, colore}, dao::RecordsetType::Snapshot);
        if (!rs.eof()) return Testo(rs, "des_colore").trimmed();
    } catch (const dao::Error&) {
    }
    return {};
}

// Merges the colour-card rows of each article text into the first one, which then lists their
// series. It works on finished rows, so it has to run after they have been inserted and their
// Colore column holds the series.
void RaggruppaSerieTCC(dao::Database& lavoro) {
    std::vector<QString> articoli;
    {
        auto rs = lavoro.openRecordset(QStringLiteral("SELECT DISTINCT Articolo FROM TR_RigheOfferte"), {},
                                       dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            if (!dao::isNull(rs.value(0))) articoli.push_back(rs.value(0).toString());
    }
    for (const QString& a : articoli) {
        // The rowid order makes the first inserted row the one that is kept, and the rowids
        // identify the single rows to update or delete.
        std::vector<std::pair<qint64, QVariant>> righe;  // rowid, Colore
        auto rs = lavoro.openRecordset(
            QStringLiteral("SELECT rowid AS rid, Colore FROM TR_RigheOfferte WHERE Articolo = ? AND Materiale = ? ORDER BY rowid"),
            {a, kTCC}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) righe.emplace_back(rs.value(0).toLongLong(), rs.value(1));
        std::map<int, QString> numerate;
        QSet<QString> chiavi;
        for (const auto& [rid, c] : righe) {
            if (dao::isNull(c) || c.toString().trimmed().isEmpty() || chiavi.contains(c.toString())) continue;
            chiavi.insert(c.toString());
            const QString s = c.toString();
            bool ok = false;
            const int n = s.toInt(&ok);
            // Takes plain whole numbers from 1 to 999. Comparing with the rewritten number rejects
            // forms such as "01", so the text in the list matches the column exactly when rows are
            // chosen for deletion. The map sorts by value: 10, 2 and 1 become "1,2,10".
            if (ok && n >= 1 && n <= 999 && QString::number(n) == s && !numerate.count(n)) numerate[n] = s.trimmed();
        }
        // Without a single series there is nothing to merge, and the rows keep what they had.
        if (chiavi.isEmpty()) continue;
        QStringList lista;
        for (const auto& [n, s] : numerate) lista << s;
        QString elenco = lista.join(u',');
        // The column holds 255: a longer list is cut after its last whole series.
        if (elenco.size() > 255) elenco = elenco.left(elenco.lastIndexOf(u',', 255));
        // Split again from the shortened list, so a series that did not fit is not counted as
        // listed and its row stays in the print.
        const QStringList elencate = elenco.split(u',', Qt::SkipEmptyParts);
        lavoro.execute(QStringLiteral("UPDATE TR_RigheOfferte SET SerieRaggruppate = ? WHERE rowid = ?"),
                       {elenco, righe.front().first});
        // Only the rows whose series the kept row lists go: nothing else leaves the print.
        for (size_t i = 1; i < righe.size(); ++i) {
            const QVariant& c = righe[i].second;
            if (dao::isNull(c) || !elencate.contains(c.toString())) continue;
            lavoro.execute(QStringLiteral("DELETE FROM TR_RigheOfferte WHERE rowid = ?"), {righe[i].first});
        }
    }
}

// Writes the fabric rows of one order and the header total to the work database. For each line it
// loads the article if it changed, builds the columns, finds the price, adds to the total and
// inserts the row, followed by the components of a theme. A database error is logged and answered
// with false.
bool PreparaRigheOfferta(int Manifestazione, const QString& Serie, int Numero, const QString& area,
                         const QString& lingua, bool& StampaConPrezzi) {
    MinimoPresente = false;
    try {
        dao::Database db = ApriAzienda();
        bool temi = false;
        try {
            // Theme handling is on only when Temi exists and has at least one row; a missing table
            // counts as no themes.
            temi = !db.openRecordset(QStringLiteral("SELECT * FROM Temi"), {}, dao::RecordsetType::Snapshot).eof();
        } catch (const dao::Error&) {
        }
        const std::vector<Linea> linee = LeggiLinee(db, Manifestazione, Serie, Numero);
        dao::Database terminale = ApriTerminale();
        dao::Database lavoro = ApriLavoro();
        // Emptying the table, inserting, grouping and the total belong to one transaction. The
        // commit is the last step, so an error on the way skips it.
        dao::Transaction tx(lavoro);
        lavoro.execute(QStringLiteral("DELETE FROM TR_RigheOfferte"));
        const int tipologia = stampa::Tipologia();
        // Must precede the first Carica, which reads this setting to decide on the second
        // description. The change is made in the shared print parameters and stays after the
        // return.
        if (tipologia == 2) gParametriStampa.DesArticolo = false;
        double importo = 0;
        ArticoloCaricato.clear();
        SerieCaricata.clear();
        QSet<QString> espansi;
        const QString tpl = Modello();
        for (const Linea& l : linee) {
            // Taken from the line itself, because ArticoloCaricato may be left on a component by
            // the previous line's expansion.
            ArticoloTema = l.articolo.trimmed();
            const bool cambia = l.articolo.trimmed() != ArticoloCaricato.trimmed() ||
                                (tipologia == 2 && l.serieTipo.trimmed() != SerieCaricata.trimmed());
            if (cambia) {
                ArticoloCaricato = l.articolo;
                SerieCaricata = tipologia == 2 ? l.serieTipo : QString();
                ListinoArticoloStampa = Listino(area, ArticoloCaricato, db, Aperto(terminale));
                Carica(db, ArticoloCaricato, lingua, SerieCaricata);
            } else {
                // Same article as the line before: its texts are reused, but the minimum was
                // already printed on the first line.
                MinimoArticolo.clear();
            }
            if (!MinimoArticolo.trimmed().isEmpty()) MinimoPresente = true;
            Riga r;
            r["Articolo"] = TestoArticolo;
            // Set before PrimaFase, which may read this value, and SecondaFase builds on what is
            // left of it.
            r["Colore"] = l.colore.trimmed();
            PrimaFase(r, l, lingua);
            r["Peso"] = PesoArticolo;
            r["Altezza"] = AltezzaArticolo;
            if (stampa::Carveno()) {
                r["Articolo"] = TestoArticolo;
                r["Composizione"] = ComposizioneArticolo;
                r["ArticoloExt"] = EstensioneArticolo;
            } else if (tpl == u"OFFQAG.RPT") {
                r["Articolo"] = TestoArticolo + kCR + ComposizioneArticolo;
                r["Composizione"] = Descrizione2Articolo;
            } else {
                r["Composizione"] = ComposizioneArticolo;
            }
            // Price text.
            const QString colore = l.colore.trimmed();
            const QString tipoColore = tpl == u"OFFQAW.RPT" ? CercaDisegnoColore(db, l.serieTipo) : l.tipoColore;
            QString prezzo = Prezzi(db, ArticoloCaricato, tipoColore, l.codiceCosto, l.colore, lingua, l.qta);
            // Several price rows do not fit a coloured line and print as eight blanks, which also
            // keeps them out of the total. A colour card keeps the whole list.
            if (prezzo.contains(u'\r') && colore != u"T+CC") prezzo = QString(8, u' ');
            if (tipologia == 2 && !ArticoloSerie.trimmed().isEmpty()) {
                const QString primo = prezzo;
                QString s = Prezzi(db, ArticoloSerie, tipoColore, l.codiceCosto, l.colore, lingua, l.qta);
                // The whole price of the series article, never its last characters.
                if (colore != u"T+CC" && s.contains(u'\r')) s = QString(8, u' ');
                const auto a = ModuloOrdine::LeggiImporto(primo), b = ModuloOrdine::LeggiImporto(s);
                // The price is the article's plus the series article's: 12,50 and 3,25 give 15,75.
                // If one of the two cannot be read as an amount, the series article's text stands
                // alone.
                prezzo = a && b ? vb::CStr(*a + *b).trimmed() : s;
            }
            prezzo = Destra(prezzo, 8);
            // Counted before the price may be blanked below, while its text can still be read: 10
            // MT at 12,50 add 125. Pieces and other units do not count.
            if (kMetriche.contains(l.um.trimmed()))
                if (const auto p = ImportoDelPrezzo(prezzo)) importo += l.qta * *p;
            r["PrezzoEuro"] = QStringLiteral(" ");
            // With this template PrimaFase has used the colour column for its own content, which
            // the second stage would rework as if it were a colour.
            if (tpl != u"OFFQAL.RPT") SecondaFase(r, l, db);
            if (!StampaConPrezzi || l.um.trimmed().startsWith(u'F')) {
                prezzo = QStringLiteral(" ");
                r["PrezzoEuro"] = QStringLiteral(" ");
            }
            if (model::DittaCorrente("DORVESA")) {
                r["PrezzoExt"] = prezzo;
            } else if (model::DittaCorrente("VANTELLO SRL") || model::DittaCorrente("TOSMIRAL")) {
                r["Prezzo"] = prezzo;
                r["PrezzoExt"] = prezzo;
            } else {
                r["Prezzo"] = prezzo;
            }
            // Once an article with a minimum has appeared, this column carries the minimum instead
            // of the blank. Further lines of the same article get an empty text.
            if (MinimoPresente) r["PrezzoEuro"] = MinimoArticolo;
            // With themes in use the key is the article code that the component rows also carry;
            // otherwise it is the article text, cut to 80 characters.
            r["Tema"] = temi ? ArticoloTema : TestoArticolo.trimmed().left(80);
            r["SerieRaggruppate"] = tpl == u"OFFQAM.RPT" ? l.serieTipo.trimmed() : r.value("Colore").toString().trimmed();
            if (tpl == u"OFFQAN.RPT") {
                r["Peso"] = ArticoloCaricato.trimmed();
                r["Composizione"] = Descrizione2Articolo;
                r["SerieRaggruppate"] = CartellaColoriTed;
            }
            Inserisci(lavoro, QStringLiteral("TR_RigheOfferte"), r);
            const QString chiave = QString::number(SerialeArticolo);
            // A theme is expanded once per print, after its first line. The row is inserted
            // beforehand because the expansion replaces the article globals, and the set keeps a
            // later line of the same article from repeating the components.
            if (temi && !espansi.contains(chiave)) {
                espansi.insert(chiave);
                AggiungiRigheTema(db, lavoro, area, lingua, StampaConPrezzi);
            }
        }
        if (model::DittaCorrente("PREMANTA")) RaggruppaSerieTCC(lavoro);
        // An amount of 0 makes ScriviTotale leave the total out, while the minimum marks are still
        // written.
        if (!gParametriStampa.TotaleOrdine || tpl == u"OFFQAV.RPT" || tpl == u"OFFQAD.RPT") importo = 0;
        ScriviTotale(lavoro, importo, StampaConPrezzi);
        tx.commit();
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("PreparaRigheOfferta"),
                   QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        return false;
    }
    return true;
}

// Prints garments with one row per article, colour and size grid, and the quantities in up to 15
// size columns. Rows are collected in memory and inserted after the last line, because a later
// line may still add to an earlier row. Errors are logged and answered with false, as for fabric
// rows.
bool PreparaRigheOffertaTaglie(int Manifestazione, const QString& Serie, int Numero, const QString& area,
                               const QString& lingua, bool& StampaConPrezzi) {
    MinimoPresente = false;
    try {
        dao::Database db = ApriAzienda();
        const std::vector<Linea> linee = LeggiLinee(db, Manifestazione, Serie, Numero);
        dao::Database terminale = ApriTerminale();
        dao::Database lavoro = ApriLavoro();
        dao::Transaction tx(lavoro);
        lavoro.execute(QStringLiteral("DELETE FROM TR_RigheOfferte_Conf"));
        lavoro.execute(QStringLiteral("DELETE FROM TR_Taglie"));
        // Forces the second description into the article text; it has to be set before the first
        // Carica of the loop.
        gParametriStampa.DesArticolo = true;
        ArticoloCaricato.clear();
        SerieCaricata.clear();
        static const QHash<QString, QString> didascalie = {{"1", "Tgl."}, {"2", "Size"}, {"3", "Grs."},
                                                           {"4", "Cp."},  {"5", "Crt."}, {"6", "Crt."}};
        {
            // One caption row, under the code " T.", repeats the word for size in the 15 columns.
            // For a language outside the table the row is still added, without captions.
            Riga t;
            t["Codice"] = QStringLiteral(" T.");
            if (didascalie.contains(lingua))
                for (int i = 1; i <= 15; ++i) t[QStringLiteral("Taglia%1").arg(i)] = didascalie.value(lingua);
            Inserisci(lavoro, QStringLiteral("TR_Taglie"), t);
        }
        QHash<QString, QStringList> griglie;  // grids copied, by code
        struct RigaTaglie {
            Riga valori;
            std::array<double, 15> qta{};
            std::array<bool, 15> presente{};
        };
        std::vector<RigaTaglie> righe;
        // Holds positions in righe, not pointers, because a growing vector may move its elements.
        // The vector itself keeps the rows in the order in which they first appear.
        std::map<std::tuple<QString, QString, QString>, size_t> indice;  // article code, colour, grid
        double totale = 0;
        QString coloreAttuale, prezzo;
        for (const Linea& l : linee) {
            if (l.articolo.trimmed() != ArticoloCaricato.trimmed()) {
                // Forgets the colour so that the new article's price is looked up even when its
                // first line has the same colour as the line before.
                coloreAttuale.clear();
                ArticoloCaricato = l.articolo;
                ListinoArticoloStampa = Listino(area, ArticoloCaricato, db, Aperto(terminale));
                Carica(db, ArticoloCaricato, lingua, {});
                // A grid is copied to TR_Taglie once, at the first article using it. The size
                // names are kept to find the column of each later line.
                if (!CodiceTagliaArticolo.isEmpty() && !griglie.contains(CodiceTagliaArticolo)) {
                    auto g = db.openRecordset(QStringLiteral("SELECT * FROM Taglie WHERE Codice = ?"),
                                              {CodiceTagliaArticolo}, dao::RecordsetType::Snapshot);
                    if (!g.eof()) {
                        QStringList nomi;
                        Riga t;
                        t["Codice"] = Testo(g, "Codice").trimmed();
                        for (int i = 1; i <= 15; ++i) {
                            nomi << Testo(g, QStringLiteral("Taglia%1").arg(i));
                            t[QStringLiteral("Taglia%1").arg(i)] = nomi.last();
                        }
                        griglie.insert(CodiceTagliaArticolo, nomi);
                        Inserisci(lavoro, QStringLiteral("TR_Taglie"), t);
                    }
                }
            } else {
                MinimoArticolo.clear();
            }
            if (l.colore.trimmed() != coloreAttuale.trimmed()) {
                coloreAttuale = l.colore;
                // One look-up serves consecutive lines of the same colour, using the type, cost
                // code and quantity of the first of them; the sizes that follow reuse its text.
                prezzo = Prezzi(db, ArticoloCaricato, l.tipoColore, l.codiceCosto, l.colore, lingua, l.qta);
                // Several price rows print blank; a single price is kept whole.
                if (prezzo.contains(u'\r') && l.colore.trimmed() != u"T+CC") prezzo = QString(8, u' ');
            }
            if (!MinimoArticolo.trimmed().isEmpty()) MinimoPresente = true;
            const auto chiave = std::make_tuple(l.articolo.trimmed(), l.colore.trimmed(), CodiceTagliaArticolo);
            auto it = indice.find(chiave);
            if (it == indice.end()) {
                // The size taken before push_back is the index the new row gets, so the two
                // statements must stay in this order.
                it = indice.emplace(chiave, righe.size()).first;
                righe.push_back({});
            }
            RigaTaglie& r = righe[it->second];
            r.valori["Articolo"] = TestoArticolo;
            r.valori["Colore"] = l.colore.trimmed();
            r.valori["CodiceTaglia"] = CodiceTagliaArticolo;
            r.valori["Prezzo"] = StampaConPrezzi ? prezzo : QStringLiteral(" ");
            const QStringList nomi = griglie.value(CodiceTagliaArticolo);
            for (int n = 0; n < nomi.size(); ++n) {
                // The line's unit holds the size name, and the matching name gives the column. The
                // search stops at the first match, so a quantity is counted once.
                if (nomi[n].trimmed() != l.um.trimmed()) continue;
                // Two lines of one size add up.
                r.qta[n] += l.qta;
                r.presente[n] = true;
                // Added line by line from the price text, even when prices are not printed: 2 and
                // 3 pieces at 40 add 80 and 120. ScriviTotale decides later whether the sum
                // appears.
                if (const auto p = ImportoDelPrezzo(prezzo)) totale += l.qta * *p;
                break;
            }
        }
        for (RigaTaglie& r : righe) {
            double somma = 0;
            for (int n = 0; n < 15; ++n)
                if (r.presente[n]) {
                    // Columns count from 1 and the array from 0, so index 0 goes to QtaTaglia1.
                    // Sizes not ordered are left out of the insert instead of being written as 0.
                    r.valori[QStringLiteral("QtaTaglia%1").arg(n + 1)] = std::llround(r.qta[n]);
                    somma += r.qta[n];
                }
            // Rounded from the unrounded sum of the sizes: 2 and 3 pieces give 5.
            r.valori["TotaleRiga"] = std::llround(somma);
            Inserisci(lavoro, QStringLiteral("TR_RigheOfferte_Conf"), r.valori);
        }
        if (!gParametriStampa.TotaleOrdine) totale = 0;
        ScriviTotale(lavoro, totale, StampaConPrezzi);
        tx.commit();
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("PreparaRigheOffertaTaglie"),
                   QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        return false;
    }
    return true;
}

}  // namespace ModuloOrdine
