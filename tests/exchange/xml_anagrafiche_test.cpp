// The master-data document: sections through the filter, company texts, names in any letter case,
// the records and their nested lists, the surcharge codes and the nations by code.

#include "exchange/xml/IMPCordalismobile.h"
#include "xml_fixture.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One item in each of the seventeen sections, and a section the reader does not know.
const QString kTutteLeSezioni = uR"(<CordalisMobile><UDID>dev-1</UDID><Version>3.2</Version>
<Azienda Codice="01">
<PARAMETRI><PARAMETRO ATTRIBUTO="P1"><VALORE>v</VALORE></PARAMETRO></PARAMETRI>
<CLIENTIFORNITORI><CLIENTEFORNITORE BARCODE="900001"><CODICE>C1</CODICE></CLIENTEFORNITORE></CLIENTIFORNITORI>
<AGENTI><AGENTE CODICE="A1"/></AGENTI>
<RESE><RESA CODICE="R1"/></RESE>
<MASTRI><MASTRO CODICE="M1"/></MASTRI>
<IMPORTANZE><IMPORTANZA CODICE="I1"/></IMPORTANZE>
<AREEVENDITA><AREAVENDITA CODICE="AV1"/></AREEVENDITA>
<NAZIONI><NAZIONE CODICE="ITA"/></NAZIONI>
<PAGAMENTI><PAGAMENTO CODICE="PG1"/></PAGAMENTI>
<SPEDIZIONIERI><SPEDIZIONIERE CODICE="S1"/></SPEDIZIONIERI>
<MAGGIORAZIONI><MAGGIORAZIONE CODICE="MG1"/></MAGGIORAZIONI>
<VARIANTICOMMERCIALI><VARIANTECOMMERCIALE CODICE="V1"/></VARIANTICOMMERCIALI>
<ARTICOLI><ARTICOLO BARCODE="100"/></ARTICOLI>
<LISTINI><LISTINO BARCODE="L1"><DESCRIZIONE>Estate</DESCRIZIONE>
  <AGENTI><AGENTE CODICE="A1" AREA="Z1"/></AGENTI><PREZZI><PREZZO ARTICOLO="100" VALORE="1,5"/></PREZZI></LISTINO></LISTINI>
<BUSINESSUNITS><BUSINESSUNIT CODICE="B1"/></BUSINESSUNITS>
<COLORIALFANUMERICI><COLOREALFANUMERICO BARCODE="1" CODICE="RO"/></COLORIALFANUMERICI>
<SERIEALFANUMERICHE><SERIEALFANUMERICA BARCODE="800001" CODICE="S"/></SERIEALFANUMERICHE>
<GIACENZE><GIACENZA CODICE="G"/></GIACENZE>
</Azienda></CordalisMobile>)"_s;

// Names the sections that gave at least one record, in the fixed order of the table and not in
// that of the filter, so expected lists must follow this order. A "+" marks more than one record.
// The sample holds one record per section but has a second AGENTI inside its LISTINO: were that
// agent taken for one of the company's, the result would read "AGENTI+".
QStringList SezioniPiene(const IMPAzienda& a) {
    const std::pair<const char*, qsizetype> n[] = {
        {"PARAMETRI", a.parametriXML.size()},
        {"CLIENTIFORNITORI", a.clientiXML.size()},
        {"AGENTI", a.agentiXML.size()},
        {"RESE", a.reseXML.size()},
        {"MASTRI", a.mastriXML.size()},
        {"IMPORTANZE", a.importanzeXML.size()},
        {"AREEVENDITA", a.areevenditaXML.size()},
        {"NAZIONI", a.nazioniXML.size()},
        {"PAGAMENTI", a.pagamentiXML.size()},
        {"SPEDIZIONIERI", a.spedizionieriXML.size()},
        {"MAGGIORAZIONI", a.maggiorazioniXML.size()},
        {"VARIANTICOMMERCIALI", a.varianticommercialiXML.size()},
        {"ARTICOLI", a.articoliXML.size()},
        {"LISTINI", a.listiniXML.size()},
        {"BUSINESSUNITS", a.businessUnitsXML.size()},
        {"COLORIALFANUMERICI", a.coloriAlfaNumericiXML.size()},
        {"SERIEALFANUMERICHE", a.serieAlfaNumericheXML.size()},
    };
    QStringList out;
    for (const auto& [nome, quanti] : n)
        if (quanti > 0) out << QString::fromLatin1(nome) + (quanti > 1 ? u"+"_s : QString());
    return out;
}

