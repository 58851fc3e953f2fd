/*
 * Builds and runs the two modal windows that archive a closed fair and bring an archived one back.
 * The base constructor lays out the title, folder row and buttons and wires the clicks; the
 * archiving window then adds its list of fairs. The chosen folder is held only as the text of
 * lblDest, which the confirm handlers pass to Modulo_ArcManif. A confirm closes the window only
 * when that call answers true.
 */
#include "backup/frmArcManif.h"

#include "backup/Modulo_ArcManif.h"
#include "backup/Modulo_GestDB.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FinestraManifArchivio::FinestraManifArchivio(QWidget* owner, const QString& nome, const QString& titolo,
                                             const QString& etichetta)
    : QDialog(owner) {
    setObjectName(nome);
    setWindowTitle(titolo.trimmed());
    auto* l = new QVBoxLayout(this);
    Label7 = frame::EtichettaTitolo(this, titolo);
    Label7->setObjectName(QStringLiteral("Label7"));
    l->addWidget(Label7);
    griglia_ = new QGridLayout();
    lblDest = frame::Controllo<QLabel>(this, QStringLiteral("lblDest"));
    lblDest->setMinimumWidth(380);
    lblDest->setFrameShape(QFrame::StyledPanel);
    Label4 = frame::Etichetta(this, QStringLiteral("Label4"), etichetta, lblDest);
    Command1 = frame::Pulsante(this, QStringLiteral("Command1"), QStringLiteral("Scegli"));
    // Row 0 stays free for a derived window: frmArcManif puts its choice of fair there, across the
    // two columns that lblDest and Command1 take below.
    griglia_->addWidget(Label4, 1, 0);
    griglia_->addWidget(lblDest, 1, 1);
    griglia_->addWidget(Command1, 1, 2);
    l->addLayout(griglia_);
    l->addStretch(1);
    auto* pulsanti = new QHBoxLayout();
    cmdOK = frame::Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("Conferma"));
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), QStringLiteral("Chiudi"));
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    l->addLayout(pulsanti);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // cmdOK_Click is pure virtual in this class; the lambda calls it at the click, when the
    // derived object is complete, so one connection serves both windows.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(640, 260);
}

QString FinestraManifArchivio::BrowseForFolder(QWidget*, const QString& prompt) {
    return Modulo_GestDB::BrowseForFolder(prompt);
}

void FinestraManifArchivio::Command1_Click() {
    // The current text goes in as the fallback, so cancelling the browser leaves the folder as it
    // was.
    lblDest->setText(Modulo_GestDB::ScegliCartella(lblDest->text()));
}

frmArcManif::frmArcManif(QWidget* owner)
    : FinestraManifArchivio(owner, QStringLiteral("frmArcManif"), QStringLiteral("    Archiviazione Manifestazioni"),
                            QStringLiteral("Destinazione")) {
    cmbManif = frame::Controllo<QComboBox>(this, QStringLiteral("cmbManif"));
    cmbManif->setMinimumWidth(380);
    Label1 = frame::Etichetta(this, QStringLiteral("Label1"), QStringLiteral("Manifestazione"), cmbManif);
    griglia_->addWidget(Label1, 0, 0);
    griglia_->addWidget(cmbManif, 0, 1, 1, 2);
    ModuleMain::ImpostaForm(this);
    // The list shows the description and keeps the value paired with it as item data, which
    // cmdOK_Click reads back; the position in the list therefore carries no meaning.
    for (const auto& [n, descrizione] : Modulo_ArcManif::FiereArchiviabili()) cmbManif->addItem(descrizione, n);
    if (cmbManif->count() == 0) {
        Msg::Messaggio(QStringLiteral("Nessuna Manifestazione Archiviabile presente nel Sistema !!"), platform::vbInformation);
        // The constructor cannot keep its own window from being shown, so this flag makes Apri
        // skip it after the message.
        vuota_ = true;
    } else {
        cmbManif->setCurrentIndex(0);
    }
}

void frmArcManif::Apri(QWidget* proprietario) {
    frmArcManif finestra(proprietario);
    if (!finestra.Vuota()) ModuloFinestre::EseguiModale(finestra);
}

void frmArcManif::cmdOK_Click() {
    // With nothing selected the index is -1 and the missing item data would convert to 0, a value
    // no entry supplied.
    if (cmbManif->currentIndex() < 0) return;
    if (Modulo_ArcManif::Archivia(cmbManif->currentData().toInt(), lblDest->text(), this)) accept();
}

frmRipManif::frmRipManif(QWidget* owner)
    : FinestraManifArchivio(owner, QStringLiteral("frmRipManif"),
                            QStringLiteral("    Ripristino Manifestazioni Archiviate"), QStringLiteral("Percorso")) {
    ModuleMain::ImpostaForm(this);
}

void frmRipManif::Apri(QWidget* proprietario) {
    frmRipManif finestra(proprietario);
    ModuloFinestre::EseguiModale(finestra);
}

void frmRipManif::cmdOK_Click() {
    if (Modulo_ArcManif::Ripristina(lblDest->text(), this)) accept();
}
