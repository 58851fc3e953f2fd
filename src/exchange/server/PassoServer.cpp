#include "exchange/server/PassoServer.h"

#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ModuloDLL.h"
#include "base/Traduzione.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/server/IngressoUpload.h"
#include "exchange/server/OrdineMobile.h"
#include "exchange/server/SegniStampa.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "exchange/xml/XMLParserUtility.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmMENU.h"
#include "model/CORVEL.h"
#include "model/ModuleMainParametri.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"
#include "orders/Ordine.h"
#include "orders/Scarico.h"
#include "orders/ScrittureCollegate.h"
#include "platform/Arresto.h"
#include "platform/Clock.h"
#include "platform/ModoFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "platform/report/Report.h"
#include "schema/ModuleMainSchema.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sys/statvfs.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace server {

namespace {

const QString kModulo = u"frmMENU"_s;
const QString kProcedura = u"executeAsServer"_s;
const QString kCrLf = u"\r\n"_s;

// The pass's own lines are written also while the layers' are held (see executeAsServer).
void Nota(const QString& testo) {
    const frame::LogLibero libero;
    frame::Log(kModulo, kProcedura, testo);
}

// Why the machine made the pass leave uploads for later, as last logged: while the reason stays,
// wherever the pass meets it, nothing more is said, so a full disk gives one line, not one every
// pass. Forgotten once an upload is filed.
QString& MotivoRinvio() {
    static QString m;
    return m;
}
void NotaRinvio(const QString& motivo, const QString& testo) {
    if (MotivoRinvio() == motivo) return;
    MotivoRinvio() = motivo;
    Nota(testo);
}

// The lines about one order of an upload that a retry would only repeat ("already stored"), by
// upload and position: told once while the machine keeps the uploads waiting.
QSet<QString>& Detti() {
    static QSet<QString> d;
    return d;
}
void NotaUnaVolta(const QString& impronta, const QString& posizione, const QString& testo) {
    if (impronta.isEmpty() || !Detti().contains(impronta + u'|' + posizione)) Nota(testo);
    if (!impronta.isEmpty()) Detti().insert(impronta + u'|' + posizione);
}

void RinvioFinito() {
    MotivoRinvio().clear();
    Detti().clear();
}

// Uploads the machine left in Uploads at the last pass that met them: the next pass takes the
// others first, so one upload that waits never holds back the ones behind it beyond a pass.
QSet<QString>& Lasciati() {
    static QSet<QString> l;
    return l;
}

// A folder's file system with (almost) no room left.
bool SenzaSpazio(const QString& cartellaHost) {
    struct statvfs st;
    if (::statvfs(QFile::encodeName(cartellaHost).constData(), &st) != 0) return false;
    return quint64(st.f_bavail) * quint64(st.f_frsize) < 1024 * 1024;
}

// The system's failure, in words: what to mend so that the waiting uploads are stored.
QString ParoleDelGuasto(int numero) {
    if (ErroreDiBlocco(numero)) return u"DATABASE OCCUPATO"_s;
    if (!dao::isSystemError(numero)) return u"ERRORE DEL DATABASE (%1)"_s.arg(numero);
    if (numero == 3035 || SenzaSpazio(platform::Paths::toHost(gPercorsoDati))) return u"DISCO DEI DATI PIENO"_s;
    if (numero == dao::errReadOnlyDatabase) return u"DATABASE IN SOLA LETTURA"_s;
    if (numero == dao::errCantOpenFile) return u"DATABASE NON APRIBILE"_s;
    return u"ERRORE DI LETTURA O SCRITTURA DEL DISCO DEI DATI"_s;
}
QString ParoleDelGuasto(const dao::Error& e) {
    return ParoleDelGuasto(e.number());
}

// A folder the pass files uploads into that leads out of the installation and of the web folder
// (a symbolic link to a folder elsewhere): the uploads are not filed through it.
bool FuoriDallInstallazione(const QString& cartellaHost, const QString& webHost) {
    const QString vera = QFileInfo(cartellaHost).canonicalFilePath();
    if (vera.isEmpty()) return false;  // not there: making it failed, told on its own
    for (const QString& base : {platform::Paths::root(), webHost}) {
        const QString b = QFileInfo(base).canonicalFilePath();
        if (!b.isEmpty() && (vera == b || vera.startsWith(b + u'/'))) return false;
    }
    return true;
}

// The four first "_" parts, each followed by "_", upper-cased: the key the duplicate rule and the
// earlier reports are matched by. Empty for a name of fewer than five parts.
QString Prefisso(const QString& nome) {
    const QStringList parti = nome.split(u'_');
    if (parti.size() < 5) return {};
    QString p;
    for (int i = 0; i < 4; ++i) p += parti.at(i) + u'_';
    return p.toUpper();
}

QString NomeReport(const QString& nome) {
    return (nome.endsWith(u".xml"_s, Qt::CaseInsensitive) ? nome.left(nome.size() - 4) : nome) + u".txt"_s;
}

// Files of a folder, by name.
QStringList Elenco(const QString& cartellaHost) {
    return QDir(cartellaHost).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// ------------------------------------------------------------------ the report of a file

struct VoceOrdine {
    QString posizione;  // company element and order, from 1: "1.2"
    QString cliente;    // the customer code as sent
    bool registrato = false;
    QString serie;
    qint32 numero = 0;
    bool precedente = false;  // stored by an earlier upload of the same order
    QString ripete;           // the position of the same order earlier in the document
    QString errore;
    QString stampa;        // why the stored order's confirmation did not print
    QStringList colori;    // colours the article/colour check did not find
};

QString Pulito(QString s) {
    s.replace(u"\r\n"_s, u" / "_s);
    s.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'|', u'/');
    return s.trimmed();
}

// An order's failure as the report tells it: the engine's errors ("ERRORE n : text") in words, a
// file named without its folder. The log keeps the text as it came.
QString Parole(const QString& errore) {
    static const QRegularExpression motore(u"ERRORE (\\d+) : ([^\r\n]*)"_s);
    static const QRegularExpression campo(u"[Ff]ield '([^']*)'"_s);
    static const QRegularExpression percorso(u"'[^'\r\n]*[/\\\\]([^'/\\\\\r\n]*)'"_s);
    QString testo;
    qsizetype da = 0;
    for (auto it = motore.globalMatch(errore); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        testo += errore.mid(da, m.capturedStart() - da);
        da = m.capturedEnd();
        const int numero = m.captured(1).toInt();
        const QString nome = campo.match(m.captured(2)).captured(1);
        const QString ilCampo = nome.isEmpty() ? u"UN CAMPO"_s : u"IL CAMPO "_s + nome;
        switch (numero) {
            case dao::errFieldTooSmall:
                testo += u"TESTO TROPPO LUNGO: "_s + ilCampo + u" NE TIENE MENO CARATTERI"_s;
                break;
            case dao::errOverflow:
                testo += u"NUMERO FUORI MISURA PER "_s + ilCampo;
                break;
            case dao::errRequired:
            case dao::errZeroLength:
                testo += ilCampo + u" NON PUO' ESSERE VUOTO"_s;
                break;
            case dao::errDuplicateKey:
                testo += u"UN ORDINE CON LA STESSA CHIAVE E' GIA' REGISTRATO"_s;
                break;
            default:
                testo += ParoleDelGuasto(numero);
        }
    }
    testo += errore.mid(da);
    testo.replace(percorso, u"'\\1'"_s);
    return testo;
}

// What a report echoes of the upload, cut: a word of more than 40 characters, a clause of more
// than 500. Cutting again changes nothing, so a report read back matches what it was written from.
QString Eco(const QString& intero) {
    constexpr qsizetype kParola = 40, kFrase = 500;
    const QString testo = intero.size() > kFrase ? intero.left(kFrase - 3) + u"..."_s : intero;
    QString r;
    qsizetype da = 0;
    while (da < testo.size()) {
        qsizetype a = da;
        while (a < testo.size() && !testo.at(a).isSpace()) ++a;
        r += a - da > kParola ? testo.mid(da, kParola - 3) + u"..."_s : testo.mid(da, a - da);
        da = a;
        while (da < testo.size() && testo.at(da).isSpace()) r += testo.at(da++);
    }
    return r;
}

QString ChiaveOrdine(const QString& posizione, const QString& cliente) {
    return posizione + u'|' + Eco(Pulito(cliente)).toUpper();
}

// The words of the desktop's download for the same list.
QString TestoColori(const QStringList& colori) {
    QStringList puliti;
    for (const QString& c : colori) puliti << Eco(Pulito(c));
    return u"Elenco Colori Inesistenti: "_s + puliti.join(u", "_s);
}

const QString& TestoRipetuto() {
    static const QString t = u"ordine ripetuto nel documento: registrato una volta"_s;
    return t;
}

QString RigaReport(const VoceOrdine& v) {
    QString r = u"ORDINE "_s + v.posizione + u" | CLIENTE "_s + Eco(Pulito(v.cliente)) + u" | "_s;
    if (v.registrato && v.numero == 0 && v.serie.trimmed().isEmpty()) {
        r += u"SENZA RIGHE | NIENTE DA REGISTRARE"_s;
    } else if (v.registrato) {
        r += u"REGISTRATO | SERIE "_s + v.serie.trimmed() + u" | NUMERO "_s + QString::number(v.numero);
        if (v.precedente) r += u" | GIA' REGISTRATO DA UN INVIO PRECEDENTE"_s;
        if (!v.ripete.isEmpty())
            r += u" | "_s + ModuleMain::TraduciTesto(TestoRipetuto()) + u" (ORDINE "_s + v.ripete + u')';
        if (!v.stampa.isEmpty()) r += u" | STAMPA NON RIUSCITA: "_s + Eco(Pulito(Parole(v.stampa)));
        if (!v.colori.isEmpty()) r += u" | "_s + TestoColori(v.colori);
    } else {
        r += u"NON REGISTRATO | "_s + Eco(Pulito(Parole(v.errore)));
    }
    return r;
}

// The orders that earlier reports of the same upload (same four first parts) list as stored.
QHash<QString, VoceOrdine> RegistratiPrima(const QString& erratiHost, const QString& prefisso) {
    QHash<QString, VoceOrdine> registrati;
    if (prefisso.isEmpty()) return registrati;
    for (const QString& nome : Elenco(erratiHost)) {
        if (!nome.toUpper().startsWith(prefisso) || !nome.endsWith(u".txt"_s, Qt::CaseInsensitive)) continue;
        QFile f(QDir(erratiHost).filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const QString& riga : righe) {
            const QStringList campi = riga.trimmed().split(u" | "_s);
            if (campi.size() < 5 || !campi[0].startsWith(u"ORDINE "_s) || !campi[1].startsWith(u"CLIENTE "_s) ||
                campi[2] != u"REGISTRATO"_s || !campi[3].startsWith(u"SERIE"_s) || !campi[4].startsWith(u"NUMERO "_s))
                continue;
            VoceOrdine v;
            v.posizione = campi[0].mid(7).trimmed();
            v.cliente = campi[1].mid(8).trimmed();
            v.registrato = true;
            v.precedente = true;
            v.serie = campi[3].mid(5).trimmed();
            v.numero = campi[4].mid(7).trimmed().toInt();
            registrati.insert(ChiaveOrdine(v.posizione, v.cliente), v);
        }
    }
    return registrati;
}

bool ScriviReport(const QString& percorso, const QString& testata, const std::vector<VoceOrdine>& voci) {
    QString testo = testata;
    if (!testo.endsWith(u'\n')) testo += kCrLf;
    for (const VoceOrdine& v : voci) testo += RigaReport(v) + kCrLf;
    return platform::WriteWholeFile(percorso, testo.toUtf8());
}

// ------------------------------------------------------------------ moving a file

// Copies the file into the folder (replacing one of the same name), then takes it out of Uploads.
// A copy whose original cannot be deleted stays: it is what keeps the next pass from storing the
// same orders again.
bool Sposta(const QString& uploadsHost, const QString& nome, const QString& destinazioneHost) {
    const QString origine = QDir(uploadsHost).filePath(nome);
    const QString destinazione = QDir(destinazioneHost).filePath(nome);
    if (QFileInfo::exists(destinazione) && !QFile::remove(destinazione)) {
        Nota(u"FILE "_s + nome + u" NON SPOSTATO: IMPOSSIBILE SOSTITUIRE "_s + QDir::toNativeSeparators(destinazione));
        return false;
    }
    QString motivo;
    if (platform::MoveWholeFile(origine, destinazione, platform::MoveMode::Replace, &motivo)) return true;
    Nota(u"FILE "_s + nome + u" NON SPOSTATO IN "_s + QDir::toNativeSeparators(destinazioneHost) + u": "_s + motivo);
    return false;
}

// ------------------------------------------------------------------ one file

// What became of a file: moved out of Uploads, left there for good (it could not be moved), or
// left for the next pass (a database was held).
enum class Esito { Spostato, NonSpostato, Rinviato };

struct Caricato {
    QString serie;
    qint32 numero = 0;
};

struct AttesaBlocco {
    int tentativi = 4;
    int primaMs = 1000;
};
AttesaBlocco& AttesaBloccoCorrente() {
    static AttesaBlocco a;
    return a;
}

// The upload's identity: the hash of its bytes, read in pieces.
QString Impronta(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return {};
    return QString::fromLatin1(h.result().toHex());
}

// A stored order whose confirmation is owed and not printed.
struct Sospeso {
    QString posizione, nomeFile, serie;
    int fiera = 0, numero = 0, copie = 0;
    bool prezzi = false;
};

// The orders of an upload (or, without impronta, of every upload) still owed a confirmation: the
// debt its record keeps, while the header of its key is still that upload's order (the device's
// id), and no mark of a confirmation already out waits to be written.
std::vector<Sospeso> Sospesi(dao::Database& db, const QString& impronta) {
    std::vector<Sospeso> sospesi;
    QString sql =
        u"SELECT c.Posizione, c.NomeFile, c.Serie, c.Manifestazione, c.Numero, c.Copie, c.ConPrezzi "
        "FROM OrdiniCaricati c JOIN TestateOrdiniFiera t ON t.Manifestazione = c.Manifestazione AND "
        "t.Serie = c.Serie AND t.Numero = c.Numero WHERE c.StampaDovuta = 1 AND c.Copie > 0 AND "
        "coalesce(trim(t.udid), '') = coalesce(trim(c.Udid), '')"_s;
    QVariantList valori;
    if (!impronta.isEmpty()) {
        sql += u" AND c.Impronta = ?"_s;
        valori << impronta;
    }
    const QString database =
        platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    auto rs = db.openRecordset(sql + u" ORDER BY c.Registrato, c.Numero"_s, valori, dao::RecordsetType::ForwardOnly);
    for (; !rs.eof(); rs.moveNext()) {
        Sospeso s{rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toInt(),
                  rs.value(4).toInt(),    rs.value(5).toInt(),    rs.value(6).toBool()};
        if (!SegniStampa::Tenuto(database, s.fiera, s.serie, s.numero)) sospesi.push_back(s);
    }
    return sospesi;
}

// Why each owed confirmation failed last, as logged: a retry that fails the same way says nothing.
QHash<QString, QString>& MotiviStampa() {
    static QHash<QString, QString> m;
    return m;
}

// The report beside a filed upload that said an order's confirmation did not print, told that it
// printed since: the order's "STAMPA NON RIUSCITA" gives way to the later print, and the head of
// the report loses it once no order is still owed. The log says it printed in any case.
void ReportStampato(const QStringList& cartelle, const Sospeso& s) {
    static const QString kNonRiuscita = u" | STAMPA NON RIUSCITA: "_s;
    if (s.nomeFile.isEmpty() || NomeSospetto(s.nomeFile)) return;
    for (const QString& cartella : cartelle) {
        const QString percorso = QDir(cartella).filePath(NomeReport(s.nomeFile));
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) continue;
        QStringList righe = QString::fromUtf8(f.readAll()).split(kCrLf);
        f.close();
        bool cambiato = false;
        for (QString& riga : righe) {
            const qsizetype da = riga.indexOf(kNonRiuscita);
            if (!riga.startsWith(u"ORDINE "_s + s.posizione + u" | "_s) || da < 0) continue;
            const qsizetype a = riga.indexOf(u" | "_s, da + kNonRiuscita.size());
            riga = riga.left(da) + u" | "_s + ModuleMain::TraduciTesto(u"conferma stampata in seguito"_s) +
                   (a < 0 ? QString() : riga.mid(a));
            cambiato = true;
        }
        if (!cambiato) continue;
        if (righe.filter(kNonRiuscita).isEmpty() && righe.size() > 1)
            righe[1].replace(u", STAMPA NON RIUSCITA"_s, QString());
        if (!platform::WriteWholeFile(percorso, righe.join(kCrLf).toUtf8()))
            Nota(u"REPORT "_s + NomeReport(s.nomeFile) + u" NON AGGIORNATO DOPO LA STAMPA DELL'ORDINE "_s + s.posizione);
    }
}

