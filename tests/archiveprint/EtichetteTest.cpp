// The labels: the work table TR_Etichette in its two layouts, the four label windows driven by
// their controls, their rows checked as rows and one sheet of each printed to PDF and read back.

#include "archiveprint/EtichetteLavoro.h"
#include "archiveprint/FinestreStampeArchivi.h"
#include "archiveprint/frmEtiArticoli.h"
#include "archiveprint/frmEtiArticoliSerie.h"
#include "archiveprint/frmEtiClienti.h"
#include "archiveprint/frmEtiColori.h"
#include "archives/frmArchivi.h"
#include "archives/frmSearchArt.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "support/Anteprima.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/TestoPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Drives the label windows through their controls, against two company databases built anew for a
// test, and checks the result on two sides. A click on the print button passes through a preview,
// which is rendered to PDF and read back as text, while the rows behind that page are read
// straight from TR_Etichette in the window's work database. The current company, the current line
// and the application settings are globals, so a test sets them before the step that depends on
// them. The fair starts with one company in it; DueAziende adds the second and reloads the
// application object.
class Etichette : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}});
        testsupport::AggiungiAzienda("02", "DUVE", 0, {{"01", "Tessuti"}});
        fiera_ = testsupport::AggiungiFiera("Fiera di Milano", "20260210");
        // Company 02 gets a database but no entry in the fair, so serials carry no company code
        // until DueAziende runs.
        testsupport::AggiungiVoce(fiera_, "01", "01", "PE26");
        testsupport::ImpostaFieraAttiva(fiera_);
        // Both databases hold the same rows, so a result that changes with gAziendaCorrente comes
        // from the company and not from the data.
        for (const char* a : {"01", "02"}) {
            testsupport::CreaDatabaseAzienda(a);
            dao::Database db = Azienda(a);
            const char* articoli[][3] = {{"ART1", "Lino lavato", "123"},
                                         {"ART2", "Cotone piquet", "150"},
                                         {"ART3", "Seta stampata", "250"},
                                         {"ART4", "Lana cotta", "400"}};
            for (auto& r : articoli)
                db.execute("INSERT INTO Articoli (Articolo, Descrizione, Serial) VALUES (?, ?, ?)", {r[0], r[1], r[2]});
            // Series and colours share this table and differ by serial: S1 and BLU lie above
            // 800000, ROSSO and "12" below. The code "12" has a stored serial of 4321, which tells
            // a look-up apart from a serial computed out of the number.
            const std::pair<const char*, int> colori[] = {{"ROSSO", 1234}, {"S1", 800123}, {"BLU", 800200}, {"12", 4321}};
            for (auto& [c, s] : colori)
                db.execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES (?, ?)", {c, s});
        }
        gAziendaCorrente = "01";
        gApplicazione.get();
        gApplicazione->FileINI().Lingua = 1;
    }
    // A second company in the active fair: serials get the company code.
    void DueAziende() {
        testsupport::AggiungiVoce(fiera_, "02", "01", "PE26");
        // The object already loaded has seen a fair of one company. Releasing it and calling get()
        // again gives a new one, so the language has to be set a second time.
        gApplicazione.Rilascia();
        gApplicazione.get();
        gApplicazione->FileINI().Lingua = 1;
    }
    static dao::Database Azienda(const QString& codice) {
        return dao::Database::open(
            platform::Paths::toHost(testsupport::Dati("Azienda" + codice + "\\kalmir.mdb")));
    }
    // The rows of TR_Etichette in the order written, fields parted by '|'.
    static QStringList Righe(const QString& lavoro, const QString& campi) {
        QStringList out;
        dao::Database w = dao::Database::open(lavoro);
        // Rows come back by rowid, so an expected list checks order as well as content.
        dao::Recordset rs = w.openRecordset("SELECT " + campi + " FROM TR_Etichette ORDER BY rowid", {},
                                            dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList r;
            // A value with no text leaves nothing between two bars, whereas the single space many
            // label fields hold stays visible as "| |".
            for (int i = 0; i < rs.fieldCount(); ++i) r << rs.value(i).toString();
            out << r.join('|');
        }
        return out;
    }
    // A click on the button whose preview is printed to a PDF and read back; empty when no
    // preview opened.
    QString Stampa(QPushButton* pulsante, const QString& titolo) {
        // The window's object name is taken before the click and names the PDF after the window
        // under test.
        const QString modello = pulsante->window()->objectName();
        QString testo;
        Copione copione;
        // The handler must be queued before the click, because the preview opens, is read and
        // closes while click() is still running. It fills testo by reference, so the text is ready
        // when click() returns.
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), titolo);
            testo = testsupport::PdfAnteprima(d, QDir(root()).filePath("etichette.pdf"), false, modello + ".pdf");
            // Closing the preview lets the click finish.
            d.reject();
        });
        pulsante->click();
        return testo;
    }
    // A click that must stop at a box, with no preview.
    QStringList Rifiuto(QPushButton* pulsante) {
        // boxTexts() grows through the whole test. Remembering its size first means that boxes
        // from earlier steps are left out of the result.
        const int prima = boxTexts().size();
        Copione nessuna;
        pulsante->click();
        // With no new box this is an empty list, so a comparison with the expected message fails
        // rather than passing on an old one.
        return boxTexts().mid(prima);
    }
    static int Conta(const QString& testo, const QString& parte) {
        return testo.count(parte);
    }
    // Id of the active fair, kept so that DueAziende can add its entry to the same one.
    int fiera_ = 0;
};

