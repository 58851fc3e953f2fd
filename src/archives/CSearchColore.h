#pragma once
// A colour by its serial: the article-colour links (SEARCH) or the alphanumeric colours and
// series (SEARCHALFANUM). No method raises; a failed search answers false.

#include "platform/dao/Dao.h"

#include <QString>

class CSearchColore {
public:
    CSearchColore() = default;
    ~CSearchColore();
    CSearchColore(const CSearchColore&) = delete;
    CSearchColore& operator=(const CSearchColore&) = delete;

    QString DatabaseName;
    QString CodiceArticolo;
    QString CodiceColore;
    qint32 serialColore = 0;
    qint32 serialColoreAlfaNumerico = 0;
    // Columns codice and descrizione of the row found.
    dao::Recordset SearchResult;

    bool SEARCH();
    bool SEARCHALFANUM();

private:
    bool Cerca(const QString& tabella, qint32 serial);
    dao::Database db_;
};
