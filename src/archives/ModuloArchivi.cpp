/*
 * Rebuilds the terminal's sales areas from the company's price list headers and checks the areas
 * written in the fair orders against them. CreaAreeDiVendita needs the terminal database attached
 * to the company's connection, which its one-argument form arranges and undoes. The check opens
 * both databases separately, compares order by order, writes the differences to TR_Errori and then
 * shows that table, through the registered display if there is one or else the print form.
 * cercaAreaDiVendita only reads the areas, to find the code for a grouping and currency.
 */
#include "archives/ModuloArchivi.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "reports/frmStampaControlli.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <numeric>

namespace ModuloArchivi {

const QString kTerminale = QStringLiteral("terminale");

namespace {

// Codice holds three digits.
constexpr int kMassimoAree = 999;

// Holds the test hook that runs between the delete and the inserts of the areas, where an
// exception shows whether the old rows come back. Being a local static it exists from its first
// use, and an empty function means no hook.
std::function<void()>& GuastoAree() {
    static std::function<void()> guasto;
    return guasto;
}

struct Testata {
    QVariant collezione, raggr, divisa, um, scelta, descrizione;
    int codice = 0;
};

// 7 gives "007": with equal widths the codes sort as text in the same order as the numbers.
QString Tre(int n) {
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The list of databases on this connection includes the attached ones under their schema names.
bool Allegato(dao::Database& db, const QString& schema) {
    return !dao::isNull(db.scalar(QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?"), {schema}));
}

}  // namespace

QString TerminalePronto() {
    const QString percorso = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
    // Only a missing file is created, from the empty template and with its folder; an existing
    // terminal database keeps its contents.
    if (!QFileInfo::exists(percorso)) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), percorso);
    }
    return percorso;
}

std::vector<Partecipante> PartecipantiFiera() {
    std::vector<Partecipante> out;
    auto fiera = gApplicazione->Manifestazione();
    if (!fiera) return out;
    auto& voci = fiera->AziendeManifestazione();
    // The collection counts from 1, so the last index is Count() itself; entries that come back
    // empty are passed over.
    for (int i = 1; i <= voci.Count(); ++i)
        if (auto v = voci.Item(i)) out.push_back({v->codice, v->collezione});
    return out;
}

// Does nothing when the schema is already attached, so it may be called repeatedly. It does not
// detach: whoever calls it decides how long the terminal stays on the connection.
void AllegaTerminale(dao::Database& azienda) {
    if (!Allegato(azienda, kTerminale)) azienda.attach(kTerminale, TerminalePronto());
}

void CreaAreeDiVendita(dao::Database& azienda, const QString& codiceAzienda,
                       const std::vector<Partecipante>& partecipanti) {
    QSet<QString> aziende;
    QStringList listini;
    for (const Partecipante& p : partecipanti) {
        aziende.insert(p.azienda.trimmed());
        // Read once however many participants name it: its rows would break the table's key.
        if (!listini.contains(p.collezione.trimmed())) listini << p.collezione.trimmed();
    }
    // Two or more different companies leave the areas as they are. No participant at all goes on:
    // there are no headers to read and the table ends up empty.
    if (aziende.size() >= 2) return;

    std::vector<Testata> testate;
    for (const QString& listino : listini) {
        // The schema name main keeps the read on the company's own file while the terminal is
        // attached beside it. The codes were trimmed above, hence rtrim on the column.
        dao::Recordset rs = azienda.openRecordset(
            QStringLiteral("SELECT cod_list, raggr, divisa, um, scelta_coll, desc_raggr FROM main.Testata_Listini "
                           "WHERE rtrim(cod_list) = ? ORDER BY raggr, divisa, um"),
            {listino}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            testate.push_back({rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4), rs.value(5),
                               int(testate.size()) + 1});
    }
    // With two or more price lists (or none) the lists sharing grouping, currency and unit are one
    // area, numbered in that order; blank ones compare equal to the empty start and take 000.
    if (listini.size() != 1) {
        std::vector<size_t> ordine(testate.size());
        std::iota(ordine.begin(), ordine.end(), 0);
        // The collection comes last in the key: it orders the lists inside an area but takes no
        // part in deciding where a new area starts.
        auto campi = [&](size_t i) {
            const Testata& t = testate[i];
            return std::array<QString, 4>{t.raggr.toString(), t.divisa.toString(), t.um.toString(),
                                          t.collezione.toString()};
        };
        // Only the positions are sorted, so testate keeps its reading order for the inserts. Lists
        // equal in all four texts stay in that order too.
        std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
            const auto ca = campi(a), cb = campi(b);
            for (size_t k = 0; k < ca.size(); ++k)
                if (const int c = dao::compareText(ca[k], cb[k]); c != 0) return c < 0;
            return false;
        });
        QString raggr, divisa, um;
        int n = 0;
        for (size_t i : ordine) {
            const auto c = campi(i);
            // Three sorted lists A/EUR/PZ, A/EUR/PZ and B/EUR/PZ get the codes 1, 1 and 2. This
            // comparison finds every area only because the sort has put equal lists next to each
            // other.
            if (c[0].trimmed() != raggr || c[1].trimmed() != divisa || c[2].trimmed() != um) {
                raggr = c[0].trimmed();
                divisa = c[1].trimmed();
                um = c[2].trimmed();
                ++n;
            }
            testate[i].codice = n;
        }
    }
    int massimo = 0;
    for (const Testata& t : testate) massimo = std::max(massimo, t.codice);
    // Tested before the delete, so a refusal leaves the old areas in place. A single price list
    // with 1000 headers is enough to reach it, since there each header has its own number.
    if (massimo > kMassimoAree)
        throw dao::Error(dao::errOverflow,
                         ModuleMain::Traduci(QStringLiteral("Aree di vendita non ricostruite: ne servirebbero %1, il "
                                                            "codice di un'area ne contiene al massimo %2."))
                             .arg(massimo)
                             .arg(kMassimoAree));

    const QString tabella = dao::Database::quoteName(kTerminale) + QStringLiteral(".AreeDiVendita");
    // The transaction is opened on the company's connection and covers the attached terminal table
    // as well; a failed insert must not leave the areas half written.
    dao::Transaction tx(azienda);
    azienda.execute(QStringLiteral("DELETE FROM ") + tabella);
    if (GuastoAree()) GuastoAree()();
    const QString inserisci = QStringLiteral("INSERT INTO ") + tabella +
                              QStringLiteral(" (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                                             "Scelta_Coll, Descr_Raggr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Testata& t : testate)
        azienda.execute(inserisci, {codiceAzienda, Tre(t.codice), t.descrizione.toString().trimmed().left(11),
                                    t.collezione, t.raggr, t.divisa, t.um, t.scelta, t.descrizione});
    tx.commit();
}

