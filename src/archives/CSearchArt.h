#pragma once
// Article look-ups of a company database for the search dialog, the card's save, the imports and
// the server pass. No method raises: a search answers false, a number -9 on failure.

#include "archives/CDMOrdineDettaglio.h"
#include "platform/dao/Dao.h"

#include <QString>

class CSearchArt {
public:
    CSearchArt() = default;
    ~CSearchArt();
    CSearchArt(const CSearchArt&) = delete;
    CSearchArt& operator=(const CSearchArt&) = delete;

    QString DatabaseName;
    QString CodiceArticolo;
    QString DescrizioneArticolo;
    bool Initial = false;
    // Articolo, descrizione, descrizione2 and Serial of the hits, in description order.
    dao::Recordset SearchResult;

    // Code contained anywhere, description from the start (Initial) or anywhere; both texts as
    // typed, with "*" and "?" as wildcards.
    bool SEARCH();
    int getMaxSerial();
    // The same on a connection the caller holds (inside its own transaction).
    static int getMaxSerial(dao::Database& db);
    int getSerialBySerialEsteso(const QString& serialEsteso);
    // Serial of the article whose code is exactly the one given; -9 when there is none.
    int getSerialByCodice(const QString& codice);
    // The article of a mobile order line with a blank price row in every price list, all or
    // nothing; answers its serial, or -9 with the reason in gErroreServer.
    int creaArticolAsServer(const CDMOrdineDettaglio* cdmOrdDett);

private:
    bool Apri();
    void Chiudi();
    dao::Database db_;
};
