/*
 * Prints labels for one colour code. Leaving the code field tries to derive the serial and locks
 * the serial field when that works; otherwise the user types it. OK checks both values, has the
 * label rows written into the work database held by lavoro_, installs the template and opens the
 * preview. The current company decides whether a numeric code becomes a serial by arithmetic or
 * goes through the lookup.
 */
#include "archiveprint/frmEtiColori.h"

#include "archiveprint/EtichetteLavoro.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "platform/report/Report.h"
#include "reports/ModuloReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Stands outside any namespace because Q_INIT_RESOURCE cannot be used inside one. It must run
// before the ":/etichette" path is read.
static void InizializzaRisorseEtichette() {
    Q_INIT_RESOURCE(orvel);
}

using namespace Qt::StringLiterals;
using etichette::Avviso;

namespace {

// Answers false with no application object or an unknown company, so the numeric rule then
// applies. The trimmed name must match exactly, capitals included.
bool Duve() {
    if (!gApplicazione.Esiste()) return false;
    auto ditta = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    return ditta && ditta->ragioneSociale.trimmed() == u"DUVE";
}

}  // namespace

frmEtiColori::frmEtiColori(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmEtiColori"_s);
    setWindowTitle(u"Stampa Etichette Colori"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = etichette::Intestazione(this, l, u"    Stampa Etichette Colori"_s);
    auto* g = new QGridLayout;
    txtCodiceArticolo = frame::Controllo<QLineEdit>(this, u"txtCodiceArticolo"_s);
    txtCodiceArticolo->setMaxLength(18);
    archivi::Maiuscole(txtCodiceArticolo);
    g->addWidget(frame::Etichetta(this, u"label1"_s, u"Codice Colori"_s, txtCodiceArticolo), 0, 0);
    g->addWidget(txtCodiceArticolo, 0, 1);
    txtSerial = frame::Controllo<QLineEdit>(this, u"txtSerial"_s);
    txtSerial->setAlignment(Qt::AlignRight);
    g->addWidget(frame::Etichetta(this, u"Label2"_s, u"Serial"_s, txtSerial), 1, 0);
    g->addWidget(txtSerial, 1, 1);
    l->addLayout(g);
    etichette::Pulsanti(this, l, cmdOK, cmdCancel);

    // Fires on Enter and on loss of focus, so a click that moves the focus to OK derives the
    // serial before cmdOK_Click reads it.
    connect(txtCodiceArticolo, &QLineEdit::editingFinished, this, [this] { txtCodiceArticolo_Validate(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    ModuleMain::ImpostaForm(this);
    txtCodiceArticolo->setFocus();
}

frmEtiColori::~frmEtiColori() {
    frame::StaccaControlli(this);
}

QString frmEtiColori::DatabaseLavoro() const {
    return lavoro_.Percorso();
}

void frmEtiColori::txtCodiceArticolo_Validate() {
    const QString codice = txtCodiceArticolo->text().trimmed();
    // Code 123 gives serial 900123. The field is then locked, so the derived value cannot be typed
    // over.
    if (!Duve() && vb::IsNumeric(codice)) {
        txtSerial->setText(etichette::TestoNumero(vb::Val(codice) + 900000));
        txtSerial->setEnabled(false);
        return;
    }
    const QString serial = etichette::SerialColore(codice, false);
    // An empty answer means no serial could be found, so the field is opened for typing.
    if (serial.isEmpty()) {
        txtSerial->setEnabled(true);
        return;
    }
    txtSerial->setText(serial);
    txtSerial->setEnabled(false);
}

void frmEtiColori::cmdOK_Click() {
    const QString codice = txtCodiceArticolo->text().trimmed();
    const QString numero = txtSerial->text().trimmed();
    if (codice.isEmpty()) {
        Avviso(u"Codice Colore Obbligatorio!!"_s, txtCodiceArticolo);
        return;
    }
    if (numero.isEmpty()) {
        Avviso(u"Serial Colore Obbligatorio!!"_s, txtSerial);
        return;
    }
    // The limit itself is refused: 900000 fails and 900001 passes. It applies only where Validate
    // would have used the arithmetic.
    if (!Duve() && vb::IsNumeric(codice) && vb::Val(numero) <= 900000) {
        Avviso(u"il Serial Colore deve essere maggiore di 900000!!"_s, txtSerial);
        return;
    }
    QString serial = etichette::Zeri(numero, 6);
    QString serialSerie = u" "_s;
    const bool preparato = lavoro_.Prepara(objectName(), [&](dao::Database& lavoro) {
        ModuloArchivi::PreparaEtichetteArticoli(lavoro, u" "_s, u" "_s, codice, u" "_s, serial, serialSerie, 4, 20);
    });
    // Without prepared rows there is nothing to preview; the window stays open with the fields as
    // typed.
    if (!preparato) return;
    // The colour template lives in the report folder itself, not in a language folder.
    InizializzaRisorseEtichette();
    report::InstallTemplates(u":/etichette"_s, ModuloReport::CartellaReport());
    lavoro_.Mostra(u"Eticol.rpt"_s, u"Stampa Etichette Colore"_s, false);
}

void frmEtiColori::cmdCancel_Click() {
    reject();
}

void frmEtiColori::keyPress(int& keyAscii) {
    // Both calls share the key by reference, so the digit filter sees it as the general handling
    // left it.
    ModuleMain::GestisciTastiForm(this, keyAscii);
    etichette::SoloCifre(focusWidget(), txtSerial, keyAscii);
}
