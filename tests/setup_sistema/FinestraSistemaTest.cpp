// The system configuration window itself: the button bar, the settings panel filled from the
// working copies, the dependent controls, the mobile-device box, the keyboard and the names
// screen readers find.

#include "base/ImageList.h"
#include "base/Traduzione.h"
#include "setup/frmAzienda.h"
#include "setup/frmIosParametri.h"
#include "setup/frmLinea.h"

#include "SistemaFixture.h"
#include "support/AlberoAccessibile.h"
#include "support/Copione.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds the real configuration window in memory and drives it through its handlers and widgets,
// then compares the screen, the global working copies and the accessibility tree. Settings are
// written before a window is built, and its controls are then checked against them. Button 0 of
// the bar opens the companies panel, 1 the settings panel, and 2 closes the window; an open panel
// blocks the bar until it is closed. File boxes and messages go through the scripted ui object, so
// answers must be queued before the click that asks for them.
class FinestraSistemaTest : public SistemaTest {
protected:
    void Imposta(const QString& chiave, const QString& valore) {
        testsupport::ScriviImpostazione(chiave, valore);
    }
    // isHidden() reads a child's own hide flag, so it gives the right answer in tests that never
    // call show(); isVisible() would be false there for every child.
    static bool Mostrato(const QWidget* w) { return !w->isHidden(); }
};

TEST_F(FinestraSistemaTest, TheSerialPortFrameIsAnnouncedByWhatItIsFor) {
    frmConf_Systema f;
    f.show();
    f.lblFunz_Click(1);
    f.OptTipoTerm[0]->setChecked(true);
    f.cmbComSpeed->setCurrentIndex(f.cmbComSpeed->findText(u"115200"_s));
    EXPECT_EQ(f.cmbComSpeed->accessibleName(), u"Velocita' Com Port"_s);
    EXPECT_EQ(testsupport::NomeAnnunciato(f.port), u"Com Port"_s);

    // The speed list is announced by its label, not by the speed it shows; its closed drop list
    // and the rows in it are not on screen, and say so.
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(f.cmbComSpeed);
    // The interface is dereferenced just below, so a missing one has to end the test here.
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->text(QAccessible::Name), u"Velocita' Com Port"_s);
    EXPECT_EQ(lista->text(QAccessible::Value), u"115200"_s);
    EXPECT_FALSE(lista->state().expanded);

    // The tree is read again at each call. A list kept from before showPopup() would still hold
    // the old visibility of the rows.
    auto righe = [&] {
        QList<testsupport::NodoAccessibile> r = testsupport::AlberoAccessibile(f.cmbComSpeed);
        return r.mid(2);  // the box and its drop list come first
    };
    ASSERT_EQ(righe().size(), f.cmbComSpeed->count());
    for (const auto& r : righe()) EXPECT_TRUE(r.invisibile) << r.nome.toStdString();

    f.cmbComSpeed->showPopup();
    EXPECT_TRUE(lista->state().expanded);
    // At least one row is enough: how many fit on screen depends on the height the popup gets.
    int visibili = 0;
    for (const auto& r : righe()) visibili += r.invisibile ? 0 : 1;
    EXPECT_GT(visibili, 0);
    f.cmbComSpeed->hidePopup();
    for (const auto& r : righe()) EXPECT_TRUE(r.invisibile) << r.nome.toStdString();
}

// Every control of both panels is announced by what it is for.
TEST_F(FinestraSistemaTest, EveryControlIsAnnouncedByWhatItIsFor) {
    // Terminal type 2 makes the serial port frame appear, so its controls are part of what the
    // panel shows.
    Imposta(u"TipoTerm"_s, u"2"_s);
    Imposta(u"ComSpeed"_s, u"9600"_s);
    // Each panel needs a window of its own, because a window with an open panel ignores further
    // clicks on the bar. The names are checked both before and after the panel opens.
    for (int pannello : {0, 1}) {
        SCOPED_TRACE(pannello);
        frmConf_Systema f;
        f.show();
        EXPECT_EQ(testsupport::NomiMancantiOValori(&f), QStringList());
        f.lblFunz_Click(pannello);
        EXPECT_EQ(testsupport::NomiMancantiOValori(&f), QStringList());
    }
}

