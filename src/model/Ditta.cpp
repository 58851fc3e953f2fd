#include "model/Ditta.h"

#include "base/Globals.h"
#include "model/CORVEL.h"

namespace model {

bool Ditta(const QString& codiceAzienda, const QString& prefisso) {
    try {
        const auto a = gApplicazione->Aziende().Item(codiceAzienda.trimmed());
        return a && a->ragioneSociale.toUpper().startsWith(prefisso);
    } catch (const std::exception&) {
        return false;  // no company can be read without the configuration database
    }
}

bool DittaCorrente(const QString& prefisso) {
    return Ditta(gAziendaCorrente, prefisso);
}

}  // namespace model
