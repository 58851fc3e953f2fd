// The type-1 terminal files written byte for byte, the values that do not fit them, and the
// loading that sends them through the transfer program.

#include "TerminaliFixture.h"

#include <QElapsedTimer>

using namespace ModuloArchivi;

namespace {

// Checks the binary terminal files against stored reference files, then their dispatch through an
// external program, replaced here by a shell script. The fixture rebuilds the terminal database
// before each test, and ScriviFileTerminalino turns it into files in CartellaTerminalino.
// CaricaTerminalino runs the script once per file, and the script's log and received copies, read
// back from disk, show what was sent and in which order. Message boxes take queued answers, so
// these have to be in place before the call.
QString Nome(const QString& percorso) {
    return QFileInfo(percorso).fileName();
}

}  // namespace

class TerminaliFileTest : public TerminaliTest {
protected:
    void SetUp() override {
        TerminaliTest::SetUp();
        ASSERT_TRUE(PreparaTerminalMdb());
    }
    // A transfer program: records its arguments and a copy of each file it was given; fails on
    // the call numbered `fallisceAl` (0: never).
    QString Programma(int fallisceAl = 0) {
        const QString cartella = root() + "/trasf";
        QDir().mkpath(cartella + "/ricevuti");
        const QString percorso = cartella + "/mscomm";
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The call is counted and logged before the failure check, so a failing call appears in
        // argomenti but leaves no copy in ricevuti. Counting starts at 1, which is why 0 never
        // matches. The first arg fills every %1 with the folder, the second fills %2.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "n=$(($(cat '%1/conta' 2>/dev/null || echo 0) + 1)); echo $n > '%1/conta'\n"
                               "echo \"$1 $(basename \"$2\")\" >> '%1/argomenti'\n"
                               "[ $n -eq %2 ] && exit 3\n"
                               "cp \"$2\" '%1/ricevuti/'\n")
                    .arg(cartella)
                    .arg(fallisceAl)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return percorso;
    }
    QStringList Argomenti() const {
        return QString::fromUtf8(Leggi(root() + "/trasf/argomenti")).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(TerminaliFileTest, TypeOneFilesByteForByte) {
    const QStringList file = ScriviFileTerminalino();
    QStringList nomi;
    for (const QString& f : file) nomi << Nome(f);
    EXPECT_EQ(nomi, (QStringList{"R0.dat", "R0bis.dat", "R1.dat", "R201.dat", "R202.dat", "R3.dat", "R601.dat",
                                 "R4.dat"}));
    for (const QString& f : file) {
        SCOPED_TRACE(Nome(f).toStdString());
        const QByteArray atteso = Leggi(Dati(Nome(f)));
        const QByteArray ottenuto = Leggi(f);
        if (ottenuto != atteso) {
            // On a mismatch the bytes obtained are also left in the temporary directory, ready to
            // compare with the reference file of the same name.
            QFile copia(QDir::tempPath() + "/" + Nome(f));
            if (copia.open(QIODevice::WriteOnly)) copia.write(ottenuto);
        }
        EXPECT_EQ(ottenuto.toHex(' ').toStdString(), atteso.toHex(' ').toStdString());
    }
    // Company 02 checks no colours: no R6 of its own.
    EXPECT_EQ(QDir(CartellaTerminalino()).entryList(QDir::Files).size(), file.size());
}

TEST_F(TerminaliFileTest, PriceRecordAndArticleTextFollowTheirRules) {
    Terminale().execute("UPDATE Prezzi SET CodiceArea = '012', Serial = 345, TipoColore = 'A', CodiceCosto = '1', "
                        "prezzo = '12.5' WHERE Azienda = '02'");
    ScriviFileTerminalino();
    // One record of eleven bytes, numbers little-endian: area 12 is 0c, serial 345 is 59 01 00 00,
    // A and 1 are 41 31, and 12.5 becomes 1250 cents, e2 04 00 00.
    EXPECT_EQ(Leggi(CartellaTerminalino() + "/R202.dat").toHex(' '), QByteArray("0c 59 01 00 00 41 31 e2 04 00 00"));
    const QByteArray r3 = Leggi(CartellaTerminalino() + "/R3.dat");
    // The 30-character description is cut to 27 so that a space and the minimum, 50, bring it back
    // to 30; the warehouse letter M goes in front.
    EXPECT_TRUE(r3.contains("MFLANELLA PETTINATA SUPER 13 50\r")) << r3.toStdString();
    EXPECT_TRUE(r3.contains(" TWEED 50\r"));
}

// Every value that does not fit its field stops the writing with its company and row named, and
// no file is left to send.
TEST_F(TerminaliFileTest, AValueThatDoesNotFitStopsTheFiles) {
    struct Caso {
        const char* sql;
        const char* messaggio;
    };
    // Prices are checked after conversion to cents: 21474837 gives 2147483700, above 2147483647,
    // and -2,2E7 gives -2200000000, below -2147483648.
    const Caso casi[] = {
        {"UPDATE Prezzi SET CodiceArea = '256' WHERE Serial = 7", "l'area 256 non sta in un byte"},
        {"UPDATE Prezzi SET CodiceArea = '-1' WHERE Serial = 7", "l'area -1 non sta in un byte"},
        {"UPDATE Prezzi SET prezzo = '21474837' WHERE Serial = 7", "non sta in 32 bit in centesimi"},
        {"UPDATE Prezzi SET prezzo = '-2,2E7' WHERE Serial = 7", "non sta in 32 bit in centesimi"},
        {"UPDATE Prezzi SET prezzo = 'dieci' WHERE Serial = 7", "il prezzo 'dieci' non e' un numero"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sql);
        // The rebuild undoes the previous case's UPDATE, so each case meets just its own bad
        // value.
        ASSERT_TRUE(PreparaTerminalMdb());
        Terminale().execute(QString::fromLatin1(c.sql));
        try {
            ScriviFileTerminalino();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const QString m = QString::fromUtf8(e.what());
            EXPECT_TRUE(m.contains(QString::fromLatin1(c.messaggio))) << m.toStdString();
            EXPECT_TRUE(m.contains("Azienda 0")) << m.toStdString();
        }
        // Covers both companies' files, though only a row of company 02 is bad; a folder that does
        // not exist passes too.
        EXPECT_EQ(QDir(CartellaTerminalino()).entryList(QDir::Files), QStringList{});
    }
    // A price within the 32 bits still goes.
    ASSERT_TRUE(PreparaTerminalMdb());
    Terminale().execute("UPDATE Prezzi SET prezzo = '21474836' WHERE Serial = 7");
    ScriviFileTerminalino();
    // 21474836 gives 2147483600 cents, 7fffffd0, stored low byte first in the record's last four
    // bytes.
    EXPECT_EQ(Leggi(CartellaTerminalino() + "/R202.dat").right(4).toHex(), QByteArray("d0ffff7f"));
    // A signal count beyond 16 bits for R0 (the terminal database was filled before it changed).
    testsupport::Configurazione().execute(
        "UPDATE [ParametriPerAzienda/Manifestazione] SET SegnalazioneScelte = 40000 WHERE Azienda = '02'");
    EXPECT_THROW(ScriviFileTerminalino(), std::runtime_error);
}

TEST_F(TerminaliFileTest, LoadingSendsEveryFileWholeAndOffersAnotherTerminal) {
    TrasferimentoSeriale t;
    t.programma = Programma();
    // Two rounds of answers: OK to the cradle prompt, then Yes or No to loading another terminal.
    ui->answer(platform::vbOK);
    ui->answer(platform::vbYes);
    ui->answer(platform::vbOK);
    ui->answer(platform::vbNo);
    EXPECT_TRUE(CaricaTerminalino(false, t));
    const QStringList una{"-T R0.dat", "-T R0bis.dat", "-T R1.dat", "-T R201.dat", "-T R202.dat",
                          "-T R3.dat", "-T R601.dat", "-T R4.dat"};
    EXPECT_EQ(Argomenti(), una + una);
    for (const QString& nome : QDir(CartellaTerminalino()).entryList(QDir::Files))
        EXPECT_EQ(Leggi(root() + "/trasf/ricevuti/" + nome), Leggi(CartellaTerminalino() + "/" + nome)) << nome.toStdString();
    ASSERT_EQ(boxTexts().size(), 4);
    EXPECT_TRUE(boxTexts()[0].startsWith("Appoggiare il Terminalino sulla Culla."));
    EXPECT_EQ(boxTexts()[1], "Trasferimento Terminato.\rVuoi Caricare un altro Terminalino ?");
}

TEST_F(TerminaliFileTest, AFailingFileStopsTheTransferAndIsReported) {
    TrasferimentoSeriale t;
    // The third call is R1.dat, so R201.dat and the rest are never tried. The "codice 3" expected
    // below is the script's exit status, not this call number.
    t.programma = Programma(3);
    ui->answer(platform::vbOK);
    EXPECT_FALSE(CaricaTerminalino(false, t));
    EXPECT_EQ(Argomenti(), (QStringList{"-T R0.dat", "-T R0bis.dat", "-T R1.dat"}));
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].contains("R1.dat")) << boxTexts()[1].toStdString();
    EXPECT_TRUE(boxTexts()[1].contains("codice 3")) << boxTexts()[1].toStdString();
    for (const QString& b : boxTexts()) EXPECT_FALSE(b.contains("Trasferimento Terminato."));
}

TEST_F(TerminaliFileTest, OnlyTheDatabaseWritesAndSendsNothing) {
    TrasferimentoSeriale t;
    t.programma = Programma();
    // No answers are queued, as this path must not open a box.
    EXPECT_TRUE(CaricaTerminalino(true, t));
    EXPECT_FALSE(QFileInfo::exists(CartellaTerminalino()));
    EXPECT_TRUE(Argomenti().isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(TerminaliFileTest, AMissingTransferProgramIsNamedAndNothingIsSent) {
    TrasferimentoSeriale t;
    t.programma = root() + "/manca/mscomm";
    ui->answer(platform::vbOK);
    EXPECT_FALSE(CaricaTerminalino(false, t));
    // The cradle prompt still comes first; the absent program is reported only afterwards, in the
    // second box.
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[1].contains("manca/mscomm")) << boxTexts()[1].toStdString();
}
