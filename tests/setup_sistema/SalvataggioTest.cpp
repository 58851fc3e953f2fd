// "Conferma" of the settings panel: what reaches the settings file and the working copies, the
// rebuilt application object, and the refusals that must leave everything as it was.

#include "base/FileINI.h"
#include "base/ImageList.h"
#include "model/Globals.h"
#include "setup/ModuloAziende.h"
#include "setup/frmIosParametri.h"
#include "support/Copione.h"

#include "SistemaFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Runs "Conferma" of the settings panel against a complete set of stored keys and follows the
// result through the file, the globals and the application object. A successful save writes the
// keys, reloads the working copies, builds the application object anew and closes the panel. A
// refusal shows one message, keeps the panel open and must change nothing. Tests of refusals
// therefore mark the object in memory with Segna(), take a Fotografia(), edit the panel, confirm,
// and compare with a second Fotografia(). The mark has to come first, or the snapshot would not
// contain it.
class SalvataggioTest : public SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        testsupport::AggiungiAzienda(u"01"_s, u"Lanificio Rossi"_s, 0);
        // With a company code in place the XML import check can pass; tests that need it to fail
        // overwrite this value.
        Esegui(u"UPDATE Aziende SET Ditta = '045'"_s);
        // The values are the raw texts of the file, including the blank before the language
        // number. Keys the panel does not own are here too, so that a save which drops them is
        // noticed.
        const std::pair<const char*, const char*> chiavi[] = {
            {"Lingua", " 1"},
            {"TipoImportazione", "0"},
            {"FontName", "Arial"},
            {"FontSize", "10"},
            {"FontBold", "True"},
            {"FontItalic", "False"},
            {"ForeColor", "255"},
            {"BackColor", "16777215"},
            {"NumeroCopie", "2"},
            {"StampaPrezzi", "False"},
            {"CodiceLinea", "AB"},
            {"SalvaRipristinaPath", "D:\\SALVA"},
            {"ExportPath", "E:\\ESPORTA"},
            {"TipoTerm", "1"},
            {"ComPort", "0"},
            {"ComSpeed", "115200"},
            {"IOSDevice", "True"},
            {"PathApache", "C:\\APACHE\\htdocs\\orvel.xml"},
            {"IOSLungBarcodeArticolo", "8"},
            {"IOSLungBarcodeColore", "5"},
            {"IOSLungBarcodeCliente", "9"},
            {"IOSLungBarcodeListino", "3"},
            {"IOSLungBarcodeSerie", "12"},
            {"IOSAziendaMobile", "01"},
            {"IOSRegistraNoStampa", "True"},
        };
        for (const auto& [chiave, valore] : chiavi)
            testsupport::ScriviImpostazione(QString::fromLatin1(chiave), QString::fromLatin1(valore));
    }

    std::unique_ptr<frmConf_Systema> ApriImpostazioni() {
        auto f = std::make_unique<frmConf_Systema>();
        f->lblFunz_Click(1);
        // An ASSERT cannot be used in a function that returns a value, so a panel that stays
        // closed is reported and the test goes on.
        EXPECT_FALSE(f->PicFunz[1]->isHidden());
        return f;
    }

    // What a refused confirmation must leave as it was.
    struct Stato {
        // The whole content of the file is kept, so a change to any key counts, not just to those
        // a test names.
        QByteArray file;
        int lingua, tipo, copie;
        QString porta, percorsoIni, percorsoDati, segno;
        bool operator==(const Stato&) const = default;
    };
    // The snapshot joins the file, some of the globals and the application object, so a refusal
    // that had already touched one of them is caught. gTipoTerm is not part of it.
    Stato Fotografia() {
        const FileINI& ini = gApplicazione->FileINI();
        return {ContenutoImpostazioni(), gLinguaUtente, gTipoImportazione, gNumeroCopie, gComPort,
                ini.INIApp_Path,         gPercorsoDati, ini.AppCodiceLinea};
    }
    // A value only the application object in memory holds: gone if it is built anew.
    void Segna() { gApplicazione->FileINI().AppCodiceLinea = u"SEGNO"_s; }
};

