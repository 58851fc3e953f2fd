/*
 * Builds small dialogs in code and checks what ModuleMain::ImpostaForm does to their captions,
 * pictures, icon and KeyPreview property, how ModuleMain::GestisciTastiForm treats keys, and how
 * frmAttesa behaves with and without its animation. Pictures are flat colours, so reading one
 * pixel tells which image a control ended up with. Key tests send synthetic events to a control,
 * and the window's keyPress records the code before passing it on. That path needs ImpostaForm to
 * have run on the window first, which the key fixture does before showing it. The user language
 * and the screen size are state outside the windows, so tests that depend on them set them before
 * calling ImpostaForm.
 */
#include "base/ImageList.h"
#include "base/KeyPreviewHandler.h"
#include "base/ModuleMainForm.h"
#include "base/Traduzione.h"
#include "base/frmAttesa.h"

#include "StampaQt.h"
#include "support/RootedTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QPixmap Tinta(Qt::GlobalColor colore) {
    QPixmap p(4, 4);
    p.fill(colore);
    return p;
}

// A null pixmap gives an invalid QColor, which equals none of the expected colours, so a missing
// picture fails the comparison instead of reading a pixel that isn't there.
QColor ColoreDi(const QPixmap& p) {
    return p.isNull() ? QColor() : p.toImage().pixelColor(0, 0);
}

// Asks for 4 x 4, the size Tinta draws, so the pixel comes from the picture as it was made.
QColor ColoreDi(const QIcon& i) {
    return i.isNull() ? QColor() : ColoreDi(i.pixmap(QSize(4, 4)));
}

// The widget must be a QLabel or some QAbstractButton: whatever is not a label is cast without a
// check. A null pointer, as from a misspelled name, is not handled either.
QColor ColoreDi(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return ColoreDi(l->pixmap());
    return ColoreDi(static_cast<QAbstractButton*>(w)->icon());
}

// The parent owns the new control. Its layout must be installed before the call, or the control is
// left out of it. Controls join the focus chain in order of creation, so the order of calls also
// sets where focus moves next.
template <typename T>
T* Controllo(QWidget* padre, const QString& nome) {
    auto* w = new T(padre);
    w->setObjectName(nome);
    if (padre->layout()) padre->layout()->addWidget(w);
    return w;
}

// How many times a signal came.
struct Conta {
    int count() const { return n; }
    int n = 0;
};

// The counter is shared between the connection and the caller, so it stays valid whichever goes
// first. The lambda takes no arguments and therefore fits signals of any signature, such as
// clicked(bool).
template <typename Obj, typename Sig>
std::shared_ptr<Conta> Spia(Obj* o, Sig s) {
    auto c = std::make_shared<Conta>();
    QObject::connect(o, s, o, [c] { ++c->n; });
    return c;
}

// Sends press and release synchronously, so the effects can be checked as soon as it returns. A
// key event that the widget ignores goes on to its parent, as with real typing. Leave the text
// empty for keys that produce no character, such as the arrows.
void Premi(QWidget* w, int tasto, const QString& testo = {}) {
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &su);
}

