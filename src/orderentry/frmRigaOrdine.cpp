/*
 * Runs the modal dialog that enters or changes one row of an order grid. Mostra loads the form and
 * blocks until it closes; a row is filled in order, article, series, colour, quantity, unit, and
 * each field's leave handler checks its value and enables the next field. The colour handler is
 * the centre: it refills the units, reads the colour archive and gets the prices. FUNZ equal to
 * "VAR" edits the grid row in Row, while other values add a row. Confirming writes to Griglia
 * before accept, because done drops that pointer and closes the database.
 */
#include "orderentry/frmRigaOrdine.h"

#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/Azienda.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Linee.h"
#include "model/Manifestazione.h"
#include "orderentry/ModuloRigaOrdine.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kModulo = u"frmRigaOrdine"_s;
// Both are compared with the trimmed colour text. Either one selects the first unit and skips the
// question about a colour missing from the archive; T+CC also defaults an empty quantity to 1 and
// is the one colour that may keep several price rows.
const QString kTCC = u"T+CC"_s;
const QString kCC = u"CC"_s;

std::shared_ptr<Azienda> AziendaCorrente() {
    try {
        return gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    } catch (const std::exception&) {
        return nullptr;  // an unknown company has no name, type or lines
    }
}

// Zero stands for an unknown company as well as for a company whose own value is 0. The company is
// looked up again at each call, so a change of gAziendaCorrente is seen at once.
int Tipologia() {
    const auto a = AziendaCorrente();
    return a ? a->Tipologia : 0;
}

QString RagioneSociale() {
    const auto a = AziendaCorrente();
    return a ? a->ragioneSociale : QString();
}

