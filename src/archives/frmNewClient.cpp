/*
 * Runs the customer card: builds the fields, fills them from a downloaded row or a stored record,
 * and passes them to ModuloClienti to be checked and stored. Form_Load fills the lists first and
 * the values after, since values are shown by finding their entry; MODIFICA and ClienteSerial have
 * to be set before it runs. Lists of agents, payments and carriers keep in their item data a
 * position in a matching vector of codes, which Scheda reads back. createClienteAsServer fills the
 * same fields from a message and saves through the same cmdRegistra_Click, leaving its outcome in
 * ClienteSerial, ClienteCodice and gErroreServer.
 */
#include "archives/frmNewClient.h"

#include "archives/CSearchClient.h"
#include "archives/Globals.h"
#include "archives/VociLista.h"
#include "archives/ListeAzienda.h"
#include "base/Controlli.h"
#include "base/FileINI.h"
#include "base/Funzioni.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Mastri.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using archivi::FieraAttiva;
using archivi::VoceDaCodice;

const QString kModulo = QStringLiteral("frmNewClient");
const char* const kObbligatorio = "obbligatorio";

// Light yellow marks what the save will ask for.
void Obbligatorio(QWidget* w) {
    // The property keeps the mark in a form that code can query without reading the style sheet,
    // which is replaced whole here.
    w->setProperty(kObbligatorio, true);
    w->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
}

// A company code that isn't found gives an empty name, so the name test in keyPress fails and
// typing goes on as usual.
QString NomeDitta() {
    auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    return a ? a->ragioneSociale : QString();
}

// The entry whose code (by its item data) is the code given; -1 when none.
int VoceDaCodici(const QComboBox* c, const std::vector<QString>& codici, const QString& codice) {
    // The item data, not the position in the list, leads to the code. Slots of the vector that no
    // entry points to are therefore not looked at. The code passed in has to be trimmed, as only
    // the stored side is trimmed here; callers skip blank codes before calling.
    for (int i = 0; i < c->count(); ++i) {
        const int k = c->itemData(i).toInt();
        if (k >= 0 && k < int(codici.size()) && codici[size_t(k)].trimmed() == codice) return i;
    }
    return -1;
}

// The entry of a stored code; a code the company's lists lack gets an entry of its own, so a save
// of the untouched card writes it back instead of a blank.
int VoceOCodiceConservato(QComboBox* c, std::vector<QString>& codici, const QString& memorizzato) {
    const int i = VoceDaCodici(c, codici, memorizzato.trimmed());
    if (i >= 0) return i;
    // The slot comes from the vector's size, not from the entry count, because the two can differ.
    // With five agents of which two are filtered out, three entries use slots 0 to 2, and a kept
    // code goes to slot 5 while its entry is at position 3. The code is stored untrimmed so that
    // the save writes back the same text.
    codici.push_back(memorizzato);
    c->addItem(memorizzato.trimmed(), int(codici.size() - 1));
    return c->count() - 1;
}

// No value means that nothing is selected or that the item data points outside the vector. That
// keeps an empty choice apart from an entry whose code is blank.
std::optional<QString> CodiceScelto(const QComboBox* c, const std::vector<QString>& codici) {
    if (c->currentIndex() < 0) return std::nullopt;
    const int k = c->currentData().toInt();
    if (k < 0 || k >= int(codici.size())) return std::nullopt;
    return codici[size_t(k)];
}

// A column that is absent or null reads as an empty string, so callers need no test of their own.
// Lookups are case sensitive and the names used here are lower case.
QString Testo(const QHash<QString, QVariant>& riga, const char* campo) {
    return riga.value(QString::fromLatin1(campo)).toString();
}

}  // namespace

