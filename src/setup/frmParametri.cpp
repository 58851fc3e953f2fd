/*
 * Edits, in one modal dialog, the order-entry switches, print options and ledger accounts of a
 * company in a fair, together with settings of the whole installation. Mostra reloads the shared
 * gParametriGenerali, builds the dialog and runs Form_Load, which fills the controls from that
 * object, from the application's FileINI and from gMastri. Edits in the grid pass through
 * CellaCambiata and RegolaCella, while the commercial data comes back from frmParametriCommerciale
 * as one text. cmdOK_Click commits the open cell, then writes accounts, parameters, settings and
 * company code in that order. The globals naming the fair and the company must be set first.
 */
#include "setup/frmParametri.h"

#include "base/ModuloFinestre.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "model/Mastri.h"
#include "model/ModuleMainParametri.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "setup/Globals.h"
#include "setup/frmParametriCommerciale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// When the commercial dialog's reply has this as its first part, LeggiRispostaCommerciale takes
// the reply as a cancellation and reads no fields from it.
const QString kAnnulla = u"ANNULLA"_s;
// Returned by RegolaCella as a message; CellaCambiata shows it after the rejected text has been
// removed from the cell.
const QString kMessaggioSerie = u"Inserire max 2 caratteri !!"_s;
const QString kMessaggioIncompleti = u"Completa Tutti i Dati Relativi ai Mastri !!"_s;

// Widths of the columns of the ledger accounts' table and of the fields.
constexpr int kLunghezzaLinea = 2;
constexpr int kLunghezzaCodice = 2;
constexpr int kLunghezzaDescrizione = 50;
// Eleven characters can still spell a number beyond a Long, such as 99999999999, so the length
// limit does not replace the Intero check in RegolaCella.
constexpr int kLunghezzaNumero = 11;
constexpr int kLunghezzaNumeroIntero = 9;  // digits that always fit a Long
constexpr int kLunghezzaRappresentazione = 4;
constexpr int kLunghezzaCodiceUtente = 5;
// LeggiRispostaCommerciale cuts the same three characters off the end of the reply with a literal
// 3, so the two must change together.
constexpr int kLunghezzaCodiceDitta = 3;

using Clessidra = frame::CursoreOccupato;

// A whole number from a text, nullopt when it is none or does not fit a Long.
std::optional<int> Intero(const QString& testo) {
    // The numeric test comes first, but it does not bound the size: 99999999999 passes it and then
    // fails in CLng, and the catch below turns that failure into nullopt as well.
    if (!vb::IsNumeric(testo)) return std::nullopt;
    try {
        return vb::CLng(vb::CDbl(testo));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A settings value read as a whole number, as Val reads it.
int Numero(const QString& testo) {
    try {
        const double v = vb::Val(testo);
        // Converting a double outside the range of int is undefined in C++, so the range is tested
        // before the cast. The result -1 matches neither 0 nor 1, the values the callers compare
        // with, so an unreadable setting selects nothing.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return -1;
        // The cast drops decimals: 1.9 gives 1.
        return int(v);
    } catch (const std::exception&) {
        return -1;
    }
}

// A stored text longer than the field's limit is shown whole: cutting it would lose it on save.
void MostraIntero(QLineEdit* campo, const QString& testo, int limite) {
    // QLineEdit cuts text to its maximum length in setText, so the limit must be raised first.
    // With a limit of 4 and a stored text of 6 characters the field accepts 6; with a stored text
    // of 2 it stays at 4.
    campo->setMaxLength(std::max<int>(limite, testo.size()));
    campo->setText(testo);
}

QCheckBox* Spunta(QWidget* padre, const QString& nome, const QString& testo) {
    auto* c = new QCheckBox(testo, padre);
    c->setObjectName(nome);
    return c;
}

QRadioButton* Opzione(QWidget* padre, const QString& nome, const QString& testo) {
    auto* o = new QRadioButton(testo, padre);
    o->setObjectName(nome);
    return o;
}

// A limit of 0 leaves QLineEdit's own default length in place, as for the quantity and the
// sender's address.
QLineEdit* Casella(QWidget* padre, const QString& nome, int limite, const QString& nomeAccessibile = {}) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nome);
    if (limite > 0) e->setMaxLength(limite);
    if (!nomeAccessibile.isEmpty()) e->setAccessibleName(nomeAccessibile);
    return e;
}

// Enter moves between fields here; a button must never save or delete by surprise.
using frame::Pulsante;

// The check box whose mouse release (not a keyboard toggle) opens the commercial-export dialog.
class CasellaConRilascio : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    // May be left empty; the release handler tests it before calling.
    std::function<void()> rilasciata;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The position is tested before the base class handles the release, since a press that is
        // dragged off the box must not open the dialog.
        const bool sopra = rect().contains(e->position().toPoint());
        QCheckBox::mouseReleaseEvent(e);
        // Called after the base handler, so the box already has its new state.
        // Par_EsportazioneCordalis_MouseUp relies on this: it returns at once when the click has
        // just unchecked the box.
        if (sopra && e->button() == Qt::LeftButton && rilasciata) rilasciata();
    }
};

// An index outside 0 to 2 checks nothing. At saving, Scelta then returns nullopt unless the user
// has chosen, and the stored value survives.
void Seleziona(const std::array<QRadioButton*, 3>& gruppo, int indice) {
    if (indice >= 0 && indice < int(gruppo.size())) gruppo[indice]->setChecked(true);
}

// The position in the array is the value that gets stored, so Scelta and Seleziona mirror each
// other.
std::optional<qint16> Scelta(const std::array<QRadioButton*, 3>& gruppo) {
    for (int i = 0; i < int(gruppo.size()); ++i)
        if (gruppo[i]->isChecked()) return qint16(i);
    return std::nullopt;
}

}  // namespace

// The cell editors of the grid: each no wider than its column, and the one open is known so a
// confirmation can commit it.
class frmParametri::Delegato : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Limits how much can be typed according to the column. ColSerie falls to the default branch
    // without a limit: a series of three characters can be typed, and RegolaCella then rejects it
    // with a message instead of the editor cutting it silently.
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opzioni,
                          const QModelIndex& indice) const override {
        QWidget* w = QStyledItemDelegate::createEditor(padre, opzioni, indice);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            switch (indice.column()) {
                case ColLinea:
                    e->setMaxLength(kLunghezzaLinea);
                    break;
                case ColCodice:
                    e->setMaxLength(kLunghezzaCodice);
                    break;
                case ColDescrizione:
                    e->setMaxLength(kLunghezzaDescrizione);
                    break;
                case ColNumero:
                    e->setMaxLength(kLunghezzaNumero);
                    break;
                default:
                    break;
            }
        }
        // Remembered for Conferma, which has no other way to reach the open editor.
        aperto = w;
        return w;
    }

    // Writes the cell being edited into the table and closes its editor.
    void Conferma() {
        // Without an open editor there is nothing to commit, so callers may call this at any time.
        if (!aperto) return;
        QWidget* e = aperto;
        // Cleared before the signals go out, so that a nested call made while they are handled
        // finds nothing to commit twice.
        aperto = nullptr;
        // The commit must come before the close, or the typed text would be lost with the editor.
        // NoHint also keeps CellaSuccessiva from running, since that reacts to SubmitModelCache.
        emit commitData(e);
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
    }

    // Mutable because createEditor is const. The QPointer turns null by itself when the view
    // deletes the editor, so Conferma cannot reach a dead widget.
    mutable QPointer<QWidget> aperto;
};

