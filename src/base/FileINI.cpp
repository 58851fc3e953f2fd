/*
 * Moves the program's settings between the GENERAL section of an ini file, the properties of a
 * FileINI object and the global variables. Load reads key by key and replaces many missing or
 * out-of-range values with defaults; Save and SalvaIn both end in Salva, which gathers the entries
 * in a list and writes them in one call. CopiaImpostazioniNeiGlobali passes a subset of the
 * properties on, so it belongs after Load. ColoreQt turns a stored colour, a number or a text,
 * into one Qt can paint with.
 */
#include "base/FileINI.h"

#include "base/Traduzione.h"
#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kSezione = u"GENERAL"_s;
// Since Salva skips empty values, a single space is what overwrites a key's earlier content.
const QString kBlank = u" "_s;

// VB's CBool on a text: True/False in any case, or a number (not zero is True).
std::optional<bool> booleano(const QString& testo) {
    const QString t = vb::Trim(testo);
    if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0) return true;
    if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0) return false;
    // "-1" gives true and "0" false; a text such as "forse" gives no value, and the caller keeps
    // what it had.
    if (vb::IsNumeric(t)) return vb::CDbl(t) != 0.0;
    return std::nullopt;
}

QString testoBooleano(bool b) {
    return b ? u"True"_s : u"False"_s;
}

QString oBlank(const QString& valore) {
    return vb::Trim(valore).isEmpty() ? kBlank : valore;
}

// A colour as read: the default when empty, a whole number as an int, any other text kept.
QVariant coloreLetto(const QString& testo, qint32 predefinito) {
    if (testo.isEmpty()) return predefinito;
    bool ok = false;
    // "255" becomes an int; text that is no decimal int, such as "&H8000000F", stays a string for
    // ColoreQt to interpret.
    const int n = testo.toInt(&ok);
    return ok ? QVariant(n) : QVariant(testo);
}

QString testoColore(const QVariant& colore) {
    // Numbers go back as plain decimals and kept text goes back unchanged, so a colour keeps its
    // value through a read and a save.
    if (colore.typeId() == QMetaType::Int || colore.typeId() == QMetaType::LongLong)
        return QString::number(colore.toLongLong());
    return colore.toString();
}

}  // namespace

QString PercorsoImpostazioni() {
    // Built from the fixed default folder, whereas a FileINI object takes the folder in
    // gPercorsoDati; the two can name different files.
    return platform::Paths::toHost(QString::fromLatin1(frame::kPercorsoDatiPredefinito) + u"\\Orvel.ini"_s);
}

// The path is taken at construction: a later change of gPercorsoDati does not move this object.
FileINI::FileINI() : nomeFile_(gPercorsoDati + u"\\Orvel.ini"_s) {}

QString FileINI::LeggiValoreIni(const QString& sezione, const QString& chiave) {
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Manca Nome File Ini"_s), platform::vbOKOnly);
        return {};
    }
    return platform::ProfileIni::read(platform::Paths::toHost(nomeFile_), sezione, chiave);
}

