#pragma once
// The ledger accounts of one company in one fair, kept in step with table
// MastriPerAzienda/Manifestazione.

#include "model/ListaChiavi.h"
#include "model/mastro.h"

#include <QString>

#include <memory>
#include <vector>

class Mastri {
public:
    using const_iterator = ListaChiavi<::mastro>::const_iterator;

    QString CodiceAzienda;
    int Manifestazione = 0;

    // Key of an account: code followed by line (two blanks for no line).
    static QString Chiave(const QString& codice, const QString& linea) { return codice + LineaOVuota(linea); }
    // An empty (or blank) line stands for every line: two blanks.
    static QString LineaOVuota(const QString& linea) {
        return linea.trimmed().isEmpty() ? QStringLiteral("  ") : linea;
    }

    // Writes the account's row (insert or update), then appends it. A key already held raises
    // ErroreCollezione (457) before anything is written; a database failure raises dao::Error and
    // leaves memory as it was.
    std::shared_ptr<::mastro> Add(const QString& codice, const QString& linea, const QString& descrizione,
                                  const QString& Serie, int NumeroPartenza);
    // Memory only, for the loader; the same duplicate-key error.
    std::shared_ptr<::mastro> AddFromDB(const QString& codice, const QString& linea,
                                        const QString& descrizione, const QString& Serie, int NumeroPartenza);

    // Never nullptr: a missing key raises ErroreCollezione 5, a position outside 1..Count 9.
    std::shared_ptr<::mastro> Item(const QString& chiave) const;
    std::shared_ptr<::mastro> Item(int posizione) const;
    int Count() const { return mastri_.Count(); }

    // Deletes the account's row, then drops the account. A key that names no account does nothing;
    // an account without a row is only dropped. When the row cannot be deleted the account stays,
    // the failure goes to the session log and the answer is false.
    bool Remove(const QString& chiave);
    bool Remove(int posizione);

    // Replaces every account of the company in the fair, rows included, in one transaction. Two
    // accounts with one key raise ErroreCollezione (457) before anything is written; a database
    // failure raises dao::Error and leaves the old rows and accounts.
    void Sostituisci(const std::vector<::mastro>& mastri);

    const_iterator begin() const { return mastri_.begin(); }
    const_iterator end() const { return mastri_.end(); }

private:
    bool Rimuovi(const std::shared_ptr<::mastro>& m);

    ListaChiavi<::mastro> mastri_;
};