// ------------------------------------------------------------------ the work table

TEST_F(Etichette, LavoroArticoliUnFoglioDiEtichetteUguali) {
    // attese is perRiga times righe, 3 x 18 = 54 for instance, and 0 when either factor is zero or
    // negative. serial and serialSerie are the values expected back in the caller's variables.
    struct Caso {
        const char* nome;
        QString colore;
        int perRiga, righe;
        bool dueAziende;
        int attese;
        QString serial, serialSerie;
    };
    // One company first, then two.
    const Caso casi[] = {
        {"articolo 3 x 18", " ", 3, 18, false, 54, "000123", " "},
        {"colore 4 x 20, una azienda", "12", 4, 20, false, 80, "000123", " "},
        {"nessuna riga", " ", 0, 18, false, 0, "000123", " "},
        {"righe negative", " ", 3, -1, false, 0, "000123", " "},
        {"serie 3 x 17, due aziende", " ", 3, 17, true, 51, "00012301", " 01"},
        {"colore di spazi, due aziende", "   ", 1, 2, true, 2, "00012301", " 01"},
        {"colore 4 x 20, due aziende", "12", 4, 20, true, 80, "000123", " "},
    };
    // The second company is added once and stays, which is why the cases with one company must
    // come first in the table.
    bool due = false;
    for (const Caso& c : casi) {
        if (c.dueAziende && !due) {
            DueAziende();
            due = true;
        }
        // A new work database for this case. It is declared before the connection, so the
        // connection is destroyed first.
        ModuloReport::DatabaseLavoro db;
        dao::Database lavoro = dao::Database::open(db.Percorso());
        // A table of the other layout left by an earlier print goes.
        ModuloArchivi::PreparaEtichetteClienti(lavoro);
        // Both are passed in and rewritten by the call, so they start afresh in this loop.
        QString serial = "000123", serialSerie = " ";
        // With two companies and a colour of nothing but spaces, the code is appended to both:
        // 000123 becomes 00012301 and " " becomes " 01". With colour "12" they come back unchanged
        // even with two companies.
        ModuloArchivi::PreparaEtichetteArticoli(lavoro, "ART1", "Lino", c.colore, "S1", serial, serialSerie, c.perRiga,
                                                c.righe);
        EXPECT_EQ(serial, c.serial) << c.nome;  // the caller sees the extension
        EXPECT_EQ(serialSerie, c.serialSerie) << c.nome;
        const QStringList righe = Righe(db.Percorso(), "Articolo, Colore, Serie, Serial, SerialSerie");
        EXPECT_EQ(righe.size(), c.attese) << c.nome;
        // The size and the count of this exact row must both equal attese, which proves that no
        // different row slipped in.
        EXPECT_EQ(righe.count("Lino|" + c.colore + "|S1|" + c.serial + "|" + c.serialSerie), c.attese) << c.nome;
    }
}

TEST_F(Etichette, LavoroClientiVuotoETieneIlTestoIntero) {
    ModuloReport::DatabaseLavoro db;
    dao::Database lavoro = dao::Database::open(db.Percorso());
    QString serial = "1", serie = " ";
    // Nine rows in the article layout, so the zero count and the two field names below show that
    // the table was replaced and not merely reused.
    ModuloArchivi::PreparaEtichetteArticoli(lavoro, "A", "A", " ", " ", serial, serie, 3, 3);
    ModuloArchivi::PreparaEtichetteClienti(lavoro);
    EXPECT_EQ(lavoro.scalar("SELECT count(*) FROM TR_Etichette").toInt(), 0);
    QStringList campi;
    for (const auto& f : lavoro.tableDef("TR_Etichette").fields()) campi << f.name;
    EXPECT_EQ(campi, QStringList({"Ordine", "Cliente"}));
    // 18 characters repeated 30 times make 540, well past the 255 of a short text field; the
    // carriage returns must survive too.
    const QString lungo = QString("Riga di indirizzo\r").repeated(30);
    lavoro.execute("INSERT INTO TR_Etichette (Ordine, Cliente) VALUES ('AB 1', ?)", {lungo});
    EXPECT_EQ(lavoro.scalar("SELECT Cliente FROM TR_Etichette").toString(), lungo);
}

// ------------------------------------------------------------------ article labels

