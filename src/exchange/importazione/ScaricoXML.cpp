// The download of the two XML documents into the origin folder of an XML import.

#include "exchange/importazione/frmImportazione.h"

#include "base/FileINI.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/ProfileIni.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace ModuloArchivi {

namespace {

const QString kModulo = u"frmImportazione"_s;

QString Impostazione(const QString& chiave, const QString& predefinito) {
    const QString ini = PercorsoImpostazioni();
    const QString v = platform::ProfileIni::read(ini, u"GENERAL"_s, chiave, predefinito).trimmed();
    return v.isEmpty() ? predefinito : v;
}

// An address the download program can only read as one http or https address: no blanks or
// controls anywhere, a host, nothing the program could take for an option.
bool IndirizzoValido(const QString& indirizzo) {
    if (!indirizzo.startsWith(u"http://"_s) && !indirizzo.startsWith(u"https://"_s)) return false;
    for (const QChar c : indirizzo)
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    const QUrl url(indirizzo, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool NomeValido(const QString& nome) {
    static const QRegularExpression re(u"^[A-Za-z0-9._-]+$"_s);
    return re.match(nome).hasMatch() && nome != u"."_s && nome != u".."_s;
}

// Regular files only: a link or folder of that name is left alone.
void CancellaFile(const QString& percorso) {
    const QFileInfo fi(percorso);
    if (fi.isSymLink() || fi.isFile()) QFile::remove(percorso);
}

// Written beside the destination and renamed over it, so the origin never holds half a document.
bool Sostituisci(const QString& da, const QString& a, QString* errore) {
    return platform::CopyWholeFile(da, a, errore);
}

// The file of that name in the folder, found without regard to case as Windows would.
QString FileNellaCartella(const QString& cartella, const QString& nome) {
    const QDir dir(cartella);
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden))
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(nome);
}

}  // namespace

QString ScaricaDocumentiXML(const QString& origineScelta) {
    const QString proc = u"cmdDownload_Click"_s;
    auto& ini = gApplicazione->FileINI();
    const QString indirizzo = ini.AppAddressXML;
    const QString listini = ini.AppNomeXMLListini;
    const QString anagrafici = ini.AppNomeXMLAnagr;
    const QString impostazioni = u"Verificare le impostazioni di sistema"_s + u"\r\n"_s;
    if (indirizzo.trimmed().isEmpty() || listini.trimmed().isEmpty() || anagrafici.trimmed().isEmpty() ||
        !NomeValido(listini) || !NomeValido(anagrafici))
        return impostazioni + u"indirizzo host e nome dei files xml."_s;
    if (!IndirizzoValido(indirizzo)) return impostazioni + u"indirizzo host non valido."_s;
    if (origineScelta.trimmed().isEmpty())
        return u"Specificare la directory (origine) in cui"_s + u"\r\n"_s + u"salvare i files da scaricare."_s;
    const QString origine = platform::Paths::toHost(origineScelta.trimmed());
    QStringList nomi{anagrafici + u".xml"_s};
    if (listini != anagrafici) nomi << listini + u".xml"_s;

    // Other documents in the origin would be read by the XML import as well.
    QStringList altri;
    for (const QString& n : QDir(origine).entryList({u"*.xml"_s}, QDir::Files | QDir::Hidden))
        if (!nomi.contains(n, Qt::CaseInsensitive)) altri << n;
    if (!altri.isEmpty())
        return u"Nella cartella di origine sono presenti altri file xml:"_s + u"\r\n"_s + altri.join(u"\r\n"_s) +
               u"\r\n"_s + u"Toglierli prima di scaricare."_s;

    const QString lavoro = platform::Paths::makePath(gPercorsoDati + u"\\TMP"_s);
    if (lavoro.isEmpty()) return u"Cartella di lavoro non disponibile"_s;
    const QDir cartella(lavoro);
    for (const QString& n : cartella.entryList(QDir::Files | QDir::Hidden | QDir::System))
        CancellaFile(cartella.filePath(n));

    const QString programma = Impostazione(u"ProgrammaDownload"_s, u"wget"_s);
    bool ok = false;
    const int secondi = Impostazione(u"DownloadTimeout"_s, u"300"_s).toInt(&ok);
    const int limite = ok && secondi > 0 ? secondi * 1000 : 300000;
    const QString base = indirizzo.endsWith(u'/') ? indirizzo.chopped(1) : indirizzo;
    for (const QString& nome : nomi) {
        const QString file = cartella.filePath(nome);
        const platform::ProcessResult r = platform::Process::run(programma, {u"-O"_s, file, base + u"/"_s + nome}, lavoro, limite);
        if (!r.ok()) {
            frame::Log(kModulo, proc,
                       u"%1: %2 (codice %3%4)"_s.arg(nome, r.errorText).arg(r.exitCode).arg(r.timedOut ? u", tempo scaduto"_s : QString()));
            return u"File "_s + nome + u" non scaricato"_s;
        }
    }

    ini.AppPathImportazione = origineScelta;
    ini.AppZipFormat = false;
    ini.Save();

    for (const QString& nome : nomi)
        if (QFileInfo(cartella.filePath(nome)).size() <= 0) return u"File "_s + nome + u" non scaricato"_s;

    QDir().mkpath(origine);
    for (const QString& nome : nomi) {
        QString errore;
        if (!Sostituisci(cartella.filePath(nome), FileNellaCartella(origine, nome), &errore)) {
            frame::Log(kModulo, proc, nome + u": "_s + errore);
            return u"File "_s + nome + u" non copiato: "_s + errore;
        }
    }
    for (const QString& nome : nomi) CancellaFile(cartella.filePath(nome));
    return {};
}

}  // namespace ModuloArchivi
