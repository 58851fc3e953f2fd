/*
 * Shows one article card for editing, either blank or filled from the Articoli table when
 * gModalitaArticolo is VAR, and saves it through ModuloArticolo. Form_Load has to run after the
 * constructor and before the card is shown, because it sets the company type that decides which
 * panels appear. Both saving buttons take the same road: Controlla checks what Leggi gathers from
 * the fields, Salva registers it and shows the result, and a new article then gets its price rows.
 * ArticoloRegistrato remembers that the price button has already saved the card.
 */
#include "archives/frmArticolo.h"

#include "archives/GlobaliArticoli.h"
#include "archives/ModuloTaglie.h"
#include "archives/frmPrezzi.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Lingue.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A length of 0 means no limit of our own, so the field keeps Qt's default maximum; the
// composition percentages are built that way.
QLineEdit* Campo(QWidget* parent, const QString& nome, int lunghezza) {
    auto* e = frame::Controllo<QLineEdit>(parent, nome);
    if (lunghezza > 0) e->setMaxLength(lunghezza);
    return e;
}

}  // namespace

frmArticolo::frmArticolo(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmArticolo"_s);
    setWindowTitle(u"Archivio Articoli"_s);
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Archivio Articoli"_s), 0, 0, 1, 4);

    txtCodiceArticolo = Campo(this, u"txtCodiceArticolo"_s, 18);
    archivi::Maiuscole(txtCodiceArticolo);
    g->addWidget(frame::Etichetta(this, u"label1"_s, u"Codice &Articolo"_s, txtCodiceArticolo), 1, 0);
    g->addWidget(txtCodiceArticolo, 1, 1);
    Check1 = new QCheckBox(u"&Serie Obbligatoria"_s, this);
    Check1->setObjectName(u"Check1"_s);
    Check1->setAccessibleName(u"Serie Obbligatoria"_s);
    g->addWidget(Check1, 1, 2);

    txtDescr1 = Campo(this, u"txtDescr1"_s, 30);
    txtDescr2 = Campo(this, u"txtDescr2"_s, 30);
    txtDescr1->setMinimumWidth(260);
    g->addWidget(frame::Etichetta(this, u"Label2"_s, u"&Descrizione"_s, txtDescr1), 2, 0);
    g->addWidget(txtDescr1, 2, 1);
    g->addWidget(txtDescr2, 2, 2, 1, 2);
    txtDescr2->setAccessibleName(u"Seconda descrizione"_s);
    // The unit is the card's own: kept out of sight as the card sets it.
    txtUM = Campo(this, u"txtUM"_s, 2);
    archivi::Maiuscole(txtUM);
    txtUM->setAccessibleName(u"UM"_s);
    // Hidden but still in use: Form_Load puts the unit in it and Leggi sends its text along with
    // the visible fields.
    txtUM->hide();

    auto* composizioni = new QGroupBox(u"Composizioni"_s, this);
    composizioni->setObjectName(u"Label3_1"_s);
    auto* gc = new QGridLayout(composizioni);
    gc->addWidget(new QLabel(u"%"_s, composizioni), 0, 0);
    gc->addWidget(new QLabel(u"Codice Componente"_s, composizioni), 0, 1);
    for (int i = 0; i < 6; ++i) {
        // The object names matter beyond styling: Fuoco finds a field by its name when a check or
        // a save reports which one to correct.
        txtPerc[i] = Campo(composizioni, frame::NomeElemento(u"txtPerc"_s, i), 0);
        txtPerc[i]->setFont(fisso);
        txtPerc[i]->setMaximumWidth(60);
        txtPerc[i]->setAccessibleName(u"Percentuale composizione %1"_s.arg(i + 1));
        cmbComp[i] = frame::Controllo<QComboBox>(composizioni, frame::NomeElemento(u"cmbComp"_s, i),
                                                 u"Codice componente %1"_s.arg(i + 1));
        cmbComp[i]->setFont(fisso);
        cmbComp[i]->setMinimumWidth(330);
        gc->addWidget(txtPerc[i], i + 1, 0);
        gc->addWidget(cmbComp[i], i + 1, 1);
    }
    g->addWidget(composizioni, 3, 0, 1, 4);

    PicDatiTecnici = new QGroupBox(u"Dati Tecnici"_s, this);
    PicDatiTecnici->setObjectName(u"PicDatiTecnici"_s);
    auto* gt = new QGridLayout(PicDatiTecnici);
    txtPeso = {Campo(PicDatiTecnici, u"txtPeso_0"_s, 4), Campo(PicDatiTecnici, u"txtPeso_1"_s, 4)};
    txtPesoOZ = Campo(PicDatiTecnici, u"txtPesoOZ"_s, 14);
    // The third element is not a height. It stands under Min. Prod. and is loaded from Raggr_Fisc,
    // but it travels as alt[2] beside the two heights, so loops over txtAlt touch it too.
    txtAlt = {Campo(PicDatiTecnici, u"txtAlt_0"_s, 3), Campo(PicDatiTecnici, u"txtAlt_1"_s, 3),
              Campo(PicDatiTecnici, u"txtAlt_2"_s, 3)};
    txtAltYD = Campo(PicDatiTecnici, u"txtAltYD"_s, 14);
    gt->addWidget(frame::Etichetta(PicDatiTecnici, u"Label5_0"_s, u"&Peso"_s, txtPeso[0]), 0, 0);
    gt->addWidget(txtPeso[0], 0, 1);
    gt->addWidget(txtPeso[1], 0, 2);
    txtPeso[1]->setAccessibleName(u"Secondo peso"_s);
    gt->addWidget(frame::Etichetta(PicDatiTecnici, u"Label5_1"_s, u"Peso Oz."_s, txtPesoOZ), 0, 3);
    gt->addWidget(txtPesoOZ, 0, 4);
    gt->addWidget(frame::Etichetta(PicDatiTecnici, u"Label5_2"_s, u"A&ltezza"_s, txtAlt[0]), 1, 0);
    gt->addWidget(txtAlt[0], 1, 1);
    gt->addWidget(txtAlt[1], 1, 2);
    txtAlt[1]->setAccessibleName(u"Seconda altezza"_s);
    gt->addWidget(frame::Etichetta(PicDatiTecnici, u"Label5_3"_s, u"Altezza Inches"_s, txtAltYD), 1, 3);
    gt->addWidget(txtAltYD, 1, 4);
    gt->addWidget(frame::Etichetta(PicDatiTecnici, u"Label5_4"_s, u"Min. Prod."_s, txtAlt[2]), 2, 0);
    gt->addWidget(txtAlt[2], 2, 1);
    // Row by row: the inches beside the heights come before the minimum on the row below.
    setTabOrder(txtAlt[1], txtAltYD);
    setTabOrder(txtAltYD, txtAlt[2]);
    g->addWidget(PicDatiTecnici, 4, 0, 1, 4);

    picTaglia = new QGroupBox(u"Taglie"_s, this);
    picTaglia->setObjectName(u"picTaglia"_s);
    auto* gg = new QGridLayout(picTaglia);
    cmbTaglie = frame::Controllo<QComboBox>(picTaglia, u"cmbTaglie"_s);
    gg->addWidget(frame::Etichetta(picTaglia, u"Label5_10"_s, u"Codice &Taglia"_s, cmbTaglie), 0, 0);
    gg->addWidget(cmbTaglie, 0, 1);
    gg->setColumnStretch(2, 1);
    g->addWidget(picTaglia, 5, 0, 1, 4);

    // The extended barcode sits outside the fabric panel: every company type can reach it.
    txtSerialEsteso = Campo(this, u"txtSerialEsteso"_s, 25);
    lblSerialEsteso = frame::Etichetta(this, u"Label5_5"_s, u"&Barcode esteso"_s, txtSerialEsteso);
    g->addWidget(lblSerialEsteso, 6, 0);
    g->addWidget(txtSerialEsteso, 6, 1);
    txtSerial = Campo(this, u"txtSerial"_s, 6);
    g->addWidget(frame::Etichetta(this, u"Label6"_s, u"&Numero Seriale Barcode"_s, txtSerial), 7, 0);
    g->addWidget(txtSerial, 7, 1);
    lblazi = new QLabel(this);
    lblazi->setObjectName(u"lblazi"_s);
    g->addWidget(lblazi, 7, 2);

    Command1 = frame::Pulsante(this, u"Command1"_s, u"&Gestione Prezzi"_s);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addWidget(Command1);
    p->addStretch(1);
    p->addWidget(cmdOK);
    p->addWidget(cmdCancel);
    g->addLayout(p, 8, 0, 1, 4);

    // On Enter or loss of focus the serial is padded to six digits, so 42 becomes 000042. An empty
    // field is left empty instead of turning into zeros.
    connect(txtSerial, &QLineEdit::editingFinished, this, [this] {
        const QString t = txtSerial->text().trimmed();
        if (!t.isEmpty()) txtSerial->setText(vb::Format(t, u"000000"_s));
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// StaccaControlli is called here because the child widgets still exist at this point; the base
// class destructor deletes them afterwards.
frmArticolo::~frmArticolo() {
    frame::StaccaControlli(this);
}

// The result is false in one case, a type 3 company with no sizes to choose from. Database errors
// are logged and the card goes on with whatever was filled before them.
bool frmArticolo::Form_Load() {
    ModuleMain::ImpostaForm(this);
    lblazi->setText(gAziendaCorrente.trimmed());
    frame::CursoreOccupato cursore;
    ArticoloRegistrato = false;
    // A company that is not found counts as type 0, so the card then shows the technical data
    // panel and starts with MT as unit.
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente);
    tipologia_ = azienda ? azienda->Tipologia : 0;
    const int lunghezza = ModuloArticolo::LunghezzaBarcode();

    // Declared outside the try block because the VAR branch further down reads Articoli through
    // the same connection.
    dao::Database db;
    try {
        db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Composizioni"_s);
        rs.setIndex(u"PrimaryKey"_s);
        const QString colonna = ModuloArticolo::ColonnaComponente(LinguaUtenteDa(gApplicazione->FileINI().Lingua));
        QStringList voci;
        // Each entry is the code padded or cut to 2 characters, a space, then the description at
        // 30, which lines up in the fixed font. The VAR branch recognises a component by the first
        // two characters of the entry, so a change of this layout must be made there as well.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            voci << rs.value(u"Codice"_s).toString().leftJustified(2, u' ', true) + u" "_s +
                        rs.value(colonna).toString().leftJustified(30, u' ', true);
        for (QComboBox* c : cmbComp) {
            c->addItems(voci);
            // Filling an empty combo box makes Qt select its first entry. Going back to -1 keeps
            // an unused row from being read by Leggi as a chosen component.
            c->setCurrentIndex(-1);
        }
    } catch (const dao::Error& e) {
        frame::Log(u"frmArticolo"_s, u"Form_Load"_s, e.description());
    }

    // Type 0 gets the technical data, type 3 the sizes, and other types neither panel.
    PicDatiTecnici->setVisible(tipologia_ == 0);
    picTaglia->setVisible(tipologia_ == 3);
    // These are starting units: MT for type 0, KG for the others except type 3, which gets none
    // here. A stored unit replaces them in the VAR branch.
    if (tipologia_ == 0) txtUM->setText(u"MT"_s);
    else if (tipologia_ != 3) txtUM->setText(u"KG"_s);
    if (tipologia_ == 3) {
        try {
            for (const auto& t : ModuloTaglie::CaricaTaglie()) cmbTaglie->addItem(t.codice.trimmed());
        } catch (const dao::Error& e) {
            frame::Log(u"frmArticolo"_s, u"Form_Load"_s, e.description());
        }
        // A failed read ends here too, since the error above leaves the list empty. The caller
        // gets false after the message.
        if (cmbTaglie->count() == 0) {
            platform::Ui::messageBox(ModuleMain::Traduci(u"Attenzione: Archivio taglie non disponibile."_s),
                                     platform::vbCritical, ModuleMain::Traduci(u"Archivio taglie"_s));
            return false;
        }
        cmbTaglie->setCurrentIndex(0);
    }
    // With a barcode length under 8 the extended barcode and its label are both hidden, and the
    // VAR branch leaves the field empty.
    txtSerialEsteso->setVisible(lunghezza >= 8);
    lblSerialEsteso->setVisible(lunghezza >= 8);

    // A new article needs nothing more; from here on the stored record is loaded.
    if (gModalitaArticolo != u"VAR"_s) return true;
    txtSerialEsteso->setReadOnly(lunghezza >= 8);
    // The serial is the key by which the record is found, so it can be read but not changed on an
    // existing article. The article code is locked in the same way once the record is found.
    txtSerial->setReadOnly(true);
    try {
        auto rs = db.openTable(u"Articoli"_s);
        // The seek runs on the current index, so Serial must be selected before it;
        // gSerialArticoloCorrente is then looked up as an exact match.
        rs.setIndex(u"Serial"_s);
        rs.seek(u"="_s, gSerialArticoloCorrente);
        if (rs.noMatch()) return true;
        auto testo = [&](const char* c) { return rs.value(QString::fromLatin1(c)).toString(); };
        // The Serie Obbligatoria tick is read from the Magazzino column, where S means ticked and
        // any other value unticked.
        Check1->setChecked(testo("Magazzino").trimmed() == u"S"_s);
        txtCodiceArticolo->setText(testo("Articolo"));
        txtCodiceArticolo->setReadOnly(true);
        txtDescr1->setText(vb::RTrim(testo("Descrizione")));
        txtDescr2->setText(vb::RTrim(testo("Descrizione2")));
        // A null unit leaves the one already chosen from the company type.
        if (!dao::isNull(rs.value(u"UM"_s))) txtUM->setText(testo("UM"));
        // Text whose numeric value is zero, a blank included, is shown as a plain 0, while 150
        // stays 150. It is applied to the weights, the heights and the minimum, not to the ounce
        // and inch fields.
        auto zero = [](const QString& t) { return vb::Val(t) == 0 ? u"0"_s : t; };
        txtPeso[0]->setText(zero(testo("Peso")));
        txtPeso[1]->setText(zero(testo("Peso2")));
        txtPesoOZ->setText(testo("Peso_oz"));
        txtAlt[0]->setText(zero(testo("Altezza")));
        txtAlt[1]->setText(zero(testo("Altezza2")));
        txtAlt[2]->setText(zero(testo("Raggr_Fisc")));
        txtAltYD->setText(testo("Altezza_yd"));
        txtSerial->setText(vb::Format(testo("Serial").trimmed(), u"000000"_s));
        txtSerialEsteso->clear();
        if (lunghezza >= 8 && !dao::isNull(rs.value(u"SerialEsteso"_s)))
            txtSerialEsteso->setText(testo("SerialEsteso").trimmed());
        // The columns are numbered from 1 and the arrays from 0, so row 0 reads Perc1 and Comp1. A
        // row with a blank percentage is left without a component, even if the record has one.
        for (int i = 0; i < 6; ++i) {
            const QString n = QString::number(i + 1);
            const QString perc = rs.value(u"Perc"_s + n).toString();
            txtPerc[i]->setText(perc);
            if (perc.trimmed().isEmpty()) continue;
            const QString comp = rs.value(u"Comp"_s + n).toString().trimmed();
            // Both sides are compared without padding, so a stored A matches the entry that begins
            // with A and a blank. A code that is not in the list leaves the combo box with no
            // choice.
            for (int k = 0; k < cmbComp[i]->count(); ++k)
                if (cmbComp[i]->itemText(k).left(2).trimmed() == comp) {
                    cmbComp[i]->setCurrentIndex(k);
                    break;
                }
        }
        if (tipologia_ == 3) {
            // A blank or unknown size code keeps the first entry selected earlier. The match is
            // exact and case-sensitive, as findText works by default.
            const int k = cmbTaglie->findText(testo("CodiceTaglia").trimmed());
            if (k >= 0 && !testo("CodiceTaglia").trimmed().isEmpty()) cmbTaglie->setCurrentIndex(k);
        }
    } catch (const dao::Error& e) {
        frame::Log(u"frmArticolo"_s, u"Form_Load"_s, e.description());
    }
    return true;
}

// Takes the texts as they stand, hidden fields included, without checking or converting them;
// Controlla and Salva each call it afresh so that they work on the current contents.
ModuloArticolo::SchedaArticolo frmArticolo::Leggi() const {
    ModuloArticolo::SchedaArticolo s;
    s.serial = txtSerial->text();
    s.codice = txtCodiceArticolo->text();
    s.descr1 = txtDescr1->text();
    s.descr2 = txtDescr2->text();
    s.um = txtUM->text();
    for (int i = 0; i < 6; ++i) {
        s.perc[i] = txtPerc[i]->text();
        // The whole entry is passed on, code and description together, not the two-character code
        // alone. A row with no choice gives an empty string.
        s.comp[i] = cmbComp[i]->currentIndex() >= 0 ? cmbComp[i]->currentText() : QString();
    }
    for (int i = 0; i < 2; ++i) s.peso[i] = txtPeso[i]->text();
    for (int i = 0; i < 3; ++i) s.alt[i] = txtAlt[i]->text();
    s.pesoOz = txtPesoOZ->text();
    s.altYd = txtAltYD->text();
    // The size list is filled for type 3 companies alone, so for the others this is empty.
    s.taglia = cmbTaglie->currentText();
    s.serieObbligatoria = Check1->isChecked();
    s.serialEsteso = txtSerialEsteso->text();
    return s;
}

// Puts back the weights, heights, ounces and inches and leaves the other fields as typed. Salva
// calls it whether or not the registration succeeded, so the user sees the values the card holds
// after that step.
void frmArticolo::Mostra(const ModuloArticolo::SchedaArticolo& s) {
    for (int i = 0; i < 2; ++i) txtPeso[i]->setText(s.peso[i]);
    for (int i = 0; i < 3; ++i) txtAlt[i]->setText(s.alt[i]);
    txtPesoOZ->setText(s.pesoOz);
    txtAltYD->setText(s.altYd);
}

// The search goes down through the group boxes, so fields inside the panels are found as well. A
// name that matches no widget leaves the focus where it was.
void frmArticolo::Fuoco(const QString& campo) {
    if (auto* w = findChild<QWidget*>(campo)) w->setFocus();
}

// The barcode check is asked for by Conferma and left out by Gestione Prezzi. An empty result
// means the card is accepted; otherwise the message comes first and the focus moves once it is
// closed.
bool frmArticolo::Controlla(bool controllaBarcode) {
    const auto rifiuto =
        ModuloArticolo::ControllaScheda(Leggi(), controllaBarcode, ModuloArticolo::LunghezzaBarcode());
    if (!rifiuto) return true;
    Msg::Messaggio(rifiuto->messaggio, platform::vbCritical | platform::vbSystemModal);
    Fuoco(rifiuto->campo);
    return false;
}

bool frmArticolo::Salva() {
    frame::CursoreOccupato cursore;
    auto s = Leggi();
    QString campo;
    // ArticoloRegistrato is false until Command1_Click has saved the card, which lets the
    // registration tell a first save from a later one. On failure, campo names the field to return
    // to.
    const bool scritto = ModuloArticolo::RegistraArticolo(s, ArticoloRegistrato, &campo);
    Mostra(s);
    if (!scritto) {
        Fuoco(campo);
        return false;
    }
    return true;
}

// Works on gSerialArticoloCorrente, so both callers use it after Salva has succeeded. A failure is
// reported but does not undo the saved article or stop the caller.
void frmArticolo::CreaPrezzi() {
    QString errore;
    if (!ModuloArticolo::CreaPrezzi(gSerialArticoloCorrente, archivi::CollezioniCorrenti(), &errore))
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Righe di prezzo non create: %1"_s).arg(errore), platform::vbCritical | platform::vbSystemModal);
}

// The card is saved after the checks pass, and a refusal by either step leaves the dialog open. An
// existing article is saved without creating price rows.
void frmArticolo::cmdOK_Click() {
    if (!Controlla(true) || !Salva()) return;
    if (gModalitaArticolo != u"VAR"_s) CreaPrezzi();
    accept();
}

void frmArticolo::Command1_Click() {
    if (!Controlla(false) || !Salva()) return;
    // This must be worked out before the flag is set on the next line: afterwards it would be
    // false for a new article too, and its price rows would not be created.
    const bool nuovo = gModalitaArticolo != u"VAR"_s && !ArticoloRegistrato;
    ArticoloRegistrato = true;
    if (nuovo) CreaPrezzi();
    {
        // The inner block destroys the price dialog before this card may close.
        frmPrezzi prezzi(this);
        ModuloFinestre::EseguiModale(prezzi);
    }
    // A new article is finished once its prices have been seen, so the card closes; an existing
    // one stays open for more changes.
    if (gModalitaArticolo != u"VAR"_s) accept();
}

void frmArticolo::cmdCancel_Click() {
    reject();
}

// Compares addresses, so a null widget gives false. The ounce, inch and extended barcode fields
// are not in the list and accept other characters.
bool frmArticolo::CampoNumerico(const QWidget* w) const {
    for (const QLineEdit* e : txtPerc)
        if (w == e) return true;
    for (const QLineEdit* e : txtPeso)
        if (w == e) return true;
    for (const QLineEdit* e : txtAlt)
        if (w == e) return true;
    return w == txtSerial;
}

void frmArticolo::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
    // The common key handling runs first and may leave 0, meaning there is no character left to
    // judge. Backspace (8) and Enter (13) must pass, or the digit test below would block them.
    if (keyAscii == 0 || keyAscii == 8 || keyAscii == 13) return;
    // Digits alone get through in a numeric field, so a comma typed in a percentage is dropped
    // with a beep. Setting the code to 0 is what cancels the key.
    if (CampoNumerico(focusWidget()) && (keyAscii < '0' || keyAscii > '9')) {
        keyAscii = 0;
        QApplication::beep();
    }
}
