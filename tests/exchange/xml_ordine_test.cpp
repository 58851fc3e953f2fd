// The mobile order document and the customer record it shares with the master data: element names
// in any letter case, prefixes, first attributes, repeated elements, the line number.

#include "exchange/xml/CDMCordalismobile.h"
#include "exchange/xml/IMPCordalismobile.h"
#include "exchange/xml/LetturaCDM.h"
#include "exchange/xml/LetturaUpload.h"
#include "xml_fixture.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

class OrdineTest : public XmlTest {
protected:
    // Wraps a fragment in a customer element and reads it with the UTF-8 reader through ParserCDM,
    // which fills the record it is given. Each call starts from a fresh record, so one case cannot
    // leak into the next. Leggi reports a failed read with a non-fatal expectation, so the record
    // is returned even then, filled as far as the read got.
    CDMClienteFornitore Cliente(const QString& corpo) {
        CDMClienteFornitore c;
        ParserCDM<CDMClienteFornitore> p(c);
        Leggi(p, u"<CLIENTEFORNITORE>"_s + corpo + u"</CLIENTEFORNITORE>"_s, true);
        return c;
    }
};

}  // namespace

// Three companies: two orders in the first, two in the second, none in the third. Element names
// change case from one to the next (udid, VERSION, AZIENDA, dettaglioordine) and still reach the
// same fields and lists.
TEST_F(OrdineTest, DocumentoDiUnOrdine) {
    CDMCordalismobile doc;
    Leggi(doc, uR"(<CordalisMobile><udid>ABC-1 </udid><VERSION>2.0</VERSION>
<Azienda Codice="01"><UserName>mario</UserName>
 <Ordine Numero="9"><Listino>L1</Listino><Note>prima</Note><Consegna>settimana 12</Consegna><AttenzioneDi>Sig. Bianchi</AttenzioneDi>
  <Agente>01001</Agente><Destinazione>2</Destinazione><Prezzi>SI</Prezzi><NumeroCopie>3</NumeroCopie>
  <ClienteFornitore><Codice>NEW7</Codice><RagioneSociale1>Tessuti Rossi &amp; C.</RagioneSociale1></ClienteFornitore>
  <DettaglioOrdine Riga="1"><BarcodeArticolo>000123</BarcodeArticolo><Colore>12</Colore><UM>mt</UM><Quantita>10,5</Quantita>
   <ListinoApplicatoRiga Altro="x" BarCode="L2"/></DettaglioOrdine>
  <DettaglioOrdine><ARTICOLO>ART9</ARTICOLO><nota>riga
due</nota></DettaglioOrdine>
  <dettaglioordine Riga="7" Altro="3"/>
 </Ordine>
 <ORDINE/>
</Azienda>
<AZIENDA><ordine><NOTE></NOTE><CONSEGNA>lunedì</CONSEGNA></ordine><ordine><CONSEGNA>x</CONSEGNA><NOTE></NOTE></ordine></AZIENDA>
<Azienda Codice="01"/>
</CordalisMobile>)"_s,
          true);
    // The blank before the closing tag belongs to the value: this text is not trimmed.
    EXPECT_EQ(doc.udid, u"ABC-1 "_s);
    EXPECT_EQ(doc.version, u"2.0"_s);
    ASSERT_EQ(doc.AziendeXML.size(), 3);
    const CDMAzienda& az = doc.AziendeXML[0];
    EXPECT_EQ(az.codice, u"01"_s);
    EXPECT_EQ(az.userId, u"mario"_s);
    ASSERT_EQ(az.ordiniXML.size(), 2);
    const CDMOrdine& o = az.ordiniXML[0];
    EXPECT_EQ(o.listino, u"L1"_s);
    EXPECT_EQ(o.note, u"prima"_s) << "a note with text keeps the delivery text out";
    EXPECT_EQ(o.attenzione, u"Sig. Bianchi"_s);
    EXPECT_EQ(o.agente, u"01001"_s);
    EXPECT_EQ(o.Destinazione, u"2"_s);
    EXPECT_EQ(o.stampaConPrezzi, u"SI"_s);
    EXPECT_EQ(o.numeroCopieStampa, u"3"_s);
    // The udid stands at document level and is not copied down to the order.
    EXPECT_EQ(o.udid, u""_s);
    EXPECT_EQ(o.cdmCliente.codice, u"NEW7"_s);
    EXPECT_EQ(o.cdmCliente.ragioneSociale1, u"Tessuti Rossi & C."_s);
    EXPECT_EQ(o.cdmCliente.barcode, u""_s);
    EXPECT_EQ(o.cdmCliente.serial, 0);
    ASSERT_EQ(o.dettagliOrdineXML.size(), 3);
    const CDMOrdineDettaglio& r1 = o.dettagliOrdineXML[0];
    EXPECT_EQ(r1.riga, 1);
    // The text of BarcodeArticolo lands in serial, and as text, so the leading zeros of 000123
    // survive. The field barcodeArticolo stays empty.
    EXPECT_EQ(r1.serial, u"000123"_s);
    EXPECT_EQ(r1.articolo, u""_s);
    EXPECT_EQ(r1.barcodeArticolo, u""_s);
    EXPECT_EQ(r1.Colore, u"12"_s);
    EXPECT_EQ(r1.UM, u"mt"_s);
    EXPECT_EQ(r1.quantita, u"10,5"_s);
    // Taken from the BarCode attribute by name: Altro stands first, and the element has no text of
    // its own.
    EXPECT_EQ(r1.listino, u"L2"_s);
    // A line without a Riga attribute gets 0, not its position in the order.
    EXPECT_EQ(o.dettagliOrdineXML[1].riga, 0);
    EXPECT_EQ(o.dettagliOrdineXML[1].articolo, u"ART9"_s);
    EXPECT_EQ(o.dettagliOrdineXML[1].nota, u"rigadue"_s) << "the line break is dropped";
    EXPECT_EQ(o.dettagliOrdineXML[2].riga, 7);
    // An empty order element still adds an order, with no lines and a blank customer.
    EXPECT_TRUE(az.ordiniXML[1].dettagliOrdineXML.isEmpty());
    EXPECT_EQ(az.ordiniXML[1].cdmCliente.codice, u""_s);

    const CDMAzienda& az2 = doc.AziendeXML[1];
    EXPECT_EQ(az2.codice, u""_s);
    ASSERT_EQ(az2.ordiniXML.size(), 2);
    // NOTE and CONSEGNA share the field note, so their order matters. CONSEGNA fills it while it
    // is empty; NOTE sets it even to an empty text. So "prima" then "settimana 12" gives "prima",
    // an empty note then "lunedì" gives "lunedì", and "x" then an empty note gives nothing.
    EXPECT_EQ(az2.ordiniXML[0].note, u"lunedì"_s) << "an empty note before the delivery text";
    EXPECT_EQ(az2.ordiniXML[1].note, u""_s) << "a note after the delivery text replaces it";
    // Code 01 occurs twice and is not merged: the last element is an entry of its own.
    EXPECT_EQ(doc.AziendeXML[2].codice, u"01"_s);
}

