#pragma once
// The window-level key-press handler of a window with key preview. Once ModuleMain::ImpostaForm
// has set a window up, every key that produces a character (Enter 13, Backspace 8, Escape 27,
// the ANSI code of a typed character) aimed at the control that has the focus goes first to the
// window's keyPress(). Setting keyAscii to 0 swallows the key; setting another code gives the
// control that character instead. Windows with fields implement it by calling
// ModuleMain::GestisciTastiForm(this, keyAscii); windows that don't implement it get their keys
// as usual, so Enter still presses their default button.

namespace frame {

class KeyPreviewHandler {
public:
    virtual ~KeyPreviewHandler() = default;
    virtual void keyPress(int& keyAscii) = 0;
};

}  // namespace frame