// A stored type of 5 ends up as 9 in the working copy and locks the settings button, while the
// companies panel and the closing button go on working.
TEST_F(FinestraSistemaTest, UnknownImportTypeDisablesTheSettingsButtonOnly) {
    Imposta(u"TipoImportazione"_s, u"5"_s);
    frmConf_Systema f;
    EXPECT_EQ(gTipoImportazione, 9);
    EXPECT_FALSE(f.lblFunz[1]->isEnabled());
    // Calling the handler directly gets past the disabled button, so the handler itself must
    // refuse to open the panel.
    f.lblFunz_Click(1);
    EXPECT_FALSE(f.PannelloAperto());
    f.lblFunz_Click(0);
    EXPECT_TRUE(Mostrato(f.PicFunz[0]));
    f.Command4->click();
    EXPECT_FALSE(f.PannelloAperto());
    // The window has to be on screen first, or the isVisible() check below would hold even if
    // button 2 did nothing.
    f.show();
    f.lblFunz_Click(2);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FinestraSistemaTest, OpenPanelIgnoresTheBarAndTheHighlight) {
    frmConf_Systema f;
    f.show();
    f.lblFunz_Click(1);
    ASSERT_TRUE(Mostrato(f.PicFunz[1]));
    // With panel 1 open both calls must have no effect: 0 would open the companies panel and 2
    // would close the window.
    f.lblFunz_Click(0);
    f.lblFunz_Click(2);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.PicFunz[0]->isHidden());
    f.EvidenziaPulsante(f.lblFunz[0]);
    EXPECT_EQ(f.PulsanteAcceso(), nullptr);
    // The bar is out of reach while a panel is open.
    EXPECT_TRUE(f.Home->isHidden());
    // Closing the panel is what brings the bar back.
    f.cmdCancel->click();
    EXPECT_FALSE(f.PannelloAperto());
    EXPECT_TRUE(Mostrato(f.Home));
}

// A lit button keeps the highlight when the pointer moves straight to another one. The call
// without an argument stands for an empty part of the window and puts it out; a new button can be
// lit after that.
TEST_F(FinestraSistemaTest, HighlightStaysOnTheFirstButtonUntilAnEmptyPart) {
    frmConf_Systema f;
    const auto* lista = f.findChild<frame::ImageList*>(u"ButtonImageListLingua_1"_s);
    ASSERT_TRUE(lista);
    // Images compare equal when size and pixels both match, so the icon is drawn at 200 by 44 to
    // be set against the picture in the list.
    auto immagine = [](QToolButton* b) { return b->icon().pixmap(QSize(200, 44)).toImage(); };
    f.EvidenziaPulsante(f.lblFunz[0]);
    EXPECT_EQ(f.PulsanteAcceso(), f.lblFunz[0]);
    EXPECT_EQ(f.lblFunz[0]->property("Tag").toString(), u"ON"_s);
    // The key of a picture is the button's index followed by its state, so button 0 uses 0ON and
    // 0OFF.
    EXPECT_EQ(immagine(f.lblFunz[0]), lista->picture(u"0ON"_s).toImage());
    f.EvidenziaPulsante(f.lblFunz[1]);
    EXPECT_EQ(f.PulsanteAcceso(), f.lblFunz[0]);
    EXPECT_EQ(f.lblFunz[1]->property("Tag").toString(), u"OFF"_s);
    f.EvidenziaPulsante();
    EXPECT_EQ(f.PulsanteAcceso(), nullptr);
    EXPECT_EQ(f.lblFunz[0]->property("Tag").toString(), u"OFF"_s);
    EXPECT_EQ(immagine(f.lblFunz[0]), lista->picture(u"0OFF"_s).toImage());
}