TEST_F(Etichette, ArticoloStatoInizialeRicercaECodice) {
    frmEtiArticoli f;
    // The window is never shown here, so isVisible() would be false for both frames. isVisibleTo()
    // tells whether a frame would appear if the window did.
    EXPECT_TRUE(f.frameArticolo->isVisibleTo(&f));
    EXPECT_FALSE(f.frameArticoloTutti->isVisibleTo(&f));
    EXPECT_FALSE(f.chkTutti->isChecked());

    // A code not found opens the serial and keeps what it held; a known one fills and locks it.
    f.txtSerial->setText("77");
    f.txtCodiceArticolo->setText("NOPE");
    // setText() moves no focus, so the check that runs on leaving the field is called by hand.
    f.txtCodiceArticolo_Validate();
    EXPECT_TRUE(f.txtSerial->isEnabled());
    EXPECT_EQ(f.txtSerial->text(), "77");
    {
        Copione copione;
        copione.poi<frmSearchArt>([](frmSearchArt& s) {
            // The search window hands its choice back through its public fields. The trailing
            // space must be gone once the code reaches the text box.
            s.ArticoloCodice = "ART2 ";
            s.accept();
        });
        f.cmdRicerca->click();
    }
    EXPECT_EQ(f.txtCodiceArticolo->text(), "ART2");
    EXPECT_EQ(f.txtSerial->text(), "150");
    EXPECT_FALSE(f.txtSerial->isEnabled());
    {
        Copione copione;
        // A cancelled search must leave the code found before in place.
        copione.poi<frmSearchArt>([](frmSearchArt& s) { s.reject(); });
        f.cmdRicerca->click();
    }
    EXPECT_EQ(f.txtCodiceArticolo->text(), "ART2");

    // Switching the way empties the fields of the way left.
    f.chkTutti->click();
    EXPECT_FALSE(f.frameArticolo->isVisibleTo(&f));
    EXPECT_TRUE(f.frameArticoloTutti->isVisibleTo(&f));
    EXPECT_EQ(f.txtCodiceArticolo->text(), "");
    EXPECT_EQ(f.txtSerial->text(), "");
    f.txtSerialDa->setText("1");
    f.txtSerialA->setText("2");
    f.chkTutti->click();
    // The two texts are joined, so the result is empty only when both fields are.
    EXPECT_EQ(f.txtSerialDa->text() + f.txtSerialA->text(), "");
}

TEST_F(Etichette, ArticoloControlliEFoglioDi54) {
    frmEtiArticoli f;
    // The checks run in order, code first and then serial. ZZZ exists in no table, yet it passes
    // the first check, which asks only that something be written there.
    EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({"Codice Articolo Obbligatorio!!"}));
    f.txtCodiceArticolo->setText("ZZZ");
    EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({"Serial Articolo Obbligatorio!!"}));

    // The labels follow the serial: 54 alike, three digits padded to six.
    f.txtSerial->setText("123");
    const QString testo = Stampa(f.cmdOK, "Stampa Etichette Articolo");
    EXPECT_EQ(Righe(f.DatabaseLavoro(), "Articolo, Colore, Serie, Serial, SerialSerie"),
              QStringList(54, "Lino lavato| | |000123| "));
    // Three labels to a line, eighteen lines on the one page.
    EXPECT_EQ(Conta(testo, "000123"), 54) << testo.toStdString();
    // [^\n] keeps the match inside one line of the extracted text, so the three serials must stand
    // side by side.
    EXPECT_TRUE(testo.contains(QRegularExpression("000123 [^\n]+ 000123 [^\n]+ 000123"))) << testo.toStdString();
    // One form feed in the extracted text, hence one page.
    EXPECT_EQ(testo.count('\f'), 1);

    // The device edition with a longer bar code pads further; two companies add the code.
    gApplicazione->FileINI().AppIOSDevice = true;
    gApplicazione->FileINI().AppLungBarcodeArticolo = "8";
    Stampa(f.cmdOK, "Stampa Etichette Articolo");
    // value(0) gives an empty string when there are no rows, so a failed print shows up as a
    // mismatch and not as a crash.
    EXPECT_EQ(Righe(f.DatabaseLavoro(), "Serial").value(0), "00000123");
    gApplicazione->FileINI().AppIOSDevice = false;
    // The window was opened while the fair had one company. That its next print carries 01 shows
    // the companies are looked at when printing, not when the window opens.
    DueAziende();
    Stampa(f.cmdOK, "Stampa Etichette Articolo");
    EXPECT_EQ(Righe(f.DatabaseLavoro(), "Serial, SerialSerie"), QStringList(54, "00012301| 01"));
}