frmNewClient::frmNewClient(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewClient"));
    setWindowTitle(QStringLiteral("Anagrafica Cliente"));
    // One slot for each label index from 0 to 21. The indices follow no screen order, and
    // Form_Load uses them to grey a label together with its field.
    label1.assign(22, nullptr);

    auto testo = [this](const char* nome, int lunghezza) {
        auto* t = frame::Controllo<QLineEdit>(this, QString::fromLatin1(nome));
        // Qt silently cuts text set by code to this length too, which is why createClienteAsServer
        // compares lengths before it writes into the fields.
        t->setMaxLength(lunghezza);
        return t;
    };
    auto lista = [this](const char* nome, bool scrivibile = false) {
        auto* c = frame::Controllo<QComboBox>(this, QString::fromLatin1(nome));
        c->setEditable(scrivibile);
        // Pressing Enter on a typed text would otherwise add it to the list as a new entry.
        if (scrivibile) c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    Label7 = frame::EtichettaTitolo(this, QStringLiteral("Nuovo Cliente"));
    Label7->setObjectName(QStringLiteral("Label7"));
    cmbMastro = lista("cmbMastro");
    txtAttivita = testo("txtAttivita", 10);
    txtRagSoc1 = testo("txtRagSoc1", 30);
    txtRagSoc2 = testo("txtRagSoc2", 30);
    txtRagSoc2->setAccessibleName(QStringLiteral("Ragione Sociale, seconda riga"));
    txtLineaCliente = testo("txtLineaCliente", 30);
    txtLineaCliente->setAccessibleName(QStringLiteral("Ragione Sociale, terza riga"));
    txtIndirizzo = testo("txtIndirizzo", 30);
    frameBanca = frame::Controllo<QFrame>(this, QStringLiteral("frameBanca"));
    txtBanca1 = new QLineEdit(frameBanca);
    txtBanca1->setObjectName(QStringLiteral("txtBanca1"));
    txtBanca1->setMaxLength(60);
    txtBanca2 = new QLineEdit(frameBanca);
    txtBanca2->setObjectName(QStringLiteral("txtBanca2"));
    txtBanca2->setMaxLength(60);
    txtBanca2->setAccessibleName(QStringLiteral("Email, seconda riga"));
    lstStagioniPrecedenti = frame::Controllo<QTreeWidget>(this, QStringLiteral("lstStagioniPrecedenti"),
                                                          QStringLiteral("Stagioni precedenti"));
    lstStagioniPrecedenti->setHeaderLabels(
        {QStringLiteral("Stagioni"), QStringLiteral("Numero Tipi"), QStringLiteral("Campionario"),
         QStringLiteral("Produzione")});
    lstStagioniPrecedenti->setRootIsDecorated(false);
    lstStagioniPrecedenti->setMaximumHeight(90);
    txtCap = testo("txtCap", 5);
    txtLocalita = testo("txtLocalita", 25);
    txtProvincia = testo("txtProvincia", 2);
    cmbNazione = lista("cmbNazione", true);
    cmbNazione->setFont(QFont(QStringLiteral("Courier New")));
    // The field holds 15 characters; past them only letters are refused as they are typed, and
    // the save refuses a longer text naming the field.
    txtNazione = testo("txtNazione", 15);
    // Stays hidden: the save reads cmbNazione. This field holds a copy of the loaded nation, and
    // its limit is what createClienteAsServer measures the nation against.
    txtNazione->setVisible(false);
    cmbPagamento = lista("cmbPagamento");
    txtTelefono = testo("txtTelefono", 20);
    txtFax = testo("txtFax", 20);
    cmbAgente = lista("cmbAgente");
    // A fixed width font keeps the line and code columns aligned, since Form_Load pads the agent
    // names with blanks.
    cmbAgente->setFont(QFont(QStringLiteral("Courier New")));
    // Lets eventFilter see the list take focus, the moment at which a proposed agent is selected.
    cmbAgente->installEventFilter(this);
    txtCodFiscale = testo("txtCodFiscale", 16);
    txtP_Iva = testo("txtP_Iva", 11);
    cmbSpedizioniere = lista("cmbSpedizioniere");
    txtClasse = testo("txtClasse", 2);
    txtRappr = testo("txtRappr", 5);
    cmbLingua = lista("cmbLingua");
    txtAbbonamento = testo("txtAbbonamento", 10);
    cmbLinea = lista("cmbLinea");
    txtAreaVend = testo("txtAreaVend", 7);
    txtDivisa = testo("txtDivisa", 5);
    cmdRegistra = frame::Pulsante(this, QStringLiteral("cmdRegistra"), QStringLiteral("Conferma"));
    cmdUscita = frame::Pulsante(this, QStringLiteral("cmdUscita"), QStringLiteral("Chiudi"));
    // These four are marked whatever the settings are; Form_Load adds the agent, nation and tax
    // fields according to the general parameters. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(txtRagSoc1), static_cast<QWidget*>(cmbMastro),
                       static_cast<QWidget*>(cmbLingua), static_cast<QWidget*>(cmbLinea)})
        Obbligatorio(w);

    // Creates the label as a child of the dialog and records it under its index. The captions are
    // decoded as UTF-8 because some have accented letters.
    auto etichetta = [this](int indice, const char* didascalia, QWidget* campo) {
        auto* l = frame::Etichetta(this, frame::NomeElemento(QStringLiteral("label1"), indice),
                                   QString::fromUtf8(didascalia), campo);
        label1[size_t(indice)] = l;
        return l;
    };
    lblLinea = frame::Etichetta(this, QStringLiteral("lblLinea"), QStringLiteral("Linea"), cmbLinea);

    auto* griglia = new QGridLayout();
    int r = 0;
    // Puts a label and its field side by side on the current row: column 0 uses grid columns 0 and
    // 1, column 2 uses 2 and 3, and a width of 3 stretches the field over columns 1 to 3. It
    // doesn't move to the next row, so two calls can share one and the caller advances r.
    auto riga = [&](QLabel* l, QWidget* w, int colonna = 0, int larghezza = 1) {
        griglia->addWidget(l, r, colonna);
        griglia->addWidget(w, r, colonna + 1, 1, larghezza);
    };
    riga(etichetta(0, "Mastro", cmbMastro), cmbMastro);
    riga(etichetta(18, "Attività", txtAttivita), txtAttivita, 2);
    ++r;
    riga(etichetta(2, "Ragione Sociale", txtRagSoc1), txtRagSoc1, 0, 3);
    ++r;
    griglia->addWidget(txtRagSoc2, r++, 1, 1, 3);
    griglia->addWidget(txtLineaCliente, r++, 1, 1, 3);
    riga(etichetta(3, "Indirizzo", txtIndirizzo), txtIndirizzo, 0, 3);
    ++r;
    auto* bancaLayout = new QGridLayout(frameBanca);
    bancaLayout->setContentsMargins(0, 0, 0, 0);
    // Built by hand instead of through etichetta because its parent has to be frameBanca: hiding
    // the frame then hides the label along with the fields. It still takes slot 10, so it can be
    // greyed like the others.
    auto* lblEmail = new QLabel(QStringLiteral("Email"), frameBanca);
    lblEmail->setObjectName(QStringLiteral("label1_10"));
    lblEmail->setBuddy(txtBanca1);
    txtBanca1->setAccessibleName(QStringLiteral("Email"));
    label1[10] = lblEmail;
    bancaLayout->addWidget(lblEmail, 0, 0);
    bancaLayout->addWidget(txtBanca1, 0, 1);
    bancaLayout->addWidget(txtBanca2, 1, 1);
    griglia->addWidget(frameBanca, r++, 0, 1, 4);
    griglia->addWidget(lstStagioniPrecedenti, r++, 0, 1, 4);
    riga(etichetta(6, "C.A.P.", txtCap), txtCap);
    riga(etichetta(4, "Località", txtLocalita), txtLocalita, 2);
    ++r;
    riga(etichetta(5, "Prov.", txtProvincia), txtProvincia);
    riga(etichetta(7, "Nazione", cmbNazione), cmbNazione, 2);
    ++r;
    riga(etichetta(12, "Telefono", txtTelefono), txtTelefono);
    riga(etichetta(13, "Fax", txtFax), txtFax, 2);
    ++r;
    riga(etichetta(9, "Codice Fiscale", txtCodFiscale), txtCodFiscale);
    riga(etichetta(8, "Partita IVA", txtP_Iva), txtP_Iva, 2);
    ++r;
    riga(etichetta(15, "Classe ", txtClasse), txtClasse);
    riga(etichetta(16, "Rappresentazione", txtRappr), txtRappr, 2);
    ++r;
    riga(etichetta(11, "Pagamento", cmbPagamento), cmbPagamento, 0, 3);
    ++r;
    riga(etichetta(1, "Agente", cmbAgente), cmbAgente, 0, 3);
    ++r;
    riga(etichetta(14, "Spedizioniere", cmbSpedizioniere), cmbSpedizioniere, 0, 3);
    ++r;
    riga(etichetta(17, "Lingua", cmbLingua), cmbLingua);
    riga(lblLinea, cmbLinea, 2);
    ++r;
    riga(etichetta(20, "Area Di Vendita", txtAreaVend), txtAreaVend);
    riga(etichetta(19, "Divisa", txtDivisa), txtDivisa, 2);
    ++r;
    riga(etichetta(21, "Abbonamento", txtAbbonamento), txtAbbonamento);
    // The two field columns share the spare width, while the label columns keep the size of their
    // text.
    griglia->setColumnStretch(1, 1);
    griglia->setColumnStretch(3, 1);

    auto* pulsanti = new QHBoxLayout();
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdUscita);
    pulsanti->addWidget(cmdRegistra);
    auto* principale = new QVBoxLayout(this);
    principale->addWidget(Label7);
    principale->addLayout(griglia);
    principale->addLayout(pulsanti);
    setMinimumWidth(640);

    // Row by row as the card shows them, left to right.
    QWidget* ordine[] = {cmbMastro,    txtAttivita,   txtRagSoc1,   txtRagSoc2,       txtLineaCliente,
                         txtIndirizzo, txtBanca1,     txtBanca2,    lstStagioniPrecedenti, txtCap,
                         txtLocalita,  txtProvincia,  cmbNazione,   txtNazione,       txtTelefono,
                         txtFax,       txtCodFiscale, txtP_Iva,     txtClasse,        txtRappr,
                         cmbPagamento, cmbAgente,     cmbSpedizioniere, cmbLingua,    cmbLinea,
                         txtAreaVend,  txtDivisa,     txtAbbonamento, cmdUscita,      cmdRegistra};
    // Each call places one widget right after the previous one, so the chain has to be built from
    // the front. Hidden or disabled widgets can stay in it, as Tab passes over them.
    for (size_t i = 1; i < std::size(ordine); ++i) setTabOrder(ordine[i - 1], ordine[i]);

    connect(cmdRegistra, &QPushButton::clicked, this, [this] { cmdRegistra_Click(); });
    connect(cmdUscita, &QPushButton::clicked, this, [this] { cmdUscita_Click(); });
}

