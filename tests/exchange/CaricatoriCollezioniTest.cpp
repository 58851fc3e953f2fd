// The loaders of the collection files, each on a real company database.

#include "ScambioFixture.h"

#include "archives/ModuloTemi.h"
#include "model/Globals.h"

#include <QListWidget>
#include <QPushButton>

using namespace TracciatiImport;

namespace {

// The description is built from the article code, so tests can tell which record a stored row came
// from. A caller passes nine blanks as serial to leave that field empty.
Rec A300(const QString& articolo, const QString& serial = "000000001") {
    return Rec(325).at(0, articolo).at(18, serial).at(27, "Descrizione " + articolo.trimmed()).at(293, "MT");
}
// The four keys lie at 0, 5, 12 and 17, the same offsets as in F315, where they serve to find the
// header when a price carries no usable number. The header's own number fills the last 4 of the
// 129 bytes.
Rec F314(const QString& listino, const QString& raggr, const QString& divisa, const QString& um,
         const QString& numero, const QString& lingua = "1") {
    return Rec(129).at(0, listino).at(5, raggr).at(12, divisa).at(17, um).at(19, "Listino " + listino).at(79, "Area").at(
        124, lingua).at(125, numero);
}
// The price is passed and stored as text, comma and leading zeros included. The number at 45
// refers to a header loaded from F314; "0000" or blanks leave the search to the keys.
Rec F315(const QString& listino, const QString& raggr, const QString& divisa, const QString& um, const QString& serial,
         const QString& prezzo, const QString& numero) {
    return Rec(49).at(0, listino).at(5, raggr).at(12, divisa).at(17, um).at(19, serial).at(25, "1").at(26, "A").at(
        27, prezzo).at(35, "Costo").at(45, numero);
}

}  // namespace

TEST_F(ScambioTest, PesiEAltezzeDegliArticoli) {
    struct Caso {
        QString peso, peso2, oz, altezza, altezza2, yd;
        QString attesi;  // Peso|Peso2|Peso_Oz|Altezza|Altezza2|Altezza_YD
    };
    // The expected ounce texts agree with a division by 31: 186 gives exactly 6 and a single
    // figure, while 200 gives 6.45 and 250 gives 8.06, written as the pairs 6/7 and 8/9. Heights
    // agree with a division by 2.54, rounded: 150 gives 59 and 160 gives 63. Blank measures become
    // zeros and their texts one blank. A text already present in the record is kept, padded to 14
    // characters, and not recalculated.
    const Caso casi[] = {
        {"0200", "0250", "", "150", "160", "", "0200|0250|OZ.6/7 8/9|150|160|59/63 \""},
        {"0186", "", "", "150", "", "", "0186|0000|OZ.6|150|000|59 \""},
        {"", "", "", "", "", "", "0000|0000| |000|000| "},
        {"0200", "", "GIA SCRITTO", "150", "", "PRESENTE", "0200|0000|GIA SCRITTO   |150|000|PRESENTE      "},
    };
    for (const Caso& c : casi) {
        Tmp("a300", {A300("ART1").at(131, c.peso).at(135, c.peso2).at(139, c.oz).at(153, c.altezza).at(156, c.altezza2).at(
                        159, c.yd)});
        Esegui([](dao::Database& d) { ImportaA300(d); });
        EXPECT_EQ(righe("Articoli", "Peso, Peso2, Peso_Oz, Altezza, Altezza2, Altezza_YD", "Articolo"),
                  QStringList{c.attesi});
    }
}

