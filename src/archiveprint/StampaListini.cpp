/*
 * Prepares and shows the price lists of a sales area. StampaListini creates the work database, has
 * PreparaListini fill it and then opens the report on it. PreparaListini reads the area's lists
 * from the terminal database and their articles, compositions and prices from the company
 * database, writing a TR_Listini row for each article serial of a list and finally the title.
 * Failures are reported where they occur, so callers only need to stop. The global
 * gListinoArticolo is overwritten for every list and keeps the values of the last one.
 */
#include "archiveprint/StampaListini.h"

#include "archives/ModuloArticolo.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Lingue.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainFiera.h"
#include "model/CORVEL.h"
#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QHash>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace archiveprint {

namespace {

const QString kModulo = u"StampaListini"_s;
const QChar kCR = u'\r';

// Weight or height in a list not in yards: the first value, "/" and the second, each only when
// not 0.
QString Misura(const QString& prima, const QString& seconda) {
    // "120" and "150" give "120/150", "0" and "150" give "150", and two zeros or blanks give an
    // empty text, which drops the measure from the description.
    QString t = vb::Val(prima) != 0 ? FormaNumero(prima) : QString();
    if (vb::Val(seconda) != 0) {
        if (!t.trimmed().isEmpty()) t += u'/';
        t += FormaNumero(seconda);
    }
    return t;
}

// One article as read, kept as text so that formatting is left to Descrizione and Composizione.
struct Articolo {
    QString articolo, descrizione, descrizione2, peso, peso2, altezza, altezza2, pesoOz, altezzaYd;
    int serial = 0;
    // Parallel arrays: perc[n] is the percentage of the component comp[n].
    std::array<QString, 6> comp, perc;
};

QString Descrizione(const Articolo& a, bool iarde) {
    // Lists in yards take the single ounce and yard columns as they stand; the others combine two
    // values through Misura.
    const QString peso = iarde ? a.pesoOz.trimmed() : Misura(a.peso, a.peso2);
    const QString altezza = iarde ? a.altezzaYd.trimmed() : Misura(a.altezza, a.altezza2);
    QString t = a.descrizione;
    if (!a.descrizione.trimmed().isEmpty()) t += kCR + a.descrizione2;
    // The measures start on a new line, and the break is added even when neither is present.
    t += kCR;
    if (!peso.trimmed().isEmpty()) t += u"Peso :"_s + peso + u" "_s;
    if (!altezza.trimmed().isEmpty()) t += u"Altezza :"_s + altezza;
    return t;
}

// Up to six components as percentage and name: one per line for the barcode report, otherwise two
// per line in columns of fixed width.
QString Composizione(const Articolo& a, const QHash<QString, QString>& nomi, bool barcode) {
    QString t;
    for (int n = 0; n < 6; ++n) {
        const QString codice = a.comp[size_t(n)].trimmed();
        // The first blank code ends the list, so components after a gap are not printed.
        if (codice.isEmpty()) break;
        // Padded to three places, so "60" and "100" line up in the columns.
        const QString perc = FormaNumero(a.perc[size_t(n)]).rightJustified(3, u' ') + u"%"_s;
        const auto trovato = nomi.constFind(codice);
        QString slot;
        // A code missing from Composizioni is printed itself, as is one whose name is blank, so
        // the percentage never stands alone.
        if (trovato == nomi.constEnd()) {
            slot = perc + u" "_s + codice;
        } else {
            // Cut or filled to 18 characters, which keeps the second component of a line aligned
            // under the one above.
            QString nome = trovato->trimmed().left(18).leftJustified(18, u' ');
            if (nome.trimmed().isEmpty())
                nome = codice.leftJustified(18, u' ');
            else
                nome = nome.left(1).toUpper() + nome.mid(1).toLower();
            slot = perc + u" "_s + nome;
        }
        if (barcode)
            t += slot.trimmed() + kCR;
        else
            t += slot + ((n == 1 || n == 3) ? QString(kCR) : QString());
    }
    // Removes the break left after the last component, as happens with exactly two or four of them
    // in the two-column form.
    if (t.endsWith(kCR)) t.chop(1);
    return t;
}

const QString kTitolo = u"Stampa listini"_s;

void NonDisponibile(const QString& percorso, const dao::Error& e) {
    reports::StampaNonRiuscita(kModulo, u"StampaListini"_s, kTitolo, ModuloReport::MotivoDati(e),
                               percorso + u": "_s + e.description());
}

// Opens read-only, since the print takes data from these databases and writes to the work one
// alone. An empty result means the failure has already been reported together with the path.
std::optional<dao::Database> Apri(const QString& percorso) {
    dao::OpenOptions sola;
    sola.readOnly = true;
    try {
        return dao::Database::open(percorso, sola);
    } catch (const dao::Error& e) {
        NonDisponibile(percorso, e);
        return std::nullopt;
    }
}

// The heading of the line chosen: " - Linea 01 Tessuti", empty when the company lacks the line.
QString TestoLinea(const QString& linea) {
    if (linea.isEmpty() || !gApplicazione.Esiste()) return {};
    try {
        auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        auto l = azienda ? azienda->Linee().Item(linea.trimmed()) : nullptr;
        if (!l) return {};
        return u" - "_s + ModuleMain::TraduciTesto(u"Linea"_s) + u" "_s + linea + u" "_s + l->descrizione;
    } catch (const std::exception&) {
        return {};
    }
}

QString RagioneSociale() {
    if (!gApplicazione.Esiste()) return {};
    try {
        auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        return azienda ? azienda->ragioneSociale.trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

QString FormaNumero(const QString& campo) {
    // Val reads the number at the start of the text and gives 0 when there is none, so a blank
    // field becomes "0". Callers that want nothing printed for 0 must test the value first, as
    // Misura does.
    return vb::CStr(vb::Val(campo)).trimmed();
}

// Answers false once a failure has been reported. gAziendaCorrente must already be set, as it
// selects the database, the lists and the prices.
bool PreparaListini(const QString& percorsoLavoro, const QString& codiceArea, const QString& lineaScelta,
                    bool barcode) {
    const QString azienda = gAziendaCorrente.trimmed();
    // The collection the fair gives the company for the chosen line; the last entry holds.
    std::optional<QString> filtro;
    // The filter stays unset, letting every list of the area through, when no line is chosen, no
    // fair is active or the fair has no entry for this company and line. An entry with a blank
    // collection does set it, and then no list passes.
    if (!lineaScelta.isEmpty())
        if (auto fiera = model::FieraAttiva())
            for (const auto& voce : fiera->AziendeManifestazione())
                if (voce->codice.trimmed() == azienda && voce->linea == lineaScelta) filtro = voce->collezione.trimmed();
    // With more than one company the serial alone does not tell whose article it is, so the
    // company code is added to the barcode below.
    const bool conAzienda = ModuleMain::ContaAziendeDistinte() > 1;
    const LinguaUtente lingua =
        LinguaUtenteDa(gApplicazione.Esiste() ? int(gApplicazione->FileINI().Lingua) : NumeroLingua(LinguaUtente::Italiano));

    auto dbAzienda = Apri(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(azienda)));
    if (!dbAzienda) return false;
    auto terminale = Apri(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()));
    if (!terminale) return false;

    QString titolo;
    try {
        dao::Database lavoro = dao::Database::open(percorsoLavoro);
        // Dropped and made again, so the work database may already hold the table from an earlier
        // preparation.
        if (lavoro.hasTable(u"TR_Listini"_s)) lavoro.execute(u"DROP TABLE TR_Listini"_s);
        dao::TableDef def(u"TR_Listini"_s);
        // Prezzo is a memo, so an article's price text is not held to the 255 characters of the
        // other columns.
        const std::pair<const char*, int> campi[] = {{"Articolo", dao::dbText},     {"ArticoloDescr", dao::dbText},
                                                     {"Composizioni", dao::dbText}, {"Prezzo", dao::dbMemo},
                                                     {"barcode", dao::dbText}};
        for (const auto& [nome, tipo] : campi)
            def.appendField(dao::FieldInfo(QString::fromLatin1(nome), tipo, tipo == dao::dbText ? 255 : 0)
                                .zeroLength()
                                .req(false));
        lavoro.appendTableDef(def);

        // Component names in the user's language, loaded once rather than looked up for every
        // article. Keys are trimmed because Composizione searches with trimmed codes.
        QHash<QString, QString> nomi;
        {
            dao::Recordset rs = dbAzienda->openRecordset(
                u"SELECT Codice, "_s + ModuloArticolo::ColonnaComponente(lingua) + u" FROM Composizioni"_s, {},
                dao::RecordsetType::ForwardOnly);
            for (; !rs.eof(); rs.moveNext())
                nomi.insert(dao::text(rs.value(0)).trimmed(), dao::text(rs.value(1)));
        }

        struct Listino {
            QString collezione, raggr, divisa, um, titolo;
        };
        std::vector<Listino> listini;
        {
            dao::Recordset rs = terminale->openRecordset(
                u"SELECT Collezione, Raggr, Divisa, UM, Descrizione FROM AreeDiVendita "
                "WHERE Codice = ? AND Azienda = ? ORDER BY Codice, Azienda, Collezione, Raggr, Divisa, UM"_s,
                {codiceArea.trimmed(), azienda}, dao::RecordsetType::ForwardOnly);
            for (; !rs.eof(); rs.moveNext()) {
                const QString collezione = dao::text(rs.value(0));
                // Collection codes compared whole: "A" is not "A1", and a blank one is no collection.
                if (filtro && (collezione.trimmed().isEmpty() || collezione.trimmed() != *filtro)) continue;
                // The last value is the list's title, such as "Estate EUR/MT", made of
                // description, currency and unit.
                listini.push_back(
                    {collezione, dao::text(rs.value(1)), dao::text(rs.value(2)), dao::text(rs.value(3)),
                     dao::text(rs.value(4)).trimmed() + u" "_s + dao::text(rs.value(2)).trimmed() + u"/"_s +
                         dao::text(rs.value(3)).trimmed()});
            }
        }

        ModuloOrdine::LettureRicordate ricordate;
        // The rows of all the lists go in under one transaction, committed after the last list.
        dao::Transaction tx(lavoro);
        for (const Listino& l : listini) {
            gListinoArticolo.Azienda = gAziendaCorrente;
            gListinoArticolo.Collezione = l.collezione;
            gListinoArticolo.Raggr = l.raggr;
            gListinoArticolo.Divisa = l.divisa;
            gListinoArticolo.UM = l.um;
            titolo = l.titolo;
            const bool iarde = gListinoArticolo.UM.testo() == u"YD";
            // A copy taken once per list, so the query and the price look-ups below share the same
            // keys even if the global changes in between.
            const ListinoArticolo chiavi = gListinoArticolo;
            // Each serial of the list with its article (the first in the serial index when two
            // share it); a serial without an article adds no row.
            dao::Recordset rs = dbAzienda->openRecordset(
                u"SELECT l.serial, a.Articolo, a.Descrizione, a.Descrizione2, a.Peso, a.Peso2, a.Altezza, a.Altezza2, "
                "a.Peso_Oz, a.Altezza_YD, a.Comp1, a.Comp2, a.Comp3, a.Comp4, a.Comp5, a.Comp6, "
                "a.Perc1, a.Perc2, a.Perc3, a.Perc4, a.Perc5, a.Perc6 "
                "FROM (SELECT serial FROM Articoli_in_listino WHERE Cod_list = ? AND raggr = ? AND divisa = ? AND um = ? "
                "GROUP BY Cod_list, raggr, divisa, um, serial) AS l "
                "JOIN Articoli AS a ON a.Serial = l.serial ORDER BY l.serial"_s,
                {chiavi.Collezione.trimmed(), chiavi.Raggr.trimmed(), chiavi.Divisa.trimmed(), chiavi.UM.trimmed()},
                dao::RecordsetType::ForwardOnly);
            // Rows arrive ordered by serial, so two articles sharing one are adjacent and
            // comparing with the previous row is enough. Being optional, it is not taken for a
            // serial before the first row.
            std::optional<qint64> precedente;
            for (; !rs.eof(); rs.moveNext()) {
                const qint64 serial = rs.value(0).toLongLong();
                if (precedente == serial) continue;
                precedente = serial;
                Articolo a;
                // The numbers follow the order of the SELECT above; a column added in the middle
                // shifts all those after it.
                a.articolo = dao::text(rs.value(1));
                a.descrizione = dao::text(rs.value(2));
                a.descrizione2 = dao::text(rs.value(3));
                a.peso = dao::text(rs.value(4));
                a.peso2 = dao::text(rs.value(5));
                a.altezza = dao::text(rs.value(6));
                a.altezza2 = dao::text(rs.value(7));
                a.pesoOz = dao::text(rs.value(8));
                a.altezzaYd = dao::text(rs.value(9));
                for (int n = 0; n < 6; ++n) {
                    // Codes are in columns 10 to 15 and their percentages in 16 to 21.
                    a.comp[size_t(n)] = dao::text(rs.value(10 + n));
                    a.perc[size_t(n)] = dao::text(rs.value(16 + n));
                }
                // Serial 1234 gives "001234", and "00123401" when the company code "01" is added.
                QString codiceBarre = QString::number(serial).rightJustified(6, u'0');
                if (conAzienda) codiceBarre += gAziendaCorrente;
                const QString prezzi = ModuloOrdine::ElencoPrezziArticolo(
                    *dbAzienda, chiavi.Collezione, chiavi.Raggr, chiavi.Divisa, chiavi.UM, a.articolo, QString(),
                    QString(), QString(), false, LinguaCliente::Italiano, 0);
                lavoro.execute(u"INSERT INTO TR_Listini (Articolo, ArticoloDescr, Composizioni, Prezzo, barcode) "
                               "VALUES (?, ?, ?, ?, ?)"_s,
                               {a.articolo, Descrizione(a, iarde), Composizione(a, nomi, barcode), prezzi, codiceBarre});
            }
        }
        tx.commit();

        // Written after the commit and into the same work database, so the report finds rows and
        // title together.
        ModuloReport::Titolo t;
        t.Titolo = titolo;
        t.Sottotitolo = t.Nota1 = t.Nota2 = u" "_s;
        t.Manifestazione =
            RagioneSociale() + u" - "_s + ModuloReport::TestoManifestazione() + TestoLinea(lineaScelta);
        ModuloReport::PreparaTitolo(lavoro, ModuloReport::CreaTitolo, t);
    } catch (const dao::Error& e) {
        reports::StampaNonRiuscita(kModulo, u"StampaListini"_s, kTitolo, ModuloReport::MotivoDati(e),
                                   e.description());
        return false;
    }
    return true;
}

Lavoro StampaListini(const QString& codiceArea, const QString& lineaScelta, bool barcode) {
    Lavoro run;
    {
        // The block ends before the report is shown, so the busy cursor covers the preparation
        // only.
        frame::CursoreOccupato clessidra;
        try {
            run = std::make_unique<ModuloReport::DatabaseLavoro>();
        } catch (const dao::Error& e) {
            reports::StampaNonRiuscita(kModulo, u"StampaListini"_s, kTitolo, ModuloReport::MotivoLavoroNonCreato(),
                                       e.description());
            // Still empty here, as creating the work database failed.
            return run;
        }
        // On this failure the caller receives a work database although no report was opened, so a
        // non-empty result does not mean that something was shown.
        if (!PreparaListini(run->Percorso(), codiceArea, lineaScelta, barcode)) return run;
    }
    ModuloReport::MostraReport(run->Percorso(), barcode ? u"listiniBC.rpt"_s : u"listini.rpt"_s, kTitolo);
    // Handed to the caller, who decides how long the work database object behind the report lives.
    return run;
}

}  // namespace archiveprint
