/*
 * Edits a tree of themes and their component articles in memory and writes it as pairs of serials
 * when the user confirms; closing drops the changes. Each node carries a key fixed at its creation
 * and built from serials, and chiavi_ holds the keys in use so that a duplicate can be refused.
 * The tree and that set must therefore change together. Dragging and cut and paste end in the same
 * move, which changes a node's place but not its key.
 */
#include "archives/frmTemi.h"

#include "base/Traduzione.h"
#include "archives/ModuloTemi.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/ImageList.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "reports/CPrintTreeView.h"
#include "archives/StampaAlbero.h"

#include <QDropEvent>
#include <QFont>
#include <QKeyEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

QPixmap Figura(bool tema) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(tema ? QColor(200, 40, 40) : QColor(40, 90, 200));
    p.setPen(Qt::black);
    if (tema)
        p.drawRect(2, 2, 12, 12);
    else
        p.drawEllipse(3, 3, 10, 10);
    p.end();
    return pm;
}

QString ChiaveFigura(bool tema) {
    return tema ? u"Tema"_s : u"Articolo"_s;
}

// Pads to nine digits so that the parts sit at fixed offsets: serial 12 under PKEY gives
// PKEY000000012. cmdOK_Click cuts keys at those offsets, which hold for serials up to 999999999.
QString Chiave(const QString& prefisso, qint32 serial) {
    return prefisso + QStringLiteral("%1").arg(serial, 9, 10, QLatin1Char('0'));
}

bool Tema(const QTreeWidgetItem* n) {
    return n && n->data(0, frmTemi::kRuoloTema).toBool();
}

}  // namespace

AlberoTemi::AlberoTemi(QWidget* parent) : QTreeWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Sposta moves the real node. IgnoreAction is what the drag source gets back, because after a
// MoveAction Qt would remove the dragged rows itself.
void AlberoTemi::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* nodo = currentItem();
    QTreeWidgetItem* bersaglio = itemAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (Sposta) Sposta(nodo, bersaglio);
}

void AlberoTemi::keyPressEvent(QKeyEvent* event) {
    const auto chiama = [&](const std::function<void()>& f) {
        if (f) f();
        event->accept();
    };
    if (event->matches(QKeySequence::Cut)) return chiama(Taglia);
    if (event->matches(QKeySequence::Paste)) return chiama(Incolla);
    // Escape first undoes a cut; with nothing cut it closes the window as usual.
    if (event->key() == Qt::Key_Escape && Annulla && Annulla()) return event->accept();
    QTreeWidget::keyPressEvent(event);
}