frmParametri::frmParametri(QWidget* owner) : QDialog(owner) {
    setObjectName(u"frmParametri"_s);
    setWindowTitle(u"Numerazione Offerte e Impostazione Controlli"_s);
    auto* principale = new QVBoxLayout(this);
    meCaption = new QLabel(u"    Numerazione Offerte e Impostazione Controlli"_s, this);
    meCaption->setObjectName(u"meCaption"_s);
    QFont grassetto = meCaption->font();
    grassetto.setBold(true);
    grassetto.setPointSize(grassetto.pointSize() + 3);
    meCaption->setFont(grassetto);
    principale->addWidget(meCaption);

    auto* colonne = new QHBoxLayout();
    principale->addLayout(colonne, 1);
    auto* sinistra = new QVBoxLayout();
    auto* destra = new QVBoxLayout();
    colonne->addLayout(sinistra, 1);
    colonne->addLayout(destra, 1);

    // Switches of order entry and of the terminals.
    Par_AreaVendita = Spunta(this, u"Par_AreaVendita"_s,
                             u"Controllo Area di V. Terminalino con Area di V. Anagrafico Cliente"_s);
    Par_TCC = Spunta(this, u"Par_TCC"_s, u"Memorizzare un T+CC per Ogni Articolo/Serie immesso in Offerta"_s);
    Par_CntSerie = Spunta(this, u"Par_CntSerie"_s, u"Aggiunta automatica della serie nel codice colore"_s);
    Par_GestioneCC = Spunta(this, u"Par_GestioneCC"_s, u"Gestione CC"_s);
    Par_GestioneSerieAlfanumeriche =
        Spunta(this, u"Par_GestioneSerieAlfanumeriche"_s, u"Gestione Serie Alfanumeriche"_s);
    Par_GestioneColoriAlfanumerici =
        Spunta(this, u"Par_GestioneColoriAlfanumerici"_s, u"Gestione Colori Alfanumerici"_s);
    Par_DescrArticoloSuTerminalino =
        Spunta(this, u"Par_DescrArticoloSuTerminalino"_s, u"Descrizione Articolo su Terminalino"_s);
    for (QCheckBox* c :
         {Par_AreaVendita, Par_TCC, Par_CntSerie, Par_GestioneCC, Par_GestioneSerieAlfanumeriche,
          Par_GestioneColoriAlfanumerici, Par_DescrArticoloSuTerminalino})
        sinistra->addWidget(c);

    auto* rigaScelte = new QHBoxLayout();
    auto* lblScelte = new QLabel(u"Segnalazione acustica su Terminalino ogni "_s, this);
    txtSegnalazioneScelte = Casella(this, u"txtSegnalazioneScelte"_s, kLunghezzaNumeroIntero);
    lblScelte->setBuddy(txtSegnalazioneScelte);
    rigaScelte->addWidget(lblScelte);
    rigaScelte->addWidget(txtSegnalazioneScelte);
    rigaScelte->addWidget(new QLabel(u"Scelte"_s, this));
    rigaScelte->addStretch(1);
    sinistra->addLayout(rigaScelte);

    auto* rigaTaglio = new QHBoxLayout();
    label1_0 = new QLabel(u"Lung. Massima Taglio"_s, this);
    label1_0->setObjectName(u"label1_0"_s);
    txtLungMaxTaglio = Casella(this, u"txtLungMaxTaglio"_s, kLunghezzaNumeroIntero);
    label1_0->setBuddy(txtLungMaxTaglio);
    rigaTaglio->addWidget(label1_0);
    rigaTaglio->addWidget(txtLungMaxTaglio);
    rigaTaglio->addStretch(1);
    sinistra->addLayout(rigaTaglio);
    // These two fields take digits only; eventFilter refuses other characters and tidies the
    // number when focus leaves.
    for (QLineEdit* e : {txtSegnalazioneScelte, txtLungMaxTaglio}) e->installEventFilter(this);

    auto* obbligatori = new QGroupBox(u"Campi Obbligatori per Nuovi Clienti"_s, this);
    obbligatori->setObjectName(u"frameObbligatori"_s);
    auto* rigaObb = new QHBoxLayout(obbligatori);
    Obb_Agente = Spunta(obbligatori, u"Obb_Agente"_s, u"Agente"_s);
    Obb_Nazione = Spunta(obbligatori, u"Obb_Nazione"_s, u"Nazione"_s);
    Obb_codfis = Spunta(obbligatori, u"Obb_codfis"_s, u"Codice Fiscale/Partita Iva"_s);
    rigaObb->addWidget(Obb_Agente);
    rigaObb->addWidget(Obb_Nazione);
    rigaObb->addWidget(Obb_codfis);
    sinistra->addWidget(obbligatori);
    Par_EsportazionePerAgente =
        Spunta(this, u"Par_EsportazionePerAgente"_s, u"Esportazione dati per agente"_s);
    sinistra->addWidget(Par_EsportazionePerAgente);

    auto* stampa = new QGroupBox(u"Stampa Offerta"_s, this);
    stampa->setObjectName(u"frameStampaOfferta"_s);
    auto* righeStampa = new QVBoxLayout(stampa);
    const char* const testiStampa[] = {"Stampa Unica", "Metraggi e Materiali",
                                       "Metraggi e Materiali con Serie"};
    auto* gruppoStampa = new QButtonGroup(this);
    // The index is the value kept in TipoStampaOfferta, so changing the order of these texts would
    // change the meaning of parameters already stored.
    for (int i = 0; i < 3; ++i) {
        optStampa[i] =
            Opzione(stampa, frame::NomeElemento(u"optStampa"_s, i), QString::fromLatin1(testiStampa[i]));
        gruppoStampa->addButton(optStampa[i], i);
        righeStampa->addWidget(optStampa[i]);
    }
    sinistra->addWidget(stampa);

    auto* colori = new QGroupBox(u"Controllo Esistenza Colori su Terminalino"_s, this);
    colori->setObjectName(u"frameArtCol"_s);
    auto* righeColori = new QVBoxLayout(colori);
    // Every option says what it does: the first one turns the check off.
    const char* const testiColori[] = {"No", "Si (Controllo Assoluto)",
                                       "Si (Controllo dei soli Articoli con Colori Memorizzati)"};
    auto* gruppoColori = new QButtonGroup(this);
    // As with the print options, the index is what gets stored, here in CntArticoloColore: 0 is no
    // check, 1 the absolute one, 2 the one limited to articles with stored colours.
    for (int i = 0; i < 3; ++i) {
        Par_ArtCol[i] =
            Opzione(colori, frame::NomeElemento(u"Par_ArtCol"_s, i), QString::fromLatin1(testiColori[i]));
        gruppoColori->addButton(Par_ArtCol[i], i);
        righeColori->addWidget(Par_ArtCol[i]);
    }
    sinistra->addWidget(colori);

    auto* scaduto = new QGroupBox(u"Rappresentazione Scaduto"_s, this);
    scaduto->setObjectName(u"frameScaduto"_s);
    auto* grigliaScaduto = new QGridLayout(scaduto);
    // Two limits divide the overdue amount into three bands: up to the first, up to the second,
    // and beyond. That is why there are two txtMilioni fields but three txtRappr fields.
    for (int i = 0; i < 2; ++i) {
        txtMilioni[i] = Casella(scaduto, frame::NomeElemento(u"txtMilioni"_s, i), kLunghezzaNumeroIntero,
                                u"Scaduto %1 fino a migliaia"_s.arg(i + 1));
        txtRappr[i] = Casella(scaduto, frame::NomeElemento(u"txtRappr"_s, i), kLunghezzaRappresentazione,
                              u"Rappresentazione %1"_s.arg(i + 1));
        auto* finoA = new QLabel(u"Fino a "_s, scaduto);
        finoA->setBuddy(txtMilioni[i]);
        grigliaScaduto->addWidget(finoA, i, 0);
        grigliaScaduto->addWidget(txtMilioni[i], i, 1);
        grigliaScaduto->addWidget(new QLabel(u"Migliaia"_s, scaduto), i, 2);
        grigliaScaduto->addWidget(txtRappr[i], i, 3);
    }
    // The last band has no upper limit, hence no number field beside it.
    txtRappr[2] = Casella(scaduto, u"txtRappr_2"_s, kLunghezzaRappresentazione, u"Rappresentazione oltre"_s);
    auto* oltre = new QLabel(u"Oltre"_s, scaduto);
    oltre->setBuddy(txtRappr[2]);
    grigliaScaduto->addWidget(oltre, 2, 0, 1, 3, Qt::AlignRight);
    grigliaScaduto->addWidget(txtRappr[2], 2, 3);
    sinistra->addWidget(scaduto);
    sinistra->addStretch(1);

    // Installation-wide switches.
    Par_GestioneTirFC = Spunta(this, u"Par_GestioneTirFC"_s, u"Gestione Tirelle"_s);
    destra->addWidget(Par_GestioneTirFC);
    frameTir = new QGroupBox(this);
    frameTir->setObjectName(u"frameTir"_s);
    auto* righeTir = new QHBoxLayout(frameTir);
    // The position matches the setting AppGestioneTirFCnr: "0" for number and quantity, "1" for
    // number alone. The standard quantity matters for the first choice, so its frame follows
    // optTir[0].
    optTir[0] = Opzione(frameTir, u"optTir_0"_s, u"Nr e Qta'"_s);
    optTir[1] = Opzione(frameTir, u"optTir_1"_s, u"solo Nr"_s);
    auto* gruppoTir = new QButtonGroup(this);
    gruppoTir->addButton(optTir[0], 0);
    gruppoTir->addButton(optTir[1], 1);
    frameQtaStd = new QWidget(frameTir);
    frameQtaStd->setObjectName(u"frameQtaStd"_s);
    auto* rigaQta = new QHBoxLayout(frameQtaStd);
    rigaQta->setContentsMargins(0, 0, 0, 0);
    qtaStd = Casella(frameQtaStd, u"qtaStd"_s, 0);
    auto* lblQta = new QLabel(u"Qta Std"_s, frameQtaStd);
    lblQta->setBuddy(qtaStd);
    rigaQta->addWidget(lblQta);
    rigaQta->addWidget(qtaStd);
    righeTir->addWidget(optTir[0]);
    righeTir->addWidget(optTir[1]);
    righeTir->addWidget(frameQtaStd);
    destra->addWidget(frameTir);
    chkCodiceOperatore = Spunta(this, u"chkCodiceOperatore"_s, u"Gestione Codice Operatore"_s);
    destra->addWidget(chkCodiceOperatore);
    Par_StampaSchClienteInfoStagPrec =
        Spunta(this, u"Par_StampaSchClienteInfoStagPrec"_s,
               u"Scheda cliente con informazioni relative a stagioni precedenti"_s);
    destra->addWidget(Par_StampaSchClienteInfoStagPrec);

    // The company's lines in the fair, shown for reference beside the accounts.
    FrameLinee = new QGroupBox(u"Linee dell'Azienda"_s, this);
    FrameLinee->setObjectName(u"FrameLinee"_s);
    auto* rigaLinee = new QHBoxLayout(FrameLinee);
    cmbLinea = new QComboBox(FrameLinee);
    cmbLinea->setObjectName(u"cmbLinea"_s);
    cmbLinea->setAccessibleName(u"Linee dell'Azienda"_s);
    rigaLinee->addWidget(cmbLinea, 1);
    destra->addWidget(FrameLinee);

    auto* mastri = new QGroupBox(u"Mastri Gestiti"_s, this);
    mastri->setObjectName(u"frameMastri"_s);
    auto* righeMastri = new QVBoxLayout(mastri);
    DBGrid1 = new QTableWidget(0, kColonne, mastri);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setAccessibleName(u"Mastri Gestiti"_s);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DBGrid1->setWordWrap(true);
    // A view does not take ownership of its item delegate, so the grid is given as the parent and
    // deletes it.
    delegato_ = new Delegato(DBGrid1);
    DBGrid1->setItemDelegate(delegato_);
    righeMastri->addWidget(DBGrid1, 1);
    cmdEliminaRiga = Pulsante(mastri, u"cmdEliminaRiga"_s, u"Elimina Mastro"_s);
    righeMastri->addWidget(cmdEliminaRiga, 0, Qt::AlignRight);
    destra->addWidget(mastri, 1);

    // Commercial export.
    auto* rigaCordalis = new QHBoxLayout();
    auto* cordalis = new CasellaConRilascio(u"Gestione commerciale"_s, this);
    cordalis->setObjectName(u"Par_EsportazioneCordalis"_s);
    // The mouse and the button beside the box end in the same handler, so both ways follow the
    // same rules for the reply.
    cordalis->rilasciata = [this] { Par_EsportazioneCordalis_MouseUp(); };
    Par_EsportazioneCordalis = cordalis;
    // The dialog opens on a mouse release only; this button reaches it from the keyboard.
    cmdModificaCordalis = Pulsante(this, u"cmdModificaCordalis"_s, u"Modifica..."_s);
    cmdModificaCordalis->setAccessibleName(u"Modifica gestione commerciale"_s);
    rigaCordalis->addWidget(Par_EsportazioneCordalis);
    rigaCordalis->addWidget(cmdModificaCordalis);
    rigaCordalis->addStretch(1);
    destra->addLayout(rigaCordalis);
    framCordalis = new QGroupBox(this);
    framCordalis->setObjectName(u"framCordalis"_s);
    auto* grigliaCordalis = new QGridLayout(framCordalis);
    txtCodiceWorkstation = Casella(framCordalis, u"txtCodiceWorkstation"_s, kLunghezzaCodiceUtente);
    txtEmailMittenteCordalis = Casella(framCordalis, u"txtEmailMittenteCordalis"_s, 0);
    txtCodiceDittaKalmir = Casella(framCordalis, u"txtCodiceDittaKalmir"_s, kLunghezzaCodiceDitta);
    const char* const etichette[] = {"Codice Utente", "Email mittente", "Codice Ditta Kalmir"};
    QLineEdit* const campi[] = {txtCodiceWorkstation, txtEmailMittenteCordalis, txtCodiceDittaKalmir};
    for (int i = 0; i < 3; ++i) {
        // Changed through the dialog only, which checks them.
        campi[i]->setReadOnly(true);
        auto* l = new QLabel(QString::fromLatin1(etichette[i]), framCordalis);
        l->setBuddy(campi[i]);
        grigliaCordalis->addWidget(l, i, 0);
        grigliaCordalis->addWidget(campi[i], i, 1);
    }
    destra->addWidget(framCordalis);

    auto* pulsanti = new QHBoxLayout();
    cmdOK = Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    principale->addLayout(pulsanti);

    // Either T+CC or CC management, also while loading.
    connect(Par_TCC, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box emits toggled with false, which its handler ignores, so the
        // pair cannot call each other without end. Both boxes may be off together.
        if (on) Par_GestioneCC->setChecked(false);
    });
    connect(Par_GestioneCC, &QCheckBox::toggled, this, [this](bool on) {
        if (on) Par_TCC->setChecked(false);
    });
    connect(Par_CntSerie, &QCheckBox::toggled, this, [this](bool on) {
        // Form_Load holds caricamento_ true while it sets the boxes, so opening the window on a
        // company that already has this switch on shows no warning.
        if (on && !caricamento_)
            platform::Ui::messageBox(AvvisoSerie(gLinguaUtente), platform::vbOKOnly | platform::vbSystemModal,
                                     frame::TitoloProgramma());
    });
    // The three connections below tie visibility or availability to a change of state. They do
    // nothing while the state stays the same, which is why the starting state is set by hand at
    // the end of the constructor.
    connect(Par_GestioneTirFC, &QCheckBox::toggled, frameTir, &QWidget::setVisible);
    connect(optTir[0], &QRadioButton::toggled, frameQtaStd, &QWidget::setVisible);
    connect(Par_EsportazioneCordalis, &QCheckBox::toggled, cmdModificaCordalis, &QWidget::setEnabled);
    connect(cmdModificaCordalis, &QPushButton::clicked, this, [this] { Par_EsportazioneCordalis_MouseUp(); });
    // Fires for changes made by code as well as by the user; CellaCambiata uses inModifica_ to
    // tell them apart.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { CellaCambiata(i); });
    connect(delegato_, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Qt's delegate closes with this hint when Enter is pressed in the editor. Tab
                // closes with another hint and is left to the view's own navigation.
                if (hint == QAbstractItemDelegate::SubmitModelCache) CellaSuccessiva();
            });
    connect(cmdEliminaRiga, &QPushButton::clicked, this, [this] { cmdEliminaRiga_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // A box starts unchecked and emits nothing until it changes, so the frames and the button must
    // be put in the matching state here.
    frameTir->setVisible(false);
    frameQtaStd->setVisible(false);
    cmdModificaCordalis->setEnabled(false);
}

// --- Rules -------------------------------------------------------------------------------------

frmParametri::EsitoCella frmParametri::RegolaCella(int colonna, const QString& testo) {
    // The result starts as the typed text without a message, so a column with no rule of its own,
    // such as the description, passes through unchanged.
    EsitoCella esito{testo, {}};
    switch (colonna) {
        case ColCodice:
            if (vb::IsNumeric(testo)) {
                try {
                    // Pads the code to two digits: "7" becomes "07", while "12" stays as it is. A
                    // code that is not numeric is left as typed.
                    esito.valore = vb::Format(vb::CDbl(testo), u"00"_s);
                } catch (const std::exception&) {
                    // Too large to format: the text stays as typed.
                }
            }
            break;
        case ColSerie:
            // Trimming comes before the length test, so " ab " becomes "AB" and is accepted, while
            // "abc" is refused and the cell is emptied.
            esito.valore = testo.trimmed().toUpper();
            if (esito.valore.size() > 2) {
                esito.messaggio = kMessaggioSerie;
                esito.valore.clear();
            }
            break;
        // Emptying the cell, instead of keeping a bad number, makes MastriCompleti stop the save
        // if the rest of the row is filled.
        case ColNumero:
            // A number the column cannot hold is no number either.
            if (!Intero(testo)) esito.valore.clear();
            break;
        default:
            break;
    }
    return esito;
}

// Each row must have its code, description, series and number either all filled or all blank. A
// code and a description with the default number 0 but no series make three, so the check fails;
// cmdOK_Click then saves nothing.
bool frmParametri::MastriCompleti(const QList<RigaMastro>& righe) {
    for (const RigaMastro& r : righe) {
        int piene = 0;
        // The count starts at ColCodice, so the line is not required. A row holding a line alone
        // counts 0, passes here and is dropped by MastriDaRighe.
        for (int c = ColCodice; c <= ColNumero; ++c)
            if (!r[c].trimmed().isEmpty()) ++piene;
        if (piene != 0 && piene != 4) return false;
    }
    return true;
}

// Turns the rows of the grid into accounts. It expects rows that MastriCompleti has accepted, as
// it tests for wholly blank rows but not for half-filled ones. Blank rows and repeats are left out
// without a message.
std::vector<mastro> frmParametri::MastriDaRighe(const QList<RigaMastro>& righe) {
    std::vector<mastro> out;
    QSet<QString> chiavi;
    for (const RigaMastro& r : righe) {
        bool vuota = true;
        for (int c = ColCodice; c <= ColNumero; ++c) vuota = vuota && r[c].trimmed().isEmpty();
        if (vuota) continue;
        mastro m;
        m.codice = r[ColCodice].trimmed();
        m.linea = Mastri::LineaOVuota(r[ColLinea]);
        m.descrizione = r[ColDescrizione].trimmed();
        m.Serie = r[ColSerie].trimmed();
        // RegolaCella has already emptied numbers that do not fit, so 0 is a fallback for rows
        // that did not come through the grid's rules.
        m.NumeroPartenza = Intero(r[ColNumero].trimmed()).value_or(0);
        // The collection finds keys without regard to case: so must the check for repeats.
        const QString chiave = Mastri::Chiave(m.codice, m.linea).toCaseFolded();
        // The first row with a given key wins. Of two rows with code "07" and lines "A" and "a",
        // the second is skipped, because both keys fold to the same text.
        if (chiavi.contains(chiave)) continue;
        chiavi.insert(chiave);
        out.push_back(m);
    }
    return out;
}

std::optional<frmParametri::CampiCommerciali> frmParametri::LeggiRispostaCommerciale(
    const QString& risposta) {
    // The reply holds up to three parts separated by a bar: user code, sender's address, company
    // code. QStringList::value gives an empty string for a part that is not there, so a short
    // reply needs no check of its length.
    const QStringList parti = risposta.split(u'|');
    const QString p0 = parti.value(0), p1 = parti.value(1), p2 = parti.value(2);
    // Three blank parts count as no answer, which is different from a cancellation: the caller
    // then leaves the fields and the check box as they are.
    if ((p0 + p1 + p2).trimmed().isEmpty()) return std::nullopt;
    CampiCommerciali c;
    if (p0 == kAnnulla) {
        c.annullato = true;
        return c;
    }
    c.codiceWorkstation = p0;
    c.emailMittente = p1;
    // A company code longer than three characters carries a prefix. "AB123" gives the code "123"
    // and the prefix "AB", while "123" is taken whole and leaves the prefix empty.
    if (p2.size() > 3) {
        c.codiceDitta = p2.right(3);
        c.prefisso = p2.left(2);
    } else {
        c.codiceDitta = p2;
    }
    return c;
}

QString frmParametri::AvvisoSerie(int lingua) {
    // Language 2 gets the English text; every other value falls through to the Italian one.
    if (lingua == 2)
        return u"Attention, with this parameter activated, the acquisition of the metric of an article with "
               u"series "
               u"(example Art. LONDON Series 1 Colour 300 Meters 10) is automatically changed from the "
               u"system in "
               u"the fallowing mode: \rART LONDON\rCOLOUR 1/300\rMeters 10"_s;
    return u"Attenzione, con questo parametro l'acquisizione di un metraggio di un articolo con serie "
           u"(esempio "
           u"Art. LONDRA Serie 1 Colore 300 Metri 10) viene trasformata automaticamente dal sistema nel modo "
           u"seguente: \rART LONDRA\rCOLORE 1/300\rMetri 10"_s;
}

// --- Loading -----------------------------------------------------------------------------------

void frmParametri::Form_Load() {
    // Mutes the warning tied to Par_CntSerie until the controls are filled and the grid is built.
    caricamento_ = true;
    // Taken before ImpostaForm works on the form, since the translated title with the company's
    // name is composed from it near the end.
    const QString titolo = windowTitle().trimmed();
    cmbLinea->clear();
    FileINI* ini = nullptr;
    std::shared_ptr<Azienda> azienda;
    // If the application's settings or the company cannot be reached, ini or azienda stays null.
    // The steps below test for that, and the rest of the window still loads.
    frame::ProvaMuta([&] {
        ini = &gApplicazione->FileINI();
        azienda = gApplicazione->Aziende().Item(gAziendaSelezionata);
    });
    // With no company the type is -1, which matches none of the special cases below, so the
    // general layout is used.
    const int tipologia = azienda ? azienda->Tipologia : -1;
    // A reference to the shared object, not a copy: what is assigned to pg here or in
    // SalvaParametri is seen at once by the other users of gParametriGenerali.
    ParametriGenerali& pg = gParametriGenerali;
    // Parameters loaded for another company or fair would be saved under that one's key.
    if (pg.CodiceAzienda.trimmed() != gAziendaSelezionata.trimmed() ||
        pg.Manifestazione != CodiceManifestazioneSelezionata)
        ModuleMain::CaricaParametriGenerali(CodiceManifestazioneSelezionata, gAziendaSelezionata);

    if (ini) {
        // A stored quantity of "0" counts as not yet set and is replaced by a default that depends
        // on the company's type: 0,20 for type 1 and 0,30 otherwise. The change is made in the
        // settings object in memory; SalvaImpostazioni writes the settings from the controls.
        if (ini->AppGestioneTirFCQta.trimmed() == u"0"_s)
            ini->AppGestioneTirFCQta = tipologia == 1 ? u"0,20"_s : u"0,30"_s;
        // Numero gives -1 for a value that is out of range or cannot be read, so the test keeps
        // the index within the two buttons.
        const int nr = Numero(ini->AppGestioneTirFCnr);
        if (nr == 0 || nr == 1) optTir[nr]->setChecked(true);
        // Set from the button itself, because toggled is not emitted when the button already had
        // the wanted state.
        frameQtaStd->setVisible(optTir[0]->isChecked());
        qtaStd->setText(ini->AppGestioneTirFCQta);
    }
    Par_GestioneTirFC->setText(tipologia == 1 ? u"Gestione Fondi Cono"_s : u"Gestione Tirelle"_s);
    // For type 1 the box is hidden but keeps its state, and SalvaParametri still reads it.
    Par_GestioneCC->setVisible(tipologia != 1);
    if (ini) {
        Par_GestioneTirFC->setChecked(Numero(ini->AppGestioneTirFC) == 1);
        frameTir->setVisible(Par_GestioneTirFC->isChecked());
        // Terminal type "1" forces the operator code off and "3" forces it on, so the box is
        // hidden in both cases. With other types the user decides. SalvaImpostazioni applies the
        // same rule again after reading the box.
        if (ini->AppTipoTerm == u"1"_s) {
            ini->AppGestioneCodiceOperatore = u"0"_s;
            chkCodiceOperatore->setVisible(false);
        } else if (ini->AppTipoTerm == u"3"_s) {
            ini->AppGestioneCodiceOperatore = u"1"_s;
            chkCodiceOperatore->setVisible(false);
        }
        chkCodiceOperatore->setChecked(ini->AppGestioneCodiceOperatore == u"1"_s);
    }

    frame::ProvaMuta([&] {
        if (!ManifestazioneSelezionata) return;
        QStringList elencate;
        // The fair's list covers its companies and lines together. Entries of other companies and
        // entries without a line are passed over, and each line is listed once.
        for (const auto& voce : ManifestazioneSelezionata->AziendeManifestazione()) {
            const QString linea = voce->linea.trimmed();
            if (voce->codice.trimmed() != gAziendaSelezionata.trimmed() || linea.isEmpty()) continue;
            if (elencate.contains(linea)) continue;
            elencate << linea;
            // Stays empty when the company or the line is not found, so the entry then shows the
            // line code alone.
            QString descrizione;
            if (azienda)
                if (auto l = azienda->Linee().Item(linea)) descrizione = l->descrizione;
            cmbLinea->addItem(voce->linea + u' ' + descrizione);
        }
    });
    // The line column needs two conditions: the company has at least one line in this fair, and
    // the fair takes offers per line. CostruisciGriglia uses the flag for both the column and the
    // list of lines.
    colonnaLinea_ = cmbLinea->count() > 0;
    if (!ManifestazioneSelezionata || !ManifestazioneSelezionata->OffertaPerLinea) colonnaLinea_ = false;

    Par_AreaVendita->setChecked(pg.CntAreaVendita);
    Par_TCC->setChecked(pg.AutoTCC);
    Par_CntSerie->setChecked(pg.CntSerieArticolo);
    // Should both switches be stored as true, checking this box unchecks Par_TCC through its
    // toggled signal, so CC management wins because it is set last.
    Par_GestioneCC->setChecked(pg.GestioneCC);
    Par_GestioneSerieAlfanumeriche->setChecked(pg.GestioneSerieAlfanumeriche);
    Par_GestioneColoriAlfanumerici->setChecked(pg.GestioneColoriAlfanumerici);
    Par_DescrArticoloSuTerminalino->setChecked(pg.DescrArticoloSuTerminalino);
    Obb_Agente->setChecked(pg.Obb_Agente);
    Obb_Nazione->setChecked(pg.Obb_Nazione);
    Obb_codfis->setChecked(pg.Obb_codfis);
    Par_EsportazionePerAgente->setChecked(pg.Esp_Per_agente);
    txtSegnalazioneScelte->setText(QString::number(pg.SegnalazioneScelte));
    txtLungMaxTaglio->setText(QString::number(pg.LungMaxTaglio));
    txtMilioni[0]->setText(QString::number(pg.Scaduto1));
    txtMilioni[1]->setText(QString::number(pg.Scaduto2));
    MostraIntero(txtRappr[0], pg.Rappresentazione1, kLunghezzaRappresentazione);
    MostraIntero(txtRappr[1], pg.Rappresentazione2, kLunghezzaRappresentazione);
    MostraIntero(txtRappr[2], pg.Rappresentazione3, kLunghezzaRappresentazione);
    // A stored value outside 0 to 2 leaves the group without a choice, and SalvaParametri then
    // keeps that value.
    Seleziona(optStampa, pg.TipoStampaOfferta);
    Seleziona(Par_ArtCol, pg.CntArticoloColore);

    if (tipologia == 3) {
        // A clothing maker has no T+CC, CC, alphanumeric series, swatches nor cut length.
        Par_TCC->setChecked(false);
        // The parameter is reset along with the box, so that other code reading the shared object
        // while the window is open sees the same state as the hidden control.
        pg.AutoTCC = false;
        Par_TCC->setVisible(false);
        Par_GestioneCC->setChecked(false);
        pg.GestioneCC = false;
        Par_GestioneCC->setVisible(false);
        Par_GestioneSerieAlfanumeriche->setChecked(false);
        pg.GestioneSerieAlfanumeriche = false;
        Par_GestioneSerieAlfanumeriche->setVisible(false);
        // Unchecking also hides frameTir, through the connection made in the constructor.
        Par_GestioneTirFC->setChecked(false);
        if (ini) ini->AppGestioneTirFC = u"0"_s;
        Par_GestioneTirFC->setVisible(false);
        // An empty text is no number to Intero, so at saving LungMaxTaglio keeps its stored value
        // instead of being set to 0.
        txtLungMaxTaglio->clear();
        txtLungMaxTaglio->setVisible(false);
        label1_0->setVisible(false);
    }

    if (ini) {
        // With import type 2 the box is unchecked as well as hidden, so SalvaImpostazioni writes
        // "0" for it.
        if (ini->AppTipoImportazione == 2) {
            Par_StampaSchClienteInfoStagPrec->setChecked(false);
            Par_StampaSchClienteInfoStagPrec->setVisible(false);
        } else {
            Par_StampaSchClienteInfoStagPrec->setChecked(Numero(ini->AppSchedaClienteConInfoStag) == 1);
            Par_StampaSchClienteInfoStagPrec->setVisible(true);
        }
    }

    CaricaCommerciale();

    // Must run before CostruisciGriglia, which fills its rows from gMastri.
    ModuleMain::CaricaMastri(CodiceManifestazioneSelezionata, gAziendaSelezionata);
    // The loaders do not report a failure: tables that cannot be read would show no accounts and
    // initial values, which a confirmation then wrote over the stored ones.
    try {
        // Opening and closing both tables is enough to prove that they can be read; no record is
        // used here.
        dao::Database db = DbConfigurazione::Apri();
        DbConfigurazione::Tabella(db, u"ParametriPerAzienda/Manifestazione"_s).close();
        DbConfigurazione::Tabella(db, u"MastriPerAzienda/Manifestazione"_s).close();
        db.close();
    } catch (const std::exception& e) {
        // The window still opens and can be closed, but cmdOK stays disabled for the life of this
        // dialog, so the initial values on screen cannot be saved.
        cmdOK->setEnabled(false);
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Impossibile leggere i parametri: %1"_s).arg(QString::fromUtf8(e.what())),
                       platform::vbCritical);
    }
    frame::ProvaMuta([&] { ModuleMain::ImpostaForm(this); });
    setWindowTitle(ModuleMain::Traduci(titolo).trimmed() + u' ' + gRagioneSocialeSelezionata);
    // Comes last because it needs colonnaLinea_ and the loaded accounts. It translates the
    // headings itself.
    CostruisciGriglia();
    caricamento_ = false;
}

