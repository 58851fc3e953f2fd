/*
 * Lists the customers found by the shared search and hands one back through the public Cliente
 * fields and the dialog result. Mostra loads the grid once and runs the dialog. A click stores its
 * row in riga_, PrendiRiga copies that customer, and CambiaAzienda makes the customer's company
 * the current one, which also changes the global parameters and lists. A double click then accepts
 * the choice or opens the customer's card, depending on the company, while the buttons open a
 * card, create a customer or go back to the search.
 */
#include "archives/frmClientiTrovati.h"
#include "archives/VociLista.h"

#include "archives/CSearchClient.h"
#include "archives/Globals.h"
#include "archives/ListeAzienda.h"
#include "archives/ModuloClienti.h"
#include "archives/frmNewClient.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "frame/ModuleMainFiera.h"
#include "model/CORVEL.h"
#include "model/ModuleMainParametri.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The grid's widths were given in twips: 15 to a pixel on an ordinary screen.
constexpr int Pixel(int twips) {
    // Whole-number division drops the remainder: 4005 twips give 267 pixels and 550 give 36.
    return twips / 15;
}

// Reads the current company at each call, so the answer can change after CambiaAzienda has run.
bool Ditta(const QString& prefisso) {
    return archivi::Ditta(gAziendaCorrente, prefisso);
}

}  // namespace

