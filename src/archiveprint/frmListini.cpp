/*
 * Collects a sales area, an optional product line and the bar-code choice, and hands them to the
 * callable in stampa_. The constructor sets the default print, builds the controls and loads the
 * lists once. Each area entry carries its position in the company's lookup list, which is turned
 * into an area code only when printing. That lookup list is a shared global, so it is made current
 * again before each print.
 */
#include "archiveprint/frmListini.h"

#include "archiveprint/StampaListini.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "frame/ModuleMainFiera.h"
#include "orders/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QFrame>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The lookup list of the working company becomes the current one (the one set before stays when
// the company has none).
void RendiCorrenteListaAzienda() {
    if (auto combo = gComboAziende.Item(gAziendaCorrente.trimmed())) gComboAziendaCorrente = combo;
}

}  // namespace

frmListini::frmListini(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmListini"_s);
    setWindowTitle(u"Stampa Listini"_s);
    // Set before the buttons are connected, since calling an empty std::function throws.
    // ImpostaStampa replaces it later.
    stampa_ = [](const QString& area, const QString& linea, bool barcode) {
        archiveprint::StampaListini(area, linea, barcode);
    };
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label7 = frame::EtichettaTitolo(this, u"    Stampa Listini"_s));
    Label7->setObjectName(u"Label7"_s);
    cmbArea = frame::Controllo<QComboBox>(this, u"cmbArea"_s);
    cmbArea->setEditable(false);
    LabelArea = frame::Etichetta(this, u"Label3_0"_s, u"Area di Vendita/Divisa"_s, cmbArea);
    ListLinee = frame::Controllo<QListWidget>(this, u"ListLinee"_s);
    ListLinee->setSelectionMode(QAbstractItemView::SingleSelection);
    LabelLinee = frame::Etichetta(this, u"Label3_1"_s, u"Linee"_s, ListLinee);
    chkBarCode = frame::Controllo<QCheckBox>(this, u"chkBarCode"_s);
    chkBarCode->setText(u"Barcode"_s);
    l->addWidget(LabelArea);
    l->addWidget(cmbArea);
    ShapeLinee = new QFrame(this);
    ShapeLinee->setObjectName(u"ShapeLinee"_s);
    ShapeLinee->setFrameShape(QFrame::Box);
    // The layout belongs to the frame, so the label and list added to it become the frame's
    // children.
    auto* riquadro = new QVBoxLayout(ShapeLinee);
    riquadro->addWidget(LabelLinee);
    riquadro->addWidget(ListLinee, 1);
    l->addWidget(ShapeLinee, 1);
    l->addWidget(chkBarCode);
    auto* pulsanti = new QHBoxLayout;
    cmdStampa = frame::Pulsante(this, u"cmdStampa"_s, u"Stampa"_s);
    cmdUscita = frame::Pulsante(this, u"cmdUscita"_s, u"Chiudi"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdStampa);
    pulsanti->addWidget(cmdUscita);
    l->addLayout(pulsanti);
    connect(cmdStampa, &QPushButton::clicked, this, &frmListini::cmdStampa_Click);
    connect(cmdUscita, &QPushButton::clicked, this, &frmListini::cmdUscita_Click);
    resize(460, 420);
    ModuleMain::ImpostaForm(this);
    Form_Load();
}

void frmListini::Form_Load() {
    RendiCorrenteListaAzienda();
    cmbArea->clear();
    if (gComboAziendaCorrente)
        for (int i = 0; i <= gComboAziendaCorrente->cmbArea_Count(); ++i)
            cmbArea->addItem(gComboAziendaCorrente->cmbArea_Scelta_Coll(i), i);
    // Qt selects the first entry added to an empty combo. Clearing that makes the user pick an
    // area, and cmdStampa_Click refuses to go on without one.
    cmbArea->setCurrentIndex(-1);
    chkBarCode->setChecked(false);
    ModuleMain::CaricaComboLinee(ListLinee);
    // With no line of the company in the fair there is nothing to choose.
    const bool linee = ListLinee->count() >= 2;
    LabelLinee->setVisible(linee);
    // The list is hidden itself, not just through its frame: isHidden(), which cmdStampa_Click
    // asks, stays false for a child whose parent alone is hidden.
    ListLinee->setVisible(linee);
    ShapeLinee->setVisible(linee);
}

void frmListini::cmdStampa_Click() {
    if (cmbArea->currentIndex() < 0) {
        Msg::Messaggio(u"Attenzione: Specificare l' Area di Vendita"_s);
        return;
    }
    RendiCorrenteListaAzienda();
    const int indice = cmbArea->currentData().toInt();
    QString linea;
    const int riga = ListLinee->currentRow();
    // No row (-1), row 0 or a current row that is not selected leaves the line empty, which prints
    // all lines. Otherwise the text up to the first blank is the code: "AB Camicie" gives "AB".
    if (!ListLinee->isHidden() && riga > 0 && ListLinee->item(riga)->isSelected())
        linea = ListLinee->item(riga)->text().section(u' ', 0, 0);
    // The stored position only has meaning in the company's own list, hence the refresh above.
    // Without a list the area code is empty.
    const QString area = gComboAziendaCorrente ? gComboAziendaCorrente->cmbArea_Codice(indice) : QString();
    stampa_(area, linea, chkBarCode->checkState() != Qt::Unchecked);
}

void frmListini::cmdUscita_Click() {
    reject();
}

void frmListini::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