// Empties the fields first, so that nothing from an earlier load remains when the export is off or
// the settings cannot be read.
void frmParametri::CaricaCommerciale() {
    Par_EsportazioneCordalis->setChecked(false);
    txtCodiceWorkstation->clear();
    txtEmailMittenteCordalis->clear();
    txtCodiceDittaKalmir->clear();
    // The prefix has no field of its own. It travels in the "Tag" property of the company code
    // field: from the settings to the commercial dialog, from its reply back here, and into
    // AppPrefissoTestDitta at saving.
    txtCodiceDittaKalmir->setProperty("Tag", QString());
    frame::ProvaMuta([&] {
        const FileINI& ini = gApplicazione->FileINI();
        if (ini.AppGestioneCommerciale != u"S"_s) return;
        // Checking the box from code does not open the commercial dialog, which waits for a mouse
        // release or the button.
        Par_EsportazioneCordalis->setChecked(true);
        MostraIntero(txtCodiceWorkstation, ini.AppCodiceLDAP, kLunghezzaCodiceUtente);
        txtEmailMittenteCordalis->setText(ini.AppEmailMittenteCordalis);
        txtCodiceDittaKalmir->setProperty("Tag", ini.AppPrefissoTestDitta);
        // The code belongs to gAziendaCorrente, not to the company selected for the parameters;
        // SalvaCodiceDitta writes it back to the same record.
        if (auto corrente = gApplicazione->Aziende().Item(gAziendaCorrente))
            MostraIntero(txtCodiceDittaKalmir, corrente->Ditta, kLunghezzaCodiceDitta);
    });
}

