/*
 * Edits the print parameters of the selected company at the selected fair, either for one line or
 * for no line. Mostra checks the selection and runs the dialog; Form_Load decides which line
 * applies, CaricaEMostra loads its record and MostraValori copies the record into the widgets. The
 * record is the global gParametriStampa, which cmdOK_Click refills from the widgets and saves with
 * Update. The line must be in lineaCorrente_ before a load, and a load must come before a
 * confirmation, because cmdOK_Click sets the fair and the company but no line.
 */
#include "setup/frmOptStampa.h"

#include "base/Traduzione.h"
#include "base/ModuloFinestre.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "model/ModuleMainParametri.h"
#include "platform/System.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "setup/Globals.h"
#include "setup/frmPiePagina.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

using P = ParametriStampa;

// These lengths limit typing. MostraIntero raises them for a stored text that is already longer.
constexpr int kLunghezzaReport = 30;
constexpr int kLunghezzaIntestazione = 60;
constexpr int kLunghezzaIndirizzo = 50;
constexpr int kLunghezzaMargine = 30;
constexpr int kLunghezzaConsegna = 20;
// Shown when the record has no report name; a confirmation then stores it like any typed name.
const QString kReportPredefinito = u"OFFSTD.rpt"_s;
// Two blanks are the line code under which parameters without a line are loaded.
const QString kSenzaLinea = u"  "_s;

// Member pointers indexed by language and row let loops load and save the delivery texts. The
// language order must match kLingue, kSigle and the local colonne arrays: kConsegne[2][1] is
// ConsegnaTed2 and belongs to txtConsTed[1].
QString P::*const kConsegne[5][2] = {{&P::ConsegnaIta1, &P::ConsegnaIta2},
                                     {&P::ConsegnaIng1, &P::ConsegnaIng2},
                                     {&P::ConsegnaTed1, &P::ConsegnaTed2},
                                     {&P::ConsegnaFra1, &P::ConsegnaFra2},
                                     {&P::ConsegnaSpa1, &P::ConsegnaSpa2}};
const char* const kLingue[5] = {"Italiano", "Inglese", "Tedesco", "Francese", "Spagnolo"};
const char* const kSigle[5] = {"Ita", "Ing", "Ted", "Fra", "Spa"};

using Clessidra = frame::CursoreOccupato;

// A stored text longer than the box's limit is shown whole: cutting it would lose it on the
// next confirmation.
void MostraIntero(QLineEdit* campo, const QString& testo, int limite) {
    // The limit has to be set before the text, since setText cuts to the limit in force. A stored
    // text of 42 characters in a box of 30 raises it to 42, and a shorter text loaded later brings
    // it back to 30.
    campo->setMaxLength(std::max<int>(limite, testo.size()));
    campo->setText(testo);
}

// The accessible name is for boxes without a label of their own, such as the addresses; the others
// take theirs from the label that has them as buddy.
QLineEdit* Casella(QWidget* padre, const QString& nome, int limite, const QString& nomeAccessibile = {}) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nome);
    e->setMaxLength(limite);
    if (!nomeAccessibile.isEmpty()) e->setAccessibleName(nomeAccessibile);
    return e;
}

QCheckBox* Spunta(QWidget* padre, const QString& nome, const QString& testo) {
    auto* c = new QCheckBox(testo, padre);
    c->setObjectName(nome);
    return c;
}

}  // namespace

