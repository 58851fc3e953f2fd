/*
 * Builds the collection errors, pairing each number that callers test with a message naming the
 * offending key or position.
 */
#include "model/ErroreCollezione.h"

ErroreCollezione::ErroreCollezione(int numero, const QString& descrizione)
    : std::runtime_error(descrizione.toStdString()), numero_(numero), descrizione_(descrizione) {}

ErroreCollezione ErroreCollezione::chiaveDuplicata(const QString& chiave) {
    return ErroreCollezione(
        ChiaveDuplicata,
        QStringLiteral("This key is already associated with an element of this collection (%1).")
            .arg(chiave));
}

ErroreCollezione ErroreCollezione::chiaveMancante(const QString& chiave) {
    return ErroreCollezione(
        ArgomentoNonValido,
        QStringLiteral("Invalid procedure call or argument: no element with key '%1'.").arg(chiave));
}

ErroreCollezione ErroreCollezione::posizioneMancante(int posizione) {
    return ErroreCollezione(IndiceFuoriIntervallo,
                            QStringLiteral("Subscript out of range (%1).").arg(posizione));
}