TEST_F(ScambioTest, RegoleDegliArticoli) {
    struct Caso {
        int tipologia;
        QString nome;
        QString magazzino;
        QString attesi;  // Magazzino|CodiceTaglia|TaglioMinimo|Serial
    };
    // The first three rows vary only the warehouse field: S is kept in either position, N is
    // stored as blanks. The size code at 321 is taken only in the row with company type 3. The
    // minimum cut is filled only for the company name in the last row, from the number that opens
    // the text at 263: "150,5 cartella" gives 150.5.
    const Caso casi[] = {
        {0, "Tessitura Uno", "S ", "S |  |<null>|123456789"},
        {0, "Tessitura Uno", " S", " S|  |<null>|123456789"},
        {0, "Tessitura Uno", "N ", "  |  |<null>|123456789"},
        {3, "Confezioni", "  ", "  |42|<null>|123456789"},
        {0, "greldano spa", "S ", "S |  |150.5|123456789"},
    };
    for (const Caso& c : casi) {
        // The company has to be changed before the import, because the loader's rules depend on
        // its type and name.
        CambiaAzienda(c.tipologia, c.nome);
        Tmp("a300", {A300("ART1", "123456789").at(90, c.magazzino).at(263, "150,5 cartella").at(293, "MT").at(321, "42")});
        Esegui([](dao::Database& d) { ImportaA300(d); });
        EXPECT_EQ(righe("Articoli", "Magazzino, CodiceTaglia, TaglioMinimo, Serial", "Articolo"), QStringList{c.attesi})
            << c.nome.toStdString();
        // The text at 263 is stored whole in every case, also when a number has been read from it.
        EXPECT_EQ(righe("Articoli", "rtrim(Cartella_Col_Fra), UM", "Articolo"), QStringList{"150,5 cartella|MT"});
    }
}

// A partial import merges: stored articles not in the file stay, found ones are rewritten.
TEST_F(ScambioTest, ArticoliEColoriInImportParziale) {
    Tmp("a300", {A300("ART1"), A300("ART2")});
    Tmp("a062", {Rec(32).at(0, "ART1").at(18, "  ROSSO").at(30, "A").at(31, "1")});
    Esegui([](dao::Database& d) {
        ImportaA300(d);
        ImportaA062(d);
    });
    // Changing the stored rows between the two imports shows which ones the second import
    // rewrites: an untouched article keeps both 'cambiata' and serial 7.
    Esegui([](dao::Database& d) { d.execute("UPDATE Articoli SET Descrizione = 'cambiata', Serial = 7"); });
    // Padding the new description to 30 characters wipes the longer default "Descrizione ART2",
    // whose tail would otherwise remain. The blank serial must not overwrite the stored one, so
    // ART2 gets its new text and still has serial 7.
    Tmp("a300", {A300("ART2", "         ").at(27, QString("Nuova due").leftJustified(30)), A300("ART3")});
    // Leading blanks of a colour are dropped, so "  ROSSO" finds the stored ROSSO and rewrites its
    // cost code and type instead of adding a second row.
    Tmp("a062", {Rec(32).at(0, "ART1").at(18, "  ROSSO").at(30, "B").at(31, "2"),
                 Rec(32).at(0, "ART1").at(18, "VERDE").at(30, "C").at(31, "3")});
    Esegui([](dao::Database& d) {
        // The second argument makes the import partial; without it the loader is called as for a
        // full one.
        ImportaA300(d, QString("A1"));
        ImportaA062(d, QString("A1"));
    });
    EXPECT_EQ(righe("Articoli", "rtrim(Articolo), rtrim(Descrizione), Serial", "Articolo"),
              (QStringList{"ART1|cambiata|7", "ART2|Nuova due|7", "ART3|Descrizione ART3|1"}));
    EXPECT_EQ(righe("Colori", "rtrim(Articolo), Colore, Codi_Costo, Tipo_Colore, length(des_colore)", "Colore"),
              (QStringList{"ART1|ROSSO|B|2|10", "ART1|VERDE|C|3|10"}));
}

