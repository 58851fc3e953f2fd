#include "base/ModuleMainForm.h"

#include "base/Globals.h"
#include "base/ImageList.h"
#include "base/KeyPreviewHandler.h"
#include "base/Traduzione.h"
#include "platform/Codec1252.h"
#include "platform/System.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <exception>

namespace {

constexpr const char* kKeyPreview = "KeyPreview";
constexpr int kPulsantiLaterali = 16;

std::optional<QSize> gDimensioniSchermo;

// Whether an object belongs to this window and not to a dialog or popup that is its child.
bool DellaFinestra(QObject* o, QWidget* finestra) {
    while (o && !o->isWidgetType()) o = o->parent();
    return o && static_cast<QWidget*>(o)->window() == finestra;
}

template <typename T>
T* Elemento(QWidget* finestra, const QString& controllo, int indice) {
    const QString nome = frame::NomeElemento(controllo, indice);
    for (T* o : finestra->findChildren<T*>(nome))
        if (DellaFinestra(o, finestra)) return o;
    return nullptr;
}

// The character code a key gives the key-press handler, 0 for keys that give none (arrows,
// function keys, Tab, Alt combinations).
int CodiceTasto(const QKeyEvent* k) {
    if (k->modifiers() & Qt::AltModifier) return 0;
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return (k->modifiers() & Qt::ControlModifier) ? 10 : 13;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 0;
        default:
            break;
    }
    const QString t = k->text();
    if (t.isEmpty()) return 0;
    const char32_t cp = t.toUcs4().value(0);
    if (cp == 0) return 0;
    const int c = platform::Codec1252::encodeChar(cp);
    return c < 0 ? '?' : c;
}

int TastoQt(int codice) {
    switch (codice) {
        case 8:
            return Qt::Key_Backspace;
        case 10:
        case 13:
            return Qt::Key_Return;
        case 27:
            return Qt::Key_Escape;
        default:
            return platform::Codec1252::decodeByte(static_cast<unsigned char>(codice)).toUpper().unicode();
    }
}

// Key preview for every window that asks for it: one filter on the application sees each key
// before the control it is aimed at, as the window's own handler did.
class FiltroTasti : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || inviando_ || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        QWidget* finestra = w->window();
        if (!finestra->property(kKeyPreview).toBool()) return false;
        auto* gestore = dynamic_cast<frame::KeyPreviewHandler*>(finestra);
        if (!gestore) return false;
        // A key its control ignores travels on to the parents: the handler sees it once.
        QWidget* fuoco = finestra->focusWidget();
        if (w != (fuoco ? fuoco : finestra)) return false;

        auto* k = static_cast<QKeyEvent*>(e);
        const int codice = CodiceTasto(k);
        if (codice == 0) return false;
        int nuovo = codice;
        frame::ProvaMuta([&] { gestore->keyPress(nuovo); });
        if (nuovo == codice) return false;
        if (nuovo != 0) {
            QKeyEvent sostituto(QEvent::KeyPress, TastoQt(nuovo), k->modifiers(),
                                QString(platform::Codec1252::decodeByte(static_cast<unsigned char>(nuovo))));
            inviando_ = true;
            QApplication::sendEvent(w, &sostituto);
            inviando_ = false;
        }
        return true;
    }

private:
    bool inviando_ = false;
};

void AttivaAnteprimaTasti(QWidget* finestra) {
    static QPointer<FiltroTasti> filtro;
    if (!filtro && qApp) {
        filtro = new FiltroTasti(qApp);
        qApp->installEventFilter(filtro);
    }
    finestra->setProperty(kKeyPreview, true);
}

void MostraImmagine(QWidget* pulsante, const QPixmap& immagine) {
    if (auto* l = qobject_cast<QLabel*>(pulsante))
        l->setPixmap(immagine);
    else if (auto* b = qobject_cast<QAbstractButton*>(pulsante))
        b->setIcon(QIcon(immagine));
}

// The control a key is meant for: the box around the text field of a combo or spin box.
QWidget* Controllo(QWidget* c) {
    if (auto* p = c->parentWidget(); p && qobject_cast<QLineEdit*>(c)) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) return p;
    }
    return c;
}

// An editor open in a cell belongs to its grid, which keeps Enter for itself.
bool DentroUnaGriglia(QWidget* c, QWidget* finestra) {
    for (QWidget* p = c->parentWidget(); p && p != finestra; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p)) return true;
    return false;
}

}  // namespace

namespace ModuleMain {

void ImpostaForm(QWidget* finestra) {
    if (!finestra) return;
    // Each step of the set-up goes on past its own failure.
    frame::ProvaMuta([&] { AdattaForm(finestra, false); });
    frame::ProvaMuta([&] { TraduciForm(finestra); });
    frame::ProvaMuta([&] {
        if (gLinguaUtente == 1 || gLinguaUtente == 0) return;
        const auto* lista =
            Elemento<frame::ImageList>(finestra, QStringLiteral("ButtonImageListLingua"), gLinguaUtente);
        if (!lista) return;
        for (int i = 0; i < kPulsantiLaterali; ++i) {
            QWidget* pulsante = Elemento<QWidget>(finestra, QStringLiteral("lblFunz"), i);
            const QString chiave = QString::number(i) + QStringLiteral("OFF");
            if (pulsante && lista->contains(chiave)) MostraImmagine(pulsante, lista->picture(chiave));
        }
    });
    frame::ProvaMuta([&] { AttivaAnteprimaTasti(finestra); });
}

void AdattaForm(QWidget* finestra, bool /*flag*/) {
    if (!finestra) return;
    // Qt widgets keep what they draw and repaint it themselves: the drawing mode needs no step.
    const QSize schermo = gDimensioniSchermo.value_or(platform::System::screenSize());
    if (schermo != QSize(800, 600)) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != finestra && w->objectName() == QLatin1String("frmMENU") && !w->windowIcon().isNull()) {
            finestra->setWindowIcon(w->windowIcon());
            return;
        }
    }
}

void GestisciTastiForm(QWidget* finestra, int& keyAscii) {
    if (!finestra) return;
    QWidget* fuoco = finestra->focusWidget();
    if (!fuoco || DentroUnaGriglia(fuoco, finestra)) return;
    QWidget* c = Controllo(fuoco);
    if (keyAscii == 13) {
        // Single-line fields only: a multi-line editor keeps Enter for its line breaks.
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
            qobject_cast<QListView*>(c) || qobject_cast<QComboBox*>(c)) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(c, &tab);
            keyAscii = 0;
        } else if (auto* b = qobject_cast<QPushButton*>(c); b && b->isEnabled()) {
            // Enter on a button presses it, as the platform's buttons did; ours are no default
            // buttons, so Qt would let the key pass by.
            keyAscii = 0;
            b->click();
        }
    } else if (keyAscii == 8) {
        if (auto* l = qobject_cast<QListView*>(c)) {
            if (QItemSelectionModel* s = l->selectionModel()) s->clear();
            keyAscii = 0;
        } else if (auto* cb = qobject_cast<QComboBox*>(c); cb && !cb->isEditable()) {
            cb->setCurrentIndex(-1);
            keyAscii = 0;
        }
    }
}

}  // namespace ModuleMain

namespace frame {

QString NomeElemento(const QString& controllo, int indice) {
    return controllo + u'_' + QString::number(indice);
}

void SetDimensioniSchermo(std::optional<QSize> dimensioni) {
    gDimensioniSchermo = dimensioni;
}

}  // namespace frame
