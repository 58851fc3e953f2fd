#pragma once
// The workstation's system settings as the system configuration window shows and saves them:
// reloading the settings into the working copies, and the confirmation of the settings panel
// (checks, working copies, settings file, rebuild of the application object).

#include "setup/Globals.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace ModuloSistema {

// The initial texts of the mobile dialog's article, colour, customer and price-list lengths:
// the defaults a working length of 0 takes when the mobile device is switched on.
inline constexpr const char* kLungArticoloIniziale = "6";
inline constexpr const char* kLungColoreIniziale = "5";
inline constexpr const char* kLungClienteIniziale = "9";
inline constexpr const char* kLungListinoIniziale = "3";

// The COM speeds the panel offers, in its order.
inline constexpr const char* kVelocitaCom[] = {"115200", "57600", "38400", "19200", "9600"};

// What the settings panel holds when "Conferma" is pressed. An empty optional is a group with no
// option selected: its working value stays.
struct SceltePannello {
    std::optional<int> lingua;            // 1..6
    std::optional<int> tipoImportazione;  // 0..2
    QString addressXML;                   // the three XML fields as typed
    QString nomeXMLListini;
    QString nomeXMLAnagr;
    std::optional<int> porta;          // option index 0..3 (COM1..COM4)
    QString velocita;                  // the selected speed; empty: none selected
    std::optional<int> tipoTerminale;  // option index 0..3
    QString copie;                     // txtCopie as typed
    QString percorsoDati;              // txtPathDB as typed
};

// The font and colour settings the window copies when the panel opens; no control changes them.
struct CopiaCaratteri {
    QString nome;
    QString dimensione;
    bool grassetto = false;
    bool corsivo = false;
    QVariant primoPiano;
    QVariant sfondo;
};
CopiaCaratteri CopiaCaratteriCorrente();

// Reloads the settings file and refreshes the working copies from it.
void CaricaImpostazioni();

// The copies text as a number: half to even, below 1 gives 2; nullopt when it is no number or
// does not fit a whole number of the field.
std::optional<int> NumeroCopie(const QString& testo);

// The data folder the field stands for: trimmed, a blank field is the default folder, a host
// path on one of the drive folders in its Windows form.
QString NormalizzaCartellaDati(const QString& testo);

// Creates the data folder when missing and checks that files can be written in it. Answers the
// message that refuses it, nullopt when it can be used.
std::optional<QString> VerificaCartellaDati(const QString& cartella);

// "Conferma" of the settings panel. Every check comes first, each refusal in a plain box; a
// refused confirmation changes no working copy and no setting. Then the working copies and the
// settings file take the choices, the application object is built anew and the settings are
// reloaded. Answers whether the settings were saved.
bool SalvaImpostazioni(const SceltePannello& scelte, const CopiaCaratteri& caratteri);

// Resets this module's globals (tests).
void ResetGlobals();

}  // namespace ModuloSistema
