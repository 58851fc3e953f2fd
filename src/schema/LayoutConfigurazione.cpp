// Base layout of configurazione.mdb. Left out on purpose, because the start-up upgrade adds them:
// the table configurazioneIOS, the obb_*, esp_per_agente and GestioneColoriAlfaNumerici switches
// of the general parameters, the ten PieDiPagina*Bis* footers of the print parameters and the
// expiry date of the fairs.

#include "schema/LayoutTables.h"

namespace schema {

namespace {

using dao::FieldInfo;
using dao::IndexInfo;

// Without zeroLength the field would refuse an empty text and take only Null or at least one
// character.
FieldInfo Text(const QString& name, int size) {
    return FieldInfo(name, dao::dbText, size).zeroLength();
}
FieldInfo Memo(const QString& name) {
    return FieldInfo(name, dao::dbMemo).zeroLength();
}
FieldInfo Long(const QString& name) {
    return FieldInfo(name, dao::dbLong);
}
FieldInfo Integer(const QString& name) {
    return FieldInfo(name, dao::dbInteger);
}
FieldInfo Boolean(const QString& name) {
    return FieldInfo(name, dao::dbBoolean);
}
FieldInfo Double(const QString& name) {
    return FieldInfo(name, dao::dbDouble);
}
// A Long that numbers itself; tables that refer to such a row hold the number in a plain Long.
FieldInfo Counter(const QString& name) {
    return FieldInfo(name, dao::dbLong).counter();
}

// Field names are parted by semicolons and form one key together: with "Azienda;Linea" the same
// Linea may return under another Azienda, but not twice under one.
IndexInfo PrimaryKey(const QString& fields) {
    return IndexInfo("PrimaryKey", fields, true, true);
}

// The two-character Azienda is the key here, and the other tables that carry a company repeat it
// at the same width; a change of size has to be made in all of them.
TableLayout Aziende() {
    return {"Aziende",
            {
                Text("Azienda", 2),
                Text("Ditta", 3),
                Text("RagioneSociale", 30),
                Text("PathDataWareHouse", 255),
                Integer("Tipologia Azienda"),
                Text("DBRaccoltaOrdini", 255),
            },
            {PrimaryKey("Azienda")}};
}

TableLayout LineeAzienda() {
    return {"LineeAzienda",
            {
                Text("Azienda", 2),
                Text("Linea", 2),
                Text("DescrizioneLinea", 50),
            },
            {PrimaryKey("Azienda;Linea")}};
}

// The database gives each fair its number, which the tables below hold as Long("Manifestazione").
TableLayout Manifestazioni() {
    return {"Manifestazioni",
            {
                Counter("Manifestazione"), Text("DescrizioneManifestazione", 50), Text("Data", 8),
                Text("Sigla", 10),  // width not given; holds a fair's acronym
                Boolean("OffertaUnica"), Boolean("ClientiDiversi"), Text("DataArc", 8),
                Text("OraArc", 8),     // width not given; holds a time or one blank
                Text("Supporto", 50),  // width not given; holds a medium name or one blank
            },
            {PrimaryKey("Manifestazione")}};
}

// A plain Long, not a counter, because it repeats a number given in Manifestazioni. The key stops
// the same fair from standing twice but does not limit the table to one row.
TableLayout ManifestazioneAttiva() {
    return {"ManifestazioneAttiva", {Long("Manifestazione")}, {PrimaryKey("Manifestazione")}};
}

// All four fields form the key, so a company's line can have several collections at one fair, each
// once.
TableLayout AziendePerManifestazione() {
    return {"AziendePerManifestazione",
            {
                Long("Manifestazione"),
                Text("Azienda", 2),
                Text("Linea", 2),
                Text("Collezione", 5),
                Text("DescrizioneCollezione", 60),
            },
            {PrimaryKey("Manifestazione;Azienda;Linea;Collezione")}};
}

// The slash is part of the table's name, so SQL must put the name in square brackets. The key
// starts with the fair, unlike the two parameter tables below, which start with the company.
TableLayout MastriPerAzienda() {
    return {"MastriPerAzienda/Manifestazione",
            {
                Text("Azienda", 2),
                Long("Manifestazione"),
                Text("Mastro", 2),
                Text("Linea", 2),
                Text("DescrizioneMastro", 50),
                Text("Serie", 2),
                Long("NumeroPartenza"),
            },
            {PrimaryKey("Manifestazione;Azienda;Mastro;Linea")}};
}

// One row for each company at each fair; what differs by line as well is kept in ParametriStampa.
TableLayout ParametriGenerali() {
    return {"ParametriPerAzienda/Manifestazione",
            {
                Text("Azienda", 2),
                Long("Manifestazione"),
                Integer("CntArticoloColore"),
                Boolean("CntAreaVendita"),
                Boolean("AutoTCC"),
                Boolean("CntSerieArticolo"),
                Integer("TipoStampaOfferta"),
                Boolean("GestioneCC"),
                Boolean("GestioneSerieAlfanumeriche"),
                Long("SegnalazioneScelte"),
                Long("LungMaxTaglio"),
                Long("Scaduto1"),
                Text("Rappresentazione1", 20),  // width not given; holds a short overdue mark
                Long("Scaduto2"),
                Text("Rappresentazione2", 20),
                Text("Rappresentazione3", 20),
                Boolean("DescrArticoloSuTerminalino"),
            },
            {PrimaryKey("Azienda;Manifestazione")}};
}

TableLayout ParametriStampa() {
    // The key is named while the field list is still empty; the three fields it needs are the
    // first ones added below, under exactly these names.
    TableLayout t{
        "ParametriPerAzienda/ManifestazioneLinea", {}, {PrimaryKey("Azienda;Manifestazione;Linea")}};
    auto& f = t.fields;
    f.push_back(Text("Azienda", 2));
    f.push_back(Long("Manifestazione"));
    f.push_back(Text("Linea", 2));
    f.push_back(Memo("Intestazione"));  // the letterhead may be longer than a text field holds
    // Makes Indirizzo1 to Indirizzo16, each of up to 100 characters; the loop starts at 1 because
    // the number is part of the name.
    for (int i = 1; i <= 16; ++i) f.push_back(Text(QString("Indirizzo%1").arg(i), 100));
    f.push_back(Text("Stagione", 20));
    // One memo for each language, PieDiPaginaIta to PieDiPaginaSpa. The same suffixes serve the
    // loop below, so a new language has to be added to both lists.
    for (const char* lang : {"Ita", "Ing", "Ted", "Fra", "Spa"})
        f.push_back(Memo(QString("PieDiPagina") + QLatin1String(lang)));
    // Two texts for each language, side by side: ConsegnaIta1, ConsegnaIta2, ConsegnaIng1 and so
    // on, ten fields in all.
    for (const char* lang : {"Ita", "Ing", "Ted", "Fra", "Spa"}) {
        f.push_back(Text(QString("Consegna") + QLatin1String(lang) + QLatin1Char('1'), 100));
        f.push_back(Text(QString("Consegna") + QLatin1String(lang) + QLatin1Char('2'), 100));
    }
    // Each string is a whole column name. "2DesArticolo" begins with a digit, so SQL needs square
    // brackets around it.
    for (const char* flag : {"Pagamento", "Resa", "Spedizioniere", "PagamentoCamp", "SpedizioniereCamp",
                             "Agente", "2DesArticolo", "Totale"})
        f.push_back(Boolean(flag));
    f.push_back(Text("ReportStampa", 100));
    f.push_back(Double("TOP"));
    f.push_back(Double("BOTTOM"));
    return t;
}

// One counter of the customers created at the fair, shared by every company.
TableLayout ProgressivoClienti() {
    // The key keeps a number from standing twice; it does not hold the table to a single row.
    return {"ProgressivoClienti", {Long("Numero")}, {PrimaryKey("Numero")}};
}

// The same customer in several companies: one group number on each of its rows.
TableLayout CollegamentoAnagrafici() {
    // There is no primary key, because both values repeat: a group number 7 stands on the row of
    // each company that shares the customer. The two indexes serve searches by customer and by
    // group.
    return {"CollegamentoAnagrafici",
            {Text("Azienda", 2), Text("Cliente", 20), Long("Raggruppamento"), Text("Linea", 2)},
            {IndexInfo("Cliente", "Cliente"), IndexInfo("Raggruppamento", "Raggruppamento")}};
}

// Only the tables listed here exist for the callers: one left out is neither made in a new
// database nor found by CreateTableIfMissing. The order is the one in which CreateDatabase adds
// them.
std::vector<TableLayout> Build() {
    return {Aziende(),
            LineeAzienda(),
            Manifestazioni(),
            ManifestazioneAttiva(),
            AziendePerManifestazione(),
            MastriPerAzienda(),
            ParametriGenerali(),
            ParametriStampa(),
            ProgressivoClienti(),
            CollegamentoAnagrafici()};
}

}  // namespace

const std::vector<TableLayout>& LayoutConfigurazione() {
    // Built once, at the first call, and kept until the program ends, so the reference returned
    // stays valid and callers may loop over it without a copy.
    static const std::vector<TableLayout> layout = Build();
    return layout;
}

}  // namespace schema
