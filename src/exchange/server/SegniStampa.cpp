/*
 * Keeps a list of order confirmations whose files are taking their names or whose printed mark is
 * still missing, and mirrors it in a small JSON file. Avvia hands the print module two callbacks:
 * PrimaDeiNomi records a confirmation before its names are taken, and DopoIlSegno drops it once
 * marked or keeps it as printed. Scrivi later retries the marks left over and drops entries whose
 * files did not all come out, while Tenuto tells whether an order is still listed. They share the
 * list behind Segni(), which reads the file at the first use after Avvia.
 */
#include "exchange/server/SegniStampa.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace server::SegniStampa {

namespace {

struct Segno {
    ModuloOrdine::ConfermaStampata conferma;
    bool stampata = false;  // came out: only the mark is missing; else its files were taking names
    // Not saved in the file, so after a restart the first failure is logged again even when its
    // reason is the same.
    QString motivo;         // why the mark failed last, as logged
};

bool gDaLeggere = false;  // the file of the last run is read before the first use
void Carica();

std::vector<Segno>& Segni() {
    static std::vector<Segno> s;
    // The flag is cleared before Carica runs because Carica itself calls Segni(); with the flag
    // still set, the two would call each other without end.
    if (std::exchange(gDaLeggere, false)) Carica();
    return s;
}

std::function<RegistroOrdini::AttesaBlocco()>& Attesa() {
    static std::function<RegistroOrdini::AttesaBlocco()> a;
    return a;
}

bool Stesso(const ModuloOrdine::ConfermaStampata& a, const QString& database, int fiera, const QString& serie,
            int numero) {
    // Outer spaces in the series do not count, so "A " and "A" name the same order, while the
    // database text must match exactly, case included.
    return a.database == database && a.fiera == fiera && a.serie.trimmed() == serie.trimmed() &&
           a.numero == numero;
}

std::vector<Segno>::iterator Trova(const ModuloOrdine::ConfermaStampata& c) {
    auto& s = Segni();
    return std::find_if(s.begin(), s.end(), [&](const Segno& x) {
        return Stesso(x.conferma, c.database, c.fiera, c.serie, c.numero);
    });
}

QString Quale(const ModuloOrdine::ConfermaStampata& c) {
    return u"CONFERMA DELL'ORDINE "_s + c.serie.trimmed() + u' ' + QString::number(c.numero);
}

void Nota(const QString& testo) {
    frame::Log(u"frmMENU"_s, u"executeAsServer"_s, testo);
}

// The file holds what memory holds; none when nothing is kept. Whole or not at all: the old file
// stays when the new one cannot be written, and false says so (`pieno`: for lack of room).
bool Salva(bool* pieno = nullptr) {
    const QString percorso = File();
    if (Segni().empty()) {
        if (QFileInfo::exists(percorso) && !QFile::remove(percorso))
            Nota(u"SEGNI DI STAMPA: "_s + QDir::toNativeSeparators(percorso) + u" NON CANCELLATO"_s);
        return true;
    }
    QJsonArray righe;
    for (const Segno& s : Segni()) {
        QJsonObject o;
        o[u"database"_s] = s.conferma.database;
        o[u"fiera"_s] = s.conferma.fiera;
        o[u"serie"_s] = s.conferma.serie;
        o[u"numero"_s] = s.conferma.numero;
        o[u"file"_s] = QJsonArray::fromStringList(s.conferma.file);
        o[u"stampata"_s] = s.stampata;
        righe.append(o);
    }
    const QByteArray testo = QJsonDocument(righe).toJson(QJsonDocument::Compact);
    platform::WholeFile f(percorso);
    if (f.open() && f.write(testo) && f.commit()) return true;
    Nota(u"SEGNI DI STAMPA NON CONSERVATI IN "_s + QDir::toNativeSeparators(percorso) + u": "_s + f.errorString());
    // Set only on failure, so the caller must initialise its variable before the call.
    if (pieno) *pieno = f.full();
    return false;
}

void Carica() {
    Segni().clear();
    QFile f(File());
    if (!f.exists()) return;
    QJsonParseError errore{};
    const QJsonDocument doc =
        f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &errore) : QJsonDocument();
    // A file that cannot be opened gives an empty document, which is no array either, so both
    // cases are logged here and the list stays empty.
    if (!doc.isArray()) {
        Nota(u"SEGNI DI STAMPA ILLEGGIBILI IN "_s + QDir::toNativeSeparators(File()));
        return;
    }
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        Segno s;
        s.conferma.database = o[u"database"_s].toString();
        s.conferma.fiera = o[u"fiera"_s].toInt();
        s.conferma.serie = o[u"serie"_s].toString();
        s.conferma.numero = o[u"numero"_s].toInt();
        for (const QJsonValue& file : o[u"file"_s].toArray()) s.conferma.file << file.toString();
        s.stampata = o[u"stampata"_s].toBool();
        // A missing or mistyped field reads as an empty text or 0, so a damaged entry that no
        // longer names an order is dropped here.
        if (!s.conferma.database.isEmpty() && s.conferma.numero > 0) Segni().push_back(s);
    }
}