TEST_F(SalvataggioTest, ConfirmWritesEveryKeyRefreshesTheWorkingCopiesAndRebuilds) {
    // The new data folder has its own configuration database with another company.
    const QString nuova = host(u"C:\\DATI\\NUOVA\\configurazione.mdb"_s);
    // The copy differs from the first database in its company alone, 11 instead of 01, and so
    // shows later which folder the application is reading.
    dao::Database::copyFile(Configurazione(), nuova);
    dao::Database::open(nuova).execute(u"UPDATE Aziende SET Azienda = '11', RagioneSociale = 'Altrove'"_s);
    int aggiornamenti = 0;
    frmConf_Systema::RegistraAggiornamentoMenu([&] { ++aggiornamenti; });
    // The mobile dialog, confirmed, leaves its values in the working copies; it takes a company
    // of the active fair.
    const int fiera = testsupport::AggiungiFiera(u"Mobile"_s, u"20240110"_s);
    testsupport::AggiungiVoce(fiera, u"01"_s, u"A"_s, u"A1"_s);
    testsupport::ImpostaFieraAttiva(fiera);
    // The script must exist before cmdIOSParam is clicked, because the mobile dialog runs inside
    // that click and is filled in and confirmed from here.
    Copione copione;
    copione.poi<frmIosParametri>([](frmIosParametri& d) {
        d.TextLunghezzaSerie->setText(u"14"_s);
        d.TextAZ->setText(u"01"_s);
        d.OptRegistrazioneIOS_0->setChecked(true);
        d.CommandOk->click();
    });

    auto f = ApriImpostazioni();
    EXPECT_TRUE(f->CheckIOSDevice->isChecked());
    // The dialog changes the working copies and not the file; the values reach the file with the
    // confirmation below.
    f->cmdIOSParam->click();
    // Languages, import types and ports are stored under their index, so option 2 is written as "
    // 2" for the language. Terminal types are stored as index plus one, so option 3 becomes "4".
    f->OptLingua[2]->setChecked(true);
    f->OptImportazione[1]->setChecked(true);
    f->OptTipoTerm[3]->setChecked(true);
    f->optPort[2]->setChecked(true);
    f->cmbComSpeed->setCurrentIndex(f->cmbComSpeed->findText(u"38400"_s));
    f->txtCopie->setText(u"3"_s);
    // The outer blanks are cut before the path is checked and stored, so the file gets
    // C:\DATI\NUOVA.
    f->txtPathDB->setText(u"  C:\\DATI\\NUOVA "_s);
    f->cmdOK->click();

    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
    EXPECT_TRUE(f->PicFunz[1]->isHidden());
    const std::pair<const char*, const char*> attese[] = {
        {"Lingua", " 2"},
        {"TipoImportazione", "1"},
        {"TipoTerm", "4"},
        {"ComPort", "2"},
        {"ComSpeed", "38400"},
        {"NumeroCopie", "3"},
        {"FontName", "Arial"},
        {"FontSize", "10"},
        {"FontBold", "True"},
        {"FontItalic", "False"},
        {"ForeColor", "255"},
        {"BackColor", "16777215"},
        // The object's own company, written back by its tear-down.
        {"Azienda", "001"},
        {"AppPath", "C:\\DATI\\NUOVA"},
        {"IOSDevice", "True"},
        {"PathApache", "C:\\APACHE\\htdocs\\orvel.xml"},
        {"IOSLungBarcodeArticolo", "8"},
        {"IOSLungBarcodeColore", "5"},
        {"IOSLungBarcodeCliente", "9"},
        {"IOSLungBarcodeListino", "3"},
        {"IOSLungBarcodeSerie", "14"},
        {"IOSAziendaMobile", "01"},
        {"IOSRegistraNoStampa", "False"},
        {"AddressXML", " "},
        {"NomeXMLListini", " "},
        {"NomeXMLAnagr", " "},
        // Keys of other windows stay.
        {"StampaPrezzi", "False"},
        {"CodiceLinea", "AB"},
        {"SalvaRipristinaPath", "D:\\SALVA"},
        {"ExportPath", "E:\\ESPORTA"},
    };
    // The raw text is compared, so the blank before the language number counts.
    for (const auto& [chiave, valore] : attese)
        EXPECT_EQ(Grezzo(QString::fromLatin1(chiave)), QString::fromLatin1(valore)) << chiave;

    EXPECT_EQ(gLinguaUtente, 2);
    EXPECT_EQ(gTipoImportazione, 1);
    EXPECT_EQ(gTipoTerm, u"4"_s);
    EXPECT_EQ(gComPort, u"2"_s);
    EXPECT_EQ(gComSpeed, u"38400"_s);
    EXPECT_EQ(gNumeroCopie, 3);
    EXPECT_EQ(gFontName, u"Arial"_s);
    EXPECT_TRUE(gFontBold);
    // The stored number has red in its lowest byte: 255 is pure red, not blue.
    EXPECT_EQ(FileINI::ColoreQt(gForeColor), QColor(255, 0, 0));
    EXPECT_EQ(gLungBarcodeSerie, u"14"_s);
    EXPECT_FALSE(gIOSRegistraNoStampa);
    // The new data folder is in use at once.
    EXPECT_EQ(gPercorsoDati, u"C:\\DATI\\NUOVA"_s);
    // Finding 11 and not 01 proves that the object was built again from the new folder's database.
    EXPECT_TRUE(gApplicazione->Aziende().Item(u"11"_s));
    EXPECT_FALSE(gApplicazione->Aziende().Item(u"01"_s));

    const auto* barra = f->findChild<frame::ImageList*>(u"ImageListBarra"_s);
    ASSERT_TRUE(barra);
    // The window that did the saving changes its own title picture to the new language without
    // being reopened.
    EXPECT_EQ(f->lblTop1->pixmap().toImage(), barra->picture(u"SISTEMA2"_s).toImage());
    // The menu is told once for one confirmation.
    EXPECT_EQ(aggiornamenti, 1);
}