// Groups the tests that read a document from text; those on the surcharge codes build their
// company by hand and need no fixture.
class AnagraficheTest : public XmlTest {};

}  // namespace

// Reads the same full document under different filters and checks which sections were filled, and
// whether price lists came whole or as headers only.
TEST_F(AnagraficheTest, FiltroDelleSezioni) {
    const QStringList tutte = {u"PARAMETRI"_s,     u"CLIENTIFORNITORI"_s, u"AGENTI"_s,
                               u"RESE"_s,          u"MASTRI"_s,           u"IMPORTANZE"_s,
                               u"AREEVENDITA"_s,   u"NAZIONI"_s,          u"PAGAMENTI"_s,
                               u"SPEDIZIONIERI"_s, u"MAGGIORAZIONI"_s,    u"VARIANTICOMMERCIALI"_s,
                               u"ARTICOLI"_s,      u"LISTINI"_s,          u"BUSINESSUNITS"_s,
                               u"COLORIALFANUMERICI"_s, u"SERIEALFANUMERICHE"_s};
    struct Caso {
        QString filtro;
        QStringList sezioni;
        bool soloTestata;
    };
    // An empty filter lets every section through. Names are looked for as they are written, so
    // lower case matches nothing, and anywhere in the text, so two names run together without a
    // comma both count. TESTATELISTINI lets LISTINI through but reduces each list to its header.
    const Caso casi[] = {
        {u""_s, tutte, false},
        {u"TESTATELISTINI,BUSINESSUNITS,PARAMETRI"_s, {u"PARAMETRI"_s, u"LISTINI"_s, u"BUSINESSUNITS"_s}, true},
        {u"LISTINI"_s, {u"LISTINI"_s}, false},
        {u"PARAMETRI,SPEDIZIONIERI,PAGAMENTI,RESE,AGENTI"_s,
         {u"PARAMETRI"_s, u"AGENTI"_s, u"RESE"_s, u"PAGAMENTI"_s, u"SPEDIZIONIERI"_s},
         false},
        {u"parametri,listini"_s, {}, false},
        {u"ARTICOLICLIENTIFORNITORI"_s, {u"CLIENTIFORNITORI"_s, u"ARTICOLI"_s}, false},
    };
    for (const Caso& c : casi) {
        IMPCordalismobile doc;
        doc.extractOnly = c.filtro;
        Leggi(doc, kTutteLeSezioni);
        ASSERT_EQ(doc.AziendeXML.size(), 1);
        const IMPAzienda& a = *doc.AziendeXML.first();
        // The company receives the filter from the document, since it is the company that holds
        // the sections to be chosen.
        EXPECT_EQ(a.extractOnly, c.filtro);
        EXPECT_EQ(SezioniPiene(a), c.sezioni) << c.filtro.toStdString();
        // A header-only list still has its own fields, such as the description, while its prices
        // and agents stay empty. With the filter LISTINI alone the one price and the one agent are
        // there.
        if (!a.listiniXML.isEmpty()) {
            const IMPListino& l = *a.listiniXML.first();
            EXPECT_EQ(l.soloTestata, c.soloTestata) << c.filtro.toStdString();
            EXPECT_EQ(l.descrizione, u"Estate"_s);
            EXPECT_EQ(l.prezziXML.size(), c.soloTestata ? 0 : 1);
            EXPECT_EQ(l.agentiAreeCompetenzaXML.size(), c.soloTestata ? 0 : 1);
        }
        // The fields of the document itself are read whatever the filter says, even when no
        // section passes.
        EXPECT_EQ(doc.udid, u"dev-1"_s);
        EXPECT_EQ(doc.version, u"3.2"_s);
    }
}

