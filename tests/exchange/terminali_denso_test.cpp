// The Denso terminals: the packed price file, the transfer window's strings and file kinds, the
// R0 to R8 files byte for byte, the values that do not fit them, and the loading that sends them
// through a fake transfer program that splits every record by the field widths it is given.

#include "TerminaliFixture.h"

#include "base/TabellaStringhe.h"
#include "base/Traduzione.h"
#include "exchange/scarico/frmControlloDenso.h"
#include "exchange/terminali/CaricaTerminalinoDenso.h"
#include "exchange/terminali/ImpaccaListino.h"
#include "platform/Clock.h"
#include "platform/ProfileIni.h"
#include "support/Foto.h"
#include "support/Leggibile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace ModuloArchivi;

namespace {

// Each code goes through quint8 before char, so codes above 127, such as the 186 of "99", end as
// exactly one byte whether char is signed or not.
QByteArray Codici(std::initializer_list<int> codici) {
    QByteArray b;
    for (int c : codici) b += char(quint8(c));
    return b;
}

// Replaces whatever the file held. A file that cannot be opened marks the test failed but does not
// stop it, and the content comes back unchanged in either case.
QByteArray ScriviFile(const QString& percorso, const QByteArray& contenuto) {
    QFile f(percorso);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
    return contenuto;
}

}  // namespace

// ==================================================================== packing

TEST(ImpaccaCifreTest, PairsOfDigitsBecomeOneCharacter) {
    // An empty `atteso` (nullopt) means the text is refused, which is not the same as an empty
    // QByteArray: the empty text packs well, into nothing.
    struct Caso {
        QByteArray testo;
        std::optional<QByteArray> atteso;
    };
    // A pair packs to first digit * 16 + second digit + 33: "10" gives 16 + 0 + 33 = 49 and "99"
    // gives 144 + 9 + 33 = 186. In "0A" the letter counts 65 - 48 = 17, so 0 + 17 + 33 = 50 still
    // fits one byte, while the 305 and -15 of the refused cases do not.
    const Caso casi[] = {
        {"00", QByteArray("!")},
        {"09", Codici({42})},
        {"10", Codici({49})},
        {"99", Codici({186})},
        {"1  ", Codici({49, '0'})},           // blanks are zeros, an odd last character stays
        {"012345678", Codici({34, 68, 102, 136, '8'})},
        {"", QByteArray()},
        {"A0", std::nullopt},                 // a letter first in a pair: 17 * 16 + 33 = 305
        {"-0", std::nullopt},                 // a sign first: -48 + 33 = -15
        {"0A", Codici({50})},                 // second in a pair it still packs by the formula
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        QByteArray testo = c.testo;
        // The call works on the named copy, not on the table's text, because the next check looks
        // at that same variable: the blanks turned into zeros must show in the argument itself as
        // well as in the result.
        EXPECT_EQ(ModuleIt3cw32::ImpaccaCifre(testo), c.atteso);
        EXPECT_FALSE(testo.contains(' '));
    }
}

