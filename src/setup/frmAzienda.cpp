/*
 * Builds the dialog for one company and checks its data before handing it back. While the dialog
 * is open, the product lines live only as item texts in the list: adding and changing go through a
 * line dialog and rebuild the text, and confirming copies the items out in their current order.
 * The Modifica and Elimina buttons follow the selection, so each operation that alters the list
 * ends by clearing it.
 */
#include "setup/frmAzienda.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "setup/ModuloAziende.h"
#include "setup/frmLinea.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The position is the value handed back as MyOptTipologia, so "Tessuti Speciali" is 2. Reordering
// the names would change the meaning of the number, and the loops over the buttons count on
// exactly four.
const char* const kTipologie[] = {"Lanificio", "Filatura", "Tessuti Speciali", "Confezione"};

QLineEdit* Campo(QWidget* padre, const QString& nome, int lunghezza) {
    auto* campo = frame::Controllo<QLineEdit>(padre, nome);
    campo->setMaxLength(lunghezza);
    return campo;
}

}  // namespace

frmAzienda::frmAzienda(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmAzienda"_s);
    setWindowTitle(u"Azienda presente nel Sistema"_s);
    auto* griglia = new QGridLayout(this);

    lblTitolo = new QLabel(u"Azienda presente nel Sistema"_s, this);
    lblTitolo->setObjectName(u"lblTitolo"_s);
    QFont f = lblTitolo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitolo->setFont(f);
    griglia->addWidget(lblTitolo, 0, 0, 1, 2);

    // The lower bound of 0 keeps an empty field acceptable while typing; whether a code is
    // required is decided in cmdOK_Click.
    const auto soloCifre = [this](int n) {
        return new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,%1}"_s.arg(n)), this);
    };
    txtAzienda = Campo(this, u"txtAzienda"_s, 2);
    txtAzienda->setValidator(soloCifre(2));
    lblAzienda = frame::Etichetta(this, u"lblAzienda"_s, u"Codice Azienda"_s, txtAzienda);
    txtDescrAzienda = Campo(this, u"txtDescrAzienda"_s, 30);
    txtDescrAzienda->setMinimumWidth(300);
    lblDescrAzienda = frame::Etichetta(this, u"lblDescrAzienda"_s, u"Descrizione Azienda"_s, txtDescrAzienda);
    txtKalmir = Campo(this, u"txtKalmir"_s, 3);
    txtKalmir->setValidator(soloCifre(3));
    lblKalmir = frame::Etichetta(this, u"lblKalmir"_s, u"Codice Ditta Kalmir"_s, txtKalmir);
    griglia->addWidget(lblAzienda, 1, 0);
    griglia->addWidget(txtAzienda, 1, 1, Qt::AlignLeft);
    griglia->addWidget(lblDescrAzienda, 2, 0);
    griglia->addWidget(txtDescrAzienda, 2, 1);
    griglia->addWidget(lblKalmir, 3, 0);
    griglia->addWidget(txtKalmir, 3, 1, Qt::AlignLeft);

    fraTipologia = new QGroupBox(u"Tipologia Azienda"_s, this);
    fraTipologia->setObjectName(u"fraTipologia"_s);
    auto* riga = new QHBoxLayout(fraTipologia);
    for (int i = 0; i < 4; ++i) {
        optTipologia[i] = new QRadioButton(QString::fromLatin1(kTipologie[i]), fraTipologia);
        optTipologia[i]->setObjectName(u"optTipologia_%1"_s.arg(i));
        riga->addWidget(optTipologia[i]);
    }
    // One button is checked from the start, so confirming without touching the group gives type 0.
    optTipologia[0]->setChecked(true);
    griglia->addWidget(fraTipologia, 4, 0, 1, 2);

    ListLinee = new QListWidget(this);
    ListLinee->setObjectName(u"ListLinee"_s);
    // Fixed-width text: the items are read back by position.
    ListLinee->setFont(QFont(u"Monospace"_s));
    lblLinee = frame::Etichetta(this, u"lblLinee"_s, u"Linee di Prodotto dell'Azienda"_s, ListLinee);
    griglia->addWidget(lblLinee, 5, 0, 1, 2);
    griglia->addWidget(ListLinee, 6, 0, 1, 2);

    auto* comandiLinee = new QHBoxLayout();
    Command2 = frame::Pulsante(this, u"Command2"_s, u"Aggiungi"_s);
    Command3 = frame::Pulsante(this, u"Command3"_s, u"Modifica"_s);
    Command4 = frame::Pulsante(this, u"Command4"_s, u"Elimina"_s);
    // Both work on a selected line and there is none yet; ListLinee_Click turns them on.
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    comandiLinee->addWidget(Command2);
    comandiLinee->addWidget(Command3);
    comandiLinee->addWidget(Command4);
    comandiLinee->addStretch(1);
    griglia->addLayout(comandiLinee, 7, 0, 1, 2);

    auto* comandi = new QHBoxLayout();
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    comandi->addStretch(1);
    comandi->addWidget(cmdOK);
    comandi->addWidget(cmdCancel);
    griglia->addLayout(comandi, 8, 0, 1, 2);

    // Qt emits this on Enter or when the field loses focus, not at each keystroke, so the code is
    // not reformatted while it is being typed.
    connect(txtAzienda, &QLineEdit::editingFinished, this, [this] { txtAzienda_Validate(); });
    connect(ListLinee, &QListWidget::itemClicked, this, [this] { ListLinee_Click(); });
    // Choosing an item from the keyboard does what the click does.
    connect(ListLinee, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* corrente) {
        // The current item can be null, as when FineModificaLinee clears it, and can be current
        // without being selected; in neither case may the buttons come on.
        if (corrente && corrente->isSelected()) ListLinee_Click();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    ModuleMain::ImpostaForm(this);
}

