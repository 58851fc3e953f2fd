// The archives window's loadings: the handheld terminals and the mobile ordering app.
#include "archives/frmArchivi.h"

#include "base/Controlli.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The registered functions live in statics inside functions, created on first use, so registering
// works whatever the start-up order. Until then each holds an empty function, which the callers
// test before calling.
frmArchivi::CaricamentoMobile& Dispositivo() {
    static frmArchivi::CaricamentoMobile f;
    return f;
}
frmArchivi::CaricamentoMobile& FuoriFiera() {
    static frmArchivi::CaricamentoMobile f;
    return f;
}
frmArchivi::ControlloTerminali& Controllo() {
    static frmArchivi::ControlloTerminali f;
    return f;
}
frmArchivi::CaricamentoTerminali& Terminali() {
    static frmArchivi::CaricamentoTerminali f;
    return f;
}
const QString kFinestra = u"frmArchivi"_s;
}  // namespace

// Stores the two mobile loaders, the first for CaricaDispositivi and the second for
// LabelXml_Click. A later registration replaces the earlier one.
void frmArchivi::RegistraCaricamentiMobili(CaricamentoMobile dispositivo, CaricamentoMobile fuoriFiera) {
    Dispositivo() = std::move(dispositivo);
    FuoriFiera() = std::move(fuoriFiera);
}

void frmArchivi::RegistraTerminali(ControlloTerminali controllo, CaricamentoTerminali carica) {
    Controllo() = std::move(controllo);
    Terminali() = std::move(carica);
}

void frmArchivi::CostruisciCaricamenti() {
    // Under the active fair: the outcome of a loading, and at the foot the app's loading.
    LabelXml = frame::Pulsante(menu, u"LabelXml"_s, u"Caricamento ModApp per Fuori Orvel"_s);
    // The app's loading is offered only when the mobile device setting is on.
    LabelXml->setVisible(gIOSDevice);
    lblDisplay = new QLabel(u"ESITO"_s, menu);
    lblDisplay->setObjectName(u"lblDisplay"_s);
    lblDisplay->setWordWrap(true);
    // Hidden until a loading starts and has an outcome to show.
    lblDisplay->setVisible(false);
    connect(LabelXml, &QPushButton::clicked, this, [this] { LabelXml_Click(); });
    // Both widgets already belong to menu; the column only places them, the outcome second from
    // the top and the button last.
    if (colonnaDestra_) {
        colonnaDestra_->insertWidget(1, lblDisplay);
        colonnaDestra_->addWidget(LabelXml, 0, Qt::AlignLeft);
    }
}

// Runs the terminal loading chosen in the settings and then, if mobile devices are in use, the
// mobile one. A bad or missing terminal type does not stop the mobile part.
void frmArchivi::CaricaDispositivi() {
    platform::Paths::makePath(gPercorsoDati + u"\\TMP"_s);
    // The articles priced in two price lists are cleaned first; a cancelled clean-up loads nothing.
    if (Controllo() && !Controllo()(this)) return;
    const QString impostato = gApplicazione->FileINI().AppTipoTerm.trimmed();
    bool numero = false;
    // The conversion gives 0 when it fails, and numero tells a failure from a real 0. "3" loads
    // type 3, an empty setting skips the terminals silently, "X" is logged and reported, and "7"
    // matches no branch.
    const int tipo = impostato.toInt(&numero);
    if (!numero && !impostato.isEmpty()) {
        frame::Log(kFinestra, u"CaricaDispositivi"_s, u"tipo terminale non numerico: "_s + impostato);
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Tipo terminale non valido: %1"_s).arg(impostato),
                       platform::vbOKOnly | platform::vbExclamation);
    } else if (tipo >= 1 && tipo <= 4) {
        // The false flag asks for the loading itself; LabelXml_Click passes true to prepare the
        // database alone.
        if (Terminali()) Terminali()(tipo, false);
        else archivi::FunzioneNonDisponibile(u"Caricamento Terminali"_s);
    }
    if (!gIOSDevice) return;
    // The text is reset so that the outcome of an earlier loading does not remain. The loader
    // receives the label and can write to it.
    lblDisplay->setText(u"ESITO"_s);
    lblDisplay->setVisible(true);
    if (Dispositivo()) Dispositivo()(*lblDisplay);
    else frame::Log(kFinestra, u"CaricaDispositivi"_s, u"caricamento mobile non disponibile"_s);
}

void frmArchivi::LabelXml_Click() {
    // The terminal database alone is rebuilt first, as the app's documents read it.
    if (Terminali()) Terminali()(1, true);
    else frame::Log(kFinestra, u"LabelXml_Click"_s, u"preparazione del database dei terminali non disponibile"_s);
    lblDisplay->setText(u"ESITO"_s);
    lblDisplay->setVisible(true);
    if (FuoriFiera()) FuoriFiera()(*lblDisplay);
    else frame::Log(kFinestra, u"LabelXml_Click"_s, u"caricamento mobile non disponibile"_s);
    // The outcome shows only while this loading runs, whereas CaricaDispositivi leaves it on view.
    lblDisplay->setVisible(false);
}