// --- The grid ----------------------------------------------------------------------------------

void frmParametri::CostruisciGriglia() {
    // Filling cells emits itemChanged. Without the flag each stored account would go through
    // CellaCambiata as if it had been typed.
    inModifica_ = true;
    // clear also removes the headings, so the labels are set again below on every build.
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    DBGrid1->setColumnCount(kColonne);
    const char* const intestazioni[] = {"Linea", "Codice Mastro", "Descrizione Mastro", "Serie Offerta",
                                        "Numero Iniziale"};
    // The design's widths in twips, at 15 twips a pixel.
    const int larghezze[] = {500, 600, 3400, 600, 1000};
    QStringList titoli;
    for (const char* t : intestazioni) titoli << ModuleMain::Traduci(QString::fromLatin1(t)).trimmed();
    DBGrid1->setHorizontalHeaderLabels(titoli);
    DBGrid1->horizontalHeader()->setMinimumHeight(2 * DBGrid1->fontMetrics().height() + 6);
    // A column is never narrower than its heading, so every heading reads whole.
    const QFontMetrics metrica(DBGrid1->horizontalHeader()->font());
    for (int c = 0; c < kColonne; ++c)
        DBGrid1->setColumnWidth(c, std::max({larghezze[c] / 15, 48, metrica.horizontalAdvance(titoli[c]) + 20}));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnHidden(ColLinea, !colonnaLinea_);
    FrameLinee->setVisible(colonnaLinea_);
    if (gMastri) {
        int r = 0;
        DBGrid1->setRowCount(gMastri->Count());
        for (const auto& m : *gMastri) {
            // The order of these values must follow the column constants and the headings above,
            // since the loop pairs them by position.
            const QString celle[] = {m->linea, m->codice, m->descrizione, m->Serie,
                                     QString::number(m->NumeroPartenza)};
            for (int c = 0; c < kColonne; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(celle[c]));
            ++r;
        }
    }
    // AggiungiRigaNuova sets and clears the flag itself, so it is released before the call.
    inModifica_ = false;
    AggiungiRigaNuova();
    // The grid is as wide as its columns, so none of them hides behind the scroll bar.
    int larghezza = DBGrid1->verticalHeader()->sizeHint().width() + 2 * DBGrid1->frameWidth() +
                    DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < kColonne; ++c)
        if (!DBGrid1->isColumnHidden(c)) larghezza += DBGrid1->columnWidth(c);
    DBGrid1->setMinimumWidth(larghezza);
}

