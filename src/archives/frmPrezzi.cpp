/*
 * Shows the price rows of the current article in a grid and writes each accepted edit at once.
 * Carica reads the rows into righe_ and copies them to the grid, so that grid row r and righe_[r]
 * describe the same price. An edited cell reaches DBGrid1_BeforeColUpdate through cellChanged,
 * which also fires when the code itself fills a cell; caricando_ marks those moments so that they
 * are ignored. Copying a row ends with a new Carica, because the list has grown.
 */
#include "archives/frmPrezzi.h"

#include "archives/GlobaliArticoli.h"
#include "base/Globals.h"
#include "platform/dao/Dao.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

frmPrezzi::frmPrezzi(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmPrezzi"_s);
    setWindowTitle(u"Prezzi di Listino"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Prezzi di Listino"_s), 0, 0, 1, 3);
    DBGrid1 = frame::Controllo<QTableWidget>(this, u"DBGrid1"_s, u"Prezzi di listino dell'articolo"_s);
    DBGrid1->setColumnCount(6);
    DBGrid1->setHorizontalHeaderLabels(
        {u"Descrizione Area di Vendita"_s, u"T"_s, u"C"_s, u"Prezzo"_s, QString(), u"Copia"_s});
    DBGrid1->setColumnHidden(colCodice, true);
    DBGrid1->setColumnWidth(colDescrizione, 260);
    DBGrid1->setColumnWidth(colT, 40);
    DBGrid1->setColumnWidth(colC, 40);
    DBGrid1->setColumnWidth(colPrezzo, 110);
    DBGrid1->setColumnWidth(colCopia, 70);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f(u"Courier New"_s, 9);
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    DBGrid1->setFont(f);
    DBGrid1->setMinimumSize(560, 300);
    g->addWidget(DBGrid1, 1, 0, 1, 3);
    cmdCopia = frame::Pulsante(this, u"cmdCopia"_s, u"Copia &Riga"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    g->addWidget(cmdCopia, 2, 1);
    g->addWidget(cmdCancel, 2, 2);
    g->setColumnStretch(0, 1);
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { DBGrid1_BeforeColUpdate(r, c); });
    // The signal comes for a click in any column; only the "Copia" cell copies its row.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == colCopia) DBGrid1_ButtonClick(r);
    });
    connect(cmdCopia, &QPushButton::clicked, this, [this] { DBGrid1_ButtonClick(DBGrid1->currentRow()); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The signals are already connected at this point, so Carica must raise caricando_ while it
    // fills the cells.
    Carica();
    ModuleMain::ImpostaForm(this);
}

void frmPrezzi::Carica() {
    caricando_ = true;
    try {
        righe_ = ModuloArticolo::CaricaPrezzi(gSerialArticoloCorrente, archivi::CollezioniCorrenti());
    } catch (const dao::Error& e) {
        // An empty righe_ also empties the grid below, so no row remains that could be edited
        // against stale data.
        righe_.clear();
        Msg::Messaggio(e.description(), platform::vbCritical);
    }
    DBGrid1->setRowCount(int(righe_.size()));
    for (int r = 0; r < int(righe_.size()); ++r) {
        const auto& p = righe_[r];
        // The order must match the Colonna enum, because the loop index serves as the column
        // number.
        const QString celle[] = {p.descrizione, p.tipoColore, p.codiceCosto, p.prezzo, p.codice, u"Copia"_s};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(celle[c]);
            // Table items are editable by default, so the description, the code and the copy cell
            // have the flag removed.
            if (c == colDescrizione || c == colCopia || c == colCodice) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == colPrezzo) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == colCopia) item->setToolTip(u"Copia la riga in una nuova riga dello stesso listino"_s);
            DBGrid1->setItem(r, c, item);
        }
    }
    caricando_ = false;
}

// Runs after the cell has changed, so the old value survives only in righe_. The row is written
// first and righe_ is updated only on success; a refusal puts the old text back.
void frmPrezzi::DBGrid1_BeforeColUpdate(int riga, int colonna) {
    if (caricando_ || riga < 0 || riga >= int(righe_.size())) return;
    if (colonna != colT && colonna != colC && colonna != colPrezzo) return;
    auto* item = DBGrid1->item(riga, colonna);
    // A copy and not a reference: it supplies the text to restore, and ScriviPrezzo receives it
    // beside the new row as the values last read.
    const ModuloArticolo::RigaPrezzo letta = righe_[riga];
    ModuloArticolo::RigaPrezzo nuova = letta;
    QString valore = item->text();
    // An emptied cell counts as one blank, which passes the one-character test for type and cost.
    if (valore.trimmed().isEmpty()) valore = u" "_s;
    auto ripristina = [&] {
        caricando_ = true;
        item->setText(colonna == colT ? letta.tipoColore : colonna == colC ? letta.codiceCosto : letta.prezzo);
        caricando_ = false;
    };
    if (colonna == colPrezzo) {
        if (!ModuloArticolo::ControllaPrezzo(valore)) {
            ripristina();
            Msg::Messaggio(u"Formato Numerico Prezzo non valido."_s);
            return;
        }
        // Right-aligned to eight places: "12,50" becomes three blanks followed by "12,50".
        nuova.prezzo = vb::Format(valore.trimmed(), u"@@@@@@@@"_s);
    } else {
        // "a" is stored as "A", while "ab" is refused. The text is not trimmed, so " a" counts as
        // two characters and is refused too.
        valore = valore.toUpper();
        if (valore.size() > 1) {
            ripristina();
            Msg::Messaggio(u"Un solo carattere per Tipo Colore e Codice Costo."_s, platform::vbCritical);
            return;
        }
        (colonna == colT ? nuova.tipoColore : nuova.codiceCosto) = valore;
    }
    QString errore;
    if (!ModuloArticolo::ScriviPrezzo(gSerialArticoloCorrente, letta, nuova, &errore)) {
        ripristina();
        Msg::Messaggio(errore, platform::vbCritical);
        return;
    }
    // The next edit of this row starts from these values. The cell then gets the normalised text
    // under the guard, or setText would start this method again.
    righe_[riga] = nuova;
    caricando_ = true;
    item->setText(colonna == colT ? nuova.tipoColore : colonna == colC ? nuova.codiceCosto : nuova.prezzo);
    caricando_ = false;
}

void frmPrezzi::DBGrid1_ButtonClick(int riga) {
    // cmdCopia passes the current row, which is -1 when the grid has none.
    if (riga < 0 || riga >= int(righe_.size())) return;
    QString errore;
    if (ModuloArticolo::CopiaRigaPrezzo(gSerialArticoloCorrente, righe_[riga], &errore)) {
        Carica();
        return;
    }
    // The incomplete row has had its own message.
    if (errore != u"Completa i dati prima di Copiare la Riga!!!"_s) Msg::Messaggio(errore, platform::vbCritical);
}

void frmPrezzi::cmdCancel_Click() {
    // Edits were written as they were made, so closing has nothing left to save or undo.
    accept();
}