// Covers a card shown without going through Mostra. The flag keeps a card that Mostra has already
// loaded from being filled twice.
void frmNewClient::showEvent(QShowEvent* evento) {
    if (!caricato_) Form_Load();
    QDialog::showEvent(evento);
}

// Loads before the modal loop starts, so the fields are ready when the window appears. A second
// call on the same object doesn't reload; it shows the card as it was left.
int frmNewClient::Mostra() {
    if (!caricato_) Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

bool frmNewClient::eventFilter(QObject* oggetto, QEvent* evento) {
    // The event is still handed to the base class, so the list receives its focus in the normal
    // way after the proposal has been made.
    if (oggetto == cmbAgente && evento->type() == QEvent::FocusIn) cmbAgente_GotFocus();
    return QDialog::eventFilter(oggetto, evento);
}

// Fills the lists, then the values, then switches off what this installation doesn't let the user
// enter. For a change, the record is found by ClienteSerial, which the caller supplies; for a new
// customer the identity fields are reset here.
void frmNewClient::Form_Load() {
    // Set before the work starts, so a show event arriving during the load can't begin a second
    // one.
    caricato_ = true;
    IndiceAgenteProposto = 0;
    ModuleMain::ImpostaForm(this);
    // Starts as false on every load; cmdUscita_Click turns it on when the card is closed by its
    // button.
    gUscitaSenzaRegistrare = false;
    auto fiera = FieraAttiva();
    // When this is true there is an active fiera, which is what allows the unchecked use of the
    // pointer further down where the lines are listed.
    const bool perLinea = fiera && fiera->ClientiDiversiPerLinea;

    // The mastro of a stored customer can't be changed from the card, only chosen for a new one.
    cmbMastro->setEnabled(!MODIFICA);
    if (MODIFICA) {
        Label7->setText(QStringLiteral("Variazione Cliente"));
    } else {
        // Leftovers from an earlier customer must go: createClienteAsServer takes a serial of at
        // least 1 and a code that isn't empty as proof that the save worked.
        Cliente.clear();
        ClienteMastro.clear();
        ClienteCodice.clear();
        ClienteSerial = 0;
        Label7->setText(QStringLiteral("Nuovo Cliente"));
    }
    // The lists are hidden while they are emptied and refilled, and shown again once all four are
    // ready.
    for (QComboBox* c : {cmbMastro, cmbPagamento, cmbSpedizioniere, cmbLingua}) {
        c->clear();
        c->setVisible(false);
    }
    if (gParametriGenerali.Obb_Agente) Obbligatorio(cmbAgente);
    if (gParametriGenerali.Obb_Nazione) Obbligatorio(cmbNazione);
    if (gParametriGenerali.Obb_codfis) {
        Obbligatorio(txtCodFiscale);
        Obbligatorio(txtP_Iva);
    }
    if (gMastri)
        for (int i = 1; i <= gMastri->Count(); ++i) {
            // The collection counts from 1. A mastro whose code already has an entry is skipped,
            // so a repeated code appears once.
            auto m = gMastri->Item(i);
            if (VoceDaCodice(cmbMastro, m->codice.trimmed()) < 0)
                cmbMastro->addItem(m->codice + QLatin1Char(' ') + m->descrizione);
        }
    // Qt selects the first entry added to an empty list. Without this reset an untouched card
    // would be saved with the first mastro as if it had been chosen.
    cmbMastro->setCurrentIndex(-1);

    const archivi::ListeAzienda liste = archivi::ListeAziendaCorrente();
    // Sized for the full lists so that the loops can write by position. Agents left out by the
    // line filter leave blank slots at the end, which no entry refers to.
    CodiciAgente.assign(liste.agenti.size(), QString());
    CodiciPagamento.assign(liste.pagamenti.size(), QString());
    CodiciSpedizioniere.assign(liste.spedizionieri.size(), QString());
    cmbAgente->clear();
    const QString lineaCorrente = gLineaCorrente.trimmed();
    int k = -1;
    for (const auto& a : liste.agenti) {
        const QString linea = a.linea.trimmed();
        if (perLinea && !lineaCorrente.isEmpty() && !linea.isEmpty() && linea != lineaCorrente) continue;
        // The counter moves only for agents that are kept, so the slot written here is the one
        // stored as the entry's item data.
        CodiciAgente[size_t(++k)] = a.codice;
        // Padded with blanks and also cut, so the name takes exactly 30 columns and what follows
        // lines up.
        const QString nome = a.nominativo.leftJustified(30, QLatin1Char(' '), true);
        cmbAgente->addItem(linea.isEmpty() ? nome + QLatin1Char(' ') + a.linea + QLatin1Char(' ') + a.codice
                                           : nome + QStringLiteral(" LINEA:") + a.linea + QLatin1Char(' ') + a.codice,
                           k);
    }
    cmbAgente->setCurrentIndex(-1);
    // A downloaded customer is used only for a new card, while a download is in progress and when
    // the row has at least two fields.
    const bool scarico = gClienteScaricato.size() >= 2 && gScaricoInCorso && !MODIFICA;
    if (scarico) {
        // Looks for an agent whose code starts with the same two characters: a downloaded agent
        // 0712 gives 07, which matches 0703. Only the position is remembered; the selection waits
        // for cmbAgente_GotFocus, so saving without visiting the list stores no agent on the
        // strength of the proposal.
        const QString zona = gClienteScaricato.value(QStringLiteral("agente")).toString().trimmed().left(2);
        for (int j = 0; j < cmbAgente->count() && IndiceAgenteProposto == 0; ++j) {
            const int voce = cmbAgente->itemData(j).toInt();
            if (CodiciAgente[size_t(voce)].left(2).trimmed() == zona) IndiceAgenteProposto = j;
        }
    }
    k = -1;
    for (const auto& p : liste.pagamenti) {
        CodiciPagamento[size_t(++k)] = p.codice;
        cmbPagamento->addItem(p.descrizione, k);
    }
    k = -1;
    for (const auto& s : liste.spedizionieri) {
        CodiciSpedizioniere[size_t(++k)] = s.codice;
        cmbSpedizioniere->addItem(s.descrizione, k);
    }
    // The name shown is translated, while the language number travels as item data. Loading and
    // saving work on the number and don't depend on the interface language.
    for (const auto& l : archivi::kLingueCliente)
        cmbLingua->addItem(ModuleMain::Traduci(QString::fromLatin1(l.nome)), int(l.lingua));
    for (QComboBox* c : {cmbMastro, cmbPagamento, cmbSpedizioniere, cmbLingua}) {
        c->setCurrentIndex(-1);
        c->setVisible(true);
    }

    cmbLinea->clear();
    if (!perLinea) {
        lblLinea->setVisible(false);
        cmbLinea->setVisible(false);
    } else {
        auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        auto& voci = fiera->AziendeManifestazione();
        for (int i = 1; i <= voci.Count(); ++i) {
            auto v = voci.Item(i);
            // The collection covers several companies, so those other than the working one are
            // passed over, and a line already listed isn't added again. A line unknown to the
            // company is still listed, with an empty description.
            if (v->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
            if (VoceDaCodice(cmbLinea, v->linea.trimmed()) >= 0) continue;
            QString descrizione;
            if (azienda)
                if (auto l = azienda->Linee().Item(v->linea.trimmed())) descrizione = l->descrizione;
            cmbLinea->addItem(v->linea + QLatin1Char(' ') + descrizione);
        }
        cmbLinea->setCurrentIndex(-1);
        // With a single line there is nothing to choose between, so the label and the list appear
        // from two entries up.
        lblLinea->setVisible(cmbLinea->count() > 1);
        cmbLinea->setVisible(cmbLinea->count() > 1);
    }

    cmbNazione->clear();
    // This setting decides what the columns banca_app1 and banca_app2 mean. With 1 they hold the
    // text of the previous seasons, shown as a list; otherwise they hold the email and the third
    // line of the name. The visible fields change accordingly, and RiempiDaRiga and
    // CampoDellaColonna read the same setting.
    const bool stagioni = gApplicazione->FileINI().AppSchedaClienteConInfoStag == QLatin1String("1");
    frameBanca->setVisible(!stagioni);
    txtLineaCliente->setVisible(!stagioni);
    lstStagioniPrecedenti->setVisible(stagioni);
    txtBanca2->setVisible(stagioni);

    try {
        dao::OpenOptions opzioni;
        // Loading only reads, so the archive is opened in a way that can't change it.
        opzioni.readOnly = true;
        dao::Database db = dao::Database::open(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente)), opzioni);
        {
            // The nations offered are those already present on stored customers. The inner block
            // ends the life of this recordset before the table is opened below.
            dao::Recordset rs = db.openRecordset(
                QStringLiteral("SELECT DISTINCT nazione FROM Clienti WHERE nazione <> ' '"), {},
                dao::RecordsetType::ForwardOnly);
            for (; !rs.eof(); rs.moveNext()) cmbNazione->addItem(rs.value(0).toString());
        }
        // The reset has to come before RiempiDaRiga, which writes the nation as free text; done
        // afterwards, it would wipe that text.
        cmbNazione->setCurrentIndex(-1);
        cmbNazione->setEditText(QString());
        if (scarico) RiempiDaRiga(gClienteScaricato, true);
        if (MODIFICA) {
            dao::Recordset rs = db.openTable(QStringLiteral("Clienti"));
            // The index has to be chosen before the seek, which looks up the serial through it.
            // When no record matches, the fields are left without values.
            rs.setIndex(QStringLiteral("Serial"));
            rs.seek(QStringLiteral("="), ClienteSerial);
            if (!rs.noMatch()) {
                QHash<QString, QVariant> riga;
                // Column names are lowered because RiempiDaRiga asks for them in lower case,
                // however the table spells them.
                for (int i = 0; i < rs.fieldCount(); ++i) riga.insert(rs.fieldName(i).toLower(), rs.value(i));
                RiempiDaRiga(riga, false);
            }
        }
    } catch (const dao::Error& e) {
        // A failure to read is logged and the card still opens, with whatever had been filled
        // before the error.
        frame::Log(kModulo, QStringLiteral("Form_Load"), e.description());
    }

    // With commercial management on, a new customer is entered with a reduced set of fields. This
    // comes after the values are filled because a disabled field keeps its text, and Scheda still
    // collects it.
    if (!MODIFICA && gApplicazione->FileINI().AppGestioneCommerciale == QLatin1String("S")) {
        auto spegni = [this](int etichetta, QWidget* campo) {
            if (label1[size_t(etichetta)]) label1[size_t(etichetta)]->setEnabled(false);
            campo->setEnabled(false);
        };
        spegni(18, txtAttivita);
        txtRagSoc2->setEnabled(false);
        txtRagSoc2->setVisible(false);
        spegni(9, txtCodFiscale);
        spegni(8, txtP_Iva);
        spegni(15, txtClasse);
        spegni(16, txtRappr);
        spegni(10, txtBanca1);
        if (!stagioni) {
            txtLineaCliente->setEnabled(false);
            lstStagioniPrecedenti->clear();
        }
        lstStagioniPrecedenti->setEnabled(false);
        spegni(1, cmbAgente);
        spegni(14, cmbSpedizioniere);
        spegni(20, txtAreaVend);
        spegni(19, txtDivisa);
        txtAbbonamento->setEnabled(true);
        spegni(12, txtTelefono);
        spegni(13, txtFax);
    }
}

