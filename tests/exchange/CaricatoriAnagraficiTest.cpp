// The loaders of the registry files, each on a real company database.

#include "ScambioFixture.h"

#include <clocale>

using namespace TracciatiImport;

namespace {

// Offsets count from zero. The code takes the first 4 of the 69 bytes and the description the
// other 65, which is why "Tre" reads back followed by 62 blanks in UltimoRecordTroncato.
Rec A050(const QString& codice, const QString& descr) {
    return Rec(69).at(0, codice).at(4, descr);
}
// Six texts of 65 bytes follow the 4-byte code: 4 + 6 * 65 = 394. The first slot holds a marker
// that must not reach the table; the text expected in Descrizione is the one at 69.
Rec A050L(const QString& codice, const QString& ita, const QString& eng) {
    return Rec(394).at(0, codice).at(4, "non caricata").at(69, ita).at(134, eng).at(199, "fra").at(264, "ted").at(
        329, "spa");
}

// A customer record: ledger account, sub-account, name, agent, language and line.
Rec A101(const QString& mastro, const QString& sotconto, const QString& nome, const QString& lingua = "1",
         const QString& linea = "01") {
    // Fields are written in place, so a later at() on the returned record can replace a default,
    // as ImportoNonNumericoRifiutaIlRecord does at 342. FIDO and BANCA sit ten bytes apart and are
    // read back joined, as the 20 characters of TipoFido. Ledger and sub-account together form the
    // nine-character customer key: "01" and "0001234" give "010001234".
    return Rec(454)
        .at(9, "KEYRAG")
        .at(25, nome)
        .at(258, "01ABC")
        .at(271, lingua)
        .at(273, linea)
        .at(322, "FIDO")
        .at(332, "BANCA")
        .at(342, "   1234,50")
        .at(355, "-12,5")
        .at(419, mastro)
        .at(421, sotconto);
}

}  // namespace

// The language file only completes payments that a050 brought in: 0003 has no base record and adds
// no row. " 001" is not taken for 0001, which keeps null language columns. Of the two records for
// 0002 the last one stands, its Italian text replacing the description from a050.
TEST_F(ScambioTest, PagamentiConTestiInLingua) {
    Tmp("a050", {A050("0001", "Rimessa"), A050("0002", "Bonifico")});
    Tmp("a050L", {A050L("0002", "Bonifico 30", "Transfer"), A050L("0003", "Nuovo", "New"),
                  A050L(" 001", "Spostato", "Shifted"), A050L("0002", "Bonifico 60", "Transfer 60")});
    Esegui([](dao::Database& d) { ImportaA050(d); });
    const QStringList r = righe("pagamenti", "Pagamento, rtrim(Descrizione), rtrim(Descrizione_eng), rtrim(Descrizione_spa)",
                                "Pagamento");
    EXPECT_EQ(r, (QStringList{"0001|Rimessa|<null>|<null>", "0002|Bonifico 60|Transfer 60|spa"}));
}

// A language file without its base file still empties the table: the old row OLD goes, nothing of
// a051L is stored, and the log names the absent file.
TEST_F(ScambioTest, ReseSenzaFileBaseRestanoVuote) {
    Esegui([](dao::Database& d) { d.execute("INSERT INTO rese (Resa, Descr, Cod_Trasp) VALUES ('OLD', 'x', 'y')"); });
    Tmp("a051L", {Rec(184).at(0, "0001").at(34, "Franco")});
    Esegui([](dao::Database& d) { ImportaA051(d); });
    EXPECT_EQ(conta("rese"), 0);
    EXPECT_TRUE(logLines.join("\n").contains("a051 assente")) << logLines.join("\n").toStdString();
}

