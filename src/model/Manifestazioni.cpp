/*
 * Keeps the fairs sorted by start date in memory while writing each change to the database first.
 * Two parallel lists carry the order: fiere_ holds the fairs and date_ the date each was placed
 * by, so additions go through Colloca and removals through Togli, which change both. Add writes
 * the row, takes out the fair held under the old code and places the given one again. Removal
 * commits the deletes before it touches memory, so a failed write leaves both lists as they were.
 */
#include "model/Manifestazioni.h"

#include "model/DbConfigurazione.h"
#include "model/Globals.h"

namespace {

const QString kModulo = QStringLiteral("Manifestazioni");
const QString kTabella = QStringLiteral("Manifestazioni");

// Dates are "yyyymmdd" text, so comparing them as strings puts them in calendar order.
int Confronta(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

}  // namespace

Manifestazioni::Manifestazioni() {
    CaricaManifestazioni();
}

// With dates 20240101, 20240301, 20240501 and data 20240401, medio 2 is too early (risposta 3),
// then medio 3 is too late (risposta 3), so the answer is 3. A date after the last gives n + 1 and
// an empty list gives 1. Among equal dates it returns whichever it hits first, not necessarily the
// lowest position.
int Manifestazioni::CercaPosizione(const std::vector<QString>& date, const QString& data) {
    const int n = int(date.size());
    if (n == 0) return 1;
    int basso = 1, alto = n, risposta = 0;
    while (basso <= alto) {
        const int medio = (basso + alto) / 2;
        const int c = Confronta(data, date[medio - 1]);
        if (c == 0) return medio;
        if (c > 0) {
            risposta = medio + 1;
            basso = medio + 1;
        } else {
            risposta = medio;
            alto = medio - 1;
        }
    }
    return risposta;
}

// Searches date_ and not the fairs themselves: DataInizio is public and may change after placing,
// which would break the sorted order that the search needs.
void Manifestazioni::Colloca(const std::shared_ptr<::Manifestazione>& fiera) {
    const QString& data = fiera->DataInizio;
    const int n = int(date_.size());
    int p = n + 1;
    // A date later than the last is simply appended. Otherwise, with dates 0301, 0301, 0501 and a
    // new 0301, the search gives 2 and the loop moves on to 3, just before 0501.
    if (n > 0 && Confronta(data, date_[n - 1]) <= 0) {
        p = CercaPosizione(date_, data);
        // Fairs of one start date keep the order they came in.
        while (p <= n && Confronta(date_[p - 1], data) == 0) ++p;
    }
    // Must come before the insert into date_: a duplicate code throws here, while the two lists
    // are still in step.
    fiere_.Inserisci(p, Chiave(fiera->codice), fiera);
    date_.insert(date_.begin() + (p - 1), data);
}

void Manifestazioni::Togli(int posizione) {
    // Position 0, which Posizione gives for a key not held, stops here and leaves date_ alone.
    if (!fiere_.Remove(posizione)) return;
    date_.erase(date_.begin() + (posizione - 1));
}

void Manifestazioni::CaricaManifestazioni() {
    fiere_.Clear();
    date_.clear();
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            // Every column read by itself, so a file whose fairs lack a newer column still loads.
            dao::Recordset rs = db.openRecordset(
                QStringLiteral("SELECT * FROM Manifestazioni ORDER BY Data ASC, Manifestazione ASC"), {},
                dao::RecordsetType::Snapshot);
            while (!rs.eof()) {
                auto f = std::make_shared<::Manifestazione>();
                DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), f->codice);
                DbConfigurazione::Leggi(rs, QStringLiteral("DescrizioneManifestazione"), f->descrizione);
                DbConfigurazione::Leggi(rs, QStringLiteral("Data"), f->DataInizio);
                DbConfigurazione::Leggi(rs, QStringLiteral("Sigla"), f->Sigla);
                DbConfigurazione::Leggi(rs, QStringLiteral("OffertaUnica"), f->OffertaPerLinea);
                DbConfigurazione::Leggi(rs, QStringLiteral("ClientiDiversi"), f->ClientiDiversiPerLinea);
                DbConfigurazione::Leggi(rs, QStringLiteral("DataArc"), f->DataArc);
                DbConfigurazione::Leggi(rs, QStringLiteral("OraArc"), f->OraArc);
                DbConfigurazione::Leggi(rs, QStringLiteral("Supporto"), f->Supporto);
                DbConfigurazione::Leggi(rs, QStringLiteral("Scadenza"), f->scadenza);
                try {
                    Colloca(f);
                } catch (const ErroreCollezione&) {
                    // Two rows of one code: the first stays.
                }
                // Catches its own database errors, so a fair whose entries cannot be read does not
                // end the loop over the others.
                f->CaricaAziendeManifestazione();
                rs.moveNext();
            }
        }
        db.close();
    } catch (const std::exception&) {
        // A missing database leaves the collection empty.
    }
}

