#pragma once
// The lit picture button of a window's button bars: the pointer over a button shows its lit
// picture and puts out the one lit before. Buttons whose names share the part before the first
// "_" ("lblFunz_0", "lblFunz_1") are one control array, as the bars were drawn: moving between
// them leaves the first one lit. Each window says only where it takes its pictures.

#include <QString>

#include <functional>
#include <span>
#include <vector>

class QEvent;
class QObject;
class QToolButton;
class QWidget;

namespace frame {

class ImageList;

// Shows the button's lit or plain picture.
using ImmaginePulsante = std::function<void(QToolButton* pulsante, bool acceso)>;

// The picture keyed by the button's index (the part after its last "_") and "ON" or "OFF";
// the button keeps its picture when the list is missing or lacks the key.
void MostraImmagine(QToolButton* pulsante, const ImageList* lista, bool acceso);

// Marks the button "ON" (its Tag property), shows its lit picture and makes it the lit one.
void AccendiPulsante(QToolButton*& acceso, QToolButton* pulsante, const ImmaginePulsante& immagine);
// Marks the button "OFF" and shows its plain picture; which one is lit stays as it was.
void SpegniPulsante(QToolButton* pulsante, const ImmaginePulsante& immagine);
// The pointer is over `pulsante`, or over no button (nullptr): the lit one goes off.
void EvidenziaPulsante(QToolButton*& acceso, QToolButton* pulsante, const ImmaginePulsante& immagine);

// For a window's event filter: true when the pointer enters or moves over `oggetto`, with `voce`
// the menu entry it is among `voci`, or nullptr for the background.
bool PuntatoreSopra(QObject* oggetto, const QEvent* evento, std::span<QToolButton* const> voci, QToolButton*& voce);

// A window whose menu answers no click while one of its panels is shown: the menu goes grey for
// as long as one is, so the user sees that the panel's own buttons lead back. The entries keep
// their own enabled state underneath.
void MenuSpentoConIPannelli(QWidget* menu, const std::vector<QWidget*>& pannelli);

}  // namespace frame
