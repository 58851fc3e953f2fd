/*
 * Runs one of seven consistency checks on the price lists, customers and articles of the current
 * company. The chosen option leads cmdOK_Click to a check method, which writes its findings into
 * the table TMP_AC of the company database and, when a result query over that table returns rows,
 * shows them in a list window. Six checks hand their SQL to Controllo; the one for articles
 * without a price takes the same steps itself, because it then offers to write a zero price for
 * them. TMP_AC is shared: each build replaces the previous one, and the window drops it on
 * closing.
 */
#include "archiveprint/frmControlli.h"

#include "archives/ModuloArchivi.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "orders/Letture.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/frmStampaControlli.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kFinestra = u"frmControlli"_s;

// The index is the option's number in cmdOK_Click, not its place on the screen, so texts and cases
// have to be changed together.
const QString kOpzioni[7] = {
    u"Verifica che il listino abituale del cliente abbia una corrispondenza con un listino memorizzato "
    "(a101_raggr con f315_raggr)"_s,
    u"Verifica che le righe di listino abbiano una corrispondente testata (f315 con f314)"_s,
    u"Verifica che un articolo sia presente in un solo Listino (anche se con piu' valute)"_s,
    u"Verifica che gli articoli presenti nei listini (f315) siano codificati nell'archivio articoli (a300)"_s,
    u"Verifica che le testate di listino abbiano almeno una corrispondente riga (f314 con f315)"_s,
    u"Verifica che gli articoli presenti nei listini (f315) siano presenti in tutte le valute delle testate "
    "(f314)"_s,
    u"Verifica che ogni articolo codificato nell'archivio articoli (a300) abbia un prezzo associato (f315)"_s,
};

// Read from the global at each call, so a step works on the company that is current at that
// moment.
QString Azienda() {
    return gAziendaCorrente.trimmed();
}

QString PercorsoAzienda() {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(Azienda()));
}

// The placeholders are filled after the translation, so the text to look up is the same whatever
// the company or the error. The log line stays untranslated.
void Segnala(const QString& procedura, const QString& errore) {
    frame::Log(kFinestra, procedura, u"Azienda %1: %2"_s.arg(Azienda(), errore));
    Msg::Messaggio(ModuleMain::TraduciTesto(u"Controllo non eseguito sul database dell'azienda %1: %2"_s)
                       .arg(Azienda(), errore),
                   platform::vbOKOnly | platform::vbExclamation);
}

// Opens the company database; a missing one is an error naming the file.
dao::Database ApriAzienda() {
    const QString percorso = PercorsoAzienda();
    // Thrown as dao::Error so that the callers' single catch treats a missing file like any other
    // database failure.
    if (!QFileInfo::exists(percorso))
        throw dao::Error(dao::errCantFindFile,
                         u"file non trovato: "_s +
                             QDir::toNativeSeparators(ModuleMain::PercorsoDatabaseAzienda(Azienda())));
    return dao::Database::open(percorso);
}

// Prepares codes for comparison with upper(trim(cod_list)): the query raises the stored side, this
// function the parameter side.
QVariantList Maiuscole(const QStringList& l) {
    QVariantList v;
    for (const QString& s : l) v << s.toUpper();
    return v;
}

// TMP_AC dropped and built again by `costruzione`; false (the user told) when that failed.
bool CostruisciTmp(const QString& procedura, const std::function<void(dao::Database&)>& costruzione) {
    try {
        dao::Database db = ApriAzienda();
        // SELECT ... INTO creates its table, and each check gives TMP_AC columns of its own, so
        // the table of an earlier check has to go first.
        if (db.hasTable(u"TMP_AC"_s)) db.execute(u"DROP TABLE TMP_AC"_s);
        costruzione(db);
        return true;
    } catch (const dao::Error& e) {
        Segnala(procedura, e.description());
        return false;
    }
}

// Whether the result query finds anything; "Nessun errore riscontrato !!" when it does not.
bool CiSonoRighe(const QString& procedura, const QString& risultato) {
    // A false result means either that nothing was found or that the query failed. The failure
    // returns from inside the catch, so that "Nessun errore riscontrato !!" is not shown for a
    // check that did not finish.
    bool righe = false;
    try {
        dao::Database db = ApriAzienda();
        dao::Recordset rs = db.openRecordset(risultato, {}, dao::RecordsetType::ForwardOnly);
        righe = !rs.eof();
    } catch (const dao::Error& e) {
        Segnala(procedura, e.description());
        return false;
    }
    // Shown after the try block, when the recordset and the database are already closed, so
    // neither is held while the message waits.
    if (!righe) Msg::Messaggio(u"Nessun errore riscontrato !!"_s, platform::vbSystemModal);
    return righe;
}

