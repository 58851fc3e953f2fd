/*
 * Edits the code and description of a product line through two public variables. The first
 * showEvent copies them into the fields, leaving the code field pads a number to two digits, and
 * Conferma writes both fields back once neither is blank. Chiudi rejects the dialog without
 * touching the variables.
 */
#include "setup/frmLinea.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

frmLinea::frmLinea(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmLinea"_s);
    setWindowTitle(u"Linea di Prodotto dell'Azienda"_s);
    auto* griglia = new QGridLayout(this);

    lblTitolo = new QLabel(u"Linea di Prodotto dell'Azienda"_s, this);
    lblTitolo->setObjectName(u"lblTitolo"_s);
    QFont f = lblTitolo->font();
    f.setBold(true);
    lblTitolo->setFont(f);
    griglia->addWidget(lblTitolo, 0, 0, 1, 2);

    lblLinea = new QLabel(u"Codice Linea"_s, this);
    lblLinea->setObjectName(u"lblLinea"_s);
    txtLinea = new QLineEdit(this);
    txtLinea->setObjectName(u"txtLinea"_s);
    // Also cuts text set by code, so a longer linea would be shortened on loading;
    // txtLinea_Validate compares against this same limit.
    txtLinea->setMaxLength(2);
    txtLinea->setAccessibleName(u"Codice Linea"_s);
    lblLinea->setBuddy(txtLinea);
    griglia->addWidget(lblLinea, 1, 0);
    griglia->addWidget(txtLinea, 1, 1);

    lblDescr = new QLabel(u"Descrizione Linea"_s, this);
    lblDescr->setObjectName(u"lblDescr"_s);
    txtDescr = new QLineEdit(this);
    txtDescr->setObjectName(u"txtDescr"_s);
    txtDescr->setMaxLength(50);
    txtDescr->setMinimumWidth(320);
    txtDescr->setAccessibleName(u"Descrizione Linea"_s);
    lblDescr->setBuddy(txtDescr);
    griglia->addWidget(lblDescr, 2, 0);
    griglia->addWidget(txtDescr, 2, 1);

    auto* pulsanti = new QHBoxLayout();
    cmdOK = new QPushButton(u"Conferma"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new QPushButton(u"Chiudi"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    griglia->addLayout(pulsanti, 3, 0, 1, 2);

    // Fires when the field loses focus or Return is pressed, so padding normally happens before
    // cmdOK_Click reads the field.
    connect(txtLinea, &QLineEdit::editingFinished, this, [this] { txtLinea_Validate(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    ModuleMain::ImpostaForm(this);
}

frmLinea::~frmLinea() {
    // Has to run here, while the controls still exist: the base class destructor deletes the child
    // widgets afterwards.
    frame::StaccaControlli(this);
}

void frmLinea::showEvent(QShowEvent* event) {
    // The caller writes the variables before showing: they are the fields' start.
    if (!caricato_) Form_Load();
    QDialog::showEvent(event);
}

void frmLinea::Form_Load() {
    // Show events can come again, for instance after hiding the dialog; without this flag a later
    // one would overwrite what the user typed.
    caricato_ = true;
    txtLinea->setText(linea);
    txtDescr->setText(descrizione);
}

// A typed 7 becomes 07. With -5 the result would be -05, three characters, which setText would cut
// to -0; the size test prevents that.
void frmLinea::txtLinea_Validate() {
    const QString codice = vb::Format(txtLinea->text().trimmed(), u"00"_s);
    // A number that two characters cannot hold (a sign) stays as typed rather than cut.
    if (codice.size() <= txtLinea->maxLength()) txtLinea->setText(codice);
}

// Both checks come before the first assignment, so a refusal leaves the dialog open and both
// variables as they were.
void frmLinea::cmdOK_Click() {
    if (txtLinea->text().trimmed().isEmpty()) {
        Msg::Messaggio(u"Codice Linea Obbligatorio !!"_s, platform::vbCritical);
        return;
    }
    if (txtDescr->text().trimmed().isEmpty()) {
        Msg::Messaggio(u"Descrizione Linea Obbligatoria !!"_s, platform::vbCritical);
        return;
    }
    // The emptiness tests trim, the hand-over does not.
    linea = txtLinea->text();
    descrizione = txtDescr->text();
    accept();
}

void frmLinea::cmdCancel_Click() {
    reject();
}

// The key goes by reference to the shared form handler, which can therefore change it for the
// caller.
void frmLinea::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
