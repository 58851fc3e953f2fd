/*
 * Checks how Ui answers message, input and file boxes in its three modes: from the default button
 * when unattended, from a responder when scripted, and from a real QMessageBox when interactive.
 * Ui keeps its settings in static state, so the fixture resets them on both sides of a test and
 * gathers log lines in log_. Tests then choose the mode through the display and unattended
 * settings or by creating a ScriptedUi. The size of log_ shows whether the boxes were logged or a
 * person answered.
 */
#include "platform/Ui.h"

#include "TempRoot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace platform;

namespace {

// Every test starts with no responder, attended, the log captured, display detection on.
class UiTest : public TempRootTest {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so the drive root is in place for the
        // whole time Ui is being set up and reset.
        TempRootTest::SetUp();
        Ui::setResponder({});
        Ui::setUnattended(false);
        Ui::setDisplayPresent(std::nullopt);
        // The sink holds a pointer to this fixture, so TearDown must replace it before the fixture
        // is destroyed.
        Ui::setLogSink([this](const QString& line) { log_ << line; });
    }
    void TearDown() override {
        Ui::setResponder({});
        Ui::setUnattended(false);
        Ui::setDisplayPresent(std::nullopt);
        Ui::setLogSink({});
        TempRootTest::TearDown();
    }
    QStringList log_;
};

}  // namespace

TEST_F(UiTest, DefaultAnswerFollowsTheDefaultButtonFlag) {
    // The default flag picks a button by its place in the set: with vbYesNoCancel and
    // vbDefaultButton3 the third is Cancel. A place the set lacks falls back to the first, so
    // vbOKCancel with vbDefaultButton3 gives vbOK. Icon and modality bits must not change the
    // choice.
    const struct {
        int style;
        int expected;
    } cases[] = {
        {vbOKOnly, vbOK},
        {vbOKOnly | vbDefaultButton2, vbOK},  // no second button: the first
        {vbOKCancel, vbOK},
        {vbOKCancel | vbDefaultButton2, vbCancel},
        {vbOKCancel | vbDefaultButton3, vbOK},
        {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
        {vbAbortRetryIgnore | vbDefaultButton3, vbIgnore},
        {vbYesNoCancel | vbDefaultButton3, vbCancel},
        {vbYesNo | vbQuestion | vbSystemModal, vbYes},
        {vbYesNo | vbQuestion | vbDefaultButton2, vbNo},
        {vbRetryCancel | vbCritical | vbDefaultButton2, vbCancel},
    };
    for (const auto& c : cases) EXPECT_EQ(Ui::defaultAnswer(c.style), c.expected) << "style " << c.style;
}

// The checks climb the order of precedence: a present display makes the mode interactive, the
// unattended flag overrides the display, and a live ScriptedUi overrides both.
TEST_F(UiTest, OffscreenWithoutResponderIsUnattended) {
    EXPECT_EQ(Ui::mode(), Ui::Mode::Unattended);
    Ui::setDisplayPresent(true);
    EXPECT_EQ(Ui::mode(), Ui::Mode::Interactive);
    Ui::setUnattended(true);
    EXPECT_EQ(Ui::mode(), Ui::Mode::Unattended);
    ScriptedUi scripted;
    EXPECT_EQ(Ui::mode(), Ui::Mode::Scripted);
}

TEST_F(UiTest, UnattendedAnswersTheDefaultButtonAndLogs) {
    Ui::setUnattended(true);
    Ui::setDisplayPresent(true);  // even with a display, the server never waits
    // A box that waited for a person would block the test; the time limit also catches one that
    // closes by itself after a delay.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Ui::messageBox("Sovrascrivere l'archivio?", vbYesNo | vbQuestion | vbDefaultButton2, "Backup"),
              vbNo);
    // Without a default flag the first button answers, here Abort.
    EXPECT_EQ(Ui::messageBox("Errore di linea", vbAbortRetryIgnore, "Trasmissione"), vbAbort);
    EXPECT_FALSE(Ui::inputBox("Codice?", "Cerca", "01").has_value());
    EXPECT_FALSE(Ui::browseFolder("Cartella", "C:\\KALMIR").has_value());
    EXPECT_FALSE(Ui::openFileName("Apri", "C:\\", "Zip|*.zip").has_value());
    EXPECT_LT(t.elapsed(), 2000);

    // One line for each of the five calls above, in call order, so index 2 is the input box.
    ASSERT_EQ(log_.size(), 5);
    EXPECT_TRUE(log_[0].contains("Sovrascrivere l'archivio?"));
    EXPECT_TRUE(log_[0].contains("Backup"));
    EXPECT_TRUE(log_[0].contains("No"));
    EXPECT_TRUE(log_[2].contains("Codice?"));
}

