/*
 * Asks for the folder of the exchange files and whether they are zipped, and provides the folder
 * browser that does the asking. The window starts from the values in the settings and writes them
 * back on confirmation alone. The outcome also travels through the shared flag gSceltaAnnullata,
 * which is lowered when the window is built and raised by reject(), so a caller has to read it
 * after the window closes and before another one is built.
 */
#include "exchange/importazione/frmVerTrac.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ModuloArchivi {

QString ScegliOrigine(const QString& titolo) {
    const auto scelta = platform::Ui::browseFolder(titolo);
    // A cancelled browser and a blank path give the same empty answer, so callers need a single
    // test.
    if (!scelta || scelta->trimmed().isEmpty()) return {};
    // A folder outside the drive folders stays a host path, ended by "/".
    return platform::Paths::asFolder(platform::Paths::toWindows(scelta->trimmed()));
}

}  // namespace ModuloArchivi

frmVerTrac::frmVerTrac(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmVerTrac"_s);
    setWindowTitle(u"Verifica Tracciati"_s);
    auto* riquadro = new QGroupBox(this);
    riquadro->setObjectName(u"Shape1_1"_s);
    auto* g = new QGridLayout(riquadro);
    lblOrigine = frame::ValoreDaLeggere(riquadro, u"lblOrigine"_s);
    lblOrigine->setMinimumWidth(360);
    Label4 = frame::Etichetta(riquadro, u"Label4"_s, u"Origine"_s, lblOrigine);
    Command1 = frame::Pulsante(riquadro, u"Command1"_s, u"Scegli"_s);
    chkZIP = frame::Controllo<QCheckBox>(riquadro, u"chkZIP"_s);
    chkZIP->setText(u"ZIP format"_s);
    g->addWidget(Label4, 0, 0);
    g->addWidget(lblOrigine, 1, 0, 1, 2);
    g->addWidget(Command1, 1, 2);
    g->addWidget(chkZIP, 2, 0);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdOK);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(riquadro);
    l->addLayout(pulsanti);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    Form_Load();
}

void frmVerTrac::Form_Load() {
    // Lowered here because accept() never touches it: a cancel left over from an earlier window
    // would otherwise outlive a confirmation.
    gSceltaAnnullata = false;
    ModuleMain::ImpostaForm(this);
    auto& ini = gApplicazione->FileINI();
    lblOrigine->setText(ini.AppPathImportazione);
    chkZIP->setChecked(ini.AppZipFormat);
}

void frmVerTrac::Command1_Click() {
    const QString scelta = ModuloArchivi::ScegliOrigine(u"Origine File di Importazione "_s);
    // Cancelling the browser keeps the origin already shown.
    if (!scelta.isEmpty()) lblOrigine->setText(scelta);
}

void frmVerTrac::cmdOK_Click() {
    auto& ini = gApplicazione->FileINI();
    ini.AppPathImportazione = lblOrigine->text();
    ini.AppZipFormat = chkZIP->isChecked();
    // Both values must be in the settings object before this call, and the window closes after it.
    ini.Save();
    accept();
}

void frmVerTrac::reject() {
    // Escape, the close box and the "Chiudi" button all end here, so the flag needs setting in
    // this one place.
    gSceltaAnnullata = true;
    QDialog::reject();
}
