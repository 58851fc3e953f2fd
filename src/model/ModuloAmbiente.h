#pragma once
// The database environment of every company, for the application object's CreaAmbiente,
// ImportaDati and EsportaDati. Without replication in the engine nothing is done: each notes that
// in the session log and answers false. In particular the company folders, which the environment
// was rebuilt over, are left alone.

class Aziende;

namespace ModuloAmbiente {

bool CreaAmbiente(const Aziende& aziende);
bool ImportaDati(const Aziende& aziende);
bool EsportaDati(const Aziende& aziende);

}  // namespace ModuloAmbiente
