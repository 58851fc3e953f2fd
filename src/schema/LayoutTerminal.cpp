// Base layout of terminal.mdb. Left out on purpose, because the start-up upgrade makes them:
// the terminal parameter table Parametri (rebuilt at every start), the Operatori table, the
// magazzino and CodiceTaglia columns of Articoli, the des_costo, percMagg and xmlCodiceMagg
// columns of Prezzi, and the CodiceOperatore, TipoQta and Raggruppamento columns of Scarico with
// its grouping index.

#include "schema/LayoutCampi.h"
#include "schema/LayoutTables.h"

namespace schema {

namespace {

using namespace campi;

// Articles of the fair's price lists, one row per company and article serial; the terminal files
// are written in key order, so the rows of one company come together.
TableLayout Articoli() {
    return {"Articoli",
            {
                Text("Azienda", 2),
                Long("Serial"),
                Text("Descrizione", 30),
                Text("Minimo", 3),
            },
            {PrimaryKey("Azienda;Serial")}};
}

// Price rows of every company. The key carries the company's own price-row key, so it is unique,
// and leads with (company, text, number) as the terminal writers seek it.
TableLayout Prezzi() {
    return {"Prezzi",
            {
                Text("Azienda", 2),
                Text("CodiceArea", 3),
                Text("Collezione", 5),
                Long("Serial"),
                Text("TipoColore", 1),
                Text("CodiceCosto", 1),
                Text("prezzo", 8),
                Text("Raggr", 7),
                Text("Divisa", 5),
                Text("Um", 2),
            },
            {PrimaryKey("Azienda;Collezione;Serial;TipoColore;CodiceCosto;Raggr;Divisa;Um")}};
}

// Staging table of the order download: no key, the same choice may arrive twice.
TableLayout Scarico() {
    return {"Scarico",
            {
                Text("Azienda", 2),
                Text("Linea", 2),
                Text("CodiceArea", 3),
                Text("Cliente", 9),
                Text("AziendaCli", 2),
                Text("SerialArticolo", 11),  // holds a 32-bit serial as zero-padded digits
                Text("CodiceCosto", 1),
                Text("TipoColore", 1),
                Text("Colore", 12),
                Text("Qta", 5),
                Text("Serie", 7),
                Text("Collezione", 5),
                Text("Prezzo", 8),
            },
            {}};
}

// Sales areas: one row per price list of an area.
TableLayout AreeDiVendita() {
    return {"AreeDiVendita",
            {
                Text("Azienda", 2),
                Text("Codice", 3),
                Text("Descrizione", 11),
                Text("Collezione", 5),
                Text("Raggr", 7),
                Text("Divisa", 5),
                Text("UM", 2),
                Text("Scelta_Coll", 30),
                Text("Descr_Raggr", 15),
            },
            {
                PrimaryKey("Codice;Azienda;Collezione;Raggr;Divisa;UM"),
                IndexInfo("Area", "Azienda;Collezione;Raggr;Divisa;UM"),
                IndexInfo("Codice", "Codice"),
            }};
}

// The tables below are emptied and refilled by the terminal rebuild, each row carrying its
// company; keys lead with Azienda where the terminal files are written in key order.
TableLayout ColoriAlfanumerici() {
    return {"ColoriAlfanumerici",
            {
                Text("Azienda", 2),
                Long("Serial"),
                Text("Descrizione", 12),
            },
            {PrimaryKey("Azienda;Serial")}};
}

TableLayout Colori() {
    return {"Colori",
            {
                Text("Azienda", 2),
                Long("serial"),
                Text("Colore", 12),
                Text("tc", 1),
                Text("cc", 1),
            },
            {IndexInfo("Azienda", "Azienda;serial;Colore")}};
}

TableLayout CodiciCosto() {
    return {"CodiciCosto",
            {
                Text("Azienda", 2),
                Text("codice", 1),
                Text("Descrizione", 10),
            },
            {IndexInfo("Azienda", "Azienda;codice")}};
}

TableLayout Minimi() {
    return {"Minimi",
            {
                Text("Azienda", 2),
                Long("Serial"),
                Text("CodiceCosto", 1),
                Text("des_costo", 10),
            },
            {IndexInfo("Azienda", "Azienda;Serial")}};
}

TableLayout Taglie() {
    TableLayout t{"Taglie", {Text("Azienda", 2), Text("Codice", 0)}, {IndexInfo("Azienda", "Azienda;Codice")}};
    for (int i = 1; i <= 15; ++i) t.fields.push_back(Text(QStringLiteral("Taglia%1").arg(i), 0));
    return t;
}

std::vector<TableLayout> Build() {
    return {Articoli(),    Prezzi(),         Scarico(), AreeDiVendita(), ColoriAlfanumerici(),
            Colori(),      CodiciCosto(),    Minimi(),  Taglie()};
}

}  // namespace

const std::vector<TableLayout>& LayoutTerminal() {
    static const std::vector<TableLayout> layout = Build();
    return layout;
}

}  // namespace schema
