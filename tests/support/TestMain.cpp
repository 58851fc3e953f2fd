// Shared main of every test program: a headless application, then the tests, or the one entry
// point the arguments ask for (support/ProgrammaFiglio.h).
#include "support/ProgrammaFiglio.h"

#include <gtest/gtest.h>
#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!testsupport::PreparaFiglio(argc, argv)) {
        std::fprintf(stderr, "entrata del programma figlio sconosciuta\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
