#pragma once
// The article card's save, the blank price rows of a new article and the price-row editor's
// checks and writes, apart from any window.

#include "base/Lingue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ModuloArticolo {

// The description column of the components (Composizioni) in the user-interface language.
QString ColonnaComponente(LinguaUtente lingua);

// What the card holds when it is saved; the save writes its defaults back into it.
struct SchedaArticolo {
    QString serial;
    QString codice;
    QString descr1;
    QString descr2;
    QString um;
    std::array<QString, 6> perc;
    std::array<QString, 6> comp;  // the chosen component item; its first two characters count
    std::array<QString, 2> peso;
    QString pesoOz;
    std::array<QString, 3> alt;  // heights, then the minimum production
    QString altYd;
    QString taglia;
    bool serieObbligatoria = false;
    QString serialEsteso;
};

// Refusals show their message and answer false with the name of the field to focus in
// *campo ("txtSerial", "txtCodiceArticolo", "txtSerialEsteso", ...).
bool RegistraArticolo(SchedaArticolo& scheda, bool articoloRegistrato, QString* campo = nullptr);

// A stored percentage ("  5%") or a typed one as the text the column takes: "  5%".
QString FormatoPercentuale(const QString& testo);

// One blank row in every price list of the collections given (codes compared whole, without
// regard to case), in one transaction; a list that already has the article's blank row keeps
// it. A failure writes nothing and answers false with the database's text in *errore.
bool CreaPrezzi(qint32 serial, const QStringList& collezioni, QString* errore = nullptr);

// A typed price: at most 8 characters, digits and one comma, not beginning with 0 or comma.
bool ControllaPrezzo(const QString& testo);

// One price row of the article as the price-row editor lists it.
struct RigaPrezzo {
    QString descrizione;  // collection, grouping description, currency/unit
    QString tipoColore;
    QString codiceCosto;
    QString prezzo;
    QString codice;  // the price list's number
    QString codList, raggr, divisa, um;
};

std::vector<RigaPrezzo> CaricaPrezzi(qint32 serial, const QStringList& collezioni);
// Writes the row's type, cost and price over the stored row with the key it was read with;
// answers false with the database's text when the table refuses it.
bool ScriviPrezzo(qint32 serial, const RigaPrezzo& letta, const RigaPrezzo& nuova, QString* errore);
// A further blank row of the same price list; refused (false, *errore) when the row is
// incomplete (message shown) or the list already holds the article's blank row.
bool CopiaRigaPrezzo(qint32 serial, const RigaPrezzo& riga, QString* errore);

}  // namespace ModuloArticolo

#include <optional>

namespace ModuloArticolo {

// The card's own checks before its save, in the card's order: the message and the field to
// focus of the first that fails. The extended barcode's length is checked only when asked
// ("Conferma") and the configured length is 8 or more.
struct Rifiuto {
    QString messaggio;
    QString campo;
};
std::optional<Rifiuto> ControllaScheda(const SchedaArticolo& s, bool controllaBarcode, int lunghezzaBarcode);

// The configured length of the extended barcode; blank or not a number: 0.
int LunghezzaBarcode();

}  // namespace ModuloArticolo

namespace ModuloArticolo {

// The article of the code with every price row of its serial, in one transaction; false with
// the database's text when nothing could be deleted (the rows stay as they were).
bool CancellaArticolo(const QString& codice, QString* errore = nullptr);
// The serial of the article of the code; 0 when there is none.
qint32 SerialDaCodice(const QString& codice);

}  // namespace ModuloArticolo
