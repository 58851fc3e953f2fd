/*
 * Asks for the identifiers of the commercial export in a modal dialog and returns them as one text
 * joined by "|". AggiornaConfigurazione fills the boxes, runs the dialog and builds its answer
 * from the three param members, which are the only channel between the buttons and the caller.
 * "Conferma" replaces them with the checked box texts, "Annulla" with a marker word. The mail
 * domain and the test recipient stay out of the answer: they are read from the settings file at
 * each opening and written back only on confirmation. A key filter on the company-code box refuses
 * some characters while typing, and Controlla judges the finished text.
 */
#include "setup/frmParametriCommerciale.h"

#include "base/FileINI.h"
#include "base/Traduzione.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"

#include <QKeyEvent>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The general-parameters window keeps the user code in 5 characters and the company code, with
// its prefix, in 5: longer texts would be cut there without a word.
constexpr int kLunghezzaCodiceUtente = 5;
constexpr int kLunghezzaCodiceDitta = 5;

// An accepted company code has 3 or 5 characters, so a confirmed answer can never carry this word
// in its third part.
const QString kAnnulla = u"ANNULLA"_s;

// Reading at opening and writing on confirmation both go through here, so they stay on the same
// file.
QString FileImpostazioni() {
    return PercorsoImpostazioni();
}

// A value received longer than the field's limit is shown whole, not cut.
void MostraIntero(QLineEdit* campo, const QString& testo, int limite) {
    // The limit must be raised before the text is set, because QLineEdit cuts a text to the
    // current maximum. For example, prefix "T-" with code "1234" gives 6 characters, so a limit of
    // 5 becomes 6; a shorter text keeps the limit of 5.
    campo->setMaxLength(std::max<int>(limite, testo.size()));
    campo->setText(testo);
}

}  // namespace