// The last row stands ready for a new account, as "*" says; typing into it makes it a row.
void frmParametri::AggiungiRigaNuova() {
    inModifica_ = true;
    const int r = DBGrid1->rowCount();
    DBGrid1->insertRow(r);
    for (int c = 0; c < kColonne; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem());
    // Marks rows started by the user. Rows loaded from gMastri lack the mark, so CellaCambiata
    // does not fill in a number there.
    DBGrid1->item(r, ColNumero)->setData(Qt::UserRole, true);  // takes the default number
    DBGrid1->setVerticalHeaderItem(r, new QTableWidgetItem(u"*"_s));
    // The former "*" row has now become an account and needs its number. With three rows already
    // present, they read 1, 2 and 3 and the row just added reads "*".
    for (int i = 0; i < r; ++i)
        DBGrid1->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1)));
    inModifica_ = false;
}

// Applies the column's rule to an edited cell and keeps a blank row at the end. Typing "7" as the
// code in the "*" row turns it into "07", puts "0" in the number and adds a new "*" row below.
void frmParametri::CellaCambiata(QTableWidgetItem* item) {
    // Changes made by this class while it fills or corrects cells stop here; otherwise the setText
    // below would call the method again.
    if (inModifica_ || !item) return;
    const EsitoCella esito = RegolaCella(item->column(), item->text());
    inModifica_ = true;
    if (esito.valore != item->text()) item->setText(esito.valore);
    const int r = item->row();
    // Decided before a row is added, because afterwards this row would no longer be the last one.
    const bool nuova = r == DBGrid1->rowCount() - 1;
    // An account typed into a new row starts from 0 unless a number is given; a line alone is no
    // account yet, so it gets no number and is dropped on saving.
    QTableWidgetItem* numero = DBGrid1->item(r, ColNumero);
    const int colonna = item->column();
    if (!esito.valore.isEmpty() && colonna != ColLinea && colonna != ColNumero && numero &&
        numero->data(Qt::UserRole).toBool() && numero->text().isEmpty())
        numero->setText(u"0"_s);
    // Released before AggiungiRigaNuova, which manages the flag on its own.
    inModifica_ = false;
    // A value that the rule emptied adds nothing: a series of three characters typed in the "*"
    // row leaves that row as the last one.
    if (nuova && !esito.valore.isEmpty()) AggiungiRigaNuova();
    // Shown last, when the cell is corrected and the rows are complete, because the message box
    // lets events run while it is open.
    if (!esito.messaggio.isEmpty()) Msg::Messaggio(esito.messaggio, platform::vbCritical);
}

