/*
 * Shows the sales areas as two trees and turns mouse, keyboard and button actions into calls on
 * one ModuloDefAree::DefinizioneAree. The trees are only a picture of that model: each item
 * carries the index of its node, and Disegna rebuilds both trees from it. AlberoDefAree decides
 * nothing itself and reports through callbacks that frmDefAree fills in its constructor. A move
 * runs through Premuto and Inizia, then Rilasciato or Incolla, while the model remembers what was
 * picked. Conferma saves the model, and closing rejects the dialog.
 */
#include "archives/frmDefAree.h"

#include "archives/frmNewGruppo.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "reports/CPrintTreeView.h"
#include "archives/StampaAlbero.h"

#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSet>

using namespace Qt::StringLiterals;
using ModuloDefAree::Colore;

namespace {

// The pictures 1 to 4: company, collection, price list, group.
QPixmap Figura(int immagine) {
    static const QColor colori[] = {QColor(120, 120, 120), QColor(40, 90, 200), QColor(200, 150, 40),
                                    QColor(40, 150, 70), QColor(200, 40, 40)};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A number outside 0 to 4 is brought to the nearest end, so 7 takes the fifth colour instead
    // of reading past the array.
    p.setBrush(colori[std::clamp(immagine, 0, 4)]);
    p.setPen(Qt::black);
    if (immagine == ModuloDefAree::kListino) p.drawEllipse(3, 3, 10, 10);
    else p.drawRect(2, 2, 12, 12);
    p.end();
    return pm;
}

}  // namespace

AlberoDefAree::AlberoDefAree(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Copy and not move: after a move Qt's item view removes the dragged rows from the source by
    // itself, while here the model decides where a list ends up.
    setDefaultDropAction(Qt::CopyAction);
    setHeaderHidden(true);
}

void AlberoDefAree::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, because it is what makes the pressed item current.
    QTreeWidget::mousePressEvent(event);
    if (Premuto) Premuto(currentItem());
}

// The base call does not return until the drag ends, and drops on these trees are handled inside
// it. Finito therefore runs after any Rilasciato. Premuto is repeated before Inizia so that the
// model starts from the item that is current now.
void AlberoDefAree::startDrag(Qt::DropActions azioni) {
    if (Premuto) Premuto(currentItem());
    if (Inizia) Inizia();
    QTreeWidget::startDrag(azioni);
    // Released outside both trees: the drag is over all the same.
    if (Finito) Finito();
}

void AlberoDefAree::dragEnterEvent(QDragEnterEvent* event) {
    // Whatever the source: a drop carries only the list picked in the trees, or nothing.
    event->acceptProposedAction();
}

void AlberoDefAree::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidgetItem* sotto = itemAt(event->position().toPoint());
    const bool ammesso = !Ammesso || Ammesso(sotto);
    // The node under the pointer becomes current as a mark, without changing the selection; over a
    // refused node the mark is removed. The event is accepted in both cases, so a release there
    // still reaches dropEvent and the model can answer it.
    setCurrentItem(ammesso ? sotto : nullptr, 0, QItemSelectionModel::NoUpdate);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void AlberoDefAree::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* bersaglio = itemAt(event->position().toPoint());
    // The ignored action tells the source view that nothing was moved, and the base dropEvent is
    // not called, so Qt neither inserts nor removes items. The target is null when the release is
    // over empty space.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (Rilasciato) Rilasciato(bersaglio);
}

void AlberoDefAree::keyPressEvent(QKeyEvent* event) {
    // Copy and cut do the same thing: they pick the current item as a drag would. Cutting takes
    // nothing out of the tree; a change can come only with the paste.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        if (Premuto) Premuto(currentItem());
        if (Inizia) Inizia();
        return event->accept();
    }
    if (event->matches(QKeySequence::Paste)) {
        if (Incolla) Incolla();
        return event->accept();
    }
    QTreeWidget::keyPressEvent(event);
}

