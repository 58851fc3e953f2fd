/*
 * Runs a choose-one-archive dialog in which the base class owns the layout and the flow, while a
 * derived class supplies the captions and Archivio, which turns the chosen row into a file name.
 * Selecting a row enables cmdConferma; confirming stores the name in NomeFile and accepts, while
 * cmdAnnulla clears it and rejects. No rows are added here, so List1 has to be filled from
 * outside.
 */
#include "backup/frmRipristino.h"

#include "backup/Modulo_GestDB.h"
#include "base/Controlli.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SceltaArchivio::SceltaArchivio(QWidget* owner, const QString& nome, const QString& titolo, const QString& intestazione)
    : QDialog(owner) {
    setObjectName(nome);
    setWindowTitle(titolo);
    auto* l = new QVBoxLayout(this);
    auto* testa = frame::EtichettaTitolo(this, intestazione);
    testa->setObjectName(QStringLiteral("Label1"));
    l->addWidget(testa);
    List1 = frame::Controllo<QListWidget>(this, QStringLiteral("List1"));
    l->addWidget(frame::Etichetta(this, QStringLiteral("Label2"), QStringLiteral("Descrizione"), List1));
    l->addWidget(List1, 1);
    auto* pulsanti = new QHBoxLayout();
    cmdConferma = frame::Pulsante(this, QStringLiteral("cmdConferma"), QStringLiteral("Conferma"));
    cmdAnnulla = frame::Pulsante(this, QStringLiteral("cmdAnnulla"), QStringLiteral("Chiudi"));
    // Nothing is selected yet; List1_Click turns it on with the first chosen row.
    cmdConferma->setEnabled(false);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdConferma);
    pulsanti->addWidget(cmdAnnulla);
    l->addLayout(pulsanti);
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    connect(cmdConferma, &QPushButton::clicked, this, [this] { cmdConferma_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    resize(460, 360);
}

void SceltaArchivio::List1_Click() {
    if (List1->currentRow() != -1) cmdConferma->setEnabled(true);
}

void SceltaArchivio::cmdConferma_Click() {
    if (!List1->currentItem()) return;
    // NomeFile is set before accept, so whoever waits for the dialog's result finds it ready.
    NomeFile = Archivio(*List1->currentItem());
    accept();
}

void SceltaArchivio::cmdAnnulla_Click() {
    NomeFile.clear();
    reject();
}

frmRipristino::frmRipristino(QWidget* owner)
    : SceltaArchivio(owner, QStringLiteral("frmRipristino"), QStringLiteral("Scelta Salvataggio"),
                     QStringLiteral("Salvataggio da Ripristinare")) {}

// The name is worked out from the row's visible text alone, so that text has to keep the form
// ArchivioDaDescrizione reads.
QString frmRipristino::Archivio(const QListWidgetItem& voce) const {
    return Modulo_GestDB::ArchivioDaDescrizione(voce.text());
}
