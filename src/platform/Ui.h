#pragma once
// Message boxes and the small standard dialogs (input box, folder browser, file dialogs), all
// through one seam. With a display and a person in front of it they are real Qt dialogs. With
// a responder installed (tests) the answers come from it. Otherwise (the server program, no
// display) nothing blocks: the text goes to the log sink and the box's default button answers;
// input and file dialogs answer "cancelled".

#include <QCursor>
#include <QList>
#include <QStringList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace platform {

// The style and answer values of VB's MsgBox, so a style is buttons + icon + default + modality.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
constexpr int vbApplicationModal = 0;
constexpr int vbSystemModal = 4096;

constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

struct UiRequest {
    enum Kind { MessageBox, InputBox, BrowseFolder, OpenFile, SaveFile };
    Kind kind = MessageBox;
    QString text;  // message or prompt
    QString title;
    int style = 0;   // message boxes
    QString value;   // the input box's default text, or the dialog's starting folder
    QString filter;  // file dialogs, as given
    QStringList buttons;  // message boxes: the captions of the buttons in screen order
};

struct UiReply {
    int button = 0;               // 0: the box's default button
    std::optional<QString> text;  // input and file dialogs; nullopt = cancelled
};

using UiResponder = std::function<UiReply(const UiRequest&)>;
using UiLogSink = std::function<void(const QString&)>;
// The caption of a box's button (vbOK, vbYes, ...) in the user's language; empty keeps the toolkit's.
using UiButtonText = std::function<QString(int answer)>;

class Ui {
public:
    enum class Mode { Interactive, Scripted, Unattended };

    static int messageBox(const QString& text, int style = vbOKOnly, const QString& title = {});
    static int messageBox(const QString& text, int buttons, int icon, const QString& title,
                          int defaultButton);

    static std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                           const QString& defaultText = {});
    // Folders may be given as Windows paths; results are host paths.
    static std::optional<QString> browseFolder(const QString& title, const QString& start = {});
    // The filter may be VB's "Text (*.txt)|*.txt|All|*.*" or Qt's "Text (*.txt);;All (*)".
    static std::optional<QString> openFileName(const QString& title, const QString& dir = {},
                                               const QString& filter = {});
    static std::optional<QString> saveFileName(const QString& title, const QString& dir = {},
                                               const QString& filter = {});

    // The server program sets this: no box ever waits for a person.
    static void setUnattended(bool unattended);
    static bool isUnattended();
    // An empty function removes the responder. Returns the previous one.
    static UiResponder setResponder(UiResponder responder);
    // Where unattended and scripted boxes are logged; an empty function restores qWarning.
    static void setLogSink(UiLogSink sink);
    // Where the captions of the boxes' buttons come from; an empty function restores the toolkit's.
    static void setButtonText(UiButtonText text);
    // The captions of a style's buttons in screen order.
    static QStringList buttonTexts(int style);
    // Overrides the display detection (nullopt = detect: a QApplication not on the offscreen or
    // minimal platform).
    static void setDisplayPresent(std::optional<bool> present);

    static Mode mode();

    // The buttons of a style in screen order, and the one a default-button flag picks (the
    // first when the flag names a button the box doesn't have).
    static QList<int> buttons(int style);
    static int defaultAnswer(int style);
    static QString answerName(int answer);

    // VB's filter "desc|pattern|..." as a Qt filter; a Qt filter is returned as it is.
    static QString qtFilter(const QString& filter);
};

// Takes every override cursor off (the hourglass a long piece of work set, however often it was
// stacked) for a box or modal window, and puts them back in order when it ends: a question never
// shows the wait cursor. Does nothing without a GUI application.
class NormalCursorScope {
public:
    NormalCursorScope();
    ~NormalCursorScope();
    NormalCursorScope(const NormalCursorScope&) = delete;
    NormalCursorScope& operator=(const NormalCursorScope&) = delete;

private:
    QList<QCursor> saved_;  // top of the stack first
};

// Scripted answers for tests: installs itself as the responder for its lifetime, answers from a
// queue (the default button or "cancelled" once the queue is empty) and records every request.
class ScriptedUi {
public:
    ScriptedUi();
    ~ScriptedUi();
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    void answer(int button);                       // the next box's answer
    void answerText(std::optional<QString> text);  // the next input or file dialog's answer

    // Called with each request as it is shown, while the box is up.
    std::function<void(const UiRequest&)> whenShown;

    const QList<UiRequest>& shown() const { return shown_; }
    QList<UiRequest> messageBoxes() const;
    void clear();

private:
    UiReply reply(const UiRequest& request);

    std::deque<UiReply> queue_;
    QList<UiRequest> shown_;
    UiResponder previous_;
};

}  // namespace platform