// The constant columns and the trimmed agent code of the small registry tables.
TEST_F(ScambioTest, CostantiDelleTabelleDiCodici) {
    Tmp("a051", {Rec(34).at(0, "0001").at(4, "Franco")});
    Tmp("a052", {Rec(172).at(0, "01AB ").at(14, "Rossi")});
    Tmp("a053", {Rec(34).at(0, "S1").at(4, "Corriere")});
    Tmp("a058", {Rec(32).at(0, "NO").at(2, "Nord")});
    Esegui([](dao::Database& d) {
        ImportaA051(d);
        ImportaA052(d);
        ImportaA053(d);
        ImportaA058(d);
    });
    // Brackets make trailing blanks visible. Concatenation with a null yields null in SQL, so
    // these expectations also show that Cod_Trasp, Conto and the four numbered agent columns are
    // filled with blanks, not left null.
    EXPECT_EQ(righe("rese", "Resa, '[' || Cod_Trasp || ']'", "Resa"), QStringList{"0001|[    ]"});
    EXPECT_EQ(righe("Agenti", "'[' || Agente || ']', Agente_1 || Agente_2 || Agente_3 || Agente_4", "Agente"),
              QStringList{"[01AB]|    "});
    EXPECT_EQ(righe("spedizionieri", "'[' || Spedizioniere || ']', '[' || Conto || ']'", "Spedizioniere"),
              QStringList{"[S1  ]|[         ]"});
    EXPECT_EQ(righe("zone", "zona, '[' || descr || ']', '[' || Italia_Estero || ']'", "zona"),
              QStringList{QStringLiteral("NO|[Nord%1]|[ ]").arg(QString(26, ' '))});
}

TEST_F(ScambioTest, CodiciLingua) {
    // Digits 1, 4 and 5 pass unchanged and the capitals D, E and F become 3, 2 and 4. The other
    // inputs tried, blank and lower-case d among them, fall back to 1.
    const std::pair<const char*, const char*> casi[] = {{"1", "1"}, {"4", "4"}, {"5", "5"}, {"D", "3"},
                                                        {"E", "2"}, {"F", "4"}, {"6", "1"}, {" ", "1"},
                                                        {"d", "1"}, {"S", "1"}};
    for (const auto& [campo, atteso] : casi) EXPECT_EQ(CodiceLingua(campo), atteso) << campo;
}

