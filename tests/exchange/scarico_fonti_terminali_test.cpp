// The Denso terminal (fixed-column text file, received through the configured transfer program)
// and the Palm devices (comma-separated order files in the export folder, chosen in a window).

#include "scarico_fonti_fixture.h"

#include "support/Foto.h"
#include "exchange/scarico/frmControlloDenso.h"
#include "exchange/scarico/frmPalmOrdini.h"
#include "orderentry/frmOrdine.h"
#include "platform/ProfileIni.h"
#include "support/AlberoAccessibile.h"
#include "support/Copione.h"
#include "support/Leggibile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// One Denso line from its fields, each at its columns.
QByteArray denso(const QString& azienda, const QString& area, const QString& aziendaCli, const QString& cliente,
                 const QString& serial, const QString& variante, const QString& colore, const QString& serie,
                 const QString& tipoQta, const QString& qta, const QString& prezzo, const QString& operatore) {
    // The widths add up to 61 characters, the limit named when a longer line is refused. Offsets
    // follow from the order: the article serial starts after 16 characters, the colour after 24,
    // the operator after 59.
    const QString riga = Campo(azienda, 2) + Campo(area, 3) + Campo(aziendaCli, 2) + Campo(cliente, 9) +
                         Campo(serial, 6) + Campo(variante, 2) + Campo(colore, 12) + Campo(serie, 7) +
                         Campo(tipoQta, 2) + Campo(qta, 5) + Campo(prezzo, 9) + Campo(operatore, 2);
    // Latin-1 gives one byte per character, so the columns hold in bytes too. The closing CR LF is
    // what callers drop with chopped(2) to lengthen a line.
    return riga.toLatin1() + "\r\n";
}

}  // namespace

// ==================================================================== Denso lines

TEST_F(FontiTest, RigheDensoInRecordSenzaRigheVuoteNeValoriPrecedenti) {
    // Eight physical lines: 1 ROSSO, 2 empty, 3 blanks only, 4 BLU, 5 VERDE, 6 NERO, 7 GIALLO, 8
    // GRIGIO. The checks on refused rows count on these positions, so inserting a line here shifts
    // them.
    const QByteArray file =
        denso("01", "001", "01", "C100001", "000042", "AB", "ROSSO", "S1", "4", "12.5", "000001500", "OP") + "\r\n" +
        "        \r\n" + denso("01", "001", "01", "C100001", "0000X2", "AB", "BLU", "", "0", "3", "000000100", "OP") +
        denso("01", "001", "01", "C100001", "000043", "AB", "VERDE", "", "0", "3", "     12A ", "OP") +
        denso("02", "002", "01", "C100001", "000044", "  ", "NERO", "", "1", "7", "    12,50", "") +
        // One character past the operator: not the terminal's record, never stored cut.
        denso("01", "001", "01", "C100001", "000045", "AB", "GIALLO", "", "0", "3", "000000100", "OP").chopped(2) +
        "X\r\n" +
        // Blanks past the operator hold nothing that could be cut.
        denso("01", "001", "01", "C100001", "000046", "AB", "GRIGIO", "", "0", "3", "000000100", "OP").chopped(2) +
        "   \r\n";
    // One working record serves the whole conversion, which is why a value left from an earlier
    // row could leak into a later one.
    RecordR5 lavoro;
    const auto esito = scarico::ConvertiDenso(lavoro, metti(u"c:\\r5.dat"_s, file), r5());
    const auto r = records(r5());
    // Of the six lines with content, 42, 44 and 46 are stored; the two bad numbers and the
    // overlong line are not.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Azienda, u"01"_s);
    EXPECT_EQ(r[0].CodiceArea, u"001"_s);
    EXPECT_EQ(r[0].AziendaCli, u"01"_s);
    EXPECT_EQ(r[0].Cliente, u"C100001  "_s);
    EXPECT_EQ(r[0].SerialArticolo, 42);
    // In a Denso line the first character of the pair AB is the colour type and the second the
    // cost code. The Palm lines below have them the other way round.
    EXPECT_EQ(r[0].TipoColore, u"A"_s);
    EXPECT_EQ(r[0].CodiceCosto, u"B"_s);
    EXPECT_EQ(r[0].Colore, u"ROSSO       "_s);
    EXPECT_EQ(r[0].Serie, u"S1     "_s);
    EXPECT_EQ(r[0].TipoQta, u"4 "_s);
    // The quantity stays text, padded to its five columns, while the price beside it becomes a
    // number: 000001500 is stored as 1500.
    EXPECT_EQ(r[0].Qta, u"12.5 "_s);
    EXPECT_EQ(r[0].Prezzo, 1500);
    EXPECT_EQ(r[0].CodiceOperatore, u"OP"_s);

    EXPECT_EQ(r[1].Azienda, u"02"_s);
    EXPECT_EQ(r[1].SerialArticolo, 44);
    EXPECT_EQ(r[1].Prezzo, 12);  // 12,50 rounded half to even
    // The row came with no operator. Blanks here show that the OP of the first row was not carried
    // over.
    EXPECT_EQ(r[1].CodiceOperatore, u"  "_s);

    EXPECT_EQ(r[2].SerialArticolo, 46);
    EXPECT_EQ(r[2].CodiceOperatore, u"OP"_s);

    ASSERT_EQ(esito.rifiutate.size(), 3);
    // Blank lines are skipped but still counted, so the number is the line's position in the file:
    // BLU is the second line with content and is reported as 4.
    EXPECT_EQ(esito.rifiutate[0].numero, 4);
    EXPECT_EQ(esito.rifiutate[0].motivo, u"articolo non numerico '0000X2'"_s);
    EXPECT_EQ(esito.rifiutate[1].numero, 5);
    // The refused field is quoted with its blanks, exactly as it stood in its nine columns.
    EXPECT_EQ(esito.rifiutate[1].motivo, u"prezzo non numerico '     12A '"_s);
    EXPECT_EQ(esito.rifiutate[2].numero, 7);
    EXPECT_EQ(esito.rifiutate[2].motivo, u"riga di 62 caratteri, oltre i 61 del tracciato"_s);
    EXPECT_TRUE(esito.rifiutate[2].testo.contains(u"GIALLO"_s));
    EXPECT_EQ(lavoro.SerialArticolo, 46);
}

