// SRVORVELPRO: the same system run unattended; without a display it draws off screen.
#include "backup/GiornaleRipristino.h"
#include "backup/Modulo_ArcManif.h"
#include "frame/ModuleMainAvvio.h"
#include "setup/FinestreInstallazione.h"
#include "archives/frmArchivi.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/server/PassoServer.h"
#include "orderentry/frmOrdine.h"
#include "orderprint/ModuloOrdineStampa.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SRVORVELPRO"));
    // Before any database is opened: a restore a kill interrupted is finished or undone (logged).
    Modulo_GestDB::CompletaRipristinoInterrotto();
    Modulo_ArcManif::CompletaArchiviazioneInterrotta();
    ModuloArchivi::CompletaImportazioneInterrotta();
    // What a killed program left beside the files it writes whole, and a killed reload (logged).
    Modulo_GestDB::RimuoviAvanzi();
    DwhNT::RimuoviRicaricheInterrotte();
    setup::RegistraFinestre();
    frmArchivi::Registra();
    ModuloArchivi::RegistraCaricamentiMobili();
    frmOrdine::Registra();
    server::RegistraServer();
    ModuloOrdine::RimuoviCartelleLavoroAbbandonate();
    return ModuleMain::Main(true, QApplication::arguments());
}
