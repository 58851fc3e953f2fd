// ORVELPRO: the desktop program.
#include "frame/ModuleMainAvvio.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVELPRO"));
    return ModuleMain::Main(false, QApplication::arguments());
}
