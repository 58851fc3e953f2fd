#pragma once
// Alphanumeric colours and series (one table, told apart by the serial's range) and the
// article-colour links, apart from their dialogs.

#include <QString>
#include <QStringList>

#include <optional>

namespace ModuloColori {

constexpr qint32 kPrimoSerialSerie = 800001;

// The serial typed into a dialog: the leading number of the text ("12AB" is 12, letters alone
// are 0). A number with a fraction, or past the 32-bit range, has no value (nullopt).
std::optional<qint32> ValoreSerial(const QString& testo);

// A code that reads as a number (digits with sign, separators or exponent, or &H/&O).
bool CodiceNumerico(const QString& codice);

// Next free serial of the kind: the highest colour serial below 800000 plus one ("1" without
// colours), or the highest series serial above 800000 plus one ("800001").
QString SerialDisponibile(bool serie);

// Checks and writes a new entry, or gives the entry opened with serialOriginale a new serial.
// A refusal shows its message and answers false (the dialog stays open); true: saved.
struct VoceColore {
    QString codice;
    QString descrizione;  // colours only
    QString serial;       // as typed
};
bool RegistraColore(const VoceColore& voce, bool serie, bool modifica, const QString& serialOriginale);
// The entry with the serial given (code and description), nullopt when there is none.
std::optional<VoceColore> LeggiColore(const QString& serial);

// The colour key as stored: a numeric code right-aligned in 12 characters (its last 12), any
// other code trimmed.
QString FormattaColore(const QString& codice);

// A new link, or the type and cost of the link stored under (articoloOriginale,
// coloreOriginale) as the archives window read it. Refusals show their message and answer false.
struct LinkColore {
    QString articolo;  // the combo's text; its first 18 characters, trimmed, are the code
    QString colore;
    QString tipoColore;
    QString codiceCosto;
};
bool RegistraArtColore(LinkColore& link, bool modifica, const QString& articoloOriginale,
                       const QString& coloreOriginale);

}  // namespace ModuloColori

#include <utility>
#include <vector>

namespace ModuloColori {

// What the archives window lists: colours and series in code order (code, serial; a serial
// above 800000 is a series), and the article-colour links in key order as stored.
struct Elenchi {
    std::vector<std::pair<QString, qint32>> colori;
    std::vector<std::pair<QString, qint32>> serie;
    std::vector<LinkColore> legami;
};
Elenchi CaricaColoriSerie();

}  // namespace ModuloColori