// Shows where a company's code comes from. The root may have any name, and the element name is
// matched in any letter case, but an AZIENDA with a prefix is not a company, which leaves three of
// the four.
TEST_F(AnagraficheTest, AziendeECodice) {
    IMPCordalismobile doc;
    doc.extractOnly = u"NAZIONI"_s;
    Leggi(doc, uR"(<Qualsiasi>
<azienda Numero="05"><Codice>07</Codice><TimeStamp>20240101</TimeStamp><descrizione>Uno</descrizione></azienda>
<AZIENDA altro="05"><NAZIONI><NAZIONE CODICE=" IT "/></NAZIONI></AZIENDA>
<AZIENDA/><x:AZIENDA codice="09"/>
</Qualsiasi>)"_s);
    ASSERT_EQ(doc.AziendeXML.size(), 3);
    // The attribute gives 05 first and the Codice child then replaces it with 07.
    EXPECT_EQ(doc.AziendeXML[0]->codice, u"07"_s);
    EXPECT_EQ(doc.AziendeXML[0]->timestamp, u"20240101"_s);
    EXPECT_EQ(doc.AziendeXML[0]->descrizione, u"Uno"_s);
    // The attribute is called altro here and still supplies the code: its name does not matter.
    EXPECT_EQ(doc.AziendeXML[1]->codice, u"05"_s);
    // With neither attribute nor child the company is kept, with an empty code.
    EXPECT_EQ(doc.AziendeXML[2]->codice, u""_s);
    for (const auto& a : doc.AziendeXML) EXPECT_EQ(a->extractOnly, u"NAZIONI"_s);
    ASSERT_EQ(doc.AziendeXML[1]->nazioniXML.size(), 1);
    // The blanks around the code in the attribute are removed.
    EXPECT_EQ(doc.AziendeXML[1]->nazioniXML[0]->codice, u"IT"_s);
}

// A prefix does not count on a record or on its attributes, but it does on a section: x:Articolo
// with x:BarCode is read, while the whole x:ARTICOLI section, and with it barcode 2, is passed
// over.
TEST_F(AnagraficheTest, NomiInOgniMaiuscoloEPrefissi) {
    IMPCordalismobile doc;
    Leggi(doc, uR"(<R xmlns:x="urn:x"><AZIENDA Codice="01">
<Articoli><x:Articolo x:BarCode="1"/><articolo BARCODE="1"/><ALTRO BARCODE="9"/></Articoli>
<x:ARTICOLI><ARTICOLO BARCODE="2"/></x:ARTICOLI>
<ARTICOLI><ARTICOLO barcode="3"/></ARTICOLI>
</AZIENDA></R>)"_s);
    ASSERT_EQ(doc.AziendeXML.size(), 1);
    QStringList barcode;
    for (const auto& a : doc.AziendeXML[0]->articoliXML) barcode << a->barcode;
    // Both records with barcode 1 stay, as duplicates are not merged, and the second ARTICOLI
    // section adds to the first instead of replacing it. The ALTRO element with barcode 9 is no
    // article and is skipped.
    EXPECT_EQ(barcode, (QStringList{u"1"_s, u"1"_s, u"3"_s}));
}