// Everything that depends on the chosen line sits inside Frame3, so it can be hidden or shown in
// one step, while the line list and Chiudi stay outside it.
frmOptStampa::frmOptStampa(QWidget* owner) : QDialog(owner) {
    setObjectName(u"frmOptStampa"_s);
    setWindowTitle(u"Parametri di Stampa"_s);
    auto* principale = new QVBoxLayout(this);

    lblLinea = new QLabel(u"Linea"_s, this);
    lblLinea->setObjectName(u"lblLinea"_s);
    cmbLinea = new QComboBox(this);
    cmbLinea->setObjectName(u"cmbLinea"_s);
    cmbLinea->setMinimumWidth(260);
    lblLinea->setBuddy(cmbLinea);
    principale->addWidget(lblLinea);
    principale->addWidget(cmbLinea, 0, Qt::AlignLeft);

    Frame3 = new QWidget(this);
    Frame3->setObjectName(u"Frame3"_s);
    auto* area = new QGridLayout(Frame3);
    area->setContentsMargins(0, 0, 0, 0);

    txtReportStampa = Casella(Frame3, u"txtReportStampa"_s, kLunghezzaReport);
    auto* lblReport = new QLabel(u"Nome del Report di Stampa Offerte"_s, Frame3);
    lblReport->setBuddy(txtReportStampa);
    txtIntestazione = Casella(Frame3, u"txtIntestazione"_s, kLunghezzaIntestazione);
    auto* lblIntestazione = new QLabel(u"Intestazione Della Stampa Offerte"_s, Frame3);
    lblIntestazione->setBuddy(txtIntestazione);
    area->addWidget(lblReport, 0, 0);
    area->addWidget(txtReportStampa, 0, 1);
    area->addWidget(lblIntestazione, 1, 0);
    area->addWidget(txtIntestazione, 1, 1);

    auto* indirizzi = new QGroupBox(u"Indirizzi"_s, Frame3);
    indirizzi->setObjectName(u"frameIndirizzi"_s);
    auto* grigliaIndirizzi = new QGridLayout(indirizzi);
    grigliaIndirizzi->addWidget(new QLabel(u"(1)"_s, indirizzi), 0, 0);
    grigliaIndirizzi->addWidget(new QLabel(u"(2)"_s, indirizzi), 0, 1);
    // The left column holds addresses 1 to 8 and the right one 9 to 16: i = 0 creates numbers 1
    // and 9. MostraValori and cmdOK_Click use the same offsets.
    for (int i = 0; i < 8; ++i) {
        txtIndirizzo1[i] = Casella(indirizzi, frame::NomeElemento(u"txtIndirizzo1"_s, i), kLunghezzaIndirizzo,
                                   u"Indirizzo %1"_s.arg(i + 1));
        txtIndirizzo2[i] = Casella(indirizzi, frame::NomeElemento(u"txtIndirizzo2"_s, i), kLunghezzaIndirizzo,
                                   u"Indirizzo %1"_s.arg(i + 9));
    }
    // Column (1) first, then column (2), in the keyboard order.
    for (int i = 0; i < 8; ++i) grigliaIndirizzi->addWidget(txtIndirizzo1[i], i + 1, 0);
    for (int i = 0; i < 8; ++i) grigliaIndirizzi->addWidget(txtIndirizzo2[i], i + 1, 1);
    area->addWidget(indirizzi, 2, 0, 1, 2);

    auto* margini = new QHBoxLayout();
    txtTop = Casella(Frame3, u"txtTop"_s, kLunghezzaMargine);
    txtTop->setAlignment(Qt::AlignRight);
    txtBottom = Casella(Frame3, u"txtBottom"_s, kLunghezzaMargine);
    txtBottom->setAlignment(Qt::AlignRight);
    auto* lblTop = new QLabel(u"TOP cm"_s, Frame3);
    lblTop->setBuddy(txtTop);
    auto* lblBottom = new QLabel(u"BOTTOM cm"_s, Frame3);
    lblBottom->setBuddy(txtBottom);
    margini->addWidget(lblTop);
    margini->addWidget(txtTop);
    margini->addWidget(lblBottom);
    margini->addWidget(txtBottom);
    margini->addStretch(1);
    area->addLayout(margini, 3, 0, 1, 2);
    // The dialog sees the keys of both margin boxes before the boxes do, and eventFilter drops the
    // unwanted ones.
    txtTop->installEventFilter(this);
    txtBottom->installEventFilter(this);

    auto* spunte = new QGridLayout();
    chkPagamento = Spunta(Frame3, u"chkPagamento"_s, u"Stampa Condizioni di Pagamento Standard"_s);
    chkResa = Spunta(Frame3, u"chkResa"_s, u"Stampa Resa"_s);
    chkSpedizioniere = Spunta(Frame3, u"chkSpedizioniere"_s, u"Stampa Spedizioniere Standard"_s);
    chkPagamentoCamp =
        Spunta(Frame3, u"chkPagamentoCamp"_s, u"Stampa Condizioni di Pagamento per Campionario"_s);
    chkSpedizioniereCamp =
        Spunta(Frame3, u"chkSpedizioniereCamp"_s, u"Stampa Spedizioniere per Campionario"_s);
    chkAgente = Spunta(Frame3, u"chkAgente"_s, u"Stampa Agente"_s);
    chkDesArticolo = Spunta(Frame3, u"chkDesArticolo"_s, u"Stampa Seconda descrizione Articolo"_s);
    chkTotImporto = Spunta(Frame3, u"chkTotImporto"_s, u"Stampa Totale Importo"_s);
    QCheckBox* const tutte[] = {chkPagamento,         chkResa,   chkSpedizioniere, chkPagamentoCamp,
                                chkSpedizioniereCamp, chkAgente, chkDesArticolo,   chkTotImporto};
    // Fills two columns of four from top to bottom: index 4, chkSpedizioniereCamp, lands in row 0
    // of column 1.
    for (int i = 0; i < 8; ++i) spunte->addWidget(tutte[i], i % 4, i / 4);
    area->addLayout(spunte, 4, 0, 1, 2);

    auto* consegna = new QGroupBox(u"Data Consegna"_s, Frame3);
    consegna->setObjectName(u"frameConsegna"_s);
    auto* grigliaConsegna = new QGridLayout(consegna);
    // Holds pointers to the member arrays because the loop below stores the new boxes in them.
    std::array<QLineEdit*, 2>* colonne[5] = {&txtConsIta, &txtConsIng, &txtConsTed, &txtConsFra, &txtConsSpa};
    for (int l = 0; l < 5; ++l) {
        const QString lingua = QString::fromLatin1(kLingue[l]);
        auto* titolo = new QLabel(lingua, consegna);
        grigliaConsegna->addWidget(titolo, 0, l);
        for (int r = 0; r < 2; ++r) {
            (*colonne[l])[r] =
                Casella(consegna, frame::NomeElemento(u"txtCons"_s + QLatin1String(kSigle[l]), r),
                        kLunghezzaConsegna, u"Consegna %1 %2"_s.arg(lingua).arg(r + 1));
            grigliaConsegna->addWidget((*colonne[l])[r], r + 1, l);
        }
        titolo->setBuddy((*colonne[l])[0]);
    }
    area->addWidget(consegna, 5, 0, 1, 2);

    Command1 = new QPushButton(u"Piè di Pagina"_s, Frame3);
    Command1->setObjectName(u"Command1"_s);
    area->addWidget(Command1, 6, 1, Qt::AlignRight);
    principale->addWidget(Frame3, 1);

    auto* pulsanti = new QHBoxLayout();
    cmdOK = new QPushButton(u"Conferma"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new QPushButton(u"Chiudi"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    principale->addLayout(pulsanti);

    // activated is emitted for a choice by the operator and not for setCurrentIndex, so Form_Load
    // can change the selection without starting a load and calls cmbLinea_Click itself when it
    // wants one.
    connect(cmbLinea, &QComboBox::activated, this, [this] { cmbLinea_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Nothing can be edited or confirmed until a line, or the absence of one, has been settled.
    MostraArea(false);
}

// Conferma is shown and hidden together with the fields, so values that were not loaded cannot be
// confirmed over a stored row.
void frmOptStampa::MostraArea(bool visibile) {
    Frame3->setVisible(visibile);
    cmdOK->setVisible(visibile);
}

// An empty result means that the text is no usable number, which keeps it apart from a valid
// margin of 0. An exception from the conversion counts the same as text that fails the first test.
std::optional<double> frmOptStampa::LeggiMargine(const QString& testo) {
    if (!vb::IsNumeric(testo)) return std::nullopt;
    try {
        return vb::CDbl(testo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Accepts the digits 0 to 9 and the system's decimal separator; a minus sign or a grouping mark
// cannot be typed.
bool frmOptStampa::CarattereMargine(QChar c) {
    return c == platform::System::decimalSeparator() || (c >= u'0' && c <= u'9');
}

// Ends in one of three states: all hidden without a fair or company, waiting for a choice when the
// fair works per line and several lines are listed, or loaded at once for a single line or for no
// line.
void frmOptStampa::Form_Load() {
    frame::ProvaMuta([&] {
        ModuleMain::ImpostaForm(this);
        setWindowTitle(windowTitle().trimmed() + u' ' + gRagioneSocialeSelezionata);
    });
    lineaCorrente_.clear();
    cmbLinea->clear();
    // Without a fair and a company nothing can be shown or written.
    if (!ManifestazioneSelezionata || gAziendaSelezionata.trimmed().isEmpty()) {
        lblLinea->setVisible(false);
        cmbLinea->setVisible(false);
        MostraArea(false);
        return;
    }
    frame::ProvaMuta([&] {
        auto azienda = gApplicazione->Aziende().Item(gAziendaSelezionata);
        QStringList registrate;
        for (const auto& voce : ManifestazioneSelezionata->AziendeManifestazione()) {
            const QString codice = voce->linea.trimmed();
            // Keeps the participants of the selected company that name a line. Codes are trimmed
            // on both sides, so padding does not matter.
            if (voce->codice.trimmed() != gAziendaSelezionata.trimmed() || codice.isEmpty()) continue;
            // A company can take part with several collections of the same line; the line is then
            // listed once.
            if (registrate.contains(codice)) continue;
            registrate << codice;
            // A line the company does not have is not listed, though its code stays recorded.
            if (!azienda) continue;
            // The entry starts with the code as recorded, padding included, because cmbLinea_Click
            // takes the first two characters back as the code.
            if (auto l = azienda->Linee().Item(codice))
                cmbLinea->addItem(voce->linea + u' ' + l->descrizione);
        }
    });
    // Adding the first item to an empty combo box makes it current. Clearing the selection keeps a
    // line from looking chosen before its values are loaded.
    cmbLinea->setCurrentIndex(-1);
    lineePresenti_ = cmbLinea->count() > 0;
    lblLinea->setVisible(lineePresenti_);
    cmbLinea->setVisible(lineePresenti_);

    // A fair that works per line still falls through to the parameters without a line when none
    // could be listed.
    if (ManifestazioneSelezionata->OffertaPerLinea && lineePresenti_) {
        // A single line leaves nothing to choose, so it is loaded at once and the list is locked.
        // With more lines the fields stay hidden until one is picked.
        if (cmbLinea->count() == 1) {
            cmbLinea->setCurrentIndex(0);
            cmbLinea_Click();
            cmbLinea->setEnabled(false);
        }
    } else {
        lineaCorrente_ = kSenzaLinea;
        // The area is shown before the load because CaricaEMostra hides it again on failure; in
        // the reverse order Conferma would reappear over values that were not read.
        MostraArea(true);
        CaricaEMostra();
    }
}

void frmOptStampa::CaricaEMostra() {
    // The loader does not report a failure: a table that cannot be read would show empty values
    // that a confirmation then wrote over the stored row.
    try {
        dao::Database db = DbConfigurazione::Apri();
        // Opened and closed at once just to prove that the table can be read. The load further
        // down does not use this connection.
        DbConfigurazione::Tabella(db, u"ParametriPerAzienda/ManifestazioneLinea"_s).close();
        db.close();
    } catch (const std::exception& e) {
        // Hiding the area also removes Conferma, leaving the operator to choose another line or
        // close.
        MostraArea(false);
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Impossibile leggere i parametri di stampa: %1"_s).arg(QString::fromUtf8(e.what())),
                       platform::vbCritical);
        return;
    }
    ModuleMain::CaricaParametriStampa(CodiceManifestazioneSelezionata, gAziendaSelezionata, lineaCorrente_);
    MostraValori();
}

// Mirrors the copying in cmdOK_Click. A field added to one must be added to the other, or it would
// be shown without being saved, or saved without its stored value having been shown.
void frmOptStampa::MostraValori() {
    P& p = gParametriStampa;
    MostraIntero(txtIntestazione, p.Intestazione, kLunghezzaIntestazione);
    for (int i = 0; i < 8; ++i) {
        MostraIntero(txtIndirizzo1[i], p.Indirizzo(i + 1), kLunghezzaIndirizzo);
        MostraIntero(txtIndirizzo2[i], p.Indirizzo(i + 9), kLunghezzaIndirizzo);
    }
    std::array<QLineEdit*, 2>* colonne[5] = {&txtConsIta, &txtConsIng, &txtConsTed, &txtConsFra, &txtConsSpa};
    for (int l = 0; l < 5; ++l)
        for (int r = 0; r < 2; ++r) MostraIntero((*colonne[l])[r], p.*kConsegne[l][r], kLunghezzaConsegna);
    MostraIntero(txtTop, vb::CStr(p.Top).trimmed(), kLunghezzaMargine);
    MostraIntero(txtBottom, vb::CStr(p.BOTTOM).trimmed(), kLunghezzaMargine);
    chkPagamento->setChecked(p.pagamento);
    chkResa->setChecked(p.resa);
    chkSpedizioniere->setChecked(p.Spedizioniere);
    chkPagamentoCamp->setChecked(p.PagamentoCamp);
    chkSpedizioniereCamp->setChecked(p.SpedizioniereCamp);
    chkAgente->setChecked(p.agente);
    chkDesArticolo->setChecked(p.DesArticolo);
    chkTotImporto->setChecked(p.TotaleOrdine);
    // A name made of blanks counts as missing, while any other name is shown unchanged.
    MostraIntero(txtReportStampa, p.ReportStampa.trimmed().isEmpty() ? kReportPredefinito : p.ReportStampa,
                 kLunghezzaReport);
}

void frmOptStampa::cmbLinea_Click() {
    const int i = cmbLinea->currentIndex();
    if (i < 0) return;
    // "AB Sport" gives "AB", and a padded "A  Sport" gives "A " with its blank. The load that
    // follows replaces the contents of all fields, including edits not yet confirmed for the
    // previous line.
    lineaCorrente_ = cmbLinea->itemText(i).left(2);
    MostraArea(true);
    Clessidra clessidra;
    CaricaEMostra();
}

void frmOptStampa::cmdOK_Click() {
    // A margin that reads as no number leaves the whole row as it was.
    const std::optional<double> top = LeggiMargine(txtTop->text());
    const std::optional<double> bottom = LeggiMargine(txtBottom->text());
    // Tests whether a number was read, not its value, so a margin of 0 passes.
    if (!top || !bottom) {
        // When both margins are wrong, the focus goes to the top one first.
        QLineEdit* errato = top ? txtBottom : txtTop;
        Msg::Messaggio(u"Margine non valido: indicare un numero di centimetri."_s, platform::vbExclamation);
        errato->setFocus();
        return;
    }
    Clessidra clessidra;
    P& p = gParametriStampa;
    // The fair and company codes are set again from the current selection, so that the record is
    // saved under them even if the load left other values there.
    p.Manifestazione = CodiceManifestazioneSelezionata;
    p.CodiceAzienda = gAziendaSelezionata;
    p.Intestazione = txtIntestazione->text();
    for (int i = 0; i < 8; ++i) {
        p.Indirizzo(i + 1) = txtIndirizzo1[i]->text();
        p.Indirizzo(i + 9) = txtIndirizzo2[i]->text();
    }
    p.pagamento = chkPagamento->isChecked();
    p.resa = chkResa->isChecked();
    p.Spedizioniere = chkSpedizioniere->isChecked();
    p.PagamentoCamp = chkPagamentoCamp->isChecked();
    p.SpedizioniereCamp = chkSpedizioniereCamp->isChecked();
    p.agente = chkAgente->isChecked();
    p.DesArticolo = chkDesArticolo->isChecked();
    p.ReportStampa = txtReportStampa->text();
    std::array<QLineEdit*, 2>* colonne[5] = {&txtConsIta, &txtConsIng, &txtConsTed, &txtConsFra, &txtConsSpa};
    for (int l = 0; l < 5; ++l)
        for (int r = 0; r < 2; ++r) p.*kConsegne[l][r] = (*colonne[l])[r]->text();
    // Both values are known to exist here because of the check at the start.
    p.Top = *top;
    p.BOTTOM = *bottom;
    p.TotaleOrdine = chkTotImporto->isChecked();
    try {
        p.Update();
    } catch (const std::exception& e) {
        // The dialog stays open, so the operator can try again or close without saving.
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Errore nel salvataggio dei parametri di stampa: %1"_s).arg(QString::fromUtf8(e.what())),
                       platform::vbCritical);
        return;
    }
    // Reached when Update has not thrown, so a true result from Mostra means that the save went
    // through.
    accept();
}

void frmOptStampa::cmdCancel_Click() {
    reject();
}

void frmOptStampa::Command1_Click() {
    frmPiePagina::Mostra(this);
}

void frmOptStampa::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

// Returning true swallows the key; passing the event to the base class lets it reach the box. A
// typed "5" passes and "a" is dropped. Text can still arrive without key presses, for example by
// dragging, which is why cmdOK_Click reads the margins through LeggiMargine.
bool frmOptStampa::eventFilter(QObject* o, QEvent* e) {
    if ((o == txtTop || o == txtBottom) && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (frame::TastoDiNavigazione(k)) return QDialog::eventFilter(o, e);
        // Keys without a character (arrows, Delete) edit as usual; Backspace is refused too.
        const QString t = k->text();
        // The text must be exactly one accepted character, so control combinations that carry a
        // control character are dropped as well.
        if (!t.isEmpty() && !(t.size() == 1 && CarattereMargine(t[0]))) return true;
    }
    return QDialog::eventFilter(o, e);
}

// Repeats the check of Form_Load so that the operator gets a message instead of an empty dialog.
// Form_Load has to run before the dialog is shown, and true is returned only after a confirmation.
bool frmOptStampa::Mostra(QWidget* owner) {
    if (!ManifestazioneSelezionata || gAziendaSelezionata.trimmed().isEmpty()) {
        Msg::Messaggio(u"Scegliere una manifestazione e un'azienda."_s, platform::vbExclamation);
        return false;
    }
    frmOptStampa f(owner);
    f.Form_Load();
    return ModuloFinestre::EseguiModale(f) == QDialog::Accepted;
}