// Gives each test a source price file and a look at the packed one, both directly under root().
// The source has the same name every time, so a test that packs more than once replaces its own
// input.
class ImpaccaListinoTest : public RootedTest {
protected:
    QString Sorgente(const QByteArray& righe) {
        ScriviFile(root() + "/R201.dat", righe);
        return root() + "/R201.dat";
    }
    // A packed file that is missing reads as empty, so a comparison with expected bytes fails
    // instead of stopping. Where absence itself is the point, the tests ask for the file's
    // existence.
    QByteArray Packed() const {
        QFile f(root() + "/CR201.DAT");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One source record of 20 characters before CR LF: area 3, serial 6, two characters that stay
    // as they are, price 9. leftJustified pads but does not cut, so a price over 9 characters
    // would make the record longer.
    static QByteArray Riga(const QByteArray& area, const QByteArray& serial, const QByteArray& prezzo) {
        return area + serial + "AB" + prezzo.leftJustified(9, ' ') + "\r\n";
    }
};

// A packed record is 13 bytes: the 9 digits of area and serial make four pairs and an odd
// character (5), two characters pass unchanged, and 8 integer plus 4 decimal digits make six
// pairs. Sixteen records are 208 bytes, 210 with CR LF.
TEST_F(ImpaccaListinoTest, RecordsOfThirteenSixteenToALine) {
    // 12,5: integer digits 00000012 packed 33 33 33 51, decimals 5000 packed 113 33; the area "1  "
    // is 1 0 0; a blank in position 9 is "0"; blanks in 10 and 11 stay.
    QByteArray sorgente = "1  00001 AB12,5     \r\n";
    // Shorter than 20 characters, so it is passed over without an error and takes no place in the
    // packed line: the expected bytes go straight from the first record to the third source
    // line's.
    sorgente += "too short\r\n";
    sorgente += "012000004  " + QByteArray(9, ' ') + "\r\n";  // blank price: 0
    const auto esito = ModuleIt3cw32::ImpaccaListino(Sorgente(sorgente), root(), "01");
    ASSERT_TRUE(esito.errore.isEmpty()) << esito.errore.toStdString();
    EXPECT_EQ(esito.percorso, root() + "/CR201.DAT");
    // Area and serial "1  00001 " become 100000010 once the blanks are zeros: 10, 00, 00, 01 pack
    // to 49, 33, 33, 34 and the last 0 stays a plain character.
    const QByteArray primo = Codici({49, 33, 33, 34, '0'}) + "AB" + Codici({33, 33, 33, 51, 113, 33});
    const QByteArray secondo = Codici({34, 65, 33, 33, '4'}) + "  " + Codici({33, 33, 33, 33, 33, 33});
    // Two records leave 14 of the 16 places, filled with 13 blanks each. The comparison is in hex
    // so that a failure shows the codes of bytes that cannot be printed.
    EXPECT_EQ(Packed().toHex(' '), (primo + secondo + QByteArray(14 * 13, ' ') + "\r\n").toHex(' '));

    // Nothing of 20 characters: one line of 208 blanks. Sixteen lines: one full line. Seventeen:
    // a second line with one record and fifteen blank ones.
    ModuleIt3cw32::ImpaccaListino(Sorgente("corta\r\n"), root(), "01");
    EXPECT_EQ(Packed(), QByteArray(208, ' ') + "\r\n");
    QByteArray sedici;
    for (int i = 0; i < 16; ++i) sedici += Riga("001", "000007", "1");
    ModuleIt3cw32::ImpaccaListino(Sorgente(sedici), root(), "01");
    EXPECT_EQ(Packed().size(), 210);
    // A pair of digits never packs below 33, one above the blank's 32, and these records have no
    // blank elsewhere. A blank in the first 208 bytes could therefore only be filler, and a full
    // line has none.
    EXPECT_FALSE(Packed().left(208).contains(' '));
    ModuleIt3cw32::ImpaccaListino(Sorgente(sedici + Riga("001", "000007", "9999999,9")), root(), "01");
    const QByteArray due = Packed();
    ASSERT_EQ(due.size(), 420);
    // The second line starts at 210 and its price is the last 6 bytes of the record. 9999999,9 is
    // 09999999 and 9000: 09 gives 42, three times 99 gives 186, 90 gives 144 + 33 = 177, 00 gives
    // 33.
    EXPECT_EQ(due.mid(210, 13).right(6), Codici({42, 186, 186, 186, 177, 33}));
    EXPECT_EQ(due.mid(223, 195), QByteArray(195, ' '));
}

// A price or a code that cannot be packed stops the packing, names the line, and leaves no
// packed file to send.
TEST_F(ImpaccaListinoTest, WhatCannotBePackedIsRefused) {
    // `motivo` is a piece of the expected message, enough to tell which rule refused the line:
    // sign, number, integer digits or code.
    struct Caso {
        QByteArray riga;
        const char* motivo;
    };
    const Caso casi[] = {
        {Riga("001", "000007", "-1"), "negativo"},
        {Riga("001", "000007", "12A"), "non e' un numero"},
        {Riga("001", "000007", "100000000"), "8 cifre intere"},
        {Riga("A01", "000007", "1"), "non numerici"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riga.toStdString());
        const auto esito = ModuleIt3cw32::ImpaccaListino(Sorgente(Riga("001", "000001", "5") + c.riga), root(), "01");
        EXPECT_TRUE(esito.percorso.isEmpty());
        EXPECT_TRUE(esito.errore.contains(QString::fromLatin1(c.motivo))) << esito.errore.toStdString();
        EXPECT_TRUE(esito.errore.contains("riga 2")) << esito.errore.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root() + "/CR201.DAT"));
    }
    // A source that cannot be found is reported the same way, through `errore` with an empty path,
    // and the message names the file.
    const auto manca = ModuleIt3cw32::ImpaccaListino(root() + "/nessuno.dat", root(), "01");
    EXPECT_TRUE(manca.percorso.isEmpty());
    EXPECT_TRUE(manca.errore.contains("nessuno.dat")) << manca.errore.toStdString();
}

// ==================================================================== transfer strings

