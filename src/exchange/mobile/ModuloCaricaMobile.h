#pragma once
// The master-data documents of the mobile ordering app: the full document "orvel.xml" published
// at the web server's path while the server program holds back, the two documents of the load for
// use away from the fair (".LEV1.xml" with the customer side, ".LEV3.xml" with the catalogue),
// and the section writers both are made of. Every section reports in the driver's label
// ("ARTICOLI : n DA ELABORARE - m ELABORATI"), closes its own element whatever happens and sets
// ErroreSezione when it fails or leaves out a colour or a price it cannot write (named in the
// session log), so the document goes out marked ".err".

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;

namespace ModuloArchivi {

// The mobile company's collections in the active fair, one code per entry.
using ElencoCollezioni = QStringList;

// Writes and publishes the full document of the mobile company; true when it was published
// (plain or ".err"). Every other ending is told in the label and in a box, with nothing published.
bool CaricaDispositivoMobile(QLabel& etichetta);
// The two-level load: ".LEV1.xml" and ".LEV3.xml" named after the company's KALMIR code, beside
// the published full document; true when both were published.
bool CaricaModAppFuoriFiera(QLabel& etichetta);

// The archives window reaches the two loads through this (it sits below this folder). Each runs
// on a rebuilt terminal.mdb.
void RegistraCaricamentiMobili();
// The archives window's terminal step has just rebuilt terminal.mdb: the mobile load that follows
// it in the same click uses that rebuild instead of making another. The note is dropped when
// control returns to the event loop, so no later load relies on it.
void NotaTerminaleRicostruito();
void DimenticaTerminaleRicostruito();

// --- section writers (file number of the open document first) ---------------------------------
void ScriviArticoliXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, const QString& azienda,
                       bool multiAzienda, QLabel& etichetta);
void ScriviListiniXML(int n, dao::Database& sorgente, const QString& azienda, QLabel& etichetta, bool modoListino);
void ScriviClientiFornitoriXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni,
                               const QString& azienda, QLabel& etichetta);
void ScriviAgentiXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, QLabel& etichetta);
void ScriviNazioniXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, QLabel& etichetta);
void ScriviPagamentiXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, QLabel& etichetta);
void ScriviVariantiCommercialiXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni,
                                  QLabel& etichetta);
void ScriviMaggiorazioniXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, QLabel& etichetta);
void ScriviSpedizionieriXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, QLabel& etichetta);
void ScriviMastriXML(int n, const QString& azienda, int manifestazione, QLabel& etichetta);
void ScriviColoriAlfanumericiXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni,
                                 QLabel& etichetta);
void ScriviSerieAlfanumericheXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni,
                                 QLabel& etichetta);
void ScriviParametriXML(int n, const QString& azienda, QLabel& etichetta);

// --- look-ups ------------------------------------------------------------------------------
// Trimmed code of the company's article with that serial; "" when none or on any failure.
QString CercaCodiceArticolo(const QString& azienda, qint64 serial);
// True when the company's prices of terminal.mdb hold the area, written as three digits.
bool ControllaAreaPrezzi(const QString& azienda, const QString& area);
// Description of the grouping of the company's area; "" when none.
QString CercaDescrizioneArea(const QString& azienda, const QString& area);
// The company's one area code for a grouping and currency; "" when none or more than one.
QString CercaCodiceArea(const QString& azienda, const QString& raggruppamento, const QString& divisa);

// A value zero-filled as text to a barcode length setting: digits keep every one of theirs and get
// zeros at the left up to the length; any other text stays as it is. A length that is not a whole
// number throws.
QString RiempiZeri(const QString& valore, const QString& lunghezza);
// A price text as the documents show it: two decimals and the decimal comma, whatever the
// machine's locale; a text that is not a number stays as it is.
QString FormatoPrezzo(const QString& testo);

}  // namespace ModuloArchivi
