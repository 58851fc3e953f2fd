#pragma once
// The terminal operators of table Operatori of terminal.mdb: read, checked, written, deleted.

#include "platform/dao/Dao.h"

#include <QString>

#include <vector>

namespace ModuloOperatori {

struct Operatore {
    QString codice, nominativo;
};

// Every operator, by code.
std::vector<Operatore> CaricaOperatori(dao::Database& terminale);

// Empty when code and name can be stored; otherwise the refusal, naming the field.
QString Controlla(const Operatore& op);

// Stores one operator trimmed: a new one (codiceEsistente empty; a code already present throws
// the engine's duplicate-key error) or the change of the one with that code.
void RegistraOperatore(dao::Database& terminale, const QString& codiceEsistente, const Operatore& op);

void EliminaOperatore(dao::Database& terminale, const QString& codice);

}  // namespace ModuloOperatori
