#pragma once
// The sales areas defined by hand: the fair's price lists on the left, the areas on the right;
// lists are dragged (or moved from the keyboard) into the areas, and "Conferma" writes them.

#include "archives/ModuloDefAree.h"

#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QPushButton;
class CPrintTreeView;

// One of the two trees. A drag carries the price list pressed; without the mouse Ctrl+C (or
// Ctrl+X) picks the current list and Ctrl+V drops it on the current node of the areas tree.
class AlberoDefAree : public QTreeWidget {
    Q_OBJECT
public:
    explicit AlberoDefAree(QWidget* parent);
    std::function<void(QTreeWidgetItem*)> Premuto;
    std::function<void()> Inizia, Finito;
    std::function<bool(QTreeWidgetItem*)> Ammesso;
    std::function<void(QTreeWidgetItem*)> Rilasciato;
    std::function<void()> Incolla;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions azioni) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class frmDefAree : public QDialog {
    Q_OBJECT

public:
    explicit frmDefAree(QWidget* parent = nullptr);
    ~frmDefAree() override;

    // Shows the window modally (the archives window's "Aree di Vendita").
    static void Mostra(QWidget* parent);

    static constexpr int kRuoloNodo = Qt::UserRole;

    void PreparaForm();
    bool CntGruppo();
    // The nodes of the model shown again in both trees (open branches and selection kept).
    void Disegna();

    void Command1_Click();  // new group
    void Command2_Click();  // delete the selected group
    void Command3_Click();  // automatic proposal
    void Command4_Click();  // print
    void Command5_Click();  // delete all groups
    void cmdOK_Click();
    void cmdCancel_Click();

    // The tree item of a model node, nullptr when not shown.
    QTreeWidgetItem* Elemento(bool areaTree, int nodo) const;
    int NodoDi(const QTreeWidgetItem* elemento) const;

    ModuloDefAree::DefinizioneAree aree;
    AlberoDefAree* TV_AC = nullptr;
    AlberoDefAree* TV_NEWAC = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::unique_ptr<CPrintTreeView> oSTV;

private:
    void ImpostaStampa();
    // Both trees drawn as after a filling: companies open, collections and groups closed.
    void AlberiIniziali();
    void Rilascia(QTreeWidgetItem* bersaglio);
    void Scrivi(bool areaTree);
};
