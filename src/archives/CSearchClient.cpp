/*
 * Searches customers by the criteria set on the object, in one company database or in those of all
 * the companies of the current event. Colonne and Condizioni build the two halves of the
 * statement, with typed values passed as parameters, and Leggi runs it and copies the rows into
 * memory. SEARCH cleans and checks the criteria, then either reads the one database or hands over
 * to SearchTutteAziende, which merges the companies' results. Both leave the hits in SearchResult
 * and answer whether there are any.
 */
#include "archives/CSearchClient.h"
#include "base/Traduzione.h"
#include "archives/VociLista.h"

#include "archives/ModuloClienti.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <algorithm>

namespace {

const QString kModulo = QStringLiteral("CSearchClient");

using archivi::Ditta;

// An unknown company code gives an empty name, so the search goes on without one.
QString NomeAzienda(const QString& codice) {
    auto a = gApplicazione->Aziende().Item(codice.trimmed());
    return a ? a->ragioneSociale.trimmed() : QString();
}

// In server mode the text goes to gErroreServer and the log instead of a message box, which would
// wait for a user to close it.
void Avvisa(const QString& testo) {
    if (gModalitaServer) {
        gErroreServer = testo;
        frame::Log(kModulo, QStringLiteral("SEARCH"), testo);
        return;
    }
    platform::Ui::messageBox(testo, platform::vbOKOnly | platform::vbSystemModal, frame::TitoloProgramma());
}

// Reads every row of the statement; throws what the database reports.
RisultatoRicerca Leggi(const QString& percorso, const QString& sql, const QVariantList& valori) {
    RisultatoRicerca r;
    dao::OpenOptions opzioni;
    opzioni.readOnly = true;
    dao::Database db = dao::Database::open(platform::Paths::toHost(percorso), opzioni);
    dao::Recordset rs = db.openRecordset(sql, valori, dao::RecordsetType::ForwardOnly);
    const int n = rs.fieldCount();
    // The names are taken before the first row is read, so a search without hits still has its
    // columns.
    for (int i = 0; i < n; ++i) r.colonne << rs.fieldName(i);
    while (!rs.eof()) {
        QVariantList riga;
        riga.reserve(n);
        for (int i = 0; i < n; ++i) riga << rs.value(i);
        r.righe.push_back(std::move(riga));
        rs.moveNext();
    }
    // The rows are already copied, so the result does not depend on the connection closed here.
    rs.close();
    db.close();
    return r;
}

// A typed value as the pattern of a "contains" or "begins with" test.
QString Contiene(const QString& valore) {
    return QLatin1Char('*') + valore + QLatin1Char('*');
}

}  // namespace

