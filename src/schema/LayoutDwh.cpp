// Layout of a company's data-warehouse database. The tables the copy into the company database
// takes keep the company layout's names, columns and keys, so a copy never meets a column it
// lacks; the record types add the columns the company layout has not got and widen texts too
// narrow for their ranges. Where a company key is not the record type's key, a unique index
// "ChiaveDwh" on the record's key is what the applier searches.

#include "schema/LayoutCampi.h"
#include "schema/LayoutTables.h"
#include "schema/TracciatiDwh.h"

namespace schema {

namespace {

using namespace campi;

FieldInfo ColonnaNuova(const QString& nome, TipoColonnaDwh tipo, int larghezza) {
    switch (tipo) {
        case TipoColonnaDwh::Numero:
            return Double(nome);
        case TipoColonnaDwh::Data:
            return Date(nome);
        case TipoColonnaDwh::Testo:
            break;
    }
    return Text(nome, larghezza);
}

TableLayout* Cerca(std::vector<TableLayout>& tabelle, const QString& nome) {
    for (TableLayout& t : tabelle)
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

FieldInfo* Campo(TableLayout& t, const QString& nome) {
    for (FieldInfo& f : t.fields)
        if (f.name.compare(nome, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

void AggiungiTracciato(std::vector<TableLayout>& tabelle, const TracciatoDwh& r) {
    TableLayout* t = Cerca(tabelle, r.tabella);
    const bool nuova = t == nullptr;
    if (nuova) {
        tabelle.push_back({r.tabella, {}, {}});
        t = &tabelle.back();
    }
    for (const ColonnaDwh& c : r.colonne) {
        int larghezza = 0;
        for (const ColonnaDwh& parte : r.colonne)
            if (parte.nome == c.nome) larghezza += parte.larghezza;
        if (FieldInfo* f = Campo(*t, c.nome)) {
            if (f->type == dao::dbText && f->effectiveSize() < larghezza) f->size = larghezza;
            continue;
        }
        t->fields.push_back(ColonnaNuova(c.nome, c.tipo, larghezza));
    }
    if (r.chiave.isEmpty()) return;
    for (const dao::IndexInfo& i : t->indexes)
        if ((i.primary || i.unique) && StesseColonne(i.fieldNames(), r.chiave)) return;
    const QString colonne = r.chiave.join(QLatin1Char(';'));
    bool haPrimaria = false;
    for (const dao::IndexInfo& i : t->indexes) haPrimaria = haPrimaria || i.primary;
    if (haPrimaria)
        t->indexes.push_back(dao::IndexInfo(QStringLiteral("ChiaveDwh"), colonne, false, true));
    else
        t->indexes.push_back(PrimaryKey(colonne));
}

const char* const kTotaliFatturato[] = {"quantita",
                                        "valore_spedito",
                                        "controvalore",
                                        "quantita_bolle_da_fatt",
                                        "valore_spedito_bolle_da_fatt",
                                        "valore_bolle_da_fatt"};
const char* const kTotaliPortafoglio[] = {
    "quantita",           "valres_val",           "valres_lit_cambio_odierno",
    "quantita_contratti", "valres_contratti_val", "valres_contratti_lit_cambio_odierno"};

TableLayout Statistica(const QString& nome, std::vector<FieldInfo> chiave, const char* const (&totali)[6]) {
    TableLayout t{nome, std::move(chiave), {}};
    QStringList nomi;
    for (const FieldInfo& f : t.fields) nomi << f.name;
    t.indexes.push_back(PrimaryKey(nomi.join(QLatin1Char(';'))));
    for (const char* c : totali) t.fields.push_back(Double(QString::fromLatin1(c)));
    return t;
}

std::vector<TableLayout> Build() {
    std::vector<TableLayout> tabelle = LayoutKalmir();
    for (const TracciatoDwh& r : TracciatiDwh()) AggiungiTracciato(tabelle, r);
    // Failed reply lines, whole, and the reload marker.
    tabelle.push_back(
        {"errori", {Text("tipo", 1), Text("errore", 255), Memo("note")}, {IndexInfo("tipo", "tipo")}});
    tabelle.push_back(
        Statistica("fatturato_per_articolo", {Text("stagione", 4), Text("articolo", 18)}, kTotaliFatturato));
    tabelle.push_back(
        Statistica("fatturato_per_famiglia", {Text("stagione", 4), Text("famiglia", 3)}, kTotaliFatturato));
    tabelle.push_back(Statistica("fatturato_per_mese", {Text("anno", 4), Text("mese", 2)}, kTotaliFatturato));
    tabelle.push_back(
        Statistica("fatturato_per_zona", {Text("stagione", 4), Text("zona", 2)}, kTotaliFatturato));
    tabelle.push_back(
        Statistica("portafoglio_per_zona", {Text("stagione", 4), Text("zona", 2)}, kTotaliPortafoglio));
    // The stored update queries, run in the order of Posizione: Tipo is the engine's query type
    // (64 append, 48 update, 32 delete; others are not run).
    tabelle.push_back({"QueryDwh",
                       {Counter("Posizione"), Text("Nome", 64), Long("Tipo"), Memo("Testo")},
                       {PrimaryKey("Posizione"), IndexInfo("Nome", "Nome", false, true)}});
    return tabelle;
}

}  // namespace

const std::vector<TableLayout>& LayoutDwh() {
    static const std::vector<TableLayout> layout = Build();
    return layout;
}

}  // namespace schema
