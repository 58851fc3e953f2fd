/*
 * Checks how the settings object reads and writes the GENERAL section of Orvel.ini, and how a
 * separate lock file is kept. Tests write an ini file as raw lines, call Load and look at the
 * properties, or set properties, call Save and look at the raw values. The object takes its path
 * from the data folder at creation, so gPercorsoDati has to be set before it is built. Load
 * supplies defaults and corrections; Save depends on the properties being loaded first, since it
 * writes from them. Write failures end up in logLines, not in an exception.
 */
#include "base/FileINI.h"
#include "base/FileINILock.h"

#include "StampaQt.h"
#include "platform/Codec1252.h"
#include "platform/ProfileIni.h"
#include "platform/WholeFile.h"
#include "support/RootedTest.h"

#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class FileINITest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        host(u"C:\\KALMIR\\ORVELPRO\\x"_s);  // the data folder of an installation
    }
    QString iniPath() { return host(u"C:\\KALMIR\\ORVELPRO\\Orvel.ini"_s); }

    // Writes the lines in Windows-1252 with CR LF, also after the last one, and replaces what was
    // there. A failed open ends this helper but not the calling test.
    void scriviFile(const QString& path, const QStringList& righe) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(platform::Codec1252::encode(righe.join(u"\r\n"_s) + u"\r\n"_s));
    }
    // Puts the section header first, so callers pass bare key lines. Keys of an earlier call are
    // gone.
    void scriviIni(const QStringList& chiavi) { scriviFile(iniPath(), QStringList{u"[GENERAL]"_s} + chiavi); }

    // Gives an empty array when the file cannot be opened, so two unreadable files would compare
    // equal.
    QByteArray contenuto(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Gives the value as it stands in the file, leading blanks included. The optional keeps a
    // missing key apart from an empty value.
    std::optional<QString> grezzo(const QString& chiave) {
        return platform::ProfileIni::readRaw(iniPath(), u"GENERAL"_s, chiave);
    }
};

}  // namespace

