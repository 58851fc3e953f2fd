/*
 * Builds a modal dialog of three upper-case text fields and joins them into one group name. The
 * constructor creates the controls and lowers the shared flag gSceltaAnnullata, then Mostra runs
 * the dialog until it closes. cmdOK_Click sets NomeGruppo once all three fields are filled;
 * cmdCancel_Click raises the flag instead.
 */
#include "archives/frmNewGruppo.h"

#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

frmNewGruppo::frmNewGruppo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewGruppo"));
    setWindowTitle(QStringLiteral("Definizione Nuovo Area di Vendita"));
    auto* l = new QVBoxLayout(this);
    // Design captions: the dialog is neither translated nor rescaled.
    l->addWidget(frame::EtichettaTitolo(this, QStringLiteral("    Definizione Nuovo Area di Vendita")));
    auto* g = new QGridLayout;
    // The label takes its object name from the field's, with the first three letters replaced:
    // "txtGruppo" gives "lblGruppo".
    const auto campo = [&](const QString& nome, const QString& etichetta, int lunghezza, int riga) {
        auto* c = frame::Controllo<QLineEdit>(this, nome);
        c->setMaxLength(lunghezza);
        c->setToolTip(etichetta);
        archivi::Maiuscole(c);
        g->addWidget(frame::Etichetta(this, QStringLiteral("lbl") + nome.mid(3), etichetta, c), riga, 0);
        g->addWidget(c, riga, 1);
        return c;
    };
    txtGruppo = campo(QStringLiteral("txtGruppo"), QStringLiteral("Area di Vendita"), 10, 0);
    txtDivisa = campo(QStringLiteral("txtDivisa"), QStringLiteral("Divisa"), 5, 1);
    txtUM = campo(QStringLiteral("txtUM"), QStringLiteral("UM"), 2, 2);
    l->addLayout(g);
    auto* b = new QHBoxLayout;
    cmdOK = frame::Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("Conferma"));
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), QStringLiteral("Chiudi"));
    b->addStretch(1);
    b->addWidget(cmdOK);
    b->addWidget(cmdCancel);
    l->addLayout(b);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    setTabOrder(txtGruppo, txtDivisa);
    setTabOrder(txtDivisa, txtUM);
    setTabOrder(txtUM, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    // Closing the window without a button leaves this false, so a caller must also test NomeGruppo
    // for empty.
    gSceltaAnnullata = false;
}

frmNewGruppo::~frmNewGruppo() {
    frame::StaccaControlli(this);
}

void frmNewGruppo::Mostra() {
    txtGruppo->setFocus();
    ModuloFinestre::EseguiModale(*this);
}

void frmNewGruppo::cmdOK_Click() {
    // Checked in tab order: the first field that is empty or holds only blanks gets the focus, and
    // the dialog stays open.
    for (QLineEdit* c : {txtGruppo, txtDivisa, txtUM})
        if (c->text().trimmed().isEmpty()) {
            Msg::Messaggio(QStringLiteral("Inserire tutti i dati della nuova Area di Vendita"));
            c->setFocus();
            return;
        }
    // "DONNA", "EUR" and "PZ" give "DONNA # EUR/PZ". The length limits above keep the result
    // within 10 + 3 + 5 + 1 + 2 = 21 characters.
    NomeGruppo = txtGruppo->text().trimmed() + QStringLiteral(" # ") + txtDivisa->text().trimmed() +
                 QLatin1Char('/') + txtUM->text().trimmed();
    accept();
}

void frmNewGruppo::cmdCancel_Click() {
    gSceltaAnnullata = true;
    reject();
}