TEST_F(ScambioTest, SerieAlfanumeriche) {
    struct Caso {
        QString nome;
        QString colore, serial;
        bool gestione;  // the setting before
        bool controllo, dopo;
        QString riga;  // Colore|Disegno|Serial
    };
    // A serial of 800000 leaves the setting off and 800001 turns it on. The check fails only in
    // the second row, where the file needs the setting and it was off before; in the fourth an
    // ordinary file turns it off again and the check still passes. For the company of the last two
    // rows the 12th character of the colour moves to Disegno, leaving a blank in its place.
    const Caso casi[] = {
        {"Tessitura Uno", "ROSSO      B", "800000", false, true, false, "ROSSO      B| |800000"},
        {"Tessitura Uno", "ROSSO      B", "800001", false, false, true, "ROSSO      B| |800001"},
        {"Tessitura Uno", "ROSSO      B", "800001", true, true, true, "ROSSO      B| |800001"},
        {"Tessitura Uno", "ROSSO", "12", true, true, false, "ROSSO       | |12"},
        {"Rolena srl", "ROSSO      B", "12", false, true, false, "ROSSO       |B|12"},
        {"Rolena srl", "ROSSO", "12", false, true, false, "ROSSO       | |12"},
    };
    for (const Caso& c : casi) {
        CambiaAzienda(0, c.nome);
        // Both the check and the import have run by the end of a pass and the setting may have
        // changed, so each pass starts from its own value.
        gParametriGenerali.GestioneSerieAlfanumeriche = c.gestione;
        Tmp("a063", {Rec(21).at(0, c.colore).at(12, c.serial)});
        EXPECT_EQ(ControllaA063(), c.controllo) << c.serial.toStdString();
        Esegui([](dao::Database& d) { ImportaA063(d); });
        EXPECT_EQ(gParametriGenerali.GestioneSerieAlfanumeriche, c.dopo);
        EXPECT_EQ(righe("ColoriAlfanumerici", "Colore, Disegno, Serial", "Serial"), QStringList{c.riga});
    }
}

TEST_F(ScambioTest, TaglieSoloConUnRecordIntero) {
    struct Caso {
        int byte;
        bool esito;
        int righe;
    };
    // -1 stands for no file at all. Below one whole 77-byte record the import fails, although 76
    // bytes would round to one record. Beyond that the count is rounded: 115 bytes are 1.49
    // records and load 1 row, 116 are 1.51 and load 2.
    for (const Caso c : {Caso{-1, false, 1}, Caso{76, false, 1}, Caso{77, true, 1}, Caso{115, true, 1}, Caso{116, true, 2}}) {
        Esegui([](dao::Database& d) {
            d.execute("DELETE FROM Taglie");
            d.execute("INSERT INTO Taglie (Codice) VALUES ('ZZ')");
        });
        // The file of the previous pass would otherwise still be there in a pass that wants none.
        QFile::remove(QDir(Tracciati::CartellaTemporanea()).filePath("a066"));
        if (c.byte >= 0) {
            QByteArray b = Rec(77).at(0, "T1").at(2, "S").at(7, "M").bytes() + Rec(77).at(0, "T2").bytes();
            b.truncate(c.byte);
            Tmp("a066", {}, b);
        }
        bool esito = false;
        Esegui([&](dao::Database& d) { esito = ImportaA066(d); });
        EXPECT_EQ(esito, c.esito) << c.byte;
        EXPECT_EQ(conta("Taglie"), c.righe) << c.byte;
        // A count of 1 fits both a kept table and a reloaded one, so the code ZZ is checked to
        // prove that a failed import deleted nothing.
        if (!c.esito) {
            EXPECT_EQ(righe("Taglie", "Codice", "Codice"), QStringList{"ZZ"});
        }
    }
}