TEST_F(Etichette, TuttiGliArticoliNellIntervallo) {
    struct Caso {
        QString da, a, lunghezza;
        QStringList attese;
    };
    // An empty bound leaves that end open, and "xy" counts as empty. Bounds are inclusive: 150 to
    // 250 takes ART2 and ART3. With 300 to 200 the upper bound is dropped, so ART4 at 400 is
    // printed. A length of "9" turns 150 into 0000150, seven digits, against six when it is empty.
    const Caso casi[] = {
        {"", "", "", {"ART1|Lino lavato|000123", "ART2|Cotone piquet|000150", "ART3|Seta stampata|000250",
                      "ART4|Lana cotta|000400"}},
        {"150", "", "", {"ART2|Cotone piquet|000150", "ART3|Seta stampata|000250", "ART4|Lana cotta|000400"}},
        {"", "200", "", {"ART1|Lino lavato|000123", "ART2|Cotone piquet|000150"}},
        {"300", "200", "", {"ART4|Lana cotta|000400"}},
        {"150", "250", "9", {"ART2|Cotone piquet|0000150", "ART3|Seta stampata|0000250"}},
        {"xy", "", "", {"ART1|Lino lavato|000123", "ART2|Cotone piquet|000150", "ART3|Seta stampata|000250",
                        "ART4|Lana cotta|000400"}},
        {"500", "", "", {}},
    };
    frmEtiArticoli f;
    f.chkTutti->click();
    for (const Caso& c : casi) {
        f.txtSerialDa->setText(c.da);
        f.txtSerialA->setText(c.a);
        gApplicazione->FileINI().AppLungBarcodeArticolo = c.lunghezza;
        Stampa(f.cmdOK, "Stampa Etichette Articolo");
        // In this way of printing Articolo holds the code and Colore the description, while the
        // sheet for a single article puts the description in Articolo. There is one row per
        // article instead of a full sheet.
        QStringList righe = Righe(f.DatabaseLavoro(), "Articolo, Colore, Serial");
        // Sorted before comparing, so this test does not fix the order in which the articles are
        // printed.
        righe.sort();
        EXPECT_EQ(righe, c.attese) << (c.da + "-" + c.a).toStdString();
    }
    // Neither the reversed range, nor the text that is no number, nor the range without articles
    // may raise a box.
    EXPECT_TRUE(boxTexts().isEmpty());
}

// ------------------------------------------------------------------ article and series labels

TEST_F(Etichette, ArticoloSerieControlliDellaSerie) {
    frmEtiArticoliSerie f;
    // A series code found fills and locks its serial; a colour's code (below 800000) is no series.
    f.txtCodiceSerie->setText("S1");
    f.txtCodiceSerie_Validate();
    EXPECT_EQ(f.txtSerialSerie->text(), "800123");
    EXPECT_FALSE(f.txtSerialSerie->isEnabled());
    f.txtCodiceSerie->setText("ROSSO");
    f.txtCodiceSerie_Validate();
    EXPECT_EQ(f.txtSerialSerie->text(), "");
    EXPECT_TRUE(f.txtSerialSerie->isEnabled());

    // The article is checked before the series, so its message comes first although the series
    // serial is empty as well.
    EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({"Codice Articolo Obbligatorio!!"}));
    f.txtCodiceArticolo->setText("ART1");
    f.txtCodiceArticolo_Validate();
    EXPECT_EQ(f.txtSerial->text(), "123");
    f.txtCodiceSerie->clear();
    EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({"Codice Serie Obbligatorio!!"}));

    struct Caso {
        QString codice, serial;
        QString esito;   // the box, or the series serial of the rows
        QString inBox;   // what the series serial box holds afterwards
    };
    // Both limits are accepted: 800000 and 900000 print, 799999 and 900001 do not. A numeric code
    // with no serial gets 800000 plus itself, so "12" gives 800012 and "200000" gives 1000000,
    // which is over the limit. "AB" is no number and yields nothing.
    const Caso casi[] = {
        {"AB", "", "Serial Serie Obbligatorio!!", ""},
        {"X", "799999", "il Serial Serie deve essere maggiore di 800000!!", "799999"},
        {"X", "900001", "il Serial Serie deve essere minore di 900000!!", "900001"},
        {"200000", "", "il Serial Serie deve essere minore di 900000!!", "1000000"},
        {"X", "800000", "800000", "800000"},
        {"X", "900000", "900000", "900000"},
        {"12", "", "800012", "800012"},
    };
    for (const Caso& c : casi) {
        // The series check is not called after these two lines, so a serial derived from the code
        // is worked out by the OK button itself.
        f.txtCodiceSerie->setText(c.codice);
        f.txtSerialSerie->setText(c.serial);
        // The first character of esito picks the branch: an expected serial starts with 8 or 9, a
        // message with a letter.
        if (c.esito.startsWith("8") || c.esito.startsWith("9")) {
            Stampa(f.cmdOK, "Stampa Etichette Articolo");
            // 51 rows are 3 x 17. Articolo is a single space because ART1 was typed and no search
            // supplied a description.
            EXPECT_EQ(Righe(f.DatabaseLavoro(), "Articolo, Serie, Serial, SerialSerie"),
                      QStringList(51, " |" + c.codice + "|000123|" + c.esito))
                << c.codice.toStdString();
        } else {
            EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({c.esito})) << c.codice.toStdString();
        }
        // The box keeps the derived serial even when it is refused, as with 1000000.
        EXPECT_EQ(f.txtSerialSerie->text(), c.inBox) << c.codice.toStdString();
    }
}

