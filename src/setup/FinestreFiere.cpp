#include "setup/FinestreFiere.h"

#include "base/Globals.h"

#include <QCoreApplication>

#include <cstdlib>
#include <map>

namespace setup {

namespace {

std::map<FinestraParametri, AperturaFinestra>& Registro() {
    static std::map<FinestraParametri, AperturaFinestra> registro;
    return registro;
}

std::function<void()>& Fine() {
    static std::function<void()> fine;
    return fine;
}

}  // namespace

void RegistraFinestraParametri(FinestraParametri finestra, AperturaFinestra apertura) {
    if (apertura)
        Registro()[finestra] = std::move(apertura);
    else
        Registro().erase(finestra);
}

bool FinestraParametriRegistrata(FinestraParametri finestra) {
    return Registro().count(finestra) > 0;
}

void ApriFinestraParametri(FinestraParametri finestra, QWidget* proprietario) {
    const auto it = Registro().find(finestra);
    if (it == Registro().end()) return;
    // A copy: the window may register again while it is open.
    const AperturaFinestra apertura = it->second;
    frame::Prova(QStringLiteral("frmConfigurazione"), QStringLiteral("ApriFinestraParametri"),
                 [&] { apertura(proprietario); });
}

void ImpostaFineProgramma(std::function<void()> fine) {
    Fine() = std::move(fine);
}

void FineProgramma() {
    if (Fine()) {
        Fine()();
        return;
    }
    // Leaves every running event loop; later ones return at once, so the start-up and the menu
    // unwind to the end of main.
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

}  // namespace setup