// Outer blanks are ignored and the comma is a decimal mark. Halves go to the even number, so 3,5
// gives 4 and 2,5 gives 2. Results below 1 become 2, while empty text, words and a number as large
// as 99999999 give no value, which the panel refuses.
TEST_F(SalvataggioTest, CopiesTextToANumber) {
    struct Caso {
        QString testo;
        std::optional<int> copie;
    };
    const Caso casi[] = {{u"3"_s, 3},   {u" 4 "_s, 4},  {u"0"_s, 2},        {u"-3"_s, 2},
                         {u"2.5"_s, 2}, {u"3,5"_s, 4},  {u"2,5"_s, 2},      {u"1"_s, 1},
                         {u""_s, {}},   {u"abc"_s, {}}, {u"99999999"_s, {}}};
    for (const Caso& c : casi)
        EXPECT_EQ(ModuloSistema::NumeroCopie(c.testo), c.copie) << c.testo.toStdString();
}

TEST_F(SalvataggioTest, CopiesAndSpeedAsStored) {
    auto f = ApriImpostazioni();
    // Zero is not an error: it is saved as 2 copies. With no speed selected the file still ends up
    // with 115200, the speed SetUp stored.
    f->txtCopie->setText(u"0"_s);
    f->cmbComSpeed->setCurrentIndex(-1);
    f->cmdOK->click();
    EXPECT_EQ(Grezzo(u"NumeroCopie"_s), u"2"_s);
    EXPECT_EQ(Grezzo(u"ComSpeed"_s), u"115200"_s);

    // The successful save closed the panel, so it is opened again for the refusal.
    f->lblFunz_Click(1);
    const Stato prima = Fotografia();
    f->txtCopie->setText(u"molte"_s);
    f->cmdOK->click();
    ASSERT_EQ(boxTexts().size(), 1);
    // Only the beginning of the message is fixed here; what follows is left open.
    EXPECT_TRUE(boxTexts()[0].startsWith(u"Numero di copie non valido"_s));
    EXPECT_EQ(Fotografia(), prima);
}