TEST(StringaTu3Test, SendAndReceiveStringsByPortTypeAndSpeed) {
    // The port setting counts from 0 and the string from 1, so "0" gives +P1. Only "0" to "3" give
    // a +P part; "4", an empty setting and "COM1" leave it out.
    struct Caso {
        const char* porta;
        const char* velocita;
        const char* tipo;
        const char* invio;
        const char* ricezione;
    };
    // Type 4, also written "04", sends at 38400 whatever speed is set, while type 2 keeps the
    // setting. Receiving puts the speed before the port, carries no field widths and ends in +R
    // instead of -R.
    const Caso casi[] = {
        {"0", "115200", "2", " +P1  +F2,78  +B115200 -V C:\\T\\R0.DAT  -R", "+B115200 +P1 -V c:\\r5.dat +R"},
        {"1", "9600", "2", " +P2  +F2,78  +B9600 -V C:\\T\\R0.DAT  -R", "+B9600 +P2 -V c:\\r5.dat +R"},
        {"2", "115200", "4", " +P3  +F2,78  +B38400 -V C:\\T\\R0.DAT  -R", "+B38400 +P3 -V c:\\r5.dat +R"},
        {"3", "19200", "04", " +P4  +F2,78  +B38400 -V C:\\T\\R0.DAT  -R", "+B38400 +P4 -V c:\\r5.dat +R"},
        {"4", "19200", "2", " +F2,78  +B19200 -V C:\\T\\R0.DAT  -R", "+B19200 -V c:\\r5.dat +R"},
        {"", "19200", "2", " +F2,78  +B19200 -V C:\\T\\R0.DAT  -R", "+B19200 -V c:\\r5.dat +R"},
        {"COM1", "19200", "2", " +F2,78  +B19200 -V C:\\T\\R0.DAT  -R", "+B19200 -V c:\\r5.dat +R"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.porta) + " " + c.tipo);
        // The widths and the file name are passed with the blanks they carry in the table of file
        // kinds. Those blanks are not trimmed, hence the double ones in the expected text; the
        // transfer strings are compared to the last blank.
        EXPECT_EQ(frmControlloDenso::StringaTu3(false, c.porta, c.velocita, c.tipo, " +F2,78 ", "C:\\T\\R0.DAT "),
                  QString::fromLatin1(c.invio));
        EXPECT_EQ(frmControlloDenso::StringaTu3(true, c.porta, c.velocita, c.tipo, {}, "c:\\r5.dat"),
                  QString::fromLatin1(c.ricezione));
    }
}

// A kind gives two texts: the name to send, which for the R2 price files is the packed CR file,
// and the widths, which must add up to the record. For the packed line they are sixteen times 13,
// that is 208.
TEST(StringaTu3Test, EveryFileKindHasItsFileAndFieldWidths) {
    const QString tredici = " +F13,13,13,13,13,13,13,13,13,13,13,13,13,13,13,13 ";
    const std::vector<std::tuple<QString, QString, QString>> casi{
        {"R0.dat", "R0.DAT ", " +F2,78 "},          {"r0.dat", "R0.DAT ", " +F2,78 "},
        {"R1.dat", "R1.DAT ", " +F3,11,5,2  "},     {"R201.dat", "CR201.dat", tredici},
        {"R3.dat", "R3.DAT ", " +F8,1,2,30  "},     {"R4.dat", "R4.DAT ", " +F11,12  "},
        {"R602.dat", "R602.dat", " +F18,2  "},      {"R7.dat", "R7.DAT ", " +F9,10  "},
        {"R8.dat", "R8.DAT ", " +F4,15,15,15,15,15 "},
    };
    for (const auto& [voce, inviato, campi] : casi) {
        SCOPED_TRACE(voce.toStdString());
        const auto tipo = frmControlloDenso::TipoFile(voce);
        ASSERT_TRUE(tipo);
        EXPECT_EQ(tipo->inviato, inviato);
        EXPECT_EQ(tipo->campi, campi);
    }
    // Names outside the table have no kind. The packed file's own name is one of them: a list of
    // files to send must name R201.dat, and the kind turns it into CR201.
    EXPECT_FALSE(frmControlloDenso::TipoFile("R5.dat"));
    EXPECT_FALSE(frmControlloDenso::TipoFile("CR201.DAT"));
}

// ==================================================================== files

class TerminaliDensoTest : public TerminaliTest {
protected:
    // The terminal database is built before every test because the file writing reads from it. The
    // folder is kept as a host path, since the tests open its files directly with Qt.
    void SetUp() override {
        TerminaliTest::SetUp();
        ASSERT_TRUE(PreparaTerminalMdb());
        cartella_ = platform::Paths::toHost(CartellaTerminalinoDenso());
    }
    QString File(const QString& nome) const { return cartella_ + "/" + nome; }

