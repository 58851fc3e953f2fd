// The archives window's loadings: the handheld terminals and the mobile ordering app.
#include "archives/frmArchivi.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "platform/Paths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
frmArchivi::CaricamentoMobile& Dispositivo() {
    static frmArchivi::CaricamentoMobile f;
    return f;
}
frmArchivi::CaricamentoMobile& FuoriFiera() {
    static frmArchivi::CaricamentoMobile f;
    return f;
}
const QString kFinestra = QStringLiteral("frmArchivi");
}  // namespace

void frmArchivi::RegistraCaricamentiMobili(CaricamentoMobile dispositivo, CaricamentoMobile fuoriFiera) {
    Dispositivo() = std::move(dispositivo);
    FuoriFiera() = std::move(fuoriFiera);
}

void frmArchivi::CostruisciCaricamenti() {
    cmdCaricaDispositivi = frame::Pulsante(this, QStringLiteral("lblFunz_3"), QStringLiteral("Caricamento Terminali"));
    LabelXml = frame::Pulsante(this, QStringLiteral("LabelXml"), QStringLiteral("Caricamento ModApp per Fuori Orvel"));
    LabelXml->setVisible(gIOSDevice);
    lblDisplay = new QLabel(QStringLiteral("ESITO"), this);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblDisplay->setWordWrap(true);
    lblDisplay->setVisible(false);
    connect(cmdCaricaDispositivi, &QPushButton::clicked, this, [this] { CaricaDispositivi(); });
    connect(LabelXml, &QPushButton::clicked, this, [this] { LabelXml_Click(); });
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        int posto = qMax(0, l->count() - 2);
        auto* riga = new QHBoxLayout();
        riga->addWidget(cmdCaricaDispositivi);
        riga->addWidget(LabelXml);
        riga->addStretch(1);
        l->insertLayout(posto++, riga);
        l->insertWidget(posto, lblDisplay);
    }
}

void frmArchivi::CaricaDispositivi() {
    lblDisplay->setVisible(false);
    platform::Paths::makePath(gPercorsoDati + QStringLiteral("\\TMP"));
    // The price-list check and the terminal loadings belong to the terminals, which this build
    // does not have yet: noted, and the mobile device still loads.
    frame::Log(kFinestra, QStringLiteral("CaricaDispositivi"),
               QStringLiteral("caricamento terminali (tipo %1) non disponibile").arg(gTipoTerm.trimmed()));
    if (!gIOSDevice) return;
    lblDisplay->setText(QStringLiteral("ESITO"));
    lblDisplay->setVisible(true);
    if (Dispositivo()) Dispositivo()(*lblDisplay);
    else frame::Log(kFinestra, QStringLiteral("CaricaDispositivi"), QStringLiteral("caricamento mobile non disponibile"));
}

void frmArchivi::LabelXml_Click() {
    frame::Log(kFinestra, QStringLiteral("LabelXml_Click"),
               QStringLiteral("preparazione del database dei terminali non disponibile"));
    lblDisplay->setText(QStringLiteral("ESITO"));
    lblDisplay->setVisible(true);
    if (FuoriFiera()) FuoriFiera()(*lblDisplay);
    else frame::Log(kFinestra, QStringLiteral("LabelXml_Click"), QStringLiteral("caricamento mobile non disponibile"));
    lblDisplay->setVisible(false);
}
