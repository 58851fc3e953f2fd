/*
 * Exercises the order line dialog, from the choice of an article to the row written in the order
 * grid. The fixture stores articles, prices and one colour, then opens the dialog on a grid that
 * the test keeps and reads afterwards. A line is built in a fixed order: article, series, colour,
 * quantity, unit, with each step opening the next field, and the colour step also settling type,
 * cost, price and unit. Some tests go through real key and mouse events, others call the focus
 * handlers directly. Derived fixtures change the company, the product lines or the row being
 * edited.
 */
#include "OrderEntryFixture.h"

#include "orderentry/ModuloRigaOrdine.h"
#include "orderentry/frmRigaOrdine.h"
#include "archives/frmSearchArt.h"
#include "base/Traduzione.h"
#include "support/CatenaTab.h"
#include "support/ClicVeloce.h"
#include "support/Copione.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <functional>

namespace {

using testsupport::Attiva;
using testsupport::Digita;
using testsupport::DigitaTesto;

class RigaOrdineTest : public OrderEntryTest {
protected:
    void SetUp() override {
        OrderEntryTest::SetUp();
        articolo("ART1", 1, "Flanella");
        articolo("ART2", 2, "Velluto");
        // Article 1 has two prices, told apart by type and cost: A with 1 is 12,50 and B with 2 is
        // 15,00. Stored colour 001 carries A and 1, so it leads to the first; a whole colour card
        // has both to choose from.
        prezzo("A1", 1, "12,50", "A", "1");
        prezzo("A1", 1, "15,00", "B", "2");
        prezzo("A1", 2, "9,00");
        colore("ART1", "001", "A", "1");
        carica();
    }
    // Mode, area, grid and row are set before Form_Load, which builds the form from them. The grid
    // is lent by pointer, so what the dialog writes can be read in the fixture's own griglia. Row
    // 0 goes with "ADD", where the dialog finds the row itself.
    std::unique_ptr<frmRigaOrdine> apri(const QString& funz = "ADD", int riga = 0) {
        auto d = std::make_unique<frmRigaOrdine>();
        d->FUNZ = funz;
        d->codiceArea = "001";
        d->Griglia = &griglia;
        d->Row = riga;
        d->Form_Load();
        return d;
    }
    // The first 18 characters of an entry hold the code, padded with blanks, and the rest is not
    // compared. A code that is not in the list leaves the selection as it was.
    static void scegli(frmRigaOrdine& d, const QString& codice) {
        for (int i = 0; i < d.cmbArticolo->count(); ++i)
            if (d.cmbArticolo->itemText(i).left(18).trimmed() == codice) d.cmbArticolo->setCurrentIndex(i);
    }
    // Setting the text does not move the focus, so the handler that checks the colour is called by
    // hand.
    static void coloreDigitato(frmRigaOrdine& d, const QString& c) {
        d.txtColore->setText(c);
        d.txtColore_LostFocus();
    }
    // The units in list order, joined with bars; an empty list gives an empty string.
    static QString unita(const frmRigaOrdine& d) {
        QStringList u;
        for (int i = 0; i < d.cmbUM->count(); ++i) u << d.cmbUM->itemText(i);
        return u.join('|');
    }
    // Names the enabled ones among these five widgets, in the order a line is filled in, so one
    // string comparison shows how far the line has opened.
    static QString abilitati(const frmRigaOrdine& d) {
        QStringList a;
        for (QWidget* w : {static_cast<QWidget*>(d.txtSerie), static_cast<QWidget*>(d.txtColore),
                           static_cast<QWidget*>(d.txtQta), static_cast<QWidget*>(d.cmbUM),
                           static_cast<QWidget*>(d.cmdConferma)})
            if (w->isEnabled()) a << w->objectName();
        return a.join(' ');
    }
    // The field with the focus; an editable combo's own text box stands for the combo.
    static QString fuoco(const frmRigaOrdine& d) {
        QWidget* w = d.focusWidget();
        if (!w) return QString();
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
        return w->objectName();
    }
    // Ten cells joined by nine bars, so an untouched row reads as nine bars and nothing else.
    QString riga(int r) const {
        QStringList c;
        for (int k = 0; k <= 9; ++k) c << griglia.TextMatrix(r, k);
        return c.join('|');
    }

    // The dialogs hold a pointer to this grid, so it has to outlive them; each test keeps its
    // dialog in a local variable, which goes first.
    Griglia griglia;
};

// A line typed from the keyboard as staff do it: the fields open one after the other, Enter moves
// on, and "Conferma" writes the first free row.
TEST_F(RigaOrdineTest, RigaDigitataDallaTastiera) {
    auto d = apri();
    Attiva(d.get());
    ASSERT_EQ(fuoco(*d), "cmbArticolo");
    EXPECT_EQ(abilitati(*d), "");

    DigitaTesto(d.get(), "a");
    EXPECT_EQ(d->cmbArticolo->currentText(), "A") << "the first key is the text";
    ASSERT_NE(d->cmbArticolo->completer(), nullptr);
    EXPECT_TRUE(d->cmbArticolo->completer()->popup()->isVisible()) << "the first key opens the list";
    DigitaTesto(d.get(), "RT1");
    // The list closes; the window system gives the dialog back its activation.
    d->cmbArticolo->completer()->popup()->hide();
    Attiva(d.get());
    Digita(d.get(), Qt::Key_Return);
    EXPECT_EQ(d->lblDescrArticolo->text(), "Flanella");
    EXPECT_EQ(fuoco(*d), "txtSerie");
    EXPECT_EQ(abilitati(*d), "txtSerie");

    DigitaTesto(d.get(), "s1");
    Digita(d.get(), Qt::Key_Return);
    EXPECT_EQ(d->txtSerie->text(), "S1");
    EXPECT_EQ(fuoco(*d), "txtColore");
    EXPECT_EQ(abilitati(*d), "txtSerie txtColore");

    DigitaTesto(d.get(), "1");
    Digita(d.get(), Qt::Key_Return);
    // Digits are pushed to the right of a twelve character field: eleven blanks and the 1.
    EXPECT_EQ(d->txtColore->text(), "           1");
    // The price list's unit is chosen with the colour, and a chosen unit makes the line confirmable.
    EXPECT_EQ(fuoco(*d), "txtQta");
    EXPECT_EQ(d->cmbUM->currentText(), "MT");
    EXPECT_EQ(abilitati(*d), "txtSerie txtColore txtQta cmdConferma");
    // Colour 1 is not stored for the article; with no check it is taken as it is.
    EXPECT_TRUE(boxTexts().isEmpty());

    // The point is turned into a comma and the x is dropped, so "2.5x" leaves "2,5".
    DigitaTesto(d.get(), "2.5x");
    EXPECT_EQ(d->txtQta->text(), "2,5");
    Digita(d.get(), Qt::Key_Return);
    EXPECT_EQ(fuoco(*d), "cmbUM");
    EXPECT_EQ(d->cmbUM->currentText(), "MT");
    EXPECT_EQ(abilitati(*d), "txtSerie txtColore txtQta cmbUM cmdConferma");

    d->cmdConferma->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->RigaScritta, 1);
    // Sections 0 to 8 leave out the price cell. Type and cost are empty because colour 1 has no
    // stored row, and the colour is written without its padding.
    EXPECT_EQ(riga(1).section('|', 0, 8), "01|ART1|Flanella|S1|1|||2,5|MT");
}

