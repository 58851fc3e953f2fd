/*
 * Searches articles by code or description and lets the user pick one from the results.
 * frmSearchArt passes its fields to a CSearchArt and, when something is found, opens frmArtTrovati
 * on the same object. That second dialog copies the result rows into its grid while it is
 * constructed and keeps the picked row in ArticoloCodice and ArticoloDescrizione. The search
 * dialog takes these over and closes, or stays open for another search when no code comes back. A
 * helper shared with other dialogs turns typed text into capitals.
 */
#include "archives/frmSearchArt.h"

#include "archives/CSearchArt.h"
#include "archives/GlobaliArticoli.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/Linee.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace archivi {

// Connects the field to a handler that rewrites its text in capitals while the user types.
// textEdited is not emitted by setText, so the rewrite does not call the handler again. The field
// is also the connection's context, so the handler goes when the field does.
void Maiuscole(QLineEdit* campo) {
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& testo) {
        const QString su = testo.toUpper();
        if (su == testo) return;
        // setText moves the cursor to the end, so the position is saved and restored. Typing x
        // inside "AB" gives "AxB" with the cursor at 2; without the restore it would jump to 3.
        const int pos = campo->cursorPosition();
        campo->setText(su);
        campo->setCursorPosition(pos);
    });
}

}  // namespace archivi

frmSearchArt::frmSearchArt(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmSearchArt"_s);
    setWindowTitle(u"Ricerca Articolo"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Ricerca Articolo"_s), 0, 0, 1, 3);
    txtDescr = frame::Controllo<QLineEdit>(this, u"txtDescr"_s);
    txtDescr->setMinimumWidth(320);
    txtCodice = frame::Controllo<QLineEdit>(this, u"txtCodice"_s);
    txtCodice->setMaxLength(18);
    archivi::Maiuscole(txtCodice);
    g->addWidget(frame::Etichetta(this, u"Label3_0"_s, u"&Descrizione Articolo"_s, txtDescr), 1, 0);
    g->addWidget(frame::Etichetta(this, u"Label3_1"_s, u"C&odice Articolo"_s, txtCodice), 1, 1);
    g->addWidget(txtDescr, 2, 0);
    g->addWidget(txtCodice, 2, 1);
    chkInitial = new QCheckBox(u"&Iniziale"_s, this);
    chkInitial->setObjectName(u"chkInitial"_s);
    chkInitial->setAccessibleName(u"Iniziale"_s);
    chkInitial->setChecked(true);
    g->addWidget(chkInitial, 2, 2);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdOK);
    p->addWidget(cmdCancel);
    g->addLayout(p, 3, 0, 1, 3);
    setTabOrder(txtDescr, txtCodice);
    setTabOrder(txtCodice, chkInitial);
    setTabOrder(chkInitial, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    ModuleMain::ImpostaForm(this);
}

void frmSearchArt::cmdOK_Click() {
    bool trovato = false;
    // Declared outside the block below because the result list still reads from it after the
    // search.
    CSearchArt ricerca;
    {
        // Lives only until the end of this block, so it is gone before a message or the result
        // list opens.
        frame::CursoreOccupato cursore;
        ricerca.DatabaseName = archivi::DatabaseAziendaCorrente();
        ricerca.CodiceArticolo = txtCodice->text();
        ricerca.DescrizioneArticolo = txtDescr->text();
        ricerca.Initial = chkInitial->isChecked();
        trovato = ricerca.SEARCH();
    }
    if (!trovato) {
        Msg::Messaggio(u"Nessun Articolo Trovato"_s, platform::vbCritical);
        return;
    }
    frmArtTrovati lista(ricerca, this);
    ModuloFinestre::EseguiModale(lista);
    // The choice is judged by the code, not by the dialog's result. Without one the method returns
    // and this dialog stays open with its fields as typed, ready for a new search.
    if (lista.ArticoloCodice.trimmed().isEmpty()) return;
    ArticoloCodice = lista.ArticoloCodice;
    ArticoloDescrizione = lista.ArticoloDescrizione;
    accept();
}

void frmSearchArt::cmdCancel_Click() {
    ArticoloCodice.clear();
    ArticoloDescrizione.clear();
    reject();
}

void frmSearchArt::keyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // Cleared before the search, since cmdOK_Click can run the modal list and close this
        // dialog before it returns.
        keyAscii = 0;
        cmdOK_Click();
    }
}