void CreaAreeDiVendita(dao::Database& azienda) {
    const std::vector<Partecipante> partecipanti = PartecipantiFiera();
    // Remembered before attaching, so that only a terminal attached here is detached again; a
    // caller that had attached it finds it still there.
    const bool allegato = Allegato(azienda, kTerminale);
    AllegaTerminale(azienda);
    try {
        // The transaction lives inside the try block and has therefore ended before either detach
        // below, on success and on failure alike.
        dao::Transaction tx(azienda);
        CreaAreeDiVendita(azienda, gAziendaCorrente, partecipanti);
        tx.commit();
    } catch (...) {
        if (!allegato) azienda.detach(kTerminale);
        throw;
    }
    if (!allegato) azienda.detach(kTerminale);
}

// SQLite matches table and column names without regard to case, so this reads the TR_Errori
// written by ScriviErroriAree. The sorting is done here because the rows are written in the order
// in which the orders were stored.
const QString kQueryErroriAree = QStringLiteral("SELECT * FROM TR_ERRORI order by serie, numero");

namespace {

// Holds the display that takes the place of the print form; empty until one is registered.
ElencoControlli& Elenco() {
    static ElencoControlli elenco;
    return elenco;
}

QString Testo(const dao::Recordset& rs, const QString& campo) {
    return rs.value(campo).toString();
}

}  // namespace