// Runs while the child controls still exist, since the base class deletes them only afterwards.
frmAzienda::~frmAzienda() {
    frame::StaccaControlli(this);
}

void frmAzienda::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Showing and activation can both reach Form_Activate for the same opening. That does no harm,
// because it changes the field only when it is blank.
bool frmAzienda::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(event);
}

// Relies on the list being in order already: it stops at the first greater text and inserts there.
// Between items beginning "A1" and "C1", one beginning "B1" lands at row 1. A text equal to an
// existing one goes after it, and duplicates are not refused here but in Command2_Click.
void frmAzienda::AggiungiVoce(const QString& voce) {
    // By the item text without regard to case, blanks counting: by code.
    int riga = 0;
    while (riga < ListLinee->count() && ListLinee->item(riga)->text().compare(voce, Qt::CaseInsensitive) <= 0)
        ++riga;
    ListLinee->insertItem(riga, voce);
}

void frmAzienda::Form_Activate() {
    if (txtKalmir->text().trimmed().isEmpty()) txtKalmir->setText(u"000"_s);
}

void frmAzienda::txtAzienda_Validate() {
    txtAzienda->setText(vb::Format(txtAzienda->text().trimmed(), u"00"_s));
}

void frmAzienda::ListLinee_Click() {
    Command3->setEnabled(true);
    Command4->setEnabled(true);
}

// Goes by the selection, not by the current item, which can outlive it. Null means that nothing is
// selected.
QListWidgetItem* frmAzienda::Selezionata() const {
    const QList<QListWidgetItem*> scelte = ListLinee->selectedItems();
    return scelte.isEmpty() ? nullptr : scelte.first();
}

// The selection is cleared before the current item, and the buttons are turned off last, so no
// signal raised on the way can leave them enabled.
void frmAzienda::FineModificaLinee() {
    ListLinee->clearSelection();
    ListLinee->setCurrentItem(nullptr);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    // The line dialog has closed: this one is active again.
    Form_Activate();
}

// The line dialog lives in an inner block, so it is destroyed before FineModificaLinee runs. Its
// fields are emptied first, and a code still blank afterwards means there is nothing to add.
void frmAzienda::Command2_Click() {
    {
        frmLinea dialogo(this);
        dialogo.linea.clear();
        dialogo.descrizione.clear();
        ModuloFinestre::EseguiModale(dialogo);
        const QString codice = dialogo.linea.trimmed();
        if (!codice.isEmpty()) {
            bool presente = false;
            // Codes differing only in case are one line for the tables.
            for (int i = 0; i < ListLinee->count() && !presente; ++i)
                presente = vb::Left(ListLinee->item(i)->text().trimmed(), 2)
                               .trimmed()
                               .compare(codice, Qt::CaseInsensitive) == 0;
            if (!presente) AggiungiVoce(ModuloAziende::VoceLinea(dialogo.linea, dialogo.descrizione));
        }
    }
    FineModificaLinee();
}