    // The transfer program: notes each call, splits every record of the file by the field widths it
    // is given into received/<file>; the call numbered `fallisceAl` exits 5, `maiAl` never ends.
    void Programma(int fallisceAl = 0, int maiAl = 0) {
        // Each call of the program is a new process, so the call number lives in the file `conta`
        // and goes on from one call to the next until a test removes it. Numbering starts at 1, so
        // the default 0 matches no call.
        const QString d = root() + "/trasf";
        QDir().mkpath(d + "/ricevuti");
        const QString p = d + "/densotrasf";
        // Arguments are noted before the program fails or hangs, so those calls count too. A last
        // line without CR LF exits 8 and a record whose length is not the sum of the widths exits
        // 9, so a wrong width fails the loading itself. QString::arg replaces only numbered
        // markers and leaves Python's %d alone.
        ScriviFile(p, QStringLiteral(
                      "#!/usr/bin/env python3\n"
                      "import os, sys, time\n"
                      "d = '%1'\n"
                      "n = int(open(d + '/conta').read()) + 1 if os.path.exists(d + '/conta') else 1\n"
                      "open(d + '/conta', 'w').write(str(n))\n"
                      "verbo, file, porta, velocita, campi, stringa = sys.argv[1:]\n"
                      "open(d + '/argomenti', 'a').write('|'.join([verbo, os.path.basename(file), porta, velocita, "
                      "campi, stringa]) + '\\n')\n"
                      "if n == %2:\n"
                      "    sys.stderr.write('terminale pieno'); sys.exit(5)\n"
                      "if n == %3:\n"
                      "    time.sleep(600)\n"
                      "larghezze = [int(x) for x in campi.split(',')]\n"
                      "righe = open(file, 'rb').read().split(b'\\r\\n')\n"
                      "if righe[-1] != b'':\n"
                      "    sys.stderr.write('ultima riga senza CR LF'); sys.exit(8)\n"
                      "out = []\n"
                      "for r in righe[:-1]:\n"
                      "    if len(r) != sum(larghezze):\n"
                      "        sys.stderr.write('record di %d caratteri' % len(r)); sys.exit(9)\n"
                      "    pos, campo = 0, []\n"
                      "    for w in larghezze:\n"
                      "        campo.append(r[pos:pos + w]); pos += w\n"
                      "    out.append(b'|'.join(campo))\n"
                      "open(d + '/ricevuti/' + os.path.basename(file), 'wb').write(b'\\n'.join(out) + b'\\n')\n")
                      .arg(d)
                      .arg(fallisceAl)
                      .arg(maiAl)
                      .toUtf8());
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The loading finds the program through the ProgrammaDenso setting, so writing this key
        // puts the script in the real one's place.
        ASSERT_TRUE(platform::ProfileIni::write(platform::Paths::toHost(gPercorsoDati + "\\Orvel.ini"), "GENERAL",
                                                "ProgrammaDenso", p));
        ASSERT_TRUE(platform::ProfileIni::write(platform::Paths::toHost(gPercorsoDati + "\\Orvel.ini"), "GENERAL",
                                                "TempoDenso", "20"));
    }
    // One entry per call, in order: command, file name, port, speed, widths and transfer string,
    // parted by '|'. The line end after the last call gives no extra entry.
    QStringList Chiamate() const {
        return QString::fromUtf8(Leggi(root() + "/trasf/argomenti")).split('\n', Qt::SkipEmptyParts);
    }
    // Latin-1 turns every byte into one character, so packed codes above 127 survive. The file
    // exists only for a transfer whose records all had the right length.
    QString Ricevuto(const QString& nome) const { return QString::fromLatin1(Leggi(root() + "/trasf/ricevuti/" + nome)); }

    QString cartella_;
};

// The list returned by the writing names the unpacked R201.dat and R202.dat, while the folder also
// holds their packed CR files. The two checks together keep both facts, and the second one fails
// on any stray file.
TEST_F(TerminaliDensoTest, DensoFilesByteForByte) {
    const QStringList file = ScriviFileDenso();
    EXPECT_EQ(file, (QStringList{"R0.dat", "R1.dat", "R201.dat", "R202.dat", "R3.dat", "R4.dat", "R601.dat", "R7.dat",
                                 "R8.dat"}));
    QStringList scritti = QDir(cartella_).entryList(QDir::Files);
    // Sorted here so that the comparison does not depend on the order in which QDir lists names.
    scritti.sort();
    EXPECT_EQ(scritti, (QStringList{"CR201.DAT", "CR202.DAT", "R0.dat", "R1.dat", "R201.dat", "R202.dat", "R3.dat",
                                    "R4.dat", "R601.dat", "R7.dat", "R8.dat"}));
    for (const QString& nome : scritti) {
        SCOPED_TRACE(nome.toStdString());
        const QByteArray atteso = Leggi(Dati("denso/" + nome));
        const QByteArray ottenuto = Leggi(File(nome));
        // On a difference the bytes obtained are left in the temporary folder as denso_<name>, to
        // be compared with the expected file by other tools.
        if (ottenuto != atteso) ScriviFile(QDir::tempPath() + "/denso_" + nome, ottenuto);
        EXPECT_EQ(ottenuto.toHex(' ').toStdString(), atteso.toHex(' ').toStdString());
    }
}