TEST_F(ScambioTest, ClientiDaA101) {
    // Two stored customers have a sub-account beginning with n, in either case, and must survive
    // the import. The third is an ordinary one absent from the file and must go, together with its
    // destination.
    Esegui([](dao::Database& d) {
        d.execute("INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1) VALUES "
                  "('01n000001', '01', 'n000001', 'Fiera uno'), ('01N000002', '01', 'N000002', 'Fiera due'), "
                  "('010000009', '01', '0000009', 'Vecchio')");
        d.execute("INSERT INTO Destinazioni (Cliente, Destinazione, Ragionesociale) VALUES "
                  "('01n000001', '1', 'Magazzino fiera'), ('010000009', '1', 'Magazzino vecchio')");
    });
    // Record 3 repeats the key of record 1, and record 4 has the key of a customer that was kept,
    // so both are refused and the rows already there win.
    Tmp("a101", {A101("01", "0001234", "Alfa", "D"), A101("01", "0001235", "Beta", "E"),
                 A101("01", "0001234", "Doppio"), A101("01", "n000001", "Collide")});
    Tmp("a064", {Rec(117).at(0, "010001234").at(9, "1").at(10, "Sede Alfa")});
    Esegui([](dao::Database& d) {
        EXPECT_TRUE(ImportaA101(d));
        ImportaA064(d);
    });
    // Kept customers show null in the columns the insert above did not fill, so the import has not
    // touched them. In the loaded rows language D becomes 3 and E becomes 2, while "   1234,50"
    // and "-12,5" are stored as 1234.5 and -12.5.
    EXPECT_EQ(righe("Clienti", "cliente, rtrim(ragione_sociale1), Lingua, Agente, Zona, Importo_Fido, Fatturato_Att, "
                               "TipoFido, '[' || cin || ']', length(Conto), Ordini",
                    "cliente"),
              (QStringList{"010001234|Alfa|3|01ABC|01|1234.5|-12.5|FIDO      BANCA     |[ ]|12|0",
                           "010001235|Beta|2|01ABC|01|1234.5|-12.5|FIDO      BANCA     |[ ]|12|0",
                           "01n000001|Fiera uno|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
                           "01N000002|Fiera due|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(righe("Destinazioni", "Cliente, rtrim(Ragionesociale)", "Cliente"),
              (QStringList{"010001234|Sede Alfa", "01n000001|Magazzino fiera"}));
    const QString log = logLines.join("\n");
    // Record numbers in the log count from 1 and include refused records.
    EXPECT_TRUE(log.contains("File a101 record 3 chiave \"010001234\" rifiutato")) << log.toStdString();
    EXPECT_TRUE(log.contains("File a101 record 4 chiave \"01n000001\" rifiutato")) << log.toStdString();
}

// Amounts carry the decimal comma whatever the machine's locale says.
TEST_F(ScambioTest, ImportiConVirgolaInOgniLocale) {
    for (const char* loc : {"C", "it_IT.UTF-8", "en_US.UTF-8"}) {
        // setlocale with an empty name takes the locale from the environment, so LC_ALL has to be
        // set first. QLocale keeps a default of its own and is switched separately.
        qputenv("LC_ALL", loc);
        ::setlocale(LC_ALL, "");
        QLocale::setDefault(QLocale::system());
        Tmp("a101", {A101("01", "0000001", "Alfa")});
        // Here the point is the decimal mark: 1.234 must stay 1.234 even under it_IT, where a
        // point groups thousands and could turn it into 1234.
        Tmp("cinf", {Rec(40).at(0, "010000001").at(24, "      1.234")});
        Esegui([](dao::Database& d) {
            ImportaA101(d);
            ImportaCINF(d);
        });
        EXPECT_EQ(righe("Clienti", "Importo_Fido", "cliente"), QStringList{"1234.5"}) << loc;
        EXPECT_EQ(righe("esposizione", "importo", "Progressivo"), QStringList{"1.234"}) << loc;
    }
    // The environment and both locale settings belong to the whole process, so they are put back
    // for tests that run after this one.
    qunsetenv("LC_ALL");
    ::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

// An amount that is no number (here with a thousands point) refuses its record: counted and named.
TEST_F(ScambioTest, ImportoNonNumericoRifiutaIlRecord) {
    // The 13 characters from 342 reach up to the next field at 355, leaving nothing of the default
    // amount behind.
    Tmp("a101", {A101("01", "0000001", "Alfa").at(342, "12.345,00    "), A101("01", "0000002", "Beta")});
    // The summary is shared state, emptied here so that the single entry expected below can only
    // come from this import.
    Riepilogo().clear();
    Esegui([](dao::Database& d) { ImportaA101(d); });
    EXPECT_EQ(righe("Clienti", "Importo_Fido, rtrim(ragione_sociale1)", "cliente"), QStringList{"1234.5|Beta"});
    ASSERT_EQ(Riepilogo().size(), 1u);
    EXPECT_EQ(Riepilogo()[0].rifiutati, 1);
    EXPECT_EQ(Riepilogo()[0].nominati,
              QStringList{"File a101 record 1 rifiutato: il campo Importo_Fido non e' un numero (\"12.345,00\")"});
    EXPECT_TRUE(logLines.join("\n").contains("File a101 record 1 rifiutato: il campo Importo_Fido non e' un numero"))
        << logLines.join("\n").toStdString();
}

// A fair with customers per line refuses files with lines the company lacks, changing nothing.
TEST_F(ScambioTest, ControlloLinee) {
    struct Caso {
        std::vector<QString> linee;
        bool inglese;
        bool esito;
        QString testo;
    };
    // A blank line code is accepted. Each unknown line is named once however often it occurs, so
    // 03, 07, 03, 07 gives "03 07 ". One unknown line selects the singular text, and the
    // application language selects Italian or English.
    const Caso casi[] = {
        {{"01", "  ", "02"}, false, true, {}},
        {{"01", "03", "07", "03", "07"},
         false,
         false,
         "Nel dischetto sono presenti le Linee :\r03 07 \rnon configurate per l'Azienda !!"},
        {{"09", "09"}, false, false, "Nel dischetto e' presente la Linea \r09 \rnon configurata per l'Azienda !!"},
        {{"09"}, true, false, "In the disk is present line \r09 \rthat is not configured for the exhibition !!"},
    };
    ClientiPerLinea(true);
    for (const Caso& c : casi) {
        ui->clear();
        // This stored customer is in none of the files and tells the outcomes apart: a successful
        // import removes it, a refused one must leave it as the only row.
        Esegui([](dao::Database& d) {
            d.execute("DELETE FROM Clienti");
            d.execute("INSERT INTO Clienti (cliente, Mastro, Sotconto) VALUES ('019999999', '01', '9999999')");
        });
        gApplicazione->FileINI().Lingua = c.inglese ? 2 : 1;
        std::vector<Rec> recs;
        int n = 0;
        // Running sub-accounts keep the customer keys distinct, so a repeated line code does not
        // also make a duplicate record.
        for (const QString& l : c.linee) recs.push_back(A101("01", QStringLiteral("%1").arg(++n, 7, 10, QChar('0')), "X", "1", l));
        Tmp("a101", recs);
        bool esito = false;
        Esegui([&](dao::Database& d) { esito = ImportaA101(d); });
        EXPECT_EQ(esito, c.esito) << c.testo.toStdString();
        if (c.esito) {
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_EQ(conta("Clienti"), int(c.linee.size()));
        } else {
            EXPECT_EQ(boxTexts(), QStringList{c.testo});
            EXPECT_EQ(righe("Clienti", "cliente", "cliente"), QStringList{"019999999"});
        }
    }
}

TEST_F(ScambioTest, AziendaSenzaLineeScriveUnBiancoInCint) {
    testsupport::Configurazione().execute("DELETE FROM LineeAzienda");
    gApplicazione.Rilascia();
    Tmp("a101", {A101("01", "0000001", "Alfa", "1", "05")});
    Esegui([](dao::Database& d) { ImportaA101(d); });
    EXPECT_EQ(righe("Clienti", "'[' || Cint || ']'", "cliente"), QStringList{"[ ]"});
}

TEST_F(ScambioTest, EsposizioneScadenziarioNote) {
    // Progressivo is numbered from 000000001 in record order. The second customer code is shorter
    // than nine characters and keeps its trailing blanks.
    Tmp("cinf", {Rec(40).at(0, "010000001").at(15, "A").at(24, "100,5"), Rec(40).at(0, "01000    ").at(24, "-3")});
    Tmp("csca", {Rec(217).at(0, "T").at(2, "010000001").at(92, "  250,75").at(143, "Fattura")});
    // Note texts start 46 bytes apart from 21, so the fourth is at 21 + 3 * 46 = 159.
    Tmp("a017", {Rec(205).at(0, "K1").at(12, "010000001").at(21, "Prima riga").at(159, "Quarta")});
    Esegui([](dao::Database& d) {
        ImportaCINF(d);
        ImportaCSCA(d);
        ImportaA017(d);
    });
    EXPECT_EQ(righe("esposizione", "Progressivo, '[' || cliente || ']', importo", "Progressivo"),
              (QStringList{"000000001|[010000001]|100.5", "000000002|[01000    ]|-3"}));
    // Fields left blank in the record end differently: importo_val becomes null, num_scad three
    // zeros.
    EXPECT_EQ(righe("scadenziario", "cliente, importo, importo_val, num_scad, rtrim(descrizione)", "cliente"),
              QStringList{"010000001|250.75|<null>|000|Fattura"});
    EXPECT_EQ(righe("note", "keyid, codice, rtrim(nota1), rtrim(nota4)", "keyid"),
              QStringList{"K1|010000001|Prima riga|Quarta"});
}

// Record counts round half to even; the part of a cut last record reads as blanks.
TEST_F(ScambioTest, UltimoRecordTroncato) {
    struct Caso {
        int byte;
        int righe;
    };
    // With 69-byte records, 138 + 34 = 172 bytes make 2.49 records and load 2 rows; one byte more
    // makes 2.51 and loads 3.
    for (const Caso c : {Caso{0, 0}, Caso{138, 2}, Caso{69 * 2 + 34, 2}, Caso{69 * 2 + 35, 3}}) {
        QByteArray dati = A050("0001", "Uno").bytes() + A050("0002", "Due").bytes() + A050("0003", "Tre").bytes();
        dati.truncate(c.byte);
        QFile f(QDir(Tracciati::CartellaTemporanea()).filePath("a050"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dati);
        f.close();
        Esegui([](dao::Database& d) { ImportaA050(d); });
        EXPECT_EQ(conta("pagamenti"), c.righe) << c.byte;
        // Of the third record 35 bytes survive, the code and 31 of the description, yet the column
        // still gets its full 65 characters.
        if (c.righe == 3) {
            EXPECT_EQ(righe("pagamenti", "'[' || Descrizione || ']'", "Pagamento").last(),
                      QStringLiteral("[Tre%1]").arg(QString(62, ' ')));
        }
    }
}