TEST_F(Etichette, ArticoloSerieDescrizioneDellaRicercaEDueAziende) {
    DueAziende();
    frmEtiArticoliSerie f;
    {
        Copione copione;
        copione.poi<frmSearchArt>([](frmSearchArt& s) {
            s.ArticoloCodice = "ART1";
            // The description travels with the search result, not with the code, and its trailing
            // space must not reach the labels.
            s.ArticoloDescrizione = "Lino lavato ";
            s.accept();
        });
        f.cmdRicerca->click();
    }
    // Another code typed by hand: its serial, the searched description.
    f.txtCodiceArticolo->setText("ART3");
    f.txtCodiceArticolo_Validate();
    f.txtCodiceSerie->setText("S1");
    f.txtCodiceSerie_Validate();
    const QString testo = Stampa(f.cmdOK, "Stampa Etichette Articolo");
    // ART3 has serial 250, padded to 000250 and followed by 01; the series serial 800123 becomes
    // 80012301 in the same way. The description is still that of ART1.
    EXPECT_EQ(Righe(f.DatabaseLavoro(), "Articolo, Colore, Serie, Serial, SerialSerie"),
              QStringList(51, "Lino lavato| |S1|00025001|80012301"));
    EXPECT_EQ(Conta(testo, "00025001"), 51) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("Lino lavato +Lino lavato +Lino lavato")));
}

// ------------------------------------------------------------------ colour labels

TEST_F(Etichette, ColoriSerialECinquantaEtichette) {
    struct Caso {
        QString azienda, codice;
        QString serial;  // after the look-up
        bool abilitato;
        QString esito;  // the box, or the Serial of the 80 rows
    };
    // In company 01 a numeric code is not looked up but added to 900000: "12" gives 900012
    // although the table says 4321. "0" gives exactly 900000 and is refused, unlike the lower
    // limit of a series. Serials read from the table, such as 1234 for ROSSO, print although they
    // are below that limit.
    const Caso casi[] = {
        {"01", "12", "900012", false, "900012"},
        {"01", "0", "900000", false, "il Serial Colore deve essere maggiore di 900000!!"},
        {"01", "ROSSO", "1234", false, "001234"},
        {"01", "BLU", "", true, "Serial Colore Obbligatorio!!"},  // a series is no colour
        {"02", "12", "4321", false, "004321"},                    // DUVE looks numbers up too
        {"01", "", "", true, "Codice Colore Obbligatorio!!"},
    };
    for (const Caso& c : casi) {
        // The company is set before the window is built, and a new window is used so that no lock
        // or serial carries over from the case before.
        gAziendaCorrente = c.azienda;
        frmEtiColori f;
        f.txtCodiceArticolo->setText(c.codice);
        f.txtCodiceArticolo_Validate();
        EXPECT_EQ(f.txtSerial->text(), c.serial) << c.codice.toStdString();
        EXPECT_EQ(f.txtSerial->isEnabled(), c.abilitato) << c.codice.toStdString();
        // A digit at the start means a serial and so a printed sheet; the messages start with a
        // letter. esito must never be empty, since at(0) needs a character.
        if (c.esito.at(0).isDigit()) {
            const QString testo = Stampa(f.cmdOK, "Stampa Etichette Colore");
            EXPECT_EQ(Righe(f.DatabaseLavoro(), "Articolo, Colore, Serie, Serial, SerialSerie"),
                      QStringList(80, " |" + c.codice + "| |" + c.esito + "| "));
            // Four to a line, twenty lines.
            EXPECT_EQ(Conta(testo, c.esito), 80);
            EXPECT_TRUE(testo.contains(QRegularExpression(c.esito + " +" + c.esito + " +" + c.esito + " +" + c.esito)));
        } else {
            EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({c.esito})) << c.codice.toStdString();
        }
    }
    // The template is the report folder's own: no language folder holds it.
    EXPECT_FALSE(ModuloReport::TrovaReport("Eticol.rpt").isEmpty());
    EXPECT_TRUE(ModuloReport::TrovaReport(QDir(ModuloReport::CartellaReport()).filePath("1"), "Eticol.rpt").isEmpty());
}