TEST_F(SalvataggioTest, XmlImportChecksComeFirstAndRefuseWholly) {
    struct Caso {
        QString host, listini, anagrafici, ditta;
        QString messaggio;  // empty: saved
    };
    const QString prima =
        u"Indicare l'indirizzo host e i nomi dei files xml per importazione datioppure nessuno "
        u"dei tre suddetti campi!!!"_s;
    const QString seconda =
        u"Indicare il codice ditta kalmir nel pannelloaziende presenti nel sistema / "
        u"modificae riavviare il programma"_s;
    // The three XML fields must be all blank or all filled, and blanks alone count as empty, as in
    // the fourth row. Once they agree, the company code is checked: "000" and a blank code are
    // both refused, even when no XML field is filled.
    const Caso casi[] = {
        {u""_s, u""_s, u""_s, u"045"_s, u""_s},
        {u"host.example"_s, u"LEV3"_s, u"LEV1"_s, u"045"_s, u""_s},
        {u"host.example"_s, u""_s, u""_s, u"045"_s, prima},
        {u""_s, u"LEV3"_s, u"  "_s, u"045"_s, prima},
        {u"host.example"_s, u"LEV3"_s, u"LEV1"_s, u"000"_s, seconda},
        {u""_s, u""_s, u""_s, u"  "_s, seconda},
    };
    for (const Caso& c : casi) {
        const std::string caso =
            (c.host + u"/"_s + c.listini + u"/"_s + c.anagrafici + u"/"_s + c.ditta).toStdString();
        // Each case from the stored settings of the start, and a fresh application object.
        gApplicazione.Rilascia();
        // The application object is released first, because its tear-down writes to the settings
        // file. An earlier row that was saved leaves import type 2 and language 4 behind, so both
        // go back to their starting values.
        testsupport::ScriviImpostazione(u"TipoImportazione"_s, u"0"_s);
        testsupport::ScriviImpostazione(u"Lingua"_s, u"1"_s);
        Esegui(u"UPDATE Aziende SET Ditta = ?"_s, {c.ditta});
        ui->clear();
        auto f = ApriImpostazioni();
        // The mark is set after the window is open and before the snapshot. If a refused save
        // rebuilt the object, the mark would be gone and the comparison below would fail.
        Segna();
        const Stato stato = Fotografia();
        // The new language is valid by itself; a refusal caused by the XML fields must drop it
        // along with everything else.
        f->OptLingua[4]->setChecked(true);
        f->OptImportazione[2]->setChecked(true);
        EXPECT_FALSE(f->txtAddressXML->isHidden()) << caso;
        f->txtAddressXML->setText(c.host);
        f->txtNomeXMLListini->setText(c.listini);
        f->txtNomeXMLAnagrafici->setText(c.anagrafici);
        f->cmdOK->click();
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << caso;
            EXPECT_EQ(Grezzo(u"TipoImportazione"_s), u"2"_s) << caso;
            // An empty field is written as one blank, so the key stays in the file.
            EXPECT_EQ(Grezzo(u"AddressXML"_s), c.host.isEmpty() ? u" "_s : c.host) << caso;
            EXPECT_EQ(Grezzo(u"NomeXMLListini"_s), c.listini.isEmpty() ? u" "_s : c.listini) << caso;
            EXPECT_EQ(Grezzo(u"NomeXMLAnagr"_s), c.anagrafici.isEmpty() ? u" "_s : c.anagrafici) << caso;
            EXPECT_EQ(gLinguaUtente, 4) << caso;
        } else {
            ASSERT_EQ(boxTexts(), QStringList{c.messaggio}) << caso;
            EXPECT_EQ(ui->messageBoxes().first().title, u"ATTENZIONE"_s);
            EXPECT_EQ(ui->messageBoxes().first().style & 0xF0, platform::vbCritical);
            EXPECT_TRUE(Fotografia() == stato) << caso;
            // The panel stays open, so the user can correct the entry and confirm again.
            EXPECT_FALSE(f->PicFunz[1]->isHidden()) << caso;
        }
    }
}

