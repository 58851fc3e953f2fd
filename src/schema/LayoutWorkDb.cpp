// Base layout of the report work database (report\workdb.mdb) as installed: the three permanent
// work tables that the start-up upgrade never creates. Left out on purpose, because the upgrade
// adds them: TR_RigheOfferte_Conf and TR_Taglie, and the columns that the upgrade adds to these
// three tables. Colore of the order lines and Telefono and Fax of the customer card keep their
// old, narrower widths, which the upgrade widens.
// The order confirmation and the card print write texts into almost every column, so the work
// columns are text, wide enough for a caption, a code with its description or a short amount.

#include "schema/LayoutCampi.h"
#include "schema/LayoutTables.h"

namespace schema {

namespace {

using namespace campi;

TableLayout TestataOfferte() {
    TableLayout t{"TR_TestataOfferte", {}, {}};
    auto& f = t.fields;
    f.push_back(Text("Intestazione", 255));
    for (int i = 1; i <= 16; ++i) f.push_back(Text(QString("Indirizzo%1").arg(i), 100));
    f.push_back(Text("Manifestazione", 100));
    f.push_back(Text("Classe", 50));
    f.push_back(Memo("Nota"));
    f.push_back(Text("Pagamento", 100));
    f.push_back(Text("Spedizioniere", 100));
    f.push_back(Memo("DatiCliente"));  // several address lines
    f.push_back(Memo("Destinazione"));
    f.push_back(Text("Consegna", 255));
    f.push_back(Memo("NotaPiePag"));
    f.push_back(Text("Num_Ord", 50));
    f.push_back(Text("Attenzione", 255));
    for (const char* caption : {"i_articolo", "i_peso", "i_altezza", "i_composizione", "i_colore",
                                "i_materiale", "i_um", "i_divisa"})
        f.push_back(Text(caption, 50));
    f.push_back(Text("Data", 20));
    f.push_back(Text("Agente", 100));
    f.push_back(Text("Listino", 100));
    f.push_back(Text("Pag_Campionario", 100));
    f.push_back(Text("Sped_Campionario", 100));
    f.push_back(Text("Resa", 100));
    f.push_back(Text("NuovoCliente", 50));
    f.push_back(Text("TOP", 20));  // margins, written as text
    f.push_back(Text("BOTTOM", 20));
    return t;
}

TableLayout RigheOfferte() {
    return {"TR_RigheOfferte",
            {
                Text("Articolo", 100),
                Text("Colore", 20),
                Text("ColoreSort", 40),
                Text("Quantita", 30),
                Text("Materiale", 100),
                Text("Peso", 50),
                Text("Altezza", 50),
                Text("Composizione", 255),
                Text("Prezzo", 30),
                Text("PrezzoEuro", 30),
            },
            {}};
}

TableLayout SchedaCliente() {
    return {"TR_SchedaCliente",
            {
                Text("Codice_Cliente", 20),
                Text("Rag_Sociale1", 50),
                Text("Rag_Sociale2", 50),
                Text("Indirizzo", 50),
                Text("CAP", 10),
                Text("Localita", 50),
                Text("Provincia", 5),
                Text("Nazione", 30),
                Text("Classificazione", 50),
                Text("Scaduto", 50),  // an amount or the overdue mark of the parameters
                Text("Telefono", 20),
                Text("Fax", 20),
                Text("Agente", 100),
                Text("Pagamento", 100),
                Text("Spedizioniere", 100),
                Text("Collezione", 100),
                Text("Linea", 100),
            },
            {}};
}

std::vector<TableLayout> Build() {
    return {TestataOfferte(), RigheOfferte(), SchedaCliente()};
}

}  // namespace

const std::vector<TableLayout>& LayoutWorkDb() {
    static const std::vector<TableLayout> layout = Build();
    return layout;
}

}  // namespace schema
