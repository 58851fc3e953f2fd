/*
 * Checks the choices confirmed in the settings panel, then puts them into the shared working
 * copies and the settings file. SalvaImpostazioni does this in a fixed order: checks, globals, the
 * FileINI fields filled mostly from those globals, Save, and last a rebuild of the application
 * object. CaricaImpostazioni ends that sequence by reading the settings back, and can also be
 * called alone. The helpers return an empty optional or a refusal text, and SalvaImpostazioni
 * shows the message boxes.
 */
#include "setup/ModuloSistema.h"

#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

namespace ModuloSistema {

namespace {

const QString kTitolo = u"ATTENZIONE"_s;
// Starts with a colon because it is appended to a reason, so the reason must not end with its own
// punctuation.
const QString kNonSalvate = u": le impostazioni non sono state salvate."_s;

void Rifiuta(const QString& testo) {
    platform::Ui::messageBox(testo, platform::vbCritical, kTitolo);
}

// Whether a file can be made in the host folder: the only sure test, since permissions alone
// say nothing for a read-only file system or a privileged user.
bool Scrivibile(const QString& cartellaHost) {
    // The X characters are replaced to give an unused name, and the file is removed when prova
    // goes out of scope. The flush pushes the byte out of Qt's buffer, so a write that the system
    // refuses shows up here.
    QTemporaryFile prova(cartellaHost + u"/.orvelpro-XXXXXX"_s);
    return prova.open() && prova.write("x", 1) == 1 && prova.flush();
}

// The settings file is written by replacing it, so its folder must take new files.
std::optional<QString> VerificaFileImpostazioni(const FileINI& ini) {
    const QString file = platform::Paths::toHost(ini.NomeFile());
    const QString cartella = platform::Paths::makePath(QFileInfo(file).absolutePath());
    const QFileInfo info(file);
    // A settings file that does not exist yet is accepted as long as its folder takes new files.
    if (cartella.isEmpty() || !Scrivibile(cartella) || (info.exists() && !info.isWritable()))
        return u"Impossibile scrivere il file delle impostazioni "_s + ini.NomeFile() + kNonSalvate;
    return std::nullopt;
}

// The KALMIR code of the application object's company as the companies panel last stored it.
bool DittaKalmirIndicata() {
    std::shared_ptr<Azienda> azienda = gApplicazione->Azienda();
    if (!azienda) return false;
    // The entry in the Aziende list is preferred; without one, the application object's own
    // company is used. A code of "000" counts as none.
    if (auto attuale = gApplicazione->Aziende().Item(azienda->Azienda)) azienda = attuale;
    const QString ditta = azienda->Ditta.trimmed();
    return !ditta.isEmpty() && ditta != u"000"_s;
}

// Both limits are included. A value outside them becomes empty, just like a group with no option
// selected: lingua 7 with limits 1 and 6 gives nullopt, and the working language stays.
template <typename T>
std::optional<T> Entro(const std::optional<T>& valore, T minimo, T massimo) {
    if (valore && *valore >= minimo && *valore <= massimo) return valore;
    return std::nullopt;
}

}  // namespace

// The values are matched by position, so their order must follow the fields of CopiaCaratteri.
CopiaCaratteri CopiaCaratteriCorrente() {
    return {gFontName, gFontSize, gFontBold, gFontItalic, gForeColor, gBackColor};
}

void CaricaImpostazioni() {
    FileINI& ini = gApplicazione->FileINI();
    frame::ProvaMuta([&] { ini.Load(); });
    frame::ProvaMuta([&] { frame::CopiaImpostazioniNeiGlobali(ini); });
    frame::ProvaMuta([&] { gAziendaMobile = ini.AppAziendaMobile; });
    frame::ProvaMuta([&] { gIOSRegistraNoStampa = ini.AppIOSRegistraNoStampa; });
}

std::optional<int> NumeroCopie(const QString& testo) {
    QString t = testo.trimmed();
    // Either decimal mark: a copies count has no thousands.
    t.replace(u',', u'.');
    bool ok = false;
    const double valore = t.toDouble(&ok);
    if (!ok || !std::isfinite(valore)) return std::nullopt;
    // Examples: "2,5" becomes 2.5 and gives 2, "3,5" gives 4, while "0" and "-3" give 2. Blank
    // text is no number and gives nullopt. The range is tested before the conversion, because
    // turning a double too large for an int into one is undefined.
    const double arrotondato = vb::Round(valore);
    if (arrotondato > std::numeric_limits<qint16>::max() || arrotondato < std::numeric_limits<qint16>::min())
        return std::nullopt;
    const int n = int(arrotondato);
    return n < 1 ? 2 : n;
}

QString NormalizzaCartellaDati(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return QString::fromLatin1(model::kPercorsoDatiPredefinito);
    // A path that still starts with a slash after the conversion is refused later by
    // VerificaCartellaDati.
    if (t.startsWith(u'/')) return platform::Paths::toWindows(QDir::cleanPath(t));
    return t;
}

std::optional<QString> VerificaCartellaDati(const QString& cartella) {
    // A longer value would come back cut from the settings file: another folder.
    if (cartella.size() > platform::ProfileIni::kMaxValueLength)
        return u"Il percorso della cartella dati supera i %1 caratteri"_s.arg(
                   platform::ProfileIni::kMaxValueLength) +
               kNonSalvate;
    // The system joins its file names with backslashes, which a host path does not take.
    if (cartella.startsWith(u'/'))
        return u"La cartella dati "_s + cartella +
               u" non si trova su un'unita' del sistema (es. C:\\KALMIR\\ORVELPRO)"_s + kNonSalvate;
    // This comes after the checks on the text alone, so a name refused by them creates no folder.
    const QString host = platform::Paths::makePath(cartella);
    if (host.isEmpty()) return u"Impossibile creare la cartella dati "_s + cartella + kNonSalvate;
    if (!Scrivibile(host)) return u"Impossibile scrivere nella cartella dati "_s + cartella + kNonSalvate;
    return std::nullopt;
}

bool SalvaImpostazioni(const SceltePannello& scelte, const CopiaCaratteri& caratteri) {
    // Every check first: a refused confirmation leaves the working copies and settings alone.
    const auto lingua = Entro(scelte.lingua, 1, 6);
    const auto tipoImportazione = Entro(scelte.tipoImportazione, 0, 2);
    const auto porta = Entro(scelte.porta, 0, 3);
    const auto tipoTerminale = Entro(scelte.tipoTerminale, 0, 3);
    // With no valid choice, the checks below apply to the import type already in use.
    const int tipo = tipoImportazione.value_or(gTipoImportazione);

    if (tipo == 2) {
        // Counts the fields that are not blank. None or all three pass; an address with only one
        // file name gives 2 and is refused.
        const int pieni = int(!scelte.addressXML.trimmed().isEmpty()) +
                          int(!scelte.nomeXMLListini.trimmed().isEmpty()) +
                          int(!scelte.nomeXMLAnagr.trimmed().isEmpty());
        if (pieni != 0 && pieni != 3) {
            Rifiuta(u"Indicare l'indirizzo host e i nomi dei files xml per importazione dati"_s +
                    u"oppure nessuno dei tre suddetti campi!!!"_s);
            return false;
        }
        // Starts as false, so a lookup that does not complete counts as a missing code.
        bool indicata = false;
        frame::ProvaMuta([&] { indicata = DittaKalmirIndicata(); });
        if (!indicata) {
            Rifiuta(u"Indicare il codice ditta kalmir nel pannello"_s +
                    u"aziende presenti nel sistema / modifica"_s + u"e riavviare il programma"_s);
            return false;
        }
    }

    const std::optional<int> copie = NumeroCopie(scelte.copie);
    if (!copie) {
        Rifiuta(u"Numero di copie non valido: indicare un numero intero"_s + kNonSalvate);
        return false;
    }
    // The normalized form is what gets checked and later stored, not the typed text.
    const QString cartella = NormalizzaCartellaDati(scelte.percorsoDati);
    if (const auto errore = VerificaCartellaDati(cartella)) {
        Rifiuta(*errore);
        return false;
    }
    FileINI& ini = gApplicazione->FileINI();
    if (const auto errore = VerificaFileImpostazioni(ini)) {
        Rifiuta(*errore);
        return false;
    }

    if (lingua) {
        // Set before the translations are loaded again, which happens only when a language was
        // chosen.
        gLinguaUtente = *lingua;
        ModuleMain::CaricaTraduzioniQt();
    }
    gTipoImportazione = tipo;
    // The port is stored as its option index, so COM1 is "0", while the terminal type below is
    // stored as index plus one, from "1" to "4".
    if (porta) gComPort = QString::number(*porta);
    gComSpeed = scelte.velocita.isEmpty() ? QString::fromLatin1(kVelocitaCom[0]) : scelte.velocita;
    if (tipoTerminale) gTipoTerm = QString::number(*tipoTerminale + 1);
    gNumeroCopie = *copie;
    gFontName = caratteri.nome;
    gFontSize = caratteri.dimensione;
    gFontBold = caratteri.grassetto;
    gFontItalic = caratteri.corsivo;
    gForeColor = caratteri.primoPiano;
    gBackColor = caratteri.sfondo;

    // Written from the globals rather than from scelte, so a group without a selection saves its
    // current working value. Settings the panel does not offer, such as the barcode lengths, are
    // saved the same way.
    ini.Lingua = gLinguaUtente;
    ini.AppFontName = gFontName;
    ini.AppFontSize = gFontSize;
    ini.AppFontBold = gFontBold;
    ini.AppFontItalic = gFontItalic;
    ini.AppForeColor = gForeColor;
    ini.AppBackColor = gBackColor;
    ini.AppTipoImportazione = gTipoImportazione;
    ini.AppTipoTerm = gTipoTerm;
    ini.AppComPort = gComPort;
    ini.AppComSpeed = gComSpeed;
    ini.AppNumeroCopie = gNumeroCopie;
    ini.Azienda = gAzienda;
    ini.INIApp_Path = cartella;
    ini.AppIOSDevice = gIOSDevice;
    ini.AppPathExportApache = gPathExportApache;
    ini.AppLungBarcodeArticolo = gLungBarcodeArticolo;
    ini.AppLungBarcodeColore = gLungBarcodeColore;
    ini.AppLungBarcodeCliente = gLungBarcodeCliente;
    ini.AppLungBarcodeListino = gLungBarcodeListino;
    ini.AppLungBarcodeSerie = gLungBarcodeSerie;
    ini.AppAziendaMobile = gAziendaMobile;
    ini.AppIOSRegistraNoStampa = gIOSRegistraNoStampa;
    // With any import type other than 2, the three XML fields are replaced by a single space and
    // whatever was typed in them is dropped.
    const bool xml = gTipoImportazione == 2;
    ini.AppAddressXML = xml ? scelte.addressXML : u" "_s;
    ini.AppNomeXMLListini = xml ? scelte.nomeXMLListini : u" "_s;
    ini.AppNomeXMLAnagr = xml ? scelte.nomeXMLAnagr : u" "_s;
    ini.Save();

    // The shared handle may still be on the old folder's configuration database.
    frame::ProvaMuta([] { DbConfigurazione::ChiudiCondiviso(); });
    // The old object must go before get() so that a new one is built. CaricaImpostazioni then asks
    // the new object for its FileINI; the ini reference above is not used past this point.
    frame::ProvaMuta([] { gApplicazione.Rilascia(); });
    frame::ProvaMuta([] { gApplicazione.get(); });
    CaricaImpostazioni();
    return true;
}

// Only these two globals are reset; the others that SalvaImpostazioni sets keep their values from
// one test to the next.
void ResetGlobals() {
    gAziendaMobile = u" "_s;
    gIOSRegistraNoStampa = false;
}

}  // namespace ModuloSistema
