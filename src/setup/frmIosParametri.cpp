/*
 * Lets the user edit five barcode lengths, the mobile company and the print choice, and checks
 * them before handing them back. The Mostra overload without values copies the globals into an
 * ImpostazioniMobile and passes it to the other overload, which builds the dialog, runs Form_Load
 * and shows it modally. CommandOk_Click sends the typed texts and the companies of the active fair
 * to Controlla. A refusal leaves the dialog open with the values untouched; otherwise they are
 * written through the valori_ reference and the dialog is accepted. Only then are the globals
 * updated.
 */
#include "setup/frmIosParametri.h"

#include "base/ModuloFinestre.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "setup/ModuloSistema.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// The design's texts of the five length fields and of the company.
const char* const kIniziali[] = {"6", "5", "9", "3", "12"};
constexpr const char* kAziendaIniziale = "01";

QLineEdit* Campo(QWidget* padre, const QString& nome, const QString& testo) {
    auto* e = new QLineEdit(testo, padre);
    e->setObjectName(nome);
    return e;
}

// Answers nullopt both when no fair is active and when reading it throws, so Controlla reports
// either case as a missing active fair. A fair without companies gives an empty list instead, and
// any company is then refused as not taking part.
std::optional<QStringList> PartecipantiFieraAttiva() {
    try {
        auto fiera = gApplicazione->Manifestazione();
        if (!fiera) return std::nullopt;
        QStringList codici;
        for (const auto& voce : fiera->AziendeManifestazione()) codici << voce->codice;
        return codici;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

frmIosParametri::frmIosParametri(ImpostazioniMobile& valori, QWidget* owner)
    : QDialog(owner), valori_(valori) {
    setObjectName(u"frmIosParametri"_s);
    setWindowTitle(u"Parametri Ios Device"_s);
    auto* principale = new QVBoxLayout(this);

    auto* gruppoLunghezze = new QGroupBox(u"Lunghezza Barcode"_s, this);
    gruppoLunghezze->setObjectName(u"frameLunghezze"_s);
    auto* griglia = new QGridLayout(gruppoLunghezze);
    const char* const etichette[] = {"Articolo", "Colore", "Cliente", "Listino", "Serie"};
    const char* const nomi[] = {"TextLunghezzaArt", "TextLunghezzaCol", "TextLunghezzaCliente",
                                "TextLunghezzaListino", "TextLunghezzaSerie"};
    // Addresses of the member pointers, so that the loop can fill them. The order must match
    // etichette, nomi and kIniziali, since one index serves all four arrays.
    QLineEdit** campi[] = {&TextLunghezzaArt, &TextLunghezzaCol, &TextLunghezzaCliente, &TextLunghezzaListino,
                           &TextLunghezzaSerie};
    for (int i = 0; i < 5; ++i) {
        *campi[i] = Campo(gruppoLunghezze, QString::fromLatin1(nomi[i]), QString::fromLatin1(kIniziali[i]));
        auto* etichetta = new QLabel(QString::fromLatin1(etichette[i]), gruppoLunghezze);
        etichetta->setBuddy(*campi[i]);
        griglia->addWidget(etichetta, i, 0);
        griglia->addWidget(*campi[i], i, 1);
    }
    principale->addWidget(gruppoLunghezze);

    auto* rigaAzienda = new QHBoxLayout();
    TextAZ = Campo(this, u"TextAZ"_s, QString::fromLatin1(kAziendaIniziale));
    auto* lblAZ = new QLabel(u"Azienda Mobile"_s, this);
    lblAZ->setBuddy(TextAZ);
    rigaAzienda->addWidget(lblAZ);
    rigaAzienda->addWidget(TextAZ);
    principale->addLayout(rigaAzienda);

    auto* gruppoRegistrazione = new QGroupBox(u"Registrazione ordini"_s, this);
    gruppoRegistrazione->setObjectName(u"frameRegistrazione"_s);
    auto* righeRegistrazione = new QVBoxLayout(gruppoRegistrazione);
    OptRegistrazioneIOS_0 = new QRadioButton(u"Con stampa"_s, gruppoRegistrazione);
    OptRegistrazioneIOS_0->setObjectName(u"OptRegistrazioneIOS_0"_s);
    OptRegistrazioneIOS_1 = new QRadioButton(u"Senza stampa"_s, gruppoRegistrazione);
    OptRegistrazioneIOS_1->setObjectName(u"OptRegistrazioneIOS_1"_s);
    auto* gruppo = new QButtonGroup(this);
    gruppo->addButton(OptRegistrazioneIOS_0, 0);
    gruppo->addButton(OptRegistrazioneIOS_1, 1);
    // Matches the false that RegistraNoStampa starts with; Form_Load relies on this and only ever
    // switches to the other button.
    OptRegistrazioneIOS_0->setChecked(true);
    righeRegistrazione->addWidget(OptRegistrazioneIOS_0);
    righeRegistrazione->addWidget(OptRegistrazioneIOS_1);
    principale->addWidget(gruppoRegistrazione);

    CommandOk = new QPushButton(u"Ok"_s, this);
    CommandOk->setObjectName(u"CommandOk"_s);
    CommandOk->setDefault(true);
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addStretch(1);
    pulsanti->addWidget(CommandOk);
    principale->addLayout(pulsanti);
    connect(CommandOk, &QPushButton::clicked, this, [this] { CommandOk_Click(); });
}

// This order (article, colour, customer, price list, series) is the index used by Form_Load,
// CommandOk_Click and Esito::lunghezze; changing it here alone would store lengths under the wrong
// setting.
std::array<QLineEdit*, 5> frmIosParametri::campiLunghezza() const {
    return {TextLunghezzaArt, TextLunghezzaCol, TextLunghezzaCliente, TextLunghezzaListino,
            TextLunghezzaSerie};
}

// Uses the same constants as the constructor, so a caller's defaults and the fields' starting
// texts cannot drift apart. RegistraNoStampa keeps the false of the struct.
ImpostazioniMobile frmIosParametri::ValoriIniziali() {
    ImpostazioniMobile v;
    v.LungBarcodeArticolo = QString::fromLatin1(kIniziali[0]);
    v.LungBarcodeColore = QString::fromLatin1(kIniziali[1]);
    v.LungBarcodeCliente = QString::fromLatin1(kIniziali[2]);
    v.LungBarcodeListino = QString::fromLatin1(kIniziali[3]);
    v.LungBarcodeSerie = QString::fromLatin1(kIniziali[4]);
    v.AziendaMobile = QString::fromLatin1(kAziendaIniziale);
    return v;
}

// Rounding comes before the conversion: 7.5 gives 8 and 6.5 gives 6. A failed conversion becomes
// nullopt, which Controlla keeps apart from a typed zero.
std::optional<int> frmIosParametri::Lunghezza(const QString& testo) {
    try {
        return vb::CLng(vb::Round(vb::Val(testo)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Works only on its arguments, without touching fields or globals. The first failing check decides
// the message, in this order: company, active fair, company taking part, invalid length, zero
// length.
frmIosParametri::Esito frmIosParametri::Controlla(const QStringList& testiLunghezze,
                                                  const QString& testoAzienda,
                                                  const std::optional<QStringList>& partecipanti) {
    Esito esito;
    bool lunghezzaErrata = false;
    for (int i = 0; i < 5; ++i) {
        // value() yields an empty text when the list is too short, so a missing length ends up as
        // 0 and is refused below.
        const std::optional<int> n = Lunghezza(testiLunghezze.value(i));
        // A length that does not fit or is negative would break the mobile export's fixed fields.
        if (!n || *n < 0) lunghezzaErrata = true;
        // The 0 only fills the slot: lunghezzaErrata is already set, so the function returns
        // before the zero check could misreport it.
        esito.lunghezze[i] = n.value_or(0);
    }
    esito.azienda = testoAzienda.trimmed();
    // Exactly two characters starting with a non-zero number: 01 passes, while 1 fails on its size
    // and 00 on its value.
    if (esito.azienda.size() != 2 || vb::Val(esito.azienda) == 0) {
        esito.errore = u"Errore, azienda mobile errata!"_s;
        return esito;
    }
    if (!partecipanti) {
        esito.errore = u"Errore, nessuna manifestazione attiva!"_s;
        return esito;
    }
    if (!partecipanti->contains(esito.azienda, Qt::CaseSensitive)) {
        esito.errore = u"Errore, azienda mobile non compresa!"_s;
        return esito;
    }
    if (lunghezzaErrata) {
        esito.errore = u"Errore, lunghezza barcode errata"_s;
        return esito;
    }
    // Negative lengths have been refused above, so 0 is the only bad value left. It can also come
    // from rounding: 0.4 arrives here as 0.
    for (int n : esito.lunghezze)
        if (n == 0) {
            esito.errore = u"Errore, lunghezza barcode zero"_s;
            return esito;
        }
    // A set drops duplicates: 6, 5, 9, 6, 12 leaves four elements out of five and raises the
    // warning. errore stays empty, so equal lengths are still accepted.
    if (std::set<int>(esito.lunghezze.begin(), esito.lunghezze.end()).size() < esito.lunghezze.size())
        esito.avviso = u"Attenzione, le lunghezze dovrebbero essere tutte diverse"_s;
    return esito;
}

// Replaces the constructor's starting texts only where a setting holds something, so a blank or
// zero article length shows 6 rather than an empty field.
void frmIosParametri::Form_Load() {
    const QString valori[] = {valori_.LungBarcodeArticolo, valori_.LungBarcodeColore,
                              valori_.LungBarcodeCliente, valori_.LungBarcodeListino,
                              valori_.LungBarcodeSerie};
    const auto campi = campiLunghezza();
    for (int i = 0; i < 5; ++i) {
        double n = 0;
        try {
            n = vb::Val(valori[i]);
        } catch (const std::exception&) {
            // A text that is no number counts as 0.
        }
        // Shows the stored text itself, not the parsed number; rounding waits until Ok.
        if (n > 0) campi[i]->setText(valori[i]);
    }
    if (!valori_.AziendaMobile.trimmed().isEmpty()) TextAZ->setText(valori_.AziendaMobile);
    if (valori_.RegistraNoStampa) OptRegistrazioneIOS_1->setChecked(true);
}

void frmIosParametri::CommandOk_Click() {
    QStringList testi;
    for (QLineEdit* c : campiLunghezza()) testi << c->text();
    const Esito esito = Controlla(testi, TextAZ->text(), PartecipantiFieraAttiva());
    if (!esito.errore.isEmpty()) {
        platform::Ui::messageBox(esito.errore, platform::vbOKOnly);
        // Returns before any assignment, so a refused Ok never leaves the values half changed.
        return;
    }
    if (!esito.avviso.isEmpty()) platform::Ui::messageBox(esito.avviso, platform::vbOKOnly);
    // Stores the checked number rather than the typed text, so 6.5 is saved as 6.
    valori_.LungBarcodeArticolo = QString::number(esito.lunghezze[0]);
    valori_.LungBarcodeColore = QString::number(esito.lunghezze[1]);
    valori_.LungBarcodeCliente = QString::number(esito.lunghezze[2]);
    valori_.LungBarcodeListino = QString::number(esito.lunghezze[3]);
    valori_.LungBarcodeSerie = QString::number(esito.lunghezze[4]);
    valori_.AziendaMobile = esito.azienda;
    valori_.RegistraNoStampa = OptRegistrazioneIOS_1->isChecked();
    accept();
}

// The constructor does not read the values, so Form_Load has to run before the dialog is shown.
// The dialog lives on the stack and ends before the caller's values do.
bool frmIosParametri::Mostra(QWidget* owner, ImpostazioniMobile& valori) {
    frmIosParametri f(valori, owner);
    f.Form_Load();
    return ModuloFinestre::EseguiModale(f) == QDialog::Accepted;
}

// Each setting is copied in before the dialog and out after it; a new one needs a line in both
// blocks, or an edit would be lost.
bool frmIosParametri::Mostra(QWidget* owner) {
    ImpostazioniMobile v;
    v.LungBarcodeArticolo = gLungBarcodeArticolo;
    v.LungBarcodeColore = gLungBarcodeColore;
    v.LungBarcodeCliente = gLungBarcodeCliente;
    v.LungBarcodeListino = gLungBarcodeListino;
    v.LungBarcodeSerie = gLungBarcodeSerie;
    v.AziendaMobile = gAziendaMobile;
    v.RegistraNoStampa = gIOSRegistraNoStampa;
    if (!Mostra(owner, v)) return false;
    gLungBarcodeArticolo = v.LungBarcodeArticolo;
    gLungBarcodeColore = v.LungBarcodeColore;
    gLungBarcodeCliente = v.LungBarcodeCliente;
    gLungBarcodeListino = v.LungBarcodeListino;
    gLungBarcodeSerie = v.LungBarcodeSerie;
    gAziendaMobile = v.AziendaMobile;
    gIOSRegistraNoStampa = v.RegistraNoStampa;
    return true;
}