TEST_F(FinestraSistemaTest, PanelShowsTheWorkingSettings) {
    // One row holds the stored texts, then what the panel must show. Terminal options are numbered
    // from 1 in the file and from 0 in the array, so "3" checks option 2; ports use the same
    // number in both. The serial frame belongs to types 2 and 4, the operators button to type 3.
    struct Caso {
        QString tipoTerm, porta, velocita, copie;
        int terminale, portaScelta;  // -1: none
        QString velocitaMostrata;    // empty: none
        QString copieMostrate;
        bool com, operatori;
    };
    // In the third row 4800 is not in the speed list, so nothing is selected, and -1 copies become
    // 2. In the fourth row 0 copies become 2 as well. In the last row terminal 7 leaves all four
    // options unchecked, while port 9 leaves port 0 checked.
    const Caso casi[] = {
        {u"1"_s, u"0"_s, u"57600"_s, u"3"_s, 0, 0, u"57600"_s, u"3"_s, false, false},
        {u"2"_s, u"3"_s, u"9600"_s, u"1"_s, 1, 3, u"9600"_s, u"1"_s, true, false},
        {u"3"_s, u"1"_s, u"4800"_s, u"-1"_s, 2, 1, u""_s, u"2"_s, false, true},
        {u"4"_s, u"2"_s, u"38400"_s, u"0"_s, 3, 2, u"38400"_s, u"2"_s, true, false},
        // Values of no option select none: the design's choices stay.
        {u"7"_s, u"9"_s, u"115200"_s, u"4"_s, -1, 0, u"115200"_s, u"4"_s, false, false},
    };
    for (const Caso& c : casi) {
        Imposta(u"TipoTerm"_s, c.tipoTerm);
        Imposta(u"ComPort"_s, c.porta);
        Imposta(u"ComSpeed"_s, c.velocita);
        Imposta(u"NumeroCopie"_s, c.copie);
        frmConf_Systema f;
        f.lblFunz_Click(1);
        const std::string caso = c.tipoTerm.toStdString();
        // With -1 expected, no index matches, so the loop demands that all four options are
        // unchecked.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f.OptTipoTerm[i]->isChecked(), i == c.terminale) << caso << " term " << i;
            EXPECT_EQ(f.optPort[i]->isChecked(), i == c.portaScelta) << caso << " port " << i;
        }
        // An index below zero means no selection and is compared as empty text.
        EXPECT_EQ(f.cmbComSpeed->currentIndex() < 0 ? QString() : f.cmbComSpeed->currentText(),
                  c.velocitaMostrata)
            << caso;
        EXPECT_EQ(f.txtCopie->text(), c.copieMostrate) << caso;
        EXPECT_EQ(Mostrato(f.port), c.com) << caso;
        EXPECT_EQ(Mostrato(f.cmdOperatori), c.operatori) << caso;
        // No row stores a data folder, so the default one is shown.
        EXPECT_EQ(f.txtPathDB->text(), u"C:\\KALMIR\\ORVELPRO"_s);
    }
}

TEST_F(FinestraSistemaTest, ImportTypeShowsTheXmlFieldsWithTheirStoredValues) {
    Imposta(u"TipoImportazione"_s, u"2"_s);
    Imposta(u"AddressXML"_s, u"host.example"_s);
    Imposta(u"NomeXMLListini"_s, u"LEV3"_s);
    frmConf_Systema f;
    f.lblFunz_Click(1);
    EXPECT_TRUE(f.OptImportazione[2]->isChecked());
    EXPECT_TRUE(Mostrato(f.txtAddressXML));
    EXPECT_EQ(f.txtAddressXML->text(), u"host.example"_s);
    EXPECT_EQ(f.txtNomeXMLListini->text(), u"LEV3"_s);
    // Bold is not the mark of the chosen option: option 2 is the checked one here.
    EXPECT_TRUE(f.OptImportazione[0]->font().bold());
    // Leaving type 2 hides the XML fields at once, without a confirmation.
    f.OptImportazione[0]->setChecked(true);
    EXPECT_TRUE(f.txtAddressXML->isHidden());
    EXPECT_TRUE(f.lblNomeXMLAnagrafici->isHidden());
    // Hidden, the fields keep their text.
    EXPECT_EQ(f.txtAddressXML->text(), u"host.example"_s);
}

