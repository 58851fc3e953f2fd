#pragma once
// Order entry's module: the price look-ups of an article, the next order number, and the reading
// of price and quantity texts.

#include "base/Lingue.h"
#include "orders/Griglia.h"
#include "orders/ListinoArticolo.h"
#include "orders/Ordine.h"
#include "platform/dao/Dao.h"

#include <QString>

#include <optional>
#include <vector>

// One line of the price rows last listed: colour type and cost code (one character each, blank
// when empty) and the price part of the line (empty for a zero price).
struct RigaPrezzo {
    QString TipoColore = QStringLiteral(" ");
    QString CodiceCosto = QStringLiteral(" ");
    QString Prezzo;
};

namespace ModuloOrdine {

// While one lives on this thread, the price lists of each sales area and the cost texts of each
// company are read once, not once per line: for a run of orders (an upload of the server) during
// which neither is changed. Scopes nest.
class LettureRicordate {
public:
    LettureRicordate();
    ~LettureRicordate();
    LettureRicordate(const LettureRicordate&) = delete;
    LettureRicordate& operator=(const LettureRicordate&) = delete;
};

// The first price list of the sales area (current company's rows, in key order) in which the
// article has a price row. The article is looked up by code only when the serial is 0. Databases
// given stay open; those not given are opened and closed here. Blank when none; never fails.
ListinoArticolo CercaListinoArticolo(const QString& codiceArea, const QString& articolo, int serial,
                                     dao::Database* dbAzienda = nullptr, dao::Database* dbTerminale = nullptr);

// The collection of an article in a sales area of a company, else the first collection of the
// terminals' price rows of that company and article; " " when none. Never fails. Databases given
// stay open (a download looks up many articles); those not given are opened and closed here.
QString CercaCollezioneArticolo(const QString& azienda, const QString& codiceArea, int serial,
                                dao::Database* dbAzienda = nullptr, dao::Database* dbTerminale = nullptr);

// The price rows of an article in one price list, one text line each, joined by carriage returns,
// and gRigaPrezzo rebuilt to match (element k for line k). Never fails: empty text instead.
QString ElencoPrezziArticolo(dao::Database& db, const QString& collezione, const QString& raggr,
                             const QString& divisa, const QString& um, const QString& articolo,
                             const QString& tipoColore, const QString& codiceCosto, const QString& colore,
                             bool mostraCodici, LinguaCliente lingua, double quantita);

// The design recorded for an alphanumeric colour or series code, trimmed; empty when none.
QString CercaDisegnoColore(dao::Database& db, const QString& colore);

// A stored price or bound as a number, read as every price of the system is read: with the
// regional settings (Italian: "12,50" and "1.250,00"; a point is a thousands mark wherever it
// stands, so "12.50" is 1250 and "1.234" is 1234). Blanks around it are skipped; a text that is
// no number gives nothing.
std::optional<double> LeggiImporto(const QString& testo);

// A quantity as the grid holds it (decimal comma, whatever the machine's locale).
std::optional<double> LeggiQuantita(const QString& testo);
// A quantity written for the grid by the same rule: the plain number with a decimal comma
// (1,5; 7; 1234,25), whatever the locale.
QString TestoQuantitaGriglia(double quantita);

// The price of one price line as shown (description, price column, optional surcharge): the
// price part whole, without the description and the surcharge; empty when the line shows no
// price. A text of several lines has no single price: empty.
QString PrezzoDellaRiga(const QString& riga);

// The next number of the current customer's series: the ledger account of the current customer's
// account (and the current line, when one is chosen) sets gSerieOrdine, and the number is one more
// than the larger of the series' largest stored number (every fair of the company database) and
// the account's starting number; the starting number itself while the series is empty. With no
// matching account there is no number: the empty text, and why in *motivo.
QString NuovoNumeroOrdine(QString* motivo = nullptr);

// One entry of the hidden sorted list of the order's lines: article (18), series (7) and colour
// (12) run together, and the grid row.
struct VoceListRighe {
    QString testo;
    int riga = 0;
};

// The filled grid rows (up to the first blank article) as sorted entries: by text without regard
// to case, rows of equal text in grid order.
std::vector<VoceListRighe> OrdinaRighe(const Griglia& griglia);

// Appends the order's lines from the grid, in article, series and colour order, each completed
// with its price list in the order's sales area (ordine.codiceArea must be set), closing each
// article (or article and series) group with a "T+CC" line when the company's parameters ask for
// it, and marking metre and yard lines of production. For a company of type 2 an article cell
// holding a second code after a carriage return is resolved in the grid. A quantity that cannot be
// read, or a price the order line cannot hold, refuses the whole set naming the row. The sorted
// entries are left in *listRighe when given.
EsitoOrdine RigheDaGriglia(Griglia& griglia, Ordine& ordine, dao::Database& dbAzienda, dao::Database& dbTerminale,
                           bool produzione, std::vector<VoceListRighe>* listRighe = nullptr);

// The current company's name upper-cased, and its type; empty and 0 when it is unknown.
QString NomeAziendaCorrente();
int TipologiaAziendaCorrente();

}  // namespace ModuloOrdine
