// The XML master-data import reading real exchange files, written here as the host writes them:
// every section into its table, the encodings the files declare, and the files the reader refuses,
// which stop the run with nothing stored.

#include "importxml_fixture.h"

namespace {

// The registry data of company 01 with mixed letter case in the names, as some hosts write them.
const char* const kAnagrafiche = R"(<?xml version="1.0" encoding="UTF-8"?>
<CordalisMobile>
  <Udid>PC-01</Udid>
  <Azienda codice="01">
    <Parametri>
      <Parametro Attributo="NUM-LENBARCODEARTICOLO"><Valore>6</Valore><Descrizione>Articolo</Descrizione></Parametro>
      <Parametro Attributo="NUM-LENBARCODEARTSERIE"><Valore>6</Valore></Parametro>
      <Parametro Attributo="NUM-LENBARCODECLIENTE"><Valore>9</Valore></Parametro>
      <Parametro Attributo="NUM-LENBARCODECOLORE"><Valore>6</Valore></Parametro>
      <Parametro Attributo="NUM-LENBARCODELISTINO"><Valore>4</Valore></Parametro>
      <Parametro Attributo="SWI-FONDICONOENABLED"><Valore>SI</Valore></Parametro>
    </Parametri>
    <Spedizionieri>
      <Spedizioniere codice="S1"><RagioneSociale>Corriere Espresso</RagioneSociale></Spedizioniere>
    </Spedizionieri>
    <Pagamenti>
      <Pagamento codice="P1"><Descrizione>Rimessa diretta</Descrizione><DescrizioneIng>Cash</DescrizioneIng></Pagamento>
    </Pagamenti>
    <Rese>
      <Resa codice="R1"><Descrizione>Franco</Descrizione></Resa>
    </Rese>
    <Agenti>
      <Agente codice="01ABC"><RagioneSociale>Rossi Mario</RagioneSociale><Localita>Prato</Localita></Agente>
    </Agenti>
    <Nazioni>
      <Nazione codice=" ITA "><Descrizione>ITALIA</Descrizione></Nazione>
      <Nazione codice="FRA"><Descrizione>FRANCIA</Descrizione></Nazione>
    </Nazioni>
    <ClientiFornitori>
      <ClienteFornitore barcode="10000001">
        <Codice>010000001</Codice>
        <RagioneSociale1>Tessile Rossi</RagioneSociale1>
        <Indirizzo1>Via Po 1</Indirizzo1>
        <Citta>Prato</Citta>
        <NazioneIsoA3>ita</NazioneIsoA3>
        <Agente>01ABC</Agente>
        <Lingua>en</Lingua>
        <TipoFido>A</TipoFido>
        <Fido>1500,50</Fido>
        <Destinazioni>
          <Destinazione codice="1"><RagioneSociale1>Magazzino</RagioneSociale1><Citta>Lione</Citta><Nazione>FRANCIA</Nazione></Destinazione>
          <Destinazione codice="22"><RagioneSociale1>Codice lungo</RagioneSociale1></Destinazione>
        </Destinazioni>
      </ClienteFornitore>
      <ClienteFornitore barcode="20000002">
        <Codice>020000002</Codice>
        <RagioneSociale1>Maison</RagioneSociale1>
        <NazioneIsoA3>FRA</NazioneIsoA3>
        <Zona>07</Zona>
        <Lingua>F</Lingua>
        <Fido>12.5</Fido>
      </ClienteFornitore>
    </ClientiFornitori>
    <Listini>
      <Listino barcode="L1"><Descrizione>Uomo</Descrizione><Collezione>A1</Collezione><Area>ITA</Area><Divisa>EUR</Divisa><UM>MT</UM></Listino>
    </Listini>
  </Azienda>
</CordalisMobile>
)";