frmTemi::frmTemi(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmTemi"_s);
    setWindowTitle(u"Archivio Temi"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Archivio Temi"_s), 0, 0, 1, 2);
    TV_TEMI = new AlberoTemi(this);
    TV_TEMI->setObjectName(u"TV_TEMI"_s);
    TV_TEMI->setAccessibleName(u"Temi e articoli componenti"_s);
    TV_TEMI->setHeaderHidden(true);
    TV_TEMI->setMinimumSize(520, 420);
    // The tree's pictures, which its print draws too.
    auto* figure = new frame::ImageList(u"ImageList1"_s, TV_TEMI);
    for (bool tema : {true, false}) figure->add(ChiaveFigura(tema), Figura(tema));
    TV_TEMI->Sposta = [this](QTreeWidgetItem* n, QTreeWidgetItem* b) { TV_TEMI_DragDrop(n, b); };
    TV_TEMI->Taglia = [this] { TagliaNodo(); };
    TV_TEMI->Incolla = [this] { IncollaNodo(); };
    TV_TEMI->Annulla = [this] { return AnnullaTaglio(); };
    TV_TEMI->setToolTip(u"Trascinare un nodo sul tema di destinazione, oppure Ctrl+X sul nodo e Ctrl+V sul tema"_s);
    TV_TEMI->setAccessibleDescription(TV_TEMI->toolTip());
    g->addWidget(TV_TEMI, 1, 0, 7, 1);
    Command2 = frame::Pulsante(this, u"Command2"_s, u"Aggiungi &Tema"_s);
    Command3 = frame::Pulsante(this, u"Command3"_s, u"Aggiungi &Articolo"_s);
    Command1 = frame::Pulsante(this, u"Command1"_s, u"&Elimina"_s);
    Command4 = frame::Pulsante(this, u"Command4"_s, u"&Stampa"_s);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    int r = 1;
    for (QPushButton* b : {Command2, Command3, Command1, Command4}) g->addWidget(b, r++, 1);
    // The tree spans rows 1 to 7: four buttons take 1 to 4, row 5 stretches, and Conferma and
    // Chiudi fall in 6 and 7.
    g->setRowStretch(r++, 1);
    g->addWidget(cmdOK, r++, 1);
    g->addWidget(cmdCancel, r, 1);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    ModuleMain::ImpostaForm(this);
    CaricaTemi();
}

frmTemi::~frmTemi() = default;

// With a theme, adds a component under it; with null, a top-level theme. Answers null when the key
// is already in chiavi_, and the tree is then unchanged.
QTreeWidgetItem* frmTemi::NuovoNodo(QTreeWidgetItem* tema, qint32 serial, const QString& testo) {
    // Component 12 of theme 7 gets PKEY000000007CKEY000000012, so one article can stand in several
    // themes.
    const QString chiave = tema ? Chiave(tema->data(0, kRuoloChiave).toString() + u"CKEY"_s, serial)
                                : Chiave(u"PKEY"_s, serial);
    // The key is the only duplicate check: a theme once, a component once in its theme.
    if (chiavi_.contains(chiave)) return nullptr;
    chiavi_.insert(chiave);
    auto* n = tema ? new QTreeWidgetItem(tema) : new QTreeWidgetItem(TV_TEMI);
    n->setText(0, testo);
    n->setData(0, kRuoloChiave, chiave);
    n->setData(0, kRuoloTema, !tema);
    n->setData(0, CPrintTreeView::RuoloImmagine, ChiaveFigura(!tema));
    n->setIcon(0, QIcon(Figura(!tema)));
    return n;
}

void frmTemi::CaricaTemi() {
    frame::CursoreOccupato cursore;
    TV_TEMI->setUpdatesEnabled(false);
    TV_TEMI->clear();
    // Emptied with the tree; keys left behind would make NuovoNodo refuse the nodes loaded next.
    chiavi_.clear();
    for (const auto& t : ModuloTemi::CaricaTemi()) {
        auto* nodo = NuovoNodo(nullptr, t.tema.serial, t.tema.testo);
        if (!nodo) continue;
        nodo->setForeground(0, QColor(255, 0, 0));
        for (const auto& c : t.componenti) NuovoNodo(nodo, c.serial, c.testo);
    }
    TV_TEMI->collapseAll();
    TV_TEMI->setCurrentItem(nullptr);
    TV_TEMI->clearSelection();
    TV_TEMI->setUpdatesEnabled(true);
}

QString frmTemi::CodiceScelto() {
    frmSearchArt ricerca(this);
    ModuloFinestre::EseguiModale(ricerca);
    return ricerca.ArticoloCodice.trimmed();
}

void frmTemi::Command2_Click() {
    const QString codice = CodiceScelto();
    if (codice.isEmpty()) return;
    frame::CursoreOccupato cursore;
    const auto a = ModuloTemi::ArticoloDaCodice(codice);
    // Serial 0 gives no node. A theme already in the tree is refused by NuovoNodo without a
    // message.
    if (a.serial != 0) NuovoNodo(nullptr, a.serial, a.testo);
}

void frmTemi::Command3_Click() {
    QTreeWidgetItem* scelto = TV_TEMI->currentItem();
    if (!scelto) return;
    const QString codice = CodiceScelto();
    if (codice.isEmpty()) return;
    // A chosen component stands for its theme, so the new article joins as its sibling.
    QTreeWidgetItem* tema = Tema(scelto) ? scelto : scelto->parent();
    if (!tema) return;
    frame::CursoreOccupato cursore;
    const auto a = ModuloTemi::ArticoloDaCodice(codice);
    if (a.serial != 0) NuovoNodo(tema, a.serial, a.testo);
}

// Frees the keys of the node and of the branch below it. It must run before the delete, which
// destroys that branch; otherwise NuovoNodo would refuse those articles later.
void frmTemi::TogliChiavi(QTreeWidgetItem* nodo) {
    chiavi_.remove(nodo->data(0, kRuoloChiave).toString());
    for (int i = 0; i < nodo->childCount(); ++i) TogliChiavi(nodo->child(i));
}

void frmTemi::Command1_Click() {
    QTreeWidgetItem* scelto = TV_TEMI->currentItem();
    if (!scelto || TV_TEMI->topLevelItemCount() == 0) return;
    if (Msg::Messaggio(u"Confermi Eliminazione ?"_s, platform::vbYesNo) == platform::vbNo) return;
    TogliChiavi(scelto);
    delete scelto;
}

// Moves a node to the end of a theme; a component as target stands for its theme. A drop on itself
// or on no node is ignored.
void frmTemi::TV_TEMI_DragDrop(QTreeWidgetItem* nodo, QTreeWidgetItem* bersaglio) {
    if (!nodo || !bersaglio) return;
    if (bersaglio->data(0, kRuoloChiave) == nodo->data(0, kRuoloChiave)) return;
    QTreeWidgetItem* tema = Tema(bersaglio) ? bersaglio : bersaglio->parent();
    if (!tema) return;
    // A theme cannot go inside itself.
    for (QTreeWidgetItem* a = tema; a; a = a->parent())
        if (a == nodo) return;
    // addChild ignores an item that still has a parent or a tree, so the node is detached first.
    // Between the two calls nothing owns it.
    QTreeWidgetItem* padre = nodo->parent();
    if (padre)
        padre->removeChild(nodo);
    else
        TV_TEMI->takeTopLevelItem(TV_TEMI->indexOfTopLevelItem(nodo));
    tema->addChild(nodo);
    TV_TEMI->setCurrentItem(nullptr);
    TV_TEMI->clearSelection();
}

// Finds a node by key on each request, so a cut node deleted meanwhile gives null and not a
// dangling pointer.
QTreeWidgetItem* frmTemi::Nodo(const QString& chiave) const {
    if (chiave.isEmpty()) return nullptr;
    for (QTreeWidgetItemIterator it(TV_TEMI); *it; ++it)
        if ((*it)->data(0, kRuoloChiave).toString() == chiave) return *it;
    return nullptr;
}

void frmTemi::TagliaNodo() {
    // Ends an earlier cut first, so that its node loses the italics before another is marked.
    AnnullaTaglio();
    QTreeWidgetItem* n = TV_TEMI->currentItem();
    if (!n) return;
    tagliato_ = n->data(0, kRuoloChiave).toString();
    QFont f = n->font(0);
    f.setItalic(true);
    n->setFont(0, f);
}

// True when a cut node was found: keyPressEvent then uses up Escape, and otherwise lets it close
// the window.
bool frmTemi::AnnullaTaglio() {
    QTreeWidgetItem* n = Nodo(tagliato_);
    if (n) {
        QFont f = n->font(0);
        f.setItalic(false);
        n->setFont(0, f);
    }
    tagliato_.clear();
    return n != nullptr;
}

void frmTemi::IncollaNodo() {
    // The node is looked up before AnnullaTaglio, which clears tagliato_. The cut ends even if the
    // move is then refused.
    QTreeWidgetItem* nodo = Nodo(tagliato_);
    QTreeWidgetItem* bersaglio = TV_TEMI->currentItem();
    if (!nodo || !bersaglio) return;
    AnnullaTaglio();
    TV_TEMI_DragDrop(nodo, bersaglio);
    // The moved node stays chosen, so the keyboard goes on from it.
    if (nodo->treeWidget() == TV_TEMI) {
        if (nodo->parent()) nodo->parent()->setExpanded(true);
        TV_TEMI->setCurrentItem(nodo);
    }
}

void frmTemi::ImpostaStampa() {
    oSTV = archivi::StampaAlbero(TV_TEMI, u"Archivio Temi"_s);
}

void frmTemi::Command4_Click() {
    ImpostaStampa();
    oSTV->Page().Orientation = 1;
    archivi::StampaOSegnala(*oSTV, objectName(), u"Command4_Click"_s);
    TV_TEMI->collapseAll();
}

void frmTemi::cmdOK_Click() {
    std::vector<ModuloTemi::Coppia> coppie;
    // The iterator reaches all depths, so a theme inside another has its own components saved; as
    // a child it is skipped and gives no pair.
    for (QTreeWidgetItemIterator it(TV_TEMI); *it; ++it) {
        QTreeWidgetItem* n = *it;
        if (!Tema(n)) continue;
        const qint32 tema = n->data(0, kRuoloChiave).toString().mid(4, 9).toInt();
        for (int i = 0; i < n->childCount(); ++i) {
            if (Tema(n->child(i))) continue;
            // The component's serial starts at 17, after 13 characters of theme key and the 4 of
            // CKEY. The theme is read from the parent node, since a moved component's key still
            // names the theme it was created in.
            coppie.push_back({tema, n->child(i)->data(0, kRuoloChiave).toString().mid(17).toInt()});
        }
    }
    QString errore;
    // A failed save keeps the dialog open with the tree as edited, so the user can try again.
    if (!ModuloTemi::SalvaTemi(coppie, &errore)) {
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Temi non salvati: %1"_s).arg(errore), platform::vbCritical);
        return;
    }
    accept();
}

void frmTemi::cmdCancel_Click() {
    reject();
}