// Names that cannot be recorded are not taken: a kill after the files took them would leave an
// order owed whose confirmation is out, printed again at the next start.
bool PrimaDeiNomi(const ModuloOrdine::ConfermaStampata& c, QString* perche) {
    // The copy undoes the change when the save fails; otherwise the next successful save would
    // record a confirmation that was refused here.
    const std::vector<Segno> prima = Segni();
    auto it = Trova(c);
    if (it == Segni().end()) {
        Segni().push_back(Segno{c, false, {}});
    } else {
        // A known entry only gets the new file names; whether it already counts as printed is left
        // as it was.
        it->conferma.file = c.file;
    }
    bool pieno = false;
    if (Salva(&pieno)) return true;
    Segni() = prima;
    if (perche)
        *perche = ModuleMain::TraduciTesto(
                      pieno ? u"Conferma non pubblicata: i nomi dei suoi file non si possono registrare in %1, "
                              "disco dei dati pieno."_s
                            : u"Conferma non pubblicata: i nomi dei suoi file non si possono registrare in %1, "
                              "cartella dei dati non scrivibile."_s)
                      .arg(QFileInfo(File()).fileName());
    return false;
}

void DopoIlSegno(const ModuloOrdine::ConfermaStampata& c, bool segnato) {
    auto it = Trova(c);
    if (segnato) {
        if (it == Segni().end()) return;
        Segni().erase(it);
    } else {
        if (it == Segni().end()) {
            Segni().push_back(Segno{c, true, {}});
            // push_back may move the whole vector, so the iterator must be taken again before it
            // is used below.
            it = Segni().end() - 1;
        }
        it->conferma.file = c.file;
        it->stampata = true;
        Nota(Quale(c) +
             u" STAMPATA, NON ANCORA SEGNATA COME STAMPATA: SARA' SEGNATA AL PROSSIMO PASSAGGIO"_s);
    }
    // The result is not needed: even if the save fails, the entry stays in memory and Scrivi can
    // still retry it during this run.
    Salva();
}

}  // namespace

QString File() {
    return platform::Paths::toHost(gPercorsoDati + u"\\SRVORVELPRO.segni"_s);
}

void Avvia(std::function<RegistroOrdini::AttesaBlocco()> attesa) {
    Attesa() = std::move(attesa);
    // The stored function is asked each time a wait is needed, not once here, and an empty one
    // falls back to the default wait.
    ModuloOrdine::ImpostaCustodeSegni({PrimaDeiNomi, DopoIlSegno, [] {
                                           return Attesa() ? Attesa()() : RegistroOrdini::AttesaPredefinita();
                                       }});
    // The data folder is known only once the program has read its settings.
    gDaLeggere = true;
}

int Scrivi() {
    if (Segni().empty()) return 0;
    bool cambiato = false;
    RegistroOrdini::AttesaBlocco unaVolta = RegistroOrdini::AttesaPredefinita();
    // No waiting time, so a database held by someone else does not stall the pass once for each
    // mark kept.
    unaVolta.durataMs = 0;
    for (auto it = Segni().begin(); it != Segni().end();) {
        const ModuloOrdine::ConfermaStampata& c = it->conferma;
        // Files that were taking their names: the confirmation came out only when every one did.
        bool uscita = it->stampata;
        if (!uscita) {
            // An entry without files counts as not out, which the loop alone would not give. With
            // two files of which only the first exists, the value goes true, true, false: the
            // entry is dropped and its order stays to be printed.
            uscita = !c.file.isEmpty();
            for (const QString& f : c.file) uscita = uscita && QFileInfo(f).isFile();
        }
        if (!uscita) {
            it = Segni().erase(it);
            cambiato = true;
            continue;
        }
        EsitoOrdine esito;
        {
            // The guard covers the call alone; the notes below are logged after it has gone.
            const frame::LogTrattenuto taciuto;
            esito = ModuloOrdine::SegnaStampato(c.database, c.fiera, c.serie, c.numero, unaVolta);
        }
        if (esito) {
            // c refers to the entry inside the list, so the note must be built before the erase.
            Nota(Quale(c) + u" GIA' STAMPATA"_s +
                 (c.file.isEmpty() ? QString()
                                   : u" ("_s + QDir::toNativeSeparators(c.file.join(u", "_s)) + u')') +
                 u": SEGNATA ORA COME STAMPATA, NON STAMPATA DI NUOVO"_s);
            it = Segni().erase(it);
            cambiato = true;
            continue;
        }
        if (esito.motivo != it->motivo) {
            it->motivo = esito.motivo;
            Nota(Quale(c) + u" GIA' STAMPATA, NON ANCORA SEGNATA COME STAMPATA: "_s + esito.motivo);
        }
        // The files were found once, and that is enough: later passes in this run do not look for
        // them again, so moving or deleting a PDF does not drop the entry.
        it->stampata = true;
        ++it;
    }
    if (cambiato) Salva();
    return int(Segni().size());
}

bool Tenuto(const QString& database, int fiera, const QString& serie, int numero) {
    // Entries whose files are still taking their names count too, since stampata is not looked at.
    for (const Segno& s : Segni())
        if (Stesso(s.conferma, database, fiera, serie, numero)) return true;
    return false;
}

void Dimentica() {
    // Without this, a first use still pending would read the file back into the cleared list. The
    // file itself is not touched.
    gDaLeggere = false;
    Segni().clear();
}

}  // namespace server::SegniStampa
