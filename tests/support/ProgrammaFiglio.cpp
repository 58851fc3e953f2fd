/*
 * Lets the test program start itself again as a separate process that runs one registered function
 * as its test. AvviaFiglio passes the key "suite.name" on the command line; in the new process
 * PreparaFiglio looks it up among what RegistraFiglio stored and narrows the framework to it.
 * Registrations must therefore come before PreparaFiglio, and PreparaFiglio before the tests are
 * run.
 */
#include "support/ProgrammaFiglio.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace testsupport {

namespace {

// Built on first use, so registrations made by static initializers of other source files work in
// whatever order those run.
std::map<std::string, void (*)()>& Entrate() {
    static std::map<std::string, void (*)()> e;
    return e;
}

class Entrata : public ::testing::Test {
public:
    explicit Entrata(void (*corpo)()) : corpo_(corpo) {}
    void TestBody() override { corpo_(); }

private:
    void (*corpo_)();
};

// An inherited report or shard setting would have the child overwrite the parent's results or skip
// its test.
bool DelQuadro(const QString& nome) {
    return nome.startsWith(QLatin1String("GTEST_")) || nome == QLatin1String("XML_OUTPUT_FILE") ||
           nome == QLatin1String("TEST_PREMATURE_EXIT_FILE") || nome == QLatin1String("TEST_SHARD_STATUS_FILE") ||
           nome == QLatin1String("TEST_TOTAL_SHARDS") || nome == QLatin1String("TEST_SHARD_INDEX");
}

const char kArgomento[] = "--figlio=";

}  // namespace

void RegistraFiglio(const char* suite, const char* nome, void (*corpo)()) {
    Entrate()[std::string(suite) + "." + nome] = corpo;
}

// Takes the argument out of argv: {"prog", "--figlio=S.n", "-v"} becomes {"prog", "-v"} with argc
// 2. True without a key, for an ordinary run; false when the key is not registered.
bool PreparaFiglio(int& argc, char** argv) {
    std::string chiesta;
    int j = 1;
    for (int i = 1; i < argc; ++i) {
        // sizeof counts the closing zero, hence the - 1.
        if (std::strncmp(argv[i], kArgomento, sizeof kArgomento - 1) == 0)
            chiesta = argv[i] + sizeof kArgomento - 1;
        else
            argv[j++] = argv[i];
    }
    argc = j;
    argv[argc] = nullptr;
    if (chiesta.empty()) return true;
    const auto it = Entrate().find(chiesta);
    if (it == Entrate().end()) return false;
    // Whatever the environment says, this run is the entry point alone.
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                          "GTEST_FILTER", "GTEST_REPEAT", "GTEST_SHUFFLE"})
        ::unsetenv(v);
    const std::string suite = chiesta.substr(0, chiesta.find('.'));
    const std::string nome = chiesta.substr(chiesta.find('.') + 1);
    void (*corpo)() = it->second;
    ::testing::RegisterTest(suite.c_str(), nome.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [corpo]() -> ::testing::Test* { return new Entrata(corpo); });
    // Flags took their defaults from the environment at startup, so unsetting the variables does
    // not reset them.
    GTEST_FLAG_SET(filter, chiesta);
    GTEST_FLAG_SET(output, "");
    GTEST_FLAG_SET(repeat, 1);
    GTEST_FLAG_SET(shuffle, false);
    GTEST_FLAG_SET(also_run_disabled_tests, false);
    return true;
}

QProcessEnvironment AmbienteFiglio(const QProcessEnvironment& aggiunte) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& nome : env.keys())
        if (DelQuadro(nome)) env.remove(nome);
    // Added after the removal, so a caller can still set a framework variable on purpose.
    for (const QString& nome : aggiunte.keys()) env.insert(nome, aggiunte.value(nome));
    return env;
}

// Does not wait for the child; its output goes straight to the parent's, so it cannot be read from
// p.
void AvviaFiglio(QProcess& p, const QString& entrata, const QProcessEnvironment& aggiunte) {
    p.setProcessEnvironment(AmbienteFiglio(aggiunte));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kArgomento) + entrata});
}

}  // namespace testsupport