// The collection: articles with colours, alphanumeric colours and series, a variant, a surcharge
// and a price list whose surcharge price follows its base price.
const char* const kCollezioni = R"(<?xml version="1.0" encoding="UTF-8"?>
<CORDALISMOBILE>
  <AZIENDA CODICE="01">
    <GIACENZE><GIACENZA CODICE="X"/></GIACENZE>
    <ARTICOLI>
      <ARTICOLO BARCODE="000007">
        <CODICE>ART7</CODICE>
        <DESCRIZIONE1>Flanella</DESCRIZIONE1>
        <DESCRIZIONE2>lana cotta</DESCRIZIONE2>
        <PESOGR>300</PESOGR>
        <ALTEZZACM>150</ALTEZZACM>
        <COMPOSIZIONE>80%WO 20%PA</COMPOSIZIONE>
        <COLORI>
          <COLORE BARCODE="101" CODICE="BLU" DESCRIZIONE="Blu notte" VARCOMM="1A"/>
          <COLORE BARCODE="102" CODICE="ROSSO" DESCRIZIONE="Rosso"/>
        </COLORI>
      </ARTICOLO>
      <ARTICOLO BARCODE="000008"><CODICE>ART8</CODICE><DESCRIZIONE1>Popeline</DESCRIZIONE1></ARTICOLO>
    </ARTICOLI>
    <COLORIALFANUMERICI><COLOREALFANUMERICO BARCODE="500" CODICE="AZZ" DESCRIZIONE="Azzurro"/></COLORIALFANUMERICI>
    <SERIEALFANUMERICHE><SERIEALFANUMERICA BARCODE="800001" CODICE="SERIE01" DESCRIZIONE="Serie uno"/></SERIEALFANUMERICHE>
    <VARIANTICOMMERCIALI><VARIANTECOMMERCIALE CODICE="1A"><DESCRIZIONE>Tinta unita</DESCRIZIONE></VARIANTECOMMERCIALE></VARIANTICOMMERCIALI>
    <MAGGIORAZIONI><MAGGIORAZIONE CODICE="M1"><DESCRIZIONE>Lavaggio</DESCRIZIONE><RANGE FROM="10" TO="20"/></MAGGIORAZIONE></MAGGIORAZIONI>
    <LISTINI>
      <LISTINO BARCODE="L2">
        <DESCRIZIONE>Donna</DESCRIZIONE><COLLEZIONE>B2</COLLEZIONE><AREA>EXP</AREA><DIVISA>EUR</DIVISA><UM>MT</UM>
        <AGENTI><AGENTE CODICE="01ABC" AREA="EXP"/></AGENTI>
        <PREZZI>
          <PREZZO ARTICOLO="ART7" VARCOMM="1A" VALORE="12.50"/>
          <PREZZO ARTICOLO="ART7" VARCOMM="1A" VALORE="2" MAGG="M1" VALMAGG="5"/>
          <PREZZO ARTICOLO="ART8" VARCOMM="1A" VALORE="9,9"/>
        </PREZZI>
      </LISTINO>
    </LISTINI>
    <BUSINESSUNITS><BUSINESSUNIT CODICE="01"/></BUSINESSUNITS>
  </AZIENDA>
</CORDALISMOBILE>
)";

// The parameters every run needs, and one customer whose name is given in the file's own bytes.
QByteArray ConNome(const QByteArray& dichiarazione, const QByteArray& nome) {
    // Everything is joined as bytes, never as QString, so the name reaches the file exactly as
    // given. The caller must therefore pass a name whose bytes match the declared encoding: à is
    // C3 A0 in UTF-8 but the single byte E0 in ISO-8859-1. The name goes into two fields, so that
    // both columns can be compared.
    return dichiarazione +
           "\r\n<CORDALISMOBILE><AZIENDA CODICE=\"01\"><PARAMETRI>"
           "<PARAMETRO ATTRIBUTO=\"NUM-LENBARCODEARTICOLO\"><VALORE>6</VALORE></PARAMETRO>"
           "<PARAMETRO ATTRIBUTO=\"NUM-LENBARCODEARTSERIE\"><VALORE>6</VALORE></PARAMETRO>"
           "<PARAMETRO ATTRIBUTO=\"NUM-LENBARCODECLIENTE\"><VALORE>9</VALORE></PARAMETRO>"
           "<PARAMETRO ATTRIBUTO=\"NUM-LENBARCODECOLORE\"><VALORE>6</VALORE></PARAMETRO>"
           "<PARAMETRO ATTRIBUTO=\"NUM-LENBARCODELISTINO\"><VALORE>4</VALORE></PARAMETRO></PARAMETRI>"
           "<CLIENTIFORNITORI><CLIENTEFORNITORE><CODICE>010000001</CODICE><RAGIONESOCIALE1>" +
           nome + "</RAGIONESOCIALE1><CITTA>" + nome +
           "</CITTA></CLIENTEFORNITORE></CLIENTIFORNITORI>"
           "<LISTINI><LISTINO><COLLEZIONE>A1</COLLEZIONE><AREA>ITA</AREA></LISTINO>"
           "<LISTINO><COLLEZIONE>B2</COLLEZIONE><AREA>ITA</AREA></LISTINO></LISTINI>"
           "</AZIENDA></CORDALISMOBILE>\r\n";
}

}  // namespace

