/*
 * Keeps a company's lines in a keyed list in step with their rows in LineeAzienda. Each change is
 * written to the database first and to the list only once that succeeds, so a failure leaves the
 * list as it was. Add and Sostituisci log a database failure and report it in their answer, while
 * Remove lets it reach the caller.
 */
#include "model/Linee.h"

#include "model/DbConfigurazione.h"
#include "model/Globals.h"

namespace {

const QString kModulo = QStringLiteral("Linee");
const QString kTabella = QStringLiteral("LineeAzienda");

void Scrivi(dao::Recordset& rs, const QString& azienda, const ::linea& l) {
    // The key is company plus line, so the same line code can exist under several companies.
    DbConfigurazione::AggiungiOModifica(rs, {azienda, l.linea});
    rs.setValue(QStringLiteral("Azienda"), azienda);
    rs.setValue(QStringLiteral("Linea"), l.linea);
    rs.setValue(QStringLiteral("DescrizioneLinea"), l.descrizione);
    rs.update();
}

}  // namespace

std::shared_ptr<::linea> Linee::Add(const QString& linea, const QString& descrizione) {
    auto nuova = std::make_shared<::linea>();
    nuova->linea = linea;
    nuova->descrizione = descrizione;
    try {
        DbConfigurazione::Condiviso condiviso;
        dao::Recordset rs = DbConfigurazione::Tabella(condiviso.db(), kTabella);
        Scrivi(rs, Azienda, *nuova);
    } catch (const std::exception& e) {
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("Add"), e);
        return nullptr;
    }
    // A code already held is dropped first, because adding a duplicate key raises an error.
    linee_.Remove(linea);
    linee_.Add(linea, nuova);
    return nuova;
}

std::shared_ptr<::linea> Linee::AddFromDB(const QString& linea, const QString& descrizione) {
    auto nuova = std::make_shared<::linea>();
    nuova->linea = linea;
    nuova->descrizione = descrizione;
    // The row already exists, so only the list changes; a repeated code raises instead of
    // replacing.
    linee_.Add(linea, nuova);
    return nuova;
}

void Linee::Remove(const QString& codice) {
    auto l = linee_.Item(codice);
    if (!l) throw ErroreCollezione::chiaveMancante(codice);
    Rimuovi(l);
}

void Linee::Remove(int posizione) {
    auto l = linee_.Item(posizione);
    if (!l) throw ErroreCollezione::posizioneMancante(posizione);
    Rimuovi(l);
}

void Linee::Rimuovi(const std::shared_ptr<::linea>& l) {
    {
        DbConfigurazione::Condiviso condiviso;
        dao::Recordset rs = DbConfigurazione::Tabella(condiviso.db(), kTabella);
        DbConfigurazione::Cancella(rs, {Azienda, l->linea});
    }
    linee_.Remove(l->linea);
}

bool Linee::Sostituisci(const std::vector<std::pair<QString, QString>>& lineeEDescrizioni) {
    // The new list as one Add after another would leave it.
    ListaChiavi<::linea> nuove;
    for (const auto& [codice, descrizione] : lineeEDescrizioni) {
        auto l = std::make_shared<::linea>();
        l->linea = codice;
        l->descrizione = descrizione;
        // The last entry of a repeated code wins: ("1", "A") then ("1", "B") leaves one line "1"
        // described "B".
        nuove.Remove(codice);
        nuove.Add(codice, l);
    }
    try {
        DbConfigurazione::Condiviso condiviso;
        // The filter limits the replacement to this company's rows; the callback then writes the
        // new ones.
        dao::replaceRows(condiviso.db(), kTabella, {{QStringLiteral("Azienda"), Azienda}}, [&] {
            dao::Recordset rs = DbConfigurazione::Tabella(condiviso.db(), kTabella);
            for (const auto& l : nuove) Scrivi(rs, Azienda, *l);
        });
    } catch (const std::exception& e) {
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("Sostituisci"), e);
        return false;
    }
    linee_ = std::move(nuove);
    return true;
}
