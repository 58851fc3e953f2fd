#pragma once
// What the section writers of the mobile documents share: reading a row's values, a section's
// related rows read in one pass, the label's progress lines and the frame every section runs in.

#include "exchange/mobile/ModuloCaricaMobile.h"
#include "exchange/XmlScrittura.h"
#include "platform/dao/Dao.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;

namespace ModuloArchivi::sezioni {

// One row of a related table kept in memory: its values by the names the statement gave them.
class Riga {
public:
    Riga(std::shared_ptr<const QHash<QString, int>> indici, QVariantList valori)
        : indici_(std::move(indici)), valori_(std::move(valori)) {}
    QVariant value(const QString& campo) const;

private:
    std::shared_ptr<const QHash<QString, int>> indici_;
    QVariantList valori_;
};

// The rows of a related table (a customer's destinations, an article's colours) read in one pass
// for a whole section instead of one query per record. Rows are found by their key as the
// database matches text (case and trailing blanks ignored), each key's rows in the order the
// statement gives them. A read that fails leaves every record without related rows.
class RigheCollegate {
public:
    // The statement's first column is the key; null keys match nothing, as "= ?" would not.
    RigheCollegate(dao::Database& db, const QString& sql);
    bool Letta() const { return errore_.isEmpty(); }
    const QString& Errore() const { return errore_; }
    const std::vector<Riga>& Di(const QString& chiave) const;

private:
    struct Minore {
        bool operator()(const QString& a, const QString& b) const { return dao::compareText(a, b) < 0; }
    };
    std::map<QString, std::vector<Riga>, Minore> righe_;
    QString errore_;
};

// Engine-like failures of a row's value.
dao::Error UsoNull(const QString& campo);

// The trimmed text of a column; a null throws (the value is written as it is and must exist).
QString T(const dao::Recordset& rs, const QString& campo);
// The trimmed text of a column; a null gives "".
QString TN(const dao::Recordset& rs, const QString& campo);
// The escaped trimmed value; a null gives "".
QString E(const dao::Recordset& rs, const QString& campo);
QString T(const Riga& r, const QString& campo);
QString TN(const Riga& r, const QString& campo);
QString E(const Riga& r, const QString& campo);

// A barcode length setting as a whole number; throws when it is not one (a blank included).
int Lunghezza(const QString& impostazione);

// Appends to the label's caption and lets pending window events run.
void Aggiungi(QLabel& etichetta, const QString& testo);
// Number of rows of a result, leaving it on its first row.
int ContaRighe(dao::Recordset& rs);
QString Descrizione(const std::exception& e);

// The company database of the data folder (live kalmir.mdb); an unopened handle when it can't be opened.
dao::Database ApriAzienda(const QString& azienda, bool soloLettura);
dao::Database ApriTerminale();
dao::Database ApriConfigurazione();
// Throws when the handle is not open, as a query on a missing database would.
void Aperto(const dao::Database& db);

// One section: opening line and time stamp, the heading in the label, the rows counted, the
// closing line always. A failure is told in the label and marks the document failed, and so are
// the rows of its inner lists left out (" - RIGHE NON SCRITTE: n").
struct Sezione {
    QString elemento;       // "Articoli"
    QString intestazione;   // "ARTICOLI : "
    bool timestamp = true;
};
void EseguiSezione(int n, QLabel& etichetta, const Sezione& s,
                   const std::function<dao::Recordset()>& apri,
                   const std::function<void(dao::Recordset&)>& riga);
// A row of an inner list (an article's colour, a price list's price) that cannot be written: left
// out, named with why in the session log, the document marked failed; the list goes on.
void RigaNonScritta(const QString& procedura, const QString& quale, const std::exception& e);

// "<Tag>value</Tag>" when the value is present.
void Elemento(int n, const QString& tag, const QString& valore);
// The variant code of a colour type and a cost code (each upper-cased, escaped, formatted "0").
QString CodiceVariante(const QString& tipoColore, const QString& codiceCosto);
// CercaCodiceArea on a terminal database the caller keeps open.
QString CodiceAreaAperta(dao::Database& terminale, const QString& azienda, const QString& raggr,
                         const QString& divisa);
// A stored price as a number, read as every price is (vb::NumberOf, Italian figures: "1.250,00" is
// 1250); 0 for a text that is no number.
double ValPunto(const QString& testo);

}  // namespace ModuloArchivi::sezioni