// Finds for every order the area now stored under its code and keeps the orders whose area is gone
// or differs in description, currency or unit. Texts are compared trimmed, so padding alone is no
// difference.
std::vector<ErroreArea> ErroriAreeOrdini(dao::Database& azienda, dao::Database& terminale,
                                         const QString& codiceAzienda) {
    std::vector<ErroreArea> errori;
    dao::Recordset aree = terminale.openTable(QStringLiteral("AreeDiVendita"));
    // A table recordset can seek only on its current index, so this has to come before the loop.
    aree.setIndex(QStringLiteral("PrimaryKey"));
    const QString blank = QStringLiteral(" ");
    dao::Recordset ordini = azienda.openRecordset(
        QStringLiteral("SELECT Serie, Numero, CodiceArea, AreaDescr, AreaDivisa, AreaUM FROM TestateOrdiniFiera "
                       "ORDER BY rowid"),
        {}, dao::RecordsetType::Snapshot);
    const QString azi = codiceAzienda.trimmed();
    for (; !ordini.eof(); ordini.moveNext()) {
        const QString codice = Testo(ordini, QStringLiteral("CodiceArea"));
        // The three new values start as a blank and stay so when the seek finds no row, which
        // still puts the order on the list.
        ErroreArea e{Testo(ordini, QStringLiteral("Serie")),
                     ordini.value(QStringLiteral("Numero")).toInt(),
                     Testo(ordini, QStringLiteral("AreaDescr")),
                     Testo(ordini, QStringLiteral("AreaDivisa")),
                     Testo(ordini, QStringLiteral("AreaUM")),
                     blank,
                     blank,
                     blank};
        // The blanks sort before filled key parts, so this lands on the first row of the code and
        // company. Without such a row it lands on the next one: code "005" with only "004" and
        // "006" stored finds "006". That row's values go into the report, but the code test below
        // fails and the order is listed.
        aree.seek(QStringLiteral(">="), QVariantList{codice, codiceAzienda, blank, blank, blank, blank});
        if (!aree.noMatch() && !aree.eof()) {
            e.nuovaArea = Testo(aree, QStringLiteral("Descrizione"));
            e.nuovaDivisa = Testo(aree, QStringLiteral("Divisa"));
            e.nuovaUM = Testo(aree, QStringLiteral("UM"));
            if (Testo(aree, QStringLiteral("Codice")).trimmed() == codice.trimmed() &&
                Testo(aree, QStringLiteral("Azienda")).trimmed() == azi &&
                e.nuovaDivisa.trimmed() == e.divisa.trimmed() && e.nuovaUM.trimmed() == e.um.trimmed() &&
                e.nuovaArea.trimmed() == e.area.trimmed())
                continue;
        }
        errori.push_back(e);
    }
    return errori;
}

