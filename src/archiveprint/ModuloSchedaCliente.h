#pragma once
// The customer card: the one-page sheet of one customer of the working company. Fills the single
// row of the run's work table TR_SchedaCliente from the company database, records the card in
// clientiSchedati for the firms that count carded customers, and names the template to print.

#include <QString>

namespace dao {
class Database;
}

namespace ModuloSchedaCliente {

// The card code without asterisks: company code as two digits, area number as three ("000" when
// empty) and the trimmed customer code; shorter than 15 characters it is filled with "0" to 15
// and its 15th character becomes the length of the customer code.
QString CodiceSchedaCliente(const QString& area, const QString& cliente, const QString& azienda);

// The agent's ("A") or carrier's ("S") name, or the payment term's ("P") description in the
// customer's language (customers' numbering, "2" English to "5" Spanish; blank, "1", "6" and any
// other: the Italian one), trimmed; empty for a blank code, another kind or a code not found.
QString CercaDescrizione(dao::Database& db, const QString& codice, const QString& tipo, const QString& lingua);

// The sales area as the card prints it: the entry's text up to its " ---- " separator, trimmed.
QString Collezione(const QString& voce);

// The template of the working company: "schedaclienteDRAVIN.rpt" for DRAVIN, else "schedacliente.rpt".
QString Modello(const QString& azienda);

struct Richiesta {
    QString cliente;  // the customer code, the key of Clienti
    QString azienda;  // the working company's code
    QString voceArea;  // the text of the chosen sales-area entry (empty: none)
    QString area;  // its area number as text (empty: none)
};

enum class Esito { Fatto, ClienteNonTrovato, Errore };

// Fills TR_SchedaCliente of the work database (its old row removed) and, for GRELDANO and DUVE,
// keeps the customer's clientiSchedati row of the active fair. A value that cannot be read or
// written is logged and left out, as the card has always done; a row that cannot be saved
// answers Errore (the reason in `errore`).
Esito PreparaScheda(const QString& databaseLavoro, const Richiesta& r, QString* errore = nullptr);

}  // namespace ModuloSchedaCliente