// Each record in the text carries a decoy next to the real value, mostly with the text "no", so a
// field filled from the wrong element shows up at once.
TEST_F(AnagraficheTest, RecordDelleTabelle) {
    IMPCordalismobile doc;
    Leggi(doc, uR"(<R><AZIENDA Codice="01">
<PARAMETRI><PARAMETRO ATTRIBUTO="LUNG"><ATTRIBUTO>altro</ATTRIBUTO><Valore>12</Valore><descrizione>d</descrizione></PARAMETRO></PARAMETRI>
<AGENTI><AGENTE CODICE="01001"><RagioneSociale>Rossi</RagioneSociale><RagioneSociale1>no</RagioneSociale1><Telex>no</Telex><CAP>20100</CAP></AGENTE>
  <AGENTE CODICE="01002"/></AGENTI>
<PAGAMENTI><PAGAMENTO CODICE="30"><DESCRIZIONE>Trenta</DESCRIZIONE><ABILITAZIONE>S</ABILITAZIONE><DescrizioneEng>no</DescrizioneEng><descrizioneIng>Thirty</descrizioneIng></PAGAMENTO></PAGAMENTI>
<MASTRI><MASTRO CODICE="1"><Descrizione>Italia</Descrizione><DESCRIZIONE></DESCRIZIONE><CODICE>99</CODICE></MASTRO></MASTRI>
<RESE><RESA CODICE="F"><y:DESCRIZIONE xmlns:y="urn:y">no</y:DESCRIZIONE><ABILITAZIONE>N</ABILITAZIONE></RESA></RESE>
<COLORIALFANUMERICI><COLOREALFANUMERICO BARCODE="5" CODICE="BL" DESCRIZIONE="Blu"><CODICE>no</CODICE><DESCRIZIONE>no</DESCRIZIONE></COLOREALFANUMERICO></COLORIALFANUMERICI>
</AZIENDA></R>)"_s);
    const IMPAzienda& a = *doc.AziendeXML.at(0);
    ASSERT_EQ(a.parametriXML.size(), 1);
    // The name comes from the attribute; the child that is also called ATTRIBUTO does not replace
    // it.
    EXPECT_EQ(a.parametriXML[0]->nome, u"LUNG"_s);
    EXPECT_EQ(a.parametriXML[0]->value, u"12"_s);
    EXPECT_EQ(a.parametriXML[0]->descrizione, u"d"_s);
    ASSERT_EQ(a.agentiXML.size(), 2);
    EXPECT_EQ(a.agentiXML[0]->ragioneSociale, u"Rossi"_s);
    // RagioneSociale1 comes after RagioneSociale and would have left "no" here if names were
    // compared by their beginning only.
    EXPECT_EQ(a.agentiXML[0]->cap, u"20100"_s);
    // Telex is not taken for the fax, which stays empty.
    EXPECT_EQ(a.agentiXML[0]->fax, u""_s);
    EXPECT_EQ(a.agentiXML[1]->codice, u"01002"_s);
    // Fields of an element without children are empty, not carried over from the record before it.
    EXPECT_EQ(a.agentiXML[1]->ragioneSociale, u""_s);
    const IMPPagamento& p = *a.pagamentiXML.at(0);
    EXPECT_EQ(p.descrizione, u"Trenta"_s);
    EXPECT_EQ(p.abilitazione, u"S"_s);
    // The English text is read from descrizioneIng; DescrizioneEng is not a known name and is
    // ignored.
    EXPECT_EQ(p.descrizioneING, u"Thirty"_s);
    EXPECT_EQ(a.mastriXML.at(0)->descrizione, u""_s) << "the later, empty child wins";
    EXPECT_EQ(a.mastriXML.at(0)->codice, u"1"_s) << "the key comes from the attribute only";
    EXPECT_EQ(a.reseXML.at(0)->descrizione, u""_s) << "a prefixed child fills nothing";
    EXPECT_EQ(a.reseXML.at(0)->abilitazione, u"N"_s);
    const IMPColoreAlfaNumerico& c = *a.coloriAlfaNumericiXML.at(0);
    // This record is read from attributes alone, so its CODICE and DESCRIZIONE children change
    // nothing.
    EXPECT_EQ(c.barcode + u"|"_s + c.codice + u"|"_s + c.descrizione, u"5|BL|Blu"_s);
}