void ScriviErroriAree(dao::Database& azienda, const std::vector<ErroreArea>& errori) {
    const QString tabella = QStringLiteral("TR_Errori");
    // Dropping, creating and filling share one transaction, so a failure at any step keeps the
    // previous table.
    dao::Transaction tx(azienda);
    if (azienda.hasTable(tabella)) azienda.deleteTableDef(tabella);
    dao::TableDef t(tabella);
    // The order here must follow the last six values of the insert below, which are matched by
    // position only. A new column also needs another placeholder there.
    const std::pair<const char*, int> testi[] = {{"Area di Vendita Offerta", 15}, {"Divisa Off", 7},
                                                 {"UM Off", 5},  {"Nuova Area di Vendita", 15},
                                                 {"Nuova Divisa", 7}, {"Nuova UM", 7}};
    t.appendField(dao::FieldInfo(QStringLiteral("Serie"), dao::dbText, 2).zeroLength());
    t.appendField(dao::FieldInfo(QStringLiteral("Numero"), dao::dbLong));
    QStringList colonne{QStringLiteral("Serie"), QStringLiteral("Numero")};
    for (const auto& [nome, larghezza] : testi) {
        // The definition takes the plain name, the insert the quoted one, because these names
        // contain blanks. zeroLength lets an order with an empty area text be stored.
        t.appendField(dao::FieldInfo(QString::fromLatin1(nome), dao::dbText, larghezza).zeroLength());
        colonne << dao::Database::quoteName(QString::fromLatin1(nome));
    }
    azienda.appendTableDef(t);
    const QString inserisci = QStringLiteral("INSERT INTO TR_Errori (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(colonne.join(QStringLiteral(", ")));
    for (const ErroreArea& e : errori)
        azienda.execute(inserisci, {e.serie, e.numero, e.area, e.divisa, e.um, e.nuovaArea, e.nuovaDivisa, e.nuovaUM});
    tx.commit();
}

void ControlloCongruitaAreeVendita() {
    const QString percorso = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    try {
        // A missing file is raised as the same error type a failed read gives, so the one handler
        // below logs and reports both.
        if (!QFileInfo::exists(percorso))
            throw dao::Error(dao::errCantFindFile, QStringLiteral("Could not find file '%1'.").arg(percorso));
        dao::Database azienda = dao::Database::open(percorso);
        dao::Database term = dao::Database::open(TerminalePronto());
        const std::vector<ErroreArea> errori = ErroriAreeOrdini(azienda, term, gAziendaCorrente);
        term.close();
        // With no difference nothing is shown, and a TR_Errori from an earlier check stays as it
        // was.
        if (errori.empty()) return;
        ScriviErroriAree(azienda, errori);
        // The connection is closed before the list is shown; a registered display receives the
        // path and the query and not this connection.
        azienda.close();
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("ControlloCongruitaAreeVendita"),
                   QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
        // The user is told which company, not where its file lies: the log keeps the engine's words.
        QString testo = ModuleMain::Traduci(QStringLiteral("Controllo di congruita' delle aree di vendita non eseguito: "
                                                           "database non accessibile."));
        // The second sentence is added only when the file really is missing; for a database that
        // exists but cannot be read the general one stands alone.
        if (!QFileInfo::exists(percorso))
            testo += QLatin1Char('\n') + ModuleMain::TraduciTesto(QStringLiteral(
                                             "L'azienda %1 non e' nell'archivio delle aziende o il suo database non esiste."))
                                             .arg(gAziendaCorrente.trimmed());
        platform::Ui::messageBox(testo, platform::vbOKOnly | platform::vbExclamation);
        return;
    }
    const QString titolo = QStringLiteral("Controllo di congruita' Aree di Vendita a seguito modifica listini");
    if (Elenco()) {
        Elenco()(titolo, percorso, kQueryErroriAree);
        return;
    }
    frmStampaControlliL elenco(kQueryErroriAree);
    elenco.getColumnValues(titolo, 1, 0);
}

// Answers the lowest area code of the current company that fits the given grouping and currency. A
// blank criterion is left out of the test, and with both blank there is nothing to look for.
QString cercaAreaDiVendita(const QString& cliAreaVendita, const QString& cliCodiceDivisa) {
    if (cliAreaVendita.trimmed().isEmpty() && cliCodiceDivisa.trimmed().isEmpty()) return {};
    const QString percorso = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
    // A lookup does not create the terminal database, unlike TerminalePronto: without the file
    // there is simply no area.
    if (!QFileInfo::exists(percorso)) return {};
    try {
        // Conditions and values grow together, as the placeholders are filled by position: with a
        // currency alone the list is company, currency. Trimming serves only the test for blank,
        // the value is bound as given.
        QString sql = QStringLiteral("SELECT min(Codice) FROM AreeDiVendita WHERE Azienda = ?");
        QVariantList p{gAziendaCorrente};
        if (!cliAreaVendita.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND Raggr = ?");
            p << cliAreaVendita;
        }
        if (!cliCodiceDivisa.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND Divisa = ?");
            p << cliCodiceDivisa;
        }
        dao::Database term = dao::Database::open(percorso);
        const QVariant codice = term.scalar(sql, p);
        // min over no rows still answers one row holding Null, which becomes the empty text here.
        return dao::isNull(codice) ? QString() : codice.toString();
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("cercaAreaDiVendita"), e.description());
        return {};
    }
}

// Registering an empty function brings the print form back.
void RegistraElencoControlli(ElencoControlli elenco) {
    Elenco() = std::move(elenco);
}

void ImpostaGuastoAreePerTest(std::function<void()> guasto) {
    GuastoAree() = std::move(guasto);
}

}  // namespace ModuloArchivi
