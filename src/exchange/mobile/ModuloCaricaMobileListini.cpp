// The price lists with their prices, and the look-ups on the sales areas of terminal.mdb.
#include "exchange/mobile/ModuloCaricaMobileComune.h"

#include "base/Globals.h"
#include "orders/TestoCosto.h"
#include "platform/Clock.h"
#include "platform/Vb.h"

#include <QHash>

namespace ModuloArchivi {

using namespace sezioni;

namespace {

// One section's connections and answers, so no row opens a database of its own.
struct Contesto {
    // Read for prices and headings when modoListino is set. It is the caller's handle, so the
    // caller keeps it alive for as long as this object is used.
    dao::Database& sorgente;
    dao::Database terminale;
    dao::Database azienda;
    // Trimmed once here and bound to the company condition of the statements on Prezzi and
    // AreeDiVendita.
    QString codiceAzienda;
    bool modoListino = false;
    // Area code as asked, with the answer found. Negative answers are kept too, so an area without
    // prices costs one query and not one per row.
    QHash<QString, bool> aree;
    QHash<qint64, QString> articoli;
    bool articoliLetti = false;

    // True when the company has a price row for the area. The row's code is compared after
    // formatting to three digits, so the area must be passed in that form: a stored "7" becomes
    // "007" and equals "007", not "7".
    bool ControllaArea(const QString& area) {
        auto it = aree.find(area);
        if (it != aree.end()) return *it;
        bool esito = false;
        try {
            // Inside the try, so a terminal database that did not open gives false instead of an
            // exception.
            Aperto(terminale);
            dao::Recordset rs = terminale.openRecordset(
                QStringLiteral("SELECT CodiceArea FROM Prezzi WHERE CodiceArea = ? AND Azienda = ?"),
                {area, codiceAzienda}, dao::RecordsetType::Snapshot);
            for (; !rs.eof() && !esito; rs.moveNext())
                esito = vb::Format(TN(rs, QStringLiteral("CodiceArea")), QStringLiteral("000")) == area;
        } catch (const std::exception&) {
            // A failed read counts as an area without prices, and this answer is remembered like
            // the others.
            esito = false;
        }
        aree.insert(area, esito);
        return esito;
    }