// Follows the nested lists: colours inside an article, prices and agents inside a price list,
// ranges inside a surcharge. Numbers stay text exactly as they were written, with a comma or a
// point, so any conversion is left to whoever uses the record.
TEST_F(AnagraficheTest, ArticoliListiniEMaggiorazioni) {
    IMPCordalismobile doc;
    Leggi(doc, uR"(<R><AZIENDA Codice="01">
<ARTICOLI><ARTICOLO BARCODE="100"><CODICE>ART1</CODICE><DESCRIZIONE>no</DESCRIZIONE><Descrizione1>Lino</Descrizione1><PESOGR>250,5</PESOGR>
  <COLORI><COLORE BARCODE="7" Codice="R" DESCRIZIONE="Rosso" VARCOMM="X"/><Colore/><ALTRO CODICE="no"/><COLORE><CODICE>no</CODICE></COLORE><COLORE ignoto="1"/></COLORI>
  <Colori><COLORE CODICE="B"/></Colori></ARTICOLO></ARTICOLI>
<LISTINI><LISTINO BARCODE="L1"><UM>MT</UM>
  <PREZZI><PREZZO Articolo="100" Valore="12.50"/><PREZZO ARTICOLO="101" VARCOMM="V" VALORE="3,2" MAGG="M" VALMAGG="0,5"/></PREZZI>
  <AGENTI><Agente CODICE="A1" AREA="Z1" BUSINESSUNIT="B"/><AGENTE/></AGENTI></LISTINO></LISTINI>
<MAGGIORAZIONI><MAGGIORAZIONE CODICE="MG"><DESCRIZIONESPA>s</DESCRIZIONESPA><RANGE TO="40">x</RANGE></MAGGIORAZIONE>
  <MAGGIORAZIONE CODICE="MH"><RANGE FROM="1" TO="2"/><RANGE FROM="3"/></MAGGIORAZIONE></MAGGIORAZIONI>
</AZIENDA></R>)"_s);
    const IMPAzienda& a = *doc.AziendeXML.at(0);
    const IMPArticolo& art = *a.articoliXML.at(0);
    EXPECT_EQ(art.codice, u"ART1"_s);
    EXPECT_EQ(art.descrizione1, u"Lino"_s);
    EXPECT_EQ(art.pesoGR, u"250,5"_s);
    QStringList colori;
    for (const auto& c : art.coloriXML) colori << c->barcode + u"/"_s + c->codice + u"/"_s + c->descrizione + u"/"_s + c->variante;
    // Each COLORE gives an entry even when it has no known attribute, hence the three blank ones:
    // the bare element, the one with only a CODICE child and the one with only an unknown
    // attribute. ALTRO gives none, and the second Colori list is added after the first.
    EXPECT_EQ(colori, (QStringList{u"7/R/Rosso/X"_s, u"///"_s, u"///"_s, u"///"_s, u"/B//"_s}));

    const IMPListino& l = *a.listiniXML.at(0);
    EXPECT_FALSE(l.soloTestata);
    EXPECT_EQ(l.UM, u"MT"_s);
    ASSERT_EQ(l.prezziXML.size(), 2);
    EXPECT_EQ(l.prezziXML[0]->articolo, u"100"_s);
    EXPECT_EQ(l.prezziXML[0]->valore, u"12.50"_s);
    // Attributes missing from a price leave their fields empty, so the three joined together are
    // still an empty text.
    EXPECT_EQ(l.prezziXML[0]->variante + l.prezziXML[0]->maggiorazione + l.prezziXML[0]->valoreMaggiorazione, u""_s);
    EXPECT_EQ(l.prezziXML[1]->variante + u"|"_s + l.prezziXML[1]->valore + u"|"_s + l.prezziXML[1]->maggiorazione +
                  u"|"_s + l.prezziXML[1]->valoreMaggiorazione,
              u"V|3,2|M|0,5"_s);
    // The empty AGENTE counts too, as an entry with blank fields.
    ASSERT_EQ(l.agentiAreeCompetenzaXML.size(), 2);
    EXPECT_EQ(l.agentiAreeCompetenzaXML[0].codice + l.agentiAreeCompetenzaXML[0].area +
                  l.agentiAreeCompetenzaXML[0].businessUnit,
              u"A1Z1B"_s);

    const IMPMaggiorazione& m = *a.maggiorazioniXML.at(0);
    EXPECT_EQ(m.descrizioneSPA, u"s"_s);
    // A RANGE without FROM leaves the lower end empty, and the text inside the element is not
    // read.
    EXPECT_EQ(m.rangeFrom, u""_s);
    EXPECT_EQ(m.rangeTo, u"40"_s);
    // Several RANGE elements write into the same pair of fields: the second sets FROM to 3 and,
    // having no TO, leaves the 2 of the first.
    EXPECT_EQ(a.maggiorazioniXML.at(1)->rangeFrom, u"3"_s);
    EXPECT_EQ(a.maggiorazioniXML.at(1)->rangeTo, u"2"_s);

    // A record read again without an element keeps what it holds; init empties it.
    IMPArticolo copia = art;
    // With no element, Parse returns without clearing anything, so a caller that wants an empty
    // record has to call init itself.
    copia.Parse(nullptr);
    EXPECT_EQ(copia.codice, u"ART1"_s);
    copia.init();
    EXPECT_EQ(copia.codice, u""_s);
    EXPECT_TRUE(copia.coloriXML.isEmpty());
    // Emptying the copy clears only its own list of colours; the article it was copied from still
    // has all five.
    EXPECT_EQ(art.coloriXML.size(), 5);
}

