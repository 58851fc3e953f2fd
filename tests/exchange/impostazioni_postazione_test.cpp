// A station whose settings name another data folder (shared with other stations) still reads its
// own keys (printer, terminal line, zip limits) from its own settings file, the one the settings
// object reads: never from an Orvel.ini that happens to sit in the data folder.

#include "base/FileINI.h"
#include "base/Globals.h"
#include "exchange/scarico/ImpostazioniTerminale.h"
#include "platform/ProfileIni.h"
#include "reports/Stampante.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <functional>

namespace {

class ImpostazioniPostazione : public RootedTest {};

TEST_F(ImpostazioniPostazione, OgniChiaveDallaStessaImpostazioneDellaPostazione) {
    const struct {
        const char* chiave;
        std::function<QString()> leggi;
    } casi[] = {
        {"Stampante", [] { return reports::ImpostazioneStampante(); }},
        {"ComAttesa", [] { return scarico::ImpostazioneTerminale(QStringLiteral("ComAttesa"), QStringLiteral("120")); }},
    };
    const QString condivisa = QStringLiteral("C:\\CONDIVISA");
    host(condivisa + QStringLiteral("\\x"));
    gPercorsoDati = condivisa;  // as the settings' AppPath leaves it
    for (const auto& c : casi) {
        SCOPED_TRACE(c.chiave);
        testsupport::ScriviImpostazione(QString::fromLatin1(c.chiave), QStringLiteral("della postazione"));
        platform::ProfileIni::write(host(condivisa + QStringLiteral("\\Orvel.ini")), QStringLiteral("GENERAL"),
                                    QString::fromLatin1(c.chiave), QStringLiteral("di un'altra postazione"));
        EXPECT_EQ(c.leggi(), QStringLiteral("della postazione"));
        EXPECT_EQ(PercorsoImpostazioni(), platform::Paths::toHost(testsupport::Dati(QStringLiteral("Orvel.ini"))));
    }
}

}  // namespace