// The order's "Progressivo" attribute, by its name in any letter case and wherever it stands among
// the attributes, as both readers give it; an order without one has none.
TEST_F(OrdineTest, ProgressivoDellOrdine) {
    const QString testo = uR"(<?xml version="1.0" encoding="UTF-8"?>
<CordalisMobile><udid>D</udid><Azienda Codice="01">
 <Ordine Progressivo="12"><Listino>L</Listino></Ordine>
 <Ordine Numero="9" progressivo="7"/>
 <Ordine Numero="9"><Listino>L</Listino></Ordine>
</Azienda></CordalisMobile>)"_s;
    CDMCordalismobile albero, flusso;
    // Scrivi puts its own XML declaration in front, so the first line of the text is cut off here;
    // a second declaration further down would make the document malformed. LeggiUpload below gets
    // the text whole, because it reads straight from the buffer.
    Leggi(albero, testo.mid(testo.indexOf(u'\n') + 1), true);
    QBuffer b;
    b.setData(testo.toUtf8());
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    XMLParserUtility::EsitoXML esito;
    LeggiUpload(b, u"x.xml"_s, flusso, XMLParserUtility::Limiti::UploadPredefinito(), &esito);
    ASSERT_TRUE(esito.Letto()) << esito.Descrizione().toStdString();
    // Both documents go through the same checks, so a change to one reader that the other does not
    // follow shows up here.
    for (const CDMCordalismobile* doc : {&albero, &flusso}) {
        ASSERT_EQ(doc->AziendeXML.size(), 1);
        const QList<CDMOrdine>& ordini = doc->AziendeXML[0].ordiniXML;
        ASSERT_EQ(ordini.size(), 3);
        EXPECT_EQ(ordini[0].progressivo, u"12"_s);
        EXPECT_EQ(ordini[0].listino, u"L"_s);
        EXPECT_EQ(ordini[1].progressivo, u"7"_s);
        // Qt treats a null and an empty QString as equal, so this accepts either.
        EXPECT_EQ(ordini[2].progressivo, QString());
    }
}

