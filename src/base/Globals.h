#pragma once
// Globals of the application frame.

#include "base/CLog.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// True in the server program, set first thing by its start.
extern bool gModalitaServer;
extern bool gModalitaDebug;

// Working copies of the settings (FileINI), filled by the main menu and refreshed by the windows
// that edit or reload them. They start at the values a missing key gives.
extern int gLinguaUtente;  // 1 Italian .. 6 Portuguese
extern int gTipoImportazione;
extern QString gTipoTerm;
extern QString gComPort;
extern QString gComSpeed;
extern QString gFontName;
extern QString gFontSize;
extern bool gFontBold;
extern bool gFontItalic;
extern QVariant gForeColor;  // a Windows colour value (see FileINI::ColoreQt)
extern QVariant gBackColor;
extern QString gAzienda;
extern bool gIOSDevice;
extern QString gPathExportApache;
extern QString gLungBarcodeArticolo;
extern QString gLungBarcodeColore;
extern QString gLungBarcodeCliente;
extern QString gLungBarcodeListino;
extern QString gLungBarcodeSerie;
extern int gNumeroCopie;
extern QString gAddressXML;
extern QString gNomeXMLListini;
extern QString gNomeXMLAnagr;

// The data folder as the system writes it, without a trailing backslash.
extern QString gPercorsoDati;

// The working company and line: two blanks while none is chosen.
extern QString gAziendaCorrente;
extern QString gLineaCorrente;
extern QString gTipoAzienda;  // "LANIFICIO", "FILATURA" or "ABBIGLIAMENTO"
extern bool gSceltaLinea;
extern bool gSceltaAnnullata;
extern QString gProssimaFinestra;  // "", "C" or "O"
extern QString gAziendaSelezionata;
extern QString gRagioneSocialeSelezionata;
extern QString gErroreServer;

// The session log; empty until the main menu opens it.
extern std::unique_ptr<CLog> gLog;
// Italian text of the translation table -> its identifier (10000 + row). Keys are the text
// without surrounding blanks, case-folded (ModuleMain::CaricaDizionario).
extern QHash<QString, int> gDizionario;

// Start of the program's one stopwatch (Module1): the low 32 bits of the tick count, as the
// multimedia timer gave them.
extern qint32 gInizioCronometro;

namespace frame {

constexpr const char* kPercorsoDatiPredefinito = "C:\\KALMIR\\ORVELPRO";

// The Windows system colours the settings default to (button text and button face).
constexpr qint32 kColoreTestoPulsanti = -2147483630;   // 0x80000012
constexpr qint32 kColoreSfondoPulsanti = -2147483633;  // 0x8000000F

// The caption of the program's own boxes.
QString TitoloProgramma();

// Where procedures that must not show a box note what went wrong: the session log once it is
// open (module and procedure as the line's further values), until then the hook, else the
// standard error.
using LogHook = std::function<void(const QString& modulo, const QString& procedura, const QString& testo)>;
void SetLogHook(LogHook hook);
void Log(const QString& modulo, const QString& procedura, const QString& testo);
// While one lives, Log writes nothing: a step tried again and again logs only what its caller
// decides is news.
class LogTrattenuto {
public:
    LogTrattenuto();
    ~LogTrattenuto();
    LogTrattenuto(const LogTrattenuto&) = delete;
    LogTrattenuto& operator=(const LogTrattenuto&) = delete;

private:
    LogTrattenuto* fuori_;
};
// While one lives, the LogTrattenuto around it is lifted: a caller's own news is written while
// the steps it calls stay held.
class LogLibero {
public:
    LogLibero();
    ~LogLibero();
    LogLibero(const LogLibero&) = delete;
    LogLibero& operator=(const LogLibero&) = delete;

private:
    LogTrattenuto* dentro_;
};
// Lines noted on the standard error before the session log was open go into it once it is.
void ScriviRigheInSospeso();
// A line of its own in the session log (start and end of a session, boxes of the server); false
// when no log has been made yet.
bool Annota(const QString& testo);

// Runs one step of a procedure that goes on past failures: a failure is noted in the log as
// "ERRORE n : description" and the answer is false.
bool Prova(const QString& modulo, const QString& procedura, const std::function<void()>& passo);

// Runs one step whose failure the caller expects and accepts: a value that cannot be converted
// keeps the one it had, a control that refuses a setting keeps its own, an index that is already
// there stays. The failure is dropped without a note and the answer is false. Anything a person
// or the log should hear of goes through Prova instead.
bool ProvaMuta(const std::function<void()>& passo);

// Puts every frame global back to its start value (tests).
void ResetGlobals();

}  // namespace frame
