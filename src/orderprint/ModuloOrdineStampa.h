#pragma once
// The order confirmation print of the order module: the header row in the customer's language,
// the print rows of fabric and garment orders, and the printing of the templates through the
// report engine. Every print works in a work database of its own.

#include "orders/ListinoArticolo.h"
#include "orders/RegistroOrdini.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QString>

#include <functional>


namespace ModuloOrdine {

// ------------------------------------------------------------------ print state
extern bool StampaSoloVarianteM;  // True: only the "_M" twin of a template that has one prints
extern bool MinimoPresente;
extern QString ArticoloCaricato;
extern QString SerieCaricata;
extern QString ArticoloTema;

// Article print data, filled by CaricaDatiArticoloStampa.
extern QString TestoArticolo;
extern QString EstensioneArticolo;
extern qint32 SerialeArticolo;
extern QString Descrizione2Articolo;
extern QString CartellaColoriTed;
extern QString ArticoloSerie;
extern QString MinimoArticolo;
extern QString PesoArticolo;
extern QString AltezzaArticolo;
extern QString ComposizioneArticolo;
extern QString CodiceTagliaArticolo;

// The price list of the article being printed, as the order module's look-up found it.
extern ListinoArticolo ListinoArticoloStampa;

// ------------------------------------------------------------------ work database
// The host path of the work database of the print that runs (or ran last); empty before the
// first. NuovoDatabaseLavoroStampa makes a fresh one from the work database layout.
QString DatabaseLavoroStampa();
QString NuovoDatabaseLavoroStampa();
// The report folder, its templates and the removal of abandoned work folders are the runner's.
using ModuloReport::CartellaReport;
using ModuloReport::InstallaReport;
using ModuloReport::RimuoviCartelleLavoroAbbandonate;
using ModuloReport::TrovaReport;

// ------------------------------------------------------------------ header and print
// Prints the confirmation of a stored order. True when a template produced a page, and only then
// is the order marked printed; false when nothing came out: the order or its data could not be
// read, no print rows were made, a template is missing, every variant was empty or the engine
// failed. A stored header row alone is no success, so a caller never takes an unprinted order
// for a printed one. The reason, when there was one, is UltimoErroreStampa().
bool StampaOrdine(int Manifestazione, const QString& Serie, int Numero, int Copie, bool StampaConPrezzi);
// Called as every confirmation print begins (tests stop a program there).
void ImpostaPrimaDellaStampa(std::function<void()> prima);
// The text of the last error of the print that ran last (empty when it had none).
QString UltimoErroreStampa();
// While one lives the print shows no box of its own: the caller shows UltimoErroreStampa() in
// its one box. The errors are logged.
class ErroriAlChiamante {
public:
    ErroriAlChiamante();
    ~ErroriAlChiamante();
    ErroriAlChiamante(const ErroriAlChiamante&) = delete;
    ErroriAlChiamante& operator=(const ErroriAlChiamante&) = delete;

private:
    bool prima_;
};

// ------------------------------------------------------------------ the printed mark
// A confirmation that came out, as the printed mark names it.
struct ConfermaStampata {
    QString database;  // host path of the company database
    int fiera = 0;
    QString serie;
    int numero = 0;
    QStringList file;  // the PDF files it went to (a folder as printer); empty for a printer
};
// Who keeps the marks of printed confirmations that could not be written yet (the server): told
// of a confirmation's PDF files before they take their names, then whether its mark was written.
// Names it could not record (false, why in the user's words) keep the files from taking them.
struct CustodeSegni {
    std::function<bool(const ConfermaStampata&, QString* perche)> primaDeiNomi;
    std::function<void(const ConfermaStampata&, bool segnato)> segno;
    std::function<RegistroOrdini::AttesaBlocco()> attesa;  // how long a mark waits; none: a save's
};
void ImpostaCustodeSegni(CustodeSegni custode);
// The printed mark: the header marked printed and the confirmation it was owed as an uploaded
// order settled, in one transaction, waiting for a held database as `attesa` says.
EsitoOrdine SegnaStampato(const QString& database, int fiera, const QString& serie, int numero,
                          const RegistroOrdini::AttesaBlocco& attesa);

// Prints one template over the work database; true when the engine produced pages.
bool StampaReport(const QString& percorsoReport, int copie, int margineSuperiore, int margineInferiore);
// Shows (or, in the server, gives the caller) a job's error in words, the engine's text logged
// under titolo; modello is the template's file name. True when there was one.
bool ErrorTrap(const QString& titolo, int job, const QString& modello);
// True when the template variant would print no rows (or its count could not be read).
bool ReportSenzaRighe(const QString& nomeReport);
// Where the last print's PDF files went (printer setting naming a folder).
QStringList FileStampati();

// ------------------------------------------------------------------ print rows
bool PreparaRigheOfferta(int Manifestazione, const QString& Serie, int Numero, const QString& area,
                         const QString& lingua, bool& StampaConPrezzi);
bool PreparaRigheOffertaTaglie(int Manifestazione, const QString& Serie, int Numero, const QString& area,
                               const QString& lingua, bool& StampaConPrezzi);
void CaricaDatiArticoloStampa(dao::Database& azienda, const QString& articolo, QString& um, const QString& lingua,
                              const QString& serie);
QString DescrizioneColore(dao::Database& azienda, const QString& articolo, const QString& colore,
                          const QString& riferimento);
void RaggruppaSerieTCC(dao::Database& lavoro);

// The order total as the header row shows it ("1.234,50" right-aligned in 15).
QString TestoTotale(double totale);

}  // namespace ModuloOrdine