// Moves on after Enter: to the next visible column, then to the first visible column of the next
// row. On the last column of the last row it stays where it is. Hidden columns must be skipped, or
// the current cell would be one the user cannot see.
void frmParametri::CellaSuccessiva() {
    const int riga = DBGrid1->currentRow();
    int colonna = DBGrid1->currentColumn();
    // The current row is -1 when the grid has no current cell.
    if (riga < 0) return;
    for (int c = colonna + 1; c < kColonne; ++c)
        if (!DBGrid1->isColumnHidden(c)) {
            DBGrid1->setCurrentCell(riga, c);
            return;
        }
    if (riga + 1 >= DBGrid1->rowCount()) return;
    for (colonna = 0; colonna < kColonne; ++colonna)
        if (!DBGrid1->isColumnHidden(colonna)) {
            DBGrid1->setCurrentCell(riga + 1, colonna);
            return;
        }
}

// Must run before RigheMastri is read for saving: text still in an open editor is not yet in the
// table and would be missed.
void frmParametri::ConfermaModificaGriglia() {
    delegato_->Conferma();
    QApplication::processEvents();
}

QList<frmParametri::RigaMastro> frmParametri::RigheMastri() const {
    QList<RigaMastro> righe;
    // Leaves out the last row, which stands for a new account and holds no data: the first value
    // accepted into it makes CellaCambiata add another one below.
    for (int r = 0; r < DBGrid1->rowCount() - 1; ++r) {
        RigaMastro riga;
        // The line column is read even while hidden, so an account loaded with a line keeps it
        // when the grid is saved.
        for (int c = 0; c < kColonne; ++c)
            if (const QTableWidgetItem* i = DBGrid1->item(r, c)) riga[c] = i->text();
        righe << riga;
    }
    return righe;
}

