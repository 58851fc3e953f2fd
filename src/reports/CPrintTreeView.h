#pragma once
// Prints a tree view page by page as an indented outline: each node on a row of its own with its
// picture and text, indented by its depth, with connector lines like the tree's guide lines; the
// page header on every page, the title on the first, the footer at the foot of every page.

#include "reports/CPage.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QTreeWidget;
class QTreeWidgetItem;
class SuperficieStampa;

namespace frame {
class ImageList;
}

class CPrintTreeView {
public:
    // The item data role under which a node names its picture in the ImageList.
    static constexpr int RuoloImmagine = Qt::UserRole + 0x1e0;

    // The tree to print; its font becomes the nodes' font.
    void setControl(QTreeWidget* albero);
    QTreeWidget* Control() const { return albero_; }
    CPage& Page() { return page_; }
    CText& Title() { return title_; }
    QFont& FontNode() { return fontNodi_; }
    // Pictures by key for the nodes that name one (RuoloImmagine); without it, or for a node that
    // names none, the node's own icon at the tree's icon size.
    const frame::ImageList* ImageList = nullptr;
    // True: a node prints only when it is a root or its parent is expanded.
    bool PrintOnlyExpandedNodes = false;
    // Raised when a page is full, before its footer.
    std::function<void()> BeforeNewPage;
    // Nodes printed by the last print, and the nodes that failed (named with the reason): a node
    // whose picture cannot be found prints without it and is listed here.
    int PrintedNodes() const { return stampati_; }
    const QStringList& NodiNonRiusciti() const { return falliti_; }

    // Prints through the printer setting (default printer, a named one, or PDF files in a
    // folder); the flag is not used. False when nothing could be printed or a node failed.
    bool Stampa(bool flag = false);
    // The same on a printer the caller has set up, or on any print surface.
    bool Stampa(QPagedPaintDevice& printer);
    bool Stampa(SuperficieStampa& superficie);

private:
    void StampaNodo(SuperficieStampa& s, const QTreeWidgetItem& nodo, double altezzaFigura, double larghezzaFigura);
    QTreeWidget* albero_ = nullptr;
    QFont fontNodi_;
    CPage page_;
    CText title_;
    int stampati_ = 0;
    QStringList falliti_;
};
