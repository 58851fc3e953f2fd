/*
 * Asks for a count in a small modal dialog and leaves the answer in Numero. Mostra fills the box
 * from Numero, so a caller sets the preset first and reads the same field afterwards. Confirming
 * stores the checked count and marks it as confirmed; the close button stores -1. Both ways out
 * pass through done, which looks at that mark.
 */
#include "orderentry/frmNtipi.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

frmNtipi::frmNtipi(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmNtipi"_s);
    setWindowTitle(u"Varia Nr T+CC"_s);
    auto* g = new QGridLayout(this);
    Label7 = frame::EtichettaTitolo(this, u"    Numero Tipi e Cartelle"_s);
    Label7->setObjectName(u"Label7"_s);
    g->addWidget(Label7, 0, 0, 1, 2);
    txtNumero = frame::Controllo<QLineEdit>(this, u"txtNumero"_s);
    txtNumero->setAlignment(Qt::AlignRight);
    label1 = frame::Etichetta(this, u"label1"_s, u"Numero T+CC"_s, txtNumero);
    g->addWidget(label1, 1, 0);
    g->addWidget(txtNumero, 1, 1);
    cmdRegistra = frame::Pulsante(this, u"cmdRegistra"_s, u"Conferma"_s);
    cmdUscita = frame::Pulsante(this, u"cmdUscita"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdRegistra);
    p->addWidget(cmdUscita);
    g->addLayout(p, 2, 0, 1, 2);
    setTabOrder(txtNumero, cmdRegistra);
    setTabOrder(cmdRegistra, cmdUscita);
    connect(cmdRegistra, &QPushButton::clicked, this, [this] { cmdRegistra_Click(); });
    connect(cmdUscita, &QPushButton::clicked, this, [this] { cmdUscita_Click(); });
    setFixedSize(sizeHint());
}

int frmNtipi::Mostra() {
    Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

void frmNtipi::Form_Load() {
    ModuleMain::ImpostaForm(this);
    txtNumero->setText(QString::number(Numero));
    setFixedSize(sizeHint());
}

void frmNtipi::cmdRegistra_Click() {
    double n = 0;
    double arrotondato = 0;
    try {
        // The text is read as a number and then rounded, so both values are at hand for the test
        // below: 0.2 is above zero but rounds to 0 and is refused.
        n = vb::Val(txtNumero->text());
        arrotondato = vb::Round(n);
    } catch (const std::exception&) {
        // Infinity fails the upper limit below, so a text that cannot be converted ends in the
        // same message as a zero.
        n = arrotondato = std::numeric_limits<double>::infinity();
    }
    // A count past the largest whole number is no count at all: it is refused like zero, never
    // taken as the preset.
    if (!(n > 0) || !(arrotondato >= 1) || !(arrotondato <= std::numeric_limits<qint32>::max())) {
        Msg::Messaggio(u"Numero tipi e Cartelle Obbligatorio !!"_s, platform::vbCritical + platform::vbSystemModal);
        return;
    }
    // Number and mark must both be set before accept(), because accept() calls done(), which puts
    // -1 in Numero while the mark is missing.
    Numero = static_cast<qint32>(arrotondato);
    confermato_ = true;
    accept();
}

void frmNtipi::cmdUscita_Click() {
    Numero = -1;
    reject();
}

// QDialog sends accept() and reject() through here, and Escape ends in reject(), so an unconfirmed
// exit gets its -1 without a handler of its own.
void frmNtipi::done(int r) {
    // However the dialog goes away, only "Conferma" confirms a count.
    if (!confermato_) Numero = -1;
    QDialog::done(r);
}

// The code is changed in place: a digit passes unchanged, while another key in the number box,
// such as the comma, becomes 0 with a beep. With the focus elsewhere, keys are left as they are.
void frmNtipi::keyPress(int& keyAscii) {
    if (focusWidget() != txtNumero) return;
    if (keyAscii >= '0' && keyAscii <= '9') return;
    keyAscii = 0;
    QApplication::beep();
}
