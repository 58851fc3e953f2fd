/*
 * Lets the user pick a customer and a sales area and prints the customer's card. Mostra loads the
 * window, which the first time goes straight to the customer search, and then runs it modally. A
 * found or newly entered customer is stored in the shared order globals; from these the customer's
 * row is read, the area list filled and, where possible, an area preselected. Each change of area
 * recomputes the card code on show. Printing prepares the card in a fresh work database and sends
 * it out from there.
 */
#include "archiveprint/frmStampa.h"

#include "archiveprint/ModuloSchedaCliente.h"
#include "archiveprint/frmSceltaSetAreeVendita.h"
#include "archives/Globals.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "base/Controlli.h"
#include "base/Funzioni.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainLookup.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Kept untranslated; RiempiAree translates it each time it shows it.
const QString kAvviso = u"Scheda Cliente senza Area di Vendita"_s;

// A column missing from the table reads as empty, so the readers below need no check of their own.
QString Campo(const dao::Recordset& rs, const QString& nome) {
    if (rs.fieldIndex(nome) < 0) return {};
    return dao::text(rs.value(nome));
}

// Holds AreeDiVendita. It is opened read-only, since this window just looks areas up, and a
// failure to open is left to the caller's try block.
dao::Database ApriTerminale() {
    dao::OpenOptions sola;
    sola.readOnly = true;
    return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), sola);
}

// The current company's own database, where Clienti is read; also read-only.
dao::Database ApriAzienda() {
    dao::OpenOptions sola;
    sola.readOnly = true;
    return dao::Database::open(
        platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed())), sola);
}

// The customer's row of Clienti, found by the current customer's serial.
template <typename F>
void ConCliente(F&& leggi) {
    // leggi does not run when the customer is not found or the database fails, so variables the
    // caller captured keep their initial values. A dao::Error thrown inside leggi ends here too.
    // The database is open only during the call.
    try {
        dao::Database db = ApriAzienda();
        dao::Recordset rs = db.openTable(u"Clienti"_s);
        // seek searches the index in force, so this has to come first.
        rs.setIndex(u"Serial"_s);
        rs.seek(u"="_s, gClienteSerialOrdine);
        if (!rs.noMatch()) leggi(db, rs);
    } catch (const dao::Error& e) {
        frame::Log(u"frmStampa"_s, u"Clienti"_s, e.description());
    }
}

// The conditions of the customer's candidate areas, with their bound values.
struct Filtro {
    // Each question mark here takes the value at the same position in valori, so the two must grow
    // together.
    QString where;
    QVariantList valori;
};

// A blank argument drops its condition instead of matching blank columns. With group "N" and
// currency "EUR" the text is "Azienda = ? AND Raggr = ? AND Divisa = ?" with three values; with
// both blank only the company is left.
Filtro FiltroAree(const QString& raggruppamento, const QString& divisa) {
    Filtro f{u"Azienda = ?"_s, {gAziendaCorrente}};
    if (!raggruppamento.trimmed().isEmpty()) {
        f.where += u" AND Raggr = ?"_s;
        f.valori << raggruppamento;
    }
    if (!divisa.trimmed().isEmpty()) {
        f.where += u" AND Divisa = ?"_s;
        f.valori << divisa;
    }
    return f;
}

}  // namespace

struct frmStampa::Stato {
    // Makes Form_Load open the customer search once only, however often the window is shown.
    bool primoCaricamento = true;
    // Kept after the print so that DatabaseLavoro can still give its path; the next print replaces
    // it.
    std::unique_ptr<ModuloReport::DatabaseLavoro> lavoro;
};

