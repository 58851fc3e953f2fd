// Damaged exchange files: a copy of the sample set of examples/ with one file spoiled. A file that
// is empty, holds no record of its layout or whose records are mostly refused stops the run with
// a box naming it, before anything is changed; a few bad records are left out and the rest loads.

#include "ScambioFixture.h"

#include "exchange/importazione/frmImportazione.h"
#include "support/CartellaSolaLettura.h"
#include "support/Sorgenti.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace {

QString Esempi() {
    return QDir::cleanPath(testsupport::CartellaSorgente(__FILE__) + "/../../examples/tracciati");
}

class ImportazioneFileGuastiTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // A window the run would open is refused, never waited for.
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) {
            aperti << d.objectName();
            d.reject();
            return int(QDialog::Rejected);
        });
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Esempio", 0, {{"01", "Tessuti"}});
        const int fiera = testsupport::AggiungiFiera("Fiera di prova", "20260210");
        testsupport::AggiungiVoce(fiera, "01", "01", "PE26");
        testsupport::ImpostaFieraAttiva(fiera);
        testsupport::ScriviImpostazione("TipoImportazione", "1");
        gAziendaCorrente = "01";
        gApplicazione.get();
        origine = root() + "/origine";
        RipristinaEsempi();
        ASSERT_TRUE(Importa("ANAGRAFICI"));
        ASSERT_TRUE(Importa("COLLEZIONI"));
        ui->clear();
    }
    // The origin folder as the sample set.
    void RipristinaEsempi() {
        QDir(origine).removeRecursively();
        QDir().mkpath(origine);
        for (const QString& n : QDir(Esempi()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(Esempi() + "/" + n, origine + "/" + n)) << n.toStdString();
    }
    bool Importa(const QString& tipo) { return ModuloArchivi::ImportaArchiviDaTracciati(tipo, origine + "/", false); }
    // The sample set with files spoiled, imported afresh: false when the run stopped.
    bool ImportaGuasto(const QString& tipo, const std::function<void()>& guasta) {
        RipristinaEsempi();
        guasta();
        ui->clear();
        return Importa(tipo);
    }
    void Scrivi(const QString& nome, const QByteArray& dati) {
        QFile f(origine + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
    }
    QByteArray Leggi(const QString& nome) {
        QFile f(origine + "/" + nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static dao::Database Azienda() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")));
    }
    // Every row of every table the imports write, and the sales areas.
    static QString Firma() {
        QString out;
        dao::Database db = Azienda();
        for (const char* t : {"Clienti", "pagamenti", "rese", "Agenti", "spedizionieri", "scadenziario", "esposizione",
                              "note", "zone", "Destinazioni", "Testata_Listini", "Composizioni", "CodiciCosto",
                              "Colori", "ColoriAlfanumerici", "Articoli", "Articoli_In_Listino", "giacenze", "Temi",
                              "AreeVenditaAgenteZona", "Taglie"})
            out += QString::fromLatin1(t) + "\n" + testsupport::dumpRows(db, QString::fromLatin1(t));
        dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
        out += "AreeDiVendita\n" + testsupport::dumpRows(term, "AreeDiVendita");
        return out;
    }
    static int Conta(const QString& tabella) {
        return Azienda().scalar("SELECT count(*) FROM " + tabella).toInt();
    }
    void TearDown() override {
        ModuloFinestre::ImpostaEsecutore({});
        RootedTest::TearDown();
    }
    QString origine;
    QStringList aperti;
};

QByteArray Casuale(int byte) {
    QRandomGenerator g(24);
    QByteArray b(byte, '\0');
    for (char& c : b) c = char(g.bounded(256));
    return b;
}

// Every price row with its serial replaced by letters.
QByteArray SerialiNonNumerici(QByteArray f315) {
    for (int i = 0; i + 49 <= f315.size(); i += 49) f315.replace(i + 19, 6, "ABCDEF");
    return f315;
}

TEST_F(ImportazioneFileGuastiTest, FileGuastoFermaPrimaDiModificare) {
    ASSERT_EQ(Conta("Clienti"), 5);
    ASSERT_EQ(Conta("Articoli_In_Listino"), 20);
    struct Caso {
        const char* nome;
        QString tipo;
        std::function<void()> guasta;
        QString file;     // the file the box names
        QString difetto;  // what the box says of it
        QString coda = "Nessun dato è stato modificato.";
    };
    const QString vuoto = "e' vuoto";
    const QString nessunaTabella = "Nessuna tabella modificata";
    const Caso casi[] = {
        {"a101 vuoto", "ANAGRAFICI", [&] { Scrivi("a101", {}); }, "a101", vuoto, nessunaTabella},
        // A language file that came empty would leave every text in the other languages empty.
        {"a050L vuoto", "ANAGRAFICI", [&] { Scrivi("a050L", {}); }, "a050L", vuoto, nessunaTabella},
        {"a051L vuoto", "ANAGRAFICI", [&] { Scrivi("a051L", {}); }, "a051L", vuoto, nessunaTabella},
        {"a101 casuale", "ANAGRAFICI", [&] { Scrivi("a101", Casuale(1024 * 1024)); }, "a101",
         "non è del tracciato atteso"},
        {"a101 troppo corto", "ANAGRAFICI", [&] { Scrivi("a101", Leggi("a101").left(200)); }, "a101",
         "non contiene alcun record"},
        {"a052 vuoto", "ANAGRAFICI", [&] { Scrivi("a052", {}); }, "a052", vuoto, nessunaTabella},
        {"tutti vuoti anagrafici", "ANAGRAFICI",
         [&] {
             for (const QString& n : QDir(origine).entryList(QDir::Files)) Scrivi(n, {});
         },
         "a101", vuoto, nessunaTabella},
        {"tutti vuoti collezioni", "COLLEZIONI",
         [&] {
             for (const QString& n : QDir(origine).entryList(QDir::Files)) Scrivi(n, {});
         },
         "f314", vuoto, nessunaTabella},
        {"f315 vuoto", "COLLEZIONI", [&] { Scrivi("f315", {}); }, "f315", vuoto, nessunaTabella},
        {"f315 seriali non numerici", "COLLEZIONI", [&] { Scrivi("f315", SerialiNonNumerici(Leggi("f315"))); },
         "f315", "20 record su 20 non validi"},
        {"a300 casuale", "COLLEZIONI", [&] { Scrivi("a300", Casuale(4000)); }, "a300", "non è del tracciato atteso"},
    };
    const QString prima = Firma();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(ImportaGuasto(c.tipo, c.guasta));
        ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_TRUE(boxTexts()[0].contains("il file " + c.file + " ")) << boxTexts()[0].toStdString();
        EXPECT_TRUE(boxTexts()[0].contains(c.difetto)) << boxTexts()[0].toStdString();
        EXPECT_TRUE(boxTexts()[0].endsWith(c.coda)) << boxTexts()[0].toStdString();
        EXPECT_EQ(Firma(), prima);
        EXPECT_TRUE(ModuloArchivi::Riepilogo().isEmpty());
        EXPECT_TRUE(aperti.isEmpty()) << aperti.join(",").toStdString();
    }
}

// The records have no separators: a file cut short, or one byte lost in the middle, would be read
// with its records cut or shifted. Refused whole, before any table changes.
TEST_F(ImportazioneFileGuastiTest, FileNonInteroRifiutatoPrimaDiModificare) {
    struct Caso {
        const char* nome;
        QString tipo;
        std::function<void()> guasta;
        QString box;
    };
    const QString annullata = "\nImportazione annullata: nessuna tabella modificata";
    const Caso casi[] = {
        {"a101 due record e 100 byte", "ANAGRAFICI", [&] { Scrivi("a101", Leggi("a101").left(2 * 454 + 100)); },
         "Il file a101 non è intero: File = a101 Lung. Rec. = 454 Byte Errati = 100." + annullata},
        {"a101 senza il byte 100", "ANAGRAFICI", [&] { Scrivi("a101", Leggi("a101").remove(100, 1)); },
         "Il file a101 non è intero: File = a101 Lung. Rec. = 454 Byte Errati = 453." + annullata},
        {"a052 un byte in piu'", "ANAGRAFICI", [&] { Scrivi("a052", Leggi("a052") + " "); },
         "Il file a052 non è intero: File = a052 Lung. Rec. = 172 Byte Errati = 1." + annullata},
        {"f315 cinque record e 20 byte", "COLLEZIONI", [&] { Scrivi("f315", Leggi("f315").left(5 * 49 + 20)); },
         "Il file f315 non è intero: File = f315 Lung. Rec. = 49 Byte Errati = 20." + annullata},
    };
    const QString prima = Firma();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(ImportaGuasto(c.tipo, c.guasta));
        EXPECT_EQ(boxTexts(), QStringList{c.box});
        EXPECT_EQ(Firma(), prima);
        EXPECT_TRUE(ModuloArchivi::Riepilogo().isEmpty());
    }
    // The same files whole load as before.
    RipristinaEsempi();
    ui->clear();
    EXPECT_TRUE(Importa("ANAGRAFICI"));
    EXPECT_EQ(Conta("Clienti"), 5);
}

