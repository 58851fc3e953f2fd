#pragma once
// Loaders of the XML master-data import. Each takes at most one batch of records from the front
// of its list, writes them on the connection given (the import's one transaction: a failure undoes
// the whole run, not just the batch), removes each once written, counts it on the progress label
// and logs its start, end and any failure. The first call of a section (append false) empties the
// section's table(s) first. A loader answers false after a failure, with the failing record still
// first in its list.

#include "exchange/importazione/RecordXML.h"
#include "exchange/importazione/Tracciati.h"
#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLabel;

namespace TracciatiImport {

// Number of the errors the import and its loaders raise themselves.
constexpr qint64 kErroreXML = -2147221503LL;

using ErroreXML = Tracciati::ErroreImport;

// The value cut to the column's size; an empty value becomes blanks as wide as the column.
QString AdattaLunghezza(const QString& valore, int dimensione);

// A line of the import in the session log, also kept among the lines of the current run.
void LogXML(const QString& riga);
// The lines logged since the run began; the driver clears them when it starts.
QStringList& RigheLogXML();

bool ImportaConfigurazioneIOSXML(dao::Database& configurazione, RecordXML::Elenco<RecordXML::Parametro>& parametri,
                                 bool append, int batch, QLabel* progress);
bool ImportaSpedizionieriXML(dao::Database& db, RecordXML::Elenco<RecordXML::Spedizioniere>& spedizionieri,
                             bool append, int batch, QLabel* progress);
bool ImportaPagamentiXML(dao::Database& db, RecordXML::Elenco<RecordXML::Pagamento>& pagamenti, bool append,
                         int batch, QLabel* progress);
bool ImportaReseXML(dao::Database& db, RecordXML::Elenco<RecordXML::Resa>& rese, bool append, int batch,
                    QLabel* progress);
bool ImportaAgentiXML(dao::Database& db, RecordXML::Elenco<RecordXML::Agente>& agenti, bool append, int batch,
                      QLabel* progress);
// nazioni: nation code -> description; absent or empty leaves the customer's code as it is.
bool ImportaClientiXML(dao::Database& db, RecordXML::Elenco<RecordXML::Cliente>& clienti, bool append, int batch,
                       const RecordXML::Codici* nazioni, QLabel* progress);
// What the article loader keeps between the batches of one section on one connection: its tables
// open and the composition codes already in the table, so a batch neither opens them nor reads
// the codes again. Without it each call opens and reads them afresh.
class CaricoArticoli {
public:
    CaricoArticoli();
    ~CaricoArticoli();
    CaricoArticoli(const CaricoArticoli&) = delete;
    CaricoArticoli& operator=(const CaricoArticoli&) = delete;
    struct Dati;
    Dati& dati();

private:
    std::unique_ptr<Dati> d_;
};
bool ImportaArticoliXML(dao::Database& db, RecordXML::Elenco<RecordXML::Articolo>& articoli, bool append, int batch,
                        QLabel* progress, CaricoArticoli* stato = nullptr);
// colori: true for colours (serial below 800000), false for series (800000 and above).
bool ImportaColoriAlfanumericiXML(dao::Database& db, RecordXML::Elenco<RecordXML::ColoreAlfaNumerico>& elementi,
                                  bool append, int batch, bool colori, QLabel* progress);
bool ImportaVariantiCommercialiXML(dao::Database& db, RecordXML::Elenco<RecordXML::VarianteCommerciale>& varianti,
                                   bool append, int batch, QLabel* progress);
bool ImportaMaggiorazioniXML(dao::Database& db, RecordXML::Elenco<RecordXML::Maggiorazione>& maggiorazioni,
                             const RecordXML::Codici* codiciMaggiorazioni, bool append, int batch,
                             QLabel* progress);
bool ImportaListiniXML(dao::Database& db, RecordXML::Elenco<RecordXML::Listino>& listini, bool append, int batch,
                       const RecordXML::Codici* codiciMaggiorazioni, QLabel* progress);
// Makes sure the surcharge rows of an article in a list begin with the copy of its base price
// ("m" with the letter a); raises the letter by one when it writes that row. Raises on a check
// that fails.
void ImportaPrezziVariantiXML(dao::Database& db, qint32 serialArticolo, const RecordXML::Listino& listino,
                              const RecordXML::Prezzo& prezzo, int& codiceCosto);

}  // namespace TracciatiImport