frmStampa::frmStampa(QWidget* parent) : QDialog(parent), d(std::make_unique<Stato>()) {
    setObjectName(u"frmStampa"_s);
    setWindowTitle(u"Stampa Scheda Cliente"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = frame::EtichettaTitolo(this, u"    Stampa Scheda Cliente"_s);
    Label7->setObjectName(u"Label7"_s);
    l->addWidget(Label7);

    auto* griglia = new QGridLayout;
    lblCliente = frame::Controllo<QLabel>(this, u"lblCliente"_s);
    lblCliente->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With the focus and selection flags the name can be reached by keyboard and copied, though it
    // is only a label.
    lblCliente->setFocusPolicy(Qt::StrongFocus);
    lblCliente->setMinimumWidth(360);
    QFont grassetto = lblCliente->font();
    grassetto.setBold(true);
    lblCliente->setFont(grassetto);
    Label3[0] = frame::Etichetta(this, u"Label3_0"_s, u"Cliente"_s, lblCliente);
    cmbArea = frame::Controllo<QComboBox>(this, u"cmbArea"_s);
    cmbArea->setEditable(false);
    cmbArea->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbArea->setMinimumWidth(360);
    Label3[1] = frame::Etichetta(this, u"Label3_1"_s, u"Area di Vendita/Divisa"_s, cmbArea);
    lblatt = frame::Controllo<QLabel>(this, u"lblatt"_s);
    lblatt->setStyleSheet(u"color: #a00000;"_s);
    lblCodiceSchedaCliente[1] = frame::Controllo<QLabel>(this, u"lblCodiceSchedaCliente_1"_s);
    lblCodiceSchedaCliente[1]->setFont(QFont(u"Courier New"_s));
    lblCodiceSchedaCliente[1]->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblCodiceSchedaCliente[1]->setFocusPolicy(Qt::StrongFocus);
    lblCodiceSchedaCliente[0] = frame::Etichetta(this, u"lblCodiceSchedaCliente_0"_s, u"Codice scheda cliente :"_s,
                                                 lblCodiceSchedaCliente[1]);
    griglia->addWidget(Label3[0], 0, 0);
    griglia->addWidget(lblCliente, 0, 1);
    griglia->addWidget(Label3[1], 1, 0);
    griglia->addWidget(cmbArea, 1, 1);
    griglia->addWidget(lblatt, 2, 1);
    griglia->addWidget(lblCodiceSchedaCliente[0], 3, 0);
    griglia->addWidget(lblCodiceSchedaCliente[1], 3, 1);
    griglia->setColumnStretch(1, 1);
    l->addLayout(griglia);

    lstStagioniPrecedenti =
        frame::Controllo<QTreeWidget>(this, u"lstStagioniPrecedenti"_s, u"Stagioni precedenti"_s);
    lstStagioniPrecedenti->setHeaderLabels({u"Stagioni"_s, u"Numero Tipi"_s, u"Campionario"_s, u"Produzione"_s});
    lstStagioniPrecedenti->setRootIsDecorated(false);
    lstStagioniPrecedenti->setMinimumHeight(110);
    l->addWidget(lstStagioniPrecedenti);

    auto* pulsanti = new QHBoxLayout;
    cmdRicerca = frame::Pulsante(this, u"cmdRicerca"_s, u"Ricerca Cliente"_s);
    cmdCliente = frame::Pulsante(this, u"cmdCliente"_s, u"Nuovo Cliente"_s);
    cmdStampa = frame::Pulsante(this, u"cmdStampa"_s, u"Stampa Scheda"_s);
    cmdUscita = frame::Pulsante(this, u"cmdUscita"_s, u"Chiudi"_s);
    for (auto* b : {cmdRicerca, cmdCliente, cmdStampa}) pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdUscita);
    l->addLayout(pulsanti);

    connect(cmdRicerca, &QPushButton::clicked, this, &frmStampa::cmdRicerca_Click);
    connect(cmdCliente, &QPushButton::clicked, this, &frmStampa::cmdCliente_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmStampa::cmdStampa_Click);
    connect(cmdUscita, &QPushButton::clicked, this, &frmStampa::cmdUscita_Click);
    // The signal also comes from changes made in code, but not when the index stays the same.
    // RiempiAree blocks it for the first reason, and SelezionaArea exists for the second.
    connect(cmbArea, &QComboBox::currentIndexChanged, this, &frmStampa::cmbArea_Click);

    ModuleMain::ImpostaForm(this);
    // The customer's name is shown as it is, never squeezed by the scaling.
    lblCliente->setMinimumWidth(360);
}

frmStampa::~frmStampa() {
    frame::StaccaControlli(this);
}

