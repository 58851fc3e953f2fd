/*
 * Keeps the article windows' shared values and answers which collections the current company has,
 * either straight from the active fair or from the lookup lists already built for it. Both answers
 * are trimmed and free of blanks and repeats, and are empty when there is no fair or no current
 * lists. An exception while reading the fair is logged and the codes gathered until then are
 * returned.
 */
#include "archives/GlobaliArticoli.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "schema/ModuleMainSchema.h"

QString gModalitaArticolo;
qint32 gSerialArticoloCorrente = 0;

namespace archivi {

QStringList CollezioniFieraAttiva() {
    QStringList out;
    try {
        auto fiera = gApplicazione->Manifestazione();
        if (!fiera) return out;
        for (const auto& voce : fiera->AziendeManifestazione()) {
            if (voce->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
            const QString c = voce->collezione.trimmed();
            if (!c.isEmpty() && !out.contains(c)) out << c;
        }
    } catch (const std::exception& e) {
        frame::Log(QStringLiteral("GlobaliArticoli"), QStringLiteral("CollezioniFieraAttiva"),
                   QString::fromUtf8(e.what()));
    }
    return out;
}

QStringList CollezioniCorrenti() {
    QStringList out;
    if (!gComboAziendaCorrente) return out;
    for (const QString& c : gComboAziendaCorrente->Collezioni())
        if (!c.trimmed().isEmpty() && !out.contains(c.trimmed())) out << c.trimmed();
    return out;
}

// One quote is dropped at each end, with the blanks outside and inside it: 'A1',, ' B2 ' gives A1
// and B2. Repeats stay, and a comma between quotes still separates.
QStringList CollezioniDaTesto(const QString& testo) {
    QStringList out;
    for (QString parte : testo.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        parte = parte.trimmed();
        if (parte.startsWith(QLatin1Char('\''))) parte.remove(0, 1);
        if (parte.endsWith(QLatin1Char('\''))) parte.chop(1);
        parte = parte.trimmed();
        if (!parte.isEmpty()) out << parte;
    }
    return out;
}

QString DatabaseAziendaCorrente() {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente));
}

void ResetGlobaliArticoli() {
    gModalitaArticolo.clear();
    gSerialArticoloCorrente = 0;
}

}  // namespace archivi

#include "platform/Ui.h"

namespace archivi {

void AvvisoServizio(const QString& testo) {
    if (gModalitaServer) {
        // gErroreServer holds one text, so a later notice replaces an earlier one.
        gErroreServer = testo;
        frame::Log(QStringLiteral("archivi"), QStringLiteral("AvvisoServizio"), testo);
        return;
    }
    platform::Ui::messageBox(testo, platform::vbOKOnly | platform::vbSystemModal);
}

}  // namespace archivi
