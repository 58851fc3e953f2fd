#pragma once
// Small reads shared by the confirmation's procedures: texts of a record (Null reads as empty),
// the template in use and the firm switches on the current company's name.

#include "model/Ditta.h"
#include "platform/dao/Dao.h"

#include <QString>

namespace ModuloOrdine::stampa {

// The text of a field; Null, or a field the record lacks, reads as empty.
QString Testo(const dao::Recordset& rs, const QString& campo);
inline QString Testo(const dao::Recordset& rs, const char* campo) {
    return Testo(rs, QString::fromLatin1(campo));
}

// The print template: ParametriStampa.ReportStampa trimmed and upper-cased.
QString Modello();

// The current company's name upper-cased (not trimmed), and its type (0 when unknown).
QString Ragione();
int Tipologia();
// The name holds `parola` within its first `caratteri` characters.
bool NeiPrimi(const QString& parola, int caratteri);
inline bool Carveno() {
    return NeiPrimi(QStringLiteral("CARVENO"), 10);
}
inline bool Dravin() {
    return model::DittaCorrente(QStringLiteral("DRAVIN"));
}

}  // namespace ModuloOrdine::stampa
