// The configuration, report work and company layouts as the start-up upgrade must leave them,
// written out here on their own: every table that must be there, every field an upgrade step
// adds, widens or opens to empty text, and every key. An old database brought up to date and the
// template must both match, so a step the upgrade skips shows on both.

#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/RootedTest.h"

#include <QDir>

#include <functional>
#include <vector>

using namespace dao;

namespace {

// Whether the field takes an empty text; a field the installed layout brings and the upgrade only
// widens keeps what it had.
enum Vuoto { Rifiuta, Ammette, ComEra };

// Filled by position in the lists below, so the order of the members matters. A row that leaves
// out the last two members still makes a claim: the field must then have no default value and must
// not be required.
struct Campo {
    QString tabella;
    QString campo;
    int tipo;
    int dimensione;  // text: its width; 0: the engine's own width for a text given none
    Vuoto vuoto;
    const char* predefinito = "";  // the default value as the engine keeps it
    bool richiesto = false;
};

// The fields are compared as a list, so a key with the right fields in another order fails.
struct Indice {
    const char* tabella;
    const char* nome;
    QStringList campi;
    bool primario;  // primary and unique; else neither
};

// A table made whole by the upgrade: its fields in this order and nothing else.
struct TabellaCreata {
    const char* tabella;
    QStringList campi;  // "name:type"
};

// What one kind of database must hold. tabelle asks only that a table exists, campi and indici
// look at single fields and keys, and create compares the whole field list. A table or field named
// in none of them may differ without being noticed here.
struct Layout {
    QStringList tabelle;
    std::vector<Campo> campi;
    std::vector<Indice> indici;
    std::vector<TabellaCreata> create;
    // Tables whose every text field must accept an empty text.
    QStringList tuttiVuotiAmmessi;
};

// Both ends are included: Numerati("Taglia", 1, 15, T) gives fifteen entries, Taglia1 to Taglia15,
// each followed by a colon and the type. If da is greater than a the list is empty. The arguments
// are filled in one after the other, so radice must not itself contain a marker such as %2.
QStringList Numerati(const QString& radice, int da, int a, const QString& tipo) {
    QStringList out;
    for (int i = da; i <= a; ++i) out << QStringLiteral("%1%2:%3").arg(radice).arg(i).arg(tipo);
    return out;
}

// Keeps the order of the names, which matters because Confronta compares the finished list with
// the stored field order.
QStringList ConTipo(const QStringList& nomi, const QString& tipo) {
    QStringList out;
    for (const QString& n : nomi) out << n + ":" + tipo;
    return out;
}

// The type numbers as text, in the same form Confronta builds from the fields it reads. They have
// to be QString: adding the bare number to a literal such as "Codice:" would move the pointer
// instead of joining text.
const QString T = QString::number(dbText);
const QString L = QString::number(dbLong);

Layout Configurazione() {
    Layout l;
    // ManifestazioneAttiva, for one, has no row in the lists that follow, so its presence is all
    // that is asked of it.
    l.tabelle = {"Aziende",
                 "LineeAzienda",
                 "Manifestazioni",
                 "ManifestazioneAttiva",
                 "AziendePerManifestazione",
                 "MastriPerAzienda/Manifestazione",
                 "ParametriPerAzienda/Manifestazione",
                 "ParametriPerAzienda/ManifestazioneLinea",
                 "ProgressivoClienti",
                 "CollegamentoAnagrafici",
                 "configurazioneIOS"};
    // For the Boolean rows Rifiuta only fills the place before the default value: Confronta looks
    // at the empty-text flag of text and memo fields alone. What those rows do check is the type,
    // the default "False" and that the field is not required.
    l.campi = {
        {"configurazioneIOS", "attributo", dbText, 0, Rifiuta, "", true},
        {"configurazioneIOS", "descrizione", dbText, 0, Ammette},
        {"configurazioneIOS", "valore", dbText, 0, Ammette},
        {"ParametriPerAzienda/Manifestazione", "obb_agente", dbBoolean, 0, Rifiuta, "False"},
        {"ParametriPerAzienda/Manifestazione", "obb_nazione", dbBoolean, 0, Rifiuta, "False"},
        {"ParametriPerAzienda/Manifestazione", "obb_codfis", dbBoolean, 0, Rifiuta, "False"},
        {"ParametriPerAzienda/Manifestazione", "esp_per_agente", dbBoolean, 0, Rifiuta, "False"},
        {"ParametriPerAzienda/Manifestazione", "GestioneColoriAlfaNumerici", dbBoolean, 0, Rifiuta, "False"},
        {"Manifestazioni", "Scadenza", dbText, 8, Ammette},
    };
    // Two suffixes times five languages give ten memo fields, with the language before the suffix,
    // as in PieDiPaginaItaBis1.
    for (const char* bis : {"Bis1", "Bis2"})
        for (const char* lingua : {"Ita", "Ing", "Ted", "Fra", "Spa"})
            l.campi.push_back({"ParametriPerAzienda/ManifestazioneLinea",
                               QStringLiteral("PieDiPagina") + QLatin1String(lingua) + QLatin1String(bis), dbMemo, 0, Ammette});
    // These keys are primary and therefore expected to be unique too. The last one spans four
    // fields and must start with Manifestazione, as the order is compared.
    l.indici = {
        {"configurazioneIOS", "PrimaryKey", {"attributo"}, true},
        {"Aziende", "PrimaryKey", {"Azienda"}, true},
        {"LineeAzienda", "PrimaryKey", {"Azienda", "Linea"}, true},
        {"Manifestazioni", "PrimaryKey", {"Manifestazione"}, true},
        {"AziendePerManifestazione", "PrimaryKey", {"Manifestazione", "Azienda", "Linea", "Collezione"}, true},
    };
    // Fixes the complete field list, so a fourth column or two swapped ones fail; the rows in
    // campi add what this form cannot say, such as the required flag and the empty-text rule.
    l.create = {{"configurazioneIOS", {"attributo:" + T, "descrizione:" + T, "valore:" + T}}};
    return l;
}

Layout Lavoro() {
    Layout l;
    l.tabelle = {"TR_TestataOfferte", "TR_RigheOfferte", "TR_SchedaCliente", "TR_RigheOfferte_Conf", "TR_Taglie"};
    // The default of SerieRaggruppate is stored as an expression, quotes included: a new row that
    // leaves the field out receives one space, not the three characters written here.
    l.campi = {
        {"TR_TestataOfferte", "MinNoEuro", dbText, 0, Rifiuta},
        {"TR_TestataOfferte", "CodiceOperatore", dbText, 0, Ammette},
        {"TR_TestataOfferte", "RiferimentoCliente", dbText, 0, Rifiuta},
        {"TR_TestataOfferte", "NominativoContatto", dbText, 60, Ammette},
        {"TR_TestataOfferte", "Linea", dbText, 100, Ammette},
        {"TR_TestataOfferte", "Collezione", dbText, 100, Ammette},
        {"TR_TestataOfferte", "HeadNota", dbText, 20, Ammette},
        {"TR_TestataOfferte", "DataConsegna", dbText, 30, Ammette},
        {"TR_RigheOfferte", "SerieRaggruppate", dbText, 255, Ammette, "\" \""},
        {"TR_RigheOfferte", "PrezzoExt", dbMemo, 0, Ammette},
        {"TR_RigheOfferte", "Colore", dbText, 40, ComEra},
        {"TR_RigheOfferte", "tema", dbText, 80, Rifiuta},
        {"TR_RigheOfferte", "ArticoloExt", dbText, 5, Ammette},
        {"TR_SchedaCliente", "codice", dbText, 0, Rifiuta},
        {"TR_SchedaCliente", "fatt_att", dbCurrency, 0, Rifiuta},
        {"TR_SchedaCliente", "fatt_prec", dbCurrency, 0, Rifiuta},
        {"TR_SchedaCliente", "destinazioni", dbMemo, 0, Rifiuta},
        {"TR_SchedaCliente", "attivita", dbText, 0, Ammette},
        {"TR_SchedaCliente", "Fido", dbDouble, 0, Rifiuta},
        {"TR_SchedaCliente", "num_off_att", dbLong, 0, Rifiuta},
        {"TR_SchedaCliente", "num_off_pre", dbLong, 0, Rifiuta},
        {"TR_SchedaCliente", "TELEFONO", dbText, 30, Rifiuta},
        {"TR_SchedaCliente", "FAX", dbText, 30, Rifiuta},
    };
    // Three numbers times four stems give twelve fields, stagione_1 to produzione_3, each 20 wide
    // and open to empty text.
    for (const char* n : {"1", "2", "3"})
        for (const char* radice : {"stagione_", "num_tipi_", "campionario_", "produzione_"})
            l.campi.push_back({"TR_SchedaCliente", QString::fromLatin1(radice) + QLatin1String(n), dbText, 20, Ammette});
    l.indici = {
        {"TR_RigheOfferte_Conf", "PrimaryKey", {"Articolo", "Colore", "CodiceTaglia"}, true},
        {"TR_Taglie", "PrimaryKey", {"Codice"}, true},
    };
    // Numerati places the fifteen size columns between the key fields and the totals, so
    // TR_RigheOfferte_Conf has 3 + 15 + 2 = 20 fields and TR_Taglie has 1 + 15 = 16, in exactly
    // this order.
    l.create = {
        {"TR_RigheOfferte_Conf", QStringList{"Articolo:" + T, "Colore:" + T, "CodiceTaglia:" + T} +
                                     Numerati("QtaTaglia", 1, 15, L) + QStringList{"TotaleRiga:" + L, "Prezzo:" + T}},
        {"TR_Taglie", QStringList{"Codice:" + T} + Numerati("Taglia", 1, 15, T)},
    };
    return l;
}

Layout Azienda() {
    Layout l;
    l.tabelle = {"TestateOrdiniFiera", "RigheOrdiniFiera", "Clienti",      "Agenti",      "Articoli",
                 "Articoli_in_listino", "Testata_listini", "Colori",       "ColoriAlfanumerici",
                 "Composizioni",       "CodiciCosto",     "Pagamenti",    "Rese",        "Spedizionieri",
                 "note",               "zone",            "Destinazioni", "esposizione", "scadenziario",
                 "giacenze",           "Temi",            "Taglie",       "clientiSchedati",
                 "AreeVenditaAgenteZona"};
    // Some tables are written here in another case than in tabelle, such as pagamenti and
    // Pagamenti. Both spellings must be found, so the test relies on table lookup ignoring case.
    l.campi = {
        {"TestateOrdiniFiera", "AreaDescr", dbText, 30, Rifiuta},
        {"TestateOrdiniFiera", "AreaDivisa", dbText, 5, Rifiuta},
        {"TestateOrdiniFiera", "AreaUM", dbText, 2, Rifiuta},
        {"TestateOrdiniFiera", "Gratuito", dbBoolean, 0, Rifiuta},
        {"TestateOrdiniFiera", "CodiceTaglia", dbText, 2, Rifiuta},
        {"TestateOrdiniFiera", "TaglioMinimo", dbDouble, 0, Rifiuta},
        {"TestateOrdiniFiera", "CodiceOperatore", dbText, 2, Ammette},
        {"TestateOrdiniFiera", "RiferimentoCliente", dbText, 20, Ammette},
        {"TestateOrdiniFiera", "DataConsegna", dbText, 8, Ammette},
        {"TestateOrdiniFiera", "DaStampare", dbText, 1, Ammette},
        {"TestateOrdiniFiera", "udid", dbText, 120, Ammette},
        {"TestateOrdiniFiera", "version", dbText, 30, Ammette},
        {"RigheOrdiniFiera", "serialColore", dbText, 12, Ammette},
        {"RigheOrdiniFiera", "articolo", dbText, 18, ComEra},
        {"Clienti", "CodiceIPOD", dbText, 80, Ammette},
        {"Clienti", "cap", dbText, 8, Ammette},
        {"Clienti", "ragione_sociale1", dbText, 35, Ammette},
        {"Clienti", "ragione_sociale2", dbText, 35, Ammette},
        {"Clienti", "indirizzo", dbText, 35, Ammette},
        {"Articoli", "CodiceTaglia", dbText, 2, Rifiuta},
        {"Articoli", "TaglioMinimo", dbDouble, 0, Rifiuta},
        {"Articoli", "SerialEsteso", dbText, 30, Ammette},
        {"Colori", "serial", dbLong, 0, Rifiuta, "0"},
        {"Colori", "des_colore", dbText, 20, ComEra},
        {"ColoriAlfanumerici", "Disegno", dbText, 1, Ammette},
        {"ColoriAlfanumerici", "des_colore", dbText, 20, Ammette},
        {"pagamenti", "descrizione_eng", dbText, 65, Ammette},
        {"pagamenti", "descrizione_fra", dbText, 65, Ammette},
        {"pagamenti", "descrizione_ted", dbText, 65, Ammette},
        {"pagamenti", "descrizione_spa", dbText, 65, Ammette},
        {"rese", "descr_eng", dbText, 30, Ammette},
        {"rese", "descr_fra", dbText, 30, Ammette},
        {"rese", "descr_ted", dbText, 30, Ammette},
        {"rese", "descr_spa", dbText, 30, Ammette},
        {"codicicosto", "xmlCodiceMagg", dbText, 10, Ammette},
        {"codicicosto", "rangeDa", dbText, 10, Ammette},
        {"codicicosto", "rangeA", dbText, 10, Ammette},
        {"articoli_in_listino", "percMagg", dbText, 10, Ammette},
        {"articoli_in_listino", "xmlCodiceMagg", dbText, 10, Ammette},
    };
    // ragsoc1 is the one plain index here. Its false also demands that it is not unique, so two
    // customers may share the same name.
    l.indici = {
        {"Temi", "PrimaryKey", {"Serial", "Componente"}, true},
        {"Taglie", "PrimaryKey", {"Codice"}, true},
        {"clientiSchedati", "PrimaryKey", {"Manifestazione", "Azienda", "Linea", "Cliente"}, true},
        {"AreeVenditaAgenteZona", "PrimaryKey", {"Collezione", "Agente", "Zona"}, true},
        {"Clienti", "ragsoc1", {"ragione_sociale1"}, false},
    };
    // clientiSchedati has thirteen text fields followed by one number, cntOrdini. Names in these
    // lists are compared with case, so sotConto must be stored just as it is spelled here.
    l.create = {
        {"Temi", {"Serial:" + L, "Componente:" + L}},
        {"Taglie", QStringList{"Codice:" + T} + Numerati("Taglia", 1, 15, T)},
        {"clientiSchedati",
         ConTipo({"Manifestazione", "Azienda", "Linea", "Cliente", "Mastro", "sotConto", "Attivita", "Localita",
                  "RagioneSociale1", "RagioneSociale2", "Zona", "Agente", "Lingua"},
                 T) +
             QStringList{"cntOrdini:" + L}},
        {"AreeVenditaAgenteZona", {"Collezione:" + T, "Agente:" + T, "Zona:" + T, "AreaDiVendita:" + T}},
    };
    // Goes beyond the rows in campi: every text field of these two tables is checked, including
    // those the list above does not name. Memo fields are not covered.
    l.tuttiVuotiAmmessi = {"Agenti", "Clienti"};
    return l;
}

// Returns void because the ASSERT macros need it. A missing table, field or index ends the whole
// comparison at that point, since nothing could be read from it, while a wrong property is
// reported and the checks go on. Rows after a missing item are therefore not checked in that run.
void Confronta(Database& db, const Layout& l) {
    for (const QString& t : l.tabelle) EXPECT_TRUE(db.hasTable(t)) << t.toStdString();
    for (const Campo& c : l.campi) {
        // Adds the table and field to any failure in this turn of the loop, as the macros below
        // would otherwise show only the two values.
        SCOPED_TRACE((c.tabella + "." + c.campo).toStdString());
        ASSERT_TRUE(db.hasTable(c.tabella));
        const auto f = db.tableDef(c.tabella).field(c.campo);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->type, c.tipo);
        // A row with width 0 has its width left unchecked, which serves numbers and memos as well
        // as text fields made without a width.
        if (c.dimensione > 0) {
            EXPECT_EQ(f->effectiveSize(), c.dimensione);
        }
        // ComEra skips the flag altogether; with the other two values the flag must match in both
        // directions, so a field that wrongly accepts empty text fails as well.
        if ((c.tipo == dbText || c.tipo == dbMemo) && c.vuoto != ComEra) {
            EXPECT_EQ(f->allowZeroLength, c.vuoto == Ammette);
        }
        EXPECT_EQ(f->required, c.richiesto);
        // QString treats null and empty text as equal, so a field without a default passes
        // whichever of the two the engine reports.
        EXPECT_EQ(f->defaultValue, QString::fromLatin1(c.predefinito));
    }
    for (const Indice& i : l.indici) {
        // The first part is made a std::string because two plain C strings cannot be joined with a
        // plus sign.
        SCOPED_TRACE(std::string(i.tabella) + "." + i.nome);
        ASSERT_TRUE(db.hasTable(i.tabella));
        const auto idx = db.tableDef(i.tabella).index(i.nome);
        ASSERT_TRUE(idx.has_value());
        EXPECT_EQ(idx->fieldNames(), i.campi);
        EXPECT_EQ(idx->primary, i.primario);
        // Compared with primario on purpose: a key marked primary must be unique, and a plain
        // index must not be.
        EXPECT_EQ(idx->unique, i.primario);
    }
    for (const TabellaCreata& c : l.create) {
        SCOPED_TRACE(c.tabella);
        ASSERT_TRUE(db.hasTable(c.tabella));
        QStringList campi;
        // Gives each stored field the "name:type" form of the expected list, in the order the
        // table reports them, so one comparison covers names, types, order and number of fields.
        for (const FieldInfo& f : db.tableDef(c.tabella).fields()) campi << QStringLiteral("%1:%2").arg(f.name).arg(f.type);
        EXPECT_EQ(campi, c.campi);
    }
    for (const QString& t : l.tuttiVuotiAmmessi) {
        ASSERT_TRUE(db.hasTable(t));
        for (const FieldInfo& f : db.tableDef(t).fields())
            if (f.type == dbText) {
                EXPECT_TRUE(f.allowZeroLength) << t.toStdString() << "." << f.name.toStdString();
            }
    }
}

