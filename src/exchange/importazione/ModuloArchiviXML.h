#pragma once
// The XML master-data import of the current company: the exchange files of the origin (or of
// "trasf.zip" there) are checked against the active fair, then loaded section by section in one
// transaction of the company database. Settings, general parameters and the mobile app's settings
// are written, and the sales areas rebuilt, only once that transaction is committed; any stop
// leaves every table and setting as it was.

#include "exchange/importazione/DepositoXML.h"
#include "exchange/importazione/RecordXML.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace ModuloArchivi {

// The progress labels of the import window; any may be absent.
struct EtichetteXML {
    QLabel* lblImpFileXML = nullptr;
    QLabel* lblImpRecordCount = nullptr;
    QLabel* lblImpRecord = nullptr;
    QLabel* lblImpEsito = nullptr;
};

// Reads one exchange file once, its records into the deposit, answering what the checks need (as
// LeggiFileXML). A file that cannot be read or is not well formed raises TracciatiImport::ErroreXML
// naming the file and the parser's line and column.
using LettoreXML = std::function<std::optional<RecordXML::Azienda>(const QString& percorso, RecordXML::Deposito& deposito)>;

// Replaces the reader of the exchange files (an empty one puts back the document reader,
// LeggiFileXML); answers the previous one.
LettoreXML ImpostaLettoreXML(LettoreXML lettore);

// Answers true when the import was committed; every stop is shown to the user.
bool ImportaArchiviDaXML(const QString& origine, bool zippato, const EtichetteXML& etichette = {});

// The barcode lengths and switches the check pass takes from the parameters, applied to the
// settings and general parameters in memory; raises TracciatiImport::ErroreXML on a barcode length
// that is not a whole number from 1 to 30.
void ApplicaParametriXML(const RecordXML::Elenco<RecordXML::Parametro>& parametri);

}  // namespace ModuloArchivi