// Serves both sources. For a downloaded row some values are trimmed, the line is the current one
// and the agent is left to the proposal; for a stored record the text keeps its blanks, and line
// and agent come from the row.
void frmNewClient::RiempiDaRiga(const QHash<QString, QVariant>& riga, bool scarico) {
    const bool stagioni = gApplicazione->FileINI().AppSchedaClienteConInfoStag == QLatin1String("1");
    auto conScarico = [&](const char* campo) {
        return scarico ? Testo(riga, campo).trimmed() : Testo(riga, campo);
    };
    cmbMastro->setCurrentIndex(VoceDaCodice(cmbMastro, Testo(riga, "mastro").trimmed()));
    txtAttivita->setText(Testo(riga, "attivita"));
    txtRagSoc1->setText(Testo(riga, "ragione_sociale1"));
    txtRagSoc2->setText(Testo(riga, "ragione_sociale2"));
    txtIndirizzo->setText(Testo(riga, "indirizzo"));
    txtCap->setText(Testo(riga, "cap"));
    txtLocalita->setText(Testo(riga, "localita"));
    txtProvincia->setText(Testo(riga, "provincia"));
    txtNazione->setText(Testo(riga, "nazione"));
    cmbNazione->setEditText(Testo(riga, "nazione"));
    txtTelefono->setText(Testo(riga, "telefono"));
    txtFax->setText(Testo(riga, "fax"));
    if (stagioni) {
        // The seasons are one text split over two columns, so they are joined before being parsed.
        // The list receives the joined string itself and not the field's content, which is limited
        // to 60 characters.
        const QString s = Testo(riga, "banca_app1") + Testo(riga, "banca_app2");
        txtBanca1->setText(s);
        Funzioni::CaricaStagioniPrecedenti(s, lstStagioniPrecedenti);
    } else {
        txtBanca1->setText(Testo(riga, "banca_app1"));
        txtLineaCliente->setText(Testo(riga, "banca_app2"));
        lstStagioniPrecedenti->clear();
    }
    txtClasse->setText(Testo(riga, "classe1").trimmed());
    txtRappr->setText(Testo(riga, "rappr1").trimmed());
    txtDivisa->setText(conScarico("div_abi"));
    txtAreaVend->setText(conScarico("area_vend"));
    txtCodFiscale->setText(conScarico("codice_fiscale"));
    txtP_Iva->setText(conScarico("partita_iva"));
    // Takes the last ten characters, which is what the field can hold. Setting the whole text
    // would keep the first ten instead: from AB1234567890 the field should show 1234567890, not
    // AB12345678.
    txtAbbonamento->setText(conScarico("tipofido").right(10));
    // A blank code leaves the list unselected, so Scheda reports no payment. A code that isn't
    // blank ends up selected even when the company's list lacks it.
    const QString pagamento = Testo(riga, "pagamento");
    if (!pagamento.trimmed().isEmpty())
        cmbPagamento->setCurrentIndex(VoceOCodiceConservato(cmbPagamento, CodiciPagamento, pagamento));
    if (scarico) {
        auto fiera = FieraAttiva();
        if (fiera && fiera->ClientiDiversiPerLinea && !gLineaCorrente.trimmed().isEmpty())
            cmbLinea->setCurrentIndex(VoceDaCodice(cmbLinea, gLineaCorrente.trimmed()));
    } else {
        const QString cint = Testo(riga, "cint").trimmed();
        if (!cint.isEmpty()) cmbLinea->setCurrentIndex(VoceDaCodice(cmbLinea, cint));
        const QString agente = Testo(riga, "agente");
        if (!agente.trimmed().isEmpty())
            cmbAgente->setCurrentIndex(VoceOCodiceConservato(cmbAgente, CodiciAgente, agente));
    }
    const QString spedizioniere = Testo(riga, "spedizioniere");
    if (!spedizioniere.trimmed().isEmpty())
        cmbSpedizioniere->setCurrentIndex(
            VoceOCodiceConservato(cmbSpedizioniere, CodiciSpedizioniere, spedizioniere));
    const QString lingua = Testo(riga, "lingua").trimmed();
    // A blank language falls back to the first entry. A number is looked up in the item data, and
    // text that isn't a number, or a number not in the list, leaves nothing selected.
    if (lingua.isEmpty()) {
        cmbLingua->setCurrentIndex(0);
    } else {
        bool numero = false;
        const int n = lingua.toInt(&numero);
        cmbLingua->setCurrentIndex(numero ? cmbLingua->findData(n) : -1);
    }
}