// Both files are read in one run, and the second depends on the first for the parameters. Tags are
// written in mixed case in one and in capitals in the other, and both must be recognised. The
// second file also carries GIACENZE and BUSINESSUNITS, which must not stop the run.
TEST_F(ImportaXMLTest, FileVeri_OgniSezioneNellaSuaTabella) {
    // Earlier content is put in place first. The full row lists compared below then also show that
    // old rows do not survive next to the new ones.
    Precedente();
    Org("anagrafiche.xml", {}, kAnagrafiche);
    Org("collezioni.xml", {}, kCollezioni);
    // On failure both the messages shown and the import log are printed, since either may hold the
    // reason.
    ASSERT_TRUE(Importa()) << boxTexts().join("\n").toStdString() << TracciatiImport::RigheLogXML().join("\n").toStdString();
    // A run that succeeds must also be silent: a warning box would fail the test even with the
    // right rows stored.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();

    // The names are trimmed on the right because the loaders can leave blanks in text columns. The
    // last argument orders by the first column read.
    EXPECT_EQ(righe("spedizionieri", "Spedizioniere, rtrim(Nominativo)", "1"), QStringList{"S1|Corriere Espresso"});
    EXPECT_EQ(righe("pagamenti", "pagamento, rtrim(Descrizione), rtrim(Descrizione_eng)", "1"),
              QStringList{"P1|Rimessa diretta|Cash"});
    EXPECT_EQ(righe("rese", "Resa, rtrim(Descr)", "1"), QStringList{"R1|Franco"});
    EXPECT_EQ(righe("Agenti", "Agente, rtrim(Nominativo), rtrim(Localita)", "1"),
              QStringList{"01ABC|Rossi Mario|Prato"});  // the old agent went with the first batch
    // Nations by their trimmed code in any letter case, zone from the agent, languages, credit.
    EXPECT_EQ(righe("Clienti",
                    "Cliente, Mastro, Sotconto, rtrim(ragione_sociale1), rtrim(Indirizzo), rtrim(Localita), "
                    "rtrim(Nazione), rtrim(Agente), rtrim(Zona), Lingua, TipoFido, Importo_Fido",
                    "Cliente"),
              (QStringList{"010000001|01|0000001|Tessile Rossi|Via Po 1|Prato|ITALIA|01ABC|01|2| A|1500.5",
                           "020000002|02|0000002|Maison|||FRANCIA||07|4| |12.5"}));
    // The first customer has two addresses in the file, but the one with the two-character code 22
    // is left out without stopping the run. The second customer has none.
    EXPECT_EQ(righe("Destinazioni", "Cliente, Destinazione, rtrim(Ragionesociale), rtrim(Localita), rtrim(Nazione)",
                    "Cliente"),
              QStringList{"010000001|1|Magazzino|Lione|FRANCIA"});
    // The serial is the barcode as a number, 000007 giving 7. The height of 150 cm is 59 whole
    // inches, from 150 / 2.54 = 59.06. ART8 has no weight, height or composition, and its derived
    // columns must be blank rather than computed from nothing.
    EXPECT_EQ(righe("Articoli",
                    "Serial, Articolo, rtrim(Descrizione), rtrim(Descrizione2), rtrim(Perc1), rtrim(Comp1), "
                    "rtrim(Perc2), rtrim(Comp2), rtrim(Peso), rtrim(Peso_Oz), rtrim(Altezza), rtrim(Altezza_YD)",
                    "Serial"),
              (QStringList{"7|ART7|Flanella|lana cotta|80|WO|20|PA|300|OZ.9/10|150|59 \"",
                           "8|ART8|Popeline|||||||||"}));
    // VARCOMM 1A is split into type 1 and cost code A. ROSSO has no variant and leaves both
    // columns empty, but it is stored all the same.
    EXPECT_EQ(righe("Colori", "Articolo, Colore, Tipo_Colore, Codi_Costo, rtrim(des_colore), serial", "serial"),
              (QStringList{"ART7|BLU|1|A|Blu notte|101", "ART7|ROSSO|||Rosso|102"}));
    // Both codes come from the composition of ART7 alone, written as 80%WO 20%PA; no section of
    // the file lists them.
    EXPECT_EQ(righe("Composizioni", "Codice", "Codice"), (QStringList{"PA", "WO"}));
    // Two different sections end up in this one table, so loading the series must not remove the
    // colours stored just before. SERIE01 has exactly seven characters and is kept whole.
    EXPECT_EQ(righe("ColoriAlfanumerici", "serial, colore, rtrim(des_colore)", "serial"),
              (QStringList{"500|AZZ|Azzurro", "800001|SERIE01|Serie uno"}));
    // The variant under its second character, the surcharge under the first free code.
    EXPECT_EQ(righe("codicicosto", "Codice, rtrim(costo_ita), rtrim(xmlCodiceMagg), rtrim(rangeDa), rtrim(rangeA)",
                    "Codice"),
              (QStringList{"[|Lavaggio|M1|10|20", "A|Tinta unit|<null>|<null>|<null>"}));
    // The numbering runs on from one file to the next: 0001 comes from the registry file and 0002
    // from the collection. Emptying the table again for the second file would lose list A1.
    EXPECT_EQ(righe("Testata_listini", "Codice, Cod_List, Raggr, Divisa, um, rtrim(scelta_coll)", "Codice"),
              (QStringList{"0001|A1|ITA|EUR|MT|Uomo", "0002|B2|EXP|EUR|MT|Donna"}));
    // Only list 0002 has prices. The base price 12.50 of ART7 is stored as 12,5 and written again
    // under letter a once its surcharge is met; the surcharge itself follows under b with its
    // value 2, its percentage 5 and its original code M1. ART8 has no surcharge, so it gets a
    // single row.
    EXPECT_EQ(righe("Articoli_in_listino",
                    "Codice, Serial, Tipo_Colore, Codi_Costo, rtrim(des_costo), rtrim(Prezzo), rtrim(percMagg), "
                    "rtrim(xmlCodiceMagg)",
                    "Serial, Tipo_Colore, Codi_Costo"),
              (QStringList{"0002|7|1|A||12,5||", "0002|7|m|a|#A|12,5|<null>|<null>", "0002|7|m|b|@[|2|5|M1",
                           "0002|8|1|A||9,9||"}));
    // The parameters go to the configuration database. The second file has no PARAMETRI section,
    // and the six from the first must still be there after it.
    dao::Database cfg = testsupport::Configurazione();
    EXPECT_EQ(testsupport::queryRows(cfg, "SELECT attributo || '=' || valore FROM configurazioneIOS ORDER BY attributo"),
              (QStringList{"NUM-LENBARCODEARTICOLO=6", "NUM-LENBARCODEARTSERIE=6", "NUM-LENBARCODECLIENTE=9",
                           "NUM-LENBARCODECOLORE=6", "NUM-LENBARCODELISTINO=4", "SWI-FONDICONOENABLED=SI"}));
    // The article barcode length is expected in the program's settings as well as in the table
    // above.
    EXPECT_EQ(testsupport::LeggiImpostazione("IOSLungBarcodeArticolo"), "6");
    EXPECT_EQ(testsupport::LeggiImpostazione("GestioneTirFC"), "1");
    EXPECT_EQ(parametriSerie().left(1), "1");  // the second file loaded series
    // The sales areas are kept in yet another database, and they must show the collections of the
    // lists from both files.
    dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    EXPECT_EQ(testsupport::queryRows(term, "SELECT Collezione FROM AreeDiVendita ORDER BY Collezione"),
              (QStringList{"A1", "B2"}));
    // Working files must be gone once the run is over.
    EXPECT_TRUE(fileTemporanei().isEmpty());
}