namespace {

// A company with the given surcharge codes and commercial-variant codes.
IMPAzienda ConMaggiorazioni(const QStringList& maggiorazioni, const QStringList& varianti = {}) {
    IMPAzienda a;
    for (const QString& m : maggiorazioni) {
        // The list holds shared pointers, so each code needs a record of its own.
        a.maggiorazioniXML.append(std::make_shared<IMPMaggiorazione>());
        a.maggiorazioniXML.last()->codice = m;
    }
    for (const QString& v : varianti) {
        a.varianticommercialiXML.append(std::make_shared<IMPVarianteCommerciale>());
        a.varianticommercialiXML.last()->codice = v;
    }
    return a;
}

// Gives M1, M2 and so on up to the number asked for. The position of a code can be read from its
// name, which is how the table below finds the n-th character.
QStringList Numerati(int quanti) {
    QStringList out;
    for (int i = 1; i <= quanti; ++i) out << u"M%1"_s.arg(i);
    return out;
}

}  // namespace

// Each surcharge code receives one character, handed out in the order of the section from code 91
// upwards and leaving out the characters the commercial variants use.
TEST(CodiciMaggiorazioni, CaratteriScelti) {
    struct Caso {
        const char* nome;
        QStringList maggiorazioni, varianti;
        std::vector<std::pair<QString, int>> attesi;  // surcharge code -> character code
        // Can be lower than the number of surcharges, because codes that differ only in letter
        // case share one entry.
        int voci;
    };
    // With the variant X\Y the backslash, 92, is taken, so B moves on to 93. With XA or xa the
    // letter a, 97, is left out in both cases: M6 gets 96 and M7 gets 98. In the long case M1 to
    // M36 take 91 to 126, then the numbering goes on at 162, passes over 178, 179, 185 and 187,
    // and reaches 255 at M126.
    const Caso casi[] = {
        {"nessuna", {}, {}, {}, 0},
        {"tre senza varianti", {u"A"_s, u"B"_s, u"C"_s}, {}, {{u"A"_s, 91}, {u"B"_s, 92}, {u"C"_s, 93}}, 3},
        {"variante con la barra rovescia", {u"A"_s, u"B"_s, u"C"_s}, {u"X\\Y"_s}, {{u"A"_s, 91}, {u"B"_s, 93}, {u"C"_s, 94}}, 3},
        {"A maiuscola esclude a", Numerati(7), {u"XA"_s, u"Q"_s}, {{u"M6"_s, 96}, {u"M7"_s, 98}}, 7},
        {"a minuscola esclude a", Numerati(7), {u"xa"_s}, {{u"M7"_s, 98}}, 7},
        {"maiuscole e minuscole una voce", {u"ab"_s, u"AB"_s, u"c"_s}, {}, {{u"AB"_s, 91}, {u"c"_s, 92}}, 2},
        {"salti della tabella", Numerati(126), {},
         {{u"M36"_s, 126}, {u"M37"_s, 162}, {u"M52"_s, 177}, {u"M53"_s, 180}, {u"M57"_s, 184}, {u"M58"_s, 186},
          {u"M59"_s, 188}, {u"M126"_s, 255}},
         126},
    };
    for (const Caso& c : casi) {
        const IMPAzienda a = ConMaggiorazioni(c.maggiorazioni, c.varianti);
        const auto codici = a.getCodiciPerMaggiorazioni();
        EXPECT_EQ(codici.Count(), c.voci) << c.nome;
        for (const auto& [codice, atteso] : c.attesi) {
            // The lookup ignores letter case as well, so "ab" would find the entry that is asked
            // for here as "AB".
            const auto v = codici.Item(codice);
            ASSERT_NE(v, nullptr) << c.nome << " " << codice.toStdString();
            ASSERT_EQ(v->codice.size(), 1) << c.nome;
            EXPECT_EQ(v->codice[0].unicode(), atteso) << c.nome << " " << codice.toStdString();
        }
        // An unknown code gives a null pointer and not an empty record, so callers must test the
        // result.
        EXPECT_EQ(codici.Item(u"ASSENTE"_s), nullptr);
        EXPECT_EQ(a.maggiorazioniXML.size(), c.maggiorazioni.size()) << "the section is left as it was";
    }
}