TEST_F(ScambioTest, CodiciDiCostoComposizioniTemi) {
    Tmp("a060", {Rec(152).at(0, "01").at(2, "Lana").at(32, "Wool").at(62, "Wolle").at(92, "Laine").at(122, "Lana es")});
    // The record has room for four texts only, 1 + 4 * 10 = 41 bytes, and none is Spanish:
    // Costo_Spa is expected to repeat the English one.
    Tmp("a061", {Rec(41).at(0, "A").at(1, "Costo").at(11, "Cost").at(21, "Kosten").at(31, "Cout")});
    // The same pair twice: serials lose their leading zeros, the first record is stored as 11|12
    // and the second is refused and logged.
    Tmp("a065", {Rec(18).at(0, "000000011").at(9, "000000012"), Rec(18).at(0, "000000011").at(9, "000000012")});
    Esegui([](dao::Database& d) {
        ImportaA060(d);
        ImportaA061(d);
        ImportaA065(d);
    });
    EXPECT_EQ(righe("Composizioni", "Codice, rtrim(Comp_Ita), rtrim(Comp_Ted), rtrim(Comp_Spa)", "Codice"),
              QStringList{"01|Lana|Wolle|Lana es"});
    EXPECT_EQ(righe("CodiciCosto", "Codice, rtrim(Costo_Ing), rtrim(Costo_Spa), rtrim(Costo_Fra)", "Codice"),
              QStringList{"A|Cost|Cost|Cout"});
    EXPECT_EQ(righe("Temi", "Serial, Componente", "Serial"), QStringList{"11|12"});
    EXPECT_TRUE(logLines.join("\n").contains("File a065 record 2")) << logLines.join("\n").toStdString();
}

// A theme file with a zero theme serial beside a sound theme, the component an article: the
// themes read back without the row that belongs to no theme.
TEST_F(ScambioTest, TemaConSerialZeroImportato) {
    // The theme's display text joins the code and description of the article with its serial, "T11
    // - Tema", so both articles must exist before the themes are read.
    db().execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('T11', 11, 'Tema'), ('C12', 12, 'Comp')");
    Tmp("a065", {Rec(18).at(0, "000000000").at(9, "000000012"), Rec(18).at(0, "000000011").at(9, "000000012")});
    Esegui([](dao::Database& d) { ImportaA065(d); });
    // The import itself stores the row with serial 0; it is CaricaTemi that leaves it out and logs
    // it.
    ASSERT_EQ(righe("Temi", "Serial, Componente", "Serial"), (QStringList{"0|12", "11|12"}));
    const auto temi = ModuloTemi::CaricaTemi();
    ASSERT_EQ(temi.size(), 1u);
    EXPECT_EQ(temi[0].tema.testo, "T11 - Tema");
    ASSERT_EQ(temi[0].componenti.size(), 1u);
    EXPECT_EQ(temi[0].componenti[0].serial, 12);
    EXPECT_TRUE(logLines.contains("ModuloTemi.CaricaTemi: Riga di Temi senza tema (Serial 0, Componente 12): ignorata"))
        << logLines.join("\n").toStdString();
}

TEST_F(ScambioTest, TestateListini) {
    // A number of "0000" or blanks asks for a new one, here 0001 and 0002, while 0012 and 0013 are
    // kept as given. Unit NR is stored as "N.". Blank area and currency become "X", with a message
    // box. Languages D and E give 3 and 2; S and blank give 1.
    Tmp("f314", {F314("A1", "ITA", "EUR", "NR", "0000", "D"), F314("A1", "EXP", "USD", "MT", "    ", "E"),
                 F314("B2", "ITA", "EUR", "MT", "0012", "S"), F314("B2", "", "", "YD", "0013", " ")});
    Esegui([](dao::Database& d) { ImportaF314(d); });
    EXPECT_EQ(righe("Testata_Listini", "Codice, rtrim(Cod_list), rtrim(raggr), rtrim(Divisa), um, lingua, "
                                       "rtrim(desc_raggr), '[' || Stagione || ']'",
                    "Codice"),
              (QStringList{"0001|A1|ITA|EUR|N.|3|Area|[    ]", "0002|A1|EXP|USD|MT|2|Area|[    ]",
                           "0012|B2|ITA|EUR|MT|1|Area|[    ]", "0013|B2|X|X|YD|1|Area|[    ]"}));
    EXPECT_EQ(boxTexts(),
              QStringList{"Attenzione alcuni campi chiave del record F314 erano vuoti, sono stati riempiti con 'X'!!!"});
}

