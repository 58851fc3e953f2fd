#pragma once
// The customer card's work without the window: the checks of a card, the numbering of new
// customers, the new row, the change of a row and of the same customer's rows in the linked
// companies. The card fills a SchedaCliente from its controls and calls these; the server program
// reaches them through the card loaded hidden.

#include "archives/LinguaCliente.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace ModuloClienti {

// The card's values as its controls hold them (texts as typed, not trimmed).
struct SchedaCliente {
    QString mastro;  // the first two characters of the chosen ledger-account entry; empty: none
    QString attivita, ragSoc1, ragSoc2, lineaCliente, indirizzo, banca1, banca2, cap, localita, provincia,
        nazione, telefono, fax, codFiscale, pIva, classe, rappr, abbonamento, areaVend, divisa;
    std::optional<QString> pagamento, agente, spedizioniere;  // codes of the chosen entries
    QString testoAgente;                                      // what the agent list shows
    std::optional<archivi::LinguaCliente> lingua;
    std::optional<QString> linea;  // code of the chosen line
    bool listaLinee = false;       // the line list has entries
    QString lineaAgente;           // line of the chosen agent among the company's agents
};

// What the save reads besides the card.
struct Contesto {
    bool clientiPerLinea = false;     // the active fair keeps customers per line
    bool obbAgente = false;           // general parameters of the company
    bool obbNazione = false;
    bool obbCodFis = false;
    bool stagioniPrecedenti = false;  // the card shows the previous seasons instead of the bank
    QString codiceIPOD;               // stored with a new row (unattended creation)
};

// The first check the card fails, 1 to 7 (0: none), and its box and server texts.
int Controlla(const SchedaCliente& s, const Contesto& c);
QString TestoControllo(int controllo);
QString TestoServerControllo(int controllo);

// True when the chosen agent belongs to another line than the customer and the user is to be
// asked whether that is meant.
bool LineaAgenteDiversa(const SchedaCliente& s, const Contesto& c);

// The sub-account of a number: "n" and at least four digits.
QString Sotconto(qint32 numero);

// The next customer number: read and advanced in one write transaction of the configuration
// database, so two stations never draw one number. A row holding 0 or Null is advanced in place.
// Nothing when the database or its table can't be read; errore then says why.
std::optional<qint32> ProgressivoCliente(QString* errore = nullptr);
// The same inside the caller's open write transaction of the configuration database: the number
// lasts only when the caller commits.
qint32 ProgressivoCliente(dao::Database& configurazione);

// How many codes the save tries when the ones it draws are taken already.
constexpr int kTentativiCodice = 20;

struct Esito {
    bool registrato = false;
    // Refused or failed: nothing of the card was stored and the card stays open to be corrected.
    bool rifiutato = false;
    QString campo;  // the column whose value does not fit, when that was the refusal
    qint32 ClienteSerial = 0;
    QString Cliente;  // activity, CR, first name, blank, second name, as stored
    QString ClienteCodice;
    QString ClienteMastro;
};

// The first value longer than its field of Clienti, as "caption (n)"; empty when all fit.
QString CampoTroppoLungo(dao::Database& db, const SchedaCliente& s, const Contesto& c);

// A new customer of the current company. Failures are reported (box, or the server text and the
// log in the server program) and nothing is stored. The number is drawn in the transaction that
// stores the row: a failed save leaves the counter as it was.
Esito RegistraNuovo(const SchedaCliente& s, const Contesto& c);

// A change of the customer with this serial, then of its rows in the linked companies of the
// fair (their own codes kept). A row not found writes nothing.
Esito RegistraModifica(qint32 serial, const SchedaCliente& s, const Contesto& c);

// The linked customers of a customer of the current company: "company code" + "customer code"
// of every other member of its group, in the order of the group's index.
QStringList ClientiCollegati(const QString& codiceCliente);

// Reports a failed write: the description and "Attenzione: L' aggiornamento del database è
// fallito." on the desktop; the server error text and the log in the server program.
void SegnalaErroreScrittura(const QString& descrizione);

// Company codes that may become part of a path: letters and digits only.
bool CodiceAziendaValido(const QString& codice);

}  // namespace ModuloClienti
