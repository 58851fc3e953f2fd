#pragma once
// The stored orders of the active fair in the current company's database, found by customer,
// agent, order date and the to-be-corrected mark; and the lists those filters are chosen from.

#include <QString>
#include <QStringList>

#include <vector>

namespace RicercaOrdini {

// An empty text sets no filter.
struct Filtro {
    QString CodiceCliente;
    QString CodiceAgente;
    QString Data;  // "dd/mm/yyyy"
    bool DaRettificare = false;
};

struct OrdineTrovato {
    QString Serie;
    qint32 Numero = 0;
    QString Data;     // "dd/mm/yyyy"
    QString Cliente;  // both name lines
    QString Agente;   // empty when the agent is not on file
};

// One entry of a filter list: the text shown and the code it stands for.
struct Voce {
    QString Testo;
    QString Codice;
};

// The customers with orders in the active fair (with separate customers per line, the name
// followed by the line), their agents, and the order dates as "dd/mm/yyyy" (ascending as stored).
// Empty lists when the database or its tables cannot be read.
std::vector<Voce> Clienti();
std::vector<Voce> Agenti();
QStringList Date();

// The orders matching every filter given, newest date first. Empty when none or when the query
// fails (the failure goes to the log).
std::vector<OrdineTrovato> Cerca(const Filtro& filtro);

}  // namespace RicercaOrdini
