/*
 * Moves one parameter record between its object, its database row and a list of text lines. One
 * table pairs each column name with the member that holds it, and Update, LeggiRiga, Testo and
 * DaTesto all walk that table, so a column added there takes part in all four. The key, company
 * and fair, stands outside the table: Update, Testo and DaTesto treat it by hand, and LeggiRiga
 * leaves it alone.
 */
#include "model/ParametriGenerali.h"

#include "model/DbConfigurazione.h"

#include <variant>

namespace {

using Membro = std::variant<QString ParametriGenerali::*, int ParametriGenerali::*,
                            qint16 ParametriGenerali::*, bool ParametriGenerali::*>;
// The variant remembers the member's type along with its place, so std::visit can pick the
// conversion for each column without a separate type code.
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
    Update(DbConfigurazione::ApriCondiviso());
}

// The handle is only used here, not closed, so a caller can put this write in its own transaction
// with others.
void ParametriGenerali::Update(dao::Database& db) {
    dao::Recordset rs = DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/Manifestazione"));
    DbConfigurazione::AggiungiOModifica(rs, {CodiceAzienda, Manifestazione});
    // The key columns are set by hand because kColonne leaves them out.
    rs.setValue(QStringLiteral("Azienda"), CodiceAzienda);
    rs.setValue(QStringLiteral("Manifestazione"), Manifestazione);
    for (const Colonna& c : kColonne) {
        const QString nome = QString::fromLatin1(c.nome);
        std::visit(
            [&](auto membro) {
                using T = std::decay_t<decltype(this->*membro)>;
                // Texts are trimmed only on their way to the row; the object keeps its blanks. A
                // qint16 is widened to int before it is handed over.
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

// Key lines come first, then the columns in table order.
QStringList ParametriGenerali::Testo() const {
    QStringList righe{QStringLiteral("Azienda=") + CodiceAzienda,
                      QStringLiteral("Manifestazione=") + QString::number(Manifestazione)};
    for (const Colonna& c : kColonne)
        std::visit(
            [&](auto membro) {
                using T = std::decay_t<decltype(this->*membro)>;
                // Flags and numbers both go out as whole numbers, so a true AutoTCC becomes
                // "AutoTCC=1". Texts keep their blanks here, unlike in Update.
                QString v;
                if constexpr (std::is_same_v<T, QString>)
                    v = this->*membro;
                else
                    v = QString::number(int(this->*membro));
                righe << QString::fromLatin1(c.nome) + QLatin1Char('=') + v;
            },
            c.membro);
    return righe;
}

// Lines may come in any order. A field without a line keeps its present value, an unknown name is
// ignored, and of two lines with the same name the later wins.
void ParametriGenerali::DaTesto(const QStringList& righe) {
    for (const QString& r : righe) {
        // Only the first equals sign splits the line, so "Rappresentazione1=A=B" gives the value
        // "A=B". A line without one is skipped.
        const qsizetype uguale = r.indexOf(QLatin1Char('='));
        if (uguale < 0) continue;
        const QString nome = r.left(uguale), v = r.mid(uguale + 1);
        if (nome == QLatin1String("Azienda")) CodiceAzienda = v;
        else if (nome == QLatin1String("Manifestazione")) Manifestazione = v.toInt();
        // The comparison is case-sensitive and uses the column's spelling, not the member's:
        // "GestioneColoriAlfaNumerici" matches, "GestioneColoriAlfanumerici" does not.
        for (const Colonna& c : kColonne)
            if (nome == QLatin1String(c.nome))
                std::visit(
                    [&](auto membro) {
                        using T = std::decay_t<decltype(this->*membro)>;
                        // Text that is not a number reads as 0, hence false for a flag; any other
                        // number than 0 is true.
                        if constexpr (std::is_same_v<T, QString>)
                            this->*membro = v;
                        else if constexpr (std::is_same_v<T, bool>)
                            this->*membro = v.toInt() != 0;
                        else
                            this->*membro = T(v.toInt());
                    },
                    c.membro);
    }
}

// The caller sets CodiceAzienda and Manifestazione itself, as they are not read from the row.
void ParametriGenerali::LeggiRiga(const dao::Recordset& rs) {
    for (const Colonna& c : kColonne)
        std::visit(
            [&](auto membro) { DbConfigurazione::Leggi(rs, QString::fromLatin1(c.nome), this->*membro); },
            c.membro);
}