// ==================================================================== Denso transfer program

class DensoTest : public FontiTest {
protected:
    void SetUp() override {
        FontiTest::SetUp();
        gComPort = u"1"_s;
        gComSpeed = u"19200"_s;
        // The time limit in seconds for the transfer program. It is kept short so that the timeout
        // case ends quickly, and its message names the same 2 seconds.
        imposta(u"TempoDenso"_s, u"2"_s);
    }
    void imposta(const QString& chiave, const QString& valore) {
        const QString ini = host(gPercorsoDati + u"\\Orvel.ini"_s);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without the setting.
        ASSERT_TRUE(platform::ProfileIni::write(ini, u"GENERAL"_s, chiave, valore));
    }
    // The transfer program: a shell script that notes its arguments, then does what it is told.
    void programma(const QByteArray& corpo) {
        // The script lies in the test's own root and is overwritten by each call, so a test can
        // change the program's behaviour between transfers.
        const QString p = root() + u"/densotrasf.sh"_s;
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The quoted "$@" writes each argument on its own line with its blanks kept, which lets
        // argomenti() tell one argument with blanks from several. The body is appended after this,
        // so the arguments are noted even when the body then fails.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ORVELPRO_ROOT/argomenti.txt\"\n" + corpo);
        f.close();
        // The program is started as a file of its own, so it needs the execute permission that a
        // newly written file lacks.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        imposta(u"ProgrammaDenso"_s, p);
    }
    // Gives an empty list when the program never ran. Empty lines are skipped, so an argument that
    // is an empty string would not show up.
    QStringList argomenti() {
        QFile f(root() + u"/argomenti.txt"_s);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(DensoTest, FileRicevutoDalProgrammaDiventaRecord) {
    // The empty line between the two rows must not produce a record of its own.
    metti(u"c:\\terminale.txt"_s,
          denso("01", "001", "01", "C1", "000007", "  ", "ROSSO", "", "0", "2", "000000900", "AA") + "\r\n" +
              denso("01", "001", "01", "C1", "000008", "  ", "BLU", "", "0", "1", "000000900", "AA"));
    // The second argument is the file to fill, the .part name checked below, so the script plays
    // the terminal by copying a prepared file there.
    programma("cp \"$ORVELPRO_ROOT/c/terminale.txt\" \"$2\"\n");
    frmOrdine finestra;
    // The code picks the source: "2" goes through the transfer program here, while "3" in the
    // tests below reads the Palm folder.
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"2"_s));
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].SerialArticolo, 7);
    EXPECT_EQ(r[1].SerialArticolo, 8);
    EXPECT_EQ(r[1].CodiceOperatore, u"AA"_s);
    EXPECT_TRUE(QFile::exists(platform::Paths::toHost(u"c:\\r5.dat"_s)));  // left in place
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    // An argument vector: the path with its blanks is one argument, never split by a shell.
    const QString destinazione = platform::Paths::toHost(u"c:\\r5.dat"_s) + u".part"_s;
    // The speed is passed twice, on its own and inside the last argument, which is a single string
    // despite its blanks.
    EXPECT_EQ(argomenti(), (QStringList{u"ricevi"_s, destinazione, u"/dev/ttyS1"_s, u"19200"_s,
                                        u"+B19200 +P2 -V c:\\r5.dat +R"_s}));
}

