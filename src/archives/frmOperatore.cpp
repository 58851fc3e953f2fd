/*
 * Edits one operator in a modal dialog and answers with a single text, the code and the name
 * joined by a bar. updateOperatore and newOperatore both go through Mostra, which splits the given
 * text into the fields, runs the dialog and returns risultato_. That member carries the answer:
 * Mostra presets it with the given text, cmdOK_Click replaces it with the checked input and
 * cmdCancel_Click empties it.
 */
#include "archives/frmOperatore.h"

#include "archives/ModuloOperatori.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

frmOperatore::frmOperatore(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOperatore"));
    setWindowTitle(ModuleMain::Traduci(QStringLiteral("Operatore")));
    auto* l = new QVBoxLayout(this);
    l->addWidget(frame::EtichettaTitolo(this, ModuleMain::Traduci(QStringLiteral("    Operatore"))));
    auto* g = new QGridLayout;
    txtCodiceOperatore = frame::Controllo<QLineEdit>(this, QStringLiteral("txtCodiceOperatore"));
    txtCodiceOperatore->setMaxLength(2);
    txtNominativoOperatore = frame::Controllo<QLineEdit>(this, QStringLiteral("txtNominativoOperatore"));
    txtNominativoOperatore->setMaxLength(255);
    g->addWidget(frame::Etichetta(this, QStringLiteral("lblCodice"), ModuleMain::Traduci(QStringLiteral("Codice Operatore")),
                                  txtCodiceOperatore),
                 0, 0);
    g->addWidget(txtCodiceOperatore, 0, 1);
    g->addWidget(frame::Etichetta(this, QStringLiteral("lblNominativo"), ModuleMain::Traduci(QStringLiteral("Nominativo")),
                                  txtNominativoOperatore),
                 1, 0);
    g->addWidget(txtNominativoOperatore, 1, 1);
    l->addLayout(g);
    auto* b = new QHBoxLayout;
    cmdOK = frame::Pulsante(this, QStringLiteral("cmdOK"), ModuleMain::Traduci(QStringLiteral("Conferma")));
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), ModuleMain::Traduci(QStringLiteral("Chiudi")));
    b->addStretch(1);
    b->addWidget(cmdOK);
    b->addWidget(cmdCancel);
    l->addLayout(b);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    setTabOrder(txtCodiceOperatore, txtNominativoOperatore);
    setTabOrder(txtNominativoOperatore, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
}

frmOperatore::~frmOperatore() {
    frame::StaccaControlli(this);
}

QString frmOperatore::updateOperatore(const QString& testo) {
    return Mostra(testo, true);
}

QString frmOperatore::newOperatore(const QString& testo) {
    return Mostra(testo, false);
}

QString frmOperatore::Mostra(const QString& testo, bool modifica) {
    // Set before the dialog runs, so that a close through neither button answers with the text
    // unchanged.
    risultato_ = testo;
    ModuleMain::ImpostaForm(this);
    const QStringList parti = testo.split(QLatin1Char('|'));
    // More than two parts are accepted because the operator list passes "01|ROSSI|", which splits
    // into three. An empty text splits into one part and leaves the fields blank.
    if (parti.size() >= 2) {
        txtCodiceOperatore->setText(parti[0]);
        txtNominativoOperatore->setText(parti[1]);
    }
    // In a change the code is locked, since it identifies the stored operator; the focus then goes
    // to the name, as a disabled field cannot take it.
    txtCodiceOperatore->setEnabled(!modifica);
    (modifica ? txtNominativoOperatore : txtCodiceOperatore)->setFocus();
    ModuloFinestre::EseguiModale(*this);
    return risultato_;
}

void frmOperatore::cmdOK_Click() {
    const ModuloOperatori::Operatore op{txtCodiceOperatore->text(), txtNominativoOperatore->text()};
    // Controlla answers with the reason for a refusal, or an empty text when the operator is
    // valid. The focus goes to the code when it is blank or contains the separator, otherwise to
    // the name.
    if (const QString motivo = ModuloOperatori::Controlla(op); !motivo.isEmpty()) {
        Msg::Messaggio(motivo, 0);
        (op.codice.trimmed().isEmpty() || op.codice.contains(QLatin1Char('|')) ? txtCodiceOperatore
                                                                               : txtNominativoOperatore)
            ->setFocus();
        return;
    }
    // Both parts are trimmed and no bar follows the name: "7 " and " ROSSI" give "7|ROSSI".
    risultato_ = op.codice.trimmed() + QLatin1Char('|') + op.nominativo.trimmed();
    accept();
}

void frmOperatore::cmdCancel_Click() {
    risultato_.clear();
    reject();
}
