// The archives window's customer, agent and print panels.

#include "archives/frmArchivi.h"
#include "archives/VociLista.h"

#include "archives/ListeAzienda.h"
#include "archives/frmNewAgent.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A panel of the stack: its title over its commands, "Chiudi" at the foot.
QWidget* NuovoPannello(QWidget* parent, const QString& nome, const QString& titolo, QVBoxLayout*& corpo) {
    // The new layout goes back through corpo, so the caller can append its buttons below the
    // title. The panel is a child of parent and the layout is owned by the panel, so neither needs
    // deleting.
    auto* p = new QWidget(parent);
    p->setObjectName(nome);
    corpo = new QVBoxLayout(p);
    corpo->addWidget(frame::EtichettaTitolo(p, titolo));
    return p;
}

}  // namespace

// Builds the three panels one after the other with a single corpo variable. Each NuovoPannello
// call points it at the new panel's layout, so everything for one panel must be added before the
// next call.
void frmArchivi::CostruisciPannelliAnagrafiche() {
    QVBoxLayout* corpo = nullptr;

    picClienti = NuovoPannello(this, u"picClienti"_s, u"Clienti"_s, corpo);
    const QString clienti[] = {u"Variazione Cliente"_s, u"Nuovo Cliente"_s, u"Stampa Scheda Cliente"_s};
    for (int i = 0; i < 3; ++i) {
        ImageCli[size_t(i)] = frame::Pulsante(picClienti, frame::NomeElemento(u"ImageCli"_s, i), clienti[i]);
        ImageCli[size_t(i)]->setToolTip(clienti[i]);
        corpo->addWidget(ImageCli[size_t(i)]);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives. Position in clienti is the index ImageCli_Click branches on, so reordering the
        // texts means reordering those branches.
        connect(ImageCli[size_t(i)], &QPushButton::clicked, this, [this, i] { ImageCli_Click(i); });
    }
    // The stretch takes the spare height and so pushes "Chiudi" down to the foot of the panel.
    corpo->addStretch(1);
    command333 = frame::Pulsante(picClienti, u"command333"_s, u"Chiudi"_s);
    corpo->addWidget(command333, 0, Qt::AlignRight);
    connect(command333, &QPushButton::clicked, this, [this] { ChiudiPannello(); });
    Pannello(picClienti);

    picAgenti = NuovoPannello(this, u"picAgenti"_s, u"Agenti"_s, corpo);
    auto* griglia = new QGridLayout();
    cmbAgente = frame::Controllo<QListWidget>(picAgenti, u"cmbAgente"_s, u"Agenti"_s);
    // A fixed-width font keeps the columns straight, since CaricaAgenti aligns the rows by padding
    // names with blanks.
    cmbAgente->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmbAgente->setSortingEnabled(true);
    Command4 = frame::Pulsante(picAgenti, u"Command4"_s, u"Nuovo Agente"_s);
    Command5 = frame::Pulsante(picAgenti, u"Command5"_s, u"Modifica Agente"_s);
    Command14 = frame::Pulsante(picAgenti, u"Command14"_s, u"Stampa Lista Agenti"_s);
    Command10 = frame::Pulsante(picAgenti, u"Command10"_s, u"Chiudi"_s);
    // Off at the start because nothing is selected; the selection handler below switches it on and
    // off afterwards.
    Command5->setEnabled(false);
    griglia->addWidget(cmbAgente, 0, 0, 4, 1);
    griglia->addWidget(Command4, 0, 1);
    griglia->addWidget(Command5, 1, 1);
    griglia->addWidget(Command14, 2, 1);
    griglia->setColumnStretch(0, 1);
    corpo->addLayout(griglia, 1);
    corpo->addWidget(Command10, 0, Qt::AlignRight);
    connect(cmbAgente, &QListWidget::itemSelectionChanged, this,
            [this] { Command5->setEnabled(!cmbAgente->selectedItems().isEmpty()); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { ChiudiPannello(); });
    Pannello(picAgenti);

    picStampe = NuovoPannello(this, u"picStampe"_s, u"Stampe"_s, corpo);
    // Each pair gives a button its object name and the function it runs. The caption and tooltip
    // both come from NomeFunzione, so a new print needs only a new row here.
    const std::pair<const char*, Funzione> stampe[] = {
        {"Label8", Funzione::EtichetteArticoli},    {"Label10", Funzione::EtichetteArticoloSerie},
        {"Label11", Funzione::EtichetteColore},     {"Label12", Funzione::EtichetteClienti},
        {"Label9", Funzione::StampaAreeDiVendita},  {"Label14", Funzione::StampaListini},
        {"Label15", Funzione::StampaNuoviClienti},  {"Label16", Funzione::ListaClienti}};
    for (const auto& [nome, funzione] : stampe) {
        auto* b = frame::Pulsante(picStampe, QString::fromLatin1(nome), NomeFunzione(funzione));
        b->setToolTip(NomeFunzione(funzione));
        corpo->addWidget(b);
        // The init capture copies the function into the lambda, so the button keeps its own value
        // after the loop has ended.
        connect(b, &QPushButton::clicked, this, [this, f = funzione] { StampaFunzione(f); });
        // Only the customer list button is kept in a member; the others are reached through the
        // panel that owns them.
        if (funzione == Funzione::ListaClienti) Label16 = b;
    }
    corpo->addStretch(1);
    Command3 = frame::Pulsante(picStampe, u"Command3"_s, u"Chiudi"_s);
    corpo->addWidget(Command3, 0, Qt::AlignRight);
    connect(Command3, &QPushButton::clicked, this, [this] { ChiudiPannello(); });
    Pannello(picStampe);
}

void frmArchivi::StampaFunzione(Funzione funzione) {
    Esegui(funzione, this);
}

// Index 0 searches for a customer and opens the card to change it, 1 opens an empty card, and 2
// prints the customer card. Any other index does nothing.
void frmArchivi::ImageCli_Click(int indice) {
    if (indice == 0) {
        frmSearchClient ricerca(this);
        ricerca.Mostra();
        // For this company the search window is the whole command: the customer found there is not
        // opened in the card.
        if (archivi::Ditta(gAziendaCorrente, u"GRELDANO"_s)) return;
        // A serial of 0 after the search means there is no customer to open, so the card is
        // skipped.
        if (ricerca.ClienteSerial == 0) return;
        frmNewClient scheda(this);
        // The serial and the change flag are set before Mostra, so the card has them when it is
        // shown. The branch for a new customer leaves both at their defaults.
        scheda.ClienteSerial = ricerca.ClienteSerial;
        scheda.MODIFICA = true;
        scheda.Mostra();
    } else if (indice == 1) {
        frmNewClient scheda(this);
        scheda.Mostra();
    } else if (indice == 2) {
        // The company object is set before the print starts, and this is the one print here run
        // without the window as its parent.
        SetObjAzienda();
        Esegui(Funzione::SchedaCliente, nullptr);
    }
}

// Fills the list from the current company's lookup lists and keeps agenti_ in step with it. With
// allineati the names are brought to one width so that the line codes stand in a column.
void frmArchivi::CaricaAgenti(bool allineati) {
    cmbAgente->clear();
    // Emptied together with the list, because the rows carry positions in this vector and old rows
    // must not point into new contents.
    agenti_.clear();
    const auto combo = gComboAziendaCorrente;
    if (!combo) {
        Command5->setEnabled(false);
        return;
    }
    // This is used as the last valid index, not as a number of items, hence the loop up to and
    // including it and the + 1 in reserve. A result of 4 gives five agents; -1 gives none.
    const int ultimo = combo->cmbAgente_Count();
    agenti_.reserve(size_t(ultimo + 1));
    // Sorted once all are in: one sort, not one per line.
    cmbAgente->setSortingEnabled(false);
    for (int i = 0; i <= ultimo; ++i) {
        agenti_.push_back(combo->cmbAgente_Agente(i));
        QString nome = combo->cmbAgente_Nominativo(i);
        // Pads to 30 characters and cuts anything longer: a name of 5 letters gets 25 blanks, one
        // of 34 loses its last 4.
        if (allineati) nome = nome.leftJustified(30, u' ', true);
        const QString linea = combo->cmbAgente_Linea(i);
        auto* voce = new QListWidgetItem(
            nome + (linea.trimmed().isEmpty() ? u" "_s + linea : u" LINEA:"_s + linea));
        // Sorting moves the rows, so the row number says nothing about the agent. The position in
        // agenti_ travels with the item instead, and Command5_Click reads it back.
        voce->setData(Qt::UserRole, i);
        cmbAgente->addItem(voce);
    }
    cmbAgente->setSortingEnabled(true);
    cmbAgente->sortItems();
    Command5->setEnabled(false);
}

namespace {

// After the agent card: the company's lists read again, so the new or changed agent shows.
void RileggiAgenti(frmArchivi& f) {
    archivi::RendiCorrentiListe(gAziendaCorrente);
    if (gComboAziendaCorrente) gComboAziendaCorrente->CaricaComboOrdine();
    f.CaricaAgenti(true);
}

}  // namespace

void frmArchivi::Command4_Click() {
    {
        // The inner block destroys the card before the lists are read again. They are read again
        // however the card was closed.
        frmNewAgent scheda(this);
        scheda.Mostra();
    }
    RileggiAgenti(*this);
}

void frmArchivi::Command5_Click() {
    auto* voce = cmbAgente->currentItem();
    // An item can stay current after its selection is gone, so both are checked before a card is
    // opened.
    if (!voce || !voce->isSelected()) return;
    const int posto = voce->data(Qt::UserRole).toInt();
    // Guards the vector access below should a row's stored position not fit agenti_.
    if (posto < 0 || posto >= int(agenti_.size())) return;
    {
        frmNewAgent scheda(this);
        // The card gets the agent from agenti_, not from the row's text, which may have been cut
        // to 30 characters.
        scheda.agente = agenti_[size_t(posto)];
        scheda.MODIFICA = true;
        scheda.Mostra();
    }
    RileggiAgenti(*this);
}

void frmArchivi::Command14_Click() {
    Esegui(Funzione::ListaAgenti, this);
}