void FileINI::Load() {
    // Each key is read by itself: a value that can't be converted leaves its property as it was.
    auto leggi = [this](const QString& chiave) { return LeggiValoreIni(kSezione, chiave); };
    // An empty key takes seVuoto when there is one. Text that is present but not a Boolean leaves
    // the property alone, even when seVuoto is given.
    auto leggiBooleano = [&](const QString& chiave, bool& proprieta, std::optional<bool> seVuoto) {
        const QString t = leggi(chiave);
        if (t.isEmpty() && seVuoto) {
            proprieta = *seVuoto;
            return;
        }
        frame::ProvaMuta([&] {
            if (const auto b = booleano(t)) proprieta = *b;
        });
    };
    auto leggiODefault = [&](const QString& chiave, const QString& predefinito) {
        const QString t = leggi(chiave);
        return t.isEmpty() ? predefinito : t;
    };

    // Val takes the leading number and gives 0 for empty text, so a missing key ends as language
    // 1.
    frame::ProvaMuta([&] { Lingua = vb::CInt(vb::Val(leggi(u"Lingua"_s))); });
    if (Lingua == 0) Lingua = 1;
    Azienda = leggi(u"Azienda"_s);
    frame::ProvaMuta([&] { Manifestazione = vb::CLng(vb::Val(leggi(u"Manifestazione"_s))); });

    AppFontName = leggi(u"FontName"_s);
    AppFontSize = leggi(u"FontSize"_s);
    leggiBooleano(u"FontBold"_s, AppFontBold, std::nullopt);
    leggiBooleano(u"FontItalic"_s, AppFontItalic, std::nullopt);
    // The font is one unit: without a name, the size and styles just read are discarded for the
    // defaults.
    if (AppFontName.isEmpty()) {
        AppFontName = u"Ms Sans Serif"_s;
        AppFontSize = u"8"_s;
        AppFontBold = false;
        AppFontItalic = false;
    }

    AppForeColor = coloreLetto(leggi(u"ForeColor"_s), frame::kColoreTestoPulsanti);
    AppBackColor = coloreLetto(leggi(u"BackColor"_s), frame::kColoreSfondoPulsanti);

    // No Val here, unlike Lingua: text that CInt refuses leaves the earlier value, which then goes
    // through the range check.
    frame::ProvaMuta([&] { AppTipoImportazione = vb::CInt(leggi(u"TipoImportazione"_s)); });
    // 0, 1 and 2 are kept; a stored 3 or -1 becomes 9.
    if (AppTipoImportazione < 0 || AppTipoImportazione > 2) AppTipoImportazione = 9;
    frame::ProvaMuta([&] { AppNumeroCopie = vb::CLng(leggi(u"NumeroCopie"_s)); });
    if (AppNumeroCopie == 0) AppNumeroCopie = 2;

    leggiBooleano(u"StampaPrezzi"_s, AppStampaPrezzi, true);
    INIApp_Path = leggiODefault(u"AppPath"_s, QString::fromLatin1(frame::kPercorsoDatiPredefinito));
    // leggiODefault replaces only an empty text; this catches a path made of spaces.
    if (vb::Trim(INIApp_Path).isEmpty()) INIApp_Path = QString::fromLatin1(frame::kPercorsoDatiPredefinito);
    leggiBooleano(u"Iniziale"_s, AppIniziale, true);
    leggiBooleano(u"CercaSuTutte"_s, AppCercaSuTutte, true);
    leggiBooleano(u"ImpNuoviClienti"_s, AppImpNuoviClienti, false);
    AppPathImportazione = vb::Trim(leggi(u"ImportPath"_s));
    AppPathSalvaRipristinaDB = vb::Trim(leggi(u"SalvaRipristinaPath"_s));
    AppPathArchiviazioneManif = vb::Trim(leggi(u"ArchiviazionePath"_s));
    AppPathEsportazione = vb::Trim(leggi(u"ExportPath"_s));
    leggiBooleano(u"ImportZipFormat"_s, AppZipFormat, true);

    AppCodiceLinea = leggi(u"CodiceLinea"_s);
    AppCodiceDitta = leggi(u"CodiceDitta"_s);
    AppTipoTerm = leggiODefault(u"TipoTerm"_s, u"1"_s);
    AppComPort = leggiODefault(u"ComPort"_s, u"0"_s);
    AppComSpeed = leggiODefault(u"ComSpeed"_s, u"115200"_s);
    // A stored speed of 0 is treated like a missing one.
    if (AppComSpeed == u"0"_s) AppComSpeed = u"115200"_s;
    AppGestioneTirFC = leggiODefault(u"GestioneTirFC"_s, u"0"_s);
    AppGestioneTirFCnr = leggiODefault(u"GestioneTirFCnr"_s, u"0"_s);
    AppGestioneTirFCQta = leggiODefault(u"GestioneTirFCQta"_s, u"0"_s);
    AppGestioneCodiceOperatore = leggiODefault(u"GestioneCodiceOperatore"_s, u"0"_s);
    AppSchedaClienteConInfoStag = leggiODefault(u"SchedaClienteInfoStagioniPrecedenti"_s, u"0"_s);
    AppGestioneCommerciale = leggi(u"GestioneCommerciale"_s);
    AppEmailMittenteCordalis = leggi(u"EmailMittenteCordalis"_s);
    AppCodiceLDAP = leggi(u"CodiceLDAP"_s);
    AppPrefissoTestDitta = leggi(u"PrefissoTestDitta"_s);
    Stampante = leggi(u"Stampante"_s);

    AppPathExportApache = leggiODefault(u"PathApache"_s, kBlank);
    // Only the exact text "True" turns it on; "true" or "1" count as off, unlike the keys read by
    // leggiBooleano.
    AppIOSDevice = leggi(u"IOSDevice"_s) == u"True"_s;
    // With the device off these two are reset whatever the file holds, which is why
    // IOSRegistraNoStampa is read further down only when it is on.
    if (!AppIOSDevice) {
        AppIOSRegistraNoStampa = false;
        AppPathExportApache = kBlank;
    }
    AppLungBarcodeArticolo = leggiODefault(u"IOSLungBarcodeArticolo"_s, kBlank);
    AppLungBarcodeColore = leggiODefault(u"IOSLungBarcodeColore"_s, kBlank);
    AppLungBarcodeCliente = leggiODefault(u"IOSLungBarcodeCliente"_s, kBlank);
    AppLungBarcodeListino = leggiODefault(u"IOSLungBarcodeListino"_s, kBlank);
    AppLungBarcodeSerie = leggiODefault(u"IOSLungBarcodeSerie"_s, kBlank);
    AppAziendaMobile = leggiODefault(u"IOSAziendaMobile"_s, kBlank);
    if (AppIOSDevice) AppIOSRegistraNoStampa = leggi(u"IOSRegistraNoStampa"_s) == u"True"_s;

    AppAddressXML = leggi(u"AddressXML"_s);
    AppNomeXMLListini = leggi(u"NomeXMLListini"_s);
    AppNomeXMLAnagr = leggi(u"NomeXMLAnagr"_s);
    // Zeroed before the read so that text that fails to convert gives 0, not the value of an
    // earlier Load. For the two times below, 0 or less then becomes the default: "-5" seconds
    // gives 300. The upload limit has no such default and stays 0.
    AppIOSLimiteUploadMB = 0;
    frame::ProvaMuta([&] { AppIOSLimiteUploadMB = vb::CLng(leggi(u"IOSLimiteUploadMB"_s)); });
    AppIOSAttesaUploadSecondi = 0;
    frame::ProvaMuta([&] { AppIOSAttesaUploadSecondi = vb::CLng(leggi(u"IOSAttesaUploadSecondi"_s)); });
    if (AppIOSAttesaUploadSecondi <= 0) AppIOSAttesaUploadSecondi = 300;
    AppIOSIntervalloUploadMs = 0;
    frame::ProvaMuta([&] { AppIOSIntervalloUploadMs = vb::CLng(leggi(u"IOSIntervalloUploadMs"_s)); });
    if (AppIOSIntervalloUploadMs <= 0) AppIOSIntervalloUploadMs = 1000;
}