TEST_F(OrdineTest, NumeroDiRiga) {
    struct Caso {
        const char* attributo;
        std::optional<int> riga;  // none: the read ends with an error
    };
    // A comma is the decimal separator and halves go to the even neighbour: 2,5 gives 2 but 3,5
    // gives 4. Surrounding blanks are accepted. The accepted range is that of a signed 16-bit
    // number, so 32767 passes and 32768 is an error, as are an empty text and letters.
    const Caso casi[] = {{"7", 7}, {" 12 ", 12}, {"2,5", 2}, {"3,5", 4}, {"-32768", -32768}, {"32767", 32767},
                         {"32768", std::nullopt}, {"", std::nullopt}, {"A1", std::nullopt}};
    for (const Caso& c : casi) {
        CDMCordalismobile doc;
        // The value under test sits between two good lines, 1 and 9, so the error cases can show
        // both what is kept and where reading stops.
        const QString corpo = u"<R><AZIENDA><ORDINE><DETTAGLIOORDINE Riga=\"1\"/><DETTAGLIOORDINE Riga=\"%1\"/>"
                              u"<DETTAGLIOORDINE Riga=\"9\"/></ORDINE></AZIENDA></R>"_s.arg(QString::fromUtf8(c.attributo));
        if (c.riga) {
            Leggi(doc, corpo, true);
            ASSERT_EQ(doc.AziendeXML.at(0).ordiniXML.at(0).dettagliOrdineXML.size(), 3) << c.attributo;
            EXPECT_EQ(doc.AziendeXML[0].ordiniXML[0].dettagliOrdineXML[1].riga, *c.riga) << c.attributo;
        } else {
            // The file is written and parsed directly because Leggi expects a successful read,
            // while here the exception itself is the expected result.
            const QString path = Scrivi(corpo);
            EXPECT_THROW(XMLParserUtility::ParseXMLUtf8(path, doc), ErroreConversioneXML) << c.attributo;
            // What came before the bad line stays.
            ASSERT_EQ(doc.AziendeXML.size(), 1) << c.attributo;
            ASSERT_EQ(doc.AziendeXML[0].ordiniXML.size(), 1);
            // Just the line numbered 1 is there: the refused line leaves no half-filled entry, and
            // the line numbered 9 is not reached.
            ASSERT_EQ(doc.AziendeXML[0].ordiniXML[0].dettagliOrdineXML.size(), 1) << c.attributo;
            EXPECT_EQ(doc.AziendeXML[0].ordiniXML[0].dettagliOrdineXML[0].riga, 1);
        }
    }
}