TEST_F(ScambioTest, PrezziTrovanoLaTestata) {
    Tmp("f314", {F314("A1", "ITA", "EUR", "NR", "0000"), F314("B2", "EXP", "USD", "MT", "0012"),
                 F314("C3", "X", "EUR", "MT", "0014")});
    // The first header has no number of its own and is stored as 0001, the code that the price
    // found by its keys must receive.
    Tmp("f315", {F315("B2", "", "", "", "000123", "00012,50", "0012"),  // by number
                 F315("A1", "ITA", "EUR", "NR", "000124", "00001,00", "    "),  // by keys, unit NR
                 F315("ZZ", "ITA", "EUR", "MT", "000125", "00002,00", "0000"),  // no header
                 F315("C3", "", "EUR", "MT", "000126", "00003,00", "0000"),     // blank area: "X"
                 F315("B2", "", "", "", "000123", "00099,00", "0012")});        // duplicate
    // Headers go first: each price is matched against the headers already in the table and takes
    // its code, area and unit from the one found.
    Esegui([](dao::Database& d) {
        ImportaF314(d);
        ImportaF315(d);
    });
    // The price for ZZ is not refused: it is stored under code 0000 with blank keys. NR in the
    // second price must be converted like the header's unit to match "N.". Of the two prices for
    // serial 123 the first stays and record 5 is logged.
    EXPECT_EQ(righe("Articoli_In_Listino", "Codice, '[' || Cod_list || ']', rtrim(raggr), um, serial, prezzo, "
                                           "rtrim(des_costo)",
                    "serial"),
              (QStringList{"0012|[B2   ]|EXP|MT|123|00012,50|Costo", "0001|[A1   ]|ITA|N.|124|00001,00|Costo",
                           "0000|[     ]||  |125|00002,00|Costo", "0014|[C3   ]|X|MT|126|00003,00|Costo"}));
    EXPECT_EQ(boxTexts(),
              QStringList{"Attenzione alcuni campi chiave del record F315 erano vuoti, sono stati riempiti con 'X'!!!"});
    EXPECT_TRUE(logLines.join("\n").contains("File f315 record 5")) << logLines.join("\n").toStdString();
}

TEST_F(ScambioTest, ImportParzialeCancellaSoloIListiniScelti) {
    Tmp("f314", {F314("A1", "ITA", "EUR", "MT", "0001"), F314("B2", "ITA", "EUR", "MT", "0002"),
                 F314("C3", "ITA", "EUR", "MT", "0003")});
    Tmp("f315", {F315("A1", "", "", "", "000001", "1", "0001"), F315("B2", "", "", "", "000002", "2", "0002"),
                 F315("C3", "", "", "", "000003", "3", "0003")});
    Esegui([](dao::Database& d) {
        ImportaF314(d);
        ImportaF315(d);
        // Marking the stored prices tells a row left alone from one that was deleted and loaded
        // again.
        d.execute("UPDATE Articoli_In_Listino SET prezzo = 'vecchio'");
    });
    Tmp("f314", {F314("A1", "ITA", "EUR", "MT", "0001")});
    Tmp("f315", {F315("A1", "", "", "", "000001", "00002,00", "0001")});
    Esegui([](dao::Database& d) {
        // C3 is chosen but absent from the new files, so it disappears; A1 is replaced from them;
        // B2 is not chosen and keeps even its old price.
        ImportaF314(d, QString("A1;C3"));
        ImportaF315(d, QString("A1;C3"));
    });
    EXPECT_EQ(righe("Testata_Listini", "rtrim(Cod_list)", "Cod_list"), (QStringList{"A1", "B2"}));
    EXPECT_EQ(righe("Articoli_In_Listino", "rtrim(Cod_list), rtrim(prezzo)", "Cod_list"),
              (QStringList{"A1|00002,00", "B2|vecchio"}));
}

