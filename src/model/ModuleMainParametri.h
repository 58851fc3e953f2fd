#pragma once
// Loading the ledger accounts and the general and print parameters of a company in a fair into
// gMastri, gParametriGenerali and gParametriStampa. None of them reports a failure: what cannot be
// read leaves the initial values with the company, fair and line asked for.

#include <QString>

#include <functional>
#include <memory>

class Manifestazione;

namespace ModuleMain {

// gMastri becomes a new collection with the accounts of the company in the fair, by code and line.
void CaricaMastri(int Manifestazione, const QString& CodiceAzienda);

// gParametriGenerali becomes the record of the company in the fair.
void CaricaParametriGenerali(int Manifestazione, const QString& CodiceAzienda);

// gParametriStampa becomes the record of the company, fair and line; a line without a row takes
// the values of the company's next line in that fair, keeping the line asked for.
void CaricaParametriStampa(int Manifestazione, const QString& CodiceAzienda, const QString& linea);

// All three for a company and line in a fair; without a fair nothing changes.
void CaricaParametri(const Manifestazione* attiva, const QString& CodiceAzienda, const QString& linea);

// While one lives on this thread, loading the same company, fair and line again reuses what the last
// load read, unless the configuration database was written since (by any other connection). A run
// of work that loads the parameters before each of many orders (the server's) reads them once.
// Scopes nest.
class ParametriRicordati {
public:
    ParametriRicordati();
    ~ParametriRicordati();
    ParametriRicordati(const ParametriRicordati&) = delete;
    ParametriRicordati& operator=(const ParametriRicordati&) = delete;
};

// Where CaricaParametri() finds the active fair instead of the application object (tests).
void ImpostaFonteManifestazioneAttiva(std::function<std::shared_ptr<Manifestazione>()> fonte);

// The parameters of gAziendaCorrente and gLineaCorrente in the active fair; nothing changes
// without an active fair.
void CaricaParametri();

}  // namespace ModuleMain
