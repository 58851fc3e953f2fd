/*
 * Shows message boxes, input boxes and file dialogs, or answers them without a window. Each
 * request asks Ui::mode() first: an installed responder answers it, otherwise an unattended run or
 * a missing display gives the default button or a cancel, and only then does a Qt dialog open.
 * Requests answered without a window go to the log. The settings are globals with no lock around
 * them, and ScriptedUi installs itself as the responder for as long as it lives.
 */
#include "platform/Ui.h"

#include "platform/Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

bool gUnattended = false;
UiResponder gResponder;
UiLogSink gLogSink;
UiButtonText gButtonText;
std::optional<bool> gDisplayPresent;

void log(const QString& line) {
    if (gLogSink)
        gLogSink(line);
    else
        qWarning().noquote() << line;
}

bool displayPresent() {
    if (gDisplayPresent) return *gDisplayPresent;
    // The dialogs are widgets and need a QApplication, so any other application object counts as
    // having no display. So do Qt's offscreen and minimal platforms, where nobody could answer.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen"_s && platform != u"minimal"_s;
}

QString windowTitle(const QString& title) {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

QString hostDir(const QString& dir) {
    return dir.isEmpty() ? dir : Paths::toHost(dir);
}

QMessageBox::StandardButton qtButton(int answer) {
    switch (answer) {
        case vbOK:
            return QMessageBox::Ok;
        case vbCancel:
            return QMessageBox::Cancel;
        case vbAbort:
            return QMessageBox::Abort;
        case vbRetry:
            return QMessageBox::Retry;
        case vbIgnore:
            return QMessageBox::Ignore;
        case vbYes:
            return QMessageBox::Yes;
        case vbNo:
            return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

int interactiveMessageBox(const QString& text, int style, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(windowTitle(title));
    // The icon is compared as a whole field, not bit by bit: vbExclamation (48) has the bits of
    // vbCritical (16) and vbQuestion (32) together.
    switch (style & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    QList<QPair<QAbstractButton*, int>> map;
    for (int answer : Ui::buttons(style)) {
        // Ui::buttons gives only codes that qtButton has a case for. A new code needs a case there
        // too, since NoButton adds no button to put a caption on.
        QAbstractButton* button = box.addButton(qtButton(answer));
        if (gButtonText) {
            const QString caption = gButtonText(answer);
            if (!caption.isEmpty()) button->setText(caption);
        }
        map.append({button, answer});
    }
    const int def = Ui::defaultAnswer(style);
    for (const auto& [button, answer] : map) {
        if (answer == def) box.setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    if (style & vbSystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    for (const auto& [button, answer] : map) {
        if (box.clickedButton() == button) return answer;
    }
    // Closed without a button: Windows answers Cancel where there is one.
    const QList<int> all = Ui::buttons(style);
    // Without a Cancel the default answer is returned, so the caller still gets a code from the
    // set it asked for.
    return all.contains(vbCancel) ? vbCancel : def;
}

}  // namespace

int Ui::messageBox(const QString& text, int buttons, int icon, const QString& title, int defaultButton) {
    return messageBox(text, buttons | icon | defaultButton, title);
}

// An override cursor, such as a wait cursor, would otherwise stay over the dialog too. Each one is
// copied before the restore, which removes the cursor that the pointer refers to.
NormalCursorScope::NormalCursorScope() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (const QCursor* c = QGuiApplication::overrideCursor()) {
        saved_.append(*c);
        QGuiApplication::restoreOverrideCursor();
    }
}

NormalCursorScope::~NormalCursorScope() {
    // saved_ begins with the topmost cursor, so it is walked backwards: with A set first and B
    // over it, saved_ holds B, A, and they are set again as A, then B.
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) QGuiApplication::setOverrideCursor(*it);
}

// Without a window the answer is the style's default button. A responder's button replaces it
// unless it is 0, and is returned without being compared with the style's buttons.
int Ui::messageBox(const QString& text, int style, const QString& title) {
    NormalCursorScope normale;
    const Mode m = mode();
    if (m == Mode::Interactive) return interactiveMessageBox(text, style, title);

    UiRequest req{UiRequest::MessageBox, text, title, style, {}, {}, buttonTexts(style)};
    int answer = defaultAnswer(style);
    if (m == Mode::Scripted) {
        const int scripted = gResponder(req).button;
        if (scripted != 0) answer = scripted;
    }
    // All three texts go into one arg call, so a "%2" inside the title stays as it is; chained
    // calls would fill it in.
    log(u"Message box [%1]: %2 -> %3"_s.arg(title, text, answerName(answer)));
    return answer;
}

// nullopt means cancelled, while an empty text is an answer. An unattended run cancels and doesn't
// return defaultText.
std::optional<QString> Ui::inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    NormalCursorScope normale;
    const Mode m = mode();
    if (m == Mode::Interactive) {
        bool ok = false;
        const QString s = QInputDialog::getText(QApplication::activeWindow(), windowTitle(title), prompt,
                                                QLineEdit::Normal, defaultText, &ok);
        return ok ? std::optional<QString>(s) : std::nullopt;
    }
    std::optional<QString> answer;
    if (m == Mode::Scripted)
        answer = gResponder({UiRequest::InputBox, prompt, title, 0, defaultText, {}, {}}).text;
    log(u"Input box [%1]: %2 -> %3"_s.arg(title, prompt, answer ? *answer : u"(cancelled)"_s));
    return answer;
}

namespace {

// The common path of the three file dialogs, with the start folder in req.value. Only the Qt
// dialog gets that folder converted to a host path; the responder and the log see it as the caller
// gave it.
std::optional<QString> fileRequest(UiRequest req) {
    NormalCursorScope normale;
    const Ui::Mode m = Ui::mode();
    if (m == Ui::Mode::Interactive) {
        QWidget* parent = QApplication::activeWindow();
        const QString start = hostDir(req.value);
        QString chosen;
        switch (req.kind) {
            case UiRequest::BrowseFolder:
                chosen = QFileDialog::getExistingDirectory(parent, windowTitle(req.title), start);
                break;
            case UiRequest::OpenFile:
                chosen = QFileDialog::getOpenFileName(parent, windowTitle(req.title), start,
                                                      Ui::qtFilter(req.filter));
                break;
            default:
                chosen = QFileDialog::getSaveFileName(parent, windowTitle(req.title), start,
                                                      Ui::qtFilter(req.filter));
                break;
        }
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    }
    std::optional<QString> answer;
    if (m == Ui::Mode::Scripted) answer = gResponder(req).text;
    log(u"File dialog [%1] in %2 -> %3"_s.arg(req.title, req.value, answer ? *answer : u"(cancelled)"_s));
    return answer;
}

}  // namespace

std::optional<QString> Ui::browseFolder(const QString& title, const QString& start) {
    return fileRequest({UiRequest::BrowseFolder, {}, title, 0, start, {}, {}});
}

std::optional<QString> Ui::openFileName(const QString& title, const QString& dir, const QString& filter) {
    return fileRequest({UiRequest::OpenFile, {}, title, 0, dir, filter, {}});
}

std::optional<QString> Ui::saveFileName(const QString& title, const QString& dir, const QString& filter) {
    return fileRequest({UiRequest::SaveFile, {}, title, 0, dir, filter, {}});
}

void Ui::setUnattended(bool unattended) {
    gUnattended = unattended;
}
bool Ui::isUnattended() {
    return gUnattended;
}

// Hands back the replaced responder so that the caller can reinstall it later; setting an empty
// one ends scripted mode.
UiResponder Ui::setResponder(UiResponder responder) {
    UiResponder previous = std::move(gResponder);
    gResponder = std::move(responder);
    return previous;
}

void Ui::setLogSink(UiLogSink sink) {
    gLogSink = std::move(sink);
}

void Ui::setButtonText(UiButtonText text) {
    gButtonText = std::move(text);
}

QStringList Ui::buttonTexts(int style) {
    QStringList out;
    for (int answer : buttons(style)) {
        const QString caption = gButtonText ? gButtonText(answer) : QString();
        out << (caption.isEmpty() ? answerName(answer) : caption);
    }
    return out;
}

void Ui::setDisplayPresent(std::optional<bool> present) {
    gDisplayPresent = present;
}

// Worked out again at each request. The responder is asked about first, so it answers even in an
// unattended run or without a display.
Ui::Mode Ui::mode() {
    if (gResponder) return Mode::Scripted;
    if (gUnattended || !displayPresent()) return Mode::Unattended;
    return Mode::Interactive;
}

// The order matters, since defaultAnswer counts along this list and the dialog adds its buttons
// from it. An unknown set becomes a lone OK.
QList<int> Ui::buttons(int style) {
    switch (style & 0x0F) {
        case vbOKCancel:
            return {vbOK, vbCancel};
        case vbAbortRetryIgnore:
            return {vbAbort, vbRetry, vbIgnore};
        case vbYesNoCancel:
            return {vbYes, vbNo, vbCancel};
        case vbYesNo:
            return {vbYes, vbNo};
        case vbRetryCancel:
            return {vbRetry, vbCancel};
        default:
            return {vbOK};
    }
}

// For 0x124, that is vbYesNo (4), vbQuestion (0x20) and the second button (0x100), the index is 1
// and the answer vbNo. An index past the end, as for the second button of a lone OK, gives the
// first button.
int Ui::defaultAnswer(int style) {
    const QList<int> all = buttons(style);
    const int index = (style & 0xF00) >> 8;  // vbDefaultButton2 = 1, vbDefaultButton3 = 2
    return index < all.size() ? all[index] : all.front();
}

QString Ui::answerName(int answer) {
    switch (answer) {
        case vbOK:
            return u"OK"_s;
        case vbCancel:
            return u"Cancel"_s;
        case vbAbort:
            return u"Abort"_s;
        case vbRetry:
            return u"Retry"_s;
        case vbIgnore:
            return u"Ignore"_s;
        case vbYes:
            return u"Yes"_s;
        case vbNo:
            return u"No"_s;
    }
    return QString::number(answer);
}

// Turns pairs of description and patterns into Qt's form: "Text (*.txt)|*.txt;*.log|All|*.*"
// becomes "Text (*.txt *.log);;All (*.*)". A filter without a bar is taken to be in Qt's form
// already.
QString Ui::qtFilter(const QString& filter) {
    if (!filter.contains(u'|')) return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(u';', u' ');
        // "Text (*.txt)|*.txt": the pattern after the bar is the one that counts.
        QString desc = parts[i].trimmed();
        if (desc.endsWith(u')') && desc.contains(u'(')) desc = desc.left(desc.lastIndexOf(u'(')).trimmed();
        out.append(desc + u" ("_s + patterns + u')');
    }
    // An odd count leaves a last part without patterns. It is kept as a filter of its own, unless
    // it is blank, as after a closing bar.
    if (parts.size() % 2 == 1 && !parts.back().trimmed().isEmpty()) out.append(parts.back().trimmed());
    return out.join(u";;"_s);
}

// The lambda holds this object's address, so the object must stay in place until its destructor
// runs. Nested ones must end in reverse order, or a responder already gone would be installed
// again.
ScriptedUi::ScriptedUi() {
    previous_ = Ui::setResponder([this](const UiRequest& r) { return reply(r); });
}

ScriptedUi::~ScriptedUi() {
    Ui::setResponder(std::move(previous_));
}

void ScriptedUi::answer(int button) {
    queue_.push_back({button, std::nullopt});
}

// Shares one queue with answer(), and requests of any kind take its entries in order. nullopt
// cancels a text or file request; a message box that meets this entry sees button 0 and keeps its
// default.
void ScriptedUi::answerText(std::optional<QString> text) {
    queue_.push_back({0, std::move(text)});
}

QList<UiRequest> ScriptedUi::messageBoxes() const {
    QList<UiRequest> out;
    for (const UiRequest& r : shown_) {
        if (r.kind == UiRequest::MessageBox) out.append(r);
    }
    return out;
}

void ScriptedUi::clear() {
    queue_.clear();
    shown_.clear();
}

// whenShown runs before the queue is read, so it can still queue the answer to the request it is
// told of. With nothing queued, a reply without a text goes back, which cancels a text or file
// request.
UiReply ScriptedUi::reply(const UiRequest& request) {
    shown_.append(request);
    if (whenShown) whenShown(request);
    UiReply r;
    if (queue_.empty()) return r;
    r.button = queue_.front().button;
    if (queue_.front().text) r.text.emplace(*queue_.front().text);
    queue_.pop_front();
    return r;
}

}  // namespace platform
