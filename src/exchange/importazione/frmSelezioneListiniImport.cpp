/*
 * Lets the user cut a partial price-list import down to the wanted codes. getListiniSelezionati
 * fills the list, runs the window modally and hands back scelti_, which the two button handlers
 * set before they close it. An empty answer therefore means either a cancel or a confirmation with
 * nothing selected, and the caller cannot tell the two apart.
 */
#include "exchange/importazione/frmSelezioneListiniImport.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSelezioneListiniImport::frmSelezioneListiniImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelezioneListiniImport"));
    auto* layout = new QVBoxLayout(this);
    label1 = frame::EtichettaTitolo(this, QStringLiteral("Importazione parziale dei listini"));
    label1->setObjectName(QStringLiteral("label1"));
    lblDisplay = new QLabel(this);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblDisplay->setText(QStringLiteral("Il file contiene solo alcune delle collezioni\r\n"
                                       "della manifestazione (quelle indicate).\r\n"
                                       "\r\n"
                                       "Premi conferma se desideri importare solo\r\n"
                                       "le collezioni indicate.\r\n"
                                       "\r\n"
                                       "Premi annulla e rigenera il file da host\r\n"
                                       "se desideri effettuare una importazione totale.\r\n"));
    cmbListini = frame::Controllo<QListWidget>(this, QStringLiteral("cmbListini"), QStringLiteral("Listini"));
    // Needed before the list is filled: in single selection each setSelected(true) would drop the
    // one before it, leaving just the last code selected.
    cmbListini->setSelectionMode(QAbstractItemView::MultiSelection);
    cmdConferma = frame::Pulsante(this, QStringLiteral("cmdConferma"), QStringLiteral("Conferma"));
    cmdUscita = frame::Pulsante(this, QStringLiteral("cmdUscita"), QStringLiteral("Annulla"));
    layout->addWidget(label1);
    layout->addWidget(lblDisplay);
    layout->addWidget(cmbListini, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdConferma);
    pulsanti->addWidget(cmdUscita);
    layout->addLayout(pulsanti);
    connect(cmdConferma, &QPushButton::clicked, this, [this] { cmdConferma_Click(); });
    connect(cmdUscita, &QPushButton::clicked, this, [this] { cmdUscita_Click(); });
    ModuleMain::ImpostaForm(this);
    resize(460, 420);
}

QStringList frmSelezioneListiniImport::getListiniSelezionati(const QStringList& listiniDaImportare) {
    for (const QString& c : listiniDaImportare) {
        // The item joins the list through its constructor, because setSelected has no effect on an
        // item that belongs to no list.
        auto* voce = new QListWidgetItem(c, cmbListini);
        voce->setSelected(true);
    }
    // Escape and the window's close box reach reject() without passing through cmdUscita_Click, so
    // the answer must already be empty before the window opens.
    scelti_.clear();
    ModuloFinestre::EseguiModale(*this);
    return scelti_;
}

void frmSelezioneListiniImport::cmdConferma_Click() {
    // Rebuilds the answer from the list in display order; a code listed twice is answered once.
    scelti_.clear();
    for (int i = 0; i < cmbListini->count(); ++i)
        if (cmbListini->item(i)->isSelected() && !scelti_.contains(cmbListini->item(i)->text()))
            scelti_ << cmbListini->item(i)->text();
    accept();
}

void frmSelezioneListiniImport::cmdUscita_Click() {
    scelti_.clear();
    reject();
}