frmDefAree::frmDefAree(QWidget* parent) : QDialog(parent), aree(ModuloDefAree::DefinizioneAree::DallaFiera()) {
    setObjectName(u"frmDefAree"_s);
    setWindowTitle(u"Definizione Aree Di Vendita"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Definizione Aree Di Vendita"_s), 0, 0, 1, 3);

    TV_AC = new AlberoDefAree(this);
    TV_AC->setObjectName(u"TV_AC"_s);
    TV_NEWAC = new AlberoDefAree(this);
    TV_NEWAC->setObjectName(u"TV_NEWAC"_s);
    auto* lblAC = frame::Etichetta(this, u"Label1"_s, u"Listini Importati"_s, TV_AC);
    auto* lblNEWAC = frame::Etichetta(this, u"Label2"_s, u"Aree di Vendita per i Terminalini"_s, TV_NEWAC);
    TV_AC->setAccessibleName(u"Listini Importati"_s);
    TV_NEWAC->setAccessibleName(u"Aree di Vendita per i Terminalini"_s);
    TV_AC->setToolTip(u"Trascinare un listino su un'area di vendita, oppure Ctrl+C sul listino e Ctrl+V "
                      "sull'area. In rosso i listini senza area di vendita."_s);
    TV_NEWAC->setToolTip(u"Trascinare un listino su un'altra area per spostarlo, oppure Ctrl+X sul listino e "
                         "Ctrl+V sull'area."_s);
    for (AlberoDefAree* t : {TV_AC, TV_NEWAC}) {
        t->setAccessibleDescription(t->toolTip());
        t->setMinimumSize(340, 420);
        // The tree's pictures, which its print draws too.
        auto* figure = new frame::ImageList(u"ImageList1"_s, t);
        // The keys "0" to "4" are the same strings Scrivi stores under
        // CPrintTreeView::RuoloImmagine, so the two must be changed together.
        for (int i = 0; i <= 4; ++i) figure->add(QString::number(i), Figura(i));
    }
    g->addWidget(lblAC, 1, 0);
    g->addWidget(lblNEWAC, 1, 1);
    // Nine rows from row 2 reach row 10, enough for the button column: five buttons on rows 2 to
    // 6, the stretch on 7, then cmdOK on 8 and cmdCancel on 9.
    g->addWidget(TV_AC, 2, 0, 9, 1);
    g->addWidget(TV_NEWAC, 2, 1, 9, 1);

    Command1 = frame::Pulsante(this, u"Command1"_s, u"Definisci una Nuova Area di Vendita"_s);
    Command2 = frame::Pulsante(this, u"Command2"_s, u"Elimina Area di Vendita"_s);
    Command5 = frame::Pulsante(this, u"Command5"_s, u"Elimina tutte le Aree di Vendita"_s);
    Command3 = frame::Pulsante(this, u"Command3"_s, u"Creazione Automatica Gruppi Aree di Vendita"_s);
    Command4 = frame::Pulsante(this, u"Command4"_s, u"Stampa"_s);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    Command2->setToolTip(u"Toglie dalle aree l'area di vendita scelta (o il listino scelto)"_s);
    Command5->setToolTip(u"Toglie tutte le aree di vendita"_s);
    Command3->setToolTip(u"Con nessuna area le ricrea tutte e le registra subito; altrimenti mette nelle aree i "
                         "listini in rosso"_s);
    cmdOK->setToolTip(u"Registra le aree di vendita e chiude"_s);
    cmdCancel->setToolTip(u"Chiude senza registrare"_s);
    int r = 2;
    for (QPushButton* b : {Command1, Command2, Command5, Command3, Command4}) g->addWidget(b, r++, 2);
    g->setRowStretch(r++, 1);
    g->addWidget(cmdOK, r++, 2);
    g->addWidget(cmdCancel, r, 2);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // The flag tells the model which tree was pressed: false for the imported lists, true for the
    // areas. A press with no current item arrives as node -1.
    TV_AC->Premuto = [this](QTreeWidgetItem* e) { aree.Premi(false, NodoDi(e)); };
    TV_NEWAC->Premuto = [this](QTreeWidgetItem* e) { aree.Premi(true, NodoDi(e)); };
    for (AlberoDefAree* t : {TV_AC, TV_NEWAC}) {
        t->Inizia = [this] { aree.IniziaTrascinamento(); };
        t->Finito = [this] {
            // A drag the model still counts as open when the drag loop has ended is closed as a
            // release on the lists tree.
            if (aree.InTrascinamento) aree.RilasciaSuListini();
        };
    }
    // The lists tree accepts a release over any item but not over empty space; the areas tree
    // leaves the choice to the model.
    TV_AC->Ammesso = [](QTreeWidgetItem* e) { return e != nullptr; };
    TV_NEWAC->Ammesso = [this](QTreeWidgetItem* e) { return aree.BersaglioAmmesso(NodoDi(e)); };
    TV_AC->Rilasciato = [this](QTreeWidgetItem*) {
        aree.RilasciaSuListini();
        TV_AC->setCurrentItem(nullptr);
    };
    TV_NEWAC->Rilasciato = [this](QTreeWidgetItem* e) { Rilascia(e); };
    TV_NEWAC->Incolla = [this] { Rilascia(TV_NEWAC->currentItem()); };
    TV_AC->Incolla = [this] { aree.RilasciaSuListini(); };

    ModuleMain::ImpostaForm(this);
    // Filling comes after the callbacks and the form setup, so the trees are first drawn in a
    // window that is already wired.
    PreparaForm();
    // The translation pads a caption to the length of its Italian text.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, cmdOK, cmdCancel})
        b->setText(b->text().trimmed());
    Command3->setVisible(true);
}

frmDefAree::~frmDefAree() {
    frame::StaccaControlli(this);
}

void frmDefAree::Mostra(QWidget* parent) {
    // The window and its model live only for this call, so changes not saved by then are dropped
    // with them.
    frmDefAree f(parent);
    ModuloFinestre::EseguiModale(f);
}

int frmDefAree::NodoDi(const QTreeWidgetItem* elemento) const {
    // The result -1 stands for no item, and callers hand it to the model unchecked.
    return elemento ? elemento->data(0, kRuoloNodo).toInt() : -1;
}

QTreeWidgetItem* frmDefAree::Elemento(bool areaTree, int nodo) const {
    QTreeWidget* t = areaTree ? static_cast<QTreeWidget*>(TV_NEWAC) : TV_AC;
    // Walks the whole tree, open or closed branches alike. The pointer found is good only until
    // the next Scrivi, which deletes the items.
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if (NodoDi(*it) == nodo) return *it;
    return nullptr;
}

// Rebuilds one tree from the model. Open branches and the current item are noted first, because
// clear() destroys the items, and they are noted by key rather than index so that they can be
// found again if the nodes have been renumbered.
void frmDefAree::Scrivi(bool areaTree) {
    QTreeWidget* t = areaTree ? static_cast<QTreeWidget*>(TV_NEWAC) : TV_AC;
    const ModuloDefAree::Albero& albero = areaTree ? aree.TV_NEWAC : aree.TV_AC;
    QSet<QString> aperti;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->isExpanded()) aperti.insert((*it)->data(0, Qt::UserRole + 1).toString());
    const QString corrente = t->currentItem() ? t->currentItem()->data(0, Qt::UserRole + 1).toString() : QString();
    const QColor testoPulsanti = QApplication::palette().color(QPalette::ButtonText);
    t->setUpdatesEnabled(false);
    t->clear();
    QTreeWidgetItem* daScegliere = nullptr;
    // A std::function is needed because the lambda calls itself for the children. Each item is
    // made before its children and in the model's order.
    std::function<void(QTreeWidgetItem*, int)> aggiungi = [&](QTreeWidgetItem* padre, int n) {
        const ModuloDefAree::Nodo& nodo = albero[n];
        auto* e = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(t);
        e->setText(0, nodo.testo);
        e->setData(0, kRuoloNodo, n);
        e->setData(0, Qt::UserRole + 1, nodo.chiave);
        e->setData(0, CPrintTreeView::RuoloImmagine, QString::number(std::clamp(nodo.immagine, 0, 4)));
        e->setIcon(0, QIcon(Figura(nodo.immagine)));
        // Red is also given in words, as tooltip and accessible description, so the state does not
        // depend on seeing the colour. A node with neither colour keeps the tree's default.
        if (nodo.colore == Colore::Rosso) {
            e->setForeground(0, QColor(255, 0, 0));
            e->setData(0, Qt::AccessibleDescriptionRole, u"Listino senza area di vendita"_s);
            e->setToolTip(0, u"Listino senza area di vendita"_s);
        } else if (nodo.colore == Colore::Piazzato) {
            e->setForeground(0, testoPulsanti);
        }
        if (!corrente.isEmpty() && nodo.chiave == corrente) daScegliere = e;
        for (int f : nodo.figli) aggiungi(e, f);
        // A key that was not open before, such as that of a new group, starts closed.
        e->setExpanded(aperti.contains(nodo.chiave));
    };
    for (int radice : albero.Radici()) aggiungi(nullptr, radice);
    // If the former current key is no longer in the model this sets no current item, and the
    // selection is cleared too.
    t->setCurrentItem(daScegliere);
    if (!daScegliere) t->clearSelection();
    t->setUpdatesEnabled(true);
}