TEST_F(DensoTest, TrasferimentoNonRiuscitoNonLasciaFileEAvvisa) {
    struct Caso {
        const char* nome;
        QByteArray corpo;
        // Only a part of the message is needed, as it is looked up with contains(); the cases with
        // an exit code give the sentence in full.
        const char* avviso;
    };
    // The timeout case writes a partial file before it hangs, so the clean-up has something to
    // remove. The last case has one complete line before the cut one: the whole file is refused,
    // not just its tail. Exit code 0 without a file counts as a failure too.
    const Caso casi[] = {
        {"codice di uscita",
         "echo 'terminale assente' >&2\nexit 3\n",
         "Trasferimento non riuscito: il programma di trasferimento ha risposto con l'errore 3. Il messaggio del "
         "programma e' nel registro della sessione."},
        {"codice senza messaggio", "exit 2\n",
         "Trasferimento non riuscito: il programma di trasferimento ha risposto con l'errore 2."},
        {"tempo scaduto", "printf '0100101C1       000007' > \"$2\"\nsleep 30\n", "entro 2 secondi"},
        {"nessun file", "exit 0\n", "Nessun file ricevuto"},
        {"ultima riga interrotta", "printf '0100101C1       000007  ROSSO\\r\\n01001' > \"$2\"\n", "incompleto"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Drops the boxes of the previous case; without it the check for exactly one box would
        // fail from the second case on.
        ui->clear();
        programma(c.corpo);
        frmOrdine finestra;
        QElapsedTimer tempo;
        tempo.start();
        EXPECT_FALSE(scarico::RiceviDaTerminale(finestra, u"4"_s));
        // Lies between the limit of 2 seconds and the script's sleep of 30: a receive that waited
        // for the program to end by itself would fail here.
        EXPECT_LT(tempo.elapsed(), 15000);
        EXPECT_FALSE(QFile::exists(platform::Paths::toHost(u"c:\\r5.dat"_s)));
        EXPECT_FALSE(QFile::exists(platform::Paths::toHost(u"c:\\r5.dat"_s) + u".part"_s));
        // A failed transfer must leave no records either, or the order would be built from part of
        // a download.
        EXPECT_FALSE(QFile::exists(r5()));
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts()[0].contains(QString::fromUtf8(c.avviso))) << boxTexts()[0].toStdString();
        // With no output from the program there is no detail to add, and the message must not end
        // in a colon with nothing after it.
        EXPECT_FALSE(boxTexts()[0].trimmed().endsWith(u':')) << boxTexts()[0].toStdString();
    }
    // What the program said is the log's.
    EXPECT_TRUE(logLines.join(u'\n').contains(u"codice 3: terminale assente"_s)) << logLines.join(u'\n').toStdString();
}

TEST_F(DensoTest, ProgrammaMancanteDettoAllUtente) {
    // Replaces the program's path in the settings with a file that does not exist, so the start
    // itself fails rather than the transfer.
    imposta(u"ProgrammaDenso"_s, root() + u"/nessuno"_s);
    frmOrdine finestra;
    EXPECT_FALSE(scarico::RiceviDaTerminale(finestra, u"2"_s));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(u"non avviato"_s));
    // Where it was looked for is the log's, not the box's.
    EXPECT_FALSE(boxTexts()[0].contains(u'/')) << boxTexts()[0].toStdString();
    EXPECT_TRUE(logLines.join(u'\n').contains(u"non avviato"_s));
    EXPECT_TRUE(logLines.join(u'\n').contains(root() + u"/nessuno"_s));
}

