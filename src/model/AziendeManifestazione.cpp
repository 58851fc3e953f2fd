/*
 * Holds the company, line and collection entries of one fair and mirrors them in
 * AziendePerManifestazione. New entries pass through Nuova, which fills empty fields with blanks
 * and stamps the fair's code, so that code must be set beforehand. Add and Sostituisci apply the
 * same replacement rule and touch the list only after their rows are committed; AddFromDB fills
 * the list alone.
 */
#include "model/AziendeManifestazione.h"

#include "model/DbConfigurazione.h"
#include "model/Globals.h"

namespace {

const QString kModulo = QStringLiteral("AziendeManifestazione");
const QString kTabella = QStringLiteral("AziendePerManifestazione");

// The row's key has the fair in front. The values go in exactly as held, blanks included, so an
// entry finds the row it was written to.
QVariantList ChiaveRiga(const AziendaManifestazione& v) {
    return {v.Manifestazione, v.codice, v.linea, v.collezione};
}

void Scrivi(dao::Recordset& rs, const AziendaManifestazione& v) {
    DbConfigurazione::AggiungiOModifica(rs, ChiaveRiga(v));
    rs.setValue(QStringLiteral("Manifestazione"), v.Manifestazione);
    rs.setValue(QStringLiteral("Azienda"), v.codice);
    rs.setValue(QStringLiteral("Linea"), v.linea);
    rs.setValue(QStringLiteral("Collezione"), v.collezione);
    rs.setValue(QStringLiteral("DescrizioneCollezione"), v.descrizione);
    rs.update();
}

// The list's key leaves the fair out, since one list serves one fair.
QString ChiaveDi(const AziendaManifestazione& v) {
    return AziendeManifestazione::Chiave(v.codice, v.linea, v.collezione);
}

// The entry an Add of v replaces: the first with its code and collection whose line matches
// once trimmed.
std::shared_ptr<AziendaManifestazione> Sostituita(const ListaChiavi<AziendaManifestazione>& lista,
                                                  const AziendaManifestazione& v) {
    for (const auto& e : lista)
        if (e->codice == v.codice && e->collezione == v.collezione && e->linea.trimmed() == v.linea.trimmed())
            return e;
    return nullptr;
}

// Takes the replaced entries out of the list and appends the new one.
void Metti(ListaChiavi<AziendaManifestazione>& lista, const std::shared_ptr<AziendaManifestazione>& nuova,
           const std::shared_ptr<AziendaManifestazione>& sostituita) {
    if (sostituita) lista.Remove(lista.Posizione(ChiaveDi(*sostituita)));
    // Needed besides the line above: if lines "A" and "A " are both held, adding "A " again finds
    // "A" as the replaced entry, and the old "A " would still block the new key.
    lista.Remove(ChiaveDi(*nuova));
    lista.Add(ChiaveDi(*nuova), nuova);
}

}  // namespace

std::shared_ptr<::AziendaManifestazione> AziendeManifestazione::Nuova(QString codice, QString linea,
                                                                      QString collezione,
                                                                      QString descrizione) const {
    auto v = std::make_shared<::AziendaManifestazione>();
    v->codice = std::move(codice);
    // The padding is part of both keys: company "01" without line or collection gets a list key of
    // 2 + 2 + 5 = 9 characters. A line that is already blanks is kept as it is.
    v->linea = linea.isEmpty() ? QStringLiteral("  ") : std::move(linea);
    v->collezione = collezione.isEmpty() ? QStringLiteral("     ") : std::move(collezione);
    v->descrizione = descrizione.isEmpty() ? QString(60, QLatin1Char(' ')) : std::move(descrizione);
    // Copied at creation; a later change of the list's code does not reach entries already made.
    v->Manifestazione = Manifestazione;
    return v;
}

std::shared_ptr<::AziendaManifestazione> AziendeManifestazione::Add(QString codice, QString linea,
                                                                    QString collezione, QString descrizione) {
    auto nuova = Nuova(std::move(codice), std::move(linea), std::move(collezione), std::move(descrizione));
    auto sostituita = Sostituita(voci_, *nuova);
    // An entry whose line differs from the new one only in blanks sits on a row of its own,
    // which goes with it.
    const bool altraRiga =
        sostituita && ChiaveDi(*sostituita).compare(ChiaveDi(*nuova), Qt::CaseInsensitive) != 0;
    {
        DbConfigurazione::Condiviso condiviso;
        dao::Database& db = condiviso.db();
        // Deleting the replaced row and writing the new one succeed or fail together: leaving the
        // block by an exception skips the commit.
        dao::Transaction tx(db);
        dao::Recordset rs = DbConfigurazione::Tabella(db, kTabella);
        // When the keys differ at most in letter case this is skipped, and Scrivi updates the
        // existing row instead.
        if (altraRiga) DbConfigurazione::Cancella(rs, ChiaveRiga(*sostituita));
        Scrivi(rs, *nuova);
        rs.close();
        tx.commit();
    }
    // After the commit, so an exception above leaves the list untouched.
    Metti(voci_, nuova, sostituita);
    return nuova;
}

std::shared_ptr<::AziendaManifestazione> AziendeManifestazione::AddFromDB(QString codice, QString linea,
                                                                          QString collezione,
                                                                          QString descrizione) {
    auto nuova = Nuova(std::move(codice), std::move(linea), std::move(collezione), std::move(descrizione));
    // Nothing is replaced here, unlike Add: a key already held raises.
    voci_.Add(ChiaveDi(*nuova), nuova);
    return nuova;
}

bool AziendeManifestazione::Remove(const QString& chiave) {
    auto v = voci_.Item(chiave);
    // A missing entry counts as success, since there is nothing left to delete.
    return v ? Rimuovi(v) : true;
}

bool AziendeManifestazione::Remove(int posizione) {
    auto v = voci_.Item(posizione);
    return v ? Rimuovi(v) : true;
}

bool AziendeManifestazione::Rimuovi(const std::shared_ptr<::AziendaManifestazione>& voce) {
    // The row is found from the entry's present fields, so they must still be the ones it was
    // written with.
    if (!DbConfigurazione::CancellaRiga(kTabella,
                                        {Manifestazione, voce->codice, voce->linea, voce->collezione},
                                        kModulo, QStringLiteral("Remove")))
        return false;
    voci_.RemoveItem(voce);
    return true;
}

void AziendeManifestazione::Sostituisci(const std::vector<::AziendaManifestazione>& voci) {
    // Built aside, so the current entries survive a failure. The later of two matching entries
    // wins: lines "A" and "A " of one company and collection leave just "A ".
    ListaChiavi<::AziendaManifestazione> nuove;
    for (const auto& v : voci) {
        // Nuova puts in this fair's code, whatever code the given entry carries, so entries of
        // another fair can be passed in.
        auto nuova = Nuova(v.codice, v.linea, v.collezione, v.descrizione);
        Metti(nuove, nuova, Sostituita(nuove, *nuova));
    }
    {
        DbConfigurazione::Condiviso condiviso;
        dao::replaceRows(condiviso.db(), kTabella, {{QStringLiteral("Manifestazione"), Manifestazione}}, [&] {
            // Opened on the same database that replaceRows works on, so these writes belong to its
            // transaction.
            dao::Recordset rs = DbConfigurazione::Tabella(condiviso.db(), kTabella);
            for (const auto& v : nuove) Scrivi(rs, *v);
        });
    }
    // Reached only when the rows have been replaced without an exception.
    voci_ = std::move(nuove);
}
