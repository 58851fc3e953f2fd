// SRVORVELPRO: the same system run unattended; without a display it draws off screen.
#include "apps/Avvio.h"
#include "frame/ModuleMainAvvio.h"
#include "setup/FinestreInstallazione.h"
#include "archives/frmArchivi.h"
#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/server/PassoServer.h"
#include "orderentry/frmOrdine.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SRVORVELPRO"));
    // A folder that cannot be listed hides what it holds: nothing is settled or made beside it.
    if (!ModuleMain::CartelleLeggibili(true)) return 1;
    // Before any database is opened: what a killed program left (logged).
    avvio::RiprendiInterrotti();
    setup::RegistraFinestre();
    frmArchivi::Registra();
    ModuloArchivi::RegistraCaricamentiMobili();
    frmOrdine::Registra();
    server::RegistraServer();
    return ModuleMain::Main(true, QApplication::arguments());
}