// Removes the row from the grid alone; the stored accounts change when cmdOK_Click saves.
void frmParametri::cmdEliminaRiga_Click() {
    const int r = DBGrid1->currentRow();
    // Refuses the "*" row, which must stay at the end because CellaCambiata and RigheMastri count
    // on it, and the case with no current cell.
    if (r < 0 || r >= DBGrid1->rowCount() - 1) return;
    // Closes an open editor before its row disappears. The commit cannot shift r, since new rows
    // are added at the end.
    delegato_->Conferma();
    inModifica_ = true;
    DBGrid1->removeRow(r);
    // Rows below the removed one move up, so the numbers are written again; the last row keeps its
    // "*".
    for (int i = 0; i < DBGrid1->rowCount() - 1; ++i)
        DBGrid1->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1)));
    inModifica_ = false;
}

// --- The commercial export ----------------------------------------------------------------------

void frmParametri::Par_EsportazioneCordalis_MouseUp() {
    // Reached after each release on the box, including the one that unchecks it; nothing is asked
    // in that case.
    if (!Par_EsportazioneCordalis->isChecked()) return;
    QString risposta;
    {
        // The block destroys the dialog before its reply is put to use.
        frmParametriCommerciale dialogo(this);
        risposta = dialogo.AggiornaConfigurazione(
            txtCodiceWorkstation->text(), txtEmailMittenteCordalis->text(), txtCodiceDittaKalmir->text(),
            txtCodiceDittaKalmir->property("Tag").toString());
    }
    const std::optional<CampiCommerciali> campi = LeggiRispostaCommerciale(risposta);
    if (!campi) return;
    if (campi->annullato) {
        // Cancelling undoes the check mark unless the export was already active in the settings.
        // If they cannot be read the state stays empty, and the box is unchecked too.
        QString stato;
        frame::ProvaMuta([&] { stato = gApplicazione->FileINI().AppGestioneCommerciale; });
        if (stato != u"S"_s) Par_EsportazioneCordalis->setChecked(false);
        return;
    }
    // Accepted values go into the fields and wait there; SalvaImpostazioni and SalvaCodiceDitta
    // store them when the user confirms.
    MostraIntero(txtCodiceWorkstation, campi->codiceWorkstation, kLunghezzaCodiceUtente);
    txtEmailMittenteCordalis->setText(campi->emailMittente);
    MostraIntero(txtCodiceDittaKalmir, campi->codiceDitta, kLunghezzaCodiceDitta);
    txtCodiceDittaKalmir->setProperty("Tag", campi->prefisso);
}

// --- Saving ------------------------------------------------------------------------------------

void frmParametri::cmdOK_Click() {
    Clessidra clessidra;
    ConfermaModificaGriglia();
    // Checked before the first write, so an incomplete account stops the save with nothing stored.
    if (!MastriCompleti(RigheMastri())) {
        Msg::Messaggio(kMessaggioIncompleti, platform::vbCritical);
        return;
    }
    // Each failing write is reported and keeps the window open with what was typed; a second
    // "Conferma" writes everything again.
    if (!SalvaMastri()) return;
    if (!SalvaParametri()) return;
    SalvaImpostazioni();
    if (!SalvaCodiceDitta()) return;
    // SalvaCodiceDitta writes straight to the table, so the companies held in memory are loaded
    // again to pick up the new code.
    frame::ProvaMuta([&] { gApplicazione->Aziende().CaricaAziende(); });
    accept();
}

bool frmParametri::SalvaMastri() {
    try {
        // The accounts may still be missing if loading them failed when the window opened, so they
        // are loaded once more before being replaced.
        if (!gMastri) ModuleMain::CaricaMastri(CodiceManifestazioneSelezionata, gAziendaSelezionata);
        gMastri->Sostituisci(MastriDaRighe(RigheMastri()));
    } catch (const std::exception& e) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Mastri non salvati, restano quelli di prima: %1"_s).arg(QString::fromUtf8(e.what())),
                       platform::vbCritical);
        return false;
    }
    return true;
}

