#pragma once
// One order of an uploaded mobile order document turned into order-choice records: its customer
// found (by its whole code, or a device's new customer by its search key) or created, every line's
// article resolved from the barcode the mobile export wrote, then the records handed to the order
// download, which stores and prints the order in the mobile company.
//
// Every refusal appends its reason to gErroreServer and ends the order with nothing handed over.

#include "orders/Scarico.h"
#include "platform/dao/Dao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CDMOrdine;
struct CDMOrdineDettaglio;

namespace server {

// The articles of one company database, read once and kept while a file is handled, so a large
// upload costs one read of the archive instead of several look-ups per line. Articles created on
// the way are added.
class ArticoliMobile {
public:
    // azienda: the mobile company's code; lunghezza: the article barcode length setting (a text
    // that is no number counts as below 8); multiAzienda: the fair has several companies, so the
    // export appended the company code to each barcode.
    ArticoliMobile(const QString& percorsoDatabase, const QString& azienda, const QString& lunghezza,
                   bool multiAzienda);

    // The serial of the one article the barcode names in any form the export writes; 0 when none,
    // -1 when several do and the line's code does not tell them apart.
    qint32 Cerca(const QString& barcode, const QString& codiceRiga);
    // An article created for a line.
    void Aggiungi(qint32 serial, const QString& codice, const QString& esteso);
    bool Lungo() const { return lungo_; }
    // One read-only connection to the company database, kept with the articles for the look-ups of
    // the same file.
    dao::Database& Database();

private:
    struct Articolo {
        QString codice;
        bool conEsteso = false;
    };
    void Carica();
    static QString ChiaveEsteso(const QString& testo);
    void Candidati(const QString& barcode, QList<qint32>& trovati) const;

    dao::Database db_;
    QString percorso_;
    QString azienda_;
    bool lungo_ = false;
    bool multi_ = false;
    bool caricato_ = false;
    QHash<qint32, Articolo> perSerial_;
    QHash<QString, QList<qint32>> perEsteso_;
    QHash<QString, qint32> perCodice_;  // codes upper-cased
};

// The quantity-type code and the quantity of the record for a line's unit and quantities; false
// (with the reason) when the line cannot be taken as it is.
struct UnitaRiga {
    QString TipoQta;
    QString Qta;
    QString errore;
};
bool ConvertiUnita(const CDMOrdineDettaglio& riga, UnitaRiga& esito);

// The sales-area code of the record: the last three characters of a list of three or more, a list
// of one or two read as a number of three digits.
QString CodiceAreaRecord(const QString& listino);

// The customer step: the order's customer gets its archive serial and code. False with the reason
// in gErroreServer.
// db: an open connection to the company database, or none.
bool ClienteOrdine(CDMOrdine& ordine, const QString& udid, dao::Database* db = nullptr);
// The search key under which a device's new customer is stored and found again.
QString ChiaveClienteNuovo(const QString& udid, const QString& codice);

// The customer step and the line steps: scelte gets one blank record, then one per line. False
// with the reason in gErroreServer; true with only the blank record for an order without lines.
bool PreparaScelte(CDMOrdine& ordine, const QString& udid, ArticoliMobile& articoli,
                   std::vector<RecordR5>& scelte);

// Hands the records of one order to the download (gScelteServer, then the order window of the
// server). Replaceable so the records can be checked where the download is not there.
using Consegna = std::function<void(const CDMOrdine& ordine)>;
void ImpostaConsegna(Consegna consegna);

// The whole order step: prepare, clear the current order, hand over, reset gScelteServer.
// True when records were handed over.
bool EseguiOrdine(CDMOrdine& ordine, const QString& udid, ArticoliMobile& articoli);

// The machine's failure that ended the last order of EseguiOrdine, when the machine failed it:
// an engine's number its failure text carries decides (a system number is the machine's; one that
// only the order's data give, a text too long or a key taken, is the order's own); else the
// system error that the step that failed (the customer, a line, the hand-over) met. A system error
// that an earlier step met and went past is not the order's failure.
std::optional<dao::Error> GuastoDellOrdine();

// The colours of the last order handed over that the article/colour check did not find (the list
// the desktop's download shows as "Elenco Colori Inesistenti"), each as the check wrote it.
QStringList ColoriInesistenti();

}  // namespace server
