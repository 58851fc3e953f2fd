// Base layout of a company database (kalmir.mdb), as the old template held it. Left out on
// purpose, because the start-up upgrade makes them: the tables Temi, Taglie, clientiSchedati and
// AreeVenditaAgenteZona; the order header's sales-area, size, operator, reference, delivery,
// print and device columns; the order line's serialColore; Clienti.CodiceIPOD; the size and
// extended-serial columns of Articoli; Colori.serial; the design and description of
// ColoriAlfanumerici; the foreign-language texts of Pagamenti and Rese; the surcharge columns of
// CodiciCosto and Articoli_in_listino. Fields the upgrade widens keep their old widths here, and
// the text fields of Agenti and Clienti still refuse the empty text, as the old template had them.

#include "schema/LayoutTables.h"

namespace schema {

namespace {

using dao::FieldInfo;
using dao::IndexInfo;

// Opening the field to the empty text here leaves the upgrade nothing to relax in it. Only the
// tables built with StrictText meet that step.
FieldInfo Text(const QString& name, int size) {
    return FieldInfo(name, dao::dbText, size).zeroLength();
}
// Old tables whose text fields the upgrade opens to the empty text.
FieldInfo StrictText(const QString& name, int size) {
    // Without zeroLength() the field refuses "" but may still hold Null. The upgrade finds these
    // fields by testing allowZeroLength and opens them, so moving one to Text would only spare it
    // that step.
    return FieldInfo(name, dao::dbText, size);
}
// Carries no width, unlike Text, because a memo holds text of any usual length. It accepts the
// empty text, so an order saved without notes may store "".
FieldInfo Memo(const QString& name) {
    return FieldInfo(name, dao::dbMemo).zeroLength();
}
FieldInfo Long(const QString& name) {
    return FieldInfo(name, dao::dbLong);
}
FieldInfo Boolean(const QString& name) {
    return FieldInfo(name, dao::dbBoolean);
}
FieldInfo Double(const QString& name) {
    return FieldInfo(name, dao::dbDouble);
}
FieldInfo Date(const QString& name) {
    return FieldInfo(name, dao::dbDate);
}
// A long the engine numbers by itself. Rows inserted without a value get the next number, which is
// how Clienti.Serial is filled.
FieldInfo Counter(const QString& name) {
    return FieldInfo(name, dao::dbLong).counter();
}

// Takes the key columns in one string, separated by semicolons. Their order is the index order, so
// a search can use the key when it fixes the leading columns, such as the fair alone in
// "Manifestazione;Serie;Numero". The index name is the one the upgrade gives the tables it makes
// by SQL.
IndexInfo PrimaryKey(const QString& fields) {
    return IndexInfo("PrimaryKey", fields, true, true);
}

// Joins stem and number without padding: Numbered("Perc", 3) gives "Perc3".
QString Numbered(const char* stem, int n) {
    return QString::fromLatin1(stem) + QString::number(n);
}

// An order is known by fair, series and number together, so the same number may return in another
// series or at another fair. The upgrade later adds indexes on Serie;Numero and on Manifestazione
// with customer, agent and date, and those take their columns by the names given here.
TableLayout TestateOrdiniFiera() {
    return {"TestateOrdiniFiera",
            {
                Long("Manifestazione"),
                Text("Serie", 2),
                Long("Numero"),
                Text("Data", 8),
                Text("CodiceCliente", 9),
                Text("CodiceAgente", 5),
                Text("CodiceArea", 3),
                Text("CodicePagamento", 4),
                Text("CodiceSpedizioniere", 4),
                Text("Classificazione", 2),
                Text("Attenzione1", 50),  // width not given; holds one line of the attention box
                Text("Attenzione2", 50),
                Memo("Note"),
                Boolean("DaRettificare"),
                Boolean("Produzione"),
                Text("Linea", 2),
                Date("datacreazione"),
                Text("CodiceDestinazione", 1),
                Text("Filler", 20),
            },
            {PrimaryKey("Manifestazione;Serie;Numero")}};
}

// The key is the header's key with Riga added, so the lines of one order lie together and in line
// order. Articolo is 15 wide here against 18 in Articoli; the upgrade brings it to 18.
TableLayout RigheOrdiniFiera() {
    return {"RigheOrdiniFiera",
            {
                Long("Manifestazione"),
                Text("Serie", 2),
                Long("Numero"),
                Long("Riga"),
                Text("Articolo", 15),
                Text("Colore", 12),
                Text("SerieTipo", 12),
                Text("CodiceCosto", 1),
                Text("TipoColore", 1),
                Text("Um", 5),
                Double("Qta"),
                Text("Prezzo", 15),  // width not given; holds a price as text
                Text("L_Collezione", 5),
                Text("L_Raggr", 7),
                Text("L_Divisa", 5),
                Text("L_Um", 2),
                Text("DaTrasferire", 1),
            },
            {PrimaryKey("Manifestazione;Serie;Numero;Riga")}};
}

// The key is the customer code, while the engine numbers Serial and a unique index keeps it free
// of repeats. The index name ragsoc1 matters: the upgrade drops it by that name before it widens
// ragione_sociale1 from 30 to 35, then makes it again. It also widens cap from 5 to 8, and
// ragione_sociale2 and indirizzo from 30 to 35.
TableLayout Clienti() {
    return {"Clienti",
            {
                StrictText("cliente", 9),
                Counter("Serial"),
                StrictText("Mastro", 2),
                StrictText("Sotconto", 7),
                StrictText("keyrag", 6),
                StrictText("Attivita", 10),
                StrictText("ragione_sociale1", 30),
                StrictText("ragione_sociale2", 30),
                StrictText("indirizzo", 30),
                StrictText("cap", 5),
                StrictText("Localita", 25),
                StrictText("Provincia", 2),
                StrictText("Nazione", 15),
                StrictText("Telefono", 20),
                StrictText("Fax", 20),
                StrictText("Pagamento", 4),
                StrictText("banca_app1", 30),
                StrictText("banca_app2", 30),
                StrictText("abi", 5),
                StrictText("cab", 5),
                StrictText("Agente", 5),
                StrictText("Zona", 2),
                StrictText("Resa", 4),
                StrictText("Spedizioniere", 4),
                StrictText("Lingua", 1),
                StrictText("sogiva", 1),
                StrictText("Cint", 2),
                StrictText("cin", 1),
                StrictText("Codice_Fiscale", 16),
                StrictText("Partita_Iva", 11),
                StrictText("TipoFido", 20),
                Double("Importo_Fido"),
                Double("Fatturato_Att"),
                Double("Fatturato_Prec"),
                Double("Scaduto"),
                StrictText("Classe1", 2),
                StrictText("Rappr1", 5),
                StrictText("Classe2", 2),
                StrictText("Rappr2", 5),
                StrictText("area_vend", 7),
                StrictText("div_abi", 5),
                StrictText("Conto", 12),
                Long("Ordini"),
                Boolean("modificato"),
            },
            {
                PrimaryKey("cliente"),
                IndexInfo("Serial", "Serial", false, true),
                IndexInfo("ragsoc1", "ragione_sociale1"),
            }};
}

// Every text column is strict here. The upgrade walks through all fields of this table and allows
// the empty text in each, so a column added here needs no step of its own for that.
TableLayout Agenti() {
    return {"Agenti",
            {
                StrictText("Agente", 5),
                StrictText("Conto", 9),
                StrictText("Nominativo", 30),
                StrictText("Indirizzo", 30),
                StrictText("CAP", 5),
                StrictText("Localita", 25),
                StrictText("Provincia", 2),
                StrictText("Nazione", 15),
                StrictText("Fax", 50),  // a fax number or an e-mail address
                StrictText("Telex", 11),
                StrictText("Telefono", 20),
                StrictText("Agente_1", 5),
                StrictText("Agente_2", 5),
                StrictText("Agente_3", 5),
                StrictText("Agente_4", 5),
            },
            {PrimaryKey("Agente")}};
}

TableLayout Articoli() {
    // The table starts with its indexes and no fields, because the repeated columns are easier to
    // append in loops. The index on Serial is not unique, so it helps a search but does not stop
    // two articles from sharing a serial.
    TableLayout t{"Articoli", {}, {PrimaryKey("Articolo"), IndexInfo("Serial", "Serial")}};
    auto& f = t.fields;
    f.push_back(Text("Articolo", 18));
    f.push_back(Long("Serial"));
    f.push_back(Text("Descrizione", 30));
    f.push_back(Text("Descrizione2", 30));
    f.push_back(Text("Famiglia", 3));
    f.push_back(Text("Descr_Famiglia", 30));
    f.push_back(Text("Magazzino", 2));
    f.push_back(Text("Raggr_Fisc", 3));
    // Appends the columns in pairs, Perc1, Comp1, Perc2, Comp2 and so on to Comp6, twelve in all.
    // The order of the calls is the order of the columns.
    for (int i = 1; i <= 6; ++i) {
        f.push_back(Text(Numbered("Perc", i), 4));
        f.push_back(Text(Numbered("Comp", i), 2));
    }
    f.push_back(Text("Peso", 4));
    f.push_back(Text("Peso2", 4));
    f.push_back(Text("Peso_Oz", 14));
    f.push_back(Text("Altezza", 3));
    f.push_back(Text("Altezza2", 3));
    f.push_back(Text("Altezza_YD", 14));
    // Makes one column per language, Cartella_Col_Ita to Cartella_Col_Spa. Composizioni and
    // CodiciCosto use the same five suffixes.
    for (const char* lang : {"Ita", "Ing", "Ted", "Fra", "Spa"})
        f.push_back(Text(QString("Cartella_Col_") + QLatin1String(lang), 30));
    f.push_back(Text("Codice_Cart", 2));
    f.push_back(Text("UM", 2));
    for (int i = 1; i <= 3; ++i) f.push_back(Text(Numbered("Nota", i), 79));
    f.push_back(Text("Cat_Merc", 1));
    f.push_back(Text("Titolo", 8));
    f.push_back(Text("Class_Art", 2));
    f.push_back(Text("Tar_dog", 9));
    return t;
}

// The first four key columns are the whole key of Testata_listini, so the prices of one list
// header lie together. Serial, tipo_colore and codi_costo then tell its rows apart. Codice stands
// outside the key, and the separate index on serial serves searches by article across the lists.
TableLayout ArticoliInListino() {
    return {"Articoli_in_listino",
            {
                Text("Codice", 4),
                Text("Cod_list", 5),
                Text("raggr", 7),
                Text("divisa", 5),
                Text("um", 2),
                Long("serial"),
                Text("tipo_colore", 1),
                Text("codi_costo", 1),
                Text("prezzo", 8),
                Text("des_costo", 10),
            },
            {
                PrimaryKey("Cod_list;raggr;divisa;um;serial;tipo_colore;codi_costo"),
                IndexInfo("Serial", "serial"),
            }};
}

// Codice has an index that is not unique, since the key is made of the other four columns. When
// the upgrade widens Codice from 4 to 5 it looks for this index by the name "Codice", drops it and
// puts it back.
TableLayout TestataListini() {
    return {"Testata_listini",
            {
                Text("Codice", 4),
                Text("Cod_list", 5),
                Text("raggr", 7),
                Text("Divisa", 5),
                Text("um", 2),
                Text("desc1", 60),
                Text("desc_raggr", 15),
                Text("scelta_coll", 30),
                Text("lingua", 1),
                Text("tipo", 1),
                Text("Stagione", 4),
            },
            {PrimaryKey("Cod_list;raggr;Divisa;um"), IndexInfo("Codice", "Codice")}};
}

// A colour belongs to an article, so the same colour code may appear once under each. The upgrade
// adds a serial column with its own index and widens des_colore from 15 to 20.
TableLayout Colori() {
    return {"Colori",
            {
                Text("Articolo", 18),
                Text("Colore", 12),
                Text("Codi_Costo", 1),
                Text("Tipo_Colore", 1),
                Text("des_colore", 15),
            },
            {PrimaryKey("Articolo;Colore")}};
}

// Colours (serial below 800000) and series of colours.
TableLayout ColoriAlfanumerici() {
    // Serial carries both the primary key and a second unique index named after it, so code may
    // search by either name. Colore is indexed without being unique, so one text may stand under
    // several serials.
    return {"ColoriAlfanumerici",
            {
                Text("Colore", 12),
                Long("Serial"),
            },
            {
                PrimaryKey("Serial"),
                IndexInfo("Serial", "Serial", false, true),
                IndexInfo("Colore", "Colore"),
            }};
}

TableLayout Composizioni() {
    // Codice has the width of Comp1 to Comp6 in Articoli. The table starts with its key column and
    // the loop adds one 30-wide text per language.
    TableLayout t{"Composizioni", {Text("Codice", 2)}, {PrimaryKey("Codice")}};
    for (const char* lang : {"Ita", "Ing", "Ted", "Fra", "Spa"})
        t.fields.push_back(Text(QString("Comp_") + QLatin1String(lang), 30));
    return t;
}

TableLayout CodiciCosto() {
    // The code is one character, as are the cost code columns of the order lines, colours and
    // price rows. Widening it here means widening it in all of them.
    TableLayout t{"CodiciCosto", {Text("Codice", 1)}, {PrimaryKey("Codice")}};
    for (const char* lang : {"Ita", "Ing", "Ted", "Fra", "Spa"})
        t.fields.push_back(Text(QString("Costo_") + QLatin1String(lang), 10));
    return t;
}

TableLayout Pagamenti() {
    // The code is 4 wide, like CodicePagamento in the order header and Pagamento in Clienti. The
    // texts the upgrade adds in other languages take the same 65 characters as Descrizione.
    return {"Pagamenti", {Text("Pagamento", 4), Text("Descrizione", 65)}, {PrimaryKey("Pagamento")}};
}

TableLayout Rese() {
    return {"Rese", {Text("Resa", 4), Text("Descr", 30), Text("Cod_Trasp", 4)}, {PrimaryKey("Resa")}};
}

TableLayout Spedizionieri() {
    return {"Spedizionieri",
            {Text("Spedizioniere", 4), Text("Nominativo", 30), Text("Conto", 9)},
            {PrimaryKey("Spedizioniere")}};
}

// Delivery addresses of a customer, one character per destination.
TableLayout Destinazioni() {
    // The destination character is unique only within its customer, so two customers may both have
    // a destination "1". CodiceDestinazione in the order header has the same width of 1.
    return {"Destinazioni",
            {
                Text("Cliente", 9),
                Text("destinazione", 1),
                Text("RagioneSociale", 30),
                Text("Indirizzo", 30),
                Text("cap", 5),
                Text("Provincia", 2),
                Text("Localita", 25),
                Text("Nazione", 15),
            },
            {PrimaryKey("Cliente;destinazione")}};
}

// Each function gives a fresh value, and the list keeps this order. A new table's function must be
// added here, or no database will get the table.
std::vector<TableLayout> Build() {
    return {TestateOrdiniFiera(),
            RigheOrdiniFiera(),
            Clienti(),
            Agenti(),
            Articoli(),
            ArticoliInListino(),
            TestataListini(),
            Colori(),
            ColoriAlfanumerici(),
            Composizioni(),
            CodiciCosto(),
            Pagamenti(),
            Rese(),
            Spedizionieri(),
            Destinazioni()};
}

}  // namespace

const std::vector<TableLayout>& LayoutKalmir() {
    // Built at the first call and kept until the program ends, so the reference stays valid for
    // callers. It is const and shared: LayoutDwh takes its own copy before it adds columns to the
    // tables.
    static const std::vector<TableLayout> layout = Build();
    return layout;
}

}  // namespace schema