TEST_F(Etichette, ColoriDallaTastiera) {
    frmEtiColori f;
    f.show();
    f.activateWindow();
    // Keys are sent to QApplication::focusWidget(), which is null while no window of the program
    // is active. Activating the window and processing events first gives it a value.
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    // Keys as a person types them, each to the control that has the focus.
    const auto tasti = [&](const QString& testo, int tasto = 0) {
        for (QChar c : testo) {
            // Qt numbers its letter keys from Key_A in alphabetical order, and its digit keys
            // equal the character codes, so '5' needs no conversion. This holds for plain letters
            // and digits, which is all the test types.
            const int k = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
            for (auto tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
                // The text sent is the lower-case letter with no modifier, so the capitals found
                // later are made by the field.
                QKeyEvent e(tipo, k, Qt::NoModifier, QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &e);
            }
        }
        if (tasto) {
            // The final key is sent as a press alone, which is enough for Tab to move the focus;
            // the events are then processed so that the look-up has run before anything is
            // checked.
            QKeyEvent e(QEvent::KeyPress, tasto, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &e);
            QCoreApplication::processEvents();
        }
    };
    f.txtCodiceArticolo->setFocus();
    QCoreApplication::processEvents();
    tasti("rosso", Qt::Key_Tab);
    EXPECT_EQ(f.txtCodiceArticolo->text(), "ROSSO");
    EXPECT_EQ(f.txtSerial->text(), "1234");  // looked up as the focus left the code
    EXPECT_FALSE(f.txtSerial->isEnabled());

    f.txtCodiceArticolo->setFocus();
    // Selecting the text makes the first key replace ROSSO instead of adding to it.
    f.txtCodiceArticolo->selectAll();
    tasti("verde", Qt::Key_Tab);
    // An assertion that stops the test: a disabled field cannot take the focus, so the keys below
    // would go elsewhere.
    ASSERT_TRUE(f.txtSerial->isEnabled());
    f.txtSerial->clear();
    f.txtSerial->setFocus();
    // The "a" is dropped, 1 to 6 fill the field, and 7, 8 and 9 find no room.
    tasti("12a3456789");
    EXPECT_EQ(f.txtSerial->text(), "123456");  // letters dropped, six digits at most
}

// ------------------------------------------------------------------ customer labels

class EtichetteClienti : public Etichette {
protected:
    void SetUp() override {
        // The base set-up must come first, because it creates the company database filled here.
        Etichette::SetUp();
        dao::Database db = Azienda("01");
        struct Cliente {
            const char *codice, *attivita, *rs1, *rs2, *tel, *lingua;
        };
        const Cliente clienti[] = {
            {"C1", "", "Rossi Spa", "", "", ""},
            {"C2", "Confezioni", "Dupont SA", "Division Mode", "0140", "4"},
            {"C3", "", "Miller Ltd", "", "", "7"},
        };
        // An empty string becomes a null QVariant, so the column is stored as NULL. The labels are
        // thus tried with fields that are missing, not merely blank.
        const auto v = [](const char* t) { return *t ? QVariant(QString(t)) : QVariant(); };
        for (auto& c : clienti)
            db.execute("INSERT INTO Clienti (cliente, Attivita, ragione_sociale1, ragione_sociale2, indirizzo, cap, "
                       "Localita, Provincia, Nazione, Telefono, Lingua) VALUES (?, ?, ?, ?, 'Via Roma 1', '20100', "
                       "'Milano', 'MI', 'Italia', ?, ?)",
                       {c.codice, v(c.attivita), c.rs1, v(c.rs2), v(c.tel), v(c.lingua)});
        struct Ordine {
            int fiera;
            const char *serie;
            int numero;
            const char *cliente, *att1, *att2, *linea;
        };
        const Ordine ordini[] = {
            {1, "AB", 9, "C1", "", "", "01"},          {2, "AB", 9, "C2", "Acquisti", "Magazzino", "01"},
            {1, "AB", 10, "C3", "Anna", "", "02"},     {1, "AB", 5, "C2", "Acquisti", "", "01"},
            {1, "CD", 3, "C1", "Mario", "Ufficio", "01"}, {1, "CD", 4, "C1", "", "", "01"},
            {1, "AA", 1, "NESSUNO", "", "", "01"},
        };
        for (auto& o : ordini)
            db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceCliente, Attenzione1, "
                       "Attenzione2, Linea) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {o.fiera, o.serie, o.numero, o.cliente, v(o.att1), v(o.att2), o.linea});
    }
    static void Scegli(QComboBox* c, const QString& voce) {
        // findText() returns -1 for an entry that is not there, which clears the choice; passing
        // "" uses this to leave the end empty. Of two equal entries the first is taken.
        c->setCurrentIndex(c->findText(voce));
    }
};