// Copies the controls into the shared gParametriGenerali, which Update then stores. It must be
// loaded for the selected company and fair, as Form_Load makes sure.
bool frmParametri::SalvaParametri() {
    ParametriGenerali& pg = gParametriGenerali;
    pg.CntAreaVendita = Par_AreaVendita->isChecked();
    pg.AutoTCC = Par_TCC->isChecked();
    pg.CntSerieArticolo = Par_CntSerie->isChecked();
    pg.GestioneCC = Par_GestioneCC->isChecked();
    pg.GestioneSerieAlfanumeriche = Par_GestioneSerieAlfanumeriche->isChecked();
    pg.GestioneColoriAlfanumerici = Par_GestioneColoriAlfanumerici->isChecked();
    pg.DescrArticoloSuTerminalino = Par_DescrArticoloSuTerminalino->isChecked();
    pg.Obb_Agente = Obb_Agente->isChecked();
    pg.Obb_Nazione = Obb_Nazione->isChecked();
    pg.Obb_codfis = Obb_codfis->isChecked();
    pg.Esp_Per_agente = Par_EsportazionePerAgente->isChecked();
    // A text that is no number, or an option group without a choice, leaves the value stored.
    if (auto n = Intero(txtSegnalazioneScelte->text())) pg.SegnalazioneScelte = *n;
    if (auto n = Intero(txtLungMaxTaglio->text())) pg.LungMaxTaglio = *n;
    if (auto n = Intero(txtMilioni[0]->text())) pg.Scaduto1 = *n;
    if (auto n = Intero(txtMilioni[1]->text())) pg.Scaduto2 = *n;
    // The unselected case differs from choice 0: nullopt skips the assignment, while 0 is stored
    // as a real value.
    if (auto s = Scelta(optStampa)) pg.TipoStampaOfferta = *s;
    if (auto s = Scelta(Par_ArtCol)) pg.CntArticoloColore = *s;
    pg.Rappresentazione1 = txtRappr[0]->text();
    pg.Rappresentazione2 = txtRappr[1]->text();
    pg.Rappresentazione3 = txtRappr[2]->text();
    try {
        pg.Update();
    } catch (const std::exception& e) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Parametri non salvati: %1"_s).arg(QString::fromUtf8(e.what())), platform::vbCritical);
        return false;
    }
    return true;
}

void frmParametri::SalvaImpostazioni() {
    frame::ProvaMuta([&] {
        FileINI& ini = gApplicazione->FileINI();
        ini.AppGestioneTirFC = Par_GestioneTirFC->isChecked() ? u"1"_s : u"0"_s;
        // With neither button checked this stores "1", the number alone.
        ini.AppGestioneTirFCnr = optTir[0]->isChecked() ? u"0"_s : u"1"_s;
        ini.AppGestioneTirFCQta = qtaStd->text();
        ini.AppGestioneCodiceOperatore = chkCodiceOperatore->isChecked() ? u"1"_s : u"0"_s;
        // Repeats the rule of Form_Load, so a fixed terminal type wins over the state of the
        // hidden box.
        if (ini.AppTipoTerm == u"1"_s) ini.AppGestioneCodiceOperatore = u"0"_s;
        if (ini.AppTipoTerm == u"3"_s) ini.AppGestioneCodiceOperatore = u"1"_s;
        ini.AppSchedaClienteConInfoStag = Par_StampaSchClienteInfoStagPrec->isChecked() ? u"1"_s : u"0"_s;
        if (Par_EsportazioneCordalis->isChecked()) {
            ini.AppGestioneCommerciale = u"S"_s;
            ini.AppCodiceLDAP = txtCodiceWorkstation->text().trimmed();
            ini.AppEmailMittenteCordalis = txtEmailMittenteCordalis->text().trimmed();
            ini.AppPrefissoTestDitta = txtCodiceDittaKalmir->property("Tag").toString().trimmed();
        } else {
            // Turning the export off also empties its data, so the next load starts with blank
            // fields.
            ini.AppGestioneCommerciale = u"N"_s;
            ini.AppCodiceLDAP.clear();
            ini.AppEmailMittenteCordalis.clear();
            ini.AppPrefissoTestDitta.clear();
        }
        // The assignments above change the settings in memory; this call saves them, so it has to
        // come last.
        ini.Save();
    });
}

bool frmParametri::SalvaCodiceDitta() {
    const QString codice = txtCodiceDittaKalmir->text().trimmed();
    int tipoImportazione = 0;
    frame::ProvaMuta([&] { tipoImportazione = gApplicazione->FileINI().AppTipoImportazione; });
    // Nothing to write counts as success, so confirming goes on. The import type stays 0 when the
    // settings cannot be read, which leads here too.
    if (tipoImportazione == 0 || codice.isEmpty()) return true;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            // The inner block ends the recordset's life before the database is closed.
            dao::Recordset rs = DbConfigurazione::Tabella(db, u"Aziende"_s);
            rs.seek(u"="_s, QVariantList{gAziendaCorrente});
            // When the company has no record, nothing is written and the method still returns
            // true.
            if (!rs.noMatch()) {
                rs.edit();
                rs.setValue(u"Ditta"_s, codice);
                rs.update();
            }
        }
        db.close();
    } catch (const std::exception& e) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Codice Ditta Kalmir non salvato: %1"_s).arg(QString::fromUtf8(e.what())),
                       platform::vbCritical);
        return false;
    }
    return true;
}

void frmParametri::cmdCancel_Click() {
    reject();
}

void frmParametri::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

// Guards the two digit-only fields; events of other objects go to the base class untouched.
bool frmParametri::eventFilter(QObject* o, QEvent* e) {
    auto* campo = qobject_cast<QLineEdit*>(o);
    if (!campo || (campo != txtSegnalazioneScelte && campo != txtLungMaxTaglio))
        return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Navigation keys are let through before the digit test, as some of them carry a text that
        // the test would refuse.
        if (frame::TastoDiNavigazione(k)) return QDialog::eventFilter(o, e);
        const QString t = k->text();
        // Keys without text, such as Shift alone, pass. The comparison accepts the characters 0 to
        // 9 and not the digits of other scripts, which Qt's own digit test would allow.
        if (!t.isEmpty() && !(t.size() == 1 && t[0] >= u'0' && t[0] <= u'9')) {
            QApplication::beep();
            // Returning true ends the event here, so the field does not receive the character.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // The number the field holds: empty gives 0, leading zeros go.
        double v = 0;
        // Text pasted from the field's menu does not come as key presses, so it is cleaned here:
        // "12abc" becomes 12 and "007" becomes 7. If Val fails, v stays 0.
        frame::ProvaMuta([&] { v = vb::Val(campo->text()); });
        campo->setText(QString::number(qint64(v)));
    }
    // Focus loss is passed on as well, since the field still has to handle it itself.
    return QDialog::eventFilter(o, e);
}

bool frmParametri::Mostra(QWidget* owner) {
    // Loads without comparing keys, unlike Form_Load, so values changed in memory by an earlier
    // window that was cancelled are not shown as if they were stored.
    ModuleMain::CaricaParametriGenerali(CodiceManifestazioneSelezionata, gAziendaSelezionata);
    frmParametri f(owner);
    f.Form_Load();
    // True when cmdOK_Click reached accept, that is, after the reported writes all succeeded.
    return ModuloFinestre::EseguiModale(f) == QDialog::Accepted;
}
