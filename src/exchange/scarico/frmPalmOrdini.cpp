/*
 * Lists order files in a modal dialog and answers with the path of the one the user confirms.
 * SelezioneOrdine turns each entry into a row, keeps the path as hidden data on column 0, then
 * blocks in the modal run. The confirm and cancel handlers end that run, and selectedItem carries
 * the answer from them back to SelezioneOrdine.
 */
#include "exchange/scarico/frmPalmOrdini.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRuoloChiave = Qt::UserRole;
}

frmPalmOrdini::frmPalmOrdini(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmPalmOrdini"_s);
    setWindowTitle(u"Ordini"_s);
    auto* v = new QVBoxLayout(this);
    lblTitolo = frame::EtichettaTitolo(this, u"Ordini"_s);
    v->addWidget(lblTitolo);
    LV = frame::Controllo<QTreeWidget>(this, u"LV"_s, u"Ordini del palmare"_s);
    LV->setColumnCount(3);
    LV->setHeaderLabels({u"Ordine"_s, u"Operatore"_s, u"Data"_s});
    LV->setRootIsDecorated(false);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setAllColumnsShowFocus(true);
    LV->setMinimumSize(600, 300);
    v->addWidget(LV, 1);
    cmdConferma = frame::Pulsante(this, u"cmdConferma"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdConferma);
    p->addWidget(cmdCancel);
    v->addLayout(p);
    connect(cmdConferma, &QPushButton::clicked, this, [this] { cmdConferma_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        // cmdConferma_Click reads the selection, so the double-clicked row is made current before
        // it runs.
        LV->setCurrentItem(item);
        cmdConferma_Click();
    });
    // Confirming needs a row: with none selected there is nothing to confirm.
    connect(LV, &QTreeWidget::itemSelectionChanged, this,
            [this] { cmdConferma->setEnabled(!LV->selectedItems().isEmpty()); });
    cmdConferma->setEnabled(false);
    ModuleMain::ImpostaForm(this);
}

QString frmPalmOrdini::SelezioneOrdine(const QStringList& filesColl) {
    // Cleared before the window opens, so closing it with Esc, which does not pass through
    // cmdCancel_Click, still answers an empty text.
    selectedItem.clear();
    LV->clear();
    for (const QString& voce : filesColl) {
        const QStringList parti = voce.split(u'|');
        if (parti.size() < 4) continue;
        // The count is that of the whole list, not of the rows added: one good entry beside a
        // malformed one still opens the window.
        if (filesColl.size() == 1) return parti[3];
        auto* item = new QTreeWidgetItem(LV, {parti[0], parti[1], parti[2]});
        item->setData(0, kRuoloChiave, parti[3]);
        item->setToolTip(0, parti[3]);
    }
    if (LV->topLevelItemCount() == 0) return {};
    // Selecting the first row fires itemSelectionChanged, and that enables cmdConferma.
    LV->setCurrentItem(LV->topLevelItem(0));
    AdattaColonne();
    ModuloFinestre::EseguiModale(*this);
    return selectedItem;
}

void frmPalmOrdini::cmdConferma_Click() {
    const auto scelti = LV->selectedItems();
    if (scelti.isEmpty()) return;
    selectedItem = scelti.first()->data(0, kRuoloChiave).toString().trimmed();
    accept();
}

void frmPalmOrdini::cmdCancel_Click() {
    selectedItem.clear();
    reject();
}

void frmPalmOrdini::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    AdattaColonne();
}

// Two sixths for the file, one for the operator, three for the date.
void frmPalmOrdini::AdattaColonne() {
    // A viewport 600 wide gives 200 and 100; the stretched last section takes the remaining 300.
    const int w = LV->viewport()->width();
    LV->setColumnWidth(0, w * 2 / 6);
    LV->setColumnWidth(1, w / 6);
    LV->header()->setStretchLastSection(true);
}