// Takes a snapshot of the card without judging it; ModuloClienti::Controlla does that. Codes come
// back through the vectors, or from the start of the entry's text for mastro and line.
ModuloClienti::SchedaCliente frmNewClient::Scheda() const {
    ModuloClienti::SchedaCliente s;
    // The entry is the code, a blank and the description, so two characters recover the code: 12
    // from an entry that starts with 12 and a blank. Without a selection the mastro is left at its
    // initial value.
    if (cmbMastro->currentIndex() >= 0) s.mastro = cmbMastro->currentText().left(2);
    s.attivita = txtAttivita->text();
    s.ragSoc1 = txtRagSoc1->text();
    s.ragSoc2 = txtRagSoc2->text();
    s.lineaCliente = txtLineaCliente->text();
    s.indirizzo = txtIndirizzo->text();
    s.banca1 = txtBanca1->text();
    s.banca2 = txtBanca2->text();
    s.cap = txtCap->text();
    s.localita = txtLocalita->text();
    s.provincia = txtProvincia->text();
    // The text is read rather than the selection, because a nation typed by hand need not be in
    // the list.
    s.nazione = cmbNazione->currentText();
    s.telefono = txtTelefono->text();
    s.fax = txtFax->text();
    s.codFiscale = txtCodFiscale->text();
    s.pIva = txtP_Iva->text();
    s.classe = txtClasse->text();
    s.rappr = txtRappr->text();
    s.abbonamento = txtAbbonamento->text();
    s.areaVend = txtAreaVend->text();
    s.divisa = txtDivisa->text();
    s.pagamento = CodiceScelto(cmbPagamento, CodiciPagamento);
    s.agente = CodiceScelto(cmbAgente, CodiciAgente);
    s.spedizioniere = CodiceScelto(cmbSpedizioniere, CodiciSpedizioniere);
    s.testoAgente = cmbAgente->currentIndex() >= 0 ? cmbAgente->currentText() : QString();
    if (cmbLingua->currentIndex() >= 0)
        s.lingua = static_cast<archivi::LinguaCliente>(cmbLingua->currentData().toInt());
    if (cmbLinea->currentIndex() >= 0) s.linea = cmbLinea->currentText().left(2);
    // Tells a card where no line could be chosen apart from one where the choice was left open.
    s.listaLinee = cmbLinea->count() > 0;
    // The entries give back only the agent's code, so the line is looked up again in the company's
    // list. An agent kept from the record but absent from that list leaves lineaAgente unset.
    if (s.agente)
        for (const auto& a : archivi::ListeAziendaCorrente().agenti)
            if (a.codice.trimmed() == s.agente->trimmed()) {
                s.lineaAgente = a.linea;
                break;
            }
    return s;
}

