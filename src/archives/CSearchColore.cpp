/*
 * Finds a colour by its serial: the two public searches differ only in the table and serial they
 * hand to Cerca, which opens the database afresh and leaves the rows in SearchResult for the
 * caller.
 */
#include "archives/CSearchColore.h"

#include "archives/GlobaliArticoli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"

using namespace Qt::StringLiterals;

CSearchColore::~CSearchColore() {
    try {
        // The rows are closed before the database they come from; an exception leaving a
        // destructor would end the program.
        SearchResult.close();
        db_.close();
    } catch (...) {
    }
}

bool CSearchColore::SEARCH() {
    return Cerca(u"Colori"_s, serialColore);
}

bool CSearchColore::SEARCHALFANUM() {
    return Cerca(u"ColoriAlfanumerici"_s, serialColoreAlfaNumerico);
}

bool CSearchColore::Cerca(const QString& tabella, qint32 serial) {
    if (DatabaseName.trimmed().isEmpty()) {
        archivi::AvvisoServizio(u"Property DataBaseName ????"_s);
        return false;
    }
    CodiceArticolo = CodiceArticolo.trimmed();
    CodiceColore = CodiceColore.trimmed();
    if (serial <= 0) {
        archivi::AvvisoServizio(u"Indicare Almeno un parametro di ricerca!!"_s);
        return false;
    }
    frame::CursoreOccupato cursore;
    try {
        SearchResult.close();
        db_.close();
        db_ = dao::Database::open(DatabaseName.trimmed());
        // A placeholder can stand only for a value, so the table name is joined in; it is one of
        // the two fixed names above.
        SearchResult = db_.openRecordset(u"SELECT colore AS codice, des_colore AS descrizione FROM "_s + tabella +
                                             u" WHERE Serial = ?"_s,
                                         {serial}, dao::RecordsetType::Snapshot);
        return !SearchResult.eof();
    } catch (const dao::Error& e) {
        frame::Log(u"CSearchColore"_s, u"SEARCH"_s, e.description());
        return false;
    }
}
