#pragma once
// The selling companies and their lines as the companies panel and the company dialog handle
// them: the list items of a line, the texts of the tree, storing a company with exactly its
// lines, and deleting one.

#include <QString>
#include <QStringList>

class Azienda;
class linea;

namespace ModuloAziende {

// A line item: the code right-aligned in two characters, " - ", the description.
QString VoceLinea(const QString& codice, const QString& descrizione);
// Read back by position: characters 1-2 are the code, the 6th on the description.
QString CodiceVoce(const QString& voce);
QString DescrizioneVoce(const QString& voce);

// Tree texts: "01-Name" and "A-Description".
QString TestoAzienda(const Azienda& azienda);
QString TestoLinea(const linea& l);

// What the company dialog hands back on "Conferma".
struct DatiAzienda {
    QString codice;          // the company code as typed
    QString ditta;           // the KALMIR code as typed
    QString ragioneSociale;  // the name
    QString percorsoDWH;     // the data-warehouse folder (the dialog has none: a blank)
    int tipologia = 0;
    QStringList voci;  // the line items, in list order
};

// Stores the company of the dialog in the collection of the application object: its lines are
// replaced by the dialog's in one transaction (line codes stored trimmed, so they load and
// delete in the same form), then its row is written. A company already held keeps its stored
// data-warehouse and order-collection paths. A failure is shown, the stored lines are put back
// as they were and the answer is false.
bool MemorizzaAzienda(const DatiAzienda& dati);

// Whether any fair of the installation (active, past or archived) has the company as an entry.
bool InManifestazione(const QString& codice);

// Deletes every stored line of the company, then its row, and drops it from the collection.
// A company the collection does not hold is left alone (false); a failure is shown (false).
bool EliminaAzienda(const QString& codice);

}  // namespace ModuloAziende
