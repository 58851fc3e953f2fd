/*
 * Keeps the list of companies and table Aziende in step. Loading fills the list from the rows,
 * while adding and removing change the row first and the list afterwards, so a database failure
 * leaves the list as it was. Both forms of Remove find the company and then share Rimuovi, which
 * closes the shared database that Add leaves open.
 */
#include "model/Aziende.h"

#include "model/DbConfigurazione.h"
#include "model/Globals.h"

namespace {
const QString kTabella = QStringLiteral("Aziende");
}  // namespace

Aziende::Aziende() {
    CaricaAziende();
}

void Aziende::CaricaAziende() {
    aziende_.Clear();
    try {
        // A connection of its own, not the shared one: CaricaLinee closes the shared database for
        // each company while this recordset is still being read.
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs = DbConfigurazione::Tabella(db, kTabella);
            rs.moveFirst();
            while (!rs.eof()) {
                auto a = std::make_shared<::Azienda>();
                DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), a->Azienda);
                DbConfigurazione::Leggi(rs, QStringLiteral("Ditta"), a->Ditta);
                DbConfigurazione::Leggi(rs, QStringLiteral("RagioneSociale"), a->ragioneSociale);
                DbConfigurazione::Leggi(rs, QStringLiteral("PathDataWareHouse"), a->PathDataWareHouse);
                DbConfigurazione::Leggi(rs, QStringLiteral("Tipologia Azienda"), a->Tipologia);
                DbConfigurazione::Leggi(rs, QStringLiteral("DBRaccoltaOrdini"), a->DBRaccoltaOrdini);
                // Must follow the reading of the code, which CaricaLinee uses to find the
                // company's rows.
                a->CaricaLinee();
                try {
                    aziende_.Add(a->Azienda, a);
                } catch (const ErroreCollezione&) {
                    // Two rows whose codes differ only in blanks: the first stays.
                }
                rs.moveNext();
            }
        }
        db.close();
    } catch (const std::exception&) {
        // A missing database leaves the collection empty.
    }
}

void Aziende::Add(std::shared_ptr<::Azienda> NewAzienda) {
    // NewAzienda must not be null. The reference is to the company itself, so it stays valid when
    // the pointer is moved into the list below.
    const ::Azienda& a = *NewAzienda;
    {
        dao::Database& db = DbConfigurazione::ApriCondiviso();
        dao::Recordset rs = DbConfigurazione::Tabella(db, kTabella);
        DbConfigurazione::AggiungiOModifica(rs, {a.Azienda});
        rs.setValue(QStringLiteral("Azienda"), a.Azienda);
        rs.setValue(QStringLiteral("Ditta"), a.Ditta);
        rs.setValue(QStringLiteral("RagioneSociale"), a.ragioneSociale);
        rs.setValue(QStringLiteral("PathDataWareHouse"), a.PathDataWareHouse);
        rs.setValue(QStringLiteral("DBRaccoltaOrdini"), a.DBRaccoltaOrdini);
        rs.setValue(QStringLiteral("Tipologia Azienda"), a.Tipologia);
        rs.update();
    }
    // Taken out first because the list refuses a key it already holds. Writing "01" again in a
    // list of 01, 02, 03 leaves 02, 03, 01.
    aziende_.Remove(a.Azienda);
    aziende_.Add(a.Azienda, std::move(NewAzienda));
}

void Aziende::Remove(const QString& codice) {
    auto a = aziende_.Item(codice);
    // Checked before Rimuovi, so nothing has been opened or deleted when this is raised.
    if (!a) throw ErroreCollezione::chiaveMancante(codice);
    Rimuovi(a);
}

void Aziende::Remove(int posizione) {
    auto a = aziende_.Item(posizione);
    if (!a) throw ErroreCollezione::posizioneMancante(posizione);
    Rimuovi(a);
}

void Aziende::Rimuovi(const std::shared_ptr<::Azienda>& a) {
    try {
        {
            dao::Database& db = DbConfigurazione::ApriCondiviso();
            dao::Recordset rs = DbConfigurazione::Tabella(db, kTabella);
            DbConfigurazione::Cancella(rs, {a->Azienda});
        }
        gDbCondiviso.close();
    } catch (...) {
        // The shared database is closed on failure too, and the rethrow skips the removal from the
        // list below.
        gDbCondiviso.close();
        throw;
    }
    // By the object, not by its code: the caller may have changed the code meanwhile.
    for (int i = 1; i <= aziende_.Count(); ++i)
        if (aziende_.Item(i) == a) {
            // Positions after this one shift down on removal, so the loop ends here.
            aziende_.Remove(i);
            break;
        }
}