// The same name is written in six ways and must always arrive as the same text. Each case fails if
// the reader ignores the declaration or assumes a single encoding.
TEST_F(ImportaXMLTest, Codifiche_DichiarateDalFile) {
    struct Caso {
        const char* nome;
        QByteArray byte;
    };
    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The second case puts a byte order mark and two empty lines before the declaration, which
    // strict XML does not allow there, yet the file must load. Without an encoding UTF-8 applies,
    // as the XML standard says. The ISO cases also vary the letter case and the quotes. In the
    // last one the accents are references, 224 for à and hexadecimal E9 for é. A hexadecimal
    // escape in C++ takes every hex digit that follows, so take care when changing the letter
    // after one.
    const std::vector<Caso> casi{
        {"UTF-8", ConNome(utf8, "Citt\xC3\xA0 d'\xC3\xA9lite")},
        {"UTF-8 con BOM e righe prima", "\xEF\xBB\xBF\r\n\r\n" + ConNome(utf8, "Citt\xC3\xA0 d'\xC3\xA9lite")},
        {"UTF-8 senza encoding", ConNome("<?xml version=\"1.0\"?>", "Citt\xC3\xA0 d'\xC3\xA9lite")},
        {"ISO-8859-1", ConNome("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Citt\xE0 d'\xE9lite")},
        {"iso-8859-1 con apici", ConNome("<?xml version='1.0' encoding='iso-8859-1'?>", "Citt\xE0 d'\xE9lite")},
        {"riferimenti", ConNome(utf8, "Citt&#224; d&apos;&#xE9;lite")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case needs a fresh company, so the fixture is taken down and set up again by hand.
        // The order keeps the calls paired: the framework's own SetUp comes before the first
        // TearDown here, and its final TearDown closes the last SetUp.
        TearDown();
        SetUp();
        Org("cliente.xml", {}, c.byte);
        ASSERT_TRUE(Importa()) << boxTexts().join("\n").toStdString();
        // The expected text is built from UTF-8 bytes in every case, whatever the encoding of the
        // file was.
        EXPECT_EQ(righe("Clienti", "rtrim(ragione_sociale1), rtrim(Localita)", "1"),
                  QStringList{QString::fromUtf8("Citt\xC3\xA0 d'\xC3\xA9lite|Citt\xC3\xA0 d'\xC3\xA9lite")});
    }
}

// One bad file undoes the whole run, including the good files read before it. The third case is
// well-formed XML, where the declaration is optional, but the import insists on it. The last case
// can be read without trouble and fails only when its surcharges are given their characters.
TEST_F(ImportaXMLTest, FileRifiutati_NullaCambiaEIlMessaggioNominaIlFile) {
    struct Caso {
        const char* nome;
        QByteArray byte;
        QString messaggio;
    };
    // More distinct surcharges than there are one-character codes.
    QByteArray maggiorazioni = "<?xml version=\"1.0\"?><R><AZIENDA CODICE=\"01\"><MAGGIORAZIONI>";
    // The count sits right at the limit: the expected message names M127, so the first 126 still
    // find a character and the next one does not.
    for (int i = 1; i <= 127; ++i) maggiorazioni += "<MAGGIORAZIONE CODICE=\"M" + QByteArray::number(i) + "\"/>";
    maggiorazioni += "</MAGGIORAZIONI></AZIENDA></R>";
    // The place is the end of the tag that broke the document.
    const std::vector<Caso> casi{
        {"malformato",
         "<?xml version=\"1.0\"?>\r\n<R>\r\n<AZIENDA CODICE=\"01\">\r\n  <RESE><RESA CODICE=\"R1\"></RESE>\r\n</AZIENDA></R>",
         "File z.xml non leggibile: Opening and ending tag mismatch. (riga 4, colonna 33)"},
        {"DOCTYPE",
         "<?xml version=\"1.0\"?>\r\n<!DOCTYPE R [<!ENTITY e \"x\">]>\r\n<R><AZIENDA CODICE=\"01\">&e;</AZIENDA></R>",
         "File z.xml non leggibile: dichiarazione DOCTYPE non ammessa (riga 2, colonna 30)"},
        {"senza dichiarazione", "<R><AZIENDA CODICE=\"01\"/></R>",
         "File z.xml non leggibile: manca la dichiarazione \"<?\""},
        {"vuoto", "", "File z.xml non leggibile: file vuoto"},
        {"maggiorazioni", maggiorazioni,
         "Codici esauriti per la maggiorazione M127: non resta un carattere libero"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        // Older content must be there to begin with, otherwise an import that emptied the tables
        // and then failed would look the same as one that changed nothing.
        Precedente();
        DueFile();  // a.xml and b.xml load well; z.xml comes last
        Org("z.xml", {}, c.byte);
        // Taken after the files are written and before the import starts, so any difference found
        // later comes from the run itself.
        const QString prima = stato();
        const QString parametri = parametriSerie();
        EXPECT_FALSE(Importa());
        // Only the first message is compared. value(0) gives an empty text when no box was shown,
        // so a silent refusal fails here with a readable difference.
        EXPECT_EQ(boxTexts().value(0), c.messaggio);
        StessoStato(prima);
        // The series parameters are compared separately, because they too must be left alone when
        // the run is refused.
        EXPECT_EQ(parametriSerie(), parametri);
        // A refused run must also open the log, so the user gets more than the message box.
        EXPECT_TRUE(aperti.contains("Log")) << aperti.join(",").toStdString();
        // The failure path has to clear the working files just as the successful one does.
        EXPECT_TRUE(fileTemporanei().isEmpty());
    }
}
