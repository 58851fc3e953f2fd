/*
 * Lets the user pick a company, one of its product lines and a price list with its description.
 * The public My... fields carry the data both ways: Form_Load reads them as presets, and
 * cmdOK_Click writes the checked choice back into them. The line list depends on the chosen
 * company and is refilled whenever that changes. Every refusal leaves MyCmbAziendaListIndex at -1,
 * which is how a caller can tell it from a choice.
 */
#include "setup/frmAziendaManif.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The code is taken from the item's data, not cut out of the visible text. The result is null when
// no company is chosen, so callers must test it.
std::shared_ptr<Azienda> AziendaScelta(const QComboBox* lista) {
    if (lista->currentIndex() < 0) return nullptr;
    return gApplicazione->Aziende().Item(lista->currentData().toString());
}

}  // namespace

frmAziendaManif::frmAziendaManif(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAziendaManif"));
    setWindowTitle(QStringLiteral("Azienda Gestita"));
    auto* griglia = new QGridLayout(this);

    lblTitolo = frame::EtichettaTitolo(this, QStringLiteral("    Azienda Gestita"));
    griglia->addWidget(lblTitolo, 0, 0, 1, 2);

    cmbAzienda = new QComboBox(this);
    cmbAzienda->setObjectName(QStringLiteral("cmbAzienda"));
    cmbAzienda->setMinimumWidth(320);
    lblAzienda = frame::Etichetta(this, QStringLiteral("lblAzienda"), QStringLiteral("Azienda"), cmbAzienda);
    cmbLinea = new QComboBox(this);
    cmbLinea->setObjectName(QStringLiteral("cmbLinea"));
    lblLinee = frame::Etichetta(this, QStringLiteral("lblLinee"), QStringLiteral("Linea"), cmbLinea);
    txtCollezione = new QLineEdit(this);
    txtCollezione->setObjectName(QStringLiteral("txtCollezione"));
    txtCollezione->setMaxLength(5);
    lblCollezione =
        frame::Etichetta(this, QStringLiteral("lblCollezione"), QStringLiteral("Listino"), txtCollezione);
    txtDescrColl = new QLineEdit(this);
    txtDescrColl->setObjectName(QStringLiteral("txtDescrColl"));
    txtDescrColl->setMaxLength(60);
    lblDescrColl = frame::Etichetta(this, QStringLiteral("lblDescrColl"),
                                    QStringLiteral("Descrizione Listino"), txtDescrColl);

    int riga = 1;
    // The four label and field pairs take rows 1 to 4, and riga ends at 5, where the buttons go. A
    // pair added here moves the buttons down by itself.
    for (auto [etichetta, controllo] : {std::pair<QLabel*, QWidget*>{lblAzienda, cmbAzienda},
                                        {lblLinee, cmbLinea},
                                        {lblCollezione, txtCollezione},
                                        {lblDescrColl, txtDescrColl}}) {
        griglia->addWidget(etichetta, riga, 0);
        griglia->addWidget(controllo, riga, 1);
        ++riga;
    }
    // Hidden until MostraLinee finds that the chosen company has lines.
    lblLinee->setVisible(false);
    cmbLinea->setVisible(false);

    auto* pulsanti = new QHBoxLayout();
    cmdOK = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    griglia->addLayout(pulsanti, riga, 0, 1, 2);

    connect(cmbAzienda, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the combo box changes its index too. Without this guard each such change during
        // Form_Load would refill the lines while the list of companies is still being built.
        if (!caricamento_) cmbAzienda_Click();
    });
    // Codes are kept in capitals however they are typed or pasted.
    connect(txtCollezione, &QLineEdit::textEdited, this, [this](const QString& testo) {
        // textEdited is raised only by the user's own edits, so the setText below does not come
        // back here. That setText would move the cursor to the end, so its position is saved and
        // restored; otherwise a letter typed in the middle of the code would throw the user out of
        // place.
        const QString maiuscolo = testo.toUpper();
        if (maiuscolo == testo) return;
        const int cursore = txtCollezione->cursorPosition();
        txtCollezione->setText(maiuscolo);
        txtCollezione->setCursorPosition(cursore);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Locks what identifies the entry, namely company, line and list code; the description stays
// editable.
void frmAziendaManif::BloccaChiave(bool bloccata) {
    cmbAzienda->setEnabled(!bloccata);
    cmbLinea->setEnabled(!bloccata);
    txtCollezione->setReadOnly(bloccata);
}

// Fills the controls from the presets, so these must be set before the call. False means there is
// no company to choose from and the dialog has already been rejected, so it should not be shown.
bool frmAziendaManif::Form_Load() {
    ModuleMain::ImpostaForm(this);
    caricamento_ = true;
    cmbAzienda->clear();
    cmbLinea->clear();
    Aziende& aziende = gApplicazione->Aziende();
    if (aziende.Count() == 0) {
        caricamento_ = false;
        Msg::Messaggio(QStringLiteral("Nessuna Azienda memorizzata sul Sistema!"));
        // Nothing was chosen: the caller must not take the preset values as a choice.
        MyCmbAziendaListIndex = -1;
        QDialog::reject();
        return false;
    }
    int scelta = 0;
    const QString preselezione = MyCmbAzienda.trimmed();
    for (const auto& a : aziende) {
        // count() is read before the item is added, so it equals the position the item will get: a
        // match on the third company gives 2. With no match the first company stays chosen. The
        // preset must be the bare code, although cmdOK_Click hands back code and name together.
        if (!preselezione.isEmpty() && a->Azienda.trimmed() == preselezione) scelta = cmbAzienda->count();
        cmbAzienda->addItem(a->Azienda + QLatin1Char(' ') + a->ragioneSociale, a->Azienda);
    }
    cmbAzienda->setCurrentIndex(scelta);
    caricamento_ = false;

    // Called directly because the guard has just suppressed the signal that would have done it.
    // The lines must be there before the preset line can be looked for.
    RiempiLinee();
    const QString linea = MyCmbLinea.trimmed();
    if (!linea.isEmpty()) {
        for (int i = 0; i < cmbLinea->count(); ++i)
            if (cmbLinea->itemData(i).toString().trimmed() == linea) cmbLinea->setCurrentIndex(i);
    }
    MostraLinee();
    // On opening, a company's only line is chosen for the user. cmbAzienda_Click does not do this,
    // so after a change of company the line has to be picked by hand.
    if (cmbLinea->count() == 1 && cmbLinea->currentIndex() < 0) cmbLinea->setCurrentIndex(0);

    txtCollezione->setText(MytxtCollezione);
    txtDescrColl->setText(MytxtDescrColl);
    return true;
}

void frmAziendaManif::RiempiLinee() {
    cmbLinea->clear();
    if (auto azienda = AziendaScelta(cmbAzienda))
        for (const auto& l : azienda->Linee())
            cmbLinea->addItem(l->linea + QLatin1Char(' ') + l->descrizione, l->linea);
    // Qt makes the first item current when an empty combo box is filled. Going back to -1 forces a
    // deliberate choice, and the check for a missing line in cmdOK_Click depends on it.
    cmbLinea->setCurrentIndex(-1);
}

void frmAziendaManif::MostraLinee() {
    const bool conLinee = cmbLinea->count() > 0;
    lblLinee->setVisible(conLinee);
    cmbLinea->setVisible(conLinee);
}

void frmAziendaManif::cmbAzienda_Click() {
    // Another company: its lines, none chosen, not even a single one.
    RiempiLinee();
    MostraLinee();
}

void frmAziendaManif::cmdOK_Click() {
    // Shows the error and returns nothing, which lets each check below report and leave in one
    // statement. The My... fields are written only after all checks have passed.
    const auto critico = [](const QString& testo) { Msg::Messaggio(testo, platform::vbCritical); };
    if (cmbAzienda->currentIndex() < 0) return critico(QStringLiteral("Azienda Obbligatoria !!"));
    if (txtCollezione->text().trimmed().isEmpty())
        return critico(QStringLiteral("Collezione Obbligatoria!!"));
    if (txtDescrColl->text().trimmed().isEmpty()) return critico(QStringLiteral("Descrizione Collezione !!"));
    // A line is required only when the company has any, the same condition under which MostraLinee
    // shows the field.
    if (cmbLinea->count() > 0 && cmbLinea->currentIndex() < 0)
        return critico(QStringLiteral("Linea Obbligatoria !!"));
    MyCmbAziendaListIndex = cmbAzienda->currentIndex();
    MyCmbLineaListIndex = cmbLinea->currentIndex();
    // The visible text, code and name together, not just the code. The line text is empty for a
    // company without lines.
    MyCmbAzienda = cmbAzienda->currentText();
    MyCmbLinea = MyCmbLineaListIndex >= 0 ? cmbLinea->currentText() : QString();
    MytxtCollezione = txtCollezione->text();
    MytxtDescrColl = txtDescrColl->text();
    accept();
}

// Qt also routes Esc and the window's close button through this virtual method, so every way of
// leaving without confirming marks the choice as missing.
void frmAziendaManif::reject() {
    MyCmbAziendaListIndex = -1;
    QDialog::reject();
}

void frmAziendaManif::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