// Every value that does not fit its field stops the writing with its company and row named, and
// no file is left to send.
TEST_F(TerminaliDensoTest, AValueThatDoesNotFitStopsTheFiles) {
    struct Caso {
        const char* sql;
        const char* messaggio;
    };
    // The serials here have seven digits, one more than the field holds. They are put straight
    // into the terminal database, so it is the file writing that has to notice them.
    const Caso casi[] = {
        {"UPDATE Prezzi SET Serial = 1000000 WHERE Azienda = '02'", "il serial 1000000 non sta in 6 cifre"},
        {"UPDATE Articoli SET Serial = 1000000 WHERE Azienda = '02'", "il serial 1000000 non sta in 6 cifre"},
        {"UPDATE Colori SET serial = 1234567 WHERE Colore = 'BLU'", "il serial 1234567 non sta in 6 cifre"},
        {"INSERT INTO Minimi (Azienda, Serial, CodiceCosto, des_costo) VALUES ('02', 1000000, '1', 'x')",
         "il serial 1000000 non sta in 6 cifre"},
        {"UPDATE Prezzi SET prezzo = '-5' WHERE Azienda = '02'", "il prezzo -5 e' negativo"},
        {"UPDATE Prezzi SET prezzo = '1,2,3' WHERE Azienda = '02'", "non e' un numero"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sql);
        // Built again for every case, so the bad value of the case before is gone and the message
        // can only come from this one.
        ASSERT_TRUE(PreparaTerminalMdb());
        Terminale().execute(QString::fromLatin1(c.sql));
        try {
            ScriviFileDenso();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const QString m = QString::fromUtf8(e.what());
            EXPECT_TRUE(m.contains(QString::fromLatin1(c.messaggio))) << m.toStdString();
            // "Azienda 0" is the common start of 01 and 02: the colour case changes rows without
            // choosing a company, so either may be the one named.
            EXPECT_TRUE(m.contains("Azienda 0")) << m.toStdString();
        }
        // The whole folder must be empty, not only the file with the bad value: files written
        // before the error would otherwise look like a complete set.
        EXPECT_EQ(QDir(cartella_).entryList(QDir::Files), QStringList{});
    }
    // The widest price the terminal database holds goes whole.
    ASSERT_TRUE(PreparaTerminalMdb());
    // Eight characters in the nine of the price field, hence the single blank before CR LF in the
    // check below.
    Terminale().execute("UPDATE Prezzi SET prezzo = '12345,50' WHERE Azienda = '02'");
    ScriviFileDenso();
    EXPECT_TRUE(Leggi(File("R202.dat")).endsWith("12345,50 \r\n"));
}

// The name takes 14 characters after the company code. The first company's comes out as "BIANCHI
// SRL" and three blanks, its first two words gone; the second is simply cut, "NOME LUNGO VENTI
// CARA" to "NOME LUNGO VEN".
TEST_F(TerminaliDensoTest, CompanyTypeTwoAndNameReductionInR0) {
    testsupport::Configurazione().execute(
        "UPDATE Aziende SET [Tipologia Azienda] = 2, RagioneSociale = 'TESSITURA FILATURA BIANCHI SRL' "
        "WHERE Azienda = '01'");
    testsupport::Configurazione().execute(
        "UPDATE Aziende SET RagioneSociale = 'NOME LUNGO VENTI CARA' WHERE Azienda = '02'");
    // Released and taken again after the updates to Aziende, and before the terminal database is
    // rebuilt: an object taken earlier could still hold the old company rows.
    gApplicazione.Rilascia();
    gApplicazione.get();
    Impostazioni("1", "1", "0", "");
    ASSERT_TRUE(PreparaTerminalMdb());
    ScriviFileDenso();
    const QList<QByteArray> r0 = Leggi(File("R0.dat")).split('\n');
    // Two companies and the empty piece after the last line end. Splitting on '\n' leaves the CR
    // in each line, which is why the length checked below is 2 + 78 + 1 = 81.
    ASSERT_EQ(r0.size(), 3);
    EXPECT_EQ(r0[0].left(38), "01BIANCHI SRL   01000010003212000     ");
    EXPECT_EQ(r0[1].left(38), "02NOME LUNGO VEN0000000500A011000     ");
    EXPECT_EQ(r0[0].size(), 81);
}

// ==================================================================== loading

