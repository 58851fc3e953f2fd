#pragma once
// The test program started again as another program: an entry point of the test program that is
// no test. It runs only when the program is started with --figlio=Suite.Nome (TestMain reads it),
// then as the one test of that run, so its assertions count; an ordinary run neither lists nor
// skips it. The launcher starts it in an environment freed of the test framework's own settings
// of the parent run (sharding, output files, filters), which would leave the child with no test or
// have it overwrite the parent's report.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

void RegistraFiglio(const char* suite, const char* nome, void (*corpo)());

// Called by the test main once the framework has read its arguments and environment: with
// --figlio=Suite.Nome among the arguments, that entry point becomes the only test of the run,
// whatever sharding, filter or output the environment asks. False when the name is unknown.
bool PreparaFiglio(int& argc, char** argv);

// The parent's environment without the framework's variables, with `env`'s own added.
QProcessEnvironment AmbienteFiglio(const QProcessEnvironment& aggiunte = {});

// Starts this test program as the entry point `entrata` ("Suite.Nome"), its output on the test's.
void AvviaFiglio(QProcess& p, const QString& entrata, const QProcessEnvironment& aggiunte = {});

}  // namespace testsupport

// An entry point for the launcher: FIGLIO(Suite, Nome) { body }.
#define FIGLIO(suite, nome)                                                                      \
    static void suite##_##nome##_Figlio();                                                        \
    [[maybe_unused]] static const bool suite##_##nome##_Registrato =                              \
        (testsupport::RegistraFiglio(#suite, #nome, &suite##_##nome##_Figlio), true);              \
    static void suite##_##nome##_Figlio()
