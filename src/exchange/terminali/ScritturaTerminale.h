#pragma once
// What the writers of the terminal files share: fixed fields in the ANSI code page, an output
// file that reports every failed write, and the stop of a loading at a value that does not fit.

#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ModuloArchivi::scrittura {

// A loading stopped with the message the user reads (naming company and row).
struct NonCi : std::runtime_error {
    explicit NonCi(const QString& m) : std::runtime_error(m.toUtf8().toStdString()) {}
};

QByteArray Testo(const QString& t);
// Left-aligned, blank-filled and cut to the width.
QByteArray Campo(const QString& t, int larghezza);
// The text of a column, empty for Null.
QString Txt(const dao::Recordset& rs, const QString& campo);

// The article's text: description without trailing blanks, then the minimum (decimal comma) when
// above 0, the whole kept within 30 by shortening the description.
QByteArray TestoArticolo(const QString& descrizione, const QString& minimo);

// terminal.mdb opened for reading.
dao::Database ApriTerminaleLettura();

// The distinct sales areas (Codice, Descrizione, Divisa, UM) of every company, in that order.
dao::Recordset AreeDistinte(dao::Database& t);
// An area code trimmed as "000"; a code longer than 3 digits throws.
QString CodiceArea(const QString& codice);

// Empties the folder (created when missing); throws naming a file it cannot remove.
void SvuotaCartella(const QString& cartella);

// The start of a loading: terminal.mdb rebuilt, then the files written by `scrivi`; a writing that
// stops is logged under `procedura` and shown. Nothing when either failed.
std::optional<QStringList> PreparaFile(const QString& procedura, const std::function<QStringList()>& scrivi);

// The sending loop: the prompt `avviso`, then `invia` (the error, empty when every file went
// through); a failure is logged and shown and ends it, else "Trasferimento Terminato." and the
// offer to load another terminal. True when every sending went through.
bool CicloInvio(const QString& procedura, const QString& avviso, const std::function<QString()>& invia);

// A terminal file, there whole once Chiudi has answered, or not at all (WholeFile).
class FileUscita {
public:
    explicit FileUscita(const QString& percorso);
    void Scrivi(const QByteArray& b);
    void Chiudi();

private:
    platform::WholeFile f_;
};

}  // namespace ModuloArchivi::scrittura
