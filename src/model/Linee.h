#pragma once
// The product lines of one company, kept in step with table LineeAzienda.

#include "model/ListaChiavi.h"
#include "model/linea.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class Linee {
public:
    using const_iterator = ListaChiavi<::linea>::const_iterator;

    // Code of the company whose lines these are; every row written or deleted carries it.
    QString Azienda;

    // Puts the line in memory (a line with that code moves to the end) once its row is written.
    // When the row cannot be written nothing changes in memory, the failure goes to the session
    // log and the answer is nullptr.
    std::shared_ptr<::linea> Add(const QString& linea, const QString& descrizione);
    // Memory only, for the loader. A code already held raises ErroreCollezione (457).
    std::shared_ptr<::linea> AddFromDB(const QString& linea, const QString& descrizione);

    // By code or by position from 1; nullptr when there is none.
    std::shared_ptr<::linea> Item(const QString& codice) const { return linee_.Item(codice); }
    std::shared_ptr<::linea> Item(int posizione) const { return linee_.Item(posizione); }
    int Count() const { return linee_.Count(); }

    // Deletes the row, then takes the line out. A missing line raises ErroreCollezione before
    // anything is written; a database failure raises dao::Error and leaves the line held.
    void Remove(const QString& codice);
    void Remove(int posizione);

    // Replaces every line of the company, rows included, in one transaction: on failure the old
    // rows and lines stay, the failure goes to the session log and the answer is false.
    bool Sostituisci(const std::vector<std::pair<QString, QString>>& lineeEDescrizioni);

    const_iterator begin() const { return linee_.begin(); }
    const_iterator end() const { return linee_.end(); }

private:
    void Rimuovi(const std::shared_ptr<::linea>& l);

    ListaChiavi<::linea> linee_;
};