// The code is 000 when the panel opens and is changed while it is open. The check must read the
// code as it is at confirmation; a value remembered from the opening would be refused.
TEST_F(SalvataggioTest, XmlCheckSeesTheKalmirCodeJustStoredInTheCompaniesPanel) {
    Esegui(u"UPDATE Aziende SET Ditta = '000'"_s);
    auto f = ApriImpostazioni();
    ModuloAziende::DatiAzienda dati;
    dati.codice = u"01"_s;
    dati.ditta = u"45"_s;
    dati.ragioneSociale = u"Lanificio Rossi"_s;
    ASSERT_TRUE(ModuloAziende::MemorizzaAzienda(dati));
    // The XML fields are left blank, which passes the first check, so the outcome rests on the
    // company code alone.
    f->OptImportazione[2]->setChecked(true);
    f->cmdOK->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
    EXPECT_EQ(Grezzo(u"TipoImportazione"_s), u"2"_s);
}

TEST_F(SalvataggioTest, OtherImportTypesAndMobileOffWriteBlanks) {
    auto f = ApriImpostazioni();
    // The hidden XML fields hold text, the working copies hold mobile values.
    f->txtAddressXML->setText(u"host.example"_s);
    f->CheckIOSDevice->setChecked(false);
    EXPECT_TRUE(f->cmdIOSPath->isHidden());
    // These are set after the box is unticked, so the save itself must blank the mobile values and
    // cannot rely on the untick having done it.
    gAziendaMobile = u"01"_s;
    gIOSRegistraNoStampa = true;
    f->cmdOK->click();
    EXPECT_TRUE(boxTexts().isEmpty());
    // Import type 0 is selected, so the host name typed into the hidden field must not reach the
    // file either.
    for (const char* chiave : {"AddressXML", "NomeXMLListini", "NomeXMLAnagr", "PathApache",
                               "IOSLungBarcodeArticolo", "IOSLungBarcodeColore", "IOSLungBarcodeCliente",
                               "IOSLungBarcodeListino", "IOSLungBarcodeSerie", "IOSAziendaMobile"})
        EXPECT_EQ(Grezzo(QString::fromLatin1(chiave)), u" "_s) << chiave;
    EXPECT_EQ(Grezzo(u"IOSDevice"_s), u"False"_s);
    EXPECT_EQ(Grezzo(u"IOSRegistraNoStampa"_s), u"False"_s);
    // Reloaded from the file: the mobile values are gone from the working copies too.
    EXPECT_FALSE(gIOSDevice);
    EXPECT_FALSE(gIOSRegistraNoStampa);
    EXPECT_EQ(gPathExportApache, u" "_s);
}

