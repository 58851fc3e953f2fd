#pragma once
// The orders of the active fair going back to the management system: the four fixed-layout files
// (customers, headers, notes, rows), the mailed text files of the commercial back office and the
// transfer marks of the order rows. Each export writes into a work folder of its own and records
// exactly the rows it wrote; the rows are marked only once the files have been delivered, in one
// transaction, so a failed delivery marks nothing and a retry delivers the same files.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace dao {
class Error;
}

namespace Modulo_Export {

// The selection of the two selective modes: key -> item, as the selection dialogs return it.
using Selezione = QMap<QString, QString>;

struct ChiaveRiga {
    int Manifestazione = 0;
    QString Serie;
    int Numero = 0;
    int Riga = 0;
    bool operator==(const ChiaveRiga&) const = default;
};

// One export's result: its files and the rows they hold.
struct Esportazione {
    bool riuscita = false;
    QString errore;            // why nothing can be delivered
    int numeroErrore = 0;      // the error's number in the style of the engine's errors (mailed export)
    QString cartella;          // host path of the work folder
    QStringList file;          // host paths of the files written, in the order they were made
    QList<ChiaveRiga> righe;   // the rows written
    QString marca;             // "1" or "2"
    QString percorsoDb;        // host path of the company database read
};

// "KEY_" + trimmed series + the number in five digits (a longer number keeps every digit).
QString ChiaveOrdine(const QString& serie, const QString& numero);

// Writes "exp4.dat", "exp1.dat", "exp3.dat" and "exp2.dat" for the current company and the
// active fair. Marks nothing. A value that does not fit its field refuses the whole export and
// names the order.
Esportazione EsportaTracciati(const QString& modo, const Selezione& selezione);

// The fixed fields one at a time, for the record builders and their tests. nullopt: the value
// does not fit its field.
std::optional<QString> CampoQuantita(const QVariant& qta);
std::optional<QString> CampoPrezzo(const QString& prezzo);
std::optional<QString> CampoNumero(int numero);

// Sets the export's mark on exactly the rows it wrote, in one transaction. False, with the
// reason, when the database refuses: then no row is marked.
bool MarcaTrasferite(const Esportazione& e, QString* errore = nullptr);

// Removes the export's work folder (after a delivery, or when it was given up).
void Elimina(const Esportazione& e);

// An export's failures as the box says them, in the user's language and without folders; what
// the log keeps besides is logged where the failure was met.
QString DatabaseNonTrovato(const QString& percorso);
QString OrdiniNonLetti(const dao::Error& e);
QString CartellaDiLavoroNonCreata(const QString& cartella);
QString FileNonScritto(const QString& percorso);

// Host path of the current company's database.
QString PercorsoDbAzienda();

// Rows of the active fair still to transfer (marks neither "1" nor "2"), with a header; Null
// marks become "0" first. Throws dao::Error when the database cannot be read.
int ContaRigheDaTrasferire();

// Turns every Null mark of RigheOrdiniFiera into "0" (all fairs) in the database at `percorso`.
void AzzeraMarcheNulle(const QString& percorso);

// The coded order number of the mailed files: the code-page value of each character of the
// trimmed series in decimal, then the trimmed number text.
QString CodificaNumeroOrdine(const QString& serie, const QString& numero);

// The mailed customer code: "ZZZ" + code with its sixth character made "0" for a customer made at
// the fair (a code too short for it stays "ZZZ" + code); other codes trimmed and unchanged.
QString CodiceClienteMail(const QString& codice, bool creatoInFiera);

// The mailed export of the commercial back office: the three text files of the rows still to
// transfer, sent in one mail; the rows are marked once the mail has gone. Every outcome is
// reported in a box. Answers true when the mail went out.
bool InviaOrdiniPerEmail();

// Writes the three mailed files into a work folder of their own (no sending, no marks).
Esportazione ScriviFileEmail(const QString& codiceUtente, const QString& ora);

// The key of Orvel.ini (section GENERAL) with the back-office mail domain, and the one with the
// test recipient of the mailed export.
extern const char* const kChiaveDominioCommerciale;
extern const char* const kChiaveDestinatarioTest;
QString DominioCommerciale();
QString DestinatarioTest();

// The back-office recipient of a company: "palmari" + its management-system code + "@" + domain.
// Empty when the company has no such code or no domain is set.
QString DestinatarioCommerciale(const QString& codiceAzienda);

}  // namespace Modulo_Export