// Prints the owed confirmations, each once (a printed one is marked); answers, by position, why
// one did not print. The log tells a print that came out and a failure for a new reason; the
// print's own lines stay out, as it is tried again at every pass. A stop asked meanwhile leaves
// the rest for the next start. A report of the cartelle beside the upload that said it did not
// print is told it printed.
QHash<QString, QString> StampaSospesi(const std::vector<Sospeso>& sospesi, const QString& mobile,
                                      const QStringList& cartelle) {
    QHash<QString, QString> errori;
    for (const Sospeso& s : sospesi) {
        if (platform::Arresto::Richiesto()) break;
        gErroreServer.clear();
        gAziendaCorrente = mobile;
        bool stampato = false;
        QString errore;
        {
            const frame::LogTrattenuto taciuto;
            stampato = ModuloOrdine::StampaOrdine(s.fiera, s.serie, s.numero, s.copie, s.prezzi);
            if (!stampato) {
                errore = gErroreServer.trimmed().isEmpty() ? ModuloOrdine::UltimoErroreStampa().trimmed()
                                                           : gErroreServer.trimmed();
                if (errore.isEmpty()) errore = u"NESSUNA PAGINA STAMPATA"_s;
            }
        }
        gErroreServer.clear();
        gAziendaCorrente = mobile;
        const QString chiave =
            QString::number(s.fiera) + u'|' + s.serie.trimmed() + u'|' + QString::number(s.numero);
        const QString quale = u"CONFERMA DELL'ORDINE "_s + s.posizione + u" DEL FILE "_s + s.nomeFile +
                              u" (SERIE "_s + s.serie.trimmed() + u" NUMERO "_s + QString::number(s.numero) +
                              u") "_s;
        if (stampato) {
            MotiviStampa().remove(chiave);
            Nota(quale + u"STAMPATA ORA"_s);
            ReportStampato(cartelle, s);
            continue;
        }
        errori.insert(s.posizione, errore);
        if (MotiviStampa().value(chiave) == errore) continue;
        MotiviStampa().insert(chiave, errore);
        Nota(quale + u"NON STAMPATA: "_s + Pulito(errore));
    }
    return errori;
}