TEST_F(ScambioTest, AreeAgenteZonaEGiacenze) {
    // The two records differ only in sales area. Just the first is stored, so the area is not part
    // of what makes a row unique.
    Tmp("f316", {Rec(14).at(0, "A1").at(5, "01").at(7, "AG1").at(12, "NO"),
                 Rec(14).at(0, "A1").at(5, "02").at(7, "AG1").at(12, "NO")});
    Tmp("f304", {Rec(91).at(0, "ART1").at(18, "ROSSO").at(30, "  120,5").at(40, "3").at(81, "7")});
    Esegui([](dao::Database& d) {
        ImportaF316(d);
        ImportaF304(d);
    });
    EXPECT_EQ(righe("AreeVenditaAgenteZona", "rtrim(Collezione), AreaDiVendita", "Collezione"), QStringList{"A1|01"});
    // The brackets are needed because these column names begin with a digit. A quantity left blank
    // in the record is stored as null, not zero.
    EXPECT_EQ(righe("giacenze", "rtrim(articolo), [1sc_mag_mt], [1sc_mag_pz], [2sc_mt], campionario_mt", "articolo"),
              QStringList{"ART1|120.5|3|<null>|7"});
}

// The price-list check against the company's collections in the fair (A1 and B2).
TEST_F(ScambioTest, VerificaListini) {
    struct Caso {
        QStringList listini;
        int lingua;
        std::function<void(QDialog&)> scelta;  // null: no window expected
        QString esito;
        QString box;
    };
    // Controls are looked up by object name, and findChild returns null for a name that does not
    // exist, so renaming one in the window breaks these handlers.
    auto conferma = [](QDialog& d) { d.findChild<QPushButton*>("cmdConferma")->click(); };
    auto annulla = [](QDialog& d) { d.findChild<QPushButton*>("cmdUscita")->click(); };
    auto deseleziona = [](QDialog& d) {
        d.findChild<QListWidget*>("cmbListini")->item(0)->setSelected(false);
        d.findChild<QPushButton*>("cmdConferma")->click();
    };
    // A file holding both company collections proceeds without a window, and a repeated list
    // counts once. An unknown list is an error with a message. When only some collections are
    // present the window opens with its items already selected: confirming returns "A1", while
    // cancelling or confirming with nothing selected gives the error result.
    const Caso casi[] = {
        {{"A1", "B2", "A1"}, 1, nullptr, "_PROCEDI_", {}},
        {{"A1", "B2", "C3"}, 1, nullptr, "_ERRORE_", "Nel dischetto e' presente il Listino \rC3 \rnon configurato per la manifestazione !!"},
        {{"C3", "D4"}, 2, nullptr, "_ERRORE_", "In the disk are present the following lists :\rC3 D4 \rthat aren't not configured for the exhibition !!"},
        {{"A1"}, 1, conferma, "A1", {}},
        {{"A1"}, 1, annulla, "_ERRORE_", {}},
        {{"A1"}, 1, deseleziona, "_ERRORE_", {}},
        {{}, 1, conferma, "_ERRORE_", {}},
    };
    for (const Caso& c : casi) {
        ui->clear();
        aperti.clear();
        gApplicazione->FileINI().Lingua = c.lingua;
        std::vector<Rec> recs;
        for (const QString& l : c.listini) recs.push_back(F314(l, "ITA", "EUR", "MT", "0000"));
        Tmp("f314", recs);
        // The answer is queued before the call because the window opens and closes inside it.
        if (c.scelta) dialoghi.push_back(c.scelta);
        EXPECT_EQ(VerificaListiniF314(), c.esito) << c.listini.join(",").toStdString();
        EXPECT_EQ(aperti, c.scelta ? QStringList{"frmSelezioneListiniImport"} : QStringList{});
        if (c.box.isEmpty()) EXPECT_TRUE(boxTexts().isEmpty());
        else {
            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_TRUE(boxTexts()[0].startsWith(c.box)) << boxTexts()[0].toStdString();
        }
    }
}
