/*
 * Offers several candidate sales areas in a modal window and returns the text of the one picked.
 * SceltaSetAreaVendita builds the entries, runs the window and returns risposta_, which the button
 * handlers fill before closing. frmStampa looks the answer up by exact text in its own list, so
 * the entry format must stay the same as in frmStampa::RiempiAree.
 */
#include "archiveprint/frmSceltaSetAreeVendita.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/dao/Dao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A column absent from the set reads as empty instead of raising an error.
QString Campo(const dao::Recordset& rs, const QString& nome) {
    if (rs.fieldIndex(nome) < 0) return {};
    return dao::text(rs.value(nome));
}

bool Greldano() {
    if (!gApplicazione.Esiste()) return false;
    auto ditta = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    // Only the first eight letters count, in either case, so "Greldano Srl" matches too.
    return ditta && ditta->ragioneSociale.toUpper().left(8) == u"GRELDANO";
}

}  // namespace

frmSceltaSetAreeVendita::frmSceltaSetAreeVendita(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmSceltaSetAreeVendita"_s);
    setWindowTitle(u"Area di Vendita/Divisa"_s);
    auto* l = new QVBoxLayout(this);
    cmbSetAreeVendita = frame::Controllo<QComboBox>(this, u"cmbSetAreeVendita"_s);
    cmbSetAreeVendita->setEditable(false);
    Label7 = frame::Etichetta(this, u"Label7"_s, u"Area di Vendita/Divisa"_s, cmbSetAreeVendita);
    l->addWidget(Label7);
    l->addWidget(cmbSetAreeVendita);
    auto* pulsanti = new QHBoxLayout;
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdAnnulla = frame::Pulsante(this, u"cmdAnnulla"_s, u"Annulla"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdAnnulla);
    l->addLayout(pulsanti);
    connect(cmdOK, &QPushButton::clicked, this, &frmSceltaSetAreeVendita::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmSceltaSetAreeVendita::cmdAnnulla_Click);
    ModuleMain::ImpostaForm(this);
}

QString frmSceltaSetAreeVendita::SceltaSetAreaVendita(dao::Recordset& righe) {
    // Escape or the title bar can close the dialog without cmdAnnulla_Click, so an answer from an
    // earlier call must be gone by now.
    risposta_.clear();
    const bool greldano = Greldano();
    QStringList voci;
    try {
        for (; !righe.eof(); righe.moveNext()) {
            // Code 12, "Italia", EUR and CM give "12 Italia EUR/CM".
            QString voce = Campo(righe, u"Codice"_s) + u" "_s + Campo(righe, u"Descrizione"_s) + u" "_s +
                           Campo(righe, u"Divisa"_s) + u"/"_s + Campo(righe, u"UM"_s);
            if (greldano) {
                const QString scelta = Campo(righe, u"Scelta_Coll"_s).trimmed();
                if (!scelta.isEmpty()) voce += u"   ---- "_s + scelta;
            }
            voci << voce;
        }
    } catch (const dao::Error& e) {
        // A read error ends the list early, but the rows gathered before it still count and can be
        // offered.
        frame::Log(objectName(), u"SceltaSetAreaVendita"_s, e.description());
    }
    if (voci.size() < 2) return {};
    cmbSetAreeVendita->clear();
    cmbSetAreeVendita->addItems(voci);
    // Undoes Qt's automatic choice of the first entry, so confirming without picking answers
    // empty.
    cmbSetAreeVendita->setCurrentIndex(-1);
    ModuloFinestre::EseguiModale(*this);
    return risposta_;
}

void frmSceltaSetAreeVendita::cmdOK_Click() {
    risposta_ = cmbSetAreeVendita->currentIndex() >= 0 ? cmbSetAreeVendita->currentText() : QString();
    accept();
}

void frmSceltaSetAreeVendita::cmdAnnulla_Click() {
    risposta_.clear();
    reject();
}

void frmSceltaSetAreeVendita::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