struct Pass {
    CartelleUpload cartelle;
    QString uploads, elaborati, duplicati, errati;  // host paths
    QStringList elencoElaborati;
    std::optional<ArticoliMobile> articoli;
    FileINI* ini = nullptr;
    IngressoUpload* ingresso = nullptr;

    ArticoliMobile& Articoli() {
        if (!articoli)
            articoli.emplace(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), gAziendaCorrente,
                             ini->AppLungBarcodeArticolo, ModuleMain::ContaAziendeDistinte() > 1);
        return *articoli;
    }

    // A file filed without its report would say nothing of why: it waits for the folder.
    bool ReportScritto(const QString& nome, const QString& cartella, const QString& testo,
                       const std::vector<VoceOrdine>& voci) {
        if (ScriviReport(QDir(cartella).filePath(NomeReport(nome)), testo, voci)) return true;
        const QString motivo = SenzaSpazio(cartella) ? u"CARTELLA DEI CARICAMENTI PIENA"_s
                                                     : u"CARTELLA DEI CARICAMENTI NON SCRIVIBILE"_s;
        NotaRinvio(motivo,
                   u"FILE "_s + nome + u" LASCIATO IN Uploads: REPORT NON SCRITTO, "_s + motivo +
                       u"; RIPROVATO A OGNI PASSAGGIO"_s);
        return false;
    }

    Esito Scarta(const QString& nome, const QString& errore) {
        const QString testo = u"FILE "_s + nome + kCrLf + errore + kCrLf + u"ORDINE NON INSERITO"_s;
        if (!ReportScritto(nome, errati, testo, {})) return Esito::Rinviato;
        Nota(testo);
        return Sposta(uploads, nome, errati) ? Esito::Spostato : Esito::NonSpostato;
    }

    // The orders of an upload stored before, by position: one look-up per file.
    QHash<QString, Caricato> CaricatiPrima(const QString& impronta) {
        QHash<QString, Caricato> caricati;
        auto rs = Articoli().Database().openRecordset(
            u"SELECT Posizione, Serie, Numero FROM OrdiniCaricati WHERE Impronta = ?"_s, {impronta},
            dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            caricati.insert(rs.value(0).toString(), Caricato{rs.value(1).toString(), rs.value(2).toInt()});
        return caricati;
    }
    std::optional<Caricato> CaricatoIn(const QString& impronta, const QString& posizione) {
        auto rs = Articoli().Database().openRecordset(
            u"SELECT Serie, Numero FROM OrdiniCaricati WHERE Impronta = ? AND Posizione = ?"_s,
            {impronta, posizione}, dao::RecordsetType::ForwardOnly);
        if (rs.eof()) return std::nullopt;
        return Caricato{rs.value(0).toString(), rs.value(1).toInt()};
    }

    // A failure that a held database caused: nothing of the order was refused, it is worth trying
    // again once the other connection lets go.
    bool Bloccato(const QString& errore) {
        if (gUltimoSalvataggio.bloccato) return true;
        if (errore.contains(u"currently locked"_s, Qt::CaseInsensitive) || errore.contains(u"ERRORE 3260"_s) ||
            errore.contains(u"ERRORE 3218"_s))
            return true;
        if (errore.isEmpty()) return false;
        // A step that logged the engine's error and reported its own text: the company database
        // still held now tells it was the lock.
        try {
            dao::Database db = dao::Database::open(
                platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente)));
            dao::Transaction t(db);
            return false;
        } catch (const dao::Error& e) {
            return e.number() == dao::errLockedByUser || e.number() == dao::errLocked;
        }
    }

    // The folder that holds this very upload (same name, same bytes) since a pass that could not
    // take it out of Uploads; empty when none does. Errati is not one: an upload sent again after a
    // refusal is read again, so what was refused can be stored now.
    QString GiaArchiviato(const QString& nome, const QString& impronta) {
        const QFileInfo qui(QDir(uploads).filePath(nome));
        for (const QString& cartella : {elaborati, duplicati}) {
            const QFileInfo la(QDir(cartella).filePath(nome));
            if (la.isFile() && la.size() == qui.size() && Impronta(la.filePath()) == impronta) return cartella;
        }
        return {};
    }

    // The confirmations still owed to the orders the upload stored, printed now; by position, why
    // one did not print.
    QHash<QString, QString> StampeDovute(const QString& nome, const QString& impronta) {
        if (ini->AppIOSRegistraNoStampa) return {};
        try {
            return StampaSospesi(Sospesi(Articoli().Database(), impronta), ini->AppAziendaMobile, {elaborati, errati});
        } catch (const dao::Error& e) {
            Nota(u"FILE "_s + nome + u": ORDINI DA STAMPARE NON LEGGIBILI: "_s + e.description());
            return {};
        }
    }

    Esito Gestisci(const QString& nome) {
        // Every order of the file opens the same databases: open each once for the whole file.
        dao::SharedConnections connessioni;
        ModuloOrdine::LettureRicordate letture;
        ModuleMain::ParametriRicordati parametri;
        gErroreServer.clear();
        auto uscito = [](bool spostato) { return spostato ? Esito::Spostato : Esito::NonSpostato; };
        if (NomeSospetto(nome)) {
            return Scarta(nome, u"NOME FILE NON VALIDO: CONTIENE \\, .. O CARATTERI DI CONTROLLO"_s);
        }
        const QString percorso = QDir(uploads).filePath(nome);
        const QString impronta = Impronta(percorso);
        if (const QString archiviato = impronta.isEmpty() ? QString() : GiaArchiviato(nome, impronta);
            !archiviato.isEmpty()) {
            // Filed once already: what it stored gets its confirmation, the file is not filed again.
            StampeDovute(nome, impronta);
            QFile f(percorso);
            if (f.remove()) {
                Nota(u"FILE "_s + nome + u" GIA' ARCHIVIATO IN "_s + QDir::toNativeSeparators(archiviato) +
                     u": TOLTO DA Uploads"_s);
                return Esito::Spostato;
            }
            Nota(u"FILE "_s + nome + u" GIA' ARCHIVIATO IN "_s + QDir::toNativeSeparators(archiviato) +
                 u", NON CANCELLATO DA Uploads: "_s + f.errorString());
            return Esito::NonSpostato;
        }
        if (FileOrdineDuplicato(elencoElaborati, nome)) return uscito(Sposta(uploads, nome, duplicati));

        CDMCordalismobile documento;
        // A file it may read whose bytes did not come: the disk's failure.
        bool letturaMancata = impronta.isEmpty() && QFileInfo(percorso).isReadable();
        QString erroreLettura =
            impronta.isEmpty() ? u"FILE NON LEGGIBILE"_s : ingresso->Prendi(nome, documento, &letturaMancata);
        if (letturaMancata) {
            // The disk did not give the bytes: the upload is not at fault and waits for a later pass.
            NotaRinvio(u"ERRORE DI LETTURA DEL DISCO DEI CARICAMENTI"_s,
                       u"FILE "_s + nome + u" LASCIATO IN Uploads: ERRORE DI LETTURA DEL DISCO DEI CARICAMENTI, "
                       "RIPROVATO A OGNI PASSAGGIO"_s);
            return Esito::Rinviato;
        }
        if (erroreLettura.isEmpty() && documento.udid.trimmed().isEmpty())
            erroreLettura = u"DOCUMENTO SENZA UDID"_s;
        int ordini = 0;
        for (const CDMAzienda& a : documento.AziendeXML) ordini += int(a.ordiniXML.size());
        if (erroreLettura.isEmpty() && ordini == 0) erroreLettura = u"DOCUMENTO SENZA ORDINI"_s;
        if (!erroreLettura.isEmpty()) return Scarta(nome, erroreLettura);

        QHash<QString, Caricato> caricati;
        try {
            caricati = CaricatiPrima(impronta);
        } catch (const dao::Error& e) {
            // Without the record no order can be told stored or not: none is stored now.
            NotaRinvio(ParoleDelGuasto(e),
                       u"FILE "_s + nome + u" LASCIATO IN Uploads: "_s + ParoleDelGuasto(e) +
                           u", ELENCO DEGLI ORDINI GIA' REGISTRATI NON LEGGIBILE ("_s + e.description() + u")"_s);
            return Esito::Rinviato;
        }
        // Orders this upload stored before a stop or a crash left them unprinted: printed now, once.
        const QHash<QString, QString> stampeMancate = StampeDovute(nome, impronta);
        const QHash<QString, VoceOrdine> registrati = RegistratiPrima(errati, Prefisso(nome));
        std::vector<VoceOrdine> voci;
        QString errori, erroriInParole;  // for the log, for the report
        bool stampeFallite = false;
        bool coloriAvvisati = false;
        bool ripetuti = false;
        // The app's order by its company section's code, its "Progressivo" and its customer (the
        // device is the document's): where in voci it was stored, so that the document repeating
        // it stores it once. The same number with another customer is another order.
        QHash<QString, std::size_t> perProgressivo;
        auto tieni = [&](const VoceOrdine& v, const QString& progressivo) {
            voci.push_back(v);
            if (!progressivo.isEmpty() && v.registrato && v.numero != 0 && !perProgressivo.contains(progressivo))
                perProgressivo.insert(progressivo, voci.size() - 1);
        };
        const QString mobile = ini->AppAziendaMobile;
        const QString udid = documento.udid.trimmed();
        auto arresto = [&] {
            gErroreServer.clear();
            gAziendaCorrente = mobile;
            Nota(u"ARRESTO RICHIESTO: FILE "_s + nome + u" LASCIATO IN Uploads"_s);
            return Esito::Rinviato;
        };
        for (int i = 0; i < documento.AziendeXML.size(); ++i) {
            CDMAzienda& azienda = documento.AziendeXML[i];
            for (int j = 0; j < azienda.ordiniXML.size(); ++j) {
                // The orders stored so far are recorded: the next start goes on from here.
                if (platform::Arresto::Richiesto()) return arresto();
                CDMOrdine& ordine = azienda.ordiniXML[j];
                VoceOrdine v;
                v.posizione = QString::number(i + 1) + u'.' + QString::number(j + 1);
                v.cliente = ordine.cdmCliente.codice.trimmed();
                const QString progressivo =
                    ordine.progressivo.trimmed().isEmpty()
                        ? QString()
                        : azienda.codice.trimmed() + u'|' + ordine.progressivo.trimmed() + u'|' + v.cliente.toUpper();
                const QString quale = u"ORDINE "_s + v.posizione + u" DEL FILE "_s + nome;
                if (const auto c = caricati.constFind(v.posizione); c != caricati.constEnd()) {
                    v.registrato = v.precedente = true;
                    v.serie = c->serie;
                    v.numero = c->numero;
                    v.stampa = stampeMancate.value(v.posizione);
                    stampeFallite = stampeFallite || !v.stampa.isEmpty();
                    NotaUnaVolta(impronta, v.posizione,
                                 quale + u" GIA' REGISTRATO (SERIE "_s + v.serie.trimmed() + u" NUMERO "_s +
                                     QString::number(v.numero) + u"): NON REGISTRATO DI NUOVO"_s);
                    tieni(v, progressivo);
                    continue;
                }
                const auto prima = registrati.constFind(ChiaveOrdine(v.posizione, v.cliente));
                if (prima != registrati.constEnd()) {
                    NotaUnaVolta(impronta, v.posizione,
                                 quale + u" GIA' REGISTRATO DA UN INVIO PRECEDENTE (SERIE "_s + prima->serie.trimmed() +
                                     u" NUMERO "_s + QString::number(prima->numero) + u"): NON REGISTRATO DI NUOVO"_s);
                    tieni(*prima, progressivo);
                    continue;
                }
                if (const auto r = perProgressivo.constFind(progressivo);
                    !progressivo.isEmpty() && r != perProgressivo.constEnd()) {
                    // The same order of the app again in this document: stored once, named here.
                    const VoceOrdine& primo = voci[*r];
                    v.registrato = true;
                    v.serie = primo.serie;
                    v.numero = primo.numero;
                    v.ripete = primo.posizione;
                    ripetuti = true;
                    NotaUnaVolta(impronta, v.posizione,
                                 quale + u" (PROGRESSIVO "_s + Eco(Pulito(ordine.progressivo.trimmed())) +
                                     u", COME L'ORDINE "_s +
                                     primo.posizione + u"): "_s + TestoRipetuto() + u" (SERIE "_s +
                                     v.serie.trimmed() + u" NUMERO "_s + QString::number(v.numero) + u")"_s);
                    voci.push_back(v);
                    continue;
                }
                // The order and the record of where it came from are stored together or not at all.
                // With it, the confirmation it is owed, so a crash before the print does not lose it.
                const scarico::ConfermaServer conferma = scarico::ConfermaOrdineServer(ordine);
                orders::ScopeScritturaCollegata record([&](dao::Database& db, const Ordine& o) {
                    db.execute(
                        u"INSERT INTO OrdiniCaricati (Impronta, Posizione, Udid, NomeFile, Manifestazione, "
                        "Serie, Numero, Registrato, Copie, ConPrezzi, StampaDovuta) VALUES (?, ?, ?, ?, ?, "
                        "?, "
                        "?, ?, ?, ?, ?)"_s,
                        {impronta, v.posizione, udid.left(255), nome.left(255),
                         o.CodiceManifestazione.trimmed().toInt(), o.Serie, o.Numero,
                         platform::Clock::instance().now(), conferma.copie, conferma.prezzi,
                         conferma.copie > 0});
                });
                int attesa = AttesaBloccoCorrente().primaMs;
                for (int tentativo = 1;; ++tentativo) {
                    // Every order is tried, whatever happened to the one before it.
                    gErroreServer.clear();
                    gUltimoSalvataggio = EsitoSalvataggio();
                    gAziendaCorrente = mobile;
                    dao::clearSystemError();
                    ordine.udid = documento.udid;
                    ordine.version = documento.version;
                    const bool consegnato = EseguiOrdine(ordine, documento.udid, Articoli());
                    const QString errore = gErroreServer.trimmed();
                    std::optional<Caricato> caricato;
                    try {
                        caricato = CaricatoIn(impronta, v.posizione);
                    } catch (const dao::Error& e) {
                        if (platform::Arresto::Richiesto()) return arresto();
                        NotaRinvio(ParoleDelGuasto(e),
                                   u"FILE "_s + nome + u" LASCIATO IN Uploads: "_s + ParoleDelGuasto(e) +
                                       u", REGISTRAZIONE DELL'"_s + quale + u" NON VERIFICABILE ("_s +
                                       e.description() + u")"_s);
                        return Esito::Rinviato;
                    }
                    // A stop asked while the order waited (a held database gives up at once then):
                    // not stored, it is left as a kill would leave it.
                    if (!caricato && platform::Arresto::Richiesto()) return arresto();
                    if (caricato && !gUltimoSalvataggio.registrato) {
                        // Recorded, yet not by this save: another run stored it in the meantime.
                        v.registrato = v.precedente = true;
                        v.serie = caricato->serie;
                        v.numero = caricato->numero;
                        NotaUnaVolta(impronta, v.posizione,
                                     quale + u" GIA' REGISTRATO (SERIE "_s + v.serie.trimmed() + u" NUMERO "_s +
                                         QString::number(v.numero) + u"): NON REGISTRATO DI NUOVO"_s);
                    } else if (caricato) {
                        // Stored: whatever went wrong after the save (the print) is told beside it.
                        v.registrato = true;
                        v.serie = caricato->serie;
                        v.numero = caricato->numero;
                        v.stampa = errore;
                        v.colori = ColoriInesistenti();
                        stampeFallite = stampeFallite || !errore.isEmpty();
                        coloriAvvisati = coloriAvvisati || !v.colori.isEmpty();
                        Nota(quale + u" REGISTRATO: SERIE "_s + v.serie.trimmed() + u" NUMERO "_s +
                             QString::number(v.numero) +
                             (errore.isEmpty() ? QString() : u" | STAMPA NON RIUSCITA: "_s + Pulito(errore)) +
                             (v.colori.isEmpty() ? QString() : u" | "_s + TestoColori(v.colori)));
                    } else if (!consegnato && errore.isEmpty()) {
                        // An order without lines: nothing to store, nothing wrong.
                        v.registrato = true;
                    } else if (const std::optional<dao::Error> g = GuastoDellOrdine()) {
                        // The machine's failure, not the order's: it waits in Uploads, with what is
                        // stored so far recorded, and every pass tries it again.
                        const QString guasto = ParoleDelGuasto(*g), motore = g->description();
                        gErroreServer.clear();
                        gAziendaCorrente = mobile;
                        NotaRinvio(guasto,
                                   u"FILE "_s + nome + u" LASCIATO IN Uploads: "_s + guasto + u", "_s + quale +
                                       u" NON REGISTRATO, RIPROVATO A OGNI PASSAGGIO ("_s + Pulito(motore) +
                                       u")"_s);
                        return Esito::Rinviato;
                    } else if (Bloccato(errore)) {
                        if (tentativo < AttesaBloccoCorrente().tentativi) {
                            Nota(quale + u": DATABASE OCCUPATO, NUOVO TENTATIVO TRA "_s + QString::number(attesa) +
                                 u" MS"_s);
                            ModuloDLL::Attendi(attesa);
                            if (platform::Arresto::Richiesto()) return arresto();
                            attesa *= 2;
                            continue;
                        }
                        gErroreServer.clear();
                        gAziendaCorrente = mobile;
                        Nota(u"FILE "_s + nome + u" LASCIATO IN Uploads: DATABASE OCCUPATO, "_s + quale +
                             u" RIPROVATO AL PROSSIMO PASSAGGIO"_s);
                        return Esito::Rinviato;
                    } else {
                        v.errore = errore.isEmpty() ? u"ORDINE NON REGISTRATO DALLO SCARICO"_s : errore;
                    }
                    break;
                }
                if (!v.registrato) {
                    errori += kCrLf + u"ORDINE "_s + v.posizione + u" CLIENTE "_s + v.cliente + u": "_s +
                              Pulito(v.errore);
                    erroriInParole += kCrLf + u"ORDINE "_s + v.posizione + u" CLIENTE "_s + Eco(Pulito(v.cliente)) +
                                      u": "_s + Eco(Pulito(Parole(v.errore)));
                }
                tieni(v, progressivo);
            }
        }
        gErroreServer.clear();
        gAziendaCorrente = mobile;

        if (errori.isEmpty()) {
            if (stampeFallite || coloriAvvisati || ripetuti) {
                const QString testo = u"FILE "_s + nome + kCrLf + u"ORDINI REGISTRATI"_s +
                                      (stampeFallite ? u", STAMPA NON RIUSCITA"_s : QString()) +
                                      (coloriAvvisati ? u", COLORI INESISTENTI"_s : QString()) +
                                      (ripetuti ? u", ORDINE RIPETUTO NEL DOCUMENTO"_s : QString());
                if (!ReportScritto(nome, elaborati, testo, voci)) return Esito::Rinviato;
            }
            RinvioFinito();
            const bool spostato = Sposta(uploads, nome, elaborati);
            if (spostato || QFileInfo::exists(QDir(elaborati).filePath(nome))) elencoElaborati << nome;
            return uscito(spostato);
        }
        const QString testo = u"FILE "_s + nome + erroriInParole + kCrLf + u"ORDINE NON INSERITO"_s;
        if (!ReportScritto(nome, errati, testo, voci)) return Esito::Rinviato;
        RinvioFinito();
        Nota(u"FILE "_s + nome + errori + kCrLf + u"ORDINE NON INSERITO"_s);
        return uscito(Sposta(uploads, nome, errati));
    }
};