// What the user sees while the terminal's program runs: the window, its state readable whole.
TEST_F(DensoTest, FinestraDelTrasferimentoLeggibile) {
    // The pause keeps the program running past the 100 ms timer below, so the window is looked at
    // during the transfer and not after it.
    programma("sleep 0.3\ncp \"$ORVELPRO_ROOT/c/terminale.txt\" \"$2\"\n");
    metti(u"c:\\terminale.txt"_s, denso("01", "001", "01", "C1", "000007", "  ", "ROSSO", "", "0", "2", "000000900", "AA"));
    frmControlloDenso finestra;
    QStringList visto;
    // The timer can fire only if the upload keeps processing events while it waits for the
    // program.
    QTimer::singleShot(100, &finestra, [&] {
        visto << finestra.lblDisplay->text();
        Foto(finestra, u"frmControlloDenso"_s);
        visto << testsupport::TestiTagliati(&finestra) << testsupport::NomiMancantiOValori(&finestra);
    });
    EXPECT_FALSE(finestra.UploadOrdineDaTerminalino(u"c:\\r5.dat"_s).isEmpty()) << finestra.ErroreTrasferimento.toStdString();
    // Exactly one entry: a cut text or a missing accessible name would add more, and a timer that
    // never fired would leave the list empty.
    EXPECT_EQ(visto, QStringList{u"Ricezione dati"_s});
}

TEST_F(DensoTest, PercorsoVuotoNessunTrasferimento) {
    programma("touch \"$ORVELPRO_ROOT/chiamato\"\n");
    frmControlloDenso finestra;
    // A path of blanks counts as empty. The script would create the file chiamato, so its absence
    // proves that the program was not started.
    EXPECT_EQ(finestra.UploadOrdineDaTerminalino(u"  "_s), u""_s);
    EXPECT_FALSE(QFile::exists(root() + u"/chiamato"_s));
}

// ==================================================================== Palm lines

TEST_F(FontiTest, RighePalmInRecord) {
    const QByteArray file = "01,001,01,0012345,42,AB,ROSSO,S1,4,\"1,5\",\"12,50\",OP\r\n"
                            "\r\n"
                            "02,\"A,B\",02,123456,7,C,BLU,,0,3,100,\r\n"
                            "01,001,01,12345A,8,,VERDE,,0,2,,\r\n"
                            "01,001,01,0012345,X8,,VERDE,,0,2,,\r\n"
                            "01,001,01,0012345,9,,VERDE,,0,\"1234,5\",,\r\n"
                            "01,001,01,0012345,9,,VERDE,,0,1,dieci,\r\n";
    RecordR5 lavoro;
    lavoro.Serie = u"VECCHIA"_s;  // a Palm line starts from a cleared record
    const auto esito = scarico::ConvertiPalm(lavoro, metti(u"c:\\sincro palmare\\export\\Ordine_AB.txt"_s, file), r5());
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].Azienda, u"01"_s);
    EXPECT_EQ(r[0].Cliente, u"00123    "_s);  // the last digit is the code's length
    EXPECT_EQ(r[0].SerialArticolo, 42);
    // Here the first character is the cost code and the second the colour type, the reverse of the
    // Denso lines.
    EXPECT_EQ(r[0].CodiceCosto, u"A"_s);
    EXPECT_EQ(r[0].TipoColore, u"B"_s);
    EXPECT_EQ(r[0].Colore, u"ROSSO       "_s);
    EXPECT_EQ(r[0].Serie, u"S1     "_s);
    EXPECT_EQ(r[0].TipoQta, u"4 "_s);
    // The decimal comma is stored as a point, then the text is padded to five characters.
    EXPECT_EQ(r[0].Qta, u"1.5  "_s);
    EXPECT_EQ(r[0].Prezzo, 12);
    EXPECT_EQ(r[0].CodiceOperatore, u"OP"_s);

    EXPECT_EQ(r[1].CodiceArea, u"A,B"_s);
    // The last digit asks for six characters, which is the whole of 123456, so the length digit
    // itself stays in the code. In 0012345 the 5 keeps only 00123.
    EXPECT_EQ(r[1].Cliente, u"123456   "_s);
    EXPECT_EQ(r[1].CodiceCosto, u"C"_s);
    EXPECT_EQ(r[1].TipoColore, u" "_s);
    // Blanks, not the VECCHIA put in the working record before the call.
    EXPECT_EQ(r[1].Serie, u"       "_s);
    EXPECT_EQ(r[1].Prezzo, 100);

    EXPECT_EQ(r[2].Cliente, QString(9, u' '));  // ends in a letter: no customer
    EXPECT_EQ(r[2].SerialArticolo, 8);
    // An empty price is stored as 0, whereas one that is present but not a number refuses the row,
    // as dieci does below.
    EXPECT_EQ(r[2].Prezzo, 0);

    ASSERT_EQ(esito.rifiutate.size(), 3);
    EXPECT_EQ(esito.rifiutate[0].numero, 5);
    EXPECT_EQ(esito.rifiutate[0].motivo, u"articolo non numerico 'X8'"_s);
    // 1234,5 takes six characters and would be cut in a field of five, so the row is refused. The
    // message already shows the point in place of the comma.
    EXPECT_EQ(esito.rifiutate[1].motivo, u"quantita' oltre 5 caratteri '1234.5'"_s);
    EXPECT_EQ(esito.rifiutate[2].motivo, u"prezzo non numerico 'dieci'"_s);
}

