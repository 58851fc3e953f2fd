#pragma once
// The entries of one fair, kept in step with table AziendePerManifestazione.

#include "model/AziendaManifestazione.h"
#include "model/ListaChiavi.h"

#include <QString>

#include <memory>
#include <vector>

class AziendeManifestazione {
public:
    using const_iterator = ListaChiavi<::AziendaManifestazione>::const_iterator;

    // The fair's code, set by the fair before anything is loaded or added.
    int Manifestazione = 0;

    // Key of an entry: code, line and collection joined as they are, blanks included.
    static QString Chiave(const QString& codice, const QString& linea, const QString& collezione) {
        return codice + linea + collezione;
    }

    // Writes the entry's row (insert or update), then appends the entry in place of the one it
    // replaces. An empty line, collection or description becomes 2, 5 or 60 blanks. A failure
    // raises dao::Error and leaves memory and rows as they were.
    std::shared_ptr<::AziendaManifestazione> Add(QString codice, QString linea, QString collezione,
                                                 QString descrizione);
    // Memory only, for the loader. A key already held raises ErroreCollezione (457).
    std::shared_ptr<::AziendaManifestazione> AddFromDB(QString codice, QString linea, QString collezione,
                                                       QString descrizione);

    // By key or by position from 1; nullptr when there is none.
    std::shared_ptr<::AziendaManifestazione> Item(const QString& chiave) const { return voci_.Item(chiave); }
    std::shared_ptr<::AziendaManifestazione> Item(int posizione) const { return voci_.Item(posizione); }
    int Count() const { return voci_.Count(); }

    // Deletes the entry's row, then drops the entry. A key that names no entry does nothing.
    // When the row cannot be deleted the entry stays, the failure goes to the session log and
    // the answer is false.
    bool Remove(const QString& chiave);
    bool Remove(int posizione);

    // Replaces every entry of the fair, rows included, in one transaction; each entry as Add
    // would take it. A failure raises and leaves the old rows and entries.
    void Sostituisci(const std::vector<::AziendaManifestazione>& voci);

    // Memory only: the fair's rows are gone (the fair was deleted).
    void Svuota() { voci_.Clear(); }

    const_iterator begin() const { return voci_.begin(); }
    const_iterator end() const { return voci_.end(); }

private:
    std::shared_ptr<::AziendaManifestazione> Nuova(QString codice, QString linea, QString collezione,
                                                   QString descrizione) const;
    bool Rimuovi(const std::shared_ptr<::AziendaManifestazione>& voce);

    ListaChiavi<::AziendaManifestazione> voci_;
};
