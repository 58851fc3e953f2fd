// ORVELPRO: the desktop program.
#include "frame/ModuleMainAvvio.h"
#include "setup/FinestreInstallazione.h"
#include "archives/frmArchivi.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVELPRO"));
    setup::RegistraFinestre();
    frmArchivi::Registra();
    return ModuleMain::Main(false, QApplication::arguments());
}