TEST_F(EtichetteClienti, ListeEControlli) {
    gLineaCorrente = "02";
    {
        frmEtiClienti f;
        EXPECT_EQ(f.cmbOrdiniDa->count(), 1);
    }
    gLineaCorrente = "";
    frmEtiClienti f;
    QStringList voci;
    for (int i = 0; i < f.cmbOrdiniA->count(); ++i) voci << f.cmbOrdiniA->itemText(i);
    // Numbers sort as numbers, 9 before 10, and AB 9 appears twice because both fairs are listed.
    EXPECT_EQ(voci, QStringList({"AA 1", "AB 5", "AB 9", "AB 9", "AB 10", "CD 3", "CD 4"}));
    EXPECT_EQ(f.cmbOrdiniDa->currentIndex(), -1);
    Foto(f, "frmEtiClienti");

    EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({"Ordine di Partenza Obblicatorio !!"}));
    Scegli(f.cmbOrdiniDa, "AB 10");
    Scegli(f.cmbOrdiniA, "AB 9");
    // As plain text "AB 10" would come before "AB 9" and the range would pass, so the refusal
    // shows that the number is compared by value.
    EXPECT_EQ(Rifiuto(f.cmdOK), QStringList({"Ordine A minore Ordine Da"}));

    // No end: the start alone, one label per order of every fair.
    Scegli(f.cmbOrdiniDa, "AB 9");
    f.cmbOrdiniA->setCurrentIndex(-1);
    Stampa(f.cmdOK, "Stampa Etichette Cliente");
    // The empty end is filled in with the start, so the window shows the range that was printed.
    EXPECT_EQ(f.cmbOrdiniA->currentText(), "AB 9");
    EXPECT_EQ(Righe(f.DatabaseLavoro(), "Ordine").size(), 2);

    // Series then number, across series; an order of an unknown customer gives none.
    Scegli(f.cmbOrdiniDa, "AA 1");
    Scegli(f.cmbOrdiniA, "CD 3");
    Stampa(f.cmdOK, "Stampa Etichette Cliente");
    // AA 1 lies inside the range but has no known customer, and CD 4 lies beyond it.
    EXPECT_EQ(Righe(f.DatabaseLavoro(), "Ordine"), QStringList({"AB 5", "AB 9", "AB 9", "AB 10", "CD 3"}));
}

TEST_F(EtichetteClienti, TestoDelleEtichette) {
    frmEtiClienti f;
    Scegli(f.cmbOrdiniDa, "AB 5");
    Scegli(f.cmbOrdiniA, "CD 4");
    const QString testo = Stampa(f.cmdOK, "Stampa Etichette Cliente");
    const QStringList righe = Righe(f.DatabaseLavoro(), "Ordine, Cliente");
    // C1 has no activity, second name or phone, and these leave no line behind. The blank line
    // before the address stays, and so does the space after the province.
    const QString base = "Rossi Spa\r\rVia Roma 1\r20100 Milano MI \rItalia";
    const QString dupont = "Confezioni\rDupont SA\rDivision Mode\r\rVia Roma 1\r20100 Milano MI \rItalia\rTel. 0140";
    // The second attention name is indented to stand under the first: 16 spaces match the length
    // of "Al'attention de ", 13 that of "All'att.ne : ". With no names the block is left out
    // whole, as in CD 4.
    const QStringList attese = {
        // French customer, second name empty: the block ends in its line break.
        "AB 5|" + dupont + "\rAl'attention de Acquisti\r",
        "AB 9|" + base,  // no attention names
        "AB 9|" + dupont + "\rAl'attention de Acquisti\r" + QString(16, ' ') + "Magazzino",
        "AB 10|Miller Ltd\r\rVia Roma 1\r20100 Milano MI \rItalia",  // language 7: no block
        "CD 3|" + base + "\rAll'att.ne : Mario\r" + QString(13, ' ') + "Ufficio",  // empty language: Italian
        "CD 4|" + base,
    };
    EXPECT_EQ(righe, attese);
    // Two labels to a line, the lines of each kept.
    EXPECT_TRUE(testo.contains(QRegularExpression("Confezioni +Rossi Spa"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("Al'attention de Acquisti"))) << testo.toStdString();
    // No row contains this word, so it can come only from the report's own page.
    EXPECT_TRUE(testo.contains("Ordine")) << testo.toStdString();
}

// The README's series of one letter: its entries ("A 1") key like those of two ("AB 5").
TEST_F(EtichetteClienti, SerieDiUnaLettera) {
    dao::Database db = Azienda("01");
    const std::pair<int, const char*> ordini[] = {{1, "C1"}, {2, "C2"}, {10, "C3"}};
    for (const auto& [numero, cliente] : ordini)
        db.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceCliente, Linea) "
                   "VALUES (1, 'A', ?, ?, '01')",
                   {numero, cliente});
    frmEtiClienti f;
    struct Caso {
        const char *da, *a;
        QStringList ordini;
        const char* cliente;  // one name the page shows
    };
    // A 10 must follow A 2, and every order of series A must come before AB 5 for the last range
    // to hold these three.
    const Caso casi[] = {
        {"A 1", "", {"A 1"}, "Rossi Spa"},
        {"A 1", "A 10", {"A 1", "A 2", "A 10"}, "Miller Ltd"},
        {"A 2", "AB 5", {"A 2", "A 10", "AB 5"}, "Dupont SA"},  // AA 1 has no known customer
    };
    for (const Caso& c : casi) {
        Scegli(f.cmbOrdiniDa, c.da);
        // Set again in this loop because printing with an empty end writes the start into the box,
        // and the same window serves all the cases.
        Scegli(f.cmbOrdiniA, c.a);
        const QString testo = Stampa(f.cmdOK, "Stampa Etichette Cliente");
        EXPECT_EQ(Righe(f.DatabaseLavoro(), "Ordine"), c.ordini) << c.da << " - " << c.a;
        EXPECT_TRUE(testo.contains(c.cliente)) << c.da << " - " << c.a << ": " << testo.toStdString();
    }
    // The number is padded to nine digits, so comparing keys as text gives numeric order:
    // 000000009 comes before 000000010. The space after the series sorts before a letter, which
    // puts "A" ahead of "AA".
    EXPECT_EQ(frmEtiClienti::ChiaveOrdine("A 12"), "A 000000012");
    EXPECT_EQ(frmEtiClienti::ChiaveOrdine("AB 12"), "AB 000000012");
}