std::shared_ptr<::Manifestazione> Manifestazioni::Add(std::shared_ptr<::Manifestazione> fiera) {
    ::Manifestazione& f = *fiera;
    int codice = f.codice;
    {
        dao::Database& db = DbConfigurazione::ApriCondiviso();
        dao::Recordset rs = DbConfigurazione::Tabella(db, kTabella);
        bool nuova = true;
        // Code 0 skips the search and makes a new row. A code whose row is no longer found makes
        // one too, and the fair then takes a new number.
        if (f.codice != 0) {
            rs.seek(QStringLiteral("="), QVariantList{f.codice});
            nuova = rs.noMatch();
        }
        nuova ? rs.addNew() : rs.edit();
        rs.setValue(QStringLiteral("DescrizioneManifestazione"), f.descrizione);
        rs.setValue(QStringLiteral("Data"), f.DataInizio);
        rs.setValue(QStringLiteral("Scadenza"), f.scadenza);
        rs.setValue(QStringLiteral("Sigla"), f.Sigla);
        rs.setValue(QStringLiteral("OffertaUnica"), f.OffertaPerLinea);
        rs.setValue(QStringLiteral("ClientiDiversi"), f.ClientiDiversiPerLinea);
        rs.setValue(QStringLiteral("DataArc"), f.DataArc);
        rs.setValue(QStringLiteral("OraArc"), f.OraArc);
        rs.setValue(QStringLiteral("Supporto"), f.Supporto);
        rs.update();
        if (nuova) {
            // The number the database gave the row, read back from the row itself.
            rs.setBookmark(rs.lastModified());
            codice = rs.value(QStringLiteral("Manifestazione")).toInt();
        }
    }
    // The fair held under the old code leaves, also when its row had gone and a new one was made.
    if (f.codice != 0) Togli(fiere_.Posizione(Chiave(f.codice)));
    // Set only after Togli, which needs the old code to find the held fair. If fair 7 had lost its
    // row and the new one is 12, key 7 leaves and key 12 comes in.
    f.codice = codice;
    Colloca(fiera);
    return fiera;
}

bool Manifestazioni::Remove(const QString& chiave) {
    auto f = fiere_.Item(chiave);
    return f ? Rimuovi(f) : true;
}

bool Manifestazioni::Remove(int posizione) {
    auto f = fiere_.Item(posizione);
    return f ? Rimuovi(f) : true;
}

bool Manifestazioni::Rimuovi(const std::shared_ptr<::Manifestazione>& fiera) {
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            // Covers both deletes, so entries cannot be lost while their fair's row stays.
            dao::Transaction tx(db);
            db.execute(QStringLiteral("DELETE FROM AziendePerManifestazione WHERE Manifestazione = ?"),
                       {fiera->codice});
            dao::Recordset rs = DbConfigurazione::Tabella(db, kTabella);
            DbConfigurazione::Cancella(rs, {fiera->codice});
            rs.close();
            tx.commit();
        }
        db.close();
    } catch (const std::exception& e) {
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("Remove"), e);
        return false;
    }
    // Callers may still hold this fair. A fresh empty list, not a null pointer, shows them no
    // entries and keeps the accessor from reading the table again.
    auto vuote = std::make_shared<::AziendeManifestazione>();
    vuote->Manifestazione = fiera->codice;
    fiera->setAziendeManifestazione(vuote);
    // Looks for the object itself to get its position, because Togli needs one to drop the
    // matching date as well.
    for (int i = 1; i <= fiere_.Count(); ++i)
        if (fiere_.Item(i) == fiera) {
            Togli(i);
            break;
        }
    return true;
}