struct Stato {
    qint64 dimensione = -1;
    QDateTime modifica;
    bool operator==(const Stato&) const = default;
};

Stato StatoFile(const QString& percorso) {
    QFileInfo fi(percorso);
    if (!fi.exists()) return {};
    return {fi.size(), fi.lastModified()};
}

// Files handled once that could not be taken out of Uploads, as they were then: the server does not
// read them again (their orders would be stored twice) until they change.
QSet<QString>& Trattenuti() {
    static QSet<QString> t;
    return t;
}
QString ChiaveTrattenuto(const QString& percorso, const Stato& s) {
    return percorso + u'|' + QString::number(s.dimensione) + u'|' + s.modifica.toString(Qt::ISODateWithMs);
}

// The next pass is the first of a run: it prints what an earlier run stored and left unprinted.
bool& RipresaDaFare() {
    static bool r = false;
    return r;
}

void Avviso(const QString& testo) {
    platform::Ui::messageBox(ModuleMain::Traduci(testo), platform::vbOKOnly,
                             ModuleMain::Traduci(u"Attenzione"_s).toUpper());
}

}  // namespace

// ==================================================================== names

QString CartellaWeb(const QString& pathApache) {
    QString p = pathApache.trimmed();
    const int barra = p.lastIndexOf(u'\\');
    const int barra2 = p.lastIndexOf(u'/');
    const int ultima = std::max(barra, barra2);
    if (p.mid(ultima + 1).endsWith(u".xml"_s, Qt::CaseInsensitive)) p = ultima >= 0 ? p.left(ultima) : QString();
    return p.trimmed();
}

