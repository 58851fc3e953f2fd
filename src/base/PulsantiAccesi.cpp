/*
 * Lights and darkens picture buttons, and greys a menu while one of its panels is open. A button's
 * state is its dynamic property Tag, ON or OFF, and the caller's acceso pointer remembers the lit
 * one. EvidenziaPulsante decides what changes; the two functions above it write the tag and then
 * call the supplied picture function.
 */
#include "base/PulsantiAccesi.h"

#include "base/ImageList.h"

#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace frame {

namespace {
QString Tag(const QToolButton* b) {
    return b->property("Tag").toString();
}
QString Matrice(const QToolButton* b) {
    return b->objectName().section(QLatin1Char('_'), 0, 0);
}
// Watches the panels being shown or hidden (by the window, whether or not it is on screen) and
// greys the menu while any of them is.
class GuardiaPannelli : public QObject {
public:
    GuardiaPannelli(QWidget* menu, const std::vector<QWidget*>& pannelli)
        : QObject(menu), menu_(menu), pannelli_(pannelli.begin(), pannelli.end()) {
        for (QWidget* p : pannelli_) p->installEventFilter(this);
        // Panels may already be showing, so the menu is set once without waiting for an event.
        Aggiorna();
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        const auto tipo = evento->type();
        if (tipo == QEvent::ShowToParent || tipo == QEvent::HideToParent) Aggiorna();
        return QObject::eventFilter(oggetto, evento);
    }

private:
    void Aggiorna() {
        if (!menu_) return;
        // isHidden() reads the panel's own state, not its ancestors'. A panel deleted meanwhile
        // has become a null QPointer and is passed over.
        const bool aperto = std::any_of(pannelli_.begin(), pannelli_.end(),
                                        [](const QPointer<QWidget>& p) { return p && !p->isHidden(); });
        menu_->setEnabled(!aperto);
    }
    QPointer<QWidget> menu_;
    std::vector<QPointer<QWidget>> pannelli_;
};
}  // namespace

void MenuSpentoConIPannelli(QWidget* menu, const std::vector<QWidget*>& pannelli) {
    // The menu is the guard's parent and deletes it, so no pointer is kept.
    new GuardiaPannelli(menu, pannelli);
}

void MostraImmagine(QToolButton* pulsante, const ImageList* lista, bool acceso) {
    // The part after the last underscore is the index: lblFunz_3 looks up 3ON when lit, 3OFF
    // otherwise. A missing key leaves the icon as it is.
    const QString chiave = pulsante->objectName().section(QLatin1Char('_'), -1) +
                           (acceso ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (lista && lista->contains(chiave)) pulsante->setIcon(QIcon(lista->picture(chiave)));
}

void AccendiPulsante(QToolButton*& acceso, QToolButton* pulsante, const ImmaginePulsante& immagine) {
    acceso = pulsante;
    pulsante->setProperty("Tag", QStringLiteral("ON"));
    immagine(pulsante, true);
}

// Doesn't touch the caller's acceso, which EvidenziaPulsante has to clear or replace.
void SpegniPulsante(QToolButton* pulsante, const ImmaginePulsante& immagine) {
    pulsante->setProperty("Tag", QStringLiteral("OFF"));
    immagine(pulsante, false);
}

void EvidenziaPulsante(QToolButton*& acceso, QToolButton* pulsante, const ImmaginePulsante& immagine) {
    if (!pulsante) {
        if (acceso) SpegniPulsante(acceso, immagine);
        acceso = nullptr;
        return;
    }
    if (!acceso) {
        AccendiPulsante(acceso, pulsante, immagine);
        return;
    }
    if (Matrice(acceso) == Matrice(pulsante)) return;
    if (Tag(acceso) == QLatin1String("ON")) SpegniPulsante(acceso, immagine);
    if (Tag(pulsante) == QLatin1String("OFF")) AccendiPulsante(acceso, pulsante, immagine);
}

// True means a pointer event, with voce set, or null when the object isn't among voci. On false
// voce keeps its old value.
bool PuntatoreSopra(QObject* oggetto, const QEvent* evento, std::span<QToolButton* const> voci, QToolButton*& voce) {
    if (evento->type() != QEvent::Enter && evento->type() != QEvent::MouseMove) return false;
    auto* b = qobject_cast<QToolButton*>(oggetto);
    voce = b && std::find(voci.begin(), voci.end(), b) != voci.end() ? b : nullptr;
    return true;
}

}  // namespace frame
