/*
 * Runs one small entry dialog in two forms, a colour or a series, chosen by the flag the
 * constructor receives. The caller fills Colore and MODIFICA between construction and showing, and
 * the first show event reads them through Form_Load. Confirming passes the fields to
 * ModuloColori::RegistraColore, and the dialog is accepted only when that returns true.
 */
#include "archives/frmColori.h"

#include "archives/ModuloColori.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "platform/Ui.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

frmColoreBase::frmColoreBase(bool serie, QWidget* parent) : QDialog(parent), serie_(serie) {
    setObjectName(serie ? u"frmSerie"_s : u"frmColori"_s);
    const QString titolo = serie ? u"Serie Alfanumerici"_s : u"Colori Alfanumerici"_s;
    setWindowTitle(titolo);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    "_s + titolo), 0, 0, 1, 3);
    int riga = 1;
    txtColore = frame::Controllo<QLineEdit>(this, u"txtColore"_s);
    txtColore->setMaxLength(serie ? 7 : 12);
    txtColore->setStyleSheet(u"QLineEdit { background: rgb(255, 255, 192); }"_s);
    archivi::Maiuscole(txtColore);
    g->addWidget(frame::Etichetta(this, u"label1_0"_s, serie ? u"Codice Serie"_s : u"Codice Colore"_s, txtColore), riga, 0);
    g->addWidget(txtColore, riga++, 1);
    // A series has no description: txtDescrizione stays null there, and the code that uses it
    // later has to test it. The row counter moves only when the field is made, so no empty row is
    // left.
    if (!serie) {
        txtDescrizione = frame::Controllo<QLineEdit>(this, u"txtDescrizione"_s);
        txtDescrizione->setMaxLength(20);
        txtDescrizione->setMinimumWidth(220);
        g->addWidget(frame::Etichetta(this, u"label1_1"_s, u"Descrizione"_s, txtDescrizione), riga, 0);
        g->addWidget(txtDescrizione, riga++, 1);
    }
    txtSerial = frame::Controllo<QLineEdit>(this, u"txtSerial"_s);
    g->addWidget(frame::Etichetta(this, u"label1_2"_s, u"Serial"_s, txtSerial), riga, 0);
    g->addWidget(txtSerial, riga, 1);
    Command1 = frame::Pulsante(this, u"Command1"_s, u"Serial Disponibile"_s);
    g->addWidget(Command1, riga++, 2);
    cmdRegistra = frame::Pulsante(this, u"cmdRegistra"_s, u"Conferma"_s);
    cmdUscita = frame::Pulsante(this, u"cmdUscita"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdRegistra);
    p->addWidget(cmdUscita);
    g->addLayout(p, riga, 0, 1, 3);
    // For a series the null description is skipped, so the chain goes from txtColore straight to
    // txtSerial. Command1 comes last although it sits beside the serial.
    QWidget* ordine[] = {txtColore, txtDescrizione, txtSerial, cmdRegistra, cmdUscita, Command1};
    QWidget* prima = nullptr;
    for (QWidget* w : ordine) {
        if (!w) continue;
        if (prima) setTabOrder(prima, w);
        prima = w;
    }
    txtColore->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdRegistra, &QPushButton::clicked, this, [this] { cmdRegistra_Click(); });
    connect(cmdUscita, &QPushButton::clicked, this, [this] { cmdUscita_Click(); });
}

void frmColoreBase::showEvent(QShowEvent* event) {
    // Loading waits for the first show because MODIFICA and Colore are set after the constructor.
    // The caricato_ flag keeps a later show from writing over typed text.
    if (!caricato_) Form_Load();
    QDialog::showEvent(event);
}

bool frmColoreBase::eventFilter(QObject* o, QEvent* e) {
    // The check is put off until the focus change is finished, since it may open a message and
    // take the focus back. A series skips it.
    if (o == txtColore && e->type() == QEvent::FocusOut && !serie_)
        QTimer::singleShot(0, this, [this] { txtColore_LostFocus(); });
    return QDialog::eventFilter(o, e);
}

void frmColoreBase::Form_Load() {
    caricato_ = true;
    ModuleMain::ImpostaForm(this);
    if (!MODIFICA) return;
    txtColore->setReadOnly(true);
    // Colore holds the entry's serial, not its code, so it is shown even when LeggiColore finds
    // nothing.
    txtSerial->setText(Colore);
    if (const auto voce = ModuloColori::LeggiColore(Colore)) {
        txtColore->setText(voce->codice);
        if (txtDescrizione) txtDescrizione->setText(voce->descrizione);
    }
}

void frmColoreBase::txtColore_LostFocus() {
    if (txtColore->isReadOnly() || txtColore->text().trimmed().isEmpty()) return;
    if (!ModuloColori::CodiceNumerico(txtColore->text())) return;
    Msg::Messaggio(u"il Codice Colore deve essere alfanumerico !!"_s, platform::vbCritical | platform::vbSystemModal);
    txtColore->clear();
    txtColore->setFocus();
}

void frmColoreBase::Command1_Click() {
    txtSerial->setText(ModuloColori::SerialDisponibile(serie_));
}

void frmColoreBase::cmdRegistra_Click() {
    const ModuloColori::VoceColore voce{txtColore->text(), txtDescrizione ? txtDescrizione->text() : QString(),
                                        txtSerial->text()};
    // On false the dialog stays open with what was typed.
    if (ModuloColori::RegistraColore(voce, serie_, MODIFICA, Colore)) accept();
}

void frmColoreBase::cmdUscita_Click() {
    reject();
}