int frmStampa::Mostra() {
    // Runs before the window is shown, so on first use the customer search appears ahead of it.
    Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

void frmStampa::Form_Load() {
    if (auto combo = gComboAziende.Item(gAziendaCorrente.trimmed())) gComboAziendaCorrente = combo;
    cmbArea->setEnabled(false);
    // The list may not have its final width before the window is shown, hence the floor of 400.
    // The shares add up to 99 percent: at 400 the columns take 96, 100, 100 and 100, which fits.
    const int larghezza = std::max(lstStagioniPrecedenti->viewport()->width(), 400);
    const int quote[] = {24, 25, 25, 25};
    for (int i = 0; i < 4; ++i) lstStagioniPrecedenti->setColumnWidth(i, larghezza * quote[i] / 100);
    // cmdRicerca_Click tests the same setting before filling this list, so the two must agree.
    lstStagioniPrecedenti->setVisible(gApplicazione->FileINI().AppSchedaClienteConInfoStag == u"1");
    if (d->primoCaricamento) {
        d->primoCaricamento = false;
        cmdRicerca_Click();
    }
}

QString frmStampa::DatabaseLavoro() const {
    // Empty until the first print has created a work database.
    return d->lavoro ? d->lavoro->Percorso() : QString();
}

void frmStampa::done(int risultato) {
    // accept and reject both end in done, so the shared list is emptied whichever way the dialog
    // is closed.
    gListeDaOrdine.clear();
    QDialog::done(risultato);
}

void frmStampa::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

void frmStampa::cmdUscita_Click() {
    reject();
}

void frmStampa::SelezionaArea(int indice) {
    // Setting the index it already has sends no signal, so the handler is called directly to
    // refresh the card code and the notice.
    if (cmbArea->currentIndex() == indice)
        cmbArea_Click();
    else
        cmbArea->setCurrentIndex(indice);
}

void frmStampa::ClienteScelto(qint32 serial, const QString& nome, const QString& mastro, const QString& codice) {
    // Serial 0 means nothing was chosen: the label and the globals keep the customer they had, and
    // the callers carry on with that one.
    if (serial == 0) return;
    lblCliente->setText(u"  "_s + nome);
    gClienteSerialOrdine = serial;
    gClienteMastroOrdine = mastro;
    gClienteCodiceOrdine = codice;
}

// Ends both ways of choosing a customer, and undoes the hiding done by RiempiAree.
void frmStampa::MostraAree() {
    cmbArea->show();
    cmbArea->setEnabled(true);
    // A single area leaves nothing to choose, so it is taken at once and the missing-area notice
    // goes.
    if (cmbArea->count() == 1) {
        SelezionaArea(0);
        lblatt->clear();
    }
}

// Fills the list and leaves it hidden with no entry chosen. conCodice puts the code in front of
// each entry; soloRaggruppamento limits the rows to the given group, which is otherwise ignored
// and all the company's areas are listed.
void frmStampa::RiempiAree(const QString& raggruppamento, bool conCodice, bool soloRaggruppamento) {
    cmbArea->hide();
    {
        // Keeps clear() from running cmbArea_Click on a list that is being rebuilt. The inner
        // braces end the block before the query.
        const QSignalBlocker blocco(cmbArea);
        cmbArea->clear();
    }
    lblatt->setText(ModuleMain::Traduci(kAvviso));
    const bool greldano = conCodice && model::Ditta(gAziendaCorrente, u"GRELDANO"_s);
    try {
        dao::Database t = ApriTerminale();
        const Filtro f = soloRaggruppamento ? FiltroAree(raggruppamento, {}) : FiltroAree({}, {});
        // DISTINCT works on the selected columns, so with Scelta_Coll added, areas differing only
        // in that choice become separate entries.
        dao::Recordset rs = t.openRecordset(u"SELECT DISTINCT Divisa, UM, Codice, Descrizione"_s +
                                                (greldano ? u", Scelta_Coll"_s : QString()) +
                                                u" FROM AreeDiVendita WHERE "_s + f.where + u" ORDER BY Descrizione"_s,
                                            f.valori, dao::RecordsetType::Snapshot);
        const QSignalBlocker blocco(cmbArea);
        for (; !rs.eof(); rs.moveNext()) {
            QString voce = Campo(rs, u"Descrizione"_s) + u" "_s + Campo(rs, u"Divisa"_s) + u"/"_s + Campo(rs, u"UM"_s);
            // This gives "12 Italia EUR/CM", and the suffix below follows the same pattern as
            // frmSceltaSetAreeVendita. The two texts must stay identical for the lookup by text in
            // cmdRicerca_Click.
            if (conCodice) voce = Campo(rs, u"Codice"_s) + u" "_s + voce;
            if (greldano && !Campo(rs, u"Scelta_Coll"_s).trimmed().isEmpty())
                voce += u"   ---- "_s + Campo(rs, u"Scelta_Coll"_s).trimmed();
            // The code is stored as a number, so "05" becomes 5. Whoever searches by data must
            // convert the same way.
            cmbArea->addItem(voce, vb::CLng(vb::Val(Campo(rs, u"Codice"_s))));
        }
        // Drops the entry Qt selected by itself, still with signals blocked, so the notice set
        // above stays.
        cmbArea->setCurrentIndex(-1);
    } catch (const dao::Error& e) {
        frame::Log(objectName(), u"AreeDiVendita"_s, e.description());
    }
}

void frmStampa::cmdRicerca_Click() {
    {
        // The inner braces destroy the search window before the lookups and any further dialog.
        frmSearchClient ricerca(this);
        ricerca.Mostra();
        ClienteScelto(ricerca.ClienteSerial, ricerca.Cliente, ricerca.ClienteMastro, ricerca.ClienteCodice);
    }
    lstStagioniPrecedenti->clear();
    QString area, divisa;
    // area and divisa stay empty if the customer's row cannot be read, and then no area is
    // proposed.
    ConCliente([&](dao::Database& db, const dao::Recordset& rs) {
        area = Campo(rs, u"Area_vend"_s);
        // A customer without an area of its own gets the one that goes with its agent and zone.
        if (area.trimmed().isEmpty())
            area = ModuleMain::AreaVenditaAgenteZona(&db, Campo(rs, u"Agente"_s), Campo(rs, u"Zona"_s));
        divisa = Campo(rs, u"div_abi"_s);
        if (gApplicazione->FileINI().AppSchedaClienteConInfoStag == u"1")
            Funzioni::CaricaStagioniPrecedenti(
                vb::Trim(Campo(rs, u"banca_app1"_s)) + vb::Trim(Campo(rs, u"banca_app2"_s)), lstStagioniPrecedenti);
    });
    // Lists all the company's areas with their codes. It must come before the preselection, which
    // searches this list by code or by text.
    RiempiAree({}, true, false);
    // With neither value the filter would hold only the company and say nothing about the
    // customer.
    if (!area.trimmed().isEmpty() || !divisa.trimmed().isEmpty()) {
        try {
            dao::Database t = ApriTerminale();
            const Filtro f = FiltroAree(area, divisa);
            // Every candidate is counted, so two or more always offer the choice.
            const int candidati =
                t.scalar(u"SELECT count(*) FROM (SELECT DISTINCT Divisa, UM, Codice FROM AreeDiVendita WHERE "_s +
                             f.where + u")"_s,
                         f.valori)
                    .toInt();
            // The count covers distinct currency, unit and code together: one code in both EUR and
            // USD counts as two and is not chosen automatically.
            if (candidati == 1) {
                const QVariant codice = t.scalar(u"SELECT Codice FROM AreeDiVendita WHERE "_s + f.where, f.valori);
                // Uses the same conversion as the item data, so "05" finds the entry stored as 5.
                const int indice = cmbArea->findData(vb::CLng(vb::Val(codice.toString())));
                if (indice >= 0) SelezionaArea(indice);
                lblatt->clear();
            } else {
                // Also reached with no candidate at all; SceltaSetAreaVendita then answers empty
                // without showing its window. The columns match those RiempiAree selected, so that
                // both lists spell an entry alike.
                const bool greldano = model::Ditta(gAziendaCorrente, u"GRELDANO"_s);
                dao::Recordset rs = t.openRecordset(u"SELECT DISTINCT Divisa, UM, Codice, Descrizione"_s +
                                                        (greldano ? u", Scelta_Coll"_s : QString()) +
                                                        u" FROM AreeDiVendita WHERE "_s + f.where +
                                                        u" ORDER BY Descrizione"_s,
                                                    f.valori, dao::RecordsetType::Snapshot);
                frmSceltaSetAreeVendita scelta;
                const QString risposta = scelta.SceltaSetAreaVendita(rs);
                // An empty answer, from cancelling or too few rows, leaves the area open and the
                // notice in place.
                const int indice = risposta.isEmpty() ? -1 : cmbArea->findText(risposta, Qt::MatchExactly);
                if (indice >= 0) {
                    SelezionaArea(indice);
                    lblatt->clear();
                }
            }
        } catch (const dao::Error& e) {
            frame::Log(objectName(), u"cmdRicerca_Click"_s, e.description());
        }
    }
    MostraAree();
}

void frmStampa::cmdCliente_Click() {
    {
        frmNewClient scheda(this);
        scheda.Mostra();
        ClienteScelto(scheda.ClienteSerial, scheda.Cliente, scheda.ClienteMastro, scheda.ClienteCodice);
    }
    QString area;
    ConCliente([&](dao::Database&, const dao::Recordset& rs) { area = Campo(rs, u"Area_vend"_s); });
    // Unlike the search, this lists only the areas of the customer's own group, without codes and
    // without trying agent and zone. A blank group lists every area of the company.
    RiempiAree(area, false, true);
    MostraAree();
}

void frmStampa::cmbArea_Click() {
    const int indice = cmbArea->currentIndex();
    QString area;
    // With no entry current, the notice is left alone and the card code is worked out with an
    // empty area.
    if (indice >= 0) {
        lblatt->setText(u" "_s);
        area = cmbArea->itemData(indice).toString().trimmed();
    }
    lblCodiceSchedaCliente[1]->setText(
        ModuloSchedaCliente::CodiceSchedaCliente(area, gClienteCodiceOrdine, gAziendaCorrente));
}

void frmStampa::cmdStampa_Click() {
    // The label is tested rather than the globals because only ClienteScelto fills it, while the
    // shared globals may still hold a customer set elsewhere.
    if (lblCliente->text().trimmed().isEmpty()) {
        Msg::Messaggio(u"Attenzione: Specificare il Cliente."_s, platform::vbOKOnly);
        return;
    }
    if (auto combo = gComboAziende.Item(gAziendaCorrente.trimmed())) gComboAziendaCorrente = combo;
    ModuloSchedaCliente::Richiesta r;
    r.cliente = gClienteCodiceOrdine;
    r.azienda = gAziendaCorrente;
    // The area is optional: with none chosen, both area fields of the request keep their defaults.
    if (cmbArea->currentIndex() >= 0) {
        r.voceArea = cmbArea->currentText();
        r.area = cmbArea->currentData().toString();
    }
    QString errore;
    // Starts as an error, so a dao::Error caught below leads to the message that the card could
    // not be created.
    ModuloSchedaCliente::Esito esito = ModuloSchedaCliente::Esito::Errore;
    try {
        // Each print gets its own work database. If creating it throws, the earlier one stays in
        // place but is not printed, because esito is still an error.
        d->lavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
        esito = ModuloSchedaCliente::PreparaScheda(d->lavoro->Percorso(), r, &errore);
    } catch (const dao::Error& e) {
        frame::Log(objectName(), u"cmdStampa_Click"_s, e.description());
    }
    if (esito == ModuloSchedaCliente::Esito::ClienteNonTrovato) {
        Msg::Messaggio(u"Attenzione: Cliente non trovato nel database."_s, platform::vbCritical);
        return;
    }
    if (esito != ModuloSchedaCliente::Esito::Fatto) {
        Msg::Messaggio(u"Attenzione: Impossibile creare la scheda cliente."_s, platform::vbCritical);
        return;
    }
    // Company "01" and customer "1234" give "SchedaCliente_01_1234".
    const QString documento = u"SchedaCliente_"_s + gAziendaCorrente.trimmed() + u"_"_s + vb::Trim(r.cliente);
    switch (ModuloReport::StampaDiretta(d->lavoro->Percorso(), ModuloSchedaCliente::Modello(r.azienda), documento,
                                        &errore)) {
        case ModuloReport::EsitoStampa::ModelloNonTrovato:
            Msg::Messaggio(u"Attenzione: REPORT NON TROVATO "_s, platform::vbCritical);
            // A missing template leaves the window open, with customer and area still chosen.
            return;
        case ModuloReport::EsitoStampa::NonStampato:
            // The reason (the printer, the folder, the template's error) follows the card's message.
            Msg::Messaggio(ModuleMain::Traduci(u"Attenzione: Errore in fase di stampa della scheda cliente."_s).trimmed() +
                               u"\n"_s + errore,
                           platform::vbCritical);
            // After a failed print the message has been shown and the window closes just as after
            // a successful one.
            break;
        case ModuloReport::EsitoStampa::Stampato:
            break;
    }
    accept();
}