// There are 126 characters to hand out, so the 127th surcharge finds none. The routine throws
// instead of giving a character twice, and the message names the code that was left without one.
TEST(CodiciMaggiorazioni, OltreICaratteriSiFermaNominandoLaMaggiorazione) {
    try {
        ConMaggiorazioni(Numerati(127)).getCodiciPerMaggiorazioni();
        // FAIL leaves the test by returning, not by throwing, so the handler below cannot take it
        // for the expected error.
        FAIL() << "no error";
    } catch (const ErroreCodiciMaggiorazioni& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(u"M127"_s)) << e.what();
    }
    // A variant taking one character leaves room for one surcharge fewer.
    EXPECT_THROW(ConMaggiorazioni(Numerati(126), {u"X["_s}).getCodiciPerMaggiorazioni(), ErroreCodiciMaggiorazioni);
}

// Indexes the nations by code without regard to letter case. Blanks are gone from " ita " by then,
// so it shares its key with ITA.
TEST_F(AnagraficheTest, NazioniPerCodice) {
    IMPCordalismobile doc;
    Leggi(doc, uR"(<R><AZIENDA Codice="01"><NAZIONI>
<NAZIONE CODICE=" ita "><DESCRIZIONE>Italia</DESCRIZIONE><CEE>S</CEE></NAZIONE>
<NAZIONE CODICE="ITA"><DESCRIZIONE>Doppione</DESCRIZIONE></NAZIONE>
<NAZIONE CODICE="FRA"><DESCRIZIONE>Francia</DESCRIZIONE></NAZIONE>
</NAZIONI></AZIENDA></R>)"_s);
    const IMPAzienda& a = *doc.AziendeXML.at(0);
    const auto nazioni = a.getNazioniByCodice();
    EXPECT_EQ(nazioni.Count(), 2);
    ASSERT_NE(nazioni.Item(u"ITA"_s), nullptr);
    // Of two records with the same code the first stays and the later one is dropped without an
    // error, so three records give two entries.
    EXPECT_EQ(nazioni.Item(u"ITA"_s)->descrizione, u"Italia"_s);
    EXPECT_EQ(nazioni.Item(u"ITA"_s), a.nazioniXML[0]) << "the record itself";
    EXPECT_EQ(nazioni.Item(u"fra"_s)->descrizione, u"Francia"_s);
    EXPECT_EQ(nazioni.Item(u"GER"_s), nullptr);
    // A company without nations gives an empty collection, not an error.
    EXPECT_EQ(IMPAzienda().getNazioniByCodice().Count(), 0);
}