void FileINI::Save() {
    Salva(platform::Paths::toHost(nomeFile_), {});
}

// Every key in one replacement of the file: a kill or a full disk leaves it as it was, never one
// key written and the rest not.
void FileINI::Salva(const QString& file, const QString& base) {
    // In server mode this returns before anything is written.
    if (gModalitaServer) return;
    if (nomeFile_.isEmpty()) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Manca Nome File Ini"_s), platform::vbOKOnly);
        return;
    }
    QList<platform::ProfileIni::Entry> voci;
    // An empty value is not written: the key keeps what the file holds.
    auto scrivi = [&voci](const QString& chiave, const QString& valore) {
        if (!chiave.isEmpty() && !valore.isEmpty()) voci.append({chiave, valore});
    };

    // Also corrects the property itself, so memory and file agree.
    if (Lingua == 0) Lingua = 1;
    // Str puts a blank before a positive number; Load reads it back through Val, which skips
    // blanks.
    scrivi(u"Lingua"_s, vb::Str(Lingua));
    // Pads the company code: "7" is stored as "007".
    scrivi(u"Azienda"_s, vb::Format(Azienda, u"000"_s));
    scrivi(u"Manifestazione"_s, vb::Str(Manifestazione));
    scrivi(u"FontName"_s, AppFontName);
    scrivi(u"FontSize"_s, AppFontSize);
    scrivi(u"FontBold"_s, testoBooleano(AppFontBold));
    scrivi(u"FontItalic"_s, testoBooleano(AppFontItalic));
    scrivi(u"ForeColor"_s, testoColore(AppForeColor));
    scrivi(u"BackColor"_s, testoColore(AppBackColor));
    scrivi(u"TipoImportazione"_s, QString::number(AppTipoImportazione));
    scrivi(u"NumeroCopie"_s, QString::number(AppNumeroCopie));
    scrivi(u"StampaPrezzi"_s, testoBooleano(AppStampaPrezzi));
    scrivi(u"AppPath"_s, INIApp_Path);
    scrivi(u"Iniziale"_s, testoBooleano(AppIniziale));
    scrivi(u"CercaSuTutte"_s, testoBooleano(AppCercaSuTutte));
    scrivi(u"ImpNuoviClienti"_s, testoBooleano(AppImpNuoviClienti));
    scrivi(u"ImportPath"_s, AppPathImportazione);
    scrivi(u"ImportZipFormat"_s, testoBooleano(AppZipFormat));
    scrivi(u"SalvaRipristinaPath"_s, AppPathSalvaRipristinaDB);
    if (!AppPathArchiviazioneManif.isEmpty()) scrivi(u"ArchiviazionePath"_s, AppPathArchiviazioneManif);
    scrivi(u"ExportPath"_s, AppPathEsportazione);
    scrivi(u"CodiceLinea"_s, AppCodiceLinea);
    scrivi(u"CodiceDitta"_s, AppCodiceDitta);
    scrivi(u"TipoTerm"_s, AppTipoTerm);
    scrivi(u"ComPort"_s, AppComPort);
    scrivi(u"ComSpeed"_s, AppComSpeed);
    scrivi(u"GestioneTirFC"_s, AppGestioneTirFC);
    scrivi(u"GestioneTirFCnr"_s, AppGestioneTirFCnr);
    scrivi(u"GestioneTirFCQta"_s, AppGestioneTirFCQta);
    scrivi(u"GestioneCodiceOperatore"_s, AppGestioneCodiceOperatore);
    scrivi(u"SchedaClienteInfoStagioniPrecedenti"_s, AppSchedaClienteConInfoStag);
    scrivi(u"GestioneCommerciale"_s, AppGestioneCommerciale);
    scrivi(u"EmailMittenteCordalis"_s, AppEmailMittenteCordalis);
    scrivi(u"CodiceLDAP"_s, AppCodiceLDAP);
    // An emptied prefix is written as a blank, so it replaces the stored one; properties passed
    // straight to scrivi leave the old value in the file when emptied.
    scrivi(u"PrefissoTestDitta"_s, oBlank(AppPrefissoTestDitta));
    scrivi(u"Stampante"_s, Stampante);

    // Without the mobile edition its keys are blanked, so its values typed earlier are lost.
    scrivi(u"IOSDevice"_s, testoBooleano(AppIOSDevice));
    scrivi(u"PathApache"_s, AppIOSDevice ? AppPathExportApache : kBlank);
    scrivi(u"IOSLungBarcodeArticolo"_s, AppIOSDevice ? AppLungBarcodeArticolo : kBlank);
    scrivi(u"IOSLungBarcodeColore"_s, AppIOSDevice ? AppLungBarcodeColore : kBlank);
    scrivi(u"IOSLungBarcodeCliente"_s, AppIOSDevice ? AppLungBarcodeCliente : kBlank);
    scrivi(u"IOSLungBarcodeListino"_s, AppIOSDevice ? AppLungBarcodeListino : kBlank);
    scrivi(u"IOSLungBarcodeSerie"_s, AppIOSDevice ? AppLungBarcodeSerie : kBlank);
    scrivi(u"IOSAziendaMobile"_s, AppIOSDevice ? AppAziendaMobile : kBlank);
    scrivi(u"IOSRegistraNoStampa"_s, testoBooleano(AppIOSDevice && AppIOSRegistraNoStampa));

    // The three XML keys belong to import type 2; saving with another type blanks them in the
    // file.
    const bool xml = AppTipoImportazione == 2;
    scrivi(u"AddressXML"_s, xml ? oBlank(AppAddressXML) : kBlank);
    scrivi(u"NomeXMLListini"_s, xml ? oBlank(AppNomeXMLListini) : kBlank);
    scrivi(u"NomeXMLAnagr"_s, xml ? oBlank(AppNomeXMLAnagr) : kBlank);

    // Collects the keys that write refuses; they are logged here and not returned to the caller.
    QStringList rifiutate;
    platform::ProfileIni::write(file, kSezione, voci, &rifiutate, base);
    if (!rifiutate.isEmpty())
        frame::Log(u"FileINI"_s, u"Save"_s,
                   u"ERRORE scrittura impostazioni rifiutata su %1 (%2 chiavi non salvate: %3)"_s.arg(file)
                       .arg(rifiutate.size())
                       .arg(rifiutate.join(u", "_s)));
}

