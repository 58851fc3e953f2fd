/*
 * Lets the user pick one company of the active fair, and a line where one is offered, and leaves
 * the result in globals. Mostra first runs Form_Load, which blanks those globals, fills the
 * company list and decides whether the dialog is needed; it opens modally only if so. Moving
 * through the companies rebuilds the line list in cmbAziende_Click, and cmdOK_Click turns the
 * current entries into the session's choice. The globals hold the outcome once Mostra returns.
 */
#include "frame/frmSceltaAzienda.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "frame/ModuleMainFiera.h"
#include "base/ModuleMainForm.h"
#include "model/CORVEL.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Two is the least width, filled with zeros: 7 gives "07" and 12 stays "12".
QString DueCifre(int codice) {
    return QStringLiteral("%1").arg(codice, 2, 10, QLatin1Char('0'));
}

}  // namespace

frmSceltaAzienda::frmSceltaAzienda(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSceltaAzienda"));
    setWindowTitle(QStringLiteral("Scelta Azienda"));
    auto* griglia = new QGridLayout(this);
    lblTitolo = frame::EtichettaTitolo(this, QStringLiteral("    Scelta Azienda"));
    griglia->addWidget(lblTitolo, 0, 0, 1, 2);
    lblAzienda = new QLabel(QStringLiteral("Azienda"), this);
    lblAzienda->setObjectName(QStringLiteral("lblAzienda"));
    cmbAziende = new QComboBox(this);
    cmbAziende->setObjectName(QStringLiteral("cmbAziende"));
    lblAzienda->setBuddy(cmbAziende);
    griglia->addWidget(lblAzienda, 1, 0);
    griglia->addWidget(cmbAziende, 1, 1);
    lblLinea = new QLabel(QStringLiteral("Linea"), this);
    lblLinea->setObjectName(QStringLiteral("lblLinea"));
    cmbLinea = new QComboBox(this);
    cmbLinea->setObjectName(QStringLiteral("cmbLinea"));
    lblLinea->setBuddy(cmbLinea);
    griglia->addWidget(lblLinea, 2, 0);
    griglia->addWidget(cmbLinea, 2, 1);
    // The line row stays hidden until a company with lines has been selected and LineaOfferta
    // agrees.
    lblLinea->setVisible(false);
    cmbLinea->setVisible(false);
    auto* pulsanti = new QHBoxLayout();
    cmdOK = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    griglia->addLayout(pulsanti, 3, 0, 1, 2);
    cmbAziende->setMinimumWidth(280);
    // The signal also fires when code changes the index, not just the user, which is why Form_Load
    // blocks it while filling the list.
    connect(cmbAziende, &QComboBox::currentIndexChanged, this, [this] { cmbAziende_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The conditions must hold together; gSceltaLinea comes first, so the fair is not even looked up
// when no line was asked for.
bool frmSceltaAzienda::LineaOfferta() const {
    if (!gSceltaLinea) return false;
    auto fiera = model::FieraAttiva();
    return fiera && ModuleMain::ContaAziendeDistinte() == 1 && !fiera->ClientiDiversiPerLinea;
}

bool frmSceltaAzienda::Form_Load() {
    gAziendaCorrente = QStringLiteral("  ");
    gLineaCorrente = QStringLiteral("  ");
    gTipoAzienda.clear();
    gSceltaAnnullata = false;

    // Blocked until the method returns: adding the first item or moving the index would otherwise
    // run cmbAziende_Click through the signal. It is called by hand instead, once the list is
    // ready.
    const QSignalBlocker blocco(cmbAziende);
    cmbAziende->clear();
    if (auto fiera = model::FieraAttiva()) {
        for (const auto& voce : fiera->AziendeManifestazione()) {
            const int codice = voce->codice.trimmed().toInt();
            // A company has an entry for each of its lines and collections in the fair, so it can
            // recur. Comparing numbers makes "1" and "01" one company.
            if (cmbAziende->findData(codice) >= 0) continue;
            auto azienda = gApplicazione->Aziende().Item(DueCifre(codice));
            cmbAziende->addItem(azienda ? azienda->ragioneSociale : voce->codice, codice);
        }
    }
    if (cmbAziende->count() > 0) {
        cmbAziende->setCurrentIndex(0);
        cmbAziende_Click();
    }
    // A lone company is chosen at once. cmbAziende_Click has already filled the lines by now, so
    // the dialog is shown just when there is a line to pick; otherwise gLineaCorrente keeps its
    // two blanks.
    if (cmbAziende->count() == 1) {
        const int codice = cmbAziende->itemData(0).toInt();
        gAziendaCorrente = DueCifre(codice);
        if (auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente))
            gTipoAzienda = ModuleMain::TestoTipologia(azienda->Tipologia);
        if (LineaOfferta() && cmbLinea->count() > 0) {
            cmbLinea->setCurrentIndex(0);
            cmbLinea->setVisible(true);
            lblLinea->setVisible(true);
            return true;
        }
        return false;
    }
    ModuleMain::ImpostaForm(this);
    const QString ultima = gApplicazione->FileINI().AppCodiceDitta.trimmed();
    if (!ultima.isEmpty()) {
        // Searched as a number, like the item data: a stored "07" finds item 7. A company that is
        // not in this fair leaves the first one selected.
        const int i = cmbAziende->findData(ultima.toInt());
        if (i >= 0) {
            cmbAziende->setCurrentIndex(i);
            cmbAziende_Click();
        }
    }
    return true;
}

void frmSceltaAzienda::cmbAziende_Click() {
    const int i = cmbAziende->currentIndex();
    if (i < 0) return;
    // These two globals follow the highlighted entry before anything is confirmed;
    // gAziendaCorrente is left alone here.
    gRagioneSocialeSelezionata = cmbAziende->itemText(i);
    gAziendaSelezionata = DueCifre(cmbAziende->itemData(i).toInt());
    if (!LineaOfferta()) return;
    cmbLinea->clear();
    auto fiera = model::FieraAttiva();
    auto azienda = gApplicazione->Aziende().Item(gAziendaSelezionata);
    QStringList aggiunte;
    if (fiera)
        for (const auto& voce : fiera->AziendeManifestazione()) {
            if (voce->codice.trimmed() != gAziendaSelezionata.trimmed() || voce->linea.trimmed().isEmpty())
                continue;
            // The same line can return with another collection; it is listed once.
            if (aggiunte.contains(voce->linea)) continue;
            aggiunte << voce->linea;
            QString descrizione;
            if (azienda)
                if (auto l = azienda->Linee().Item(voce->linea.trimmed())) descrizione = l->descrizione;
            // The code must come first: cmdOK_Click reads it back from the first two characters,
            // so "A1 Uomo" gives "A1" and "A Uomo" gives "A".
            cmbLinea->addItem(voce->linea + QLatin1Char(' ') + descrizione);
        }
    const bool conLinee = cmbLinea->count() > 0;
    if (conLinee) cmbLinea->setCurrentIndex(0);
    cmbLinea->setVisible(conLinee);
    lblLinea->setVisible(conLinee);
}

void frmSceltaAzienda::cmdOK_Click() {
    const int i = cmbAziende->currentIndex();
    if (i < 0) return;
    gAziendaCorrente = DueCifre(cmbAziende->itemData(i).toInt());
    try {
        FileINI& ini = gApplicazione->FileINI();
        // Stored so that Form_Load can preselect this company next time.
        ini.AppCodiceDitta = gAziendaCorrente;
        ini.Save();
        if (auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente))
            gTipoAzienda = ModuleMain::TestoTipologia(azienda->Tipologia);
    } catch (const std::exception&) {
        // The choice holds for this session even when the settings cannot keep it.
    }
    if (LineaOfferta() && cmbLinea->count() > 0) {
        const QString linea = cmbLinea->currentText().left(2).trimmed();
        gLineaCorrente = linea.isEmpty() ? QStringLiteral("  ") : linea;
    }
    accept();
}

void frmSceltaAzienda::cmdCancel_Click() {
    gSceltaAnnullata = true;
    reject();
}

void frmSceltaAzienda::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

void frmSceltaAzienda::Mostra() {
    if (Form_Load()) exec();
}
