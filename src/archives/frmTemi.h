#pragma once
// The themes of the current company as a tree (themes, and under each its components): themes
// and components added through the article search, deleted, moved by dragging, printed, and
// written back by "Conferma".

#include <QDialog>
#include <QSet>
#include <QTreeWidget>

#include <memory>

class QPushButton;
class CPrintTreeView;

// The tree: a node dropped on another moves to that node's theme. Without the mouse the same
// move is cut (Ctrl+X on the node) and paste (Ctrl+V on a node of the theme it goes to).
class AlberoTemi : public QTreeWidget {
    Q_OBJECT
public:
    explicit AlberoTemi(QWidget* parent);
    std::function<void(QTreeWidgetItem* nodo, QTreeWidgetItem* bersaglio)> Sposta;
    std::function<void()> Taglia, Incolla;
    std::function<bool()> Annulla;  // true when a cut node was put back

protected:
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class frmTemi : public QDialog {
    Q_OBJECT

public:
    explicit frmTemi(QWidget* parent = nullptr);
    ~frmTemi() override;

    static constexpr int kRuoloChiave = Qt::UserRole;
    static constexpr int kRuoloTema = Qt::UserRole + 1;

    void CaricaTemi();
    void Command2_Click();  // Aggiungi Tema
    void Command3_Click();  // Aggiungi Articolo
    void Command1_Click();  // Elimina
    void Command4_Click();  // Stampa
    void cmdOK_Click();
    void cmdCancel_Click();
    // The drop of nodo on bersaglio: it becomes a child of bersaglio's theme.
    void TV_TEMI_DragDrop(QTreeWidgetItem* nodo, QTreeWidgetItem* bersaglio);
    // The keyboard's move: the current node is set aside, then moved to the current node's theme.
    void TagliaNodo();
    void IncollaNodo();
    bool AnnullaTaglio();

    AlberoTemi* TV_TEMI = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::unique_ptr<CPrintTreeView> oSTV;

private:
    QTreeWidgetItem* NuovoNodo(QTreeWidgetItem* tema, qint32 serial, const QString& testo);
    QString CodiceScelto();
    void TogliChiavi(QTreeWidgetItem* nodo);
    void ImpostaStampa();
    QTreeWidgetItem* Nodo(const QString& chiave) const;
    QSet<QString> chiavi_;
    QString tagliato_;  // key of the node set aside, empty for none
};