// A section window with side-bar buttons and image lists for three languages.
class FinestraSezione : public QDialog {
public:
    FinestraSezione() {
        setWindowTitle(u"Attenzione"_s);
        new QVBoxLayout(this);
        // A dialog of this window is a window of its own: its buttons are not this one's, though
        // a search of the children meets them first.
        figlia = new QDialog(this);
        new QVBoxLayout(figlia);
        // Shares its name with a label of the outer window, so a set-up that reached into child
        // dialogs would show up as a colour change here.
        Controllo<QLabel>(figlia, u"lblFunz_0"_s)->setPixmap(Tinta(Qt::gray));
        cmdAnnulla = Controllo<QPushButton>(this, u"cmdAnnulla"_s);
        cmdAnnulla->setText(u"Annulla"_s);
        const QStringList nomi = {u"lblFunz_0"_s, u"lblFunz_2"_s, u"lblFunz_12"_s, u"lblFunz_16"_s};
        for (const QString& nome : nomi) {
            auto* l = Controllo<QLabel>(this, nome);
            l->setPixmap(Tinta(Qt::gray));
            l->setAccessibleName(nome);
        }
        auto* b = Controllo<QToolButton>(this, u"lblFunz_1"_s);
        b->setIcon(Tinta(Qt::gray));
        b->setAccessibleName(u"Funzione 1"_s);

        // One colour per language: list 1 is red, 2 green, 3 blue. A button's colour after set-up
        // thus names the list it was filled from, and gray means it was left alone.
        const Qt::GlobalColor colori[] = {Qt::red, Qt::green, Qt::blue};
        for (int lingua = 1; lingua <= 3; ++lingua) {
            auto* lista = new frame::ImageList(frame::NomeElemento(u"ButtonImageListLingua"_s, lingua), this);
            // Key 3OFF has no button to go with it, while button 2 has no OFF key, so lists and
            // buttons fail to match in both directions.
            for (const char* chiave : {"0OFF", "1OFF", "12OFF", "16OFF", "3OFF"})
                lista->add(QString::fromLatin1(chiave), Tinta(colori[lingua - 1]));
            lista->add(u"2ON"_s, Tinta(Qt::yellow));
        }
    }
    // findChild prefers direct children to deeper ones, so lblFunz_0 is this window's own label
    // although figlia holds one of the same name.
    QWidget* pulsante(const QString& nome) { return findChild<QWidget*>(nome); }

    QPushButton* cmdAnnulla;
    QDialog* figlia;
};

class ImpostaFormTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        ModuleMain::CaricaDizionario();
    }
    void TearDown() override {
        // Drops the screen size that a test may have forced, so it can't leak into later tests.
        frame::SetDimensioniSchermo(std::nullopt);
        RootedTest::TearDown();
    }
};

}  // namespace

// List 1 exists and is red, so buttons that stay gray show that language 1 skips the lists even
// when one is available.
TEST_F(ImpostaFormTest, ItalianLeavesTheDesign) {
    gLinguaUtente = 1;
    FinestraSezione f;
    ModuleMain::ImpostaForm(&f);
    EXPECT_EQ(f.windowTitle(), u"Attenzione"_s);
    EXPECT_EQ(f.cmdAnnulla->text(), u"Annulla"_s);
    for (const char* nome : {"lblFunz_0", "lblFunz_1", "lblFunz_2", "lblFunz_12", "lblFunz_16"})
        EXPECT_EQ(ColoreDi(f.pulsante(QString::fromLatin1(nome))), QColor(Qt::gray)) << nome;
    EXPECT_TRUE(f.property("KeyPreview").toBool());
}

TEST_F(ImpostaFormTest, OtherLanguageTakesItsPicturesAndCaptions) {
    gLinguaUtente = 2;
    FinestraSezione f;
    ModuleMain::ImpostaForm(&f);
    // The expected captions end in a space and are compared exactly, so trimming them would fail
    // here.
    EXPECT_EQ(f.windowTitle(), u"Attention "_s);
    EXPECT_EQ(f.cmdAnnulla->text(), u"Cancel "_s);
    const struct {
        const char* nome;
        Qt::GlobalColor colore;
    } attesi[] = {
        {"lblFunz_0", Qt::green},   // a picture label
        {"lblFunz_1", Qt::green},   // a picture button
        {"lblFunz_2", Qt::gray},    // only "2ON" in the list: skipped
        {"lblFunz_12", Qt::green},  // indexes up to 15
        {"lblFunz_16", Qt::gray},   // past them
    };
    for (const auto& a : attesi)
        EXPECT_EQ(ColoreDi(f.pulsante(QString::fromLatin1(a.nome))), QColor(a.colore)) << a.nome;
    EXPECT_EQ(ColoreDi(f.figlia->findChild<QLabel*>(u"lblFunz_0"_s)->pixmap()), QColor(Qt::gray));

    // Loaded again in another language, it gets that language's pictures.
    gLinguaUtente = 3;
    // The label is green from the first call, so blue shows that a repeated set-up replaces
    // pictures it had already put in place.
    ModuleMain::ImpostaForm(&f);
    EXPECT_EQ(ColoreDi(f.pulsante(u"lblFunz_0"_s)), QColor(Qt::blue));
}