TEST_F(EtichetteClienti, IlTestoLungoResteIntero) {
    dao::Database db = Azienda("01");
    // 29 characters twice, cut to 50: long enough to press against the width of the label.
    const QString lunga = QString("Ufficio acquisti e logistica ").repeated(2).left(50);
    db.execute("UPDATE Clienti SET Attivita = 'Confezioni', ragione_sociale2 = ? WHERE cliente = 'C2'",
               {QString("x").repeated(30)});
    db.execute("UPDATE TestateOrdiniFiera SET Attenzione1 = ?, Attenzione2 = ? WHERE Serie = 'AB' AND Numero = 5",
               {lunga, lunga});
    db.execute("UPDATE Clienti SET indirizzo = ?, Localita = ?, Telefono = ? WHERE cliente = 'C2'",
               {QString("v").repeated(30), QString("l").repeated(25), QString("9").repeated(20)});
    frmEtiClienti f;
    Scegli(f.cmbOrdiniDa, "AB 5");
    const QString testo = Stampa(f.cmdOK, "Stampa Etichette Cliente");
    const QStringList righe = Righe(f.DatabaseLavoro(), "Cliente");
    ASSERT_EQ(righe.size(), 1);
    // The fields filled above bring the text to more than 255 characters, so a cut at that length
    // would lose the last attention name checked next.
    EXPECT_GT(righe[0].size(), 255);
    EXPECT_TRUE(righe[0].endsWith(QString(16, ' ') + lunga.trimmed()));
    // On the label: every line whole, down to the last, and the second name under the first.
    const QStringList stampate = testo.split('\n');
    // Columns at which the two names start on the page. -1 means not found, so the check that
    // prima is at least 0 keeps two missing names from passing as equal.
    int prima = -1, seconda = -1;
    for (const QString& r : stampate) {
        // This test must come first, since the line with the greeting also contains the name
        // searched for in the other branch.
        if (r.contains("Al'attention de " + lunga.trimmed())) prima = r.indexOf(lunga.trimmed());
        else if (r.contains(lunga.trimmed())) seconda = r.indexOf(lunga.trimmed());
    }
    EXPECT_GE(prima, 0) << testo.toStdString();
    EXPECT_EQ(seconda, prima) << testo.toStdString();
    // Lines are trimmed because the spacing in the extracted text need not match that of the row.
    // The blank line becomes an empty string, which any text contains.
    for (const QString& riga : righe[0].split('\r'))
        EXPECT_TRUE(testo.contains(riga.trimmed())) << riga.toStdString() << "\n" << testo.toStdString();
}

TEST_F(EtichetteClienti, IlPannelloStampeApreLeEtichette) {
    // The windows are registered before the panel is used, so that its buttons have something to
    // open.
    archiveprint::RegistraFinestre();
    frmArchivi archivi;
    Copione copione;
    // The steps are queued in the order of the clicks below. The empty ones ask only that the
    // window open; the last also checks that its list holds the seven orders of this fixture.
    copione.poi<frmEtiArticoli>([](frmEtiArticoli&) {});
    copione.poi<frmEtiArticoliSerie>([](frmEtiArticoliSerie&) {});
    copione.poi<frmEtiColori>([](frmEtiColori&) {});
    copione.poi<frmEtiClienti>([](frmEtiClienti& f) { EXPECT_EQ(f.cmbOrdiniDa->count(), 7); });
    for (const char* voce : {"Label8", "Label10", "Label11", "Label12"})
        archivi.picStampe->findChild<QPushButton*>(voce)->click();
    // Names and order together tie each button to its own window.
    EXPECT_EQ(copione.aperte,
              QStringList({"frmEtiArticoli", "frmEtiArticoliSerie", "frmEtiColori", "frmEtiClienti"}));
}

TEST_F(EtichetteClienti, FinestreViste) {
    frmEtiArticoli a;
    Foto(a, "frmEtiArticoli");
    // The click swaps the frames, so the second picture shows the fields of the serial range.
    a.chkTutti->click();
    Foto(a, "frmEtiArticoli_tutti");
    frmEtiArticoliSerie s;
    Foto(s, "frmEtiArticoliSerie");
    frmEtiColori c;
    Foto(c, "frmEtiColori");
    // Every control has an accessible name.
    for (QWidget* w : std::initializer_list<QWidget*>{a.txtCodiceArticolo, a.txtSerial, a.txtSerialDa, a.txtSerialA,
                                                      a.chkTutti, s.txtCodiceSerie, s.txtSerialSerie,
                                                      c.txtCodiceArticolo, c.txtSerial})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
}

}  // namespace
