/*
 * Keeps a company's ledger accounts for one fair in memory and in their table, with the row
 * written or deleted before the list changes. Nuovo builds the accounts for adding, loading and
 * replacing, so a blank line has one form in both the key and the row. Scrivi is shared by the
 * single add and the full replacement. CodiceAzienda and Manifestazione form part of each row's
 * key, so they must be set before anything is written or deleted.
 */
#include "model/Mastri.h"

#include "model/DbConfigurazione.h"
#include "model/Globals.h"

namespace {

const QString kModulo = QStringLiteral("Mastri");
const QString kTabella = QStringLiteral("MastriPerAzienda/Manifestazione");

std::shared_ptr<mastro> Nuovo(const QString& codice, const QString& linea, const QString& descrizione,
                              const QString& serie, int numeroPartenza) {
    auto m = std::make_shared<mastro>();
    // Blank lines become two blanks here, and callers build the key from m->linea. Code "AB" with
    // an empty line gets the key "AB" plus two blanks, and the row stores the same two blanks.
    m->linea = Mastri::LineaOVuota(linea);
    m->codice = codice;
    m->descrizione = descrizione;
    m->Serie = serie;
    m->NumeroPartenza = numeroPartenza;
    return m;
}

void Scrivi(dao::Recordset& rs, const Mastri& mastri, const mastro& m) {
    // The values follow the order of the table's key: fair, company, code, line. The key columns
    // are then set as well, so that a new row carries them.
    DbConfigurazione::AggiungiOModifica(rs, {mastri.Manifestazione, mastri.CodiceAzienda, m.codice, m.linea});
    rs.setValue(QStringLiteral("Azienda"), mastri.CodiceAzienda);
    rs.setValue(QStringLiteral("Manifestazione"), mastri.Manifestazione);
    rs.setValue(QStringLiteral("Mastro"), m.codice);
    rs.setValue(QStringLiteral("Linea"), m.linea);
    rs.setValue(QStringLiteral("DescrizioneMastro"), m.descrizione);
    rs.setValue(QStringLiteral("Serie"), m.Serie);
    rs.setValue(QStringLiteral("NumeroPartenza"), m.NumeroPartenza);
    rs.update();
}

}  // namespace

std::shared_ptr<::mastro> Mastri::Add(const QString& codice, const QString& linea, const QString& descrizione,
                                      const QString& Serie, int NumeroPartenza) {
    auto m = Nuovo(codice, linea, descrizione, Serie, NumeroPartenza);
    const QString chiave = Chiave(m->codice, m->linea);
    // Checked before writing because Scrivi would update an existing row, and the duplicate would
    // be refused only after its data had been overwritten.
    if (mastri_.Contiene(chiave)) throw ErroreCollezione::chiaveDuplicata(chiave);
    {
        DbConfigurazione::Condiviso condiviso;
        dao::Recordset rs = DbConfigurazione::Tabella(condiviso.db(), kTabella);
        Scrivi(rs, *this, *m);
    }
    mastri_.Add(chiave, m);
    return m;
}

std::shared_ptr<::mastro> Mastri::AddFromDB(const QString& codice, const QString& linea,
                                            const QString& descrizione, const QString& Serie,
                                            int NumeroPartenza) {
    auto m = Nuovo(codice, linea, descrizione, Serie, NumeroPartenza);
    mastri_.Add(Chiave(m->codice, m->linea), m);
    return m;
}

std::shared_ptr<::mastro> Mastri::Item(const QString& chiave) const {
    auto m = mastri_.Item(chiave);
    if (!m) throw ErroreCollezione::chiaveMancante(chiave);
    return m;
}

std::shared_ptr<::mastro> Mastri::Item(int posizione) const {
    auto m = mastri_.Item(posizione);
    if (!m) throw ErroreCollezione::posizioneMancante(posizione);
    return m;
}

bool Mastri::Remove(const QString& chiave) {
    // Asks the list directly, since this class's own Item throws on a missing key, while here a
    // missing account counts as success.
    auto m = mastri_.Item(chiave);
    return m ? Rimuovi(m) : true;
}

bool Mastri::Remove(int posizione) {
    auto m = mastri_.Item(posizione);
    return m ? Rimuovi(m) : true;
}

bool Mastri::Rimuovi(const std::shared_ptr<::mastro>& m) {
    if (!DbConfigurazione::CancellaRiga(kTabella, {Manifestazione, CodiceAzienda, m->codice, m->linea},
                                        kModulo, QStringLiteral("Remove")))
        return false;
    // Removes by object and not by key, so the account is found even if its public codice or linea
    // changed after it was added.
    mastri_.RemoveItem(m);
    return true;
}

void Mastri::Sostituisci(const std::vector<::mastro>& mastri) {
    // The complete new list is built first, so a duplicate key throws while the table and mastri_
    // are still untouched. It holds new objects, not the caller's.
    ListaChiavi<::mastro> nuovi;
    for (const auto& v : mastri) {
        auto m = Nuovo(v.codice, v.linea, v.descrizione, v.Serie, v.NumeroPartenza);
        nuovi.Add(Chiave(m->codice, m->linea), m);
    }
    {
        DbConfigurazione::Condiviso condiviso;
        dao::replaceRows(
            condiviso.db(), kTabella,
            {{QStringLiteral("Manifestazione"), Manifestazione}, {QStringLiteral("Azienda"), CodiceAzienda}},
            [&] {
                // Uses the same connection as replaceRows, so these writes belong to its
                // transaction.
                dao::Recordset rs = DbConfigurazione::Tabella(condiviso.db(), kTabella);
                for (const auto& m : nuovi) Scrivi(rs, *this, *m);
            });
    }
    // Reached only once the rows are replaced. Accounts that callers still hold from the old list
    // live on but are no longer part of it.
    mastri_ = std::move(nuovi);
}
