/*
 * Answers accessibility queries for combo boxes and list views in place of Qt's own interfaces.
 * InstallaAccessibilita registers Fabbrica, which Qt then calls with a class name and a widget and
 * which builds a combo or a list interface, or returns null to let another factory answer. A list
 * creates its row interfaces on demand in child() and keeps their ids in voci_. A combo and its
 * drop list point at each other: the combo gives the list as its first child, the list gives the
 * combo as its parent and borrows its name.
 */
#include "base/Accessibilita.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A combo box: its name is its label (accessible name, buddy label, tooltip), its value the
// chosen text; its children are the drop list and, when it is editable, the text field.
class ComboAccessibile final : public QAccessibleWidget {
public:
    explicit ComboAccessibile(QComboBox* c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    // Null unless the combo is editable; the second child, the source of the value and the
    // editable state all follow from it.
    QLineEdit* campo() const { return combo()->isEditable() ? combo()->lineEdit() : nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return campo() ? campo()->text() : combo()->currentText();
        QString s = QAccessibleWidget::text(t);
        // The tooltip names the combo only when neither an accessible name nor a label did.
        if (t == QAccessible::Name && s.isEmpty()) s = combo()->toolTip();
        return s;
    }
    // Position 0 is the drop list and 1 the text field; childCount, child and indexOfChild have to
    // agree on this numbering.
    int childCount() const override { return campo() ? 2 : 1; }
    QAccessibleInterface* child(int i) const override {
        if (i == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (i == 1 && campo()) return QAccessible::queryAccessibleInterface(campo());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        if (!c) return -1;
        if (c->object() == combo()->view()) return 0;
        if (campo() && c->object() == campo()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = campo() != nullptr;
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& azione) override {
        // Both names toggle the popup, so pressing an open combo closes it; other actions go to
        // the base class.
        if (azione != showMenuAction() && azione != pressAction()) return QAccessibleWidget::doAction(azione);
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// One row of a list. It is showing only while its list is on screen and the row lies in the
// list's visible area.
class VoceAccessibile final : public QAccessibleInterface {
public:
    // The view is held through a QPointer and the row through a persistent index, so the interface
    // can outlive either and then reports itself invalid instead of touching freed data.
    VoceAccessibile(QListView* vista, const QModelIndex& indice) : vista_(vista), indice_(indice) {}

    const QPersistentModelIndex& indice() const { return indice_; }

    bool isValid() const override { return vista_ && indice_.isValid(); }
    // A row is not a QObject, so it is reached through its registered id and not through an
    // object.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return vista_ ? vista_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(vista_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) {
            const QVariant v = indice_.data(Qt::AccessibleTextRole);
            return (v.isValid() ? v : indice_.data(Qt::DisplayRole)).toString();
        }
        if (t == QAccessible::Description) return indice_.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = vista_->visualRect(indice_);
        if (r.isEmpty()) return {};
        // visualRect answers in viewport coordinates, while accessibility rectangles are in screen
        // coordinates.
        return QRect(vista_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // All three must hold: a row scrolled out of the viewport is as absent as one in a closed
        // drop list.
        const bool inVista = vista_->isVisible() && !vista_->isRowHidden(indice_.row()) &&
                             vista_->viewport()->rect().intersects(vista_->visualRect(indice_));
        if (!inVista) {
            s.invisible = true;
            s.offscreen = true;
        }
        const Qt::ItemFlags f = indice_.flags();
        if (!(f & Qt::ItemIsEnabled)) s.disabled = true;
        if (f & Qt::ItemIsSelectable) {
            s.selectable = true;
            s.focusable = true;
            if (vista_->selectionModel() && vista_->selectionModel()->isSelected(indice_)) s.selected = true;
        }
        // Keyboard focus belongs to the view, so a row has it only as the current row of a focused
        // list.
        if (vista_->hasFocus() && vista_->currentIndex() == indice_) s.focused = true;
        if (f & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            s.checked = indice_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

private:
    QPointer<QListView> vista_;
    QPersistentModelIndex indice_;
};

// A list whose children are its rows. The drop list of a combo box hangs under the combo and
// takes its name.
class ListaAccessibile final : public QAccessibleWidget {
public:
    explicit ListaAccessibile(QListView* vista) : QAccessibleWidget(vista, QAccessible::List) {}
    // Rows have no object whose destruction would free them, so the list deletes each registered
    // interface itself.
    ~ListaAccessibile() override {
        for (QAccessible::Id id : std::as_const(voci_)) QAccessible::deleteAccessibleInterface(id);
    }

    QListView* vista() const { return static_cast<QListView*>(widget()); }
    // In a combo the view sits inside a popup container whose parent is the combo, hence the two
    // steps up; a list whose grandparent is no combo gives null.
    QComboBox* combo() const {
        QWidget* contenitore = vista()->parentWidget();
        return contenitore ? qobject_cast<QComboBox*>(contenitore->parentWidget()) : nullptr;
    }
    QModelIndex indice(int riga) const {
        const QAbstractItemModel* m = vista()->model();
        return m ? m->index(riga, vista()->modelColumn(), vista()->rootIndex()) : QModelIndex();
    }

    QAccessibleInterface* parent() const override {
        if (QComboBox* c = combo()) return QAccessible::queryAccessibleInterface(c);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            if (QComboBox* c = combo()) s = QAccessible::queryAccessibleInterface(c)->text(t);
        }
        return s;
    }
    int childCount() const override {
        const QAbstractItemModel* m = vista()->model();
        return m ? m->rowCount(vista()->rootIndex()) : 0;
    }
    // Interfaces are cached by row number but checked against the item. If row 3 is cached and a
    // row is inserted at the top, the cached persistent index moves to row 4, no longer equals the
    // index of row 3, and the interface is dropped and rebuilt for the item now there.
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        const QModelIndex idx = indice(i);
        if (const auto it = voci_.constFind(i); it != voci_.cend()) {
            auto* v = static_cast<VoceAccessibile*>(QAccessible::accessibleInterface(*it));
            if (v && v->indice() == idx) return v;
            // The rows moved under it: the cached row is another item now.
            QAccessible::deleteAccessibleInterface(*it);
            voci_.remove(i);
        }
        auto* v = new VoceAccessibile(vista(), idx);
        // Registering hands the interface to Qt's cache and yields the id by which the destructor
        // and the check above reach it.
        voci_.insert(i, QAccessible::registerAccessibleInterface(v));
        return v;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        // Pointers are compared before the cast, so a foreign interface is never treated as a row;
        // a row not yet asked for through child() is not found.
        for (auto it = voci_.cbegin(); it != voci_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == c)
                return static_cast<const VoceAccessibile*>(c)->indice().isValid() ? it.key() : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex idx = vista()->indexAt(vista()->viewport()->mapFromGlobal(QPoint(x, y)));
        // Only an item directly under the root counts, since child() takes nothing but a row
        // number.
        return idx.isValid() && idx.parent() == vista()->rootIndex() ? child(idx.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex idx = vista()->currentIndex();
        return vista()->hasFocus() && idx.isValid() ? child(idx.row()) : nullptr;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto modo = vista()->selectionMode();
        s.multiSelectable = modo == QAbstractItemView::MultiSelection;
        s.extSelectable = modo == QAbstractItemView::ExtendedSelection;
        return s;
    }

private:
    // Row number to registered id; mutable because the const child() fills and prunes it.
    mutable QHash<int, QAccessible::Id> voci_;
};

QAccessibleInterface* Fabbrica(const QString& classe, QObject* oggetto) {
    // Qt also asks with the names of base classes, so a subclass of QComboBox or QListView can end
    // up here too.
    if (!oggetto || !oggetto->isWidgetType()) return nullptr;
    if (classe == "QComboBox"_L1) return new ComboAccessibile(static_cast<QComboBox*>(oggetto));
    if (classe == "QListView"_L1) return new ListaAccessibile(static_cast<QListView*>(oggetto));
    return nullptr;
}

}  // namespace

namespace frame {

void InstallaAccessibilita() {
    // The flag is set only after a real installation, so a call made before the QApplication
    // exists does nothing and a later one still works.
    static bool installata = false;
    if (installata || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QAccessible::installFactory(Fabbrica);
    installata = true;
}

}  // namespace frame