// What the handlers let run is the window's own work; the user's next input waits its turn. A click
// whose release was queued behind its press would otherwise lose the release to a field's
// leave handler and never click.
void LasciaCorrereEventi() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// Builds the controls, the layout, the Tab chain and the event wiring, but reads no data; that
// waits for Form_Load. The controls must exist before the layout, the tab order and the filters
// that refer to them.
frmRigaOrdine::frmRigaOrdine(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmRigaOrdine"_s);
    setWindowTitle(u"Riga Ordine"_s);
    const QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    cmbArticolo = frame::Controllo<QComboBox>(this, u"cmbArticolo"_s);
    cmbArticolo->setEditable(true);
    cmbArticolo->setInsertPolicy(QComboBox::NoInsert);
    cmbArticolo->setFont(fisso);
    cmbArticolo->setMinimumContentsLength(48);
    cmbArticolo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbArticolo->setMaxVisibleItems(15);
    cmdArticolo = frame::Pulsante(this, u"cmdArticolo"_s, u"..."_s);
    cmdArticolo->setAccessibleName(u"Ricerca Articolo"_s);
    cmdArticolo->setToolTip(u"Ricerca Articolo"_s);
    lblDescrArticolo = frame::Controllo<QLabel>(this, u"lblDescrArticolo"_s);
    txtSerie = frame::Controllo<QLineEdit>(this, u"txtSerie"_s);
    txtSerie->setMaxLength(12);
    txtColore = frame::Controllo<QLineEdit>(this, u"txtColore"_s);
    txtColore->setMaxLength(12);
    txtColore->setFont(fisso);
    txtTipoColore = frame::Controllo<QLineEdit>(this, u"txtTipoColore"_s, u"Tipo Colore"_s);
    txtTipoColore->setMaxLength(1);
    txtCodiceCosto = frame::Controllo<QLineEdit>(this, u"txtCodiceCosto"_s, u"Codice Costo"_s);
    txtCodiceCosto->setMaxLength(1);
    txtQta = frame::Controllo<QLineEdit>(this, u"txtQta"_s);
    txtQta->setAlignment(Qt::AlignRight);
    cmbUM = frame::Controllo<QComboBox>(this, u"cmbUM"_s);
    cmbUM->setEditable(false);
    cmbUM->setMinimumContentsLength(6);
    lblPrezzo = frame::Controllo<QLabel>(this, u"lblPrezzo"_s);
    lblPrezzo->setFont(fisso);
    lblPrezzo->setTextFormat(Qt::PlainText);
    ListPrezzi = frame::Controllo<QListWidget>(this, u"ListPrezzi"_s, u"Prezzi"_s);
    ListPrezzi->setFont(fisso);
    ListPrezzi->setMinimumHeight(90);
    // Parks the focus while the next field is still disabled: enabled, reachable by Tab, and out of
    // sight; AbilitaCampi moves the focus on from here.
    cmdInutile = frame::Pulsante(this, u"cmdInutile"_s, u"Annulla"_s);
    cmdInutile->setFocusPolicy(Qt::TabFocus);
    cmdInutile->setGeometry(-400, -400, 10, 10);
    cmdAnnulla = frame::Pulsante(this, u"cmdAnnulla"_s, u"Chiudi"_s);
    cmdConferma = frame::Pulsante(this, u"cmdConferma"_s, u"Conferma"_s);

    auto* g = new QGridLayout(this);
    auto* titolo = frame::EtichettaTitolo(this, u"    Riga Ordine"_s);
    g->addWidget(titolo, 0, 0, 1, 3);
    g->addWidget(frame::Etichetta(this, u"label1_0"_s, u"Codice Articolo"_s, cmbArticolo), 1, 0);
    g->addWidget(cmbArticolo, 1, 1);
    g->addWidget(cmdArticolo, 1, 2);
    g->addWidget(frame::Etichetta(this, u"label1_1"_s, u"Descrizione"_s, nullptr), 2, 0);
    g->addWidget(lblDescrArticolo, 2, 1, 1, 2);
    Label4 = frame::Etichetta(this, u"Label4"_s, u"Serie"_s, txtSerie);
    g->addWidget(Label4, 3, 0);
    g->addWidget(txtSerie, 3, 1, Qt::AlignLeft);
    Label3 = frame::Etichetta(this, u"Label3"_s, u"Colore"_s, txtColore);
    g->addWidget(Label3, 4, 0);
    g->addWidget(txtColore, 4, 1, Qt::AlignLeft);
    g->addWidget(frame::Etichetta(this, u"label1_3"_s, u"Quantita'"_s, txtQta), 5, 0);
    g->addWidget(txtQta, 5, 1, Qt::AlignLeft);
    lblUM = frame::Etichetta(this, u"label1_4"_s, u"UM"_s, cmbUM);
    g->addWidget(lblUM, 6, 0);
    g->addWidget(cmbUM, 6, 1, Qt::AlignLeft);
    auto* etichettaPrezzo = frame::Etichetta(this, u"label1_5"_s, u"Prezzo"_s, ListPrezzi);
    g->addWidget(etichettaPrezzo, 7, 0, Qt::AlignTop);
    auto* prezzi = new QVBoxLayout();
    prezzi->addWidget(lblPrezzo);
    prezzi->addWidget(ListPrezzi);
    g->addLayout(prezzi, 7, 1, 1, 2);
    auto* suggerimento = new QLabel(u"Il posizionamento sui campi si ottiene con TAB o RETURN"_s, this);
    suggerimento->setObjectName(u"label1_6"_s);
    g->addWidget(suggerimento, 8, 0, 1, 3);
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdConferma);
    pulsanti->addWidget(cmdAnnulla);
    g->addLayout(pulsanti, 9, 0, 1, 3);
    g->setColumnStretch(1, 1);

    txtTipoColore->hide();
    txtCodiceCosto->hide();
    ListPrezzi->hide();
    // Everything after the article starts disabled, and the leave handlers open the fields one by
    // one. Confirm is enabled once a unit is chosen, by cmbUM_Click.
    for (QWidget* w : {static_cast<QWidget*>(txtSerie), static_cast<QWidget*>(txtColore),
                       static_cast<QWidget*>(txtTipoColore), static_cast<QWidget*>(txtQta),
                       static_cast<QWidget*>(cmbUM), static_cast<QWidget*>(txtCodiceCosto),
                       static_cast<QWidget*>(cmdConferma)})
        w->setEnabled(false);

    // As the fields stand, top to bottom; the parking place sits before the buttons it hands on to.
    QWidget* const ordine[] = {cmbArticolo, cmdArticolo, txtSerie,   txtColore,  txtTipoColore, txtCodiceCosto,
                               txtQta,      cmbUM,       ListPrezzi, cmdInutile, cmdConferma,   cmdAnnulla};
    // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs; a
    // new field has to be put into the array at its place on screen.
    for (std::size_t i = 1; i < std::size(ordine); ++i) setTabOrder(ordine[i - 1], ordine[i]);

    // Qt has no leave signal shared by these widgets, so eventFilter watches their focus events
    // and calls the matching handler. A widget left out of this list would never have its handler
    // run by a focus change.
    for (QWidget* w : {static_cast<QWidget*>(cmbArticolo), static_cast<QWidget*>(txtSerie),
                       static_cast<QWidget*>(txtColore), static_cast<QWidget*>(txtQta),
                       static_cast<QWidget*>(cmbUM), static_cast<QWidget*>(ListPrezzi),
                       static_cast<QWidget*>(cmdInutile)})
        w->installEventFilter(this);
    // The editable combo types through an inner line edit, which gets key events of its own, so it
    // is watched as well.
    if (cmbArticolo->lineEdit()) cmbArticolo->lineEdit()->installEventFilter(this);

    // An index of -1 only means that the selection was cleared, and counts as no choice.
    connect(cmbArticolo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) cmbArticolo_Click();
    });
    connect(cmbUM, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) cmbUM_Click();
    });
    connect(cmdArticolo, &QPushButton::clicked, this, [this] { cmdArticolo_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    connect(cmdConferma, &QPushButton::clicked, this, [this] { cmdConferma_Click(); });
}

frmRigaOrdine::~frmRigaOrdine() = default;

// Blocks until the window closes and returns the dialog's result. Loading happens once per object
// and done closes the database and drops the grid, so one object serves one row; a second call
// would not load again.
int frmRigaOrdine::Mostra() {
    Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

// Price text as last set by ImpostaPrezzo, with several rows still separated by a carriage return,
// unlike the label, which shows line feeds.
QString frmRigaOrdine::Prezzo() const {
    return prezzo_;
}

// An entry's text is the code padded to 18 characters, a blank and the description, so the first
// 18 characters trimmed give the code: "AB12" followed by 14 blanks gives "AB12". Typed text gives
// a code too, even when no entry is chosen; IndiceArticolo tells the two apart.
QString frmRigaOrdine::CodiceArticolo() const {
    return cmbArticolo->currentText().left(18).trimmed();
}

// In an editable combo the current index can stay on the old entry while the user types something
// else. Comparing the texts makes sure that the entry is really the one shown; otherwise the
// result is -1.
int frmRigaOrdine::IndiceArticolo() const {
    const int i = cmbArticolo->currentIndex();
    if (i < 0 || cmbArticolo->currentText() != cmbArticolo->itemText(i)) return -1;
    return i;
}

// Prepares the window once: database, article list, units and, for "VAR", the values of the grid
// row. While inCaricamento_ is set, eventFilter ignores focus losses, so the leave handlers are
// called here by hand in the order the user would cause them.
void frmRigaOrdine::Form_Load() {
    if (caricato_) return;
    caricato_ = true;
    inCaricamento_ = true;
    apriLista_ = true;
    QApplication::restoreOverrideCursor();
    ModuleMain::ImpostaForm(this);

    const QString percorso = ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed());
    orders::ApriDatabase(percorso, true, kModulo, u"Form_Load"_s, db_);

    // The articles of the company's price lists, sorted by their text; each entry keeps its index
    // in the lookup lists.
    cmbArticolo->hide();
    auto* modello = new QStandardItemModel(cmbArticolo);
    if (gComboAziendaCorrente) {
        const auto& c = *gComboAziendaCorrente;
        QList<QStandardItem*> voci;
        // Blank codes are skipped and the rest is sorted afterwards, so a position in the combo is
        // not an index of the lookup lists. The user data keeps the link: lookup entry 7 may end
        // up as combo row 0 and still carry 7.
        for (int i = 0; i <= c.cmbArticolo_Count(); ++i) {
            const QString codice = c.cmbArticolo_Articolo(i);
            if (codice.trimmed().isEmpty()) continue;
            auto* voce = new QStandardItem(codice.left(18).leftJustified(18, u' ') + u" "_s +
                                           c.cmbArticolo_Descrizione(i).trimmed());
            voce->setData(i, Qt::UserRole);
            voci.append(voce);
        }
        std::stable_sort(voci.begin(), voci.end(), [](const QStandardItem* a, const QStandardItem* b) {
            return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
        });
        for (auto* v : voci) modello->appendRow(v);
    }
    {
        // Giving a combo a new model selects its first entry. Without the blocker that would run
        // cmbArticolo_Click on an article nobody chose; the selection is then cleared before
        // signals are let through again.
        const QSignalBlocker blocco(cmbArticolo);
        cmbArticolo->setModel(modello);
        cmbArticolo->setCurrentIndex(-1);
        cmbArticolo->setEditText(QString());
    }
    // Typing opens the list of the articles that begin with what has been typed.
    auto* completamento = new QCompleter(modello, cmbArticolo);
    completamento->setCaseSensitivity(Qt::CaseInsensitive);
    completamento->setCompletionMode(QCompleter::PopupCompletion);
    completamento->setMaxVisibleItems(15);
    cmbArticolo->setCompleter(completamento);
    // Return in the open list takes the article as Return in the field does.
    completamento->popup()->installEventFilter(this);
    cmbArticolo->show();

    // For this company type the series field stays hidden and the unit combo offers sizes, hence
    // the changed label. ControlloRigaArticolo and cmbArticolo_Click skip the series for the same
    // type.
    if (Tipologia() == 3) {
        Label4->hide();
        txtSerie->hide();
        lblUM->setText(ModuleMain::Traduci(u"Taglia"_s));
    }
    RiempiUM(QString(), true);

    // Replays the stored row through the normal handlers. The order matters: choosing the article
    // sets the description that the colour handler tests, the colour refills the units, and the
    // quantity handler picks the first unit if there is none. The stored unit therefore comes
    // last, or it would be overwritten.
    if (FUNZ == u"VAR"_s && Griglia) {
        const int r = Row;
        const QString articolo = Griglia->TextMatrix(r, Griglia::colArticolo).trimmed();
        for (int i = 0; i < cmbArticolo->count(); ++i) {
            if (cmbArticolo->itemText(i).left(18).trimmed() == articolo) {
                // The change signal runs cmbArticolo_Click, which checks the article and fills in
                // the description. A code missing from the list leaves the combo without a
                // selection.
                cmbArticolo->setCurrentIndex(i);
                break;
            }
        }
        LasciaCorrereEventi();
        txtSerie->setText(Griglia->TextMatrix(r, Griglia::colSerie));
        txtSerie_LostFocus();
        LasciaCorrereEventi();
        txtColore->setText(Griglia->TextMatrix(r, Griglia::colColore));
        txtColore_LostFocus();
        LasciaCorrereEventi();
        // The colour handler may already have filled type and cost from the archive; the row's own
        // values are used only where it left them blank.
        if (txtTipoColore->text().trimmed().isEmpty())
            txtTipoColore->setText(Griglia->TextMatrix(r, Griglia::colTipo));
        if (txtCodiceCosto->text().trimmed().isEmpty())
            txtCodiceCosto->setText(Griglia->TextMatrix(r, Griglia::colCosto));
        LasciaCorrereEventi();
        txtQta->setText(Griglia->TextMatrix(r, Griglia::colQta));
        txtQta_LostFocus();
        LasciaCorrereEventi();
        const QString um = Griglia->TextMatrix(r, Griglia::colUm).trimmed();
        for (int i = 0; i < cmbUM->count(); ++i) {
            if (cmbUM->itemText(i).trimmed() == um) {
                cmbUM->setCurrentIndex(i);
                break;
            }
        }
        cmbUM_LostFocus();
        LasciaCorrereEventi();
        // A stored row is complete, so the step by step opening of fields does not apply and
        // everything is enabled at once.
        for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(true);
        cmdConferma->setFocus();
        // A row that carries a stored colour key keeps its article, series and colour.
        if (!Griglia->TextMatrix(r, Griglia::colSerialColore).isEmpty()) {
            for (QWidget* w : {static_cast<QWidget*>(cmbArticolo), static_cast<QWidget*>(cmdArticolo),
                               static_cast<QWidget*>(txtSerie), static_cast<QWidget*>(txtColore)})
                w->setEnabled(false);
        }
    } else {
        cmbArticolo->setFocus();
    }
    inCaricamento_ = false;
}

// Maps a tab constant to its widget so that AbilitaCampi can step forward by number. Numbers with
// no input widget give a null pointer, and the step then enables nothing.
QWidget* frmRigaOrdine::ControlloTab(int tabIndex) const {
    switch (tabIndex) {
        case tabArticolo: return cmbArticolo;
        case tabSerie: return txtSerie;
        case tabColore: return txtColore;
        case tabTipoColore: return txtTipoColore;
        case tabQta: return txtQta;
        case tabUM: return cmbUM;
        case tabListPrezzi: return ListPrezzi;
        case tabCodiceCosto: return txtCodiceCosto;
        case tabInutile: return cmdInutile;
        case tabAnnulla: return cmdAnnulla;
        case tabConferma: return cmdConferma;
        case tabCercaArticolo: return cmdArticolo;
        default: return nullptr;  // labels
    }
}

// Opens the field that follows tabIndex and, if the focus was parked on cmdInutile because that
// field was still disabled, moves it there. Hidden fields are neither enabled nor focused.
void frmRigaOrdine::AbilitaCampi(int tabIndex) {
    int prossimo = tabIndex + 1;
    if (prossimo == tabPrezzo && ListPrezzi->isHidden()) prossimo = tabListPrezzi;
    // When a leave handler runs, Qt has already recorded the new focus widget, so this asks where
    // the focus is going, not which field was left.
    if (focusWidget() == txtColore) prossimo += 2;
    // Hidden is what the window hides on purpose; before the first show nothing is visible yet.
    if (QWidget* c = ControlloTab(prossimo); c && !c->isHidden()) {
        c->setEnabled(true);
        LasciaCorrereEventi();
        if (focusWidget() == cmdInutile) c->setFocus(Qt::TabFocusReason);
    }
    if (prossimo == tabUM + 2) cmdConferma->setEnabled(true);
}

// The single place that changes prezzo_, so the stored text and the label stay in step. "A\rB  "
// is stored as "A\rB" and shown on two lines; an empty text clears both.
void frmRigaOrdine::ImpostaPrezzo(const QString& testo) {
    // Trailing blanks are no part of the price shown.
    QString t = testo;
    while (!t.isEmpty() && t.back() == u' ') t.chop(1);
    prezzo_ = t;
    lblPrezzo->setText(QString(t).replace(u'\r', u'\n'));
}

// Selects a unit and runs the click handler exactly once, even if the unit was already current and
// the combo would send no signal. With -1 the selection is just cleared, and with an empty list
// cmbUM_Click finds no current unit and returns.
void frmRigaOrdine::SelezionaUM(int indice) {
    {
        const QSignalBlocker blocco(cmbUM);
        cmbUM->setCurrentIndex(indice);
    }
    // A unit selected by the program counts as the user's choice.
    if (indice >= 0) cmbUM_Click();
}

// Works in two steps: the article gives the code of its size grid, and the grid's record gives up
// to 15 sizes in columns Taglia1 to Taglia15. Blank columns are left out, so "S", "", "M" yields
// "S" and "M". With a closed database, or no such grid, the list stays empty.
QStringList frmRigaOrdine::TaglieArticolo() {
    QStringList taglie;
    if (!db_.isOpen()) return taglie;
    frame::ProvaMuta([&] {
        const QString griglia =
            orders::Testo(db_.scalar(u"SELECT CodiceTaglia FROM Articoli WHERE Articolo = ?"_s, {CodiceArticolo()}));
        QStringList campi;
        for (int i = 1; i <= 15; ++i) campi << u"Taglia"_s + QString::number(i);
        auto rs = db_.openRecordset(u"SELECT "_s + campi.join(u", "_s) + u" FROM Taglie WHERE Codice = ?"_s,
                                    {griglia.trimmed()}, dao::RecordsetType::ForwardOnly);
        if (rs.eof()) return;
        for (int i = 0; i < 15; ++i) {
            const QString t = orders::Testo(rs.value(i));
            if (!t.trimmed().isEmpty()) taglie << t;
        }
    });
    return taglie;
}

// Rebuilds the unit list for a colour and drops the current selection, so a caller that wants to
// keep the unit must save it first, as txtColore_LostFocus does for "VAR".
void frmRigaOrdine::RiempiUM(const QString& colore, bool apertura) {
    const int tipologia = Tipologia();
    // At opening a clothing maker has no sizes yet: they come with the article's colour.
    QStringList unita;
    if (!(apertura && tipologia == 3))
        unita = ModuloRigaOrdine::UnitaRiga(colore, tipologia, gTipoAzienda,
                                            tipologia == 3 ? TaglieArticolo() : QStringList());
    {
        // Adding items to an empty combo selects the first one. The blocker and the reset to -1
        // keep that from passing for a choice and enabling Confirm.
        const QSignalBlocker blocco(cmbUM);
        cmbUM->clear();
        cmbUM->addItems(unita);
        cmbUM->setCurrentIndex(-1);
    }
    const QString c = colore.trimmed();
    if (c == kTCC || c == kCC) SelezionaUM(0);
}

// Arms the list again, so the next printable key starts a new search. When a row is being changed,
// only Form_Load arms it, and coming back to the field does not make the first key wipe the
// article.
void frmRigaOrdine::cmbArticolo_GotFocus() {
    if (FUNZ != u"VAR"_s) apriLista_ = true;
}

// Checks the chosen article, shows its description and opens the next field. False means no entry
// is chosen or the article belongs to another line than the order; in the second case the choice
// is cleared and the focus returns to the combo.
bool frmRigaOrdine::ControlloRigaArticolo() {
    const int i = IndiceArticolo();
    if (i < 0 || cmbArticolo->currentText().trimmed().isEmpty()) return false;
    const int indice = cmbArticolo->itemData(i, Qt::UserRole).toInt();
    if (gComboAziendaCorrente && indice >= 0 && indice <= gComboAziendaCorrente->cmbArticolo_Count())
        lblDescrArticolo->setText(gComboAziendaCorrente->cmbArticolo_Descrizione(indice));

    // The current line wins over the customer's order line. The check runs only if one of them is
    // set, the company has lines and the active fair offers by line; an article for which no
    // collection is found passes.
    const QString lineaOrdine = !gLineaCorrente.trimmed().isEmpty() ? gLineaCorrente : gClienteLineaOrdine;
    const auto azienda = AziendaCorrente();
    const auto fiera = model::FieraAttiva();
    if (!lineaOrdine.trimmed().isEmpty() && azienda && azienda->Linee().Count() > 0 && fiera &&
        fiera->OffertaPerLinea && gComboAziendaCorrente && indice >= 0 &&
        indice <= gComboAziendaCorrente->cmbArticolo_Count()) {
        const QString collezione =
            ModuloOrdine::CercaCollezioneArticolo(gAziendaCorrente, codiceArea,
                                                  gComboAziendaCorrente->cmbArticolo_Serial(indice))
                .trimmed();
        if (!collezione.isEmpty()) {
            for (const auto& voce : fiera->AziendeManifestazione()) {
                // The article is refused when the fair lists this company and collection under a
                // line other than the order's. Codes are trimmed on both sides so that padding
                // does not count as a difference.
                if (voce->codice.trimmed() == gAziendaCorrente.trimmed() && voce->collezione.trimmed() == collezione &&
                    voce->linea.trimmed() != lineaOrdine.trimmed()) {
                    Msg::Messaggio(u"Linea dell'articolo diversa da quella dell'Ordine!!"_s,
                                   platform::vbCritical + platform::vbSystemModal);
                    lblDescrArticolo->clear();
                    {
                        // Clearing without signals keeps the combo's change handler from running
                        // in the middle of the refusal.
                        const QSignalBlocker blocco(cmbArticolo);
                        cmbArticolo->setCurrentIndex(-1);
                        cmbArticolo->setEditText(QString());
                    }
                    cmbArticolo->setFocus();
                    return false;
                }
            }
        }
    }
    AbilitaCampi(tabArticolo);
    // This company type has no visible series field to leave, so the step that leaving it would
    // run is done here; otherwise the colour would stay disabled.
    if (Tipologia() == 3) AbilitaCampi(tabSerie);
    return true;
}

void frmRigaOrdine::cmbArticolo_LostFocus() {
    // Typed text that is no chosen entry leaves everything as it is.
    if (IndiceArticolo() < 0) return;
    ControlloRigaArticolo();
}

// Takes text typed without picking an entry: either a whole code, in any case, or the full text of
// an entry. "ab12" selects the entry whose code is "AB12", while "ab1" does not. The first match
// wins, and with no match nothing changes.
void frmRigaOrdine::ScegliArticoloScritto() {
    const QString scritto = cmbArticolo->currentText().trimmed();
    if (scritto.isEmpty()) return;
    for (int i = 0; i < cmbArticolo->count(); ++i) {
        const QString voce = cmbArticolo->itemText(i);
        if (voce.left(18).trimmed().compare(scritto, Qt::CaseInsensitive) == 0 || voce == cmbArticolo->currentText()) {
            // Setting an index that is already current sends no signal, so in that case the
            // entry's text is put back and the click is run by hand.
            if (cmbArticolo->currentIndex() != i) {
                cmbArticolo->setCurrentIndex(i);  // runs the click
            } else {
                cmbArticolo->setEditText(voce);
                cmbArticolo_Click();
            }
            return;
        }
    }
}

// Runs when an entry is chosen, by signal or by direct call. inClick_ stops a nested call, since
// checking the article can show a message and let events run; each way out must reset it, or later
// choices would be ignored.
void frmRigaOrdine::cmbArticolo_Click() {
    if (inClick_) return;
    inClick_ = true;
    const int i = IndiceArticolo();
    if (i < 0 || cmbArticolo->currentText().trimmed().isEmpty()) {
        inClick_ = false;
        return;
    }
    const bool accettato = ControlloRigaArticolo();
    LasciaCorrereEventi();
    // setFocus does nothing on a disabled widget, so the focus can move only after
    // ControlloRigaArticolo has accepted the article and opened the field.
    if (accettato) {
        if (Tipologia() == 3)
            txtColore->setFocus();
        else
            txtSerie->setFocus();
    }
    inClick_ = false;
}

// Lets the user search in a separate window, then turns the code found into a lookup index and
// that index into a combo row. The inner block destroys the search window before the selection
// changes. No code, or a code that is not in the list, leaves the field untouched.
void frmRigaOrdine::cmdArticolo_Click() {
    QString codice;
    {
        frmSearchArt ricerca(this);
        ModuloFinestre::EseguiModale(ricerca);
        codice = ricerca.ArticoloCodice.trimmed();
    }
    if (codice.isEmpty() || !gComboAziendaCorrente) return;
    int indice = -1;
    for (int i = 0; i <= gComboAziendaCorrente->cmbArticolo_Count(); ++i) {
        if (gComboAziendaCorrente->cmbArticolo_Articolo(i).trimmed() == codice) {
            indice = i;
            break;
        }
    }
    if (indice < 0) return;
    const int voce = cmbArticolo->findData(indice, Qt::UserRole);
    if (voce < 0) return;
    // As in ScegliArticoloScritto, choosing the current row again sends no signal, yet the typed
    // text may differ from it, so the text is restored and the click run directly.
    if (cmbArticolo->currentIndex() == voce) {
        cmbArticolo->setEditText(cmbArticolo->itemText(voce));
        cmbArticolo_Click();
    } else {
        cmbArticolo->setCurrentIndex(voce);
    }
}

void frmRigaOrdine::cmbUM_Click() {
    if (cmbUM->currentIndex() < 0) return;
    AbilitaCampi(tabUM);
    cmdConferma->setEnabled(true);
}

void frmRigaOrdine::cmbUM_LostFocus() {
    if (cmbUM->currentIndex() >= 0) AbilitaCampi(tabUM);
}

// An entry that QuantitaPiana does not accept sends the focus back to the field, and nothing
// further opens. An accepted one is rewritten in its plain form, and the first unit is taken if
// none is chosen yet.
void frmRigaOrdine::txtQta_LostFocus() {
    const auto piana = ModuloRigaOrdine::QuantitaPiana(txtQta->text());
    if (!piana) {
        txtQta->setFocus();
        LasciaCorrereEventi();
        return;
    }
    txtQta->setText(*piana);
    AbilitaCampi(tabQta);
    if (cmbUM->currentIndex() < 0 && cmbUM->count() > 0) SelezionaUM(0);
}

void frmRigaOrdine::txtSerie_LostFocus() {
    txtSerie->setText(txtSerie->text().trimmed().toUpper());
    AbilitaCampi(tabSerie);
}

void frmRigaOrdine::ListPrezzi_LostFocus() {
    AbilitaCampi(tabListPrezzi);
}

// Normalises the colour, refills the units, reads type and cost, fetches the prices and decides
// between price label and price list. It does not use AbilitaCampi: at the end it enables the
// quantity and moves the focus there itself. Answering No to the missing colour question ends it
// early, with the price empty.
void frmRigaOrdine::txtColore_LostFocus() {
    txtColore->setText(txtColore->text().trimmed());
    const QString colore = ModuloRigaOrdine::NormalizzaColore(
        txtColore->text(), !lblDescrArticolo->text().trimmed().isEmpty(),
        ModuloRigaOrdine::NumeriColoreComeDigitati(RagioneSociale()));
    txtColore->setText(colore);
    const bool var = FUNZ == u"VAR"_s;
    // RiempiUM clears the selection, so the row's unit is remembered first and chosen again if the
    // new list still has it.
    const QString umPrima = var ? cmbUM->currentText() : QString();
    RiempiUM(colore, false);
    if (var) {
        for (int i = 0; i < cmbUM->count(); ++i) {
            if (cmbUM->itemText(i).trimmed() == umPrima.trimmed()) {
                SelezionaUM(i);
                break;
            }
        }
    }

    const QString nudo = colore.trimmed();
    const QString articolo = CodiceArticolo();
    // T+CC is not looked up among the article's colours. An empty quantity becomes 1 and goes
    // through the quantity handler, which also selects a unit; a quantity already entered is kept.
    if (nudo == kTCC) {
        if (txtQta->text().trimmed().isEmpty()) {
            txtQta->setText(u"1"_s);
            txtQta_LostFocus();
            LasciaCorrereEventi();
            cmbUM_Click();
            LasciaCorrereEventi();
        }
    } else {
        bool trovato = false;
        QString tipo, costo;
        if (db_.isOpen()) {
            frame::ProvaMuta([&] {
                auto rs = db_.openRecordset(
                    u"SELECT Tipo_Colore, Codi_Costo FROM Colori WHERE Articolo = ? AND Colore = ?"_s,
                    {articolo, nudo}, dao::RecordsetType::ForwardOnly);
                if (rs.eof()) return;
                trovato = true;
                tipo = orders::Testo(rs.value(0));
                costo = orders::Testo(rs.value(1));
            });
        }
        bool prendi = trovato;
        // A colour missing from the archive may need confirmation, except CC, which is accepted as
        // it is. The old price is cleared first so that it does not stay on screen beside a new
        // colour.
        if (!trovato && nudo != kCC) {
            ImpostaPrezzo(QString());
            // Level 1 asks for every missing colour. Level 2 asks only if the article has at least
            // one colour on file, so an article with none passes silently. Other levels never ask.
            const int livello = gParametriGenerali.CntArticoloColore;
            bool chiedi = livello == 1;
            if (livello == 2) {
                bool conColori = false;
                if (db_.isOpen())
                    frame::ProvaMuta([&] {
                        conColori = !dao::isNull(
                            db_.scalar(u"SELECT 1 FROM Colori WHERE Articolo = ? LIMIT 1"_s, {articolo}));
                    });
                chiedi = conColori;
            }
            if (chiedi) {
                // One box of two rows, each translated on its own.
                const int risposta = Msg::Messaggio(
                    ModuleMain::Traduci(u"Il Colore impostato non e' presente in archivio !!"_s) + u"\r"_s +
                        ModuleMain::Traduci(u"Confermi ?"_s),
                    platform::vbYesNo + platform::vbCritical);
                if (risposta == platform::vbNo) {
                    txtColore->clear();
                    txtColore->setFocus();
                    return;
                }
            }
        }
        if (prendi) {
            txtTipoColore->setText(tipo);
            txtCodiceCosto->setText(costo);
        }
    }

    txtCodiceCosto->setText(txtCodiceCosto->text().toUpper().trimmed());
    // The price list data must be read before the price query and the unit search below, since
    // both take their values from this global.
    gListinoArticolo = ModuloOrdine::CercaListinoArticolo(codiceArea, CodiceArticolo(), 0);
    // Has to come before the price query, which takes the colour type from this field.
    if (ModuloOrdine::NomeAziendaCorrente().trimmed().contains(u"ROLENA"_s) && (nudo == kCC || nudo == kTCC) &&
        db_.isOpen())
        txtTipoColore->setText(ModuloOrdine::CercaDisegnoColore(db_, txtSerie->text()));
    QString prezzi;
    if (db_.isOpen())
        prezzi = ModuloOrdine::ElencoPrezziArticolo(
            db_, gListinoArticolo.Collezione, gListinoArticolo.Raggr, gListinoArticolo.Divisa, gListinoArticolo.UM,
            CodiceArticolo(), txtTipoColore->text(), txtCodiceCosto->text(), txtColore->text(),
            false, LinguaCliente::Italiano, 0);
    ImpostaPrezzo(prezzi);
    // The price list's unit, when the combo offers it, replaces the one restored above. On opening
    // a stored row, Form_Load selects the row's unit again afterwards.
    const int um = cmbUM->findText(gListinoArticolo.UM.testo(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (um >= 0) SelezionaUM(um);
    // Several price rows are kept only for T+CC; for other colours the price is emptied. After
    // this line a carriage return in prezzo_ therefore means T+CC, and just that case shows the
    // list.
    if (prezzo_.contains(u'\r') && nudo != kTCC) ImpostaPrezzo(QString());
    if (prezzo_.contains(u'\r')) {
        ListPrezzi->clear();
        ListPrezzi->addItems(prezzo_.split(u'\r'));
        if (var && txtTipoColore->text().trimmed().isEmpty() && Griglia) {
            const QString tipoRiga = Griglia->TextMatrix(Row, Griglia::colTipo).trimmed();
            const QString costoRiga = Griglia->TextMatrix(Row, Griglia::colCosto).trimmed();
            // gRigaPrezzo is read from index 1 while list rows count from 0, so entry 3 belongs to
            // row 2. The loop stops at the shorter of the two, and the entry with the row's type
            // and cost is selected.
            for (int i = 1; i < static_cast<int>(gRigaPrezzo.size()) && i <= ListPrezzi->count(); ++i) {
                const auto& r = gRigaPrezzo[static_cast<size_t>(i)];
                if (r.TipoColore.trimmed() == tipoRiga && r.CodiceCosto.trimmed() == costoRiga) {
                    ListPrezzi->setCurrentRow(i - 1);
                    break;
                }
            }
        }
        ListPrezzi->show();
        lblPrezzo->hide();
    } else {
        lblPrezzo->show();
        ListPrezzi->hide();
    }
    txtQta->setEnabled(true);
    txtQta->setFocus();
}

// Checks the required fields, takes the chosen price row, writes the grid row and closes with
// accept. RigaScritta and AltezzaRiga tell the caller which row was written and how high it has to
// be.
void frmRigaOrdine::cmdConferma_Click() {
    struct Controllo {
        bool fallito;
        QString messaggio;
        QWidget* campo;
    };
    // The checks stand in field order and only the first failure is reported: with both colour and
    // unit missing, the user is told about the colour and the focus goes there.
    const Controllo controlli[] = {
        {IndiceArticolo() < 0, u"Articolo Obbligatorio"_s, cmbArticolo},
        {txtColore->text().trimmed().isEmpty(), u"Colore Obbligatorio"_s, txtColore},
        {!ModuloRigaOrdine::QuantitaPiana(txtQta->text()).has_value(), u"Quantita' Obbligatoria"_s, txtQta},
        {cmbUM->currentIndex() < 0, u"UM Obbligatoria"_s, cmbUM},
    };
    for (const auto& c : controlli) {
        if (!c.fallito) continue;
        Msg::Messaggio(c.messaggio);
        c.campo->setFocus();
        return;
    }
    if (!Griglia) return;

    lblPrezzo->show();
    // A selected price row supplies type, cost and price together, again one index higher than in
    // the list. With no selection, prezzo_ keeps all the rows and the grid row becomes taller.
    if (!ListPrezzi->isHidden() && ListPrezzi->currentRow() >= 0) {
        const size_t k = static_cast<size_t>(ListPrezzi->currentRow()) + 1;
        if (k < gRigaPrezzo.size()) {
            txtTipoColore->setText(gRigaPrezzo[k].TipoColore);
            txtCodiceCosto->setText(gRigaPrezzo[k].CodiceCosto);
            ImpostaPrezzo(gRigaPrezzo[k].Prezzo);
        }
    }

    int riga = 0;
    if (FUNZ == u"VAR"_s) {
        riga = Row;
    } else {
        // A new row goes into the first grid row from 1 on whose number column is blank; row 0 is
        // never used, so 0 can mean none found. With 5 rows and rows 1 to 4 taken, the grid grows
        // to 6 and row 5 is written.
        for (int r = 1; r < Griglia->Rows(); ++r) {
            if (Griglia->TextMatrix(r, Griglia::colRiga).trimmed().isEmpty()) {
                riga = r;
                break;
            }
        }
        if (riga == 0) {
            Griglia->SetRows(Griglia->Rows() + 1);
            riga = Griglia->Rows() - 1;
        }
    }
    Griglia->SetTextMatrix(riga, Griglia::colRiga, ModuloRigaOrdine::NumeroRiga(riga));
    Griglia->SetTextMatrix(riga, Griglia::colArticolo, CodiceArticolo());
    Griglia->SetTextMatrix(riga, Griglia::colDescrizione, lblDescrArticolo->text());
    Griglia->SetTextMatrix(riga, Griglia::colSerie, txtSerie->text());
    Griglia->SetTextMatrix(riga, Griglia::colColore, txtColore->text().trimmed());
    Griglia->SetTextMatrix(riga, Griglia::colTipo, txtTipoColore->text());
    Griglia->SetTextMatrix(riga, Griglia::colCosto, txtCodiceCosto->text());
    Griglia->SetTextMatrix(riga, Griglia::colQta, txtQta->text());
    Griglia->SetTextMatrix(riga, Griglia::colUm, cmbUM->currentText());
    Griglia->SetTextMatrix(riga, Griglia::colPrezzo, prezzo_);
    RigaScritta = riga;
    // Each carriage return adds a line: two of them make 3 lines, and with a line spacing of 15
    // the height is 3 * 15 + 4 = 49. An empty price still counts as one line.
    const int linee = prezzo_.isEmpty() ? 1 : static_cast<int>(prezzo_.count(u'\r')) + 1;
    AltezzaRiga = linee * lblPrezzo->fontMetrics().lineSpacing() + 4;
    accept();
}

void frmRigaOrdine::cmdAnnulla_Click() {
    reject();
}

// Accept and reject both end here. chiusura_ is set first, so that focus losses caused by hiding
// the window do not start handlers that would use the closed database or the dropped grid.
void frmRigaOrdine::done(int r) {
    chiusura_ = true;
    db_.close();
    Griglia = nullptr;
    Button = nullptr;
    QDialog::done(r);
}

// Handles Enter for the article field and tells whether the key was used. It is true whenever the
// focus is in that field, even if the text matches no article, so Enter does not then go on to the
// general key handling.
bool frmRigaOrdine::ArticoloConInvio() {
    QWidget* f = focusWidget();
    if (!f || (f != cmbArticolo && f != cmbArticolo->lineEdit())) return false;
    // Enter takes the entry chosen, or the one whose code was typed whole, as Enter in the open
    // list does; an accepted article moves the focus on, past the search button beside it.
    if (IndiceArticolo() >= 0)
        cmbArticolo_Click();
    else
        ScegliArticoloScritto();
    return true;
}

// Setting keyAscii to 0 swallows the key. The article field gets Enter first, then the common form
// handling runs, and only a key that survives it is filtered for the quantity; the beep marks a
// character that filter refused.
void frmRigaOrdine::keyPress(int& keyAscii) {
    if (keyAscii == 13 && ArticoloConInvio()) {
        keyAscii = 0;
        return;
    }
    ModuleMain::GestisciTastiForm(this, keyAscii);
    if (keyAscii == 0 || focusWidget() != txtQta) return;
    keyAscii = ModuloRigaOrdine::FiltraTastoQuantita(keyAscii);
    if (keyAscii == 0) QApplication::beep();
}

// The first printable key after arming replaces the article shown and opens the matching list:
// pressing "a" leaves "A" in the field. Shortcuts with Ctrl or Alt and keys without text are left
// alone and keep the list armed. True tells eventFilter to drop the key, which would otherwise be
// typed a second time.
bool frmRigaOrdine::ApriListaAlPrimoTasto(QKeyEvent* tasto) {
    if (!apriLista_) return false;
    const QString testo = tasto->text();
    if (testo.size() != 1 || !testo[0].isPrint() || (tasto->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    apriLista_ = false;
    const QString carattere = testo.toUpper();
    {
        const QSignalBlocker blocco(cmbArticolo);
        cmbArticolo->setCurrentIndex(-1);
    }
    cmbArticolo->setEditText(carattere);
    if (QLineEdit* e = cmbArticolo->lineEdit()) e->setCursorPosition(static_cast<int>(carattere.size()));
    // Text set by the program does not start a completer, so the prefix is passed and the list
    // opened explicitly.
    if (QCompleter* c = cmbArticolo->completer()) {
        c->setCompletionPrefix(carattere);
        c->complete();
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// Turns focus and key events into handler calls. Key presses it uses are consumed; focus events
// are passed on, so the widgets still do their own focus work.
bool frmRigaOrdine::eventFilter(QObject* oggetto, QEvent* evento) {
    QCompleter* completamento = cmbArticolo ? cmbArticolo->completer() : nullptr;
    if (completamento && oggetto == completamento->popup() && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            const QModelIndex scelta = completamento->popup()->currentIndex();
            completamento->popup()->hide();
            // With no row highlighted, the typed text stays and ArticoloConInvio tries it as a
            // code.
            if (scelta.isValid()) cmbArticolo->setEditText(scelta.data().toString());
            ArticoloConInvio();
            return true;
        }
    }
    if (oggetto == cmdInutile && evento->type() == QEvent::FocusIn) {
        // Nothing opened after the field just left: the out-of-sight parking place hands the focus
        // on, the way Tab was going.
        const bool avanti = static_cast<QFocusEvent*>(evento)->reason() != Qt::BacktabFocusReason;
        // Queued, because the focus change is still under way here and a leave handler may yet
        // move the focus itself. The test is repeated when the call runs, so a focus that has
        // already moved on is left where it is.
        QMetaObject::invokeMethod(
            this,
            [this, avanti] {
                if (focusWidget() == cmdInutile) focusNextPrevChild(avanti);
            },
            Qt::QueuedConnection);
    }
    const bool combo = oggetto == cmbArticolo || (cmbArticolo && oggetto == cmbArticolo->lineEdit());
    if (combo && evento->type() == QEvent::KeyPress) {
        if (ApriListaAlPrimoTasto(static_cast<QKeyEvent*>(evento))) return true;
    }
    if (evento->type() == QEvent::FocusIn && oggetto == cmbArticolo) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) cmbArticolo_GotFocus();
    }
    // During loading the handlers are called by hand, and during closing the database and grid are
    // going away, so focus losses are ignored in both phases.
    if (evento->type() == QEvent::FocusOut && !inCaricamento_ && !chiusura_) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // The list of a combo or another window taking the focus is no leaving of the field.
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
            if (oggetto == cmbArticolo) cmbArticolo_LostFocus();
            else if (oggetto == txtSerie) txtSerie_LostFocus();
            else if (oggetto == txtColore) txtColore_LostFocus();
            else if (oggetto == txtQta) txtQta_LostFocus();
            else if (oggetto == cmbUM) cmbUM_LostFocus();
            else if (oggetto == ListPrezzi) ListPrezzi_LostFocus();
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// The flag is set before the base class, which closes a visible dialog through reject and so
// reaches done; focus losses on the way no longer run the field handlers.
void frmRigaOrdine::closeEvent(QCloseEvent* evento) {
    chiusura_ = true;
    QDialog::closeEvent(evento);
}