// Ticking the box asks for the export file straight away. A cancelled file box brings an error and
// unticks it, a chosen path turns the device on, and closing the panel undoes both the flag and
// the path.
TEST_F(FinestraSistemaTest, TickingTheMobileDeviceWithoutADocumentPath) {
    frmConf_Systema f;
    f.lblFunz_Click(1);
    ASSERT_FALSE(f.CheckIOSDevice->isChecked());
    // One length is 0 and counts as missing; the other holds a real value that must survive the
    // filling in of defaults.
    gLungBarcodeColore = u"0"_s;
    gLungBarcodeCliente = u"11"_s;

    // An answer of nullopt is the user cancelling the file box.
    ui->answerText(std::nullopt);
    f.CheckIOSDevice->setChecked(true);
    ASSERT_EQ(ui->shown().size(), 2);
    EXPECT_EQ(ui->shown()[0].kind, platform::UiRequest::SaveFile);
    EXPECT_EQ(ui->shown()[0].value, u"orvel.xml"_s);
    EXPECT_EQ(ui->shown()[1].text, u"Path XML Apache obbligatorio"_s);
    EXPECT_FALSE(f.CheckIOSDevice->isChecked());
    EXPECT_FALSE(gIOSDevice);
    EXPECT_TRUE(f.cmdIOSPath->isHidden());
    EXPECT_TRUE(f.cmdIOSParam->isHidden());
    // Blank or 0 lengths took the mobile dialog's first texts; the others stay.
    EXPECT_EQ(gLungBarcodeArticolo, u"6"_s);
    EXPECT_EQ(gLungBarcodeColore, u"5"_s);
    EXPECT_EQ(gLungBarcodeCliente, u"11"_s);
    EXPECT_EQ(gLungBarcodeListino, u"3"_s);
    EXPECT_EQ(gLungBarcodeSerie, u" "_s);
    EXPECT_EQ(gAziendaMobile, u" "_s);

    ui->clear();
    ui->answerText(platform::Paths::toHost(u"C:\\"_s) + u"APACHE/htdocs/orvel.xml"_s);
    f.CheckIOSDevice->setChecked(true);
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(gIOSDevice);
    EXPECT_EQ(gPathExportApache, u"C:\\APACHE\\htdocs\\orvel.xml"_s);
    EXPECT_TRUE(Mostrato(f.cmdIOSPath));
    EXPECT_TRUE(Mostrato(f.cmdIOSParam));
    EXPECT_EQ(f.cmdIOSParam->toolTip(), gPathExportApache);

    // "Percorso" proposes the path it has; cancelling keeps it.
    ui->clear();
    f.cmdIOSPath->click();
    ASSERT_EQ(ui->shown().size(), 1);
    EXPECT_EQ(ui->shown()[0].value, u"C:\\APACHE\\htdocs\\orvel.xml"_s);
    EXPECT_EQ(gPathExportApache, u"C:\\APACHE\\htdocs\\orvel.xml"_s);

    // "Chiudi" discards what the box changed.
    f.cmdCancel->click();
    EXPECT_FALSE(gIOSDevice);
    // A setting without a value is held as one blank, not as an empty string.
    EXPECT_EQ(gPathExportApache, u" "_s);
    EXPECT_EQ(gLungBarcodeArticolo, u" "_s);
}

TEST_F(FinestraSistemaTest, OtherWindowsOpenOnlyWhenRegistered) {
    {
        frmConf_Systema f;
        f.lblFunz_Click(1);
        EXPECT_FALSE(f.cmdOperatori->isEnabled());
        // The handler is called past its disabled button: with no operators window registered it
        // must simply return.
        f.cmdOperatori_Click();
    }
    QWidget* proprietarioParam = nullptr;
    QWidget* proprietarioOperatori = nullptr;
    Copione copione;
    copione.poi<frmIosParametri>([&](frmIosParametri& d) { proprietarioParam = d.parentWidget(); });
    // The registered function throws after noting its owner. The click further down must contain
    // the exception, or it would leave a Qt handler and end the test.
    frmConf_Systema::RegistraOperatori([&](QWidget* w) {
        proprietarioOperatori = w;
        throw std::runtime_error("operatori");
    });
    frmConf_Systema f;
    f.lblFunz_Click(1);
    EXPECT_TRUE(f.cmdIOSParam->isEnabled());
    f.cmdIOSParam_Click();
    EXPECT_EQ(proprietarioParam, &f);
    // The operators button goes with the third terminal type, so that type is chosen before the
    // click.
    f.OptTipoTerm[2]->setChecked(true);
    f.cmdOperatori->click();
    EXPECT_EQ(proprietarioOperatori, &f);
}