// Gathers the settings as they are at the moment of saving. The device id in codiceIPOD_ is filled
// by createClienteAsServer just for the length of its own call.
ModuloClienti::Contesto frmNewClient::ContestoSalvataggio() const {
    ModuloClienti::Contesto c;
    auto fiera = FieraAttiva();
    c.clientiPerLinea = fiera && fiera->ClientiDiversiPerLinea;
    c.obbAgente = gParametriGenerali.Obb_Agente;
    c.obbNazione = gParametriGenerali.Obb_Nazione;
    c.obbCodFis = gParametriGenerali.Obb_codfis;
    c.stagioniPrecedenti = gApplicazione->FileINI().AppSchedaClienteConInfoStag == QLatin1String("1");
    c.codiceIPOD = codiceIPOD_;
    return c;
}

// Checks the card, asks for confirmation if the agent's line differs, stores, and closes. Each
// early return leaves the card open with its contents.
void frmNewClient::cmdRegistra_Click() {
    const ModuloClienti::SchedaCliente s = Scheda();
    const ModuloClienti::Contesto c = ContestoSalvataggio();
    const int controllo = ModuloClienti::Controlla(s, c);
    if (controllo != 0) {
        // In server mode the outcome goes to gErroreServer and the log, because a message box
        // would wait for an answer there.
        if (gModalitaServer) {
            gErroreServer = ModuloClienti::TestoServerControllo(controllo);
            frame::Log(kModulo, QStringLiteral("cmdRegistra_Click"), gErroreServer);
        } else {
            Msg::Messaggio(ModuloClienti::TestoControllo(controllo));
            MettiFuoco(CampoDelControllo(controllo));
        }
        return;
    }
    // The mode is tested first, so in server mode the question isn't asked and the save goes
    // ahead. Otherwise the answer 7 returns to the card before anything is stored.
    if (!gModalitaServer && ModuloClienti::LineaAgenteDiversa(s, c) &&
        Msg::Messaggio(
            QStringLiteral("Attenzione !! Linea dell'Agente diversa da quella assegnata al Cliente. Confermi ?"),
            4132) == 7)
        return;
    const auto e = MODIFICA ? ModuloClienti::RegistraModifica(ClienteSerial, s, c) : ModuloClienti::RegistraNuovo(s, c);
    // The identity is taken over only when a new customer was really stored. For a change, the
    // serial set by the caller stays as it is.
    if (!MODIFICA && e.registrato) {
        Cliente = e.Cliente;
        ClienteSerial = e.ClienteSerial;
        ClienteMastro = e.ClienteMastro;
    }
    // An empty code in the outcome doesn't erase the one already known.
    if (!e.ClienteCodice.isEmpty()) ClienteCodice = e.ClienteCodice;
    // Nothing stored: the card stays open with what was typed, the field at fault in focus.
    if (e.rifiutato) {
        MettiFuoco(CampoDellaColonna(e.campo));
        return;
    }
    done(QDialog::Accepted);
}

void frmNewClient::MettiFuoco(QWidget* campo) {
    // Callers may pass a null pointer or a field that the settings have hidden or disabled; in
    // those cases the focus stays where it is.
    if (campo && campo->isVisible() && campo->isEnabled()) campo->setFocus();
}

QWidget* frmNewClient::CampoDelControllo(int controllo) const {
    // The position in the array is the number returned by Controlla, so the order must follow
    // those numbers. Slot 0 is a filler, as 0 means no error: 1 gives the mastro, 5 the agent, and
    // a number outside 1 to 7 gives null.
    QWidget* const campi[] = {nullptr, cmbMastro, txtRagSoc1, cmbLingua, cmbLinea, cmbAgente, cmbNazione, txtCodFiscale};
    return controllo >= 1 && controllo <= 7 ? campi[controllo] : nullptr;
}