// Queued replies are used up in call order, button answers and texts alike. Boxes shown after the
// queue runs out are still recorded, hence five requests for three replies.
TEST_F(UiTest, ScriptedResponderAnswersInOrderAndRecordsEveryBox) {
    ScriptedUi ui;
    ui.answer(vbNo);
    ui.answerText(QString("ABC"));
    ui.answerText(QString("/tmp/out.pdf"));

    EXPECT_EQ(Ui::messageBox("Cancellare l'ordine?", vbYesNo | vbQuestion, "Ordini"), vbNo);
    EXPECT_EQ(Ui::inputBox("Codice cliente", "Cerca", "01"), QString("ABC"));
    EXPECT_EQ(Ui::saveFileName("Salva", "C:\\KALMIR", "PDF (*.pdf)|*.pdf"), QString("/tmp/out.pdf"));
    // The queue is empty: the default button, a cancelled input.
    EXPECT_EQ(Ui::messageBox("Uscire?", vbOKCancel | vbDefaultButton2), vbCancel);
    EXPECT_FALSE(Ui::inputBox("Altro?").has_value());

    const QList<UiRequest>& shown = ui.shown();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0].kind, UiRequest::MessageBox);
    EXPECT_EQ(shown[0].text, "Cancellare l'ordine?");
    EXPECT_EQ(shown[0].title, "Ordini");
    EXPECT_EQ(shown[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(shown[1].kind, UiRequest::InputBox);
    // For an input box, value carries the proposed text, not the reply "ABC".
    EXPECT_EQ(shown[1].value, "01");
    EXPECT_EQ(shown[2].kind, UiRequest::SaveFile);
    EXPECT_EQ(shown[2].filter, "PDF (*.pdf)|*.pdf");
    EXPECT_EQ(ui.messageBoxes().size(), 2);
    EXPECT_EQ(log_.size(), 5);  // nobody saw them: each is in the log too
}

// The end of the inner scope must hand control back to the outer responder. The outer one records
// just the second box, which shows that the nested one did not pass its request on.
TEST_F(UiTest, ScriptedUiPutsThePreviousResponderBack) {
    ScriptedUi outer;
    {
        ScriptedUi inner;
        inner.answer(vbRetry);
        EXPECT_EQ(Ui::messageBox("x", vbRetryCancel), vbRetry);
        EXPECT_EQ(inner.shown().size(), 1);
    }
    outer.answer(vbIgnore);
    EXPECT_EQ(Ui::messageBox("y", vbAbortRetryIgnore), vbIgnore);
    EXPECT_EQ(outer.shown().size(), 1);
}

// The separate button, icon and default arguments must be joined into one style value, the same as
// if the caller had combined the flags.
TEST_F(UiTest, FiveArgumentFormMatchesTheStyleForm) {
    ScriptedUi ui;
    Ui::messageBox("t", vbYesNo, vbExclamation, "title", vbDefaultButton2);
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.shown()[0].style, vbYesNo | vbExclamation | vbDefaultButton2);
    EXPECT_EQ(ui.shown()[0].title, "title");
}

