#pragma once
// The system's settings: section "GENERAL" of Orvel.ini in the data folder, read and written with
// the Windows profile-string rules. The properties are plain fields: any part of the program
// reads or changes them and calls Save to keep a change. The server program never writes.

#include <QColor>
#include <QString>
#include <QVariant>

// The settings file of this program (host path): Orvel.ini in the default data folder, whatever
// data folder the settings name. Every reader of a key of its own goes to this one file.
QString PercorsoImpostazioni();

class FileINI {
public:
    // The file is gPercorsoDati + "\Orvel.ini" as the folder stands now.
    FileINI();

    QString AppSchedaClienteConInfoStag;
    QString Azienda;
    qint32 Manifestazione = 0;
    QString INIApp_Path;
    int Lingua = 0;
    QString AppFontName;
    QString AppFontSize;
    bool AppFontBold = false;
    bool AppFontItalic = false;
    qint32 AppNumeroCopie = 0;
    bool AppIniziale = false;
    bool AppCercaSuTutte = false;
    bool AppStampaPrezzi = false;
    bool AppImpNuoviClienti = false;
    int AppTipoImportazione = 0;
    QString AppPathImportazione;
    QString AppPathSalvaRipristinaDB;
    QString AppPathArchiviazioneManif;  // where the last fair archive went
    QString AppPathEsportazione;
    bool AppZipFormat = false;
    QString AppCodiceLinea;
    QString AppCodiceDitta;
    QString AppTipoTerm;
    QString AppComPort;
    QString AppComSpeed;
    QString AppGestioneTirFC;
    QString AppGestioneTirFCnr;
    QString AppGestioneTirFCQta;
    QString AppGestioneCodiceOperatore;
    bool AppIOSDevice = false;
    QString AppPathExportApache;
    QString AppLungBarcodeArticolo;
    QString AppLungBarcodeColore;
    QString AppLungBarcodeCliente;
    QString AppLungBarcodeListino;
    QString AppLungBarcodeSerie;
    QString AppAziendaMobile;
    bool AppIOSRegistraNoStampa = false;
    QString AppAddressXML;
    QString AppNomeXMLListini;
    QString AppNomeXMLAnagr;
    // A Windows colour: an int (0x00BBGGRR, or 0x80000000 + a system colour index) or, when the
    // file holds something else, that text as read (written back unchanged).
    QVariant AppForeColor;
    QVariant AppBackColor;
    QString Euro1;
    QString Euro2;
    QString Euro3;
    QString Euro4;
    QString AppGestioneCommerciale;
    QString AppEmailCordalis;  // not in the file
    QString AppEmailMittenteCordalis;
    QString AppCodiceLDAP;
    QString AppPrefissoTestDitta;
    // Where confirmations print: empty for the system's default printer, a printer's name, or a
    // folder where each print is written as a PDF file.
    QString Stampante;
    // Size limit of an uploaded order file in megabytes ("IOSLimiteUploadMB"); 0 or missing means
    // the default. Set by hand in the file; Save leaves the key as it stands.
    int AppIOSLimiteUploadMB = 0;
    // How long an upload that is not yet a whole document waits in Uploads, from its last change,
    // before it is filed as failed, in seconds ("IOSAttesaUploadSecondi"; 300 when missing or not
    // positive), and the pause between two looks at a file, in milliseconds
    // ("IOSIntervalloUploadMs"; 1000 when missing or not positive). Set by hand, like the limit.
    int AppIOSAttesaUploadSecondi = 300;
    int AppIOSIntervalloUploadMs = 1000;

    // Writes every property into the file in one replacement of it; nothing in the server
    // program. A write the system refuses (read-only file, missing folder, a full disk) is noted
    // in the log and leaves the file as it was; the properties keep their values.
    void Save();
    // Save into another file (a host path) that starts as a copy of Orvel.ini: the new settings set
    // aside until they may replace the live file whole.
    void SalvaIn(const QString& percorso);
    // Reads every key into its property with the defaults of a missing or empty key; a value that
    // can't be converted leaves its property as it was.
    void Load();

    // The Windows name of the file, fixed at creation.
    const QString& NomeFile() const { return nomeFile_; }

    // The colour a settings value stands for: system colours through the application palette.
    // Invalid when the value is no colour.
    static QColor ColoreQt(const QVariant& colore);

private:
    // Every property into `file` (a host path), starting from the lines of `base` when given.
    void Salva(const QString& file, const QString& base);
    QString LeggiValoreIni(const QString& sezione, const QString& chiave);

    QString nomeFile_;
};

namespace frame {
// The settings' working copies in the frame's globals (language, import type, terminal, fonts,
// colours, company, mobile edition, barcode lengths, copies, XML names).
void CopiaImpostazioniNeiGlobali(const FileINI& ini);
}  // namespace frame