TEST_F(FileINITest, MissingFileLoadsTheDefaults) {
    FileINI ini;
    ini.Load();
    EXPECT_EQ(ini.Lingua, 1);
    EXPECT_EQ(ini.AppFontName, u"Ms Sans Serif"_s);
    EXPECT_EQ(ini.AppFontSize, u"8"_s);
    EXPECT_FALSE(ini.AppFontBold);
    EXPECT_FALSE(ini.AppFontItalic);
    // System colours have the top bit set, so as a signed int this one is -2147483630 and the
    // background -2147483633, the form in which Save writes them.
    EXPECT_EQ(ini.AppForeColor, QVariant(int(0x80000012u)));
    EXPECT_EQ(ini.AppBackColor, QVariant(int(0x8000000Fu)));
    EXPECT_EQ(ini.AppTipoImportazione, 0);
    EXPECT_EQ(ini.AppNumeroCopie, 2);
    EXPECT_TRUE(ini.AppStampaPrezzi);
    EXPECT_TRUE(ini.AppIniziale);
    EXPECT_TRUE(ini.AppCercaSuTutte);
    EXPECT_FALSE(ini.AppImpNuoviClienti);
    EXPECT_TRUE(ini.AppZipFormat);
    EXPECT_EQ(ini.INIApp_Path, u"C:\\KALMIR\\ORVELPRO"_s);
    EXPECT_EQ(ini.AppTipoTerm, u"1"_s);
    EXPECT_EQ(ini.AppComPort, u"0"_s);
    EXPECT_EQ(ini.AppComSpeed, u"115200"_s);
    for (const QString& v : {ini.AppGestioneTirFC, ini.AppGestioneTirFCnr, ini.AppGestioneTirFCQta,
                             ini.AppGestioneCodiceOperatore, ini.AppSchedaClienteConInfoStag})
        EXPECT_EQ(v, u"0"_s);
    EXPECT_FALSE(ini.AppIOSDevice);
    EXPECT_FALSE(ini.AppIOSRegistraNoStampa);
    // For these keys the unset value is one blank, not an empty text; code that tests them with
    // isEmpty would take them as set.
    for (const QString& v : {ini.AppPathExportApache, ini.AppLungBarcodeArticolo, ini.AppLungBarcodeColore,
                             ini.AppLungBarcodeCliente, ini.AppLungBarcodeListino, ini.AppLungBarcodeSerie,
                             ini.AppAziendaMobile})
        EXPECT_EQ(v, u" "_s);
    for (const QString& v : {ini.Azienda, ini.AppCodiceLinea, ini.AppCodiceDitta, ini.AppPathImportazione,
                             ini.AppGestioneCommerciale, ini.AppPrefissoTestDitta, ini.AppAddressXML})
        EXPECT_EQ(v, QString());
    EXPECT_EQ(ini.Manifestazione, 0);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// One file per case; the property read back as a QVariant.
TEST_F(FileINITest, LoadRulesPerKey) {
    using Get = std::function<QVariant(const FileINI&)>;
    // A number is read from the start of the text, so "3 fine" gives 3. Anything that ends up as 0
    // is raised to 1: the value 0 itself, a word, an empty text or a number too big to store.
    const Get lingua = [](const FileINI& i) { return QVariant(i.Lingua); };
    // 2 is accepted, while 5 and -1 both turn into 9. A word does not convert and leaves the 0 of
    // a new object.
    const Get tipoImp = [](const FileINI& i) { return QVariant(i.AppTipoImportazione); };
    // True in either case and -1 count as true. The key is honoured when a FontName is present;
    // without one the default font applies, which is not bold.
    const Get bold = [](const FileINI& i) { return QVariant(i.AppFontBold); };
    const Get fontSize = [](const FileINI& i) { return QVariant(i.AppFontSize); };
    // Three outcomes: an empty value takes the default, true; False is read as such; a word that
    // is no Boolean keeps the property of a new object, false. So an empty and an unreadable value
    // differ.
    const Get stampa = [](const FileINI& i) { return QVariant(i.AppStampaPrezzi); };
    // Read if IOSDevice is exactly "True". With "true" the path is ignored and the blank stays.
    const Get apache = [](const FileINI& i) { return QVariant(i.AppPathExportApache); };
    // Needs "True" spelt that way twice, in IOSDevice and in its own key. FontBold, by contrast,
    // also accepts "true".
    const Get noStampa = [](const FileINI& i) { return QVariant(i.AppIOSRegistraNoStampa); };
    // Numeric text becomes an int, negative system colours included; other text is kept as a
    // string, so the property can hold either type.
    const Get fore = [](const FileINI& i) { return i.AppForeColor; };
    // The remaining rows cover single keys. A blank AppPath falls back to the data folder and a
    // ComSpeed of 0 to 115200. A blank PrefissoTestDitta is read as empty, while an empty
    // IOSLungBarcodeColore becomes one blank. Enclosing quotes are removed from CodiceDitta, and a
    // CodiceLDAP of 130 characters is cut to 126.
    const struct {
        QStringList righe;
        Get get;
        QVariant atteso;
    } casi[] = {
        {{u"Lingua=0"_s}, lingua, 1},
        {{u"Lingua=abc"_s}, lingua, 1},
        {{u"Lingua="_s}, lingua, 1},
        {{u"Lingua=7"_s}, lingua, 7},  // no upper bound
        {{u"Lingua=3 fine"_s}, lingua, 3},
        {{u"Lingua=99999"_s}, lingua, 1},  // too big for an Integer: kept, then 0 -> 1
        {{u"  lingua  = 2 "_s}, lingua, 2},
        {{u"TipoImportazione=5"_s}, tipoImp, 9},
        {{u"TipoImportazione=-1"_s}, tipoImp, 9},
        {{u"TipoImportazione=2"_s}, tipoImp, 2},
        {{u"TipoImportazione=xml"_s}, tipoImp, 0},
        {{u"NumeroCopie=0"_s}, [](const FileINI& i) { return QVariant(i.AppNumeroCopie); }, 2},
        {{u"NumeroCopie=4"_s}, [](const FileINI& i) { return QVariant(i.AppNumeroCopie); }, 4},
        {{u"Manifestazione=12"_s}, [](const FileINI& i) { return QVariant(i.Manifestazione); }, 12},
        {{u"FontName=Arial"_s, u"FontSize=12"_s}, fontSize, u"12"_s},
        {{u"FontSize=12"_s}, fontSize, u"8"_s},  // no font name: the whole default font
        {{u"FontName=Arial"_s, u"FontBold=True"_s}, bold, true},
        {{u"FontName=Arial"_s, u"FontBold=true"_s}, bold, true},
        {{u"FontName=Arial"_s, u"FontBold=-1"_s}, bold, true},
        {{u"FontName=Arial"_s, u"FontBold=0"_s}, bold, false},
        {{u"FontName=Arial"_s, u"FontBold=si"_s}, bold, false},
        {{u"FontBold=True"_s}, bold, false},
        {{u"StampaPrezzi="_s}, stampa, true},
        {{u"StampaPrezzi=False"_s}, stampa, false},
        {{u"StampaPrezzi=forse"_s}, stampa, false},  // not a Boolean: the property as it was
        {{u"ForeColor=255"_s}, fore, 255},
        {{u"ForeColor=-2147483633"_s}, fore, int(0x8000000Fu)},
        {{u"ForeColor=rosso"_s}, fore, u"rosso"_s},
        {{u"AppPath= "_s},
         [](const FileINI& i) { return QVariant(i.INIApp_Path); },
         u"C:\\KALMIR\\ORVELPRO"_s},
        {{u"AppPath=D:\\DATI"_s}, [](const FileINI& i) { return QVariant(i.INIApp_Path); }, u"D:\\DATI"_s},
        {{u"ComSpeed=0"_s}, [](const FileINI& i) { return QVariant(i.AppComSpeed); }, u"115200"_s},
        {{u"ComSpeed=9600"_s}, [](const FileINI& i) { return QVariant(i.AppComSpeed); }, u"9600"_s},
        {{u"PrefissoTestDitta= "_s},
         [](const FileINI& i) { return QVariant(i.AppPrefissoTestDitta); },
         u""_s},
        {{u"IOSDevice=true"_s, u"PathApache=/srv/www/orvel.xml"_s, u"IOSRegistraNoStampa=True"_s},
         apache,
         u" "_s},
        {{u"IOSDevice=true"_s, u"IOSRegistraNoStampa=True"_s}, noStampa, false},
        {{u"IOSDevice=True"_s, u"PathApache=/srv/www/orvel.xml"_s}, apache, u"/srv/www/orvel.xml"_s},
        {{u"IOSDevice=True"_s, u"IOSRegistraNoStampa=True"_s}, noStampa, true},
        {{u"IOSDevice=True"_s, u"IOSRegistraNoStampa=true"_s}, noStampa, false},
        {{u"IOSDevice=True"_s, u"IOSLungBarcodeColore="_s},
         [](const FileINI& i) { return QVariant(i.AppLungBarcodeColore); },
         u" "_s},
        {{u"CodiceDitta=\"07\""_s}, [](const FileINI& i) { return QVariant(i.AppCodiceDitta); }, u"07"_s},
        {{u"CodiceLDAP="_s + QString(130, u'x')},
         [](const FileINI& i) { return QVariant(i.AppCodiceLDAP); },
         QString(126, u'x')},
    };
    for (const auto& c : casi) {
        scriviIni(c.righe);
        // A new object for each row matters: values that do not convert keep what the object held
        // before.
        FileINI ini;
        ini.Load();
        EXPECT_EQ(c.get(ini), c.atteso) << c.righe.join(u" | "_s).toStdString();
    }
}

TEST_F(FileINITest, ValuesThatDoNotConvertKeepThePreviousLoad) {
    scriviIni({u"TipoImportazione=1"_s, u"NumeroCopie=3"_s, u"FontName=Arial"_s, u"FontItalic=True"_s});
    FileINI ini;
    ini.Load();
    // FontName has to stay in the second file. Without it the whole default font would be loaded,
    // and FontItalic would become false instead of keeping its value.
    scriviIni({u"TipoImportazione=uno"_s, u"NumeroCopie=tre"_s, u"FontName=Arial"_s, u"FontItalic=boh"_s});
    ini.Load();
    EXPECT_EQ(ini.AppTipoImportazione, 1);
    EXPECT_EQ(ini.AppNumeroCopie, 3);
    EXPECT_TRUE(ini.AppFontItalic);
}

TEST_F(FileINITest, FileFoundWhateverTheCaseOfItsPath) {
    // Removes the folder made in SetUp, so the lower-case path is the one left to find. Section
    // and key names also differ in case from those the object uses.
    QDir(root() + u"/c"_s).removeRecursively();
    QDir(root()).mkpath(u"c/kalmir/orvelpro"_s);
    scriviFile(root() + u"/c/kalmir/orvelpro/orvel.ini"_s, {u"[general]"_s, u"LINGUA=4"_s});
    FileINI ini;
    ini.Load();
    EXPECT_EQ(ini.Lingua, 4);
}

TEST_F(FileINITest, SaveWritesEveryKeyInOrderWithItsForm) {
    FileINI ini;
    // Loading with no file present fills in the defaults; the values set below are the exceptions
    // to them.
    ini.Load();
    ini.Lingua = 0;
    ini.Azienda = u"01"_s;
    ini.Manifestazione = 5;
    ini.AppFontBold = true;
    ini.AppCodiceDitta = u"03"_s;
    ini.Save();
    EXPECT_EQ(ini.Lingua, 1);  // 0 is corrected in the property too

    QStringList chiavi;
    // The keys come back in file order, so the comparison checks the sequence as well as the set.
    for (const auto& e : platform::ProfileIni::readSectionRaw(iniPath(), u"GENERAL"_s)) chiavi << e.key;
    const QStringList ordine = {u"Lingua"_s,
                                u"Azienda"_s,
                                u"Manifestazione"_s,
                                u"FontName"_s,
                                u"FontSize"_s,
                                u"FontBold"_s,
                                u"FontItalic"_s,
                                u"ForeColor"_s,
                                u"BackColor"_s,
                                u"TipoImportazione"_s,
                                u"NumeroCopie"_s,
                                u"StampaPrezzi"_s,
                                u"AppPath"_s,
                                u"Iniziale"_s,
                                u"CercaSuTutte"_s,
                                u"ImpNuoviClienti"_s,
                                u"ImportZipFormat"_s,
                                u"CodiceDitta"_s,
                                u"TipoTerm"_s,
                                u"ComPort"_s,
                                u"ComSpeed"_s,
                                u"GestioneTirFC"_s,
                                u"GestioneTirFCnr"_s,
                                u"GestioneTirFCQta"_s,
                                u"GestioneCodiceOperatore"_s,
                                u"SchedaClienteInfoStagioniPrecedenti"_s,
                                u"PrefissoTestDitta"_s,
                                u"IOSDevice"_s,
                                u"PathApache"_s,
                                u"IOSLungBarcodeArticolo"_s,
                                u"IOSLungBarcodeColore"_s,
                                u"IOSLungBarcodeCliente"_s,
                                u"IOSLungBarcodeListino"_s,
                                u"IOSLungBarcodeSerie"_s,
                                u"IOSAziendaMobile"_s,
                                u"IOSRegistraNoStampa"_s,
                                u"AddressXML"_s,
                                u"NomeXMLListini"_s,
                                u"NomeXMLAnagr"_s};
    EXPECT_EQ(chiavi, ordine);  // empty texts (ImportPath, CodiceLinea, ...) are not written

    // How each kind of value is written. Lingua and Manifestazione carry a leading blank, while
    // TipoImportazione and NumeroCopie do not. Azienda is padded to three digits, 01 to 001, but
    // CodiceDitta stays 03. Booleans are the English words, and colours are signed decimals.
    // PathApache, AddressXML and PrefissoTestDitta are written as one blank instead of being left
    // out.
    const struct {
        const char16_t* chiave;
        const char16_t* valore;
    } forme[] = {
        {u"Lingua", u" 1"},
        {u"Azienda", u"001"},
        {u"Manifestazione", u" 5"},
        {u"FontBold", u"True"},
        {u"FontItalic", u"False"},
        {u"ForeColor", u"-2147483630"},
        {u"BackColor", u"-2147483633"},
        {u"TipoImportazione", u"0"},
        {u"NumeroCopie", u"2"},
        {u"CodiceDitta", u"03"},
        {u"PrefissoTestDitta", u" "},
        {u"IOSDevice", u"False"},
        {u"PathApache", u" "},
        {u"IOSRegistraNoStampa", u"False"},
        {u"AddressXML", u" "},
    };
    // The read value is an optional, so a missing key fails here rather than passing as an empty
    // text.
    for (const auto& f : forme)
        EXPECT_EQ(grezzo(QString::fromUtf16(f.chiave)), QString::fromUtf16(f.valore))
            << QString::fromUtf16(f.chiave).toStdString();
}

TEST_F(FileINITest, SaveThenLoadGivesTheSameProperties) {
    FileINI a;
    a.Load();
    a.Lingua = 2;
    a.Azienda = u"7"_s;
    a.Manifestazione = 42;
    a.AppFontName = u"DejaVu Sans"_s;
    a.AppFontSize = u"10"_s;
    a.AppFontItalic = true;
    a.AppForeColor = 0x0000FF;
    // A colour given as text goes through the file unchanged and comes back as text, while the
    // numeric one above comes back as an int.
    a.AppBackColor = u"&H8000000F&"_s;
    a.AppTipoImportazione = 2;
    a.AppNumeroCopie = 3;
    a.AppStampaPrezzi = false;
    a.AppImpNuoviClienti = true;
    a.AppPathImportazione = u"C:\\IMPORT"_s;
    a.AppCodiceLinea = u"L1"_s;
    a.AppComSpeed = u"9600"_s;
    // Has to be on for the path, barcode length, company and print settings below to survive: with
    // it off, Save writes blanks for them.
    a.AppIOSDevice = true;
    a.AppPathExportApache = u"C:\\apache\\htdocs\\orvel.xml"_s;
    a.AppLungBarcodeArticolo = u"8"_s;
    a.AppAziendaMobile = u"02"_s;
    a.AppIOSRegistraNoStampa = true;
    a.AppAddressXML = u"10.0.0.5"_s;
    a.AppNomeXMLAnagr = u"anagr.xml"_s;
    a.AppPrefissoTestDitta = u"XY"_s;
    a.AppGestioneCommerciale = u"S"_s;
    a.Save();

    // A second object, so what is checked comes from the file and not from memory.
    FileINI b;
    b.Load();
    EXPECT_EQ(b.Lingua, 2);
    // This one does not come back as it was set: Save pads 7 to three digits and Load keeps the
    // zeros.
    EXPECT_EQ(b.Azienda, u"007"_s);
    EXPECT_EQ(b.Manifestazione, 42);
    EXPECT_EQ(b.AppFontName, a.AppFontName);
    EXPECT_EQ(b.AppFontSize, a.AppFontSize);
    EXPECT_TRUE(b.AppFontItalic);
    EXPECT_EQ(b.AppForeColor, QVariant(0x0000FF));
    EXPECT_EQ(b.AppBackColor, QVariant(u"&H8000000F&"_s));
    EXPECT_EQ(b.AppTipoImportazione, 2);
    EXPECT_EQ(b.AppNumeroCopie, 3);
    EXPECT_FALSE(b.AppStampaPrezzi);
    EXPECT_TRUE(b.AppImpNuoviClienti);
    EXPECT_EQ(b.AppPathImportazione, a.AppPathImportazione);
    EXPECT_EQ(b.AppCodiceLinea, u"L1"_s);
    EXPECT_EQ(b.AppComSpeed, u"9600"_s);
    EXPECT_TRUE(b.AppIOSDevice);
    EXPECT_EQ(b.AppPathExportApache, a.AppPathExportApache);
    EXPECT_EQ(b.AppLungBarcodeArticolo, u"8"_s);
    // Not set above: it makes the round trip as the single blank that stands for unset.
    EXPECT_EQ(b.AppLungBarcodeColore, u" "_s);
    EXPECT_EQ(b.AppAziendaMobile, u"02"_s);
    EXPECT_TRUE(b.AppIOSRegistraNoStampa);
    EXPECT_EQ(b.AppAddressXML, u"10.0.0.5"_s);
    EXPECT_EQ(b.AppNomeXMLListini, QString());
    EXPECT_EQ(b.AppNomeXMLAnagr, u"anagr.xml"_s);
    EXPECT_EQ(b.AppPrefissoTestDitta, u"XY"_s);
    EXPECT_EQ(b.AppGestioneCommerciale, u"S"_s);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(FileINITest, SaveKeepsWhatItDoesNotWriteAndBlanksWhatItSwitchesOff) {
    // Holds what Save does not own: a comment, another section placed before GENERAL and an
    // unknown key. All three have to survive the rewrite.
    scriviFile(iniPath(), {u"; note"_s, u"[ALTRO]"_s, u"X=1"_s, u"[GENERAL]"_s, u"CodiceLinea=L9"_s,
                           u"IOSDevice=True"_s, u"IOSLungBarcodeArticolo=13"_s, u"TipoImportazione=2"_s,
                           u"AddressXML=host"_s, u"Sconosciuta=resta"_s});
    FileINI ini;
    ini.Load();
    // Clearing the text is not the same as blanking the key: the old value stays in the file and a
    // later Load finds it again.
    ini.AppCodiceLinea.clear();
    // Turning this off makes Save overwrite the barcode length 13 with a blank, instead of leaving
    // the old number in place.
    ini.AppIOSDevice = false;
    ini.AppTipoImportazione = 0;
    ini.Save();
    EXPECT_EQ(grezzo(u"CodiceLinea"_s), u"L9"_s);  // an empty text property writes nothing
    EXPECT_EQ(grezzo(u"IOSLungBarcodeArticolo"_s), u" "_s);
    EXPECT_EQ(grezzo(u"AddressXML"_s), u" "_s);
    EXPECT_EQ(grezzo(u"Sconosciuta"_s), u"resta"_s);
    EXPECT_EQ(platform::ProfileIni::readRaw(iniPath(), u"ALTRO"_s, u"X"_s), u"1"_s);
    // Compared as bytes: everything before the section's keys keeps its order and line ends.
    EXPECT_TRUE(contenuto(iniPath()).startsWith("; note\r\n[ALTRO]\r\nX=1\r\n[GENERAL]\r\n"));

    FileINI dopo;
    dopo.Load();
    // The same blank in the file is read in two ways: a barcode length keeps it, while AddressXML
    // becomes empty.
    EXPECT_EQ(dopo.AppLungBarcodeArticolo, u" "_s);
    EXPECT_EQ(dopo.AppAddressXML, QString());
}

// Every key in one replacement of the file, not one replacement per key: a kill at any moment
// leaves the settings of before or those of after, and one temporary at most.
TEST_F(FileINITest, SaveReplacesTheFileOnce) {
    scriviIni({u"Lingua=3"_s, u"Altro=x"_s});
    QStringList sostituiti;
    // The hook receives the target of each whole-file replacement. It captures the local list by
    // reference, so it has to be removed before the list goes out of scope.
    platform::SetWholeFileHookForTest(
        [&](const QString& target) { sostituiti << QFileInfo(target).fileName(); });
    FileINI ini;
    ini.Load();
    ini.Lingua = 4;
    ini.Save();
    // Writes to the path it is given, here one already converted for the host, and leaves the
    // object's own file alone.
    ini.SalvaIn(host(u"C:\\KALMIR\\ORVELPRO\\Orvel.ini.nuovo"_s));
    platform::SetWholeFileHookForTest({});
    // One entry per call, although Save writes dozens of keys. Load adds none.
    EXPECT_EQ(sostituiti, (QStringList{u"Orvel.ini"_s, u"Orvel.ini.nuovo"_s}));
    EXPECT_EQ(grezzo(u"Lingua"_s), u" 4"_s);
    EXPECT_EQ(grezzo(u"Altro"_s), u"x"_s);
    // The copy also holds Altro=x, which is no property of the object, so SalvaIn carries over the
    // existing file's content and not just its own keys.
    EXPECT_EQ(contenuto(host(u"C:\\KALMIR\\ORVELPRO\\Orvel.ini.nuovo"_s)), contenuto(iniPath()));
}

TEST_F(FileINITest, ServerProgramNeverWrites) {
    scriviIni({u"Lingua=3"_s});
    const QByteArray prima = contenuto(iniPath());
    // In server mode Save returns without touching the file and without logging: the skipped write
    // is not treated as an error.
    gModalitaServer = true;
    FileINI ini;
    ini.Load();
    ini.Lingua = 5;
    ini.AppCodiceDitta = u"09"_s;
    ini.Save();
    EXPECT_EQ(contenuto(iniPath()), prima);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(FileINITest, RefusedWriteIsLoggedAndPropertiesStay) {
    scriviIni({u"Lingua=3"_s});
    // Read-only, so Load works and only the write is refused.
    QFile(iniPath()).setPermissions(QFileDevice::ReadOwner);
    const QByteArray prima = contenuto(iniPath());
    FileINI ini;
    ini.Load();
    ini.Lingua = 4;
    ini.Save();
    EXPECT_EQ(contenuto(iniPath()), prima);
    // A failed Save does not roll the property back, so from here on memory and file differ: 4
    // against 3.
    EXPECT_EQ(ini.Lingua, 4);
    // One line for the whole Save, not one for each key.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(u"FileINI.Save: ERRORE"_s)) << logLines[0].toStdString();
    EXPECT_TRUE(logLines[0].contains(u"Lingua"_s));
    QFile(iniPath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FileINITest, MissingFolderIsLoggedNotCreated) {
    // Set before the object is built, because the file name is fixed at that moment.
    gPercorsoDati = u"C:\\NONESISTE"_s;
    FileINI ini;
    EXPECT_EQ(ini.NomeFile(), u"C:\\NONESISTE\\Orvel.ini"_s);
    ini.Load();
    ini.Save();
    // Goes through toHost and not the fixture's host helper, since the check is that the folder
    // does not exist.
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(u"C:\\NONESISTE"_s)));
    // The single line comes from Save; loading from a missing folder is silent, as with a missing
    // file.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].contains(u"ERRORE"_s));
}

TEST_F(FileINITest, FileNameFixedAtCreation) {
    FileINI ini;
    gPercorsoDati = u"D:\\ALTROVE"_s;
    ini.Lingua = 2;
    ini.Save();
    // Found in the original folder: changing the data folder after creation does not redirect
    // Save.
    EXPECT_EQ(grezzo(u"Lingua"_s), u" 2"_s);
}

TEST_F(FileINITest, WindowsColoursAsQtColours) {
    EXPECT_EQ(FileINI::ColoreQt(0x0000FF), QColor(255, 0, 0));  // 0x00BBGGRR
    // Read from the low byte up: red 00, green 80, blue FF.
    EXPECT_EQ(FileINI::ColoreQt(0xFF8000), QColor(0, 0x80, 0xFF));
    // Decimal text is accepted too: 255 is FF in the low byte, so pure red.
    EXPECT_EQ(FileINI::ColoreQt(u"255"_s), QColor(255, 0, 0));
    // A system colour has no fixed RGB value, so the check is just that it resolves to a valid
    // colour.
    EXPECT_TRUE(FileINI::ColoreQt(frame::kColoreTestoPulsanti).isValid());
    // Text that is no number gives an invalid QColor, and so does an empty variant; callers can
    // test isValid before using it.
    EXPECT_FALSE(FileINI::ColoreQt(u"rosso"_s).isValid());
    EXPECT_FALSE(FileINI::ColoreQt(QVariant()).isValid());
}

TEST_F(FileINITest, LockFile) {
    FileINILock lock;
    // No lock file exists yet, and that reads as unlocked.
    EXPECT_EQ(lock.Status(), u"0"_s);
    lock.Lock_ORVEL();
    EXPECT_EQ(lock.Status(), u"1"_s);
    EXPECT_EQ(platform::ProfileIni::readRaw(platform::Paths::toHost(u"C:\\KALMIR\\ORVELPRO\\Orvellck.ini"_s),
                                            u"LOCK"_s, u"Lock"_s),
              u"1"_s);
    lock.UnLock_ORVEL();
    EXPECT_EQ(lock.Status(), u"0"_s);
    // A blank value counts as unlocked as well, so Status answers "0" rather than passing the
    // blanks on.
    platform::ProfileIni::write(platform::Paths::toHost(lock.NomeFile()), u"LOCK"_s, u"Lock"_s, u"  "_s);
    EXPECT_EQ(lock.Status(), u"0"_s);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(FileINITest, LockWriteRefusedIsLogged) {
    gPercorsoDati = u"C:\\NONESISTE"_s;
    FileINILock lock;
    lock.Lock_ORVEL();
    // A lock that could not be written leaves the status at "0". Lock_ORVEL raises nothing, so the
    // status and the log are where the failure shows.
    EXPECT_EQ(lock.Status(), u"0"_s);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(u"FileINILock.ScriviValoreIni: ERRORE"_s));
}