TEST_F(ImpostaFormTest, WindowsWithoutSideBarPass) {
    gLinguaUtente = 2;
    QDialog semplice;
    ModuleMain::ImpostaForm(&semplice);
    EXPECT_TRUE(semplice.property("KeyPreview").toBool());

    // Buttons but no list for the language.
    gLinguaUtente = 5;
    FinestraSezione f;
    ModuleMain::ImpostaForm(&f);
    EXPECT_EQ(ColoreDi(f.pulsante(u"lblFunz_0"_s)), QColor(Qt::gray));

    // A null window must be accepted and do nothing; the check is that the call returns.
    ModuleMain::ImpostaForm(nullptr);
}

TEST_F(ImpostaFormTest, MenuIconOnlyAt800x600) {
    // This widget is not passed to ImpostaForm, which has to find it by its object name, so it
    // must stay alive through the loop.
    QWidget menu;
    menu.setObjectName(u"frmMENU"_s);
    menu.setWindowIcon(QIcon(Tinta(Qt::red)));
    // Red is the menu's icon and blue the dialog's own. The sizes around 800 x 600 rule out looser
    // tests: 600 x 800 has the same area with the sides swapped, and 800 x 601 is one pixel too
    // high.
    const struct {
        QSize schermo;
        Qt::GlobalColor colore;
    } casi[] = {
        {QSize(800, 600), Qt::red},
        {QSize(1024, 768), Qt::blue},
        {QSize(600, 800), Qt::blue},
        {QSize(800, 601), Qt::blue},
    };
    for (const auto& c : casi) {
        frame::SetDimensioniSchermo(c.schermo);
        QDialog d;
        d.setWindowIcon(QIcon(Tinta(Qt::blue)));
        ModuleMain::ImpostaForm(&d);
        EXPECT_EQ(ColoreDi(d.windowIcon()), QColor(c.colore))
            << c.schermo.width() << "x" << c.schermo.height();
    }
}

namespace {

// A window with fields whose key handler is the shared one.
class FinestraCampi : public QDialog, public frame::KeyPreviewHandler {
public:
    // The order of creation is the focus order that the Enter test walks through, so a control
    // inserted here changes the expected next one.
    FinestraCampi() {
        new QVBoxLayout(this);
        txtCodice = Controllo<QLineEdit>(this, u"txtCodice"_s);
        cboTipo = Controllo<QComboBox>(this, u"cboTipo"_s);
        cboTipo->addItems({u"Alpha"_s, u"Beta"_s});
        cboCerca = Controllo<QComboBox>(this, u"cboCerca"_s);
        cboCerca->setEditable(true);
        cboCerca->addItems({u"Alpha"_s, u"Beta"_s});
        lstVoci = Controllo<QListWidget>(this, u"lstVoci"_s);
        lstVoci->addItems({u"Uno"_s, u"Due"_s, u"Tre"_s});
        spnQuantita = Controllo<QSpinBox>(this, u"spnQuantita"_s);
        chkStampa = Controllo<QCheckBox>(this, u"chkStampa"_s);
        cmdOK = Controllo<QPushButton>(this, u"cmdOK"_s);
        cmdOK->setText(u"OK"_s);
        // With a default button present, an Enter that slips past the handler presses it and is
        // caught by a click counter.
        cmdOK->setDefault(true);
        for (QWidget* w : findChildren<QWidget*>()) w->setAccessibleName(w->objectName());
    }
    void keyPress(int& keyAscii) override {
        // Recorded before handling, because the handler may change the code through the reference;
        // visti therefore holds what arrived, not what came out.
        visti << keyAscii;
        if (gestore)
            gestore(keyAscii);
        else
            ModuleMain::GestisciTastiForm(this, keyAscii);
    }

    QLineEdit* txtCodice;
    QComboBox* cboTipo;
    QComboBox* cboCerca;
    QListWidget* lstVoci;
    QSpinBox* spnQuantita;
    QCheckBox* chkStampa;
    QPushButton* cmdOK;
    QList<int> visti;
    std::function<void(int&)> gestore;
};

class TastiTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // Without this call the window gets no key preview and keyPress is not reached.
        ModuleMain::ImpostaForm(&f);
        f.show();
    }
    FinestraCampi f;
};

}  // namespace