bool NomeUpload(const QString& nome) {
    return nome.size() >= 10 && nome.startsWith(u"Ordine"_s, Qt::CaseInsensitive) &&
           nome.endsWith(u".xml"_s, Qt::CaseInsensitive);
}

bool NomeSospetto(const QString& nome) {
    if (nome.contains(u'\\') || nome.contains(u"..") || nome.contains(u'/')) return true;
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

bool FileOrdineDuplicato(const QStringList& elaborati, const QString& nome) {
    const QString prefisso = Prefisso(nome);
    if (prefisso.isEmpty()) return true;
    for (const QString& e : elaborati) {
        if (e.size() >= prefisso.size() + 4 && e.toUpper().startsWith(prefisso) &&
            e.endsWith(u".xml"_s, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool FileOrdineDuplicato(const QString&, const QString& cartellaElaborati, const QString& nome) {
    if (nome.isEmpty()) return true;
    return FileOrdineDuplicato(Elenco(platform::Paths::toHost(cartellaElaborati)), nome);
}

// ==================================================================== the pass

bool executeAsServer() {
    gErroreServer.clear();
    FileINI& ini = gApplicazione->FileINI();
    ini.Load();
    gAziendaCorrente = ini.AppAziendaMobile;
    ini.AppCodiceDitta = ini.AppAziendaMobile;

    Pass pass;
    pass.ini = &ini;
    pass.cartelle.web = CartellaWeb(ini.AppPathExportApache);
    if (pass.cartelle.web.isEmpty()) {
        Avviso(u"Parametri insufficenti: specifica directory apache"_s);
        return false;
    }
    if (ini.AppAziendaMobile.trimmed().isEmpty()) {
        Avviso(u"Verifica configurazione : azienda non significativa (01)"_s);
        return false;
    }
    gScelteServer.assign(1, RecordR5{});
    // While a machine's failure already told keeps the uploads waiting, what the layers log is
    // held: a full disk is one line in words, not the engine's lines of every step at every pass.
    std::optional<frame::LogTrattenuto> livelli;
    if (!MotivoRinvio().isEmpty()) livelli.emplace();

    const QString srv = platform::Paths::toHost(gPercorsoDati + u"\\terminalsrv.mdb"_s);
    if (!QFileInfo::exists(srv)) {
        try {
            dao::Database::copyFile(platform::Paths::toHost(gPercorsoDati + u"\\terminal.mdb"_s), srv);
        } catch (const dao::Error& e) {
            NotaRinvio(ParoleDelGuasto(e),
                       u"terminalsrv.mdb NON DISPONIBILE: "_s + ParoleDelGuasto(e) + u" ("_s + e.description() +
                           u"); NESSUN FILE LETTO, RIPROVATO A OGNI PASSAGGIO"_s);
        }
        if (!QFileInfo::exists(platform::Paths::toHost(gPercorsoDati + u"\\terminalsrv.mdb"_s))) return true;
    }

    for (const QString& c : {pass.cartelle.Uploads(), pass.cartelle.Elaborati(), pass.cartelle.Duplicati(),
                             pass.cartelle.Errati()})
        if (platform::Paths::makePath(c).isEmpty()) Nota(u"CARTELLA NON CREATA: "_s + c);
    pass.uploads = platform::Paths::toHost(pass.cartelle.Uploads());
    pass.elaborati = platform::Paths::toHost(pass.cartelle.Elaborati());
    pass.duplicati = platform::Paths::toHost(pass.cartelle.Duplicati());
    pass.errati = platform::Paths::toHost(pass.cartelle.Errati());
    if (!QFileInfo(pass.uploads).isDir()) return true;
    for (const auto& [cartella, nome] : {std::pair{pass.elaborati, u"Elaborati"_s}, std::pair{pass.errati, u"Errati"_s},
                                         std::pair{pass.duplicati, u"Duplicati"_s}}) {
        if (!FuoriDallInstallazione(cartella, platform::Paths::toHost(pass.cartelle.web))) continue;
        NotaRinvio(u"CARTELLA "_s + nome + u" FUORI DALL'INSTALLAZIONE"_s,
                   u"LA CARTELLA "_s + nome + u" DEI CARICAMENTI E' UN COLLEGAMENTO A UNA CARTELLA FUORI "
                   "DALL'INSTALLAZIONE: NON USATA, I FILE RESTANO IN Uploads"_s);
        return true;
    }
    // Each stored order is recorded with its upload: without the record nothing is stored.
    try {
        dao::Database db = dao::Database::open(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(ini.AppAziendaMobile)));
        ModuleMain::AssicuraOrdiniCaricati(db);
    } catch (const dao::Error& e) {
        NotaRinvio(ParoleDelGuasto(e),
                   u"REGISTRO DEGLI ORDINI CARICATI NON DISPONIBILE: "_s + ParoleDelGuasto(e) + u" ("_s +
                       e.description() + u"); NESSUN FILE LETTO, RIPROVATO A OGNI PASSAGGIO"_s);
        return true;
    }
    pass.elencoElaborati = Elenco(pass.elaborati);
    if (std::exchange(RipresaDaFare(), false)) {
        // What a print killed half way left in the print folder.
        const QString stampe = platform::Paths::toHost(ini.Stampante.trimmed());
        if (!ini.Stampante.trimmed().isEmpty() && QFileInfo(stampe).isDir())
            report::RemoveTemporaryPdfFiles(stampe);
    }
    // Marks of confirmations already out first, then every confirmation still owed (stored before a
    // crash or a stop, or its print failed): a printer that comes back is used at the next pass.
    SegniStampa::Scrivi();
    if (!ini.AppIOSRegistraNoStampa) {
        try {
            dao::Database db = dao::Database::open(
                platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(ini.AppAziendaMobile)), {.readOnly = true});
            const std::vector<Sospeso> sospesi = Sospesi(db, {});
            db.close();
            StampaSospesi(sospesi, ini.AppAziendaMobile, {pass.elaborati, pass.errati});
        } catch (const dao::Error& e) {
            if (MotiviStampa().value(QString()) != e.description())
                Nota(u"ORDINI DA STAMPARE NON LEGGIBILI: "_s + e.description());
            MotiviStampa().insert(QString(), e.description());
        }
    }

    // Names come from the listing only. Each file is handled at most once a pass: one that could not
    // be moved, or is still being written, waits for the next.
    IngressoUpload ingresso(pass.uploads, RegoleIngresso::Da(ini), Nota);
    pass.ingresso = &ingresso;
    QSet<QString> visti;
    for (;;) {
        QStringList nuovi;
        for (const QString& nome : Elenco(pass.uploads))
            if (NomeUpload(nome) && !visti.contains(nome)) nuovi << nome;
        if (nuovi.isEmpty()) return true;
        if (visti.isEmpty()) Lasciati().intersect(QSet<QString>(nuovi.begin(), nuovi.end()));  // gone since
        for (const QString& nome : nuovi) visti.insert(nome);
        std::stable_partition(nuovi.begin(), nuovi.end(), [](const QString& n) { return !Lasciati().contains(n); });
        for (const QString& nome : ingresso.Guarda(nuovi)) {
            if (platform::Arresto::Richiesto()) return true;
            const Stato dopo = StatoFile(QDir(pass.uploads).filePath(nome));
            const QString chiave = ChiaveTrattenuto(QDir(pass.uploads).filePath(nome), dopo);
            if (Trattenuti().contains(chiave)) continue;
            if (!ingresso.Intero(nome)) continue;
            const Esito esito = pass.Gestisci(nome);
            if (MotivoRinvio().isEmpty()) livelli.reset();
            // A held database holds the files after this one too: they wait for the next pass,
            // which takes them before this one.
            if (esito == Esito::Rinviato) {
                if (!platform::Arresto::Richiesto()) Lasciati().insert(nome);
                return true;
            }
            Lasciati().remove(nome);
            if (esito == Esito::NonSpostato) {
                Trattenuti().insert(chiave);
                Nota(u"FILE "_s + nome + u" LASCIATO IN Uploads: NON SARA' RILETTO FINCHE' NON CAMBIA"_s);
            }
        }
    }
}

void ImpostaAttesaBlocco(int tentativi, int primaAttesaMs) {
    AttesaBloccoCorrente() = AttesaBlocco{std::max(1, tentativi), std::max(0, primaAttesaMs)};
}

void DimenticaFileTrattenuti() {
    Trattenuti().clear();
    Lasciati().clear();
    RinvioFinito();
}

namespace {

// The printed mark waits as long as the order's own save may: every try of the order with its
// own wait, and the pauses between them.
RegistroOrdini::AttesaBlocco AttesaDelSegno() {
    RegistroOrdini::AttesaBlocco a = RegistroOrdini::AttesaPredefinita();
    const AttesaBlocco& b = AttesaBloccoCorrente();
    qint64 pause = 0;
    for (qint64 i = 1, p = b.primaMs; i < b.tentativi; ++i, p *= 2) pause += p;
    a.durataMs =
        int(std::min<qint64>(qint64(b.tentativi) * a.durataMs + pause, std::numeric_limits<int>::max()));
    return a;
}

}  // namespace

void Riavvio() {
    Trattenuti().clear();
    Lasciati().clear();
    MotiviStampa().clear();
    RinvioFinito();
    RipresaDaFare() = true;
    SegniStampa::Avvia(AttesaDelSegno);
}

void RegistraServer() {
    Riavvio();
    frmMENU::RegistraPassoServer([] { return executeAsServer(); });
}

}  // namespace server