frmParametriCommerciale::frmParametriCommerciale(QWidget* owner) : QDialog(owner) {
    setObjectName(u"frmParametriCommerciale"_s);
    setWindowTitle(u"    Parametri gestione commerciale"_s);
    auto* principale = new QVBoxLayout(this);
    auto* campi = new QFormLayout();
    txtCodiceWorkstation = new QLineEdit(this);
    txtCodiceWorkstation->setObjectName(u"txtCodiceWorkstation"_s);
    txtCodiceWorkstation->setMaxLength(kLunghezzaCodiceUtente);
    txtEmailMittenteCordalis = new QLineEdit(this);
    txtEmailMittenteCordalis->setObjectName(u"txtEmailMittenteCordalis"_s);
    txtCodiceKalmir = new QLineEdit(this);
    txtCodiceKalmir->setObjectName(u"txtCodiceKalmir"_s);
    txtCodiceKalmir->setMaxLength(kLunghezzaCodiceDitta);
    // The filter lets the dialog see each key before the box does; without it the typing rule
    // would not be applied.
    txtCodiceKalmir->installEventFilter(this);
    txtDominioCommerciale = new QLineEdit(this);
    txtDominioCommerciale->setObjectName(u"txtDominioCommerciale"_s);
    txtDestinatarioTest = new QLineEdit(this);
    txtDestinatarioTest->setObjectName(u"txtDestinatarioTest"_s);
    campi->addRow(u"Codice Utente Palmare"_s, txtCodiceWorkstation);
    campi->addRow(u"Email Mittente"_s, txtEmailMittenteCordalis);
    campi->addRow(u"Codice Ditta Kalmir"_s, txtCodiceKalmir);
    campi->addRow(u"Dominio e-mail della sede"_s, txtDominioCommerciale);
    campi->addRow(u"Destinatario delle prove"_s, txtDestinatarioTest);
    principale->addLayout(campi);
    label1_3 = new QLabel(this);
    label1_3->setObjectName(u"label1_3"_s);
    label1_3->setWordWrap(true);
    principale->addWidget(label1_3);
    auto* pulsanti = new QHBoxLayout();
    cmdOK = new QPushButton(u"Conferma"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new QPushButton(u"Annulla"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    principale->addLayout(pulsanti);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

QString frmParametriCommerciale::AggiornaConfigurazione(const QString& parCodiceWorkstation,
                                                        const QString& parEmailMittenteCordalis,
                                                        const QString& parCodiceDittaKalmir,
                                                        const QString& parPrefissoTestDitta) {
    // Storing the received values first is what makes a plain close of the window answer them
    // back, whatever was typed in the boxes.
    paramCodiceWorkstation = parCodiceWorkstation;
    paramEmailMittenteCordalis = parEmailMittenteCordalis;
    // Prefix and code are edited as one text and returned as one: "T-" and "123" come back as
    // "T-123".
    paramCodiceDittaKalmir = parPrefissoTestDitta + parCodiceDittaKalmir;
    MostraIntero(txtCodiceWorkstation, paramCodiceWorkstation, kLunghezzaCodiceUtente);
    txtEmailMittenteCordalis->setText(paramEmailMittenteCordalis);
    MostraIntero(txtCodiceKalmir, paramCodiceDittaKalmir, kLunghezzaCodiceDitta);
    txtDominioCommerciale->setText(
        platform::ProfileIni::read(FileImpostazioni(), u"GENERAL"_s, QString::fromLatin1(kChiaveDominioCommerciale)));
    txtDestinatarioTest->setText(
        platform::ProfileIni::read(FileImpostazioni(), u"GENERAL"_s, QString::fromLatin1(kChiaveDestinatarioTest)));
    label1_3->setText(u"ATTENZIONE:\nQuesta opzione deve essere coordinata con i servizi CORDALIS"_s);
    ModuleMain::ImpostaForm(this);
    // The result of exec is not needed, since the members already tell the three outcomes apart.
    exec();
    return paramCodiceWorkstation.trimmed() + u'|' + paramEmailMittenteCordalis.trimmed() + u'|' +
           paramCodiceDittaKalmir.trimmed();
}

// Returns at the first failed check, so the order decides which message the user sees. Blanks
// around the values do not count towards the checks for emptiness and length.
QString frmParametriCommerciale::Controlla(const QString& codiceWorkstation, const QString& emailMittente,
                                           const QString& codiceDitta) {
    if (codiceWorkstation.trimmed().isEmpty()) return u"Codice utente palmare non specificato."_s;
    if (emailMittente.trimmed().isEmpty()) return u"Email mittente non specificata."_s;
    const QString ditta = codiceDitta.trimmed();
    if (ditta.isEmpty()) return u"Codice Ditta Kalmir."_s;
    // The answer is split at "|": a value holding one would shift the others.
    for (const QString& v : {codiceWorkstation, emailMittente, codiceDitta})
        if (v.contains(u'|')) return u"Il carattere \"|\" non è ammesso nei parametri."_s;
    // Five characters are accepted only with the prefix, in either case: "t-123" passes, "12345"
    // gets this message. "1234" falls to the length check below, and "123" passes both.
    if (ditta.size() == 5 && ditta.left(2).toUpper() != u"T-"_s)
        return u"Codice Ditta Kalmir Errato (T-XXX oppure t-XXX)."_s;
    if (ditta.size() != 3 && ditta.size() != 5) return u"Codice Ditta Kalmir Errato."_s;
    return {};
}

void frmParametriCommerciale::cmdOK_Click() {
    // Every check comes before the first assignment or write, so a refusal leaves the dialog open
    // with the members and the file unchanged.
    const QString errore =
        Controlla(txtCodiceWorkstation->text(), txtEmailMittenteCordalis->text(), txtCodiceKalmir->text());
    if (!errore.isEmpty()) {
        Msg::Messaggio(errore, platform::vbExclamation);
        return;
    }
    const QString dominio = txtDominioCommerciale->text().trimmed();
    const QString prova = txtDestinatarioTest->text().trimmed();
    // Both values may be empty, which passes. They are already trimmed, so only a space inside the
    // text is refused; the form of the address is not examined.
    for (const QString& v : {dominio, prova})
        if (v.contains(u'\r') || v.contains(u'\n') || v.contains(u' ') || v.contains(u'|')) {
            Msg::Messaggio(ModuleMain::TraduciTesto(u"Indirizzo e-mail non valido: %1"_s).arg(v), platform::vbExclamation);
            return;
        }
    // Kept as typed; the blanks around them are removed when the answer is composed.
    paramCodiceWorkstation = txtCodiceWorkstation->text();
    paramEmailMittenteCordalis = txtEmailMittenteCordalis->text();
    paramCodiceDittaKalmir = txtCodiceKalmir->text();
    // Cleared here means cleared in the file.
    platform::ProfileIni::write(FileImpostazioni(), u"GENERAL"_s,
                                {{QString::fromLatin1(kChiaveDominioCommerciale), dominio},
                                 {QString::fromLatin1(kChiaveDestinatarioTest), prova}});
    accept();
}

void frmParametriCommerciale::cmdCancel_Click() {
    // All three members must be overwritten, or the answer would mix the marker with the values
    // received at opening.
    paramCodiceWorkstation = kAnnulla;
    paramEmailMittenteCordalis = kAnnulla;
    paramCodiceDittaKalmir = kAnnulla;
    reject();
}

void frmParametriCommerciale::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

// The length of the whole text decides, not the cursor position. With "T-" in the box a "1" is
// taken and an "A" refused; with "T" alone the "-" still enters.
bool frmParametriCommerciale::TastoCodiceDittaAccettato(const QString& testo, QChar tasto) {
    if (tasto == u'\b' || tasto.isDigit()) return true;
    return testo.size() < 2;
}

bool frmParametriCommerciale::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == txtCodiceKalmir && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        const QString t = k->text();
        // Only a single printable character is judged. Arrows, which carry no text, and control
        // characters such as backspace or Ctrl+V go on to the box, so pasted text meets its check
        // only in Controlla. Returning true swallows the key.
        if (t.size() == 1 && t[0].isPrint() && !TastoCodiceDittaAccettato(txtCodiceKalmir->text(), t[0])) return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}
