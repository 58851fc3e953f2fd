/*
 * Fills the configuration database, the company database, terminal.mdb and the process globals, in
 * that order, before each test. The base SetUp runs first, and near the end the application object
 * is released and its INI values are assigned again. Rows of company 02 stand beside those of
 * company 01, so a query that forgets the company condition gives a visibly different result. The
 * static helpers serve the tests afterwards: Web and Lavoro turn drive-style names into host
 * paths, Leggi loads a file, and Confronta and BenFormato check bytes against a golden file or
 * against the XML rules.
 */
#pragma once
// Company 01 of the exchange fixture with a small catalogue and customer file for the mobile
// documents: two articles priced in collection A1 (one also in B2), colours, alphanumeric colours
// and series, cost codes and a surcharge, two customers with a destination, agents, terms,
// carriers, ledger accounts, the sales area in terminal.mdb and the app's parameters.

#include "ScambioFixture.h"

#include "base/Globals.h"
#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/XmlScrittura.h"
#include "model/Globals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QXmlStreamReader>

class MobileLoadTest : public ScambioTest {
protected:
    void SetUp() override {
        ScambioTest::SetUp();
        ModuloArchivi::AzzeraStatoXML();
        // The ampersand in the name has to be escaped in XML, so a document that copies the text
        // raw is not well formed.
        Configurazione().execute("UPDATE Aziende SET Ditta = 'K01', RagioneSociale = ? WHERE Azienda = '01'",
                                 {QStringLiteral("Tessitura Uno & C.")});
        // There is no WHERE, so every fair in the table gets this acronym and description.
        Configurazione().execute("UPDATE Manifestazioni SET Sigla = 'MI-24', DescrizioneManifestazione = ?",
                                 {QStringLiteral("Fiera d'Inverno")});
        // Emptied first so that the two rows inserted next are the only ones in the table. Their
        // five flags are opposite, 1 0 1 1 0 for company 01 and 0 1 0 0 1 for company 02, so
        // reading the wrong row flips each of them.
        Configurazione().execute("DELETE FROM [ParametriPerAzienda/Manifestazione]");
        Configurazione().execute(
            "INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, obb_codfis, obb_nazione, "
            "obb_agente, GestioneSerieAlfanumeriche, GestioneColoriAlfaNumerici) VALUES ('01', ?, 1, 0, 1, 1, 0)",
            {fiera});
        // A row of another company after it: only the mobile company's row counts.
        Configurazione().execute(
            "INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, obb_codfis, obb_nazione, "
            "obb_agente, GestioneSerieAlfanumeriche, GestioneColoriAlfaNumerici) VALUES ('02', ?, 0, 1, 0, 0, 1)",
            {fiera});
        for (const auto& [linea, mastro, descrizione, azienda] :
             std::vector<std::tuple<QString, QString, QString, QString>>{{"01", "05", "Clienti esteri", "01"},
                                                                         {"02", "05", "Clienti esteri", "01"},
                                                                         {"01", "06", "Italia", "02"}})
            Configurazione().execute(
                "INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                "DescrizioneMastro, Serie, NumeroPartenza) VALUES (?, ?, ?, ?, ?, 'A', 1)",
                {azienda, fiera, mastro, linea, descrizione});
        // The table is created only when the configuration database lacks it, so the INSERT below
        // works in both cases.
        if (!Configurazione().hasTable("ConfigurazioneIOS"))
            Configurazione().execute("CREATE TABLE ConfigurazioneIOS (attributo TEXT, descrizione TEXT, valore TEXT)");
        // OBB-AGENTE is the obb_agente column of the parameters row above, written in capitals and
        // with a hyphen, so that name is present in two sources. The doubled quote in the second
        // row stores a single apostrophe.
        Configurazione().execute("INSERT INTO ConfigurazioneIOS (attributo, descrizione, valore) VALUES "
                                 "('set-httpserver', 'Server', 'http://x'), ('Lingua-App', 'Lingua dell''app', 'IT'), "
                                 "('OBB-AGENTE', 'doppio', 'SI')");