// Translates the column named by a refused save into the field that shows it. With previous
// seasons on, both banca_app columns lead to txtBanca1, since the two are joined there.
QWidget* frmNewClient::CampoDellaColonna(const QString& colonna) const {
    const bool stagioni = gApplicazione->FileINI().AppSchedaClienteConInfoStag == QLatin1String("1");
    const std::pair<const char*, QWidget*> campi[] = {
        {"attivita", txtAttivita},
        {"ragione_sociale1", txtRagSoc1},
        {"ragione_sociale2", txtRagSoc2},
        {"indirizzo", txtIndirizzo},
        {"cap", txtCap},
        {"localita", txtLocalita},
        {"div_abi", txtDivisa},
        {"area_vend", txtAreaVend},
        {"provincia", txtProvincia},
        {"nazione", cmbNazione},
        {"telefono", txtTelefono},
        {"fax", txtFax},
        {"banca_app1", txtBanca1},
        {"banca_app2", stagioni ? static_cast<QWidget*>(txtBanca1) : txtLineaCliente},
        {"tipofido", txtAbbonamento},
        {"classe1", txtClasse},
        {"rappr1", txtRappr},
        {"codice_fiscale", txtCodFiscale},
        {"partita_iva", txtP_Iva},
        {"mastro", cmbMastro},
    };
    // The case of the name is ignored. A column with no field in the table gives null, which
    // MettiFuoco accepts.
    for (const auto& [nome, campo] : campi)
        if (colonna.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return campo;
    return nullptr;
}

void frmNewClient::cmdUscita_Click() {
    // Lets the caller tell that the card was closed by its button without saving.
    gUscitaSenzaRegistrare = true;
    done(QDialog::Rejected);
}

void frmNewClient::cmbAgente_GotFocus() {
    // Proposes only when nothing has been chosen, so coming back to the list doesn't undo a
    // choice. A position of 0 stands for no proposal, and the last test keeps the position inside
    // the list.
    if (IndiceAgenteProposto > 0 && cmbAgente->currentIndex() < 0 && IndiceAgenteProposto < cmbAgente->count())
        cmbAgente->setCurrentIndex(IndiceAgenteProposto);
}

// Filters a key before it reaches the field: the code is changed in place, and 0 means that the
// key is dropped.
void frmNewClient::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
    // A 0 here means the common form handling has already used the key. Backspace, 8, passes so
    // that full fields can still be corrected.
    if (keyAscii == 0 || keyAscii == 8) return;
    QWidget* w = focusWidget();
    const QChar c(keyAscii);
    auto maiuscolo = [&] { keyAscii = c.toUpper().unicode(); };
    if (w == txtProvincia) {
        // The length is the one before the key is added: with M typed, i is accepted and gives MI,
        // and a third letter is dropped. Digits and accented letters are refused.
        if (c.isLetter() && c.unicode() < 128 && txtProvincia->text().size() <= 1)
            maiuscolo();
        else
            keyAscii = 0;
    } else if (w == txtClasse) {
        if (txtClasse->text().size() >= 2)
            keyAscii = 0;
        else
            maiuscolo();
    } else if (w == txtAreaVend || w == txtDivisa) {
        maiuscolo();
    } else if (w == cmbNazione || (cmbNazione->lineEdit() && w == cmbNazione->lineEdit())) {
        // For a company whose name contains this text, the nation can be picked from the list but
        // not typed; only the codes 9, 10 and 13 get through.
        if (NomeDitta().toUpper().contains(QStringLiteral("LUSKO"))) {
            if (keyAscii != 9 && keyAscii != 10 && keyAscii != 13) keyAscii = 0;
            return;
        }
        maiuscolo();
        // A letter past the field's 15 is refused; typing over a selection replaces it.
        const QLineEdit* riga = cmbNazione->lineEdit();
        // Counts what will remain once the selection is replaced: 15 characters with 4 selected
        // leave 11, so the letter is accepted. With no selection, 15 remain and it is dropped with
        // a beep.
        const int resta = cmbNazione->currentText().size() - (riga ? riga->selectedText().size() : 0);
        if (resta >= 15 && keyAscii >= 65 && keyAscii <= 122) {
            keyAscii = 0;
            QApplication::beep();
        }
    }
}