TEST_F(OrdineTest, ZonaEAgenteDelCliente) {
    struct Caso {
        const char* nome;
        QString corpo;
        QString agente, zona;
    };
    // The first AGENTE decides: A1 and Z1 are expected, not A2 and Z2. The Testo element in front
    // of it is passed over.
    const QString aree = u"<AGENTI><Testo/><AGENTE CODICE=\"A1\" AREA=\"Z1\"/><AGENTE CODICE=\"A2\" AREA=\"Z2\"/></AGENTI>"_s;
    const QString senzaArea = u"<AGENTI><AGENTE CODICE=\"A1\"/></AGENTI>"_s;
    // ZONA and AGENTE fill a field that is still blank, while the first AGENTE inside AGENTI
    // overwrites both, even with a missing area. So ZZ followed by an agent without area ends
    // empty, but the same agent followed by ZZ ends as ZZ. An AGENTI block without any AGENTE
    // changes nothing. A zone of two blanks counts as blank, so Z9 replaces it, whereas agent B
    // does not replace A.
    const Caso casi[] = {
        {"aree dopo", u"<ZONA>ZZ</ZONA><AGENTE>AA</AGENTE>"_s + aree, u"A1"_s, u"Z1"_s},
        {"aree prima", aree + u"<ZONA>ZZ</ZONA><AGENTE>AA</AGENTE>"_s, u"A1"_s, u"Z1"_s},
        {"area mancante dopo la zona", u"<ZONA>ZZ</ZONA>"_s + senzaArea, u"A1"_s, u""_s},
        {"area mancante prima della zona", senzaArea + u"<ZONA>ZZ</ZONA>"_s, u"A1"_s, u"ZZ"_s},
        {"AGENTI senza AGENTE", u"<ZONA>ZZ</ZONA><AGENTE>AA</AGENTE><AGENTI><ALTRO CODICE=\"x\"/></AGENTI>"_s, u"AA"_s,
         u"ZZ"_s},
        {"zona di spazi si riempie", u"<ZONA>  </ZONA><ZONA>Z9</ZONA><AGENTE>A</AGENTE><AGENTE>B</AGENTE>"_s, u"A"_s,
         u"Z9"_s},
    };
    for (const Caso& c : casi) {
        const CDMClienteFornitore x = Cliente(c.corpo);
        EXPECT_EQ(x.agente, c.agente) << c.nome;
        EXPECT_EQ(x.zona, c.zona) << c.nome;
    }
}

TEST_F(OrdineTest, ResaEAbbonamentoNumeriInteri) {
    // Text and expected result; "prima" marks a text that is refused, so the earlier value stays.
    // Accepted numbers are stored in normal form: 05 becomes 5 and " -07 " becomes -7. The upper
    // limit is that of a signed 32-bit number.
    const std::pair<const char*, const char*> casi[] = {{"05", "5"},   {" -07 ", "-7"}, {"+3", "3"},
                                                        {"A1", "prima"}, {"", "prima"},  {"1,5", "prima"},
                                                        {"99999999999", "prima"}, {"2147483647", "2147483647"}};
    for (const auto& [testo, atteso] : casi) {
        // Each element comes twice, so the second text meets a field already offered a value. One
        // arg call replaces both %1 markers.
        const CDMClienteFornitore x = Cliente(u"<RESA>prima</RESA><RESA>%1</RESA><Abbonamento>9</Abbonamento><ABBONAMENTO>%1</ABBONAMENTO>"_s
                                                  .arg(QString::fromLatin1(testo)));
        // Abbonamento starts from 9, a valid number, so a refused text such as A1 leaves 9 there.
        const QString a = QString::fromLatin1(atteso) == u"prima"_s ? u"9"_s : QString::fromLatin1(atteso);
        // "prima" is not a number, so resa never takes it: a refused text leaves resa empty.
        EXPECT_EQ(x.resa, QString::fromLatin1(atteso) == u"prima"_s ? u""_s : QString::fromLatin1(atteso)) << testo;
        EXPECT_EQ(x.Abbonamento, a) << testo;
    }
}