        Esegui([](dao::Database& d) {
            // Composition pairs 3 to 6 are fixed to one blank, which leaves 18 placeholders: eight
            // up to Comp2 and ten from Peso on. Each argument list below must keep that count and
            // order.
            const QString articoli =
                "INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Perc1, Comp1, Perc2, Comp2, Perc3, "
                "Comp3, Perc4, Comp4, Perc5, Comp5, Perc6, Comp6, Peso, Peso2, Peso_Oz, Altezza, Altezza2, Altezza_YD, "
                "Cat_Merc, Titolo, TaglioMinimo, SerialEsteso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ' ', ' ', ' ', ' ', "
                "' ', ' ', ' ', ' ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
            d.execute(articoli, {"FL100", 12, "Flanella", "Lana/Cachemire", "30", "WO", "70", "PA", "250", "260",
                                 "7,4", "150", " ", "59", "A", "1", 0, "8001234567890"});
            // The edge-case article: markup characters in the description, a second component at 0
            // percent, a second weight of 0, a seven-digit serial, and NULL for both the minimum
            // cut and the extended serial.
            d.execute(articoli, {"TW200", 1234567, "Tweed <Scozia>", "Pesante", "100", "WO", "0", "PA", "300", "0",
                                 "8,8", "148", "150", "58", " ", "2/28", dao::Null(), dao::Null()});
            // Article 12 has one price of type t and two of type m; article 1234567 is priced in
            // A1 at 20 and in B2 at 21, so the price tells which collection was read. The second
            // characters of the texts @[ and #5 are the two codes put into CodiciCosto further
            // down.
            for (const auto& [codice, lista, serial, tipo, costo, prezzo, descr] :
                 std::vector<std::tuple<QString, QString, int, QString, QString, QString, QString>>{
                     {"1001", "A1", 12, "t", "5", "12,5", "base"},
                     {"1001", "A1", 12, "m", "a", "13,70", "@["},
                     {"1001", "A1", 12, "m", "b", "12,5", "#5"},
                     {"1001", "A1", 1234567, "c", "1", "20", " "},
                     {"2001", "B2", 1234567, "c", "1", "21", " "}})
                d.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                          "codi_costo, prezzo, des_costo) VALUES (?, ?, 'BASE', 'EUR', 'MT', ?, ?, ?, ?, ?)",
                          {codice, lista, serial, tipo, costo, prezzo, descr});
            // Of the rows just inserted this matches only type m with code a, so the row with code
            // b remains a type m price without a surcharge code.
            d.execute("UPDATE Articoli_in_listino SET xmlCodiceMagg = 'M10', percMagg = '10' WHERE tipo_colore = 'm' "
                      "AND codi_costo = 'a'");
            d.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
                      "('1001', 'A1', 'BASE', 'EUR', 'MT', 'ESTATE'), ('2001', 'B2', 'BASE', 'EUR', 'N.', 'INVERNO')");
            // The serials cover a set value, zero and NULL. S1/ROSSO and GRIGIO have the type and
            // cost code of a price row of their article, t 5 and c 1, while BLU, with type a and a
            // blank code, has no price row.
            for (const auto& [articolo, colore, tipo, costo, descr, serial] :
                 std::vector<std::tuple<QString, QString, QString, QString, QString, QVariant>>{
                     {"FL100", "S1/ROSSO", "t", "5", "Rosso vivo", 57},
                     {"FL100", "BLU", "a", " ", "Blu", 0},
                     {"TW200", "GRIGIO", "c", "1", "Grigio perla", dao::Null()}})
                d.execute("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo, des_colore, serial) VALUES "
                          "(?, ?, ?, ?, ?, ?)",
                          {articolo, colore, tipo, costo, descr, serial});
            // The serials sit on both sides of 800000: 12 and 799999 below it, 800000 itself and
            // 800001 above. Z9 has a NULL description, and the first code contains an apostrophe.
            d.execute("INSERT INTO ColoriAlfanumerici (Colore, Serial, des_colore) VALUES ('R-1''A', 12, 'Rosso'), "
                      "('Z9', 799999, NULL), ('X', 800000, 'nessuna'), ('S1', 800001, 'Serie uno')");
            d.execute("INSERT INTO CodiciCosto (Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa) VALUES "
                      "('5', 'Unito', 'Plain', ' ', ' ', ' '), ('[', 'MAGG. LUNG', 'EXTRA LEN', ' ', ' ', ' ')");
            // Only the code [ gets a range, 10 to 20; code 5 is left without one.
            d.execute("UPDATE CodiciCosto SET rangeDa = '10', rangeA = '20' WHERE Codice = '['");
            // Twenty placeholders, the rest fixed. The customer code is the ledger 05 followed by
            // the subaccount, so 05 and n0001 make 05n0001; change both together.
            const QString clienti =
                "INSERT INTO Clienti (cliente, Serial, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
                "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione, Telefono, Fax, Pagamento, banca_app1, "
                "banca_app2, abi, cab, Agente, Zona, Resa, Spedizioniere, Lingua, sogiva, Cint, cin, Codice_Fiscale, "
                "Partita_Iva, TipoFido, Importo_Fido, Classe1, Rappr1, Classe2, Rappr2, area_vend, div_abi, Conto) "
                "VALUES (?, ?, '05', ?, 'K', ' ', ?, ?, ?, ?, ?, ?, ?, ?, ' ', ' ', ?, ' ', ?, ?, ?, ?, ' ', ' ', "
                "'1', 'S', '01', ' ', ?, ?, ?, ?, 'A', ' ', 'B', ' ', 'BASE', 'EUR', ' ')";
            // The e-mail address goes into banca_app1, the value right after the telephone number.
            // The agent 01002 is one of those inserted below.
            d.execute(clienti, {"05n0001", 1234, "n0001", "Rossi & Figli", "S.p.A.", "Via A/B 1", "20100", "Milano",
                                "MI", "ITA", "+39 02-123", "rossi@example.it", "00000", "00001", "01002", "NO",
                                "RSSMRA80A01F205X", "00000000000", "1234567890ABO", 5000.0});
            // The sparse customer: blank province, telephone, agent and tax code, and a NULL
            // credit amount. The ten leading blanks in TipoFido keep ABO at the eleventh
            // character, where the first customer has it after ten digits.
            d.execute(clienti, {"05n0002", 7, "n0002", "Schmidt GmbH", " ", "Hauptstr. 5", "10115", "Berlin", " ",
                                "DEU", " ", " ", "12345", "54321", " ", " ", " ", "01234567890",
                                "          ABO", dao::Null()});
            d.execute("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, cap, Provincia, "
                      "Localita, Nazione) VALUES ('05n0001', '1', 'Magazzino', 'Via A/B 2', '20100', 'MI', "
                      "'Milano', 'ITA')");
            // Two codes carry @ in place of the first two or the last three characters, and two
            // are complete. All four share the same name and address, so only the code tells them
            // apart.
            for (const char* a : {"01@@@", "@@001", "01001", "01002"})
                d.execute("INSERT INTO Agenti (Agente, Conto, Nominativo, Indirizzo, CAP, Localita, Provincia, "
                          "Nazione, Fax, Telex, Telefono, Agente_1, Agente_2, Agente_3, Agente_4) VALUES (?, ' ', "
                          "'Bianchi Luca', 'Corso Como 1', '20154', 'Milano', 'MI', 'ITA', ' ', ' ', '02 555', ' ', "
                          "' ', ' ', ' ')",
                          {QString::fromLatin1(a)});
            // The English and Spanish texts equal the Italian one, the French differs and the
            // German is blank.
            d.execute("INSERT INTO Pagamenti (Pagamento, Descrizione, descrizione_eng, descrizione_fra, "
                      "descrizione_ted, descrizione_spa) VALUES ('RB60', 'Ri.Ba. 60 gg', 'Ri.Ba. 60 gg', "
                      "'Traite 60 j', ' ', 'Ri.Ba. 60 gg')");
            d.execute("INSERT INTO Spedizionieri (Spedizioniere, Nominativo, Conto) VALUES ('S1', 'Corriere Nord', "
                      "' '), ('S2', ' ', ' ')");
        });
        dao::Database term = Terminale();
        // Both companies use area code 001, so the code alone does not identify an area.
        term.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                     "Descr_Raggr) VALUES ('01', '001', 'Italia', 'A1', 'BASE', 'EUR', 'MT', 'ITALIA'), "
                     "('02', '001', 'Altro', 'Z1', 'BASE', 'USD', 'MT', 'ALTRO')");
        // Serial 999 matches no article inserted above, and the type m price with code b from the
        // list is absent here, so the two price sources differ on purpose-built points.
        for (const auto& [serial, tipo, costo, prezzo, descr, magg, perc] :
             std::vector<std::tuple<int, QString, QString, QString, QString, QVariant, QVariant>>{
                 {12, "t", "5", "12,5", "base", dao::Null(), dao::Null()},
                 {12, "m", "a", "13,70", "@[", "M10", "10"},
                 {1234567, "c", "1", "20", " ", dao::Null(), dao::Null()},
                 {999, "c", "1", "5", " ", dao::Null(), dao::Null()}})
            term.execute("INSERT INTO Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
                         "Raggr, Divisa, Um, des_costo, xmlCodiceMagg, percMagg) VALUES ('01', '001', 'A1', ?, ?, ?, ?, "
                         "'BASE', 'EUR', 'MT', ?, ?, ?)",
                         {serial, tipo, costo, prezzo, descr, magg, perc});
        // Same area, serial, type and cost code as the first price of company 01, but at 99 in
        // USD, so it shows up at once if the company is not part of the condition.
        term.execute("INSERT INTO Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
                     "Raggr, Divisa, Um) VALUES ('02', '001', 'Z1', 12, 't', '5', '99', 'BASE', 'USD', 'MT')");

        // The widths are held as text. The article width of 6 is shorter than the seven-digit
        // serial 1234567, while 12 fits with room to spare.
        gLungBarcodeArticolo = QStringLiteral("6");
        gLungBarcodeColore = QStringLiteral("6");
        gLungBarcodeCliente = QStringLiteral("9");
        gLungBarcodeListino = QStringLiteral("3");
        gLungBarcodeSerie = QStringLiteral("7");
        gNumeroCopie = 2;
        gParametriGenerali.CntSerieArticolo = true;
        gApplicazione->FileINI().AppAziendaMobile = QStringLiteral("01");
        gApplicazione->FileINI().AppGestioneTirFC = QStringLiteral("1");
        gApplicazione->FileINI().AppGestioneTirFCQta = QStringLiteral("1,5");
        gApplicazione->FileINI().AppSchedaClienteConInfoStag = QStringLiteral("0");
        gPathExportApache = QStringLiteral("C:\\WEB\\orvel.xml");
        // Opening a file for writing does not create its folder, so the folder of the export path
        // must exist beforehand; Web builds its names in the same one.
        QDir().mkpath(platform::Paths::toHost(QStringLiteral("C:\\WEB")));
        // The fair's description and acronym as changed above.
        gApplicazione.Rilascia();
        // These four values live on the application object, and the release above comes between
        // the two sets. A new INI value must be added here too; one set only before the release
        // cannot be counted on.
        gApplicazione->FileINI().AppAziendaMobile = QStringLiteral("01");
        gApplicazione->FileINI().AppGestioneTirFC = QStringLiteral("1");
        gApplicazione->FileINI().AppGestioneTirFCQta = QStringLiteral("1,5");
        gApplicazione->FileINI().AppSchedaClienteConInfoStag = QStringLiteral("0");
    }

    static dao::Database Configurazione() {
        return testsupport::Configurazione();
    }
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }
    static QString Web(const QString& nome) { return platform::Paths::toHost(QStringLiteral("C:\\WEB\\") + nome); }
    static QString Lavoro(const QString& nome) {
        return platform::Paths::toHost(testsupport::Dati(QStringLiteral("TMP\\") + nome));
    }
    // A file that cannot be opened and an empty one both give an empty array, so callers cannot
    // tell them apart.
    static QByteArray Leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The data folder is found next to this header, since __FILE__ names it and not the including
    // test. A relative __FILE__ is resolved from the parent of the executable's folder: with the
    // program in /w/build, tests/exchange/MobileLoadFixture.h leads to /w/tests/exchange/data.
    static QString GoldenPath(const QString& nome) {
        const QString questo = QString::fromUtf8(__FILE__);
        const QString assoluto = QFileInfo(questo).isAbsolute()
                                     ? questo
                                     : QDir(QCoreApplication::applicationDirPath() + "/..").filePath(questo);
        return QFileInfo(assoluto).absolutePath() + "/data/" + nome;
    }
    // Byte for byte against the golden file; a differing result is left in the temp folder to compare.
    static void Confronta(const QByteArray& ottenuto, const QString& golden) {
        // A missing golden file reads as empty, so any non-empty result fails and is saved under
        // the golden's name in the temp folder, ready to be inspected. The golden itself is never
        // written.
        const QByteArray atteso = Leggi(GoldenPath(golden));
        if (ottenuto != atteso) {
            QFile f(QDir::tempPath() + "/" + golden);
            if (f.open(QIODevice::WriteOnly)) f.write(ottenuto);
        }
        EXPECT_EQ(QString::fromUtf8(ottenuto), QString::fromUtf8(atteso)) << golden.toStdString();
    }
    // Well formed, in the encoding it declares, with the root named and its element count right.
    static void BenFormato(const QByteArray& xml) {
        QXmlStreamReader r(xml);
        int elementi = 0;
        QString dichiarato;
        // atEnd also becomes true on a parse error, so malformed input ends the loop and is
        // reported by hasError below.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartDocument()) dichiarato = r.documentEncoding().toString();
            if (r.isStartElement()) ++elementi;
        }
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << " at line " << r.lineNumber();
        EXPECT_EQ(dichiarato, "UTF-8");
        // Decoding replaces an invalid byte with U+FFFD, which encodes back as three other bytes,
        // so the round trip changes the array.
        EXPECT_TRUE(QString::fromUtf8(xml).toUtf8() == xml) << "not valid UTF-8";
        // Fixes the CRLF line ends and a root tag without attributes.
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CordalisMobile>\r\n"));
        // The root counts too, so at least four elements are needed.
        EXPECT_GT(elementi, 3);
    }

    // Built with the fixture, before SetUp, so a QApplication must already exist. Each test gets a
    // new label that starts with this text.
    QLabel etichetta{QStringLiteral("ESITO")};
};