// Creates a customer from a message without user input. Form_Load must have run on a new card, to
// fill the lists and reset the identity fields, and server mode is expected so that
// cmdRegistra_Click reports errors without a dialog. On true, ClienteSerial and ClienteCodice name
// the customer.
bool frmNewClient::createClienteAsServer(const CDMClienteFornitore& x, const QString& uniqueID) {
    // Records the reason for the caller, logs it and returns false, so each refusal is a single
    // return statement.
    auto rifiuta = [](const QString& testo) {
        gErroreServer = testo;
        frame::Log(kModulo, QStringLiteral("createClienteAsServer"), testo);
        return false;
    };
    if (x.codice.left(3) != QLatin1String("NEW"))
        return rifiuta(QStringLiteral("CODICE NUOVO CLIENTE NON VALIDO : DEVE INIZIARE CON NEW"));
    if (x.mastro.trimmed().isEmpty())
        return rifiuta(QStringLiteral("NUOVO CLIENTE NON VALIDO : MASTRO NON SIGNIFICATIVO"));
    if (cmbMastro->count() == 0)
        return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : MASTRI NON NON PRESENTI IN ARCHIVIO"));
    // A value the card's field can't hold is refused whole rather than cut.
    const std::pair<const QString*, QLineEdit*> campi[] = {
        {&x.indirizzo1, txtIndirizzo}, {&x.cap, txtCap},           {&x.citta, txtLocalita},
        {&x.provincia, txtProvincia},  {&x.telefono, txtTelefono}, {&x.fax, txtFax},
        {&x.CodiceFiscale, txtCodFiscale}, {&x.partitaIvaItalia, txtP_Iva}, {&x.Abbonamento, txtAbbonamento},
    };
    // These values go into the fields as they are, so blanks count in their length: a cap of six
    // characters is refused against the limit of 5. All lengths are checked before the first field
    // is written, so such a refusal leaves the card untouched.
    for (const auto& [valore, campo] : campi)
        if (valore->size() > campo->maxLength())
            return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO %1 (%2)")
                               .arg(campo->accessibleName().toUpper())
                               .arg(campo->maxLength()));
    // These are written trimmed and so are measured trimmed: a name of 30 characters followed by
    // blanks still fits.
    const std::pair<QString, QLineEdit*> ritagliati[] = {
        {x.ragioneSociale1.trimmed(), txtRagSoc1}, {x.ragioneSociale2.trimmed(), txtRagSoc2},
        {x.ragioneSociale3.trimmed(), txtLineaCliente}, {x.email.trimmed(), txtBanca1},
        {x.area.trimmed(), txtAreaVend}, {x.divisa.trimmed(), txtDivisa},
    };
    for (const auto& [valore, campo] : ritagliati)
        if (valore.size() > campo->maxLength())
            return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO %1 (%2)")
                               .arg(campo->accessibleName().toUpper())
                               .arg(campo->maxLength()));
    if (x.nazioneIsoA3.trimmed().size() > txtNazione->maxLength())
        return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO NAZIONE (15)"));

    // The same device's customer sent again: the one stored under its id is the answer.
    const QString id = uniqueID.trimmed();
    // Without an id there is nothing to recognise a repeat by, and a new customer is created. When
    // one is found, its serial and code are returned and the values just sent are not written over
    // it.
    if (!id.isEmpty()) {
        CSearchClient cerca;
        cerca.DatabaseName = ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente);
        cerca.codiceIPOD = id;
        if (cerca.SEARCH()) {
            ClienteSerial = cerca.SearchResult.Valore(0, QStringLiteral("serial")).toInt();
            ClienteCodice = cerca.SearchResult.Valore(0, QStringLiteral("Codice")).toString();
            return true;
        }
    }

    const int mastro = VoceDaCodice(cmbMastro, x.mastro.trimmed());
    // Scheda reads back only two characters, so an entry is selected only if those two are the
    // whole code. A mastro 123 would come back as 12; it is left unselected instead.
    if (mastro >= 0 && cmbMastro->itemText(mastro).left(2) == x.mastro.trimmed()) cmbMastro->setCurrentIndex(mastro);
    txtIndirizzo->setText(x.indirizzo1);
    txtCap->setText(x.cap);
    txtLocalita->setText(x.citta);
    txtProvincia->setText(x.provincia);
    const QString nazione = x.nazioneIsoA3.trimmed();
    // An exact match, case included, comes first. Only for ITA does the search go on to ITALIA and
    // then ITALY; the test on scelta keeps the first hit. With no match nothing is selected.
    if (cmbNazione->count() > 0 && !nazione.isEmpty()) {
        int scelta = -1;
        for (int i = 0; i < cmbNazione->count() && scelta < 0; ++i)
            if (cmbNazione->itemText(i).trimmed() == nazione) scelta = i;
        for (const char* alternativa : {"ITALIA", "ITALY"})
            for (int i = 0; i < cmbNazione->count() && scelta < 0 && nazione == QLatin1String("ITA"); ++i)
                if (cmbNazione->itemText(i).trimmed().toUpper() == QLatin1String(alternativa)) scelta = i;
        if (scelta >= 0) cmbNazione->setCurrentIndex(scelta);
    }
    txtTelefono->setText(x.telefono);
    txtFax->setText(x.fax);
    txtCodFiscale->setText(x.CodiceFiscale);
    txtP_Iva->setText(x.partitaIvaItalia);
    txtRagSoc1->setText(x.ragioneSociale1.trimmed());
    txtRagSoc2->setText(x.ragioneSociale2.trimmed());
    txtLineaCliente->setText(x.ragioneSociale3.trimmed());
    txtBanca1->setText(x.email.trimmed());
    // Unlike the loading of a stored record, a payment or agent code missing from the lists isn't
    // added; the choice just stays empty.
    if (!x.pagamento.trimmed().isEmpty()) {
        const int i = VoceDaCodici(cmbPagamento, CodiciPagamento, x.pagamento.trimmed());
        if (i >= 0) cmbPagamento->setCurrentIndex(i);
    }
    if (!x.agente.trimmed().isEmpty()) {
        const int i = VoceDaCodici(cmbAgente, CodiciAgente, x.agente.trimmed());
        if (i >= 0) cmbAgente->setCurrentIndex(i);
    }
    bool numero = false;
    const int lingua = x.Lingua.trimmed().toInt(&numero);
    // A language that isn't a number or isn't in the list is ignored, and the list keeps its
    // present selection.
    if (numero && cmbLingua->findData(lingua) >= 0) cmbLingua->setCurrentIndex(cmbLingua->findData(lingua));
    txtAbbonamento->setText(x.Abbonamento);
    txtAreaVend->setText(x.area.trimmed());
    txtDivisa->setText(x.divisa.trimmed());

    // The compulsory values are checked after the fields are filled, because what counts is
    // whether the code sent was found in the list. For the tax data, either the VAT number or the
    // tax code is enough.
    if (gParametriGenerali.Obb_Agente && cmbAgente->currentIndex() < 0)
        return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : SPECIFICARE AGENTE"));
    if (gParametriGenerali.Obb_Nazione && cmbNazione->currentIndex() < 0)
        return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : SPECIFICARE NAZIONE"));
    if (gParametriGenerali.Obb_codfis && txtCodFiscale->text().trimmed().isEmpty() &&
        txtP_Iva->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("CREAZIONE NUOVO CLIENTE : SPECIFICARE PARTITA IVA O CODICE FISCALE"));

    // The id is set just around the save, so ContestoSalvataggio passes it on for this customer,
    // and a later save from the same card isn't tied to the device.
    codiceIPOD_ = id;
    cmdRegistra_Click();
    codiceIPOD_.clear();
    // cmdRegistra_Click returns nothing, so success is read from the identity it fills in after
    // storing a new customer.
    return ClienteSerial >= 1 && !ClienteCodice.isEmpty();
}
