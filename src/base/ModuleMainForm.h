#pragma once
// The set-up every window gets when it loads, and the keys shared by the windows with fields.
//
// Controls the set-up looks for by name (a window without them is set up all the same):
// - side-bar picture buttons, the control array lblFunz: widgets named "lblFunz_0" to
//   "lblFunz_15" (a QLabel gets the picture as its pixmap, a button as its icon);
// - one image list per user language, the control array ButtonImageListLingua: frame::ImageList
//   children named "ButtonImageListLingua_1" to "ButtonImageListLingua_6", holding the picture
//   of button i under the key i followed by "OFF" (normal) and "ON" (highlighted).
// The main menu's icon is the window icon of the top-level window named "frmMENU".

#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace ModuleMain {

// Drawing mode, icon on 800 x 600 screens, captions, side-bar pictures of the user language and
// key preview: the window's dynamic property "KeyPreview" becomes true and its keys go first to
// its frame::KeyPreviewHandler, when it is one. Nothing is reported; a null window is ignored.
void ImpostaForm(QWidget* finestra);
// The second argument is not used.
void AdattaForm(QWidget* finestra, bool flag = false);
// Enter in a text field, list or combo box moves to the next control, Enter on a push button
// presses it; Backspace clears the selection of a list or of a combo box the user cannot type in. keyAscii is set to 0 when the
// key has been handled.
void GestisciTastiForm(QWidget* finestra, int& keyAscii);

}  // namespace ModuleMain

namespace frame {

// Name of element `indice` of a control array: NomeElemento("lblFunz", 3) is "lblFunz_3".
QString NomeElemento(const QString& controllo, int indice);

// The screen size the set-up compares with 800 x 600; tests set one (nullopt: the real screen).
void SetDimensioniSchermo(std::optional<QSize> dimensioni);

}  // namespace frame
