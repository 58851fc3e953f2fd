#include "exchange/scarico/Scarico.h"

#include "base/Globals.h"
#include "platform/Paths.h"

namespace scarico {

QString PercorsoR5() {
    return platform::Paths::toHost(QStringLiteral("c:\\windows\\r5.dat"));
}

QString PercorsoR5Programma() {
    return platform::Paths::programDir() + QStringLiteral("/r5.dat");
}

QString PercorsoDenso() {
    return platform::Paths::toHost(QStringLiteral("c:\\r5.dat"));
}

QString PercorsoTrasferimentoDenso() {
    return platform::Paths::toHost(QStringLiteral("c:\\densotrasf.lck"));
}

// The staging databases follow the data folder: the server start refreshes terminalsrv.mdb there,
// so the download and the start work on one file whatever the data folder is.
QString PercorsoStaging() {
    return platform::Paths::toHost(gPercorsoDati + (gModalitaServer ? QStringLiteral("\\terminalsrv.mdb")
                                                                    : QStringLiteral("\\terminal.mdb")));
}

}  // namespace scarico