void frmDefAree::Disegna() {
    Scrivi(false);
    Scrivi(true);
}

void frmDefAree::PreparaForm() {
    // The trees are drawn only when the model reports that it was prepared.
    if (aree.PreparaForm()) AlberiIniziali();
}

void frmDefAree::AlberiIniziali() {
    // Emptying the trees first leaves Scrivi no open branches or current item to restore, so the
    // layout below starts from closed trees.
    TV_AC->clear();
    TV_NEWAC->clear();
    Disegna();
    // The companies open on their collections, each collection closed over its price lists.
    for (int i = 0; i < TV_AC->topLevelItemCount(); ++i) {
        TV_AC->topLevelItem(i)->setExpanded(true);
        for (int j = 0; j < TV_AC->topLevelItem(i)->childCount(); ++j) TV_AC->topLevelItem(i)->child(j)->setExpanded(false);
    }
    if (TV_AC->topLevelItemCount() > 0) TV_AC->setCurrentItem(TV_AC->topLevelItem(0));
    TV_NEWAC->collapseAll();
    TV_NEWAC->setCurrentItem(nullptr);
    TV_NEWAC->clearSelection();
}

bool frmDefAree::CntGruppo() {
    return aree.CntGruppo(NodoDi(TV_NEWAC->currentItem()));
}