// One Return on the article code takes the article and goes on to the series, whether the list
// the first key opened is still open (the key then reaches the list), an entry was picked in it,
// or it was closed.
TEST_F(RigaOrdineTest, ArticoloPresoConUnSoloInvio) {
    struct Caso {
        const char* nome;
        const char* digitato;
        bool giu;     // Down in the list before Return
        bool chiusa;  // the list closed before Return
        const char* descrizione;
    };
    const Caso casi[] = {
        {"codice intero, lista aperta", "ART1", false, false, "Flanella"},
        {"voce scelta nella lista", "ART2", true, false, "Velluto"},
        {"lista chiusa", "ART2", false, true, "Velluto"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        auto d = apri();
        Attiva(d.get());
        DigitaTesto(d.get(), c.digitato);
        QAbstractItemView* lista = d->cmbArticolo->completer()->popup();
        // The cases differ in what happens to the list before Return, so each must start with the
        // list really open; otherwise they would all test the closed one.
        ASSERT_TRUE(lista->isVisible());
        if (c.chiusa) {
            lista->hide();
            Attiva(d.get());
        }
        // Down moves into the list, so the Return that follows takes a picked entry and not just
        // the typed text.
        if (c.giu) testsupport::PremiTasto(d.get(), Qt::Key_Down);
        testsupport::PremiTasto(d.get(), Qt::Key_Return);
        EXPECT_FALSE(lista->isVisible());
        EXPECT_EQ(d->lblDescrArticolo->text(), c.descrizione);
        EXPECT_EQ(fuoco(*d), "txtSerie");
    }
}

// After the unit Tab goes to "Conferma", never to a control out of sight, then to "Chiudi".
TEST_F(RigaOrdineTest, DopoLUnitaTabVaAConferma) {
    auto d = apri();
    Attiva(d.get());
    scegli(*d, "ART1");
    d->txtSerie->setFocus();
    // The colour handler brings the price list's unit and opens the quantity, which must be
    // enabled before it can take the focus below.
    coloreDigitato(*d, "001");
    d->txtQta->setFocus();
    DigitaTesto(d.get(), "3");
    Digita(d.get(), Qt::Key_Return);
    ASSERT_EQ(fuoco(*d), "cmbUM");
    QStringList fermate;
    for (int i = 0; i < 2; ++i) {
        testsupport::PremiTasto(d.get(), Qt::Key_Tab);
        fermate << fuoco(*d);
    }
    EXPECT_EQ(fermate, (QStringList{"cmdConferma", "cmdAnnulla"}));
    // Two steps back from "Chiudi": the first lands on "Conferma", the second on the unit.
    testsupport::PremiTasto(d.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    testsupport::PremiTasto(d.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(fuoco(*d), "cmbUM") << "Shift+Tab goes back the same way";
}

// The quantity is corrected from the keyboard as in any text field; only Backspace is refused.
TEST_F(RigaOrdineTest, QuantitaCorrettaDallaTastiera) {
    // A key together with the text it carries. The quantity filter works on character codes, so
    // editing keys have to arrive with the control character they bring along.
    struct Tasto {
        int tasto;
        Qt::KeyboardModifiers mod;
        QString testo;
    };
    // Ctrl+A carries character 1 and Delete 127, which FiltraTastoQuantita lets through; Backspace
    // carries 8, which it turns into 0.
    const Tasto tuttoCtrlA{Qt::Key_A, Qt::ControlModifier, QString(QChar(1))};
    const Tasto canc{Qt::Key_Delete, Qt::NoModifier, QString(QChar(127))};
    // A Delete can also come with no text at all, leaving no character to filter, so both forms
    // are tried.
    const Tasto cancSenzaTesto{Qt::Key_Delete, Qt::NoModifier, QString()};
    const Tasto inizio{Qt::Key_Home, Qt::NoModifier, QString()};
    const Tasto selFine{Qt::Key_End, Qt::ShiftModifier, QString()};
    const Tasto indietro{Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8))};
    const struct {
        const char* caso;
        std::vector<Tasto> tasti;
        const char* poi;
        const char* atteso;
    } casi[] = {
        {"Ctrl+A then typing over", {tuttoCtrlA}, "40", "40"},
        {"Delete at the start", {inizio, canc}, "", "0"},
        {"Delete without text", {inizio, cancSenzaTesto}, "", "0"},
        {"Shift+End from the start, typed over", {inizio, selFine}, "7", "7"},
        {"Backspace does nothing", {indietro}, "", "10"},
    };
    for (const auto& c : casi) {
        auto d = apri();
        Attiva(d.get());
        scegli(*d, "ART1");
        d->cmbArticolo_LostFocus();
        coloreDigitato(*d, "001");
        // A disabled widget cannot take the focus, so the field is opened by hand before setFocus.
        d->txtQta->setEnabled(true);
        d->txtQta->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(fuoco(*d), "txtQta") << c.caso;
        DigitaTesto(d.get(), "10");
        // The events go straight to the quantity field with exactly the text given in the table.
        // With "10" in the field, Home and then Delete remove the 1 and leave "0".
        for (const auto& t : c.tasti) {
            QKeyEvent giu(QEvent::KeyPress, t.tasto, t.mod, t.testo);
            QApplication::sendEvent(d->txtQta, &giu);
            QKeyEvent su(QEvent::KeyRelease, t.tasto, t.mod, t.testo);
            QApplication::sendEvent(d->txtQta, &su);
        }
        DigitaTesto(d.get(), c.poi);
        EXPECT_EQ(d->txtQta->text(), c.atteso) << c.caso;
    }
}

TEST_F(RigaOrdineTest, ColoreMemorizzatoDaTipoCostoEPrezzo) {
    auto d = apri();
    scegli(*d, "ART1");
    coloreDigitato(*d, "001");
    EXPECT_EQ(d->txtColore->text(), "         001");
    EXPECT_EQ(d->txtTipoColore->text(), "A");
    EXPECT_EQ(d->txtCodiceCosto->text(), "1");
    // Type A and cost 1 come from the stored colour and pick one price out of the article's two.
    EXPECT_TRUE(d->Prezzo().contains("12,50")) << d->Prezzo().toStdString();
    EXPECT_FALSE(d->Prezzo().contains("15,00"));
    // isHidden tells whether the widget itself was hidden, so it gives an answer even when the
    // window is not on screen, where isVisible would be false for everything.
    EXPECT_FALSE(d->lblPrezzo->isHidden());
    EXPECT_TRUE(d->ListPrezzi->isHidden());
    EXPECT_TRUE(d->txtQta->isEnabled());
}

TEST_F(RigaOrdineTest, CartellaIntera) {
    auto d = apri();
    scegli(*d, "ART1");
    // With an article chosen, an empty colour means the whole colour card: it becomes T+CC, the
    // quantity is preset to 1 and pieces are the only unit left. No single type and cost apply, so
    // the prices are offered in a list.
    coloreDigitato(*d, "");
    EXPECT_EQ(d->txtColore->text(), "T+CC        ");
    EXPECT_EQ(d->txtQta->text(), "1");
    EXPECT_EQ(unita(*d), "N.");
    EXPECT_EQ(d->cmbUM->currentText(), "N.");
    ASSERT_FALSE(d->ListPrezzi->isHidden());
    EXPECT_TRUE(d->lblPrezzo->isHidden());
    ASSERT_EQ(d->ListPrezzi->count(), 2);
    EXPECT_TRUE(d->cmdConferma->isEnabled());

    // The second row is the B and 2 price. Picking it has to put type, cost and price of that row
    // in the grid, although the line's colour has none of its own.
    d->ListPrezzi->setCurrentRow(1);
    d->cmdConferma_Click();
    EXPECT_EQ(griglia.TextMatrix(1, Griglia::colColore), "T+CC");
    EXPECT_EQ(griglia.TextMatrix(1, Griglia::colTipo), "B");
    EXPECT_EQ(griglia.TextMatrix(1, Griglia::colCosto), "2");
    EXPECT_EQ(griglia.TextMatrix(1, Griglia::colPrezzo).trimmed(), "15,00");
}

TEST_F(RigaOrdineTest, CartellaInteraSenzaSceltaScriveTuttiIPrezzi) {
    auto d = apri();
    scegli(*d, "ART1");
    // A blank counts as an empty colour. With no row picked in the list, both prices go into the
    // one cell.
    coloreDigitato(*d, " ");
    d->cmdConferma_Click();
    const QString prezzo = griglia.TextMatrix(1, Griglia::colPrezzo);
    // One carriage return separates two prices, so a count of 1 means both were written.
    EXPECT_EQ(prezzo.count('\r'), 1) << prezzo.toStdString();
    // The row has to be tall enough for two lines of text; greater than twice the spacing less one
    // means at least twice the spacing in whole pixels.
    EXPECT_GT(d->AltezzaRiga, d->lblPrezzo->fontMetrics().lineSpacing() * 2 - 1);
}

TEST_F(RigaOrdineTest, ColoreSenzaArticoloResta) {
    auto d = apri();
    // Without an article an empty colour stays empty and is not turned into the whole card.
    coloreDigitato(*d, "");
    EXPECT_EQ(d->txtColore->text().trimmed(), "");
}

struct CasoNorma {
    // The text is given as typed; articolo tells whether an article is chosen and duve whether
    // digits stay where they were typed. The result has twelve characters.
    const char* digitato;
    bool articolo;
    bool duve;
    const char* atteso;
};

class NormaColore : public ::testing::TestWithParam<CasoNorma> {};

TEST_P(NormaColore, DodiciCaratteri) {
    const auto& c = GetParam();
    EXPECT_EQ(ModuloRigaOrdine::NormalizzaColore(c.digitato, c.articolo, c.duve), QString(c.atteso));
}

// The text is trimmed, put in capitals and cut to twelve characters. Digits alone go to the right,
// so "12" gets ten blanks before it, unless duve is set; anything with a letter goes to the left.
// Empty text becomes T+CC only when there is an article.
INSTANTIATE_TEST_SUITE_P(
    Casi, NormaColore,
    ::testing::Values(CasoNorma{"12", true, false, "          12"}, CasoNorma{"12", true, true, "12          "},
                      CasoNorma{" 7 ", true, false, "           7"}, CasoNorma{"ab12", true, false, "AB12        "},
                      CasoNorma{"ab12", true, true, "AB12        "}, CasoNorma{"", true, false, "T+CC        "},
                      CasoNorma{"", false, false, "            "}, CasoNorma{"t+cc", true, false, "T+CC        "},
                      CasoNorma{"cc", true, false, "CC          "},
                      CasoNorma{"ABCDEFGHIJKLMNO", true, false, "ABCDEFGHIJKL"},
                      CasoNorma{"123456789012", true, false, "123456789012"}));

TEST(NomeDuve, SoloIlNomeEsatto) {
    // Blanks around the name are ignored, but capitals count and nothing may follow it.
    EXPECT_TRUE(ModuloRigaOrdine::NumeriColoreComeDigitati(" DUVE "));
    EXPECT_FALSE(ModuloRigaOrdine::NumeriColoreComeDigitati("Duve"));
    EXPECT_FALSE(ModuloRigaOrdine::NumeriColoreComeDigitati("DUVE SPA"));
}

class RigaOrdineDuve : public RigaOrdineTest {
protected:
    // This name makes NumeriColoreComeDigitati true, so the tests built on this fixture keep
    // numeric colours on the left.
    QString nomeAzienda() const override { return "DUVE"; }
};

TEST_F(RigaOrdineDuve, ColoreNumericoComeDigitato) {
    auto d = apri();
    scegli(*d, "ART2");
    coloreDigitato(*d, "12");
    // Under other company names the same 12 would end up behind ten blanks. In the grid both forms
    // read "12", as the padding is not written.
    EXPECT_EQ(d->txtColore->text(), "12          ");
    d->txtQta->setText("1");
    d->txtQta_LostFocus();
    d->cmdConferma_Click();
    EXPECT_EQ(griglia.TextMatrix(1, Griglia::colColore), "12");
}

struct CasoControllo {
    const char* nome;
    int livello;
    const char* articolo;
    const char* colore;
    int risposta;  // 0: no question expected
    const char* coloreAtteso;
    // Type and cost glued together as they stand after the colour has been handled; "A1" is type A
    // and cost 1.
    const char* tipoCosto;
};

class ControlloColore : public RigaOrdineTest, public ::testing::WithParamInterface<CasoControllo> {};

TEST_P(ControlloColore, LivelloERisposta) {
    const auto& c = GetParam();
    // The level decides when an unstored colour raises the question, and is set before the dialog
    // is opened.
    gParametriGenerali.CntArticoloColore = static_cast<qint16>(c.livello);
    auto d = apri();
    Attiva(d.get());
    scegli(*d, c.articolo);
    // Leaving the series opens the colour field. It must be enabled, or the answer No could not
    // put the focus back on it.
    d->txtSerie_LostFocus();
    // The two marks show what the colour step did. They stay "xy" after a No, become "xY" when an
    // unstored colour is taken, since only the cost is put in capitals, and are replaced by "A1"
    // for the stored colour.
    d->txtTipoColore->setText("x");
    d->txtCodiceCosto->setText("y");
    // The answer is queued first because the question is asked inside the colour handler, before
    // coloreDigitato returns.
    if (c.risposta) ui->answer(c.risposta);
    coloreDigitato(*d, c.colore);
    const QStringList attese =
        c.risposta ? QStringList{"Il Colore impostato non e' presente in archivio !!\rConfermi ?"} : QStringList{};
    EXPECT_EQ(boxTexts(), attese);
    if (c.risposta) {
        // The low four bits of the style hold the buttons.
        EXPECT_EQ(ui->messageBoxes().first().style & 0xF, platform::vbYesNo);
    }
    EXPECT_EQ(d->txtColore->text().trimmed(), QString(c.coloreAtteso));
    EXPECT_EQ(d->txtTipoColore->text() + d->txtCodiceCosto->text(), QString(c.tipoCosto));
    // A No undoes the entry: the colour is emptied and focused again, and no price is shown. In
    // the other cases the line goes on to the quantity.
    if (c.risposta == platform::vbNo) {
        EXPECT_EQ(fuoco(*d), "txtColore");
        EXPECT_TRUE(d->Prezzo().isEmpty());
    } else {
        EXPECT_TRUE(d->txtQta->isEnabled());
    }
}

// Level 0 takes 999 without asking. Level 1 asks for it, and also for a colour of ART2, which has
// none stored, but not for the colour card CC. Level 2 asks only where the article has stored
// colours, so ART1 is questioned and ART2 is not. Level 5 behaves like 0.
INSTANTIATE_TEST_SUITE_P(
    Casi, ControlloColore,
    ::testing::Values(
        CasoControllo{"Livello0NonChiede", 0, "ART1", "999", 0, "999", "xY"},
        CasoControllo{"Livello1No", 1, "ART1", "999", platform::vbNo, "", "xy"},
        CasoControllo{"Livello1Si", 1, "ART1", "999", platform::vbYes, "999", "xY"},
        CasoControllo{"Livello1ColoreMemorizzato", 1, "ART1", "001", 0, "001", "A1"},
        CasoControllo{"Livello1CartellaColoriNonChiede", 1, "ART1", "cc", 0, "CC", "xY"},
        CasoControllo{"Livello1ArticoloSenzaColori", 1, "ART2", "5", platform::vbYes, "5", "xY"},
        CasoControllo{"Livello2ArticoloSenzaColori", 2, "ART2", "5", 0, "5", "xY"},
        CasoControllo{"Livello2ArticoloConColoriNo", 2, "ART1", "999", platform::vbNo, "", "xy"},
        CasoControllo{"Livello2ArticoloConColoriSi", 2, "ART1", "999", platform::vbYes, "999", "xY"},
        CasoControllo{"AltroLivelloNonChiede", 5, "ART1", "999", 0, "999", "xY"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Each row of the colour question comes from the translation table in the user's language; a
// translation shorter than the Italian is padded to its length, as every translated caption is.
TEST_F(RigaOrdineTest, DomandaDelColoreNellaLinguaDellUtente) {
    // The table must be loaded before a language other than Italian is used, or there would be
    // nothing to translate from.
    ModuleMain::CaricaDizionario();
    gParametriGenerali.CntArticoloColore = 1;
    const QString prima = "Il Colore impostato non e' presente in archivio !!";
    const QString seconda = "Confermi ?";
    // One pair for each language number from 1 to 6, so language n is entry n - 1. The two rows
    // are translated separately: languages 3 to 5 keep the Italian first row and still have their
    // own second one.
    const std::pair<QString, QString> attese[] = {
        {prima, seconda},
        {"The Colour entered is not in the archive !!", "Confirm ?"},
        {prima, "Confirmer ?"},
        {prima, "Bestätigen ?"},
        {prima, "Confirma ?"},
        {"A Cor indicada não está presente no arquivo !!", "Confirma ?"},
    };
    for (int lingua = 1; lingua <= 6; ++lingua) {
        gLinguaUtente = lingua;
        // Boxes are kept from one round to the next, so they are dropped here; the comparison
        // below expects the single box of this language.
        ui->clear();
        ui->answer(platform::vbYes);
        auto d = apri();
        scegli(*d, "ART1");
        d->txtSerie_LostFocus();
        coloreDigitato(*d, "999");
        const auto& [riga1, riga2] = attese[lingua - 1];
        // "Confirm ?" has nine characters and gets one blank to match the ten of "Confermi ?".
        // leftJustified does not cut, so the longer "Confirmer ?" stays whole.
        EXPECT_EQ(boxTexts(), QStringList{riga1.leftJustified(int(prima.size())) + "\r" +
                                          riga2.leftJustified(int(seconda.size()))})
            << lingua;
    }
}

TEST_F(RigaOrdineTest, FiltroTastiQuantita) {
    // Each pair is the character typed and the one that reaches the field, where 0 means the key
    // is swallowed. The point becomes the decimal comma. Backspace, Return and Escape are
    // swallowed, while 1, 22 and 127 pass so that selecting, pasting and deleting still work.
    const std::pair<int, int> casi[] = {{'0', '0'}, {'9', '9'}, {',', ','}, {'.', ','}, {'-', 0},
                                        {'a', 0},   {' ', 0},   {8, 0},     {'+', 0},   {'e', 0},
                                        {13, 0},    {27, 0},    {1, 1},     {22, 22},   {127, 127}};
    for (const auto& [tasto, atteso] : casi)
        EXPECT_EQ(ModuloRigaOrdine::FiltraTastoQuantita(tasto), atteso) << tasto;

    // Through the window: Backspace does nothing, a letter or a minus sign are refused.
    auto d = apri();
    Attiva(d.get());
    // A new line starts with the quantity closed, so it is opened here to test the keys without
    // filling in the fields before it.
    d->txtQta->setEnabled(true);
    d->txtQta->setFocus();
    DigitaTesto(d.get(), "1-a.5");
    Digita(d.get(), Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(d->txtQta->text(), "1,5");
}

TEST_F(RigaOrdineTest, QuantitaPiana) {
    // The comma is the decimal sign, so "3,000" is three and not three thousand. Useless zeros go
    // on both sides, and a negative number is kept. Zero, empty text and text that is no number
    // give no quantity.
    const std::pair<const char*, const char*> casi[] = {{"007,50", "7,5"}, {"1,5", "1,5"}, {"12", "12"},
                                                       {"-3", "-3"},       {"0", ""},        {"0,0", ""},
                                                       {"", ""},           {"abc", ""},      {"3,000", "3"}};
    // A missing value is read as an empty string, so the table can use "" for every refused
    // quantity.
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(ModuloRigaOrdine::QuantitaPiana(testo).value_or(QString()), QString(atteso)) << testo;

    auto d = apri();
    Attiva(d.get());
    d->txtQta->setEnabled(true);
    // A quantity of zero holds the line back: the focus returns to the field and the unit stays
    // closed. A good one is rewritten in plain form and opens the unit.
    d->txtQta->setText("0");
    d->txtQta_LostFocus();
    EXPECT_EQ(fuoco(*d), "txtQta");
    EXPECT_FALSE(d->cmbUM->isEnabled());
    d->txtQta->setText("007,50");
    d->txtQta_LostFocus();
    EXPECT_EQ(d->txtQta->text(), "7,5");
    EXPECT_TRUE(d->cmbUM->isEnabled());
    EXPECT_EQ(d->cmbUM->currentText(), "MT") << "the first unit is chosen";
    EXPECT_TRUE(d->cmdConferma->isEnabled());
}

TEST_F(RigaOrdineTest, ConfermaSoloDopoLUnitaSenzaListaPrezzi) {
    auto d = apri();
    // Opening the fields up to the unit also opens "Conferma" when the price list is hidden, as it
    // is on a fresh form.
    d->AbilitaCampi(frmRigaOrdine::tabUM);
    EXPECT_TRUE(d->cmdConferma->isEnabled());

    auto e = apri();
    // With the price list on show, the same call leaves "Conferma" closed.
    e->ListPrezzi->show();
    e->AbilitaCampi(frmRigaOrdine::tabUM);
    EXPECT_FALSE(e->cmdConferma->isEnabled());
}

struct CasoConferma {
    const char* nome;
    bool articolo;
    const char* colore;
    const char* qta;
    bool unita;
    // An empty message marks a case that has to succeed; campo is then not used.
    const char* messaggio;
    const char* campo;
};

class ControlliConferma : public RigaOrdineTest, public ::testing::WithParamInterface<CasoConferma> {};

TEST_P(ControlliConferma, PrimoControlloFallito) {
    const auto& c = GetParam();
    auto d = apri();
    Attiva(d.get());
    {
        // With signals blocked, choosing the article or the unit does not start the dialog's
        // handlers, which could fill or move other fields. The block ends with these braces, so
        // what follows runs as usual.
        const QSignalBlocker b1(d->cmbArticolo), b2(d->cmbUM);
        if (c.articolo) scegli(*d, "ART1");
        // Index -1 means that no unit is chosen.
        d->cmbUM->setCurrentIndex(c.unita ? 0 : -1);
    }
    // The text is in the box but matches no entry, which the check treats as no article.
    if (!c.articolo) d->cmbArticolo->setEditText("NOART");
    d->txtColore->setText(c.colore);
    d->txtQta->setText(c.qta);
    // Every child is opened so that the focus can land on whichever field the failed check names.
    // Each failing case has just one thing wrong, so the message shows which check stopped it.
    for (QWidget* w : d->findChildren<QWidget*>()) w->setEnabled(true);
    d->cmdConferma_Click();
    if (!*c.messaggio) {
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_EQ(griglia.TextMatrix(1, Griglia::colArticolo), "ART1");
        return;
    }
    EXPECT_EQ(boxTexts(), QStringList{c.messaggio});
    EXPECT_EQ(ui->messageBoxes().first().style & 0xF, platform::vbOKOnly);
    EXPECT_EQ(fuoco(*d), QString(c.campo));
    // A refused line must not leave a half-written row: all ten cells are still empty.
    EXPECT_EQ(riga(1), "|||||||||") << "nothing written";
    EXPECT_TRUE(d->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ControlliConferma,
    ::testing::Values(
        CasoConferma{"ArticoloNonInLista", false, "001", "1", true, "Articolo Obbligatorio", "cmbArticolo"},
        CasoConferma{"ColoreVuoto", true, "  ", "1", true, "Colore Obbligatorio", "txtColore"},
        CasoConferma{"QuantitaZero", true, "001", "0,0", true, "Quantita' Obbligatoria", "txtQta"},
        CasoConferma{"QuantitaVuota", true, "001", "", true, "Quantita' Obbligatoria", "txtQta"},
        CasoConferma{"QuantitaNonNumero", true, "001", "x", true, "Quantita' Obbligatoria", "txtQta"},
        CasoConferma{"SenzaUnita", true, "001", "1", false, "UM Obbligatoria", "cmbUM"},
        CasoConferma{"QuantitaNegativa", true, "001", "-3", true, "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(RigaOrdineTest, RigaNuovaNellaPrimaLiberaOInFondo) {
    griglia.SetRows(4);
    griglia.SetTextMatrix(1, Griglia::colRiga, "01");
    griglia.SetTextMatrix(3, Griglia::colRiga, "03");
    // Writes one more line with a new dialog each time and returns the row it went to.
    auto scrivi = [&] {
        auto d = apri();
        scegli(*d, "ART2");
        coloreDigitato(*d, "7");
        d->txtQta->setText("1");
        d->txtQta_LostFocus();
        d->cmdConferma_Click();
        return d->RigaScritta;
    };
    // The gap is filled first. The grid is then full, so the second line adds row 4 and the count
    // goes from 4 to 5.
    EXPECT_EQ(scrivi(), 2);
    EXPECT_EQ(griglia.TextMatrix(2, Griglia::colRiga), "02");
    EXPECT_EQ(scrivi(), 4) << "every row in use: one more";
    EXPECT_EQ(griglia.Rows(), 5);
    EXPECT_EQ(griglia.TextMatrix(4, Griglia::colRiga), "04");
    // The number is padded to two digits, so 7 becomes "07"; a longer one is not cut.
    EXPECT_EQ(ModuloRigaOrdine::NumeroRiga(100), "100");
    EXPECT_EQ(ModuloRigaOrdine::NumeroRiga(7), "07");
}

TEST_F(RigaOrdineTest, ChiudiNonScriveNulla) {
    auto d = apri();
    scegli(*d, "ART2");
    coloreDigitato(*d, "7");
    d->txtQta->setText("1");
    d->txtQta_LostFocus();
    // The line is complete at this point, so the empty row below is due to "Chiudi" and not to a
    // failed check.
    d->cmdAnnulla->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(d->RigaScritta, 0);
    EXPECT_EQ(riga(1), "|||||||||");
    // On closing the dialog lets go of the grid pointer, which is why the rows are read through
    // the fixture.
    EXPECT_EQ(d->Griglia, nullptr);
}

class RigaOrdineVar : public RigaOrdineTest {
protected:
    void SetUp() override {
        RigaOrdineTest::SetUp();
        // The cells follow the column order of the grid. The unit YD differs from the MT of the
        // price list, and the old price is a word no look-up could give, so the tests can tell
        // kept values from fresh ones. Row 1 stays empty to show that a change does not go to the
        // first free row.
        const QStringList celle{"02", "ART1", "Flanella", "S1", "001", "A", "1", "3", "YD", "vecchio"};
        for (int k = 0; k < celle.size(); ++k) griglia.SetTextMatrix(2, k, celle[k]);
    }
};

TEST_F(RigaOrdineVar, RigaRiproposta) {
    auto d = apri("VAR", 2);
    EXPECT_EQ(d->lblDescrArticolo->text(), "Flanella");
    EXPECT_EQ(d->txtSerie->text(), "S1");
    EXPECT_EQ(d->txtColore->text(), "         001");
    EXPECT_EQ(d->txtQta->text(), "3");
    EXPECT_EQ(d->cmbUM->currentText(), "YD") << "the line's own unit";
    // A changed line opens with everything enabled, unlike a new one, whose fields open one by
    // one.
    for (QWidget* w : {static_cast<QWidget*>(d->cmbArticolo), static_cast<QWidget*>(d->cmdArticolo),
                       static_cast<QWidget*>(d->txtSerie), static_cast<QWidget*>(d->txtColore),
                       static_cast<QWidget*>(d->txtQta), static_cast<QWidget*>(d->cmbUM),
                       static_cast<QWidget*>(d->cmdConferma)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    d->cmdConferma_Click();
    EXPECT_EQ(d->RigaScritta, 2);
    const QString scritta = riga(2);
    EXPECT_EQ(scritta.section('|', 0, 8), "02|ART1|Flanella|S1|001|A|1|3|YD");
    // Section 9 is the price cell, the only one that differs after confirming without a change.
    EXPECT_NE(scritta.section('|', 9), "vecchio") << "the price is looked up again";
    EXPECT_EQ(riga(1), "|||||||||");
}

TEST_F(RigaOrdineVar, ColoreRiconfermatoUnitaDelListino) {
    auto d = apri("VAR", 2);
    d->txtColore_LostFocus();
    EXPECT_EQ(d->cmbUM->currentText(), "MT") << "the price list's unit wins over the line's";
}

TEST_F(RigaOrdineVar, ColoreRiconfermatoUnitaDellaRiga) {
    // A price list whose unit is not in the list leaves the line's unit chosen.
    inTerminale("UPDATE AreeDiVendita SET UM = 'XX'");
    inAzienda("UPDATE Articoli_in_listino SET um = 'XX'");
    griglia.SetTextMatrix(2, Griglia::colUm, "PK");
    auto d = apri("VAR", 2);
    d->txtColore_LostFocus();
    EXPECT_EQ(d->cmbUM->currentText(), "PK");
}

TEST_F(RigaOrdineVar, RigaBloccataDalColoreMemorizzato) {
    // A filled serial cell ties the row to a stored colour. Article, series and colour are then
    // closed, while the quantity can still be changed and confirmed.
    griglia.SetTextMatrix(2, Griglia::colSerialColore, "123");
    auto d = apri("VAR", 2);
    EXPECT_FALSE(d->cmbArticolo->isEnabled());
    EXPECT_FALSE(d->cmdArticolo->isEnabled());
    EXPECT_FALSE(d->txtSerie->isEnabled());
    EXPECT_FALSE(d->txtColore->isEnabled());
    EXPECT_TRUE(d->txtQta->isEnabled());
    d->txtQta->setText("8");
    d->txtQta_LostFocus();
    d->cmdConferma_Click();
    EXPECT_EQ(griglia.TextMatrix(2, Griglia::colQta), "8");
}

TEST_F(RigaOrdineVar, CartellaInteraRipropostaColSuoPrezzo) {
    // Type B and cost 2 belong to the second price of ART1, so row 1 of the list must come up
    // chosen. The quantity 4 is kept, not reset to the 1 that a new whole card gets.
    const QStringList celle{"02", "ART1", "Flanella", "", "T+CC", "B", "2", "4", "N.", ""};
    for (int k = 0; k < celle.size(); ++k) griglia.SetTextMatrix(2, k, celle[k]);
    auto d = apri("VAR", 2);
    ASSERT_FALSE(d->ListPrezzi->isHidden());
    EXPECT_EQ(d->ListPrezzi->currentRow(), 1);
    EXPECT_EQ(d->txtQta->text(), "4");
}

TEST_F(RigaOrdineVar, ColoreNonMemorizzatoChiedeSubito) {
    gParametriGenerali.CntArticoloColore = 1;
    griglia.SetTextMatrix(2, Griglia::colColore, "555");
    // When a line is changed the colour is checked while the form loads, so the answer has to be
    // ready before apri.
    ui->answer(platform::vbYes);
    auto d = apri("VAR", 2);
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(d->txtColore->text().trimmed(), "555");
}

struct CasoUnita {
    const char* nome;
    int tipologia;
    const char* articolo;
    const char* colore;
    // apertura is the list of units when the form opens, dopo the one after article and colour are
    // in.
    const char* apertura;
    const char* dopo;
};

class UnitaPerTipo : public RigaOrdineTest, public ::testing::WithParamInterface<CasoUnita> {};

TEST_P(UnitaPerTipo, Elenco) {
    const auto& c = GetParam();
    datiAzienda("TESSITURA ROSSI", c.tipologia);
    // The company type is set in the stored data and in the global variable, both before the
    // dialog is opened, because the unit list is already filled when the form loads.
    gTipoAzienda = ModuleMain::TestoTipologia(c.tipologia);
    inAzienda("UPDATE Articoli SET CodiceTaglia = 'G1' WHERE Articolo = 'ART1'");
    // The second size is blank and must be skipped, so the list reads 44, 48, XL without a gap.
    inAzienda("INSERT INTO Taglie (Codice, Taglia1, Taglia2, Taglia3, Taglia4) VALUES ('G1', '44', ' ', '48', 'XL')");
    auto d = apri();
    EXPECT_EQ(unita(*d), QString(c.apertura));
    // Type 3 sells by size: the unit box holds the sizes of the article and the series is hidden.
    EXPECT_EQ(d->txtSerie->isHidden(), c.tipologia == 3);
    EXPECT_EQ(d->lblUM->text(), c.tipologia == 3 ? "Taglia" : "UM");
    scegli(*d, c.articolo);
    if (c.tipologia == 3) {
        EXPECT_TRUE(d->txtColore->isEnabled()) << "the hidden series is passed over";
    }
    coloreDigitato(*d, c.colore);
    EXPECT_EQ(unita(*d), QString(c.dopo));
}

// For types 1 and 2 a whole card or a colour card leaves only N., while a single colour keeps the
// full list. For type 3 the list is empty until an article is chosen, and stays empty for ART2,
// which has no size group.
INSTANTIATE_TEST_SUITE_P(
    Casi, UnitaPerTipo,
    ::testing::Values(CasoUnita{"Lanificio", 0, "ART1", "001", "MT|YD|PRMT|PRYD|MQ|N.|PK|TIR", "MT|YD|PRMT|PRYD|MQ|N.|PK|TIR"},
                      CasoUnita{"Filatura", 1, "ART1", "001", "KG|PRKG|N.|PK|FC", "KG|PRKG|N.|PK|FC"},
                      CasoUnita{"FilaturaCartellaIntera", 1, "ART1", "", "KG|PRKG|N.|PK|FC", "N."},
                      CasoUnita{"TessutiSpecialiCartella", 2, "ART1", "CC", "MT|YD|PRMT|PRYD|MQ|N.|PK|TIR", "N."},
                      CasoUnita{"ConfezioneTaglie", 3, "ART1", "001", "", "44|48|XL"},
                      CasoUnita{"ConfezioneSenzaTaglie", 3, "ART2", "001", "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

class RigaOrdineLinee : public RigaOrdineTest {
protected:
    std::vector<std::pair<QString, QString>> linee() const override { return {{"01", "Uomo"}, {"02", "Donna"}}; }
    QString lineaA1() const override { return "02"; }
};

TEST_F(RigaOrdineLinee, ArticoloDiUnAltraLineaRifiutato) {
    gLineaCorrente = "01";
    auto d = apri();
    Attiva(d.get());
    scegli(*d, "ART1");
    EXPECT_EQ(boxTexts(), QStringList{"Linea dell'articolo diversa da quella dell'Ordine!!"});
    EXPECT_EQ(d->lblDescrArticolo->text(), "");
    // The refusal also takes back the selection, so the box does not go on showing an article that
    // was not accepted.
    EXPECT_EQ(d->cmbArticolo->currentIndex(), -1);
    EXPECT_EQ(fuoco(*d), "cmbArticolo");
    EXPECT_FALSE(d->txtSerie->isEnabled());
}

TEST_F(RigaOrdineLinee, StessaLineaOSenzaLineaAccettato) {
    for (const char* linea : {"02", "  "}) {
        gLineaCorrente = linea;
        // The customer's line is blanked too, since it would otherwise stand in for the blank
        // order line of the second round.
        gClienteLineaOrdine = "  ";
        auto d = apri();
        scegli(*d, "ART1");
        EXPECT_EQ(d->lblDescrArticolo->text(), "Flanella") << linea;
        EXPECT_TRUE(d->txtSerie->isEnabled());
    }
    // The customer's line stands in for the order's when none is chosen.
    gClienteLineaOrdine = "01";
    auto d = apri();
    scegli(*d, "ART1");
    // Exactly one box in the whole test also shows that the two rounds above raised none.
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(RigaOrdineTest, RicercaArticolo) {
    // This article gets no price, so the search can return it although the dialog's own list does
    // not hold it.
    articolo("ART9", 9, "Fuori listino");
    Copione copione;
    // The two steps are queued in order, one for each opening of the search: the first returns
    // ART2, the second ART9.
    copione.poi<frmSearchArt>([](frmSearchArt& s) {
        s.ArticoloCodice = "ART2";
        s.accept();
    });
    copione.poi<frmSearchArt>([](frmSearchArt& s) {
        s.ArticoloCodice = "ART9";
        s.accept();
    });
    auto d = apri();
    d->cmdArticolo_Click();
    EXPECT_EQ(d->CodiceArticolo(), "ART2");
    EXPECT_EQ(d->lblDescrArticolo->text(), "Velluto");
    d->cmdArticolo_Click();
    EXPECT_EQ(d->CodiceArticolo(), "ART2") << "an article outside the price lists selects nothing";
}


// Leaving the article box with a code typed whole but no entry chosen takes nothing: the
// description stays empty and the next fields closed. Enter takes the typed code.
TEST_F(RigaOrdineTest, CodiceScrittoLasciandoLaCasellaNonSceglieNulla) {
    auto d = apri();
    Attiva(d.get());
    DigitaTesto(d.get(), "ART1");
    d->cmbArticolo->completer()->popup()->hide();
    Attiva(d.get());
    testsupport::PremiTasto(d.get(), Qt::Key_Tab);
    EXPECT_NE(fuoco(*d), "cmbArticolo");
    // The typed text alone sets no current entry, and leaving the box does not look the code up.
    EXPECT_EQ(d->cmbArticolo->currentIndex(), -1);
    EXPECT_EQ(d->lblDescrArticolo->text(), "");
    EXPECT_EQ(abilitati(*d), "");
    d->cmbArticolo->setFocus();
    Digita(d.get(), Qt::Key_Return);
    EXPECT_EQ(d->lblDescrArticolo->text(), "Flanella");
    EXPECT_EQ(fuoco(*d), "txtSerie");
}

// A company whose name holds ROLENA, in any case, takes the colour type of a colour-card or
// whole-colour-card line from the design letter of the line's series; any other colour, or any
// other company, keeps the type the colour look-up gives.
TEST_F(RigaOrdineTest, TipoColoreRolenaDalDisegnoDellaSerie) {
    // The series S1 has the design letter D and colour CC is stored with type C. The two letters
    // differ, so the type found shows which of them was used.
    inAzienda("INSERT INTO ColoriAlfanumerici (Colore, Serial, des_colore, Disegno) VALUES ('S1', 800001, '', 'D')");
    colore("ART1", "CC", "C", "2");
    struct Caso {
        const char* ditta;
        const char* colore;
        const char* tipo;
    };
    // For T+CC the look-up gives no type, so with another company it stays empty, while ROLENA
    // still gets the D of the series.
    const Caso casi[] = {
        {"TESSITURA ROLENA", "CC", "D"},
        {"Tessiture Rolena spa", "T+CC", "D"},
        {"TESSITURA ROLENA", "001", "A"},
        {"TESSITURA ROSSI", "CC", "C"},
        {"TESSITURA ROSSI", "T+CC", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.ditta) + " " + c.colore);
        datiAzienda(c.ditta);
        // The data is loaded again after the company name has changed, before the next dialog is
        // opened.
        carica();
        auto d = apri();
        scegli(*d, "ART1");
        // The series must be in place before the colour is handled, because the design letter is
        // looked up from it.
        d->txtSerie->setText("S1");
        coloreDigitato(*d, c.colore);
        EXPECT_EQ(d->txtTipoColore->text().trimmed(), c.tipo);
    }
}

}  // namespace

// "Conferma" takes the line with Return when it has the focus, and with one click while the
// quantity still has the focus, for a new line and for a changed one.
TEST_F(RigaOrdineVar, ConfermaConInvioOUnSoloClic) {
    // Both clicks start with the focus still in the quantity, so the field is left and the line
    // confirmed in one gesture.
    enum class Come { Invio, ClicDallaQuantita, ClicVeloceDallaQuantita };
    const struct {
        const char* nome;
        const char* funz;
        Come come;
    } casi[] = {
        {"Nuova Riga, Invio su Conferma", "ADD", Come::Invio},
        {"Nuova Riga, clic su Conferma dalla quantita'", "ADD", Come::ClicDallaQuantita},
        {"Modifica Riga, Invio su Conferma", "VAR", Come::Invio},
        {"Modifica Riga, clic su Conferma dalla quantita'", "VAR", Come::ClicDallaQuantita},
        {"Nuova Riga, clic veloce su Conferma dalla quantita'", "ADD", Come::ClicVeloceDallaQuantita},
        {"Modifica Riga, clic veloce su Conferma dalla quantita'", "VAR", Come::ClicVeloceDallaQuantita},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new line goes to the first free row. Row 1 is emptied in each round, or the second new
        // line would end up elsewhere.
        for (int k = 0; k <= 9; ++k) griglia.SetTextMatrix(1, k, QString());
        const bool nuova = QString::fromLatin1(c.funz) == "ADD";
        auto d = nuova ? apri() : apri("VAR", 2);
        Attiva(d.get());
        if (nuova) {
            DigitaTesto(d.get(), "ART1");
            d->cmbArticolo->completer()->popup()->hide();
            Attiva(d.get());
            Digita(d.get(), Qt::Key_Return);
            ASSERT_EQ(fuoco(*d), "txtSerie");
            // The series is left empty; Return alone moves on to the colour.
            Digita(d.get(), Qt::Key_Return);
            DigitaTesto(d.get(), "001");
            Digita(d.get(), Qt::Key_Return);
        } else {
            ASSERT_EQ(fuoco(*d), "cmdConferma") << "a changed line opens on Conferma";
            QTest::mouseClick(d->txtQta, Qt::LeftButton);
            // The row already holds a quantity of 3. Selecting it makes the 7 replace it, where
            // typing without a selection would add a digit to it.
            d->txtQta->selectAll();
        }
        ASSERT_EQ(fuoco(*d), "txtQta");
        DigitaTesto(d.get(), "7");
        // From the keyboard the way goes through the unit: Return leaves the quantity, Tab leaves
        // the unit, and the last Return presses the button.
        if (c.come == Come::Invio) {
            Digita(d.get(), Qt::Key_Return);
            ASSERT_EQ(fuoco(*d), "cmbUM");
            testsupport::PremiTasto(d.get(), Qt::Key_Tab);
            ASSERT_EQ(fuoco(*d), "cmdConferma");
            Digita(d.get(), Qt::Key_Return);
        } else if (c.come == Come::ClicDallaQuantita) {
            QTest::mouseClick(d->cmdConferma, Qt::LeftButton);
        } else {
            testsupport::ClicVeloce(d->cmdConferma);
        }
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_FALSE(d->isVisible());
        // Row 2 is taken by the fixture's line, so a new line goes to row 1 and a changed one back
        // to row 2.
        const int scritta = nuova ? 1 : 2;
        EXPECT_EQ(d->RigaScritta, scritta);
        EXPECT_EQ(griglia.TextMatrix(scritta, Griglia::colArticolo), "ART1");
        EXPECT_EQ(griglia.TextMatrix(scritta, Griglia::colQta), "7");
    }
}
