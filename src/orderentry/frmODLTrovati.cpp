/*
 * Lists the orders found in a read-only grid and lets one of them be chosen. The constructor
 * builds the window and fills the grid through CaricaGriglia; a double click, or Enter caught by
 * eventFilter, ends in Griglia_DblClick, which reads series and number back from the row's cells
 * and accepts. The caller reads SerieODL and NumeroODL once the dialog has closed; the cancel
 * button rejects and leaves them as they were.
 */
#include "orderentry/frmODLTrovati.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

frmODLTrovati::frmODLTrovati(const std::vector<RicercaOrdini::OrdineTrovato>& T, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"frmODLTrovati"_s);
    setWindowTitle(u"Ordini Trovati"_s);
    auto* v = new QVBoxLayout(this);
    auto* titolo = frame::EtichettaTitolo(this, u"    Ordini Trovati"_s);
    titolo->setObjectName(u"Label7"_s);
    v->addWidget(titolo);
    Griglia = frame::Controllo<QTableWidget>(this, u"Griglia"_s, u"Ordini trovati"_s);
    // The arrows move among the rows; Tab goes on to the buttons.
    Griglia->setTabKeyNavigation(false);
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    Griglia->verticalHeader()->hide();
    Griglia->installEventFilter(this);
    v->addWidget(Griglia, 1);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Nuova Ricerca"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdCancel);
    v->addLayout(p);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(Griglia, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) { Griglia_DblClick(riga); });
    CaricaGriglia(T);
    ModuleMain::ImpostaForm(this);
}

void frmODLTrovati::CaricaGriglia(const std::vector<RicercaOrdini::OrdineTrovato>& T) {
    // clear() drops the cells and the headings but keeps the grid's dimensions, so the counts and
    // the headings are set again after it.
    Griglia->clear();
    Griglia->setColumnCount(5);
    Griglia->setHorizontalHeaderLabels({u"Serie"_s, u"Numero"_s, u"Data"_s, u"Cliente"_s, u"Agente"_s});
    Griglia->setRowCount(static_cast<int>(T.size()));
    for (int r = 0; r < static_cast<int>(T.size()); ++r) {
        const auto& o = T[static_cast<size_t>(r)];
        const QStringList celle{o.Serie, QString::number(o.Numero), o.Data, o.Cliente, o.Agente};
        for (int c = 0; c < celle.size(); ++c) Griglia->setItem(r, c, new QTableWidgetItem(celle[c]));
    }
    // 700, 700, 1000, 3800 and 2445 twips at 15 twips a pixel.
    // Those widths are the least: a column grows to show its heading and every value whole.
    const int larghezze[] = {47, 47, 67, 253, 163};
    // Measuring has to follow the filling. A number column measured at 60 pixels stays 60, one
    // measured at 30 becomes 47.
    Griglia->resizeColumnsToContents();
    for (int c = 0; c < 5; ++c) Griglia->setColumnWidth(c, std::max(larghezze[c], Griglia->columnWidth(c)));
    Griglia->horizontalHeader()->setStretchLastSection(true);
    Griglia->setMinimumSize(600, 320);
    // Without a current row, Enter chooses nothing until the user has moved to an order.
    Griglia->setCurrentCell(-1, -1);
}

void frmODLTrovati::Griglia_DblClick(int riga) {
    // The heading row holds no order: nothing is chosen.
    if (riga >= 0 && riga < Griglia->rowCount()) {
        bool ok = false;
        // An unreadable number or 0 leaves NumeroODL at 0, and the dialog still closes as
        // accepted: the caller must go by the number, not by the result.
        const qint32 numero = Griglia->item(riga, 1)->text().trimmed().toInt(&ok);
        if (ok && numero != 0) {
            SerieODL = Griglia->item(riga, 0)->text();
            NumeroODL = numero;
        }
    }
    accept();
}

void frmODLTrovati::cmdCancel_Click() {
    reject();
}

void frmODLTrovati::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

bool frmODLTrovati::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == Griglia && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && Griglia->currentRow() >= 0) {
            Griglia_DblClick(Griglia->currentRow());
            // The key is consumed here, so the dialog does not also press a default button with
            // it.
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}