TEST_F(TerminaliDensoTest, LoadingSendsEveryFileSplitByItsWidthsAndOffersAnotherTerminal) {
    // The answers are queued in the order the boxes appear: OK to start, Yes to another terminal,
    // OK to start again, No to end. The manual clock only adds up the pauses, so two full rounds
    // run without waiting for them.
    Programma();
    platform::ManualClock orologio;
    platform::ClockScope ambito(&orologio);
    gComPort = "0";
    gComSpeed = "115200";
    gTipoTerm = "2";
    ui->answer(platform::vbOK);
    ui->answer(platform::vbYes);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    EXPECT_TRUE(CaricaTerminalinoDenso(2));
    const QString base = QDir::toNativeSeparators(CartellaTerminalinoDenso()) + "\\";
    const QString tredici = "13,13,13,13,13,13,13,13,13,13,13,13,13,13,13,13";
    const QString porta = scarico::PercorsoPortaCom("0");
    // The calls of one round in sending order. The file argument has the name on disk, CR201.DAT,
    // while the transfer string has the one from the table of kinds, CR201.dat. Port "0" shows as
    // +P1.
    const QStringList una{
        "invia|R0.dat|" + porta + "|115200|2,78| +P1  +F2,78  +B115200 -V " + base + "R0.DAT  -R",
        "invia|R1.dat|" + porta + "|115200|3,11,5,2| +P1  +F3,11,5,2   +B115200 -V " + base + "R1.DAT  -R",
        "invia|CR201.DAT|" + porta + "|115200|" + tredici + "| +P1  +F" + tredici + "  +B115200 -V " + base +
            "CR201.dat -R",
        "invia|CR202.DAT|" + porta + "|115200|" + tredici + "| +P1  +F" + tredici + "  +B115200 -V " + base +
            "CR202.dat -R",
        "invia|R3.dat|" + porta + "|115200|8,1,2,30| +P1  +F8,1,2,30   +B115200 -V " + base + "R3.DAT  -R",
        "invia|R4.dat|" + porta + "|115200|11,12| +P1  +F11,12   +B115200 -V " + base + "R4.DAT  -R",
        "invia|R601.dat|" + porta + "|115200|18,2| +P1  +F18,2   +B115200 -V " + base + "R601.dat -R",
        "invia|R7.dat|" + porta + "|115200|9,10| +P1  +F9,10   +B115200 -V " + base + "R7.DAT  -R",
        "invia|R8.dat|" + porta + "|115200|4,15,15,15,15,15| +P1  +F4,15,15,15,15,15  +B115200 -V " + base +
            "R8.DAT  -R",
    };
    // Yes to another terminal sends the whole list again from R0, with the same arguments.
    EXPECT_EQ(Chiamate(), una + una);
    // The terminal's fields as the widths split them.
    EXPECT_TRUE(Ricevuto("R0.dat").startsWith("01|ROSSI SPA")) << Ricevuto("R0.dat").toStdString();
    // Widths 8, 1, 2 and 30: the description fills its 30 characters exactly, so a shift of one
    // place in the record would show here.
    EXPECT_TRUE(Ricevuto("R3.dat").contains("01000012|M|  |FLANELLA PETTINATA SUPER 13 50\n"))
        << Ricevuto("R3.dat").toStdString();
    // Sixteen fields have 15 separators, so the file is a single packed line. A packed pair of
    // digits cannot add a '|' of its own: 124 - 33 = 91 = 5 * 16 + 11, and no digit is 11.
    EXPECT_EQ(Ricevuto("CR202.DAT").count('|'), 15);
    // A pause of 2 s after every file, through the clock, with the window kept answering.
    EXPECT_EQ(orologio.totalSlept(), 2 * 9 * 2000);
    // Two rounds of nine files make 18 pauses; more calls than that mean events are handled more
    // than once per pause on average.
    EXPECT_GT(orologio.processEventsCalls(), 18);
    ASSERT_EQ(boxTexts().size(), 4);
    EXPECT_TRUE(boxTexts()[0].startsWith("Appoggiare il Terminalino sulla Culla."));
    EXPECT_EQ(boxTexts()[1], "Trasferimento Terminato.\rVuoi Caricare un altro Terminalino ?");
}