void FileINI::SalvaIn(const QString& percorso) {
    // An earlier copy is deleted first so that its keys do not carry over; the current settings
    // file goes in as the base, where Save passes none.
    QFile::remove(percorso);
    Salva(percorso, platform::Paths::toHost(nomeFile_));
}

// An invalid QColor is the answer for what cannot be converted: non-numeric text, a number CLng
// rejects or a variant without a numeric form.
QColor FileINI::ColoreQt(const QVariant& colore) {
    qint64 valore = 0;
    if (colore.typeId() == QMetaType::QString) {
        const QString t = colore.toString();
        if (!vb::IsNumeric(t)) return {};
        try {
            valore = vb::CLng(t);
        } catch (...) {
            return {};
        }
    } else {
        bool ok = false;
        valore = colore.toLongLong(&ok);
        if (!ok) return {};
    }
    // The cast keeps the bit pattern of a negative number: -2147483633 becomes 0x8000000F, whose
    // high bit marks a system colour and whose low byte, 15, selects the button face below.
    const quint32 v = static_cast<quint32>(valore);
    // Red is in the lowest byte and blue in the third, the reverse of the usual RGB order:
    // 16711680 (0xFF0000) gives pure blue.
    if (!(v & 0x80000000u)) return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);

    // Windows system colour indexes (COLOR_*) mapped onto the palette's roles.
    const QPalette p = QGuiApplication::palette();
    switch (v & 0xFFu) {
        case 15:  // button face
            return p.color(QPalette::Button);
        case 5:  // window
            return p.color(QPalette::Base);
        case 7:  // menu text
            return p.color(QPalette::WindowText);
        case 8:  // window text
            return p.color(QPalette::Text);
        case 13:  // highlight
            return p.color(QPalette::Highlight);
        case 14:  // highlighted text
            return p.color(QPalette::HighlightedText);
        case 16:  // button shadow
            return p.color(QPalette::Dark);
        case 17:  // grey text
            // Grey text has no role of its own; it is the Text role in the disabled group.
            return p.color(QPalette::Disabled, QPalette::Text);
        case 18:  // button text
            return p.color(QPalette::ButtonText);
        case 20:  // button highlight
            return p.color(QPalette::Light);
        case 21:  // 3D dark shadow
            return p.color(QPalette::Shadow);
        case 22:  // 3D light
            return p.color(QPalette::Midlight);
        case 23:  // tooltip text
            return p.color(QPalette::ToolTipText);
        case 24:  // tooltip back
            return p.color(QPalette::ToolTipBase);
        default:
            return p.color(QPalette::Window);
    }
}