// Ends a move on the areas tree, by drop or by paste. The node index is read at once because
// Disegna deletes the item behind bersaglio; from then on only the number can be used. The trees
// are redrawn even when the model answers with Bip.
void frmDefAree::Rilascia(QTreeWidgetItem* bersaglio) {
    const int nodo = NodoDi(bersaglio);
    if (aree.RilasciaSuAree(nodo) == ModuloDefAree::DefinizioneAree::Esito::Bip) QApplication::beep();
    Disegna();
    TV_AC->setCurrentItem(nullptr);
    TV_AC->clearSelection();
    // The keyboard goes on from the group the list went to.
    QTreeWidgetItem* gruppo = Elemento(true, aree.Gruppo(nodo));
    if (gruppo) {
        gruppo->setExpanded(true);
        TV_NEWAC->setCurrentItem(gruppo);
    } else {
        TV_NEWAC->setCurrentItem(nullptr);
    }
}

void frmDefAree::Command1_Click() {
    QString nome;
    {
        // The inner block destroys the dialog before the trees are redrawn, so the name is copied
        // out first. The global gSceltaAnnullata is read straight after the dialog returns, while
        // it still speaks of this choice.
        frmNewGruppo dialogo(this);
        dialogo.Mostra();
        if (gSceltaAnnullata) return;
        nome = dialogo.NomeGruppo.trimmed();
    }
    // Closed by its window: no name, no group.
    if (!aree.NuovoGruppo(nome)) return;
    Disegna();
}

void frmDefAree::Command2_Click() {
    if (TV_NEWAC->topLevelItemCount() == 0) return;
    if (Msg::Messaggio(u"Confermi Eliminazione ?"_s, platform::vbYesNo) != platform::vbYes) return;
    frame::CursoreOccupato cursore;
    // The current node may be a list as well as a group, and is -1 when nothing is current; the
    // model sorts out the cases.
    aree.EliminaGruppo(NodoDi(TV_NEWAC->currentItem()));
    Disegna();
}

void frmDefAree::Command5_Click() {
    if (TV_NEWAC->topLevelItemCount() == 0) return;
    if (Msg::Messaggio(u"Confermi Eliminazione di tutti i Gruppi?"_s, platform::vbYesNo) != platform::vbYes) return;
    frame::CursoreOccupato cursore;
    aree.EliminaTutti();
    Disegna();
}

void frmDefAree::Command3_Click() {
    frame::CursoreOccupato cursore;
    // Read before the proposal, which may fill the areas: a start from nothing gets the initial
    // layout, while additions to existing areas keep the branches the user had open.
    const bool completa = aree.TV_NEWAC.Vuoto();
    try {
        aree.PropostaAutomatica();
    } catch (const dao::Error& e) {
        frame::Log(u"frmDefAree"_s, u"Command3_Click"_s, e.description());
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Aree di vendita non registrate: %1"_s).arg(e.description()),
                       platform::vbCritical);
    }
    if (completa) AlberiIniziali();
    else Disegna();
}

void frmDefAree::ImpostaStampa() {
    // Each print gets a new object built from the areas tree, and assigning it releases the one
    // before.
    oSTV = archivi::StampaAlbero(TV_NEWAC, u"Definizione Aree di Vendita"_s);
}

void frmDefAree::Command4_Click() {
    ImpostaStampa();
    // Has to follow ImpostaStampa, since a setting made earlier would go to the object just
    // replaced.
    oSTV->Page().Orientation = 1;
    archivi::StampaOSegnala(*oSTV, objectName(), u"Command4_Click"_s);
    TV_NEWAC->collapseAll();
}

void frmDefAree::cmdOK_Click() {
    frame::CursoreOccupato cursore;
    try {
        aree.Salva();
    } catch (const dao::Error& e) {
        // The old areas are kept and the window stays open with its groups.
        frame::Log(u"frmDefAree"_s, u"cmdOK_Click"_s, e.description());
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Aree di vendita non registrate: %1"_s).arg(e.description()),
                       platform::vbCritical);
        return;
    }
    // Reached only when Salva returned without a dao::Error.
    accept();
}

void frmDefAree::cmdCancel_Click() {
    reject();
}