// The third file is CR201, after R0 and R1. Type 4 is used with 115200 set, so the first call also
// shows the speed forced to 38400 in the program's arguments.
TEST_F(TerminaliDensoTest, TheThirdFileFailingIsReportedAndNothingMoreIsSent) {
    Programma(3);
    platform::ManualClock orologio;
    platform::ClockScope ambito(&orologio);
    gTipoTerm = "4";
    gComSpeed = "115200";
    ui->answer(platform::vbOK);
    EXPECT_FALSE(CaricaTerminalinoDenso(4));
    const QStringList chiamate = Chiamate();
    ASSERT_EQ(chiamate.size(), 3);
    EXPECT_TRUE(chiamate[0].contains("|38400|")) << chiamate[0].toStdString();
    EXPECT_TRUE(chiamate[2].startsWith("invia|CR201.DAT|"));
    EXPECT_EQ(orologio.totalSlept(), 2 * 2000);  // no pause after the failed file
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].startsWith("Connettere il Terminalino al computer."));
    // The box gives the user the file and the exit code; what the program wrote on its error
    // output goes to the log along with the code.
    EXPECT_TRUE(boxTexts()[1].contains("CR201.dat")) << boxTexts()[1].toStdString();
    EXPECT_TRUE(boxTexts()[1].contains("ha risposto con l'errore 5.")) << boxTexts()[1].toStdString();
    EXPECT_TRUE(logLines.join('\n').contains("codice 5: terminale pieno")) << logLines.join('\n').toStdString();
    for (const QString& b : boxTexts()) EXPECT_FALSE(b.contains("Trasferimento Terminato."));
}

TEST_F(TerminaliDensoTest, AbortEndsTheTransferUnderWay) {
    Programma(0, 2);
    for (const bool tastiera : {false, true}) {
        SCOPED_TRACE(tastiera ? "Esc" : "Abort");
        // Both files go before each turn: with the old counter the second turn would never reach
        // call number 2, the one that hangs, and the old arguments would make the timer act too
        // early.
        QFile::remove(root() + "/trasf/conta");
        QFile::remove(root() + "/trasf/argomenti");
        ui->clear();
        ui->answer(platform::vbOK);
        // Once the second file's program is under way.
        QTimer controllo;
        // CaricaTerminalinoDenso returns only when the transfer is over, so the abort has to come
        // from inside it. The timer fires there because the transfer keeps handling events.
        controllo.setInterval(50);
        QObject::connect(&controllo, &QTimer::timeout, [&] {
            if (Chiamate().size() < 2) return;
            // The loading makes its window itself and gives no pointer to it, so it is looked for
            // among the visible top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<frmControlloDenso*>(w);
                if (!f || !f->isVisible()) continue;
                // Stopped before the key or the click, so the abort is given once even if events
                // are handled while it is being served.
                controllo.stop();
                if (tastiera) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(f, &esc);
                } else {
                    f->cmdAbort->click();
                }
            }
        });
        controllo.start();
        platform::ManualClock orologio;
        platform::ClockScope ambito(&orologio);
        QElapsedTimer tempo;
        tempo.start();
        EXPECT_FALSE(CaricaTerminalinoDenso(2));
        // QElapsedTimer measures real time, not the manual clock's. The hung program sleeps 600 s,
        // so returning within 10 s shows it was not waited for.
        EXPECT_LT(tempo.elapsed(), 10000);
        EXPECT_EQ(Chiamate().size(), 2);
        ASSERT_EQ(boxTexts().size(), 2);
        EXPECT_TRUE(boxTexts()[1].contains("interrotto dall'utente")) << boxTexts()[1].toStdString();
    }
}

TEST_F(TerminaliDensoTest, AMissingProgramOrAnEmptyListSendsNothing) {
    // The path points to a program that does not exist, so the transfer fails at its start, after
    // the opening box has been answered.
    ASSERT_TRUE(platform::ProfileIni::write(platform::Paths::toHost(gPercorsoDati + "\\Orvel.ini"), "GENERAL",
                                            "ProgrammaDenso", root() + "/manca/densotrasf"));
    ui->answer(platform::vbOK);
    EXPECT_FALSE(CaricaTerminalinoDenso(2));
    ASSERT_EQ(boxTexts().size(), 2);
    // The setting to check in the box, where the program was looked for in the log.
    EXPECT_TRUE(boxTexts()[1].contains("non avviato: verificare l'impostazione ProgrammaDenso"))
        << boxTexts()[1].toStdString();
    EXPECT_FALSE(boxTexts()[1].contains("manca/densotrasf")) << boxTexts()[1].toStdString();
    EXPECT_TRUE(logLines.join('\n').contains("manca/densotrasf")) << logLines.join('\n').toStdString();

    QString errore;
    // The lower function answers -1 and fills `errore` for an empty list too, so a caller cannot
    // take "nothing to send" for a finished transfer.
    EXPECT_EQ(DownloadSuTerminalino(CartellaTerminalinoDenso(), {}, &errore), -1);
    EXPECT_FALSE(errore.isEmpty());
    // A file of the list that is not there is named, never sent.
    Programma();
    // A working program is in place by now, so the refusal can only come from the missing file.
    // That no call was noted shows the file is checked before the program is started.
    QFile::remove(File("R7.dat"));
    EXPECT_EQ(DownloadSuTerminalino(CartellaTerminalinoDenso(), {"R7.dat"}, &errore), -1);
    EXPECT_TRUE(errore.contains("R7.DAT")) << errore.toStdString();
    EXPECT_TRUE(Chiamate().isEmpty());
}