void frmAzienda::Command3_Click() {
    QListWidgetItem* voce = Selezionata();
    if (!voce) return;
    {
        frmLinea dialogo(this);
        dialogo.linea = ModuloAziende::CodiceVoce(voce->text());
        dialogo.descrizione = ModuloAziende::DescrizioneVoce(voce->text());
        // The code identifies the line, so only the description may change; this is also why no
        // duplicate check follows.
        dialogo.txtLinea->setEnabled(false);
        ModuloFinestre::EseguiModale(dialogo);
        // The item is deleted and inserted anew instead of being edited in place, so that
        // AggiungiVoce puts the new text where the order wants it. The old pointer must not be
        // used after this point.
        delete voce;
        AggiungiVoce(ModuloAziende::VoceLinea(dialogo.linea, dialogo.descrizione));
    }
    FineModificaLinee();
}

void frmAzienda::Command4_Click() {
    QListWidgetItem* voce = Selezionata();
    if (!voce) return;
    const QString domanda =
        ModuleMain::Traduci(u"Confermi eliminazione Linea"_s) + u" "_s + voce->text().trimmed() + u" ?"_s;
    // Only an explicit No keeps the line. Deleting the item also takes it out of the list widget.
    if (Msg::Messaggio(domanda, platform::vbYesNo | platform::vbSystemModal) != platform::vbNo) delete voce;
    // Must follow the deletion: Qt can make a neighbouring item current and selected when one is
    // removed, and the signal would turn the buttons on again.
    ListLinee->clearSelection();
    ListLinee->setCurrentItem(nullptr);
    Command3->setEnabled(false);
    Command4->setEnabled(false);
}

void frmAzienda::cmdOK_Click() {
    const QString codice = txtAzienda->text().trimmed();
    // The numeric test also refuses a code made of zeros, such as "00", which is not blank.
    if (codice.isEmpty() || vb::Val(codice) == 0) {
        Msg::Messaggio(u"Codice Azienda Obbligatorio !!"_s, platform::vbCritical);
        return;
    }
    if (txtDescrAzienda->text().trimmed().isEmpty()) {
        Msg::Messaggio(u"Descrizione Azienda Obbligatoria !!"_s, platform::vbCritical);
        return;
    }
    // The field is enabled only when adding. When changing, the company is already in the list and
    // would be reported as a duplicate of itself.
    if (txtAzienda->isEnabled()) {
        std::shared_ptr<Azienda> presente;
        try {
            // The code is brought to two digits before the search, so "5" is looked up as "05".
            presente = gApplicazione->Aziende().Item(vb::Format(codice, u"00"_s));
        } catch (const std::exception&) {
            // No company list: the code counts as free.
        }
        // An entry without a name does not count as stored, so its code can still be used.
        if (presente && !presente->ragioneSociale.trimmed().isEmpty()) {
            Msg::Messaggio(u"Azienda Gia' Memorizzata !!"_s, platform::vbCritical);
            return;
        }
    }
    MyTxtAzienda = codice;
    MyTxtCodice = txtKalmir->text().trimmed();
    MyTxtDescrAzienda = txtDescrAzienda->text().trimmed();
    // A single blank, whereas cmdCancel_Click leaves this text empty.
    MyLblPathDWH = u" "_s;
    MyOptTipologia = 0;
    for (int i = 0; i < 4; ++i)
        if (optTipologia[i]->isChecked()) MyOptTipologia = qint16(i);
    // The items are copied because LineeCount and Linee read this list, not the widget. It is
    // emptied first so that a second confirmation does not append to the first.
    voci_.clear();
    for (int i = 0; i < ListLinee->count(); ++i) voci_ << ListLinee->item(i)->text();
    accept();
}

// Confirming requires a code and a name, so an empty MyTxtAzienda afterwards tells the caller that
// nothing was confirmed. The type and the line list are not reset here.
void frmAzienda::cmdCancel_Click() {
    MyTxtAzienda.clear();
    MyTxtCodice.clear();
    MyTxtDescrAzienda.clear();
    MyLblPathDWH.clear();
    reject();
}

void frmAzienda::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