TEST_F(TastiTest, EnterMovesFromFieldsToTheNextControl) {
    const auto premuto = Spia(f.cmdOK, &QPushButton::clicked);
    const auto invio = Spia(f.txtCodice, &QLineEdit::returnPressed);
    f.txtCodice->setText(u"abc"_s);
    const struct {
        QWidget* da;
        QWidget* a;
    } casi[] = {
        {f.txtCodice, f.cboTipo},   {f.cboTipo, f.cboCerca},      {f.cboCerca, f.lstVoci},
        {f.lstVoci, f.spnQuantita}, {f.spnQuantita, f.chkStampa},
    };
    // Each case sets its own starting focus, so a wrong move in one doesn't carry over into the
    // next.
    for (const auto& c : casi) {
        c.da->setFocus();
        ASSERT_EQ(f.focusWidget(), c.da);
        Premi(c.da, Qt::Key_Return, u"\r"_s);
        EXPECT_EQ(f.focusWidget(), c.a) << c.da->objectName().toStdString();
    }
    EXPECT_EQ(f.txtCodice->text(), u"abc"_s);
    EXPECT_EQ(invio->count(), 0);    // the field never saw the key
    EXPECT_EQ(premuto->count(), 0);  // nor did the default button
}

TEST_F(TastiTest, EnterOnOtherControlsIsTheirs) {
    const auto premuto = Spia(f.cmdOK, &QPushButton::clicked);
    f.cmdOK->setFocus();
    Premi(f.cmdOK, Qt::Key_Return, u"\r"_s);
    EXPECT_EQ(premuto->count(), 1);
    EXPECT_EQ(f.focusWidget(), f.cmdOK);

    f.chkStampa->setFocus();
    // Called directly so the code can be inspected afterwards: 13 left unchanged means Enter was
    // not consumed for a check box.
    int codice = 13;
    ModuleMain::GestisciTastiForm(&f, codice);
    EXPECT_EQ(codice, 13);
    EXPECT_EQ(f.focusWidget(), f.chkStampa);
}

TEST_F(TastiTest, Backspace) {
    f.lstVoci->setCurrentRow(1);
    f.lstVoci->setFocus();
    Premi(f.lstVoci, Qt::Key_Backspace, u"\b"_s);
    EXPECT_TRUE(f.lstVoci->selectedItems().isEmpty());
    // Clearing the selection alone is not enough: the current row must go as well, from 1 to -1.
    EXPECT_EQ(f.lstVoci->currentRow(), -1);

    f.cboTipo->setCurrentIndex(1);
    f.cboTipo->setFocus();
    Premi(f.cboTipo, Qt::Key_Backspace, u"\b"_s);
    EXPECT_EQ(f.cboTipo->currentIndex(), -1);

    // Where the user types, Backspace deletes a character.
    f.cboCerca->setCurrentIndex(1);
    // The cursor must stand at the end without a selection, so that Backspace turns "Beta" into
    // "Bet".
    f.cboCerca->lineEdit()->end(false);
    f.cboCerca->setFocus();
    Premi(f.cboCerca, Qt::Key_Backspace, u"\b"_s);
    EXPECT_EQ(f.cboCerca->currentText(), u"Bet"_s);

    f.txtCodice->setText(u"abc"_s);
    f.txtCodice->setFocus();
    Premi(f.txtCodice, Qt::Key_Backspace, u"\b"_s);
    EXPECT_EQ(f.txtCodice->text(), u"ab"_s);
}

TEST_F(TastiTest, HandlerSeesEachCharacterOnceAndMayChangeIt) {
    // Traced: 'a' is 97 and becomes 97 - 97 + 65 = 65, 'A'. 'x' becomes 0, which the second test
    // leaves alone, and no character reaches the field. '1' and 0xE0 lie outside a to z and pass
    // unchanged.
    f.gestore = [](int& k) {
        if (k == 'x') k = 0;                          // swallowed
        if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';  // given as a capital
    };
    f.txtCodice->setFocus();
    Premi(f.txtCodice, Qt::Key_A, u"a"_s);
    Premi(f.txtCodice, Qt::Key_X, u"x"_s);
    Premi(f.txtCodice, Qt::Key_1, u"1"_s);
    Premi(f.txtCodice, Qt::Key_Agrave, u"à"_s);
    Premi(f.txtCodice, Qt::Key_Left);  // no character: not the handler's
    EXPECT_EQ(f.txtCodice->text(), u"A1à"_s);
    EXPECT_EQ(f.visti, (QList<int>{'a', 'x', '1', 0xE0}));

    // Enter that the field ignores travels on to the window: the handler still sees it once.
    f.visti.clear();
    // Leaves 13 as it is, so Enter goes its normal way and ends up pressing the default button
    // once.
    f.gestore = [](int&) {};
    const auto premuto = Spia(f.cmdOK, &QPushButton::clicked);
    Premi(f.txtCodice, Qt::Key_Return, u"\r"_s);
    EXPECT_EQ(f.visti, QList<int>{13});
    EXPECT_EQ(premuto->count(), 1);
}