// The prices are deleted before each run, so rows found afterwards can only come from the rebuild.
// The second run shows that it also works over a database already rebuilt.
TEST_F(TerminaliDensoTest, TypeThreeRebuildsTheDatabaseAloneAndSaysSo) {
    ScriviFileDenso();
    Terminale().execute("DELETE FROM Prezzi");
    EXPECT_TRUE(PreparaSoloTerminalMdb());
    EXPECT_GT(Terminale().scalar("SELECT count(*) FROM Prezzi").toInt(), 0);
    Terminale().execute("DELETE FROM Prezzi");
    EXPECT_TRUE(PreparaSoloTerminalMdb());
    EXPECT_GT(Terminale().scalar("SELECT count(*) FROM Prezzi").toInt(), 0);
    EXPECT_EQ(boxTexts(), (QStringList{"Trasferimento Terminato.", "Trasferimento Terminato."}));
    EXPECT_TRUE(QFileInfo::exists(File("R0.dat")));  // the Denso files stay
}

// ==================================================================== window

// The window is kept out of the captions' translation: its texts are Italian in any language,
// even where the dictionary knows them.
TEST_F(TerminaliDensoTest, TheWindowKeepsItsItalianTextsInAnyLanguage) {
    ModuleMain::CaricaDizionario();
    // Gives "Abort" an entry in the dictionary before the window is made. The last check, where
    // Traduci does translate the word, shows that the caption stayed as it was although a
    // translation existed.
    gDizionario.insert(frame::TabellaStringhe::Chiave("Abort"), 10315);
    gLinguaUtente = 2;
    frmControlloDenso finestra;
    EXPECT_EQ(finestra.cmdAbort->text(), "Abort");
    EXPECT_EQ(ModuleMain::Traduci("Abort").trimmed(), "Data sending not completed successfully !!! Do you want to retry ?");
}

TEST_F(TerminaliDensoTest, TheWindowShowsTheFileAndTheMovingArrow) {
    ScriviFileDenso();
    // Ignores its arguments and lasts 0.6 s: long enough for the window to be looked at after 350
    // ms and for the arrow to move at least twice.
    ScriviFile(root() + "/lento", "#!/bin/sh\nsleep 0.6\n");
    QFile::setPermissions(root() + "/lento", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(platform::ProfileIni::write(platform::Paths::toHost(gPercorsoDati + "\\Orvel.ini"), "GENERAL",
                                            "ProgrammaDenso", root() + "/lento"));
    platform::ManualClock orologio;
    platform::ClockScope ambito(&orologio);
    for (const bool ricevi : {false, true}) {
        frmControlloDenso finestra;
        QStringList frecce;
        QStringList visto;
        // Qt calls slots in the order they were connected, so a handler the window connected while
        // being built has already moved the arrow when its text is noted here.
        QObject::connect(finestra.TimerProgress, &QTimer::timeout, &finestra,
                         [&] { frecce << finestra.lblProgress->text(); });
        // Fires inside the blocking call below, while the program still runs. The texts found cut
        // are added to `visto`, so the two-entry lists expected later also require that no text is
        // cut.
        QTimer::singleShot(350, &finestra, [&] {
            visto << finestra.windowTitle() << finestra.lblDisplay->text();
            Foto(finestra, ricevi ? "frmControlloDenso_ricezione" : "frmControlloDenso_invio");
            visto << testsupport::TestiTagliati(&finestra);
        });
        if (ricevi) {
            finestra.UploadOrdineDaTerminalino("c:\\r5.dat");
            EXPECT_EQ(visto, (QStringList{"Ricezione dati...", "Ricezione dati"}));
            ASSERT_GE(frecce.size(), 2);
            // The text stays 34 characters long, 32 blanks and the arrow's two. Receiving moves it
            // one place left at each tick, from the right end; sending moves it right, from the
            // left end.
            EXPECT_EQ(frecce[0], QString(32, ' ') + "<-");
            EXPECT_EQ(frecce[1], QString(31, ' ') + "<-" + " ");
        } else {
            EXPECT_EQ(finestra.DownloadArchiviSuTerminalino(CartellaTerminalinoDenso(), {"R0.dat"}), 0);
            EXPECT_EQ(visto, (QStringList{"Invio dati...", "R0.DAT"}));
            ASSERT_GE(frecce.size(), 2);
            EXPECT_EQ(frecce[0], "->" + QString(32, ' '));
            EXPECT_EQ(frecce[1], " ->" + QString(31, ' '));
        }
        // At the end the arrow is wiped and the window hidden, though the object still exists:
        // both are done by the transfer, not by the destructor.
        EXPECT_EQ(finestra.lblProgress->text(), "");
        EXPECT_FALSE(finestra.isVisible());
    }
}