TEST_F(SalvataggioTest, DataFolderThatCannotBeUsedIsRefusedBeforeAnythingIsSaved) {
    // A file where the folder should be; a folder on a read-only file system.
    QFile ostacolo(host(u"C:\\BLOCCO"_s));
    // A plain file takes the name of the parent folder, so C:\BLOCCO\DATI cannot be created below
    // it.
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    // On Linux nobody can create files in /proc, so the linked folder exists but refuses writing,
    // whatever rights the tests run with.
    ASSERT_TRUE(QFile::link(u"/proc/self"_s, platform::Paths::toHost(u"C:\\"_s) + u"SOLALETTURA"_s));
    struct Caso {
        QString cartella, inizio;
    };
    const Caso casi[] = {
        {u"C:\\BLOCCO\\DATI"_s, u"Impossibile creare la cartella dati C:\\BLOCCO\\DATI"_s},
        {u"C:\\SOLALETTURA"_s, u"Impossibile scrivere nella cartella dati C:\\SOLALETTURA"_s},
        {u"C:\\"_s + QString(130, u'A'), u"Il percorso della cartella dati supera i 126 caratteri"_s},
        {u"/orvelpro-non-esiste/dati"_s, u"La cartella dati /orvelpro-non-esiste/dati non si trova"_s},
    };
    for (const Caso& c : casi) {
        ui->clear();
        auto f = ApriImpostazioni();
        Segna();
        const Stato stato = Fotografia();
        // Three valid changes go along with the bad folder, to show that the folder is checked
        // before any of them is stored.
        f->OptLingua[3]->setChecked(true);
        f->OptTipoTerm[2]->setChecked(true);
        f->txtCopie->setText(u"5"_s);
        // The field's own limit is bypassed as a pasted or stored value would.
        f->txtPathDB->setMaxLength(32767);
        f->txtPathDB->setText(c.cartella);
        f->cmdOK->click();
        ASSERT_EQ(boxTexts().size(), 1) << c.cartella.toStdString();
        EXPECT_TRUE(boxTexts()[0].startsWith(c.inizio)) << boxTexts()[0].toStdString();
        EXPECT_TRUE(boxTexts()[0].endsWith(u"le impostazioni non sono state salvate."_s));
        EXPECT_EQ(ui->messageBoxes().first().style & 0xF0, platform::vbCritical);
        EXPECT_TRUE(Fotografia() == stato) << c.cartella.toStdString();
        // The snapshot does not include the terminal type, so it is checked by itself.
        EXPECT_EQ(gTipoTerm, u"1"_s);
        EXPECT_FALSE(f->PicFunz[1]->isHidden());
    }
    // The length is checked before any folder is made, so the refused path has left nothing on the
    // disk.
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(u"C:\\"_s) + QString(130, u'A')));
}

// A field of blanks is not refused: the default folder is written to the file under AppPath and
// put to use.
TEST_F(SalvataggioTest, BlankDataFolderIsTheDefaultOne) {
    auto f = ApriImpostazioni();
    f->txtPathDB->setText(u"   "_s);
    f->cmdOK->click();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(Grezzo(u"AppPath"_s), u"C:\\KALMIR\\ORVELPRO"_s);
    EXPECT_EQ(gPercorsoDati, u"C:\\KALMIR\\ORVELPRO"_s);
}

TEST_F(SalvataggioTest, ChosenFolderShowsInItsWindowsForm) {
    auto f = ApriImpostazioni();
    const QString prima = f->txtPathDB->text();
    // The first click is cancelled and must leave the field as it was; the second returns a host
    // path, which is shown as C:\Dati\Fiera.
    ui->answerText(std::nullopt);
    f->Command5->click();
    EXPECT_EQ(f->txtPathDB->text(), prima);
    ui->answerText(platform::Paths::toHost(u"C:\\"_s) + u"Dati/Fiera"_s);
    f->Command5->click();
    EXPECT_EQ(f->txtPathDB->text(), u"C:\\Dati\\Fiera"_s);
    ASSERT_EQ(ui->shown().size(), 2);
    EXPECT_EQ(ui->shown()[0].kind, platform::UiRequest::BrowseFolder);
    EXPECT_EQ(ui->shown()[0].title, u"Locazione DataBase "_s);
    // Nothing is stored until "Conferma".
    EXPECT_EQ(Grezzo(u"AppPath"_s), u"<absent>"_s);
}

}  // namespace