// The window receives the text of the query and not the rows, so TMP_AC has to be in place when it
// is called.
void MostraRisultato(QWidget* proprietario, const QString& risultato, const QString& titolo) {
    frmStampaControlli elenco(risultato, proprietario);
    elenco.Label7->setText(titolo);
    ModuloFinestre::EseguiModale(elenco);
}

// The common course: TMP_AC built, then its findings listed or "Nessun errore riscontrato !!".
void Controllo(QWidget* proprietario, const QString& procedura, const QStringList& costruzione,
               const QVariantList& parametri, const QString& risultato, const QString& titolo) {
    const bool fatto = CostruisciTmp(procedura, [&](dao::Database& db) {
        // The same parameters go to each statement, so a check that passes parameters must use the
        // same placeholders in all its statements. ControlloArticoloCollezione, the one that
        // passes them, has a single statement.
        for (const QString& s : costruzione) db.execute(s, parametri);
    });
    // A failed build stops here: the result query does not run on a missing or half-filled table,
    // and the user has already been told by CostruisciTmp.
    if (fatto && CiSonoRighe(procedura, risultato))
        MostraRisultato(proprietario, risultato, ModuleMain::Traduci(titolo));
}

}  // namespace

frmControlli::frmControlli(QWidget* parent) : QDialog(parent) {
    setObjectName(kFinestra);
    setWindowTitle(u"Controlli di congruita' sui dati Importati"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = frame::EtichettaTitolo(this, u"    Controlli di congruita' sui dati importati"_s);
    Label7->setObjectName(u"Label7"_s);
    l->addWidget(Label7);
    for (int i = 0; i < 7; ++i) {
        OptControlli[i] = frame::Controllo<QRadioButton>(this, u"OptControlli_%1"_s.arg(i));
        OptControlli[i]->setText(kOpzioni[i]);
    }
    // Top to bottom in the order the users know; the keyboard follows the same order.
    for (int i : {0, 1, 4, 2, 3, 5, 6}) l->addWidget(OptControlli[i]);
    l->addStretch(1);
    auto* pulsanti = new QHBoxLayout;
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    l->addLayout(pulsanti);
    connect(cmdOK, &QPushButton::clicked, this, &frmControlli::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmControlli::cmdCancel_Click);
    ModuleMain::ImpostaForm(this);
}

// Covers a window destroyed without passing through done. After done, this second call normally
// finds the table gone and does nothing.
frmControlli::~frmControlli() {
    EliminaTmp();
}

// accept and reject both end in done, so the table is dropped whichever button closes the window.
void frmControlli::done(int r) {
    EliminaTmp();
    QDialog::done(r);
}

// Catches dao::Error itself because it also runs in the destructor, where an escaping exception
// would end the program. Logging is enough: the next build drops a leftover TMP_AC before creating
// its own.
void frmControlli::EliminaTmp() {
    try {
        const QString percorso = PercorsoAzienda();
        if (!QFileInfo::exists(percorso)) return;
        dao::Database db = dao::Database::open(percorso);
        if (db.hasTable(u"TMP_AC"_s)) db.execute(u"DROP TABLE TMP_AC"_s);
    } catch (const dao::Error& e) {
        frame::Log(kFinestra, u"Form_Unload"_s, e.description());
    }
}

// The window stays open after a check, so the user can choose another option and confirm again.
// With no option chosen, nothing runs.
void frmControlli::cmdOK_Click() {
    // A plain switch: the sanitizer reads a call through an array of member pointers as out of
    // bounds.
    for (int i = 0; i < 7; ++i) {
        if (!OptControlli[i]->isChecked()) continue;
        switch (i) {
        case 0: ControlloAreeDiVendita(); break;
        case 1: ControlloPrezziMancanti(); break;
        case 2: ControlloArticoloCollezione(); break;
        case 3: ControlloArticoliMancanti(); break;
        case 4: ControlloRigheMancanti(); break;
        case 5: ControlloListiniMancanti(); break;
        case 6: ControlloArticoliNonAssociatiAListini(); break;
        }
    }
}

void frmControlli::cmdCancel_Click() {
    reject();
}

// Takes the fair's collections of the current company, trimmed and without repeats that differ in
// case alone. The result can be empty, and an empty IN list must not reach the SQL, so both
// callers treat that case separately.
QStringList frmControlli::CollezioniAzienda() {
    QStringList out;
    for (const ModuloArchivi::Partecipante& p : ModuloArchivi::PartecipantiFiera()) {
        const QString collezione = vb::Trim(p.collezione);
        if (vb::Trim(p.azienda) == Azienda() && !collezione.isEmpty() &&
            !out.contains(collezione, Qt::CaseInsensitive))
            out << collezione;
    }
    return out;
}

// Both statements keep the customers for whom the LEFT JOIN finds no price list header. The first
// looks for the area alone, the second for area and currency together: a customer of area 10 with
// currency USD passes the first when some header has area 10, but is added by the second when no
// header of area 10 is in USD. Customers with a blank area are left out, and the second statement
// also leaves out a blank currency.
void frmControlli::ControlloAreeDiVendita() {
    Controllo(
        this, u"ControlloAreeDiVendita"_s,
        {u"SELECT DISTINCT clienti.cliente, clienti.ragione_sociale1, clienti.area_vend, clienti.div_abi "
         "INTO TMP_AC FROM clienti LEFT JOIN testata_listini ON clienti.area_vend = testata_listini.raggr "
         "WHERE clienti.area_vend <> '  ' AND testata_listini.raggr IS NULL"_s,
         u"INSERT INTO TMP_AC (cliente, ragione_sociale1, area_vend, div_abi) "
         "SELECT DISTINCT clienti.cliente, clienti.ragione_sociale1, clienti.area_vend, clienti.div_abi "
         "FROM clienti LEFT JOIN testata_listini ON clienti.div_abi = testata_listini.divisa "
         "AND clienti.area_vend = testata_listini.raggr "
         "WHERE clienti.area_vend <> '  ' AND clienti.div_abi <> '  ' AND testata_listini.raggr IS NULL"_s},
        {},
        u"SELECT TMP_AC.cliente AS Cliente, TMP_AC.ragione_sociale1 AS [Ragione Sociale], "
        "TMP_AC.area_vend AS [Area di Vend], TMP_AC.div_abi AS Divisa FROM TMP_AC ORDER BY rowid"_s,
        u"Controllo Aree Di Vendita"_s);
}

// Finds price rows without a header of the same list code, area, currency and unit. The unit is
// part of the join condition, so testata_listini.um is null just when no header matched. The INNER
// JOIN leaves out prices whose serial is not in articoli; ControlloArticoliMancanti reports those.
void frmControlli::ControlloPrezziMancanti() {
    Controllo(
        this, u"ControlloPrezziMancanti"_s,
        {u"SELECT DISTINCT articoli.articolo, articoli_in_listino.serial, articoli_in_listino.cod_list, "
         "articoli_in_listino.raggr, articoli_in_listino.divisa, articoli_in_listino.um, "
         "articoli_in_listino.tipo_colore, articoli_in_listino.codi_costo, articoli_in_listino.prezzo "
         "INTO TMP_AC FROM (articoli_in_listino LEFT JOIN testata_listini ON "
         "articoli_in_listino.cod_list = testata_listini.cod_list AND "
         "articoli_in_listino.raggr = testata_listini.raggr AND "
         "articoli_in_listino.divisa = testata_listini.divisa AND articoli_in_listino.um = "
         "testata_listini.um) "
         "INNER JOIN articoli ON articoli_in_listino.serial = articoli.serial "
         "WHERE testata_listini.um IS NULL"_s},
        {},
        u"SELECT TMP_AC.articolo AS Articolo, TMP_AC.serial AS Serial, TMP_AC.cod_list AS Coll, "
        "TMP_AC.raggr AS Area, TMP_AC.divisa AS Divisa, TMP_AC.um AS UM, TMP_AC.tipo_colore AS T, "
        "TMP_AC.codi_costo AS C, TMP_AC.prezzo AS Prezzo FROM TMP_AC ORDER BY rowid"_s,
        u"Controllo Prezzi Mancanti"_s);
}

void frmControlli::ControlloArticoloCollezione() {
    // Collection codes are compared whole: A is not A1.
    const QStringList collezioni = CollezioniAzienda();
    // With no collections the filter is the constant 0: TMP_AC is created empty, the parameter
    // list is empty too, and the check ends with "Nessun errore riscontrato !!".
    const QString filtro =
        collezioni.isEmpty() ? u"0"_s
                             : u"upper(trim(cod_list)) IN (%1)"_s.arg(orders::Segnaposti(collezioni.size()));
    // DISTINCT reduces the prices to pairs of list code and serial, so the count in the result
    // query is a count of lists. An article priced in A in two currencies gives one pair and is
    // not reported; priced in A and B it gives two, and both rows are shown.
    Controllo(this, u"ControlloArticoloCollezione"_s,
              {u"SELECT DISTINCT cod_list, serial INTO TMP_AC FROM articoli_in_listino WHERE "_s + filtro},
              Maiuscole(collezioni),
              u"SELECT DISTINCT TMP_AC.cod_list AS LISTINO, articoli.articolo AS ARTICOLO "
              "FROM TMP_AC INNER JOIN articoli ON TMP_AC.serial = articoli.serial "
              "WHERE TMP_AC.serial IN (SELECT serial FROM TMP_AC AS Tmp GROUP BY serial HAVING count(*) > 1) "
              "ORDER BY TMP_AC.serial, TMP_AC.cod_list"_s,
              u"Controllo Articolo Collezione"_s);
}

// DISTINCT gives one row per unknown serial, however many lists price it.
void frmControlli::ControlloArticoliMancanti() {
    Controllo(this, u"ControlloArticoliMancanti"_s,
              {u"SELECT DISTINCT articoli_in_listino.serial AS SerialArticolo INTO TMP_AC "
               "FROM articoli_in_listino LEFT JOIN articoli ON articoli_in_listino.serial = articoli.serial "
               "WHERE articoli.serial IS NULL ORDER BY articoli_in_listino.serial"_s},
              {}, u"SELECT * FROM TMP_AC ORDER BY rowid"_s, u"Controllo Articoli non Codificati"_s);
}

// The reverse of ControlloPrezziMancanti: the same four columns are joined, but from the headers,
// keeping those without a price row. The result query is SELECT *, so the aliases given while
// building TMP_AC become the column names of the list.
void frmControlli::ControlloRigheMancanti() {
    Controllo(
        this, u"ControlloRigheMancanti"_s,
        {u"SELECT DISTINCT testata_listini.cod_list AS Listino, testata_listini.raggr AS [Area di Vendita], "
         "testata_listini.desc_raggr AS Descrizione, testata_listini.divisa, testata_listini.um INTO TMP_AC "
         "FROM testata_listini LEFT JOIN articoli_in_listino ON testata_listini.um = articoli_in_listino.um "
         "AND testata_listini.divisa = articoli_in_listino.divisa "
         "AND testata_listini.raggr = articoli_in_listino.raggr "
         "AND testata_listini.cod_list = articoli_in_listino.cod_list "
         "WHERE articoli_in_listino.um IS NULL"_s},
        {}, u"SELECT * FROM TMP_AC ORDER BY rowid"_s, u"Controllo Testate Listini senza righe Dettaglio"_s);
}

void frmControlli::ControlloListiniMancanti() {
    frame::CursoreOccupato cursore;
    // One pass over the priced pairs of collection and article against the headers of the same
    // collection (compared trimmed); the price key's index answers each missing row.
    Controllo(this, u"ControlloListiniMancanti"_s,
              {u"SELECT articoli_in_listino.serial, articoli_in_listino.cod_list AS Collezione, "
               "articoli_in_listino.raggr AS Listino, articoli_in_listino.divisa, articoli_in_listino.um "
               "INTO TMP_AC FROM articoli_in_listino WHERE 0"_s,
               u"INSERT INTO TMP_AC (serial, Collezione, Listino, divisa, um) "
               "SELECT c.serial, c.cod_list, t.raggr, t.divisa, t.um "
               "FROM (SELECT cod_list, serial, trim(cod_list) AS chiave FROM articoli_in_listino "
               "GROUP BY cod_list, serial) AS c "
               "INNER JOIN (SELECT rowid AS ordine, raggr, divisa, um, trim(cod_list) AS chiave "
               "FROM testata_listini) AS t ON t.chiave = c.chiave "
               "WHERE NOT EXISTS (SELECT 1 FROM articoli_in_listino AS p WHERE p.cod_list = c.cod_list "
               "AND p.raggr = t.raggr AND p.divisa = t.divisa AND p.um = t.um AND p.serial = c.serial) "
               "ORDER BY c.cod_list, c.serial, t.ordine"_s},
              {}, u"SELECT * FROM TMP_AC ORDER BY rowid"_s,
              u"Controllo Testate Listini senza righe Dettaglio"_s);
}

// Follows the course of Controllo step by step instead of calling it, because the list window has
// to hand back the serials that AssegnaPrezzoFittizio will use.
void frmControlli::ControlloArticoliNonAssociatiAListini() {
    const QString procedura = u"ControlloArticoliNonAssociatiAListini"_s;
    const QString risultato =
        u"SELECT TMP_AC.articolo AS Articolo, TMP_AC.descrizione AS Descrizione, TMP_AC.serial AS Serial "
        "FROM TMP_AC ORDER BY rowid"_s;
    const bool fatto = CostruisciTmp(procedura, [](dao::Database& db) {
        db.execute(
            u"SELECT articoli.articolo, articoli.serial, articoli.descrizione, articoli_in_listino.cod_list "
            "INTO TMP_AC FROM articoli LEFT JOIN articoli_in_listino "
            "ON articoli.serial = articoli_in_listino.serial WHERE articoli_in_listino.cod_list IS NULL"_s);
    });
    if (!fatto || !CiSonoRighe(procedura, risultato)) return;
    // Filled in the inner block below, so that the list window is already destroyed when the
    // question is asked.
    QStringList seriali;
    {
        frmStampaControlli elenco(risultato, this);
        seriali = elenco.getColumnValues(ModuleMain::Traduci(u"Controllo articoli non associati a listini"_s),
                                         3, 6);
    }
    // Without serials there is nothing to price, so the question is skipped.
    if (seriali.isEmpty()) return;
    const int risposta = platform::Ui::messageBox(
        ModuleMain::Traduci(
            u"Gli articoli elencati in precedenza non hanno il prezzo.\r\nCliccando su SI verrà loro "
            "attribuito il prezzo fittizio 0.\r\nE' comunque possibile assegnare un prezzo da gestione "
            "articoli.\r\nSi desidera procedere?"_s),
        platform::vbYesNo, QString());
    // Any answer other than yes leaves the price lists as they are.
    if (risposta == platform::vbYes) AssegnaPrezzoFittizio(seriali);
}

// Runs one INSERT per serial, and each copies all the headers of the company's collections into
// price rows: two serials and three headers give six rows. List code, area, currency and unit come
// from the header; colour type, cost code and cost description are a single space, and the price
// is the text "0,00".
void frmControlli::AssegnaPrezzoFittizio(const QStringList& colSerial) {
    if (colSerial.isEmpty()) return;
    // The price lists of the company's collections in the fair, codes compared whole.
    const QStringList collezioni = CollezioniAzienda();
    // The IN list would have no placeholder; nothing is written and no message is shown.
    if (collezioni.isEmpty()) return;
    const QString inserimento =
        u"INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
        u"codi_costo, "
        "des_costo, prezzo) SELECT Codice, Cod_list, raggr, Divisa, um, ?, ' ', ' ', ' ', '0,00' "
        "FROM Testata_listini WHERE upper(trim(Cod_list)) IN (%1) ORDER BY rowid"_s.arg(
            orders::Segnaposti(collezioni.size()));
    try {
        dao::Database db = ApriAzienda();
        // One transaction for all the serials, committed after the last one. An error on the third
        // serial leaves the loop before the commit, which is what lets the message below say that
        // no price was written.
        dao::Transaction t(db);
        for (const QString& testo : colSerial) {
            bool numero = false;
            const qint64 serial = testo.trimmed().toLongLong(&numero);
            // The serials arrive as text from the list window. "12" is accepted, while "12a" or an
            // empty cell fails the conversion and stops the whole assignment instead of skipping
            // one article.
            if (!numero) throw dao::Error(dao::errTypeMismatch, u"serial non numerico: "_s + testo);
            // The serial comes first because its placeholder stands in the SELECT list, ahead of
            // those of the IN condition; the order of the parameters must follow the text of the
            // statement.
            db.execute(inserimento, QVariantList{serial} + Maiuscole(collezioni));
        }
        t.commit();
    } catch (const dao::Error& e) {
        frame::Log(kFinestra, u"AssegnaPrezzoFittizio"_s,
                   u"Azienda %1: %2"_s.arg(Azienda(), e.description()));
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Prezzi fittizi non assegnati, nessun prezzo scritto: %1"_s)
                           .arg(e.description()),
                       platform::vbOKOnly | platform::vbExclamation);
    }
}