namespace {

// Acts on the next modal message box once it is up.
void whenBoxShows(std::function<void(QMessageBox*)> act) {
    // A modal box blocks its caller in an event loop of its own, so the action has to be scheduled
    // before the box opens. The timer polls every 10 ms until a message box is the active modal
    // widget, so each call must be followed by one.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopping before acting keeps a later tick from handling another box, and deleteLater
            // is needed because the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start(10);
}

}  // namespace

TEST_F(UiTest, InteractiveBoxHasVbsButtonsAndDefault) {
    Ui::setDisplayPresent(true);
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton def = QMessageBox::NoButton;
    QString title, text;
    // Capturing locals by reference works because messageBox returns only after the click, while
    // they are still alive.
    whenBoxShows([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) buttons << box->standardButton(b);
        def = box->standardButton(box->defaultButton());
        title = box->windowTitle();
        text = box->text();
        // The click ends the modal loop, so everything wanted from the box is read before it.
        box->button(QMessageBox::Cancel)->click();
    });
    const int answer = Ui::messageBox("Salvare?", vbYesNoCancel | vbQuestion | vbDefaultButton2, "Ordine");
    EXPECT_EQ(answer, vbCancel);
    EXPECT_EQ(def, QMessageBox::No);
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons.contains(QMessageBox::Yes) && buttons.contains(QMessageBox::No));
    EXPECT_EQ(title, "Ordine");
    EXPECT_EQ(text, "Salvare?");
    EXPECT_TRUE(log_.isEmpty());  // a person answered
}

TEST_F(UiTest, InteractiveBoxMapsTheClickedButton) {
    Ui::setDisplayPresent(true);
    const struct {
        int style;
        QMessageBox::StandardButton click;
        int expected;
    } cases[] = {
        {vbAbortRetryIgnore, QMessageBox::Retry, vbRetry},
        {vbYesNo, QMessageBox::No, vbNo},
        {vbOKOnly, QMessageBox::Ok, vbOK},
    };
    for (const auto& c : cases) {
        // Each round arms a new timer, since the previous one stopped after its single box.
        whenBoxShows([&](QMessageBox* box) { box->button(c.click)->click(); });
        EXPECT_EQ(Ui::messageBox("?", c.style), c.expected) << c.style;
    }
}

TEST_F(UiTest, VbFiltersBecomeQtFilters) {
    // Descriptions and patterns alternate between the bars. A description that already shows its
    // pattern is kept as it is, while "Tutti i file" gets "(*.*)" added.
    EXPECT_EQ(Ui::qtFilter("Testo (*.txt)|*.txt|Tutti i file|*.*"), "Testo (*.txt);;Tutti i file (*.*)");
    // Semicolons between patterns become spaces.
    EXPECT_EQ(Ui::qtFilter("Archivi|*.zip;*.ZIP"), "Archivi (*.zip *.ZIP)");
    // Text already in Qt form passes through unchanged.
    EXPECT_EQ(Ui::qtFilter("Images (*.png *.jpg);;All (*)"), "Images (*.png *.jpg);;All (*)");
}

TEST_F(UiTest, BoxesAndDialogsShowTheNormalCursorAndPutTheHourglassBack) {
    // Two pieces of work stacked their cursors, as an import run from its window does.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QList<bool> senzaCursore;
    // The responder runs while a box is up, so it can see whether an override cursor is still set
    // at that moment.
    Ui::setResponder([&](const UiRequest&) {
        senzaCursore << (QGuiApplication::overrideCursor() == nullptr);
        return UiReply{};
    });
    Ui::messageBox("Continuare?", vbYesNo);
    Ui::inputBox("Codice");
    Ui::browseFolder("Origine");
    {
        NormalCursorScope aperta;  // what a modal window runs under
        senzaCursore << (QGuiApplication::overrideCursor() == nullptr);
    }
    // Three boxes and one explicit scope, each seen with no override cursor.
    EXPECT_EQ(senzaCursore, (QList<bool>{true, true, true, true}));
    // Both cursors must return in their old order: busy on top, then the wait cursor once busy is
    // popped, then none.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
