/*
 * Reads, checks and writes the operators of the terminal database passed in by the caller.
 * Controlla only returns a message and the writing functions do not call it, so it has to run
 * before RegistraOperatore. Codes and names are trimmed in the check and again when written, so
 * what is stored is what was checked.
 */
#include "archives/ModuloOperatori.h"

#include "base/Traduzione.h"

namespace ModuloOperatori {

std::vector<Operatore> CaricaOperatori(dao::Database& terminale) {
    std::vector<Operatore> out;
    dao::Recordset rs = terminale.openRecordset(
        QStringLiteral("SELECT Codice, Nominativo FROM Operatori ORDER BY Codice"), {}, dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) out.push_back({rs.value(0).toString(), rs.value(1).toString()});
    return out;
}

// Returns the text of the first rule broken, or an empty string when the operator may be stored.
// Lengths are measured after trimming: " 12 " passes as a code of two characters, "123" does not.
QString Controlla(const Operatore& op) {
    const QString codice = op.codice.trimmed(), nome = op.nominativo.trimmed();
    if (codice.isEmpty() || nome.isEmpty()) return ModuleMain::Traduci(QStringLiteral("Parametri inseriti insufficienti"));
    // The exchange text joins code and name with "|": one inside a value would split it.
    auto campo = [](const QString& nomeCampo) {
        return ModuleMain::Traduci(QStringLiteral("Il campo %1 non può contenere il carattere |")).arg(nomeCampo);
    };
    if (codice.contains(QLatin1Char('|'))) return campo(ModuleMain::Traduci(QStringLiteral("Codice Operatore")));
    if (nome.contains(QLatin1Char('|'))) return campo(ModuleMain::Traduci(QStringLiteral("Nominativo")));
    if (codice.size() > 2)
        return ModuleMain::Traduci(QStringLiteral("Il campo %1 contiene al massimo %2 caratteri"))
            .arg(ModuleMain::Traduci(QStringLiteral("Codice Operatore")))
            .arg(2);
    if (nome.size() > dao::kDefaultTextSize)
        return ModuleMain::Traduci(QStringLiteral("Il campo %1 contiene al massimo %2 caratteri"))
            .arg(ModuleMain::Traduci(QStringLiteral("Nominativo")))
            .arg(dao::kDefaultTextSize);
    return {};
}

// An empty codiceEsistente means a new operator. Otherwise it is the code the row has now, which
// lets an update change the code itself; if no row has it, the statement changes nothing.
void RegistraOperatore(dao::Database& terminale, const QString& codiceEsistente, const Operatore& op) {
    if (codiceEsistente.isEmpty())
        terminale.execute(QStringLiteral("INSERT INTO Operatori (Codice, Nominativo) VALUES (?, ?)"),
                          {op.codice.trimmed(), op.nominativo.trimmed()});
    else
        terminale.execute(QStringLiteral("UPDATE Operatori SET Codice = ?, Nominativo = ? WHERE Codice = ?"),
                          {op.codice.trimmed(), op.nominativo.trimmed(), codiceEsistente.trimmed()});
}

void EliminaOperatore(dao::Database& terminale, const QString& codice) {
    terminale.execute(QStringLiteral("DELETE FROM Operatori WHERE Codice = ?"), {codice.trimmed()});
}

}  // namespace ModuloOperatori