frmClientiTrovati::frmClientiTrovati(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmClientiTrovati"));
    setWindowTitle(QStringLiteral("Clienti Selezionati"));
    Label7 = frame::EtichettaTitolo(this, QStringLiteral("    Clienti Selezionati"));
    Label7->setObjectName(QStringLiteral("Label7"));
    label1 = frame::Controllo<QLabel>(this, QStringLiteral("label1"));
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(true);
    label1->setFont(f);
    Griglia = frame::Controllo<QTableWidget>(this, QStringLiteral("Griglia"), QStringLiteral("Clienti trovati"));
    // The arrows move among the rows; Tab goes on to the buttons.
    Griglia->setTabKeyNavigation(false);
    // The column order is fixed: PrendiRiga reads columns 0, 1 and 3 and CambiaAzienda column 9 by
    // position. Columns 0 and 9 are hidden and carry the serial and the company code.
    Griglia->setColumnCount(10);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->setVisible(false);
    Griglia->setFont(QFont(QStringLiteral("Courier New"), 8));
    Griglia->setWordWrap(true);
    Command1 = frame::Pulsante(this, QStringLiteral("Command1"), QStringLiteral("Nuovo Cliente"));
    Command2 = frame::Pulsante(this, QStringLiteral("Command2"), QStringLiteral("Visualizza Anagrafico Cliente"));
    // There is no customer to show yet; Griglia_Click enables it.
    Command2->setEnabled(false);
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), QStringLiteral("Nuova Ricerca"));
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addWidget(Command1);
    pulsanti->addWidget(Command2);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label7);
    l->addWidget(label1);
    l->addWidget(Griglia, 1);
    l->addLayout(pulsanti);
    setMinimumSize(1000, 520);

    // Qt counts rows from 0 and this class from 1, so the first customer arrives as 1. Activation,
    // which includes Enter on a cell, is treated like a double click.
    connect(Griglia, &QTableWidget::cellClicked, this, [this](int r, int) { Griglia_Click(r + 1); });
    connect(Griglia, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Griglia_DblClick(r + 1); });
    connect(Griglia, &QTableWidget::cellActivated, this, [this](int r, int) { Griglia_DblClick(r + 1); });
    // The headings are the grid's first row: a double click there works on the current row, the
    // headings themselves until a customer row is clicked.
    connect(Griglia->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int) { Griglia_DblClick(riga_); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// A second call shows the rows already loaded, because Form_Load sets caricato_ and is not
// repeated. To list a new search in the same dialog, CaricaGriglia has to be called again.
int frmClientiTrovati::Mostra() {
    if (!caricato_) Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

void frmClientiTrovati::Form_Load() {
    caricato_ = true;
    // A serial of 0 means that no customer has been chosen; the buttons and the double click rely
    // on it.
    ClienteSerial = 0;
    Cliente.clear();
    QString testo;
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    if (azienda) {
        testo = azienda->ragioneSociale.trimmed();
        // The line is added when one is current and the company has it; otherwise the label shows
        // the company name alone. An unknown company leaves the label empty.
        if (!gLineaCorrente.trimmed().isEmpty())
            if (auto l = azienda->Linee().Item(gLineaCorrente.trimmed()))
                testo += QStringLiteral(" LINEA: ") + gLineaCorrente.trimmed() + QLatin1Char(' ') +
                         l->descrizione.trimmed();
    }
    label1->setText(testo);
    CaricaGriglia();
    ModuleMain::ImpostaForm(this);
    // Done after ImpostaForm so that the captions are trimmed as that call leaves them.
    for (QPushButton* b : {Command1, Command2, cmdCancel}) b->setText(b->text().trimmed());
}

// Rebuilds widths, headings and rows from the current company and the number of companies, so it
// can be run again after a new search.
void frmClientiTrovati::CaricaGriglia() {
    const bool vortika = Ditta(QStringLiteral("VORTIKA"));
    const bool ortaveni = Ditta(QStringLiteral("MANIFATTURE ORTAVENI"));
    const bool piuAziende = ModuleMain::ContaAziendeDistinte() >= 2;
    const int larghezze[] = {15, 960, 855, 4005, 550, 2445, 960};
    for (int c = 0; c < 7; ++c) Griglia->setColumnWidth(c, Pixel(larghezze[c]));
    Griglia->setColumnHidden(0, true);
    Griglia->setColumnWidth(7, Pixel(piuAziende ? 1755 : 3000));
    // With one company its column is hidden and the address takes the spare width. With two or
    // more the address starts at 1755 / 15 = 117 pixels and the company column stretches instead.
    Griglia->setColumnHidden(8, !piuAziende);
    Griglia->horizontalHeader()->setStretchLastSection(false);
    Griglia->horizontalHeader()->setSectionResizeMode(piuAziende ? 8 : 7, QHeaderView::Stretch);
    Griglia->setColumnHidden(9, true);
    const QStringList intestazioni{QStringLiteral("Serial"),
                                   QStringLiteral("Codice"),
                                   vortika ? QStringLiteral("Keyrag") : QStringLiteral("_"),
                                   QStringLiteral("Ragione Sociale"),
                                   ortaveni ? QStringLiteral("Fatturato") : QStringLiteral("Classe"),
                                   QStringLiteral("Citta"),
                                   QStringLiteral("Nazione"),
                                   QStringLiteral("Indirizzo"),
                                   QStringLiteral("Azienda"),
                                   QStringLiteral("codice Azienda")};
    Griglia->setRowCount(0);
    Griglia->setHorizontalHeaderLabels(intestazioni);
    // A column is never narrower than its caption.
    for (int c = 1; c < 8; ++c)
        Griglia->setColumnWidth(c, qMax(Griglia->columnWidth(c), Griglia->horizontalHeader()->sectionSizeHint(c)));
    // Back to the heading row, so that a row number from an earlier list cannot select a customer
    // in the new one.
    riga_ = 0;
    // Without a search the grid keeps its headings and has no rows.
    if (!gSearchClient) return;
    const RisultatoRicerca& r = gSearchClient->SearchResult;
    // These are the names the values are looked up by, not captions, and a few differ from the
    // headings in case. Their order must stay equal to that of the headings and of the fixed
    // positions read elsewhere.
    const QStringList colonne{QStringLiteral("serial"),    QStringLiteral("Codice"),
                              vortika ? QStringLiteral("Keyrag") : QStringLiteral("_"),
                              QStringLiteral("Ragione Sociale"),
                              ortaveni ? QStringLiteral("Fatturato") : QStringLiteral("Classe"),
                              QStringLiteral("Citta"),     QStringLiteral("Nazione"),
                              QStringLiteral("Indirizzo"), QStringLiteral("azienda"),
                              QStringLiteral("codiceazienda")};
    // The rows must exist before the cells are set, since setItem needs a valid position. The
    // table takes ownership of the items.
    Griglia->setRowCount(r.Count());
    for (int i = 0; i < r.Count(); ++i)
        for (int c = 0; c < 10; ++c) {
            const QVariant v = r.Valore(i, colonne[c]);
            // The address's carriage return starts the cell's second line.
            QString testo = v.isNull() ? QString() : v.toString();
            testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            Griglia->setItem(i, c, new QTableWidgetItem(testo));
        }
    // The customer's code and key are read whole, whatever the font; the wider columns keep
    // their widths.
    for (int c : {1, 2})
        Griglia->setColumnWidth(c, qMax(Griglia->columnWidth(c), static_cast<QAbstractItemView*>(Griglia)->sizeHintForColumn(c)));
    // Comes last because the row heights depend on the final column widths, through word wrap and
    // two-line addresses.
    Griglia->resizeRowsToContents();
}

// Turns the row counted from 1 into Qt's row counted from 0. For the heading or a row outside the
// list it leaves the previous choice untouched.
void frmClientiTrovati::PrendiRiga() {
    if (riga_ < 1 || riga_ > Griglia->rowCount()) return;
    auto cella = [this](int c) {
        auto* it = Griglia->item(riga_ - 1, c);
        return it ? it->text() : QString();
    };
    bool numero = false;
    const qint32 serial = cella(0).toInt(&numero);
    // A serial cell that does not hold a number keeps the earlier serial.
    if (numero) ClienteSerial = serial;
    Cliente = cella(3);
    // The first two characters of the customer code: 12345 gives 12.
    ClienteMastro = cella(1).left(2);
    ClienteCodice = cella(1);
}

// Does nothing with fewer than two companies, on the heading row, or when the row's company code
// is blank, already current or not valid.
void frmClientiTrovati::CambiaAzienda() {
    if (riga_ < 1 || riga_ > Griglia->rowCount() || ModuleMain::ContaAziendeDistinte() < 2) return;
    auto* it = Griglia->item(riga_ - 1, 9);
    const QString codice = it ? it->text().trimmed() : QString();
    if (codice.isEmpty() || codice == gAziendaCorrente.trimmed() || !ModuloClienti::CodiceAziendaValido(codice))
        return;
    // The new code must be in place first, since CaricaParametri receives no argument; the lists
    // are then switched to the same company.
    gAziendaCorrente = codice;
    ModuleMain::CaricaParametri();
    archivi::RendiCorrentiListe(codice);
}

void frmClientiTrovati::ApriScheda() {
    frmNewClient scheda(this);
    scheda.ClienteSerial = ClienteSerial;
    scheda.MODIFICA = true;
    scheda.Mostra();
    // Read after the card has closed. When the flag is set the list stays open for another choice;
    // otherwise the dialog ends as accepted with the customer opened.
    if (!gUscitaSenzaRegistrare) done(QDialog::Accepted);
}

void frmClientiTrovati::Griglia_Click(int riga) {
    riga_ = riga;
    PrendiRiga();
    CambiaAzienda();
    Command2->setEnabled(true);
}

// The company is switched before it is tested, so the chosen customer's company decides whether
// the card opens or the choice is accepted at once.
void frmClientiTrovati::Griglia_DblClick(int riga) {
    riga_ = riga;
    PrendiRiga();
    CambiaAzienda();
    if (Ditta(QStringLiteral("GRELDANO"))) {
        // A double click on the headings before a customer is chosen arrives here with serial 0
        // and opens nothing.
        if (ClienteSerial == 0) return;
        PrendiRiga();
        ApriScheda();
        return;
    }
    done(QDialog::Accepted);
}

void frmClientiTrovati::Command2_Click() {
    // With no customer chosen there is no card to open; otherwise the row is read again before
    // opening it.
    if (ClienteSerial == 0) return;
    PrendiRiga();
    ApriScheda();
}

void frmClientiTrovati::Command1_Click() {
    frmNewClient scheda(this);
    scheda.Mostra();
    // A serial other than 0 means the card produced a customer, which is handed back at once
    // without reloading the grid. With 0 the list stays open.
    if (scheda.ClienteSerial != 0) {
        ClienteSerial = scheda.ClienteSerial;
        // The name is returned with two leading spaces, unlike one picked from the grid, so
        // callers comparing names should trim it.
        Cliente = QStringLiteral("  ") + scheda.Cliente;
        ClienteMastro = scheda.ClienteMastro;
        ClienteCodice = scheda.ClienteCodice;
        done(QDialog::Accepted);
    }
}

// Clears the serial and name even if a row had been clicked, so the caller does not take that row
// for a choice. A company switched by that click stays current.
void frmClientiTrovati::cmdCancel_Click() {
    ClienteSerial = 0;
    Cliente.clear();
    done(QDialog::Rejected);
}

// No filter of its own is needed, as the grid's cells cannot be edited.
void frmClientiTrovati::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