// ==================================================================== Palm files and chooser

class PalmTest : public FontiTest {
protected:
    // Puts an order file in the export folder and returns its host path. Without a valid date the
    // file keeps the time at which it was written.
    QString palm(const QString& nome, const QByteArray& righe, const QDateTime& quando = {}) {
        const QString h = metti(u"c:\\sincro palmare\\export\\"_s + nome, righe);
        if (quando.isValid()) {
            // The time is set after the content, since writing would change it again. ReadWrite
            // opens the file without emptying it.
            QFile f(h);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
        }
        return h;
    }
};

TEST_F(PalmTest, ElencoDegliOrdiniConOperatoreEData) {
    const QDateTime quando(QDate(2026, 3, 9), QTime(14, 5));
    palm(u"Ordine_AB.txt"_s, "", quando);
    palm(u"ordine_CD.txt"_s, "", quando);
    palm(u"OrdineEF"_s, "", quando);
    // This file and the folder below must stay out of the list: one does not start with ordine,
    // the other has a matching name but is not a file.
    palm(u"Altro.txt"_s, "", quando);
    QDir().mkpath(scarico::CartellaPalm() + u"/OrdineCartella"_s);
    const QString cartella = u"C:\\sincro palmare\\export\\"_s;
    QStringList elenco = scarico::ElencoOrdiniPalm();
    // Sorted so that the test does not depend on the order of the folder listing. Ignoring case
    // keeps ordine_CD.txt between the two names written with a capital.
    elenco.sort(Qt::CaseInsensitive);
    // Each entry is name, operator, date and Windows path joined by bars, the form that
    // SelezioneOrdine takes further down.
    EXPECT_EQ(elenco, (QStringList{
                          u"Ordine_AB.txt|_AB|09/03/2026 14:05|"_s + cartella + u"Ordine_AB.txt"_s,
                          u"ordine_CD.txt|CD|09/03/2026 14:05|"_s + cartella + u"ordine_CD.txt"_s,
                          u"OrdineEF||09/03/2026 14:05|"_s + cartella + u"OrdineEF"_s,
                      }));
}

TEST_F(PalmTest, UnSoloFileSceltoSenzaFinestraEPoiEliminato) {
    const QString file = palm(u"Ordine_01.txt"_s, "01,001,01,C11,5,,ROSSO,,0,2,,\r\n");
    Copione copione;  // no window may open
    frmOrdine finestra;
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"3"_s));
    EXPECT_TRUE(copione.aperte.isEmpty());
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].SerialArticolo, 5);
    // C11 ends in 1, so one character of the code is kept.
    EXPECT_EQ(r[0].Cliente, u"C        "_s);
    // Canonical paths are compared because the two may be spelled differently for the same file.
    // This must come before the deletion: a missing file has an empty canonical path.
    EXPECT_EQ(QFileInfo(scarico::FilePalmScelto()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    // Receiving does not delete the source; that is a separate call, which also forgets the chosen
    // file.
    scarico::EliminaFilePalmScelto();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(scarico::FilePalmScelto().isEmpty());
}

TEST_F(PalmTest, NessunFileNessunaFinestraNessunRecord) {
    Copione copione;
    frmOrdine finestra;
    // An empty folder is not an error: the result is true with no records, unlike a Denso transfer
    // that brings no file.
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"3"_s));
    EXPECT_TRUE(copione.aperte.isEmpty());
    EXPECT_FALSE(QFile::exists(r5()));
    EXPECT_TRUE(QFileInfo(platform::Paths::toHost(u"c:\\sincro palmare\\export"_s)).isDir());
}

