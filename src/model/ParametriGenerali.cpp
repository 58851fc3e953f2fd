#include "model/ParametriGenerali.h"

#include "model/DbConfigurazione.h"

#include <variant>

namespace {

using Membro = std::variant<QString ParametriGenerali::*, int ParametriGenerali::*,
                            qint16 ParametriGenerali::*, bool ParametriGenerali::*>;
struct Colonna {
    const char* nome;
    Membro membro;
};

// The columns after the key, in the order they are written.
const Colonna kColonne[] = {
    {"CntArticoloColore", &ParametriGenerali::CntArticoloColore},
    {"CntAreaVendita", &ParametriGenerali::CntAreaVendita},
    {"AutoTCC", &ParametriGenerali::AutoTCC},
    {"CntSerieArticolo", &ParametriGenerali::CntSerieArticolo},
    {"TipoStampaOfferta", &ParametriGenerali::TipoStampaOfferta},
    {"GestioneCC", &ParametriGenerali::GestioneCC},
    {"GestioneSerieAlfanumeriche", &ParametriGenerali::GestioneSerieAlfanumeriche},
    {"GestioneColoriAlfaNumerici", &ParametriGenerali::GestioneColoriAlfanumerici},
    {"SegnalazioneScelte", &ParametriGenerali::SegnalazioneScelte},
    {"LungMaxTaglio", &ParametriGenerali::LungMaxTaglio},
    {"Scaduto1", &ParametriGenerali::Scaduto1},
    {"Rappresentazione1", &ParametriGenerali::Rappresentazione1},
    {"Scaduto2", &ParametriGenerali::Scaduto2},
    {"Rappresentazione2", &ParametriGenerali::Rappresentazione2},
    {"Rappresentazione3", &ParametriGenerali::Rappresentazione3},
    {"DescrArticoloSuTerminalino", &ParametriGenerali::DescrArticoloSuTerminalino},
    {"obb_agente", &ParametriGenerali::Obb_Agente},
    {"obb_nazione", &ParametriGenerali::Obb_Nazione},
    {"obb_codfis", &ParametriGenerali::Obb_codfis},
    {"esp_per_agente", &ParametriGenerali::Esp_Per_agente},
};

}  // namespace

void ParametriGenerali::Update() {
    dao::Database& db = DbConfigurazione::ApriCondiviso();
    dao::Recordset rs = DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/Manifestazione"));
    DbConfigurazione::AggiungiOModifica(rs, {CodiceAzienda, Manifestazione});
    rs.setValue(QStringLiteral("Azienda"), CodiceAzienda);
    rs.setValue(QStringLiteral("Manifestazione"), Manifestazione);
    for (const Colonna& c : kColonne) {
        const QString nome = QString::fromLatin1(c.nome);
        std::visit(
            [&](auto membro) {
                using T = std::decay_t<decltype(this->*membro)>;
                if constexpr (std::is_same_v<T, QString>)
                    rs.setValue(nome, (this->*membro).trimmed());
                else if constexpr (std::is_same_v<T, qint16>)
                    rs.setValue(nome, int(this->*membro));
                else
                    rs.setValue(nome, this->*membro);
            },
            c.membro);
    }
    rs.update();
}

void ParametriGenerali::LeggiRiga(const dao::Recordset& rs) {
    for (const Colonna& c : kColonne)
        std::visit(
            [&](auto membro) { DbConfigurazione::Leggi(rs, QString::fromLatin1(c.nome), this->*membro); },
            c.membro);
}
