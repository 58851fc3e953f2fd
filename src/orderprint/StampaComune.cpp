/*
 * Answers small questions from a record, the print parameters and the current company's entry,
 * giving an empty text or 0 when nothing is found.
 */
#include "orderprint/StampaComune.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"

namespace ModuloOrdine::stampa {

QString Testo(const dao::Recordset& rs, const QString& campo) {
    if (rs.fieldIndex(campo) < 0) return {};
    const QVariant v = rs.value(campo);
    return dao::isNull(v) ? QString() : v.toString();
}

QString Modello() {
    return gParametriStampa.ReportStampa.trimmed().toUpper();
}

QString Ragione() {
    auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    return a ? a->ragioneSociale.toUpper() : QString();
}

int Tipologia() {
    auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    return a ? a->Tipologia : 0;
}

// The name is cut before the search, so with 10 characters "CARVENO" matches only when it starts
// within the first four; `parola` must be upper case.
bool NeiPrimi(const QString& parola, int caratteri) {
    return Ragione().left(caratteri).contains(parola);
}

}  // namespace ModuloOrdine::stampa