TEST_F(TastiTest, OnlyWindowsThatAskForKeys) {
    // Set up, but without a handler of its own: Enter presses the default button.
    QDialog d;
    new QVBoxLayout(&d);
    auto* txt = Controllo<QLineEdit>(&d, u"txtNome"_s);
    auto* ok = Controllo<QPushButton>(&d, u"cmdOK"_s);
    ok->setDefault(true);
    ModuleMain::ImpostaForm(&d);
    d.show();
    const auto premuto = Spia(ok, &QPushButton::clicked);
    txt->setFocus();
    Premi(txt, Qt::Key_Return, u"\r"_s);
    EXPECT_EQ(premuto->count(), 1);
    EXPECT_EQ(d.focusWidget(), txt);

    // A handler but no set-up: no key preview.
    FinestraCampi g;
    g.show();
    g.txtCodice->setFocus();
    Premi(g.txtCodice, Qt::Key_A, u"a"_s);
    EXPECT_TRUE(g.visti.isEmpty());
    EXPECT_EQ(g.txtCodice->text(), u"a"_s);
}

TEST_F(TastiTest, DirectCalls) {
    f.txtCodice->setFocus();
    int lettera = 'a';
    ModuleMain::GestisciTastiForm(&f, lettera);
    EXPECT_EQ(lettera, 'a');
    EXPECT_EQ(f.focusWidget(), f.txtCodice);

    int invio = 13;
    // With no window there is no focus to move, so the code must come back unchanged.
    ModuleMain::GestisciTastiForm(nullptr, invio);
    EXPECT_EQ(invio, 13);

    // A field inside a grid belongs to the grid, which keeps Enter.
    auto* griglia = Controllo<QTableWidget>(&f, u"grdRighe"_s);
    griglia->setRowCount(1);
    griglia->setColumnCount(1);
    // Made without a parent because setCellWidget hands it to the grid, which then owns it.
    auto* cella = new QLineEdit;
    griglia->setCellWidget(0, 0, cella);
    cella->setFocus();
    ASSERT_EQ(f.focusWidget(), cella);
    // invio still holds 13 from the null call above, so it can be used again here.
    ModuleMain::GestisciTastiForm(&f, invio);
    EXPECT_EQ(invio, 13);
}

class AttesaTest : public RootedTest {};

// With no animation file in place the window must still open and close, with a null movie and an
// empty label.
TEST_F(AttesaTest, WaitWindowWithoutAnimation) {
    frmAttesa w;
    EXPECT_FALSE(w.isModal());
    EXPECT_EQ(w.Animazione, nullptr);
    EXPECT_EQ(w.GifTest->movie(), nullptr);
    EXPECT_TRUE(w.lblProg->text().isEmpty());
    w.Mostra();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AttesaTest, WaitWindowAnimates) {
    // A 1 x 1 picture, spelled in other letter case than the program asks for.
    static const char gif[] =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00"
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
    QFile f(host(u"Attendere.GIF"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The data contains zero bytes, so its length comes from sizeof rather than from a string
    // function; the 1 taken off is the terminator that the literal adds.
    f.write(gif, sizeof gif - 1);
    // Closing flushes the bytes to disk, which must happen before the window is constructed, since
    // the movie is expected to be loaded and running right after construction, before show.
    f.close();

    frmAttesa w;
    ASSERT_NE(w.Animazione, nullptr);
    EXPECT_EQ(w.GifTest->movie(), w.Animazione);
    EXPECT_EQ(w.Animazione->state(), QMovie::Running);
    EXPECT_FALSE(w.isModal());
    w.show();
    EXPECT_TRUE(w.close());
}
