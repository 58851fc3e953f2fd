#pragma once
// The customer search over the current company's database or over every company of the active
// fair. The caller sets the search values and calls SEARCH; the rows found, sorted by name, are
// left in SearchResult. Typed values reach the database as bound values only: '*' and '?' are
// the wildcards of the name, code and key tests, every other character stands for itself.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// The rows of a search, read by column name without regard to case.
class RisultatoRicerca {
public:
    QStringList colonne;
    std::vector<QVariantList> righe;

    int Count() const { return int(righe.size()); }
    bool Vuoto() const { return righe.empty(); }
    // -1 when the result has no such column.
    int Colonna(const QString& nome) const;
    // Invalid (Null) when the row or the column is missing.
    QVariant Valore(int riga, const QString& nome) const;
    void Svuota() {
        colonne.clear();
        righe.clear();
    }
};

class CSearchClient {
public:
    QString DatabaseName;  // Windows path of the current company's kalmir.mdb
    QString mastro;
    QString SotConto;
    QString Keyrag;
    QString ragioneSociale;
    QString codiceIPOD;
    bool Initial = false;
    bool TutteAziende = false;
    QString linea;
    // The ledger accounts a customer's must be one of, used when mastro is empty; nothing: no
    // such test. An empty list finds nobody.
    std::optional<QStringList> MastriAmmessi;

    RisultatoRicerca SearchResult;

    // True when at least one customer matches.
    bool SEARCH();

private:
    bool SearchTutteAziende();
    // The conditions and their values; empty text when there is none.
    QString Condizioni(bool conCodiceIPOD, QVariantList& valori) const;
    QString Colonne(bool tutte) const;
};