TEST_F(PalmTest, LaFinestraSceglieIlFileConfermato) {
    palm(u"Ordine_AA.txt"_s, "01,001,01,C11,5,,ROSSO,,0,2,,\r\n", QDateTime(QDate(2026, 3, 9), QTime(9, 30)));
    const QString secondo =
        palm(u"Ordine_BB.txt"_s, "02,001,02,C22,6,,BLU,,0,4,,\r\n", QDateTime(QDate(2026, 3, 10), QTime(17, 45)));
    Copione copione;
    // The step must be queued before the receive starts, because the receive itself opens the
    // window and waits for the choice.
    copione.poi<frmPalmOrdini>([](frmPalmOrdini& f) {
        EXPECT_EQ(f.lblTitolo->text(), u"Ordini"_s);
        ASSERT_EQ(f.LV->topLevelItemCount(), 2);
        EXPECT_EQ(f.LV->headerItem()->text(0), u"Ordine"_s);
        EXPECT_EQ(f.LV->headerItem()->text(1), u"Operatore"_s);
        EXPECT_EQ(f.LV->headerItem()->text(2), u"Data"_s);
        // value(0) gives a null pointer when nothing matches, which the next check catches before
        // the item is used.
        QTreeWidgetItem* bb = f.LV->findItems(u"Ordine_BB.txt"_s, Qt::MatchExactly).value(0);
        ASSERT_NE(bb, nullptr);
        EXPECT_EQ(bb->text(1), u"_BB"_s);
        EXPECT_EQ(bb->text(2), u"10/03/2026 17:45"_s);
        EXPECT_TRUE(f.cmdConferma->isEnabled());  // the first row is selected when the list fills
        Foto(f, u"frmPalmOrdini"_s);
        EXPECT_EQ(testsupport::TestiTagliati(&f), QStringList());
        EXPECT_EQ(testsupport::NomiMancantiOValori(&f), QStringList());
        // The first row is already selected, so confirming without this line would return
        // Ordine_AA.txt.
        f.LV->setCurrentItem(bb);
        f.cmdConferma->click();
    });
    frmOrdine finestra;
    EXPECT_TRUE(scarico::RiceviDaTerminale(finestra, u"3"_s));
    EXPECT_EQ(copione.aperte, QStringList{u"frmPalmOrdini"_s});
    const auto r = records(r5());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Azienda, u"02"_s);
    EXPECT_EQ(r[0].SerialArticolo, 6);
    EXPECT_EQ(QFileInfo(scarico::FilePalmScelto()).canonicalFilePath(), QFileInfo(secondo).canonicalFilePath());
}

TEST_F(PalmTest, ChiudiODoppioClic) {
    // These paths need not exist: the window works from the entries alone and returns the last
    // part of the chosen one.
    const QStringList voci{u"A.txt|A|01/01/2026 10:00|c:\\x\\A.txt"_s, u"B.txt|B|01/01/2026 11:00|c:\\x\\B.txt"_s};
    {
        Copione copione;
        copione.poi<frmPalmOrdini>([](frmPalmOrdini& f) { f.cmdCancel->click(); });
        frmPalmOrdini f;
        EXPECT_EQ(f.SelezioneOrdine(voci), u""_s);
    }
    {
        Copione copione;
        copione.poi<frmPalmOrdini>([](frmPalmOrdini& f) {
            // The signal is emitted for the second row, so the result cannot come from the row
            // selected at the start.
            emit f.LV->itemDoubleClicked(f.LV->topLevelItem(1), 0);
        });
        frmPalmOrdini f;
        EXPECT_EQ(f.SelezioneOrdine(voci), u"c:\\x\\B.txt"_s);
    }
    {
        Copione copione;
        copione.poi<frmPalmOrdini>([](frmPalmOrdini& f) {
            f.LV->clearSelection();
            EXPECT_FALSE(f.cmdConferma->isEnabled());
            // The handler is called directly because click() does nothing on a disabled button.
            f.cmdConferma_Click();  // nothing selected: nothing confirmed, the window stays
            EXPECT_TRUE(f.isVisible());
        });
        frmPalmOrdini f;
        EXPECT_EQ(f.SelezioneOrdine(voci), u""_s);
    }
}