TEST_F(OrdineTest, TestiDestinazioniEUnitaDelCliente) {
    const CDMClienteFornitore x = Cliente(uR"(<Status>A</Status><codice>C1</codice><Importanza>1</Importanza><IMPORTANZA1>2</IMPORTANZA1>
<p:CITTA xmlns:p="urn:p">no</p:CITTA><Citta>Prato</Citta><Indirizzo2>via</Indirizzo2><Email>a@b.it</Email><Spedizioniere>S1</Spedizioniere>
<DESTINAZIONI><Destinazione Codice="1" CODICE="2"><NAZIONEISOA3>ITA</NAZIONEISOA3><NAZIONE>FRA</NAZIONE><Localita>L</Localita></Destinazione>
 <Altro><CAP>50100</CAP></Altro></DESTINAZIONI>
<DESTINAZIONI><D codice="9"/></DESTINAZIONI>
<BUSINESSUNITS><BU CODICE="B1"><AREA>A</AREA><zona>Z</zona><AGENTE>G</AGENTE></BU></BUSINESSUNITS>)"_s);
    EXPECT_EQ(x.Status, u"A"_s);
    EXPECT_EQ(x.codice, u"C1"_s);
    EXPECT_EQ(x.importanza1, u"2"_s);
    // The prefixed p:CITTA before it leaves no trace: the text of the plain element is what
    // remains.
    EXPECT_EQ(x.citta, u"Prato"_s);
    EXPECT_EQ(x.Indirizzo2, u"via"_s);
    EXPECT_EQ(x.email, u"a@b.it"_s);
    EXPECT_EQ(x.Spedizioniere, u"S1"_s);
    // Each child of DESTINAZIONI becomes a destination whatever its name (Destinazione, Altro, D),
    // and a second DESTINAZIONI block adds to the list instead of replacing it.
    ASSERT_EQ(x.destinazioniXML.size(), 3);
    // Codice and CODICE are different attributes to XML, so the element is well formed. Matched
    // without regard to case they compete, and the later one gives the value.
    EXPECT_EQ(x.destinazioniXML[0].codice, u"2"_s);
    EXPECT_EQ(x.destinazioniXML[0].nazione, u"FRA"_s);
    EXPECT_EQ(x.destinazioniXML[0].localita, u"L"_s);
    EXPECT_EQ(x.destinazioniXML[1].codice, u""_s);
    EXPECT_EQ(x.destinazioniXML[1].cap, u"50100"_s);
    EXPECT_EQ(x.destinazioniXML[2].codice, u"9"_s);
    ASSERT_EQ(x.businessUnitsXML.size(), 1);
    // Joins four fields to check them at once: B1, A, Z and G.
    EXPECT_EQ(x.businessUnitsXML[0].codice + x.businessUnitsXML[0].area + x.businessUnitsXML[0].zona +
                  x.businessUnitsXML[0].agente,
              u"B1AZG"_s);
    // The area and agent of a business unit do not count as an agent's area of the customer.
    EXPECT_TRUE(x.agentiAreeCompetenzaXML.isEmpty());
}

// The same customer record in the master data: its barcode from the item's attribute.
TEST_F(OrdineTest, ClienteNelleAnagrafiche) {
    IMPCordalismobile doc;
    // Read without the UTF-8 flag, so through ParseXML and the limits for master data. BarCode is
    // found although x comes first.
    Leggi(doc, uR"(<R><AZIENDA><ClientiFornitori><ClienteFornitore x="1" BarCode="900123"><CODICE>C9</CODICE>
<AGENTI><AGENTE CODICE="A5" AREA="Z5" BUSINESSUNIT="B"/></AGENTI></ClienteFornitore></ClientiFornitori></AZIENDA></R>)"_s);
    const auto& c = *doc.AziendeXML.at(0)->clientiXML.at(0);
    EXPECT_EQ(c.barcode, u"900123"_s);
    EXPECT_EQ(c.codice, u"C9"_s);
    // Agent and zone come from the first AGENTE here too, as in the order's customer.
    EXPECT_EQ(c.agente, u"A5"_s);
    EXPECT_EQ(c.zona, u"Z5"_s);
    ASSERT_EQ(c.agentiAreeCompetenzaXML.size(), 1);
    EXPECT_EQ(c.agentiAreeCompetenzaXML[0].businessUnit, u"B"_s);
}

TEST_F(OrdineTest, FileNonCaricatoLasciaIlDocumentoVuoto) {
    CDMCordalismobile doc;
    // A file that cannot be loaded raises no exception, unlike a bad line number. A caller that
    // passes no esito sees just an empty document.
    XMLParserUtility::ParseXMLUtf8(u"C:\\SCAMBIO\\manca.xml"_s, doc);
    EXPECT_TRUE(doc.AziendeXML.isEmpty());
    EXPECT_EQ(doc.udid, u""_s);
}