class LayoutAttesoTest : public RootedTest {};

// Each kind is tried twice against the same written list: once as a file made with the older
// layout and then upgraded, once as the template. Comparing the two files with each other would
// miss a step that is absent from both.
TEST_F(LayoutAttesoTest, OldDatabasesAndTemplatesEndAsWrittenOut) {
    struct Caso {
        const char* nome;
        schema::DbKind tipo;
        std::function<void(const QString&)> aggiorna;
        Layout atteso;
    };
    // The expected layout is built once per kind and shared by both files, so there is no separate
    // list for the template that could drift apart.
    const Caso casi[] = {
        {"configurazione", schema::DbKind::Configurazione, ModuleMain::AggiornaDatabaseConfigurazione,
         Configurazione()},
        {"workdb", schema::DbKind::WorkDb, ModuleMain::AggiornaDatabaseLavoro, Lavoro()},
        {"kalmir", schema::DbKind::Kalmir, ModuleMain::AggiornaDatabaseAzienda, Azienda()},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString vecchio = QDir(root()).filePath(QString::fromLatin1(c.nome) + ".mdb");
        schema::CreateDatabase(c.tipo, vecchio);
        // The upgrade must run before the file is opened below, because the comparison reads the
        // layout as it finds it.
        c.aggiorna(vecchio);
        for (const QString& percorso : {vecchio, schema::EnsureTemplate(c.tipo)}) {
            SCOPED_TRACE(percorso.toStdString());
            // Opened so that the tables cannot be changed, which keeps the comparison from
            // altering the file or the template it looks at.
            Database db = Database::open(percorso, OpenOptions{true, false});
            // A failed ASSERT leaves only Confronta, so the other file and the remaining kinds are
            // still compared.
            Confronta(db, c.atteso);
        }
    }
}

}  // namespace