    // Every article code by serial read at the first price row, in one pass; the first article
    // of a serial, as the look-up by serial finds it.
    QString Articolo(qint64 serial) {
        if (!articoliLetti) {
            // Set before the read, so a read that fails is not tried again at every price row.
            articoliLetti = true;
            try {
                Aperto(azienda);
                dao::Recordset rs = azienda.openRecordset(
                    QStringLiteral("SELECT serial, articolo AS Codice FROM articoli WHERE serial IS NOT NULL "
                                   "ORDER BY serial"),
                    {}, dao::RecordsetType::Snapshot);
                for (; !rs.eof(); rs.moveNext()) {
                    const qint64 s = rs.value(0).toLongLong();
                    // Rows sharing a serial arrive together; the first one returned is kept and
                    // the later ones are ignored.
                    if (!articoli.contains(s)) articoli.insert(s, vb::Trim(TestoValore(rs.value(1))));
                }
            } catch (const std::exception&) {
                // A read broken halfway leaves no partial map: afterwards every serial gives an
                // empty code.
                articoli.clear();
            }
        }
        return articoli.value(serial);
    }
};

// No row, a null description and a failed read all give "", so a list's heading can be written
// without the area's description.
QString DescrizioneArea(dao::Database& terminale, const QString& azienda, const QString& area) {
    try {
        Aperto(terminale);
        dao::Recordset rs = terminale.openRecordset(
            QStringLiteral("SELECT descr_raggr FROM AreeDiVendita WHERE Codice = ? AND Azienda = ?"),
            {area, vb::Trim(azienda)}, dao::RecordsetType::Snapshot);
        return rs.eof() ? QString() : TN(rs, QStringLiteral("descr_raggr"));
    } catch (const std::exception&) {
        return QString();
    }
}

// Gives a code only when the group and currency lead to exactly one. Rows repeating "003" collapse
// through DISTINCT and give "003"; rows with "003" and "007" are ambiguous and give "", as do no
// rows and a failed read.
QString CodiceArea(dao::Database& terminale, const QString& azienda, const QString& raggr, const QString& divisa) {
    try {
        Aperto(terminale);
        dao::Recordset rs = terminale.openRecordset(
            QStringLiteral("SELECT DISTINCT Codice FROM AreeDiVendita WHERE Raggr = ? AND Divisa = ? AND Azienda = ?"),
            {raggr, divisa, vb::Trim(azienda)}, dao::RecordsetType::Snapshot);
        if (rs.eof()) return QString();
        const QString codice = TN(rs, QStringLiteral("Codice"));
        // The code has to be taken before this step, which only serves to see whether a second one
        // exists.
        rs.moveNext();
        return rs.eof() ? codice : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

// A company with price rows whose prices are missing from terminal.mdb (never rebuilt, or rebuilt
// before its prices came) would go out without a single price: the section fails instead.
void PrezziPresenti(Contesto& c) {
    // Queried without an open check of its own: the caller makes it first. One price row of the
    // company is enough to go on.
    if (c.terminale.scalar(QStringLiteral("SELECT count(*) FROM Prezzi WHERE Azienda = ?"), {c.codiceAzienda})
            .toLongLong() > 0)
        return;
    // The company database is needed only when the terminal one has no prices. A company with no
    // rows in articoli_in_listino passes, having no price to lose.
    Aperto(c.azienda);
    if (c.azienda.scalar(QStringLiteral("SELECT count(*) FROM articoli_in_listino")).toLongLong() > 0)
        throw dao::Error(3078, QStringLiteral("Nessun prezzo dell'azienda %1 nel database dei terminalini: "
                                              "il database va preparato prima del caricamento")
                                   .arg(c.codiceAzienda));
}

// Both statements give the same column names, so callers read either source alike, by name and not
// by position, since the order differs. A null serial pointer asks for the whole list, otherwise
// for one article's rows in it.
dao::Recordset RighePrezzo(Contesto& c, const QString& lista, const QVariant* serial) {
    if (c.modoListino) {
        Aperto(c.sorgente);
        QString sql = QStringLiteral(
            "SELECT serial AS Serial, tipo_colore AS TipoColore, codi_costo AS CodiceCosto, prezzo AS Prezzo, "
            "des_costo, xmlCodiceMagg, percMagg, codice AS CodiceArea FROM articoli_in_listino WHERE codice = ?");
        QVariantList p{lista};
        // The condition and its value are added together, to keep the placeholders and the
        // parameters in step.
        if (serial) {
            sql += QStringLiteral(" AND serial = ?");
            p << *serial;
        }
        return c.sorgente.openRecordset(sql, p, dao::RecordsetType::Snapshot);
    }
    Aperto(c.terminale);
    QString sql = QStringLiteral(
        "SELECT CodiceArea, Serial, TipoColore, CodiceCosto, Prezzo, des_costo, xmlCodiceMagg, percMagg FROM Prezzi "
        "WHERE CodiceArea = ? AND Azienda = ?");
    QVariantList p{lista, c.codiceAzienda};
    if (serial) {
        sql += QStringLiteral(" AND Serial = ?");
        p << *serial;
    }
    return c.terminale.openRecordset(sql, p, dao::RecordsetType::Snapshot);
}

// The base row a surcharge refers to: its variant code and its price.
bool PrezzoBase(Contesto& c, const QString& lista, const QVariant& serial, QString& variante, double& base) {
    // Emptied first, so a surcharge without a base row comes back with no variant code and not
    // with its own; base is left as the caller set it.
    variante.clear();
    dao::Recordset rs = RighePrezzo(c, lista, &serial);
    for (; !rs.eof(); rs.moveNext()) {
        const QString tipo = TN(rs, QStringLiteral("TipoColore"));
        // Rows of type "m" are passed over, so one surcharge never becomes the base of another.
        if (tipo == QLatin1String("m")) continue;
        const QString codice = CodiceVariante(tipo, TN(rs, QStringLiteral("CodiceCosto")));
        if (Presente(codice)) {
            variante = codice;
            base = ValPunto(TN(rs, QStringLiteral("Prezzo")));
            return true;
        }
    }
    return false;
}

// A price that cannot be written is left out and named; the list's other prices follow.
void ScriviPrezzi(int n, Contesto& c, const QString& lista) {
    // Opened before the try and closed after the catch, so the element is complete even when the
    // list's rows can't be read.
    ScriviRigaXML(n, QStringLiteral("<Prezzi>"));
    const QString listino = QStringLiteral("Listino ") + lista;
    try {
        dao::Recordset rs = RighePrezzo(c, lista, nullptr);
        for (; !rs.eof(); rs.moveNext()) {
            // Lengthened once the article is known, so a failure is logged with as much of the
            // row's identity as had been read.
            QString quale = listino + QStringLiteral(", prezzo");
            try {
                // Terminal rows are checked with their area in three-digit form; in modoListino
                // the rows come from the source database and the terminal's areas have no say.
                if (!c.modoListino &&
                    !c.ControllaArea(vb::Format(TN(rs, QStringLiteral("CodiceArea")), QStringLiteral("000"))))
                    continue;
                const QVariant serial = rs.value(QStringLiteral("Serial"));
                if (dao::isNull(serial)) throw UsoNull(QStringLiteral("Serial"));
                const QString articolo = c.Articolo(serial.toLongLong());
                quale += QStringLiteral(" dell'articolo ") + articolo + QStringLiteral(" (serial ") +
                         QString::number(serial.toLongLong()) + QLatin1Char(')');
                // Type, cost code and price must exist: a null in one of them throws and the row
                // is reported. The three columns after them may be null and read as "".
                QString tipo = T(rs, QStringLiteral("TipoColore"));
                QString costo = T(rs, QStringLiteral("CodiceCosto"));
                const QString prezzo = T(rs, QStringLiteral("Prezzo"));
                const QString descrizione = TN(rs, QStringLiteral("des_costo"));
                const QString codiceMagg = TN(rs, QStringLiteral("xmlCodiceMagg"));
                const QString percentuale = TN(rs, QStringLiteral("percMagg"));
                // The trimming turns a blank type or cost code into an empty text; one blank is
                // put back before the variant code is built.
                if (tipo.isEmpty()) tipo = QStringLiteral(" ");
                if (costo.isEmpty()) costo = QStringLiteral(" ");
                QString variante = CodiceVariante(tipo, costo);
                const orders::TestoCosto testoCosto = orders::LeggiTestoCosto(descrizione);
                // Both conditions are needed: a type "m" whose cost text has another form is
                // handled as a plain price.
                const bool maggiorazione = tipo == QLatin1String("m") && testoCosto.forma == orders::FormaCosto::Unione;
                double base = 0;
                // Replaces the variant with the base row's and fills in its price. The result can
                // be ignored because a missing base leaves the variant empty for the check below.
                if (maggiorazione) PrezzoBase(c, lista, serial, variante, base);
                // These rows are skipped without a log line and without marking the document
                // failed, unlike those that throw.
                if (testoCosto.forma == orders::FormaCosto::Rimando || !Presente(articolo) || !Presente(variante))
                    continue;
                QString riga = QStringLiteral("<Prezzo Articolo=\"") + XmlTesto(articolo) + QStringLiteral("\" ");
                auto attributo = [&riga](const QString& nome, const QString& valore) {
                    riga += nome + QStringLiteral("=\"") + XmlTesto(valore) + QStringLiteral("\" ");
                };
                attributo(QStringLiteral("VarComm"), variante);
                // The stored surcharge code wins. Without it the number is the character code of
                // the description's last character less 90: a final "a", code 97, gives 7.
                if (maggiorazione)
                    attributo(QStringLiteral("Magg"), Presente(codiceMagg)
                                                          ? codiceMagg
                                                          : QString::number(vb::Asc(descrizione.right(1)) - 90));
                // The row's own price in full, for a surcharge too; the difference from the base
                // goes in ValMagg.
                attributo(QStringLiteral("Valore"), FormatoPrezzo(prezzo));
                if (maggiorazione) {
                    // With a price of "12,50" and a base of "10,00" the difference is 2.5, written
                    // "2,50" under the Italian locale set for this block.
                    const double d = ValPunto(prezzo) - base;
                    vb::LocaleScope italiano(vb::Locale::italian());
                    const QString dt = vb::Format(d, QStringLiteral("0.00"));
                    // The stored percentage is written, as it stands, only when the price does not
                    // exceed the base; a positive difference goes out as an amount even if a
                    // percentage exists.
                    attributo(QStringLiteral("ValMagg"), d <= 0 && Presente(percentuale) ? percentuale : dt);
                }
                // Written in one piece after every value is ready, so a row that throws leaves no
                // half element in the file.
                ScriviRigaXML(n, riga + QStringLiteral("/>"));
            } catch (const std::exception& e) {
                RigaNonScritta(QStringLiteral("ScriviPrezziXML"), quale, e);
            }
        }
    } catch (const std::exception& e) {
        // Reached when the rows can't be opened or stepped through: this list's remaining prices
        // are lost, but the closing tag and the next lists follow.
        RigaNonScritta(QStringLiteral("ScriviPrezziXML"), listino, e);
    }
    ScriviRigaXML(n, QStringLiteral("</Prezzi>"));
}

}  // namespace

// With modoListino the headings come from testata_listini and the prices from articoli_in_listino,
// both in sorgente; otherwise both come from the terminal database, limited to the company. Each
// heading row is written with its prices nested inside it.
void ScriviListiniXML(int n, dao::Database& sorgente, const QString& azienda, QLabel& etichetta, bool modoListino) {
    // The values follow the order in which Contesto declares its fields; a field added or moved
    // there must be matched here and in ControllaAreaPrezzi.
    Contesto c{sorgente, ApriTerminale(), ApriAzienda(azienda, true), vb::Trim(azienda), modoListino, {}, {}, false};
    EseguiSezione(
        n, etichetta, {QStringLiteral("Listini"), QStringLiteral("LISTINI : ")},
        [&] {
            if (modoListino) {
                Aperto(sorgente);
                return sorgente.openRecordset(
                    QStringLiteral("SELECT codice AS Codice, cod_list, desc_raggr, divisa AS Divisa, um AS UM, "
                                   "raggr AS Raggr FROM testata_listini"),
                    {}, dao::RecordsetType::Snapshot);
            }
            // Must come before PrezziPresenti, which queries this handle directly; both run before
            // the headings are read, so a company without prepared prices fails before a list is
            // written.
            Aperto(c.terminale);
            PrezziPresenti(c);
            return c.terminale.openRecordset(
                QStringLiteral("SELECT DISTINCT Codice, Divisa, UM, Raggr FROM AreeDiVendita WHERE Azienda = ?"),
                {c.codiceAzienda}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            platform::Clock::instance().processEvents();
            const QString codice = T(rs, QStringLiteral("Codice"));
            const QString barcode = RiempiZeri(codice, gLungBarcodeListino);
            // Left before the opening tag, so an area without prices leaves no empty Listino
            // element.
            if (!modoListino && !c.ControllaArea(codice)) return;
            const QString divisa = T(rs, QStringLiteral("Divisa"));
            QString um = T(rs, QStringLiteral("UM"));
            // Changed before the description is composed, so the description and the Um element
            // show the same unit.
            if (um == QLatin1String("N.")) um = QStringLiteral("NR");
            const QString raggr = T(rs, QStringLiteral("Raggr"));
            QString collezione, descrizione;
            if (modoListino) {
                collezione = T(rs, QStringLiteral("cod_list"));
                descrizione = collezione + QLatin1Char(' ') + TN(rs, QStringLiteral("desc_raggr")) + QLatin1Char(' ') +
                              divisa + QLatin1Char('/') + um;
            } else {
                descrizione = barcode + QLatin1Char(' ') + DescrizioneArea(c.terminale, azienda, codice) +
                              QLatin1Char(' ') + divisa + QLatin1Char('/') + um;
            }
            // The heading columns that throw on null have been read by now, so such a failure
            // can't leave this element open.
            ScriviRigaXML(n, QStringLiteral("<Listino BarCode=\"") + XmlTesto(barcode) + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("Descrizione"), XmlTesto(descrizione));
            Elemento(n, QStringLiteral("Divisa"), XmlTesto(divisa));
            Elemento(n, QStringLiteral("Um"), XmlTesto(um));
            if (modoListino) Elemento(n, QStringLiteral("Collezione"), XmlTesto(collezione));
            Elemento(n, QStringLiteral("Area"), XmlTesto(raggr));
            // Takes the code as stored, not the zero-filled barcode, because the price rows are
            // looked up by it.
            ScriviPrezzi(n, c, codice);
            ScriviRigaXML(n, QStringLiteral("</Listino>"));
        });
}

// Runs the section's own check outside a section. The source and company handles can stay unopened
// because ControllaArea uses only the terminal one. Each call opens that database again and starts
// with no remembered answers.
bool ControllaAreaPrezzi(const QString& azienda, const QString& area) {
    dao::Database nessuna;
    Contesto c{nessuna, ApriTerminale(), {}, vb::Trim(azienda), false, {}, {}, false};
    return c.ControllaArea(area);
}

QString CercaDescrizioneArea(const QString& azienda, const QString& area) {
    dao::Database t = ApriTerminale();
    return DescrizioneArea(t, azienda, area);
}

// Opens the terminal database at each call; a caller working through many rows can keep one open
// and use CodiceAreaAperta, which gives the same answer.
QString CercaCodiceArea(const QString& azienda, const QString& raggruppamento, const QString& divisa) {
    dao::Database t = ApriTerminale();
    return CodiceArea(t, azienda, raggruppamento, divisa);
}

// The customers section reaches the area look-up on its own open terminal database.
namespace sezioni {
QString CodiceAreaAperta(dao::Database& terminale, const QString& azienda, const QString& raggr,
                         const QString& divisa) {
    return CodiceArea(terminale, azienda, raggr, divisa);
}
}  // namespace sezioni

}  // namespace ModuloArchivi