namespace frame {

// Values are copied, not linked: after another Load or an edit of the object this has to run again
// for the globals to follow.
void CopiaImpostazioniNeiGlobali(const FileINI& ini) {
    // Repeats the guard of Load for an object whose language is still 0.
    gLinguaUtente = ini.Lingua == 0 ? 1 : ini.Lingua;
    gTipoImportazione = ini.AppTipoImportazione;
    gTipoTerm = ini.AppTipoTerm;
    gComPort = ini.AppComPort;
    gComSpeed = ini.AppComSpeed;
    gFontName = ini.AppFontName;
    gFontSize = ini.AppFontSize;
    gFontBold = ini.AppFontBold;
    gFontItalic = ini.AppFontItalic;
    gForeColor = ini.AppForeColor;
    gBackColor = ini.AppBackColor;
    gAzienda = ini.Azienda;
    gIOSDevice = ini.AppIOSDevice;
    gPathExportApache = ini.AppPathExportApache;
    gLungBarcodeArticolo = ini.AppLungBarcodeArticolo;
    gLungBarcodeColore = ini.AppLungBarcodeColore;
    gLungBarcodeCliente = ini.AppLungBarcodeCliente;
    gLungBarcodeListino = ini.AppLungBarcodeListino;
    gLungBarcodeSerie = ini.AppLungBarcodeSerie;
    gNumeroCopie = int(ini.AppNumeroCopie);
    gAddressXML = ini.AppAddressXML;
    gNomeXMLListini = ini.AppNomeXMLListini;
    gNomeXMLAnagr = ini.AppNomeXMLAnagr;
}

}  // namespace frame