// The count starts at 2. Key Up makes it 3, and three clicks down give 2, 1 and again 1, which is
// the lower limit.
TEST_F(FinestraSistemaTest, CopiesStepFromTheKeyboardAndTheArrows) {
    frmConf_Systema f;
    f.show();
    f.lblFunz_Click(1);
    f.txtCopie->setFocus();
    QKeyEvent su(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // The key goes straight to the field, so the result does not depend on the window system
    // granting the focus.
    QApplication::sendEvent(f.txtCopie, &su);
    EXPECT_EQ(f.txtCopie->text(), u"3"_s);
    f.UpDown1Giu->click();
    f.UpDown1Giu->click();
    f.UpDown1Giu->click();
    EXPECT_EQ(f.txtCopie->text(), u"1"_s);
}

// Every control a person can act on has a name a screen reader can say: its own accessible
// name, its caption, or a label that names it.
TEST_F(FinestraSistemaTest, EveryControlIsReachableAndNamed) {
    auto controlla = [](QWidget& finestra) {
        // A label names a control through its buddy link, so these controls are collected first
        // and looked up in the loop below.
        QSet<QWidget*> conEtichetta;
        for (QLabel* l : finestra.findChildren<QLabel*>())
            if (l->buddy()) conEtichetta.insert(l->buddy());
        for (QWidget* w : finestra.findChildren<QWidget*>()) {
            // Controls out of reach of the Tab key are skipped, and so are labels, which are
            // themselves the names.
            if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QLabel*>(w)) continue;
            // The text field inside a combo box belongs to the box.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
            // The pointer is null for anything but a button, so a caption counts as a name for
            // buttons alone.
            auto* b = qobject_cast<QAbstractButton*>(w);
            const bool nominato = !w->accessibleName().trimmed().isEmpty() ||
                                  (b && !b->text().trimmed().isEmpty()) || conEtichetta.contains(w);
            EXPECT_TRUE(nominato) << finestra.objectName().toStdString() << ": "
                                  << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    };
    frmConf_Systema f;
    controlla(f);
    frmAzienda a;
    controlla(a);
    frmLinea l;
    controlla(l);
    // The picture buttons of the bar are in the tab order.
    for (QToolButton* b : f.lblFunz) EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus);
}

TEST_F(FinestraSistemaTest, CaptionsInTheUserLanguageOnLoading) {
    Imposta(u"Lingua"_s, u"2"_s);
    // The stored setting, the global and the dictionary are all brought to language 2 before the
    // window is built, because the captions are checked right after loading.
    gLinguaUtente = 2;
    ModuleMain::CaricaDizionario();
    frmConf_Systema f;
    EXPECT_EQ(f.cmdOK->text().trimmed(), u"Confirm"_s);
    EXPECT_EQ(f.lblAziende->text().trimmed(), u"Companies in the System"_s);
    const auto* inglese = f.findChild<frame::ImageList*>(u"ButtonImageListLingua_2"_s);
    ASSERT_TRUE(inglese);
    // The English button pictures are in a list of their own with the same keys, whereas the title
    // bar list holds all languages and ends its key with the language number, as in SISTEMA2.
    EXPECT_EQ(f.lblFunz[0]->icon().pixmap(QSize(200, 44)).toImage(), inglese->picture(u"0OFF"_s).toImage());
    const auto* barra = f.findChild<frame::ImageList*>(u"ImageListBarra"_s);
    EXPECT_EQ(f.lblTop1->pixmap().toImage(), barra->picture(u"SISTEMA2"_s).toImage());
    frmAzienda a;
    EXPECT_EQ(a.cmdOK->text().trimmed(), u"Confirm"_s);
}

TEST_F(FinestraSistemaTest, OpensModallyWithItsOwnerAndItsCaption) {
    QDialog menu;
    menu.setWindowTitle(u"ORVELPRO - Version 19"_s);
    Copione copione;
    // The step has to be queued before Apri(), which does not return while the modal window is
    // open. Its last click, on the closing button, is what lets Apri() return.
    copione.poi<frmConf_Systema>([&](frmConf_Systema& f) {
        EXPECT_EQ(f.parentWidget(), &menu);
        EXPECT_EQ(f.windowTitle(), u"ORVELPRO - Version 19"_s);
        EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
        f.lblFunz[2]->click();
    });
    frmConf_Systema::Apri(&menu);
    EXPECT_EQ(copione.aperte, QStringList{u"frmConf_Systema"_s});
}

}  // namespace
