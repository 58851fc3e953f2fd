/*
 * Builds the translated texts that tell the user why a print failed and, where there is a remedy,
 * what to do about it. TestoErroreStampante is the way in from the report engine's error codes and
 * picks the matching text.
 */
#include "reports/CodaStampa.h"

#include "base/Traduzione.h"
#include "platform/report/Report.h"
#include "reports/Stampante.h"

using namespace Qt::StringLiterals;

namespace reports {

// The text is translated before the name goes in, so the translation is asked for the same wording
// whatever the printer; a translated text must keep its %1.
QString TestoStampanteNonAccetta(const QString& stampante) {
    return ModuleMain::TraduciTesto(u"La stampante %1 non accetta stampe: la sua coda le rifiuta."_s).arg(stampante) +
           u'\n' +
           ModuleMain::TraduciTesto(u"Far riattivare la coda della stampante, oppure indicare in Orvel.ini, sezione "
                                    "GENERAL, alla voce Stampante un'altra stampante o una cartella."_s);
}

// An empty name needs a sentence of its own, as there is nothing to put in place of %1.
QString TestoServerNonRisponde(const QString& stampante) {
    const QString motivo =
        stampante.isEmpty()
            ? ModuleMain::TraduciTesto(
                  u"La stampante predefinita non ha preso la stampa: il server di stampa non risponde."_s)
            : ModuleMain::TraduciTesto(u"La stampante %1 non ha preso la stampa: il server di stampa non risponde."_s)
                  .arg(stampante);
    return motivo + u'\n' +
           ModuleMain::TraduciTesto(u"Controllare che il server di stampa (CUPS) sia avviato e risponda, oppure "
                                    "indicare in Orvel.ini, sezione GENERAL, alla voce Stampante un'altra stampante "
                                    "o una cartella."_s);
}

QString TestoStampaInterrotta() {
    return ModuleMain::TraduciTesto(u"Stampa interrotta: e' stato chiesto l'arresto del programma."_s);
}

QString TestoErroreStampante(int codice, const QString& stampante) {
    switch (codice) {
    case report::errQueueRefused: return TestoStampanteNonAccetta(stampante);
    case report::errPrintServerSilent: return TestoServerNonRisponde(stampante);
    case report::errStopped: return TestoStampaInterrotta();
    case report::errPrinter: return TestoStampanteNonDisponibile(stampante);
    // An empty result tells the caller that the error is not one of the printer's, so this must
    // not become a general message.
    default: return {};
    }
}

}  // namespace reports