// Gives the position of the first column with that name, ignoring case, or -1 when there is none.
int RisultatoRicerca::Colonna(const QString& nome) const {
    for (int i = 0; i < colonne.size(); ++i)
        if (colonne[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An unknown column or a row out of range gives an invalid variant, so callers need not check
// first.
QVariant RisultatoRicerca::Valore(int riga, const QString& nome) const {
    const int c = Colonna(nome);
    if (c < 0 || riga < 0 || riga >= Count()) return {};
    return righe[size_t(riga)].value(c);
}

// Gives the start of the SELECT without its FROM, because each caller still adds columns of its
// own. With `tutte` the banca_app2 text is left out of the name.
QString CSearchClient::Colonne(bool tutte) const {
    auto manifestazione = gApplicazione->Manifestazione();
    const bool perLinea = manifestazione && manifestazione->ClientiDiversiPerLinea;
    QString sql = QStringLiteral("SELECT Serial AS serial, cliente AS Codice, ");
    // When customers differ by line, the line goes in front of the activity.
    sql += perLinea ? QStringLiteral("cint || ' ' || Attivita AS [_], ") : QStringLiteral("Attivita AS [_], ");
    // Without ifnull a missing second name would turn the whole joined name into NULL.
    sql += QStringLiteral("trim(ifnull(ragione_sociale1, '')) || ' ' || trim(ifnull(ragione_sociale2, ''))");
    // The extra text is added for a single company unless the setting is "1".
    if (!tutte && gApplicazione->FileINI().AppSchedaClienteConInfoStag != QLatin1String("1"))
        sql += QStringLiteral(" || ' ' || trim(ifnull(banca_app2, ''))");
    sql += QStringLiteral(" AS [Ragione Sociale], ");
    // One company gets the column Fatturato where the others get Classe, in the same position;
    // code that reads it by name must allow for both.
    sql += Ditta(gAziendaCorrente, QStringLiteral("MANIFATTURE ORTAVENI")) ? QStringLiteral("fatturato_att AS Fatturato, ")
                                                                           : QStringLiteral("classe1 AS Classe, ");
    sql += QStringLiteral(
        "Localita AS Citta, Nazione AS Nazione, indirizzo || char(13) || cap || ' ' || localita AS Indirizzo");
    return sql;
}

// Adds to `valori` one value per question mark, in the order of the text. The caller must already
// have added the values for the marks that come earlier in its statement.
QString CSearchClient::Condizioni(bool conCodiceIPOD, QVariantList& valori) const {
    QStringList condizioni;
    // A given mastro wins over the list of admitted ones, which is then not consulted.
    if (!mastro.isEmpty()) {
        condizioni << QStringLiteral("mastro = ?");
        valori << mastro;
    } else if (MastriAmmessi) {
        // An unset list means no limit, while a set but empty one admits nobody: the condition "0
        // = 1" matches no row.
        if (MastriAmmessi->isEmpty()) {
            condizioni << QStringLiteral("0 = 1");
        } else {
            QStringList segnaposto;
            // One mark per entry: two admitted values give "mastro IN (?, ?)".
            for (const QString& m : *MastriAmmessi) {
                segnaposto << QStringLiteral("?");
                valori << m.trimmed();
            }
            condizioni << QStringLiteral("mastro IN (%1)").arg(segnaposto.join(QStringLiteral(", ")));
        }
    }
    if (!SotConto.isEmpty()) {
        condizioni << QStringLiteral("JetLike(cliente, ?)");
        valori << Contiene(SotConto);
    }
    if (!Keyrag.isEmpty()) {
        condizioni << QStringLiteral("JetLike(keyrag, ?)");
        valori << Contiene(Keyrag);
    }
    if (!ragioneSociale.isEmpty()) {
        // The two names are joined here without a space, unlike in the displayed column, so a text
        // typed across both must leave the space out.
        condizioni << QStringLiteral("JetLike(ifnull(ragione_sociale1, '') || ifnull(ragione_sociale2, ''), ?)");
        // "ROSSI" becomes "ROSSI*" with Initial and "*ROSSI*" otherwise.
        valori << (Initial ? ragioneSociale + QLatin1Char('*') : Contiene(ragioneSociale));
    }
    if (!linea.isEmpty()) {
        condizioni << QStringLiteral("cint = ?");
        valori << linea;
    }
    if (conCodiceIPOD && !codiceIPOD.isEmpty()) {
        condizioni << QStringLiteral("CodiceIPOD = ?");
        valori << codiceIPOD;
    }
    return condizioni.join(QStringLiteral(" AND "));
}

bool CSearchClient::SEARCH() {
    // Cleared before the checks, so a refused or failed search does not leave the hits of the
    // previous one.
    SearchResult.Svuota();
    if (DatabaseName.trimmed().isEmpty()) {
        Avvisa(QStringLiteral("Property DataBaseName ????"));
        return false;
    }
    mastro = mastro.trimmed();
    SotConto = SotConto.trimmed();
    Keyrag = Keyrag.trimmed();
    linea = linea.trimmed();
    ragioneSociale = ragioneSociale.trimmed();
    // MastriAmmessi does not count as a criterion: it narrows a search but cannot start one.
    if (mastro.isEmpty() && SotConto.isEmpty() && Keyrag.isEmpty() && linea.isEmpty() && ragioneSociale.isEmpty() &&
        codiceIPOD.isEmpty()) {
        // In server mode the search just answers false, with no message.
        if (!gModalitaServer)
            platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("Indicare Almeno un parametro di ricerca!!")),
                                     platform::vbOKOnly | platform::vbSystemModal, frame::TitoloProgramma());
        return false;
    }
    if (TutteAziende) return SearchTutteAziende();

    frame::CursoreOccupato clessidra;
    try {
        QVariantList valori;
        QString sql = Colonne(false);
        QString nome = NomeAzienda(gAziendaCorrente);
        // An apostrophe in the company name becomes a space in the azienda column: "L'AURORA" is
        // returned as "L AURORA".
        nome.replace(QLatin1Char('\''), QLatin1Char(' '));
        sql += QStringLiteral(", ? AS azienda, ? AS codiceazienda, keyrag AS Keyrag FROM Clienti");
        // These two marks stand in the column list, ahead of WHERE, so their values must go in
        // before Condizioni adds its own.
        valori << nome << gAziendaCorrente;
        const QString condizioni = Condizioni(true, valori);
        if (!condizioni.isEmpty()) sql += QStringLiteral(" WHERE ") + condizioni;
        sql += QStringLiteral(" ORDER BY ifnull(ragione_sociale1, '') || ifnull(ragione_sociale2, '') COLLATE JET");
        SearchResult = Leggi(DatabaseName, sql, valori);
    } catch (const dao::Error& e) {
        frame::Log(kModulo, QStringLiteral("SEARCH"), e.description());
        SearchResult.Svuota();
        return false;
    }
    return !SearchResult.Vuoto();
}

// Each company's database is read by itself (more of them than the engine attaches at once) and
// the parts are merged into the one order by name, the companies' order kept among equal names.
bool CSearchClient::SearchTutteAziende() {
    // The codiceIPOD test is left out here. If that is the sole criterion and no admitted list is
    // set, the text comes back empty and the search ends without reading every customer.
    QVariantList valoriCondizioni;
    const QString condizioni = Condizioni(false, valoriCondizioni);
    if (condizioni.isEmpty()) return false;
    auto manifestazione = gApplicazione->Manifestazione();
    if (!manifestazione) return false;
    QStringList codici;
    auto& voci = manifestazione->AziendeManifestazione();
    // The collection counts from 1.
    for (int i = 1; i <= voci.Count(); ++i) {
        const QString codice = voci.Item(i)->codice.trimmed();
        // A company listed twice in the event is read once, otherwise its customers would appear
        // twice.
        if (!codici.contains(codice)) codici << codice;
    }
    if (codici.isEmpty()) return false;

    frame::CursoreOccupato clessidra;
    // The same statement serves every company, so the parts have identical columns and their rows
    // can be merged.
    const QString colonne = Colonne(true) + QStringLiteral(", ? AS azienda, ? AS codiceAzienda FROM Clienti WHERE ") +
                            condizioni + QStringLiteral(" ORDER BY [Ragione Sociale] COLLATE JET");
    RisultatoRicerca tutti;
    try {
        for (const QString& codice : codici) {
            // The code selects the database to open, so it is checked first; an invalid one ends
            // the whole search through the handler below.
            if (!ModuloClienti::CodiceAziendaValido(codice))
                throw dao::Error(dao::errCantFindFile, QStringLiteral("Codice azienda non valido: %1").arg(codice));
            // Name and code come first because their marks precede WHERE; the condition values are
            // the same for each company.
            QVariantList valori{NomeAzienda(codice), codice};
            valori += valoriCondizioni;
            RisultatoRicerca parte = Leggi(ModuleMain::PercorsoDatabaseAzienda(codice), colonne, valori);
            if (tutti.colonne.isEmpty()) tutti.colonne = parte.colonne;
            // Marks where the new rows begin: with 3 rows merged and 2 read it is 3, and the merge
            // joins rows 0 to 2 with rows 3 and 4. It is kept as a number because the insertion
            // can invalidate iterators.
            const size_t inizio = tutti.righe.size();
            std::move(parte.righe.begin(), parte.righe.end(), std::back_inserter(tutti.righe));
            const int c = tutti.Colonna(QStringLiteral("Ragione Sociale"));
            // Both halves must already be sorted by the rule used here, so compareText has to
            // agree with the JET collation of the ORDER BY.
            std::inplace_merge(tutti.righe.begin(), tutti.righe.begin() + qint64(inizio), tutti.righe.end(),
                               [c](const QVariantList& a, const QVariantList& b) {
                                   return dao::compareText(a.value(c).toString(), b.value(c).toString()) < 0;
                               });
        }
    } catch (const dao::Error& e) {
        frame::Log(kModulo, QStringLiteral("SearchTutteAziende"), e.description());
        // One unreadable company discards the rows already gathered: SearchResult stays empty as
        // SEARCH left it, so a partial list is not shown as complete.
        return false;
    }
    SearchResult = std::move(tutti);
    return !SearchResult.Vuoto();
}