// The texts of payments and delivery terms in the other languages come from the language files:
// one that came empty stops the run before anything changes, one that is absent leaves the rows
// without those texts, as the files say.
TEST_F(ImportazioneFileGuastiTest, FileDelleLingueVuotoRifiutatoAssenteAmmesso) {
    auto lingue = [] {
        return Azienda().scalar("SELECT count(*) FROM pagamenti WHERE trim(coalesce(Descrizione_eng, '')) <> ''").toInt() +
               Azienda().scalar("SELECT count(*) FROM rese WHERE trim(coalesce(Descr_ted, '')) <> ''").toInt();
    };
    ASSERT_EQ(lingue(), 4);
    const QString prima = Firma();
    for (const QString& file : {QString("a050L"), QString("a051L")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(ImportaGuasto("ANAGRAFICI", [&] { Scrivi(file, {}); }));
        EXPECT_EQ(boxTexts(), QStringList{"Importazione annullata: il file " + file + " e' vuoto. Nessuna tabella modificata"});
        EXPECT_EQ(Firma(), prima);
        EXPECT_EQ(lingue(), 4);
    }
    EXPECT_TRUE(ImportaGuasto("ANAGRAFICI", [&] {
        QFile::remove(origine + "/a050L");
        QFile::remove(origine + "/a051L");
    }));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
    EXPECT_EQ(Conta("pagamenti"), 2);
    EXPECT_EQ(Conta("rese"), 2);
    EXPECT_EQ(lingue(), 0);
}

// A numeric field reads as a number by one rule: blanks are no value (as before), otherwise a
// sign before or after, digits and at most one comma or point; a whole-number column also takes
// no fraction. A record whose field is not such a number is left out, counted among the refused
// and named in the summary; the rest of the file loads. One field of one record of the sample
// set spoiled per case (a file of one record gets a second, unspoiled copy of it).
TEST_F(ImportazioneFileGuastiTest, CampoNumericoCheNonLoERifiutaIlRecord) {
    struct Caso {
        const char* nome;
        QString tipo;
        QString file;
        int lunghezza;
        int record;  // from 1
        int offset;
        QByteArray valore;
        QString rifiuto;  // the field and what the summary says of it; empty: the record is stored
        QString tabella;
        QString dove = {};  // stored: the condition its row meets in the table
    };
    const QString nonNumero = "il campo %1 non e' un numero (\"%2\")";
    const QString nonIntero = "il campo %1 non e' un numero intero che la sua colonna possa tenere (\"%2\")";
    const Caso casi[] = {
        {"prezzo in lettere", "COLLEZIONI", "f315", 49, 4, 27, "ABCDEFGH", nonNumero.arg("prezzo", "ABCDEFGH"),
         "Articoli_In_Listino"},
        {"prezzo con esponente", "COLLEZIONI", "f315", 49, 4, 27, "1E999   ", nonNumero.arg("prezzo", "1E999"),
         "Articoli_In_Listino"},
        {"prezzo con due separatori", "COLLEZIONI", "f315", 49, 4, 27, "1.015,50", nonNumero.arg("prezzo", "1.015,50"),
         "Articoli_In_Listino"},
        {"prezzo con spazi davanti", "COLLEZIONI", "f315", 49, 4, 27, "   15,50", {}, "Articoli_In_Listino",
         "prezzo = '   15,50'"},
        {"prezzo col segno", "COLLEZIONI", "f315", 49, 4, 27, "-0015,50", {}, "Articoli_In_Listino",
         "prezzo = '-0015,50'"},
        {"prezzo vuoto", "COLLEZIONI", "f315", 49, 4, 27, "        ", {}, "Articoli_In_Listino",
         "serial = 2 AND trim(prezzo) = ''"},
        {"serial in lettere", "COLLEZIONI", "a300", 325, 2, 18, "ABCDEFGHI", nonNumero.arg("Serial", "ABCDEFGHI"),
         "Articoli"},
        {"serial con decimali", "COLLEZIONI", "a300", 325, 2, 18, "      1,5", nonIntero.arg("Serial", "1,5"),
         "Articoli"},
        {"serial di zeri davanti", "COLLEZIONI", "a300", 325, 2, 18, "000000042", {}, "Articoli", "Serial = 42"},
        {"serial vuoto", "COLLEZIONI", "a300", 325, 2, 18, "         ", {}, "Articoli",
         "Serial IS NULL AND Articolo LIKE 'LINO-NATURA%'"},
        {"colore alfanumerico in lettere", "COLLEZIONI", "a063", 21, 1, 12, "00000090A",
         nonNumero.arg("Serial", "00000090A"), "ColoriAlfanumerici"},
        {"quantita' in lettere", "COLLEZIONI", "f304", 91, 1, 40, "DODICI ", nonNumero.arg("1sc_mag_pz", "DODICI"),
         "giacenze"},
        {"quantita' col segno dopo", "COLLEZIONI", "f304", 91, 1, 30, "000350,00-", {}, "giacenze",
         "\"1sc_mag_mt\" = -350"},
        {"quantita' vuota", "COLLEZIONI", "f304", 91, 1, 30, "          ", {}, "giacenze",
         "\"1sc_mag_mt\" IS NULL AND \"1sc_mag_pz\" = 12"},
        {"importo con le migliaia", "ANAGRAFICI", "csca", 217, 1, 92, "0000001.250,00   ",
         nonNumero.arg("importo", "0000001.250,00"), "scadenziario"},
        {"importo in lettere", "ANAGRAFICI", "cinf", 40, 1, 24, "milleduecento   ",
         nonNumero.arg("importo", "milleduecento"), "esposizione"},
        {"importo col segno davanti", "ANAGRAFICI", "cinf", 40, 1, 24, "+1250,50        ", {}, "esposizione",
         "importo = 1250.5"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        int record = 0;
        ASSERT_TRUE(ImportaGuasto(c.tipo, [&] {
            QByteArray dati = Leggi(c.file);
            if (dati.size() == c.lunghezza) dati += dati;
            record = int(dati.size() / c.lunghezza);
            dati.replace((c.record - 1) * c.lunghezza + c.offset, c.valore.size(), c.valore);
            Scrivi(c.file, dati);
        })) << boxTexts().join("\n").toStdString();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
        const QStringList riepilogo = ModuloArchivi::Riepilogo();
        const bool rifiutato = !c.rifiuto.isEmpty();
        const QString conta = QString("File %1: %2 record letti, %3 memorizzati, %4 rifiutati")
                                  .arg(c.file)
                                  .arg(record)
                                  .arg(record - (rifiutato ? 1 : 0))
                                  .arg(rifiutato ? 1 : 0);
        EXPECT_TRUE(riepilogo.contains(conta)) << riepilogo.join("\n").toStdString();
        EXPECT_EQ(Conta(c.tabella), record - (rifiutato ? 1 : 0));
        if (rifiutato) {
            const QString riga = QString("File %1 record %2 rifiutato: %3").arg(c.file).arg(c.record).arg(c.rifiuto);
            EXPECT_TRUE(riepilogo.contains(riga)) << riepilogo.join("\n").toStdString();
        } else {
            EXPECT_EQ(Azienda().scalar("SELECT count(*) FROM " + c.tabella + " WHERE " + c.dove).toInt(), 1);
            EXPECT_TRUE(riepilogo.filter(" rifiutato: ").isEmpty()) << riepilogo.join("\n").toStdString();
        }
    }
}

// The summary names the first refused records of a file; the others are counted in one line.
TEST_F(ImportazioneFileGuastiTest, RiepilogoNominaIPrimiRecordRifiutati) {
    // Half of 200 exposures have letters for an amount: refused, and still not too many to load.
    QByteArray cinf;
    for (int i = 0; i < 200; ++i) {
        QByteArray r = Leggi("cinf").left(40);
        if (i % 2 == 0) r.replace(24, 16, "importo ignoto  ");
        cinf += r;
    }
    Scrivi("cinf", cinf);
    EXPECT_TRUE(Importa("ANAGRAFICI")) << boxTexts().join("\n").toStdString();
    const QStringList riepilogo = ModuloArchivi::Riepilogo();
    EXPECT_TRUE(riepilogo.contains("File cinf: 200 record letti, 100 memorizzati, 100 rifiutati"));
    const QStringList nominati = riepilogo.filter(QRegularExpression("^File cinf record [0-9]+ rifiutato: "));
    ASSERT_EQ(nominati.size(), 50);
    EXPECT_EQ(nominati.first(), "File cinf record 1 rifiutato: il campo importo non e' un numero (\"importo ignoto\")");
    EXPECT_EQ(nominati.last(), "File cinf record 99 rifiutato: il campo importo non e' un numero (\"importo ignoto\")");
    EXPECT_TRUE(riepilogo.contains("File cinf: altri 50 record rifiutati, nel registro della sessione"))
        << riepilogo.join("\n").toStdString();
    EXPECT_EQ(Conta("esposizione"), 100);
    EXPECT_EQ(logLines.filter(QRegularExpression("File cinf record [0-9]+ rifiutato: ")).size(), 100);
}

// A box of the import speaks the user's words: no path, no text of the system or the engine.
void ParoleDellUtente(const QString& box) {
    EXPECT_FALSE(box.contains('/') || box.contains('\\')) << box.toStdString();
    for (const char* inglese : {"cannot", "File too large", "No space", "disk full", "Permission", "Read-only",
                                "transaction", "Ripristino"})
        EXPECT_FALSE(box.contains(QString::fromLatin1(inglese), Qt::CaseInsensitive)) << box.toStdString();
}

// The files copied into the temporary folder meet a limit on the size of a file (no root needed:
// a limit set in a child of the test), a folder that cannot be written (a read-only mount, root
// only). The import stops before any table changes and says why in words.
TEST_F(ImportazioneFileGuastiTest, CopiaNonRiuscitaDettaAParole) {
    const QString prima = Firma();
    gDbCondiviso.close();
    EXPECT_EXIT(
        {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limite {};
            limite.rlim_cur = limite.rlim_max = 1024;
            ::setrlimit(RLIMIT_FSIZE, &limite);
            const bool fatto = Importa("ANAGRAFICI");
            const QStringList box = boxTexts();
            const bool parole = box.size() == 1 && box[0].startsWith("File a101 non copiato dalla cartella di origine: disco pieno.") &&
                                box[0].endsWith("Importazione annullata: nessuna tabella modificata") &&
                                !box[0].contains('/') && !box[0].contains("File too large");
            if (fatto || !parole) std::fprintf(stderr, "%s\n", box.join('\n').toUtf8().constData());
            std::_Exit(!fatto && parole ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Firma(), prima);

    testsupport::CartellaSolaLettura sola(Tracciati::CartellaTemporanea());
    if (!sola.montata()) GTEST_SKIP() << sola.motivo().toStdString();
    ui->clear();
    EXPECT_FALSE(Importa("ANAGRAFICI"));
    sola.Smonta();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(": cartella non scrivibile.")) << boxTexts()[0].toStdString();
    ParoleDellUtente(boxTexts()[0]);
    EXPECT_EQ(Firma(), prima);
}

// One bad record among many: left out and logged, the rest stored, the summary counts it.
TEST_F(ImportazioneFileGuastiTest, UnRecordGuastoTraMolti) {
    QByteArray f315 = Leggi("f315");
    f315.replace(49 * 3 + 19, 6, "XYZ   ");
    Scrivi("f315", f315);
    QByteArray a101 = Leggi("a101");
    a101[454 + 30] = '\x01';
    Scrivi("a101", a101);

    EXPECT_TRUE(Importa("ANAGRAFICI"));
    EXPECT_EQ(Conta("Clienti"), 4);
    EXPECT_TRUE(ModuloArchivi::Riepilogo().contains("File a101: 5 record letti, 4 memorizzati, 1 rifiutati"))
        << ModuloArchivi::Riepilogo().join("\n").toStdString();
    EXPECT_TRUE(logLines.join("\n").contains("File a101 record 2 rifiutato: carattere di controllo in posizione 31"))
        << logLines.join("\n").toStdString();

    EXPECT_TRUE(Importa("COLLEZIONI"));
    EXPECT_EQ(Conta("Articoli_In_Listino"), 19);
    EXPECT_TRUE(ModuloArchivi::Riepilogo().contains("File f315: 20 record letti, 19 memorizzati, 1 rifiutati"))
        << ModuloArchivi::Riepilogo().join("\n").toStdString();
    EXPECT_TRUE(ModuloArchivi::Riepilogo().contains("File a300: 5 record letti, 5 memorizzati, 0 rifiutati"));
    EXPECT_TRUE(logLines.join("\n").contains("File f315 record 4 rifiutato: serial non numerico \"XYZ\""))
        << logLines.join("\n").toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
}

// Rows the table refuses count the same: a file whose rows are mostly refused is rolled back.
TEST_F(ImportazioneFileGuastiTest, RigheRifiutateDallaTabella) {
    const QByteArray uno = Leggi("a053").left(34);
    Scrivi("a053", uno + uno + uno);  // the same key three times: two refused
    const QString prima = Firma();
    EXPECT_FALSE(Importa("ANAGRAFICI"));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts()[0],
              "Importazione annullata: il file a053 ha 2 record rifiutati su 3. Nessun dato è stato modificato.");
    EXPECT_EQ(Firma(), prima);
}

// The window shows the summary of a completed run and nothing after a stopped one.
TEST_F(ImportazioneFileGuastiTest, RiepilogoNellaFinestra) {
    frmImportazione f;
    f.lblOrigine->setText(origine + "/");
    f.chkZIP->setChecked(false);
    f.OptTipoImportazione[0]->setChecked(true);
    f.cmdOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Importazione Anagrafici Terminata!"});
    EXPECT_TRUE(f.txtRiepilogo->toPlainText().contains("File a101: 5 record letti, 5 memorizzati, 0 rifiutati"))
        << f.txtRiepilogo->toPlainText().toStdString();

    ui->clear();
    Scrivi("a101", {});
    f.cmdOK->click();
    EXPECT_EQ(boxTexts(), (QStringList{"Importazione annullata: il file a101 e' vuoto. Nessuna tabella modificata",
                                       "Importazione Anagrafici non eseguita!"}));
    EXPECT_TRUE(f.txtRiepilogo->toPlainText().isEmpty());
    EXPECT_EQ(Conta("Clienti"), 5);
}

}  // namespace