frmArtTrovati::frmArtTrovati(CSearchArt& ricerca, QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmArtTrovati"_s);
    setWindowTitle(u"Articoli Selezionati"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame::EtichettaTitolo(this, u"    Articoli Selezionati"_s));
    // Company name, then the current line if one is set, as in " LINEA: 01 UOMO" after the name.
    // An unknown line shows its code alone, and an unknown company leaves the label empty.
    QString ditta;
    if (auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente)) {
        ditta = azienda->ragioneSociale.trimmed();
        if (!gLineaCorrente.trimmed().isEmpty()) {
            ditta += u" LINEA: "_s + gLineaCorrente.trimmed();
            if (auto linea = azienda->Linee().Item(gLineaCorrente))
                ditta += u" "_s + linea->descrizione.trimmed();
        }
    }
    label1 = new QLabel(ditta, this);
    label1->setObjectName(u"label1"_s);
    v->addWidget(label1);
    Griglia = frame::Controllo<QTableWidget>(this, u"Griglia"_s, u"Articoli trovati"_s);
    // The arrows move among the rows; Tab goes on to the buttons.
    Griglia->setTabKeyNavigation(false);
    Griglia->setColumnCount(3);
    Griglia->setHorizontalHeaderLabels({u"Articolo"_s, u"descrizione"_s, u"descrizione2"_s});
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->hide();
    // 2005, 2100 and 2100 twips at 15 twips a pixel.
    Griglia->setColumnWidth(0, 134);
    Griglia->setColumnWidth(1, 140);
    Griglia->setColumnWidth(2, 140);
    Griglia->horizontalHeader()->setStretchLastSection(true);
    Griglia->setMinimumSize(460, 300);
    // The rows are collected first because the grid needs their number before it is filled.
    // Reading moves the result forward to its end. If it fails midway, the error is logged and the
    // rows read so far are still shown.
    QList<QStringList> righe;
    try {
        auto& rs = ricerca.SearchResult;
        for (; !rs.eof(); rs.moveNext())
            righe.push_back({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString()});
    } catch (const dao::Error& e) {
        frame::Log(u"frmArtTrovati"_s, u"Form_Load"_s, e.description());
    }
    Griglia->setUpdatesEnabled(false);
    Griglia->setRowCount(righe.size());
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < 3; ++c) Griglia->setItem(r, c, new QTableWidgetItem(righe[r][c]));
    Griglia->setUpdatesEnabled(true);
    v->addWidget(Griglia);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Nuova Ricerca"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdCancel);
    v->addLayout(p);
    connect(Griglia, &QTableWidget::cellClicked, this, [this](int r, int) { Griglia_Click(r); });
    connect(Griglia, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Griglia_DblClick(r); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    ModuleMain::ImpostaForm(this);
    resize(620, 420);
}

void frmArtTrovati::Griglia_Click(int riga) {
    // Inside this range item() is never null here, because the constructor gave each row its three
    // items.
    if (riga < 0 || riga >= Griglia->rowCount()) return;
    ArticoloCodice = Griglia->item(riga, 0)->text();
    ArticoloDescrizione = Griglia->item(riga, 1)->text();
}

void frmArtTrovati::Griglia_DblClick(int riga) {
    // Enter arrives here without a click before it, so the row has to be recorded first. A row
    // with an empty code does not close the list.
    Griglia_Click(riga);
    if (!ArticoloCodice.isEmpty()) accept();
}

void frmArtTrovati::cmdCancel_Click() {
    // A single click may already have recorded a row; clearing it tells the search dialog that
    // nothing was chosen.
    ArticoloCodice.clear();
    ArticoloDescrizione.clear();
    reject();
}

void frmArtTrovati::keyPress(int& keyAscii) {
    // Enter picks the current row, as a double click does.
    if (keyAscii == 13 && Griglia->currentRow() >= 0) {
        keyAscii = 0;
        Griglia_DblClick(Griglia->currentRow());
        return;
    }
    // Other keys, and Enter while no row is current, get the handling shared by the forms.
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
