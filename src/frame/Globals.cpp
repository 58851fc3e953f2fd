/*
 * Holds the server flag that picks the caption, and the replaceable hook that Log writes through.
 */
#include "frame/Globals.h"

#include <QDebug>

bool gModalitaServer = false;

namespace frame {

namespace {
// Built on first use, so logging during static initialisation works too.
LogHook& hook() {
    static LogHook h;
    return h;
}
}  // namespace

QString TitoloProgramma() {
    return gModalitaServer ? QStringLiteral("SRVORVELPRO") : QStringLiteral("ORVELPRO");
}

// Passing an empty hook sends Log back to qWarning.
void SetLogHook(LogHook h) {
    hook() = std::move(h);
}

void Log(const QString& modulo, const QString& procedura, const QString& testo) {
    if (hook())
        hook()(modulo, procedura, testo);
    else
        qWarning().noquote() << modulo << procedura << testo;
}

void ResetGlobals() {
    gModalitaServer = false;
}

}  // namespace frame
