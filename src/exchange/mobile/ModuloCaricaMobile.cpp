// The two loads of the mobile app: the full document and the two-level documents, written in the
// work folder, then published beside the web server's document and renamed over it.
#include "exchange/mobile/ModuloCaricaMobile.h"

#include "base/Traduzione.h"
#include "archives/frmArchivi.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "exchange/mobile/ModuloCaricaMobileComune.h"
#include "exchange/terminali/TerminalMdb.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <utility>

namespace ModuloArchivi {

using namespace sezioni;

namespace {

const QString kModulo = QStringLiteral("ModuloArchivi");

// An empty result means the folder could not be had: Preliminari tests for it and ends the load.
QString CartellaLavoro() {
    return platform::Paths::makePath(gPercorsoDati + QStringLiteral("\\TMP"));
}

// What LeggiPartecipanti gathers from the active fair: aziende holds the distinct codes of all
// companies taking part, collezioni only the collections of the mobile company. The defaults are
// what the load works with when no fair is active.
struct Partecipanti {
    QStringList aziende;
    ElencoCollezioni collezioni;
    bool multiAzienda = false;
    int fiera = 0;
};

// Walks the fair's entries once, collecting distinct company codes and distinct company and
// collection pairs, then picks out the pairs of the requested company. With no active fair the
// lists stay empty and fiera stays 0.
Partecipanti LeggiPartecipanti(const QString& azienda) {
    Partecipanti p;
    QStringList coppie;
    frame::Prova(kModulo, QStringLiteral("LeggiPartecipanti"), [&] {
        auto fiera = model::FieraAttiva();
        if (!fiera) return;
        auto& voci = fiera->AziendeManifestazione();
        // The number held by the entries wins; when it is zero the fair's own code is used.
        p.fiera = voci.Manifestazione ? voci.Manifestazione : fiera->codice;
        for (int i = 1; i <= voci.Count(); ++i) {
            auto v = voci.Item(i);
            const QString codice = vb::Trim(v->codice);
            if (!p.aziende.contains(codice)) p.aziende << codice;
            // The company code is padded to two digits so that the pair can be cut at a fixed
            // place further down: company "1" with collection "A5" becomes "01A5".
            const QString coppia = vb::Format(codice, QStringLiteral("00")) + vb::Trim(v->collezione);
            if (!coppie.contains(coppia)) coppie << coppia;
        }
    });
    // Splits each pair again: the first two characters are the company, up to five after them the
    // collection. "01A5" gives "A5" when azienda is "01"; an azienda of "1" would match nothing,
    // as the stored side is padded.
    for (const QString& c : coppie)
        if (vb::Trim(c.left(2)) == vb::Trim(azienda)) p.collezioni << vb::Trim(c.mid(2, 5));
    // Decides whether ScriviArticoliXML adds the company code to the article barcodes, so it
    // counts every company of the fair, not just the mobile one.
    p.multiAzienda = p.aziende.size() > 1;
    return p;
}

// The work documents of the loads left by one that was cut short; other files stay.
void PulisciLavoro(const QString& cartella) {
    // entryList returns a finished list of names, so removing files inside the loop does not
    // disturb it.
    QDir dir(cartella);
    for (const QString& nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        // Compared in capitals, so a leftover is recognised however its name is cased on disk.
        const QString alto = nome.toUpper();
        if (alto == QLatin1String("ORVEL.XML") || alto.endsWith(QLatin1String(".LEV1.XML")) ||
            alto.endsWith(QLatin1String(".LEV3.XML")))
            dir.remove(nome);
        platform::Clock::instance().processEvents();
    }
}

// Wants exactly two characters with a number other than zero: "01" passes, while "1", "00" and
// "AB" are refused. The two-digit form is also what LeggiPartecipanti compares with.
bool AziendaValida(const QString& azienda) {
    return azienda.size() == 2 && vb::Val(azienda) != 0;
}

// The copy of the company database the sections read, removed however the load ends.
class CopiaSorgente {
public:
    // Copies kalmir.mdb to source.mdb in the company's own folder and opens the copy, so the
    // sections read a fixed state while the original stays free for other work. If the original is
    // missing, db is left unopened, which is why the sections call Aperto before their query.
    explicit CopiaSorgente(const QString& azienda) {
        const QString cartella = gPercorsoDati + QStringLiteral("\\Azienda") + vb::Trim(azienda);
        percorso_ = platform::Paths::toHost(cartella + QStringLiteral("\\source.mdb"));
        frame::Prova(kModulo, QStringLiteral("CopiaSorgente"), [&] {
            const QString origine = platform::Paths::toHost(cartella + QStringLiteral("\\kalmir.mdb"));
            if (!QFileInfo::exists(origine))
                throw dao::Error(dao::errCantFindFile, QStringLiteral("Database non trovato: ") + origine);
            // A copy left by a load that was cut short is removed before the new one is made.
            QFile::remove(percorso_);
            dao::Database::copyFile(origine, percorso_);
            db = dao::Database::open(percorso_, dao::OpenOptions{true, false});
        });
    }
    // The order matters: the database is closed first, because Windows refuses to delete a file
    // that is still open. The "-wal" and "-shm" names are the side files SQLite may keep next to a
    // database.
    ~CopiaSorgente() {
        frame::ProvaMuta([&] { db.close(); });
        QFile::remove(percorso_);
        QFile::remove(percorso_ + QStringLiteral("-wal"));
        QFile::remove(percorso_ + QStringLiteral("-shm"));
    }
    // Handed to the section writers by reference, so this object must outlive every section that
    // reads from it.
    dao::Database db;

private:
    QString percorso_;
};

// A work document, removed however the load ends.
class DocumentoLavoro {
public:
    // n is the file number the section writers receive; zero means the document could not be
    // opened, and the caller has to test it before writing.
    explicit DocumentoLavoro(const QString& percorso) : percorso_(percorso) { n = ApriFileXML(percorso); }
    ~DocumentoLavoro() {
        if (n) ChiudiFileXML(n);
        QFile::remove(percorso_);
    }
    // Gives back whether the close succeeded and zeroes n, so the destructor does not close the
    // same number a second time. The file itself stays until the destructor, leaving time to
    // publish it.
    bool Chiudi() {
        const bool ok = ChiudiFileXML(n);
        n = 0;
        return ok;
    }
    int n = 0;

private:
    QString percorso_;
};

// Opens only the root element. ScriviEPubblica opens the company element itself, while Chiusura
// closes both.
void Apertura(int n) {
    ScriviRigaXML(n, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    ScriviRigaXML(n, QStringLiteral("<CordalisMobile>"));
}

// The element count can only be written here, after the body, since the sections raise
// ContatoreElementi as they go. It must have been zeroed before the body started.
void Chiusura(int n) {
    ScriviRigaXML(n, QStringLiteral("</Azienda>"));
    ScriviRigaXML(n, QStringLiteral("<NumeroElement>") + QString::number(ContatoreElementi) +
                         QStringLiteral("</NumeroElement>"));
    ScriviRigaXML(n, QStringLiteral("</CordalisMobile>"));
}

// Puts the finished work document at the published path (+ ".err" when a section failed): a copy
// written whole beside it and renamed over it (WholeFile), then the other form removed. On any
// failure the documents already published stay as they were.
bool Pubblica(const QString& lavoro, const QString& destinazione, bool errore, QString& motivo) {
    const QString host = platform::Paths::toHost(destinazione);
    const QFileInfo info(host);
    if (!info.absoluteDir().exists()) {
        motivo = QStringLiteral("cartella inesistente");
        return false;
    }
    // With a destination of "orvel.xml", a load with a failed section goes to "orvel.xml.err" and
    // altro is "orvel.xml"; a load without failures swaps the two.
    const QString finale = host + (errore ? QStringLiteral(".err") : QString());
    const QString altro = errore ? host : host + QStringLiteral(".err");
    // The old document is replaced in one step, so the app never finds it half written.
    QString perche;
    // The detailed cause goes to the log, while the caller gets a short phrase for the user.
    if (!platform::CopyWholeFile(lavoro, finale, &perche)) {
        frame::Log(kModulo, QStringLiteral("Pubblica"), perche);
        motivo = QStringLiteral("copia non riuscita");
        return false;
    }
    // Done only after the new document is in place, so a failed copy leaves the other form there
    // for its readers.
    if (QFileInfo::exists(altro) && !QFile::remove(altro)) {
        motivo = QStringLiteral("impossibile rimuovere ") + altro;
        return false;
    }
    return true;
}

// Tells the same text in the label, the log and a box, so the callers only have to return false.
void Errore(QLabel& etichetta, const QString& testo) {
    Aggiungi(etichetta, QLatin1Char('\n') + testo);
    frame::Log(kModulo, QStringLiteral("CaricamentoMobile"), testo);
    platform::Ui::messageBox(testo, platform::vbOKOnly, frame::TitoloProgramma());
}

// Checks shared by both loads; false ends the load with its message.
bool Preliminari(QLabel& etichetta, QString& cartella, Partecipanti& p, const QString& azienda) {
    cartella = CartellaLavoro();
    // Must come before the cleaning: an empty path makes QDir mean the current folder, and
    // PulisciLavoro would delete matching files there.
    if (cartella.isEmpty()) {
        Errore(etichetta, QStringLiteral("Errore, impossibile creare la cartella di lavoro TMP!"));
        return false;
    }
    p = LeggiPartecipanti(azienda);
    PulisciLavoro(cartella);
    if (!AziendaValida(azienda)) {
        platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("Errore, azienda mobile errata!")), platform::vbOKOnly,
                                 frame::TitoloProgramma());
        return false;
    }
    if (CartellaDelPercorso(vb::Trim(gPathExportApache)).isEmpty()) {
        Errore(etichetta, QStringLiteral("Errore, percorso di pubblicazione del documento non valido: \"") +
                              vb::Trim(gPathExportApache) + QStringLiteral("\""));
        return false;
    }
    // Covers the full load, which writes one document; the two-level load zeroes the count again
    // for each of its own.
    ContatoreElementi = 0;
    platform::Clock::instance().processEvents();
    Aggiungi(etichetta, QStringLiteral("\nINIZIO CARICAMENTO DISPOSITIVO"));
    return true;
}

// One document: written in the work folder (declaration, root, company element, the body, the
// closing count), then published; the work document is gone afterwards however it ended.
bool ScriviEPubblica(QLabel& etichetta, const QString& lavoro, const QString& destinazione,
                     const std::function<void(int)>& corpo) {
    // Declared first so that it is destroyed last: on every return below, the work file is closed
    // if still open and then deleted, after Pubblica has finished copying it.
    DocumentoLavoro doc(lavoro);
    if (!doc.n) {
        Errore(etichetta, QStringLiteral("Errore creazione documento ") + lavoro);
        return false;
    }
    Apertura(doc.n);
    ScriviRigaXML(doc.n, QStringLiteral("<Azienda>"));
    corpo(doc.n);
    Chiusura(doc.n);
    // This text stands only if closing fails. Pubblica, which runs only after a good close, puts
    // its own reason in its place when it fails.
    QString motivo = QStringLiteral("scrittura del documento di lavoro non riuscita");
    // Closing comes before publishing because buffered text may not be in the file until then.
    // ErroreSezione is read at this point, after the body, so it reflects all the sections just
    // written.
    if (!doc.Chiudi() || !Pubblica(lavoro, destinazione, ErroreSezione, motivo)) {
        Errore(etichetta, QStringLiteral("ERRORE PUBBLICAZIONE DOCUMENTO ") + destinazione + QStringLiteral(" : ") + motivo);
        return false;
    }
    return true;
}

}  // namespace

// Runs the shared checks, then writes every section into a single document. The result says
// whether it was published, not whether each section succeeded: a failed section only changes the
// name it is published under.
bool CaricaDispositivoMobile(QLabel& etichetta) {
    frame::CursoreOccupato cursore;
    const QString azienda = gApplicazione->FileINI().AppAziendaMobile;
    QString cartella;
    Partecipanti p;
    if (!Preliminari(etichetta, cartella, p, azienda)) return false;
    // Cleared before the body, or a failure left from an earlier load would mark this document
    // too.
    ErroreSezione = false;
    // Its name in the work folder is what holds the server's passes back while it is written.
    const bool ok = ScriviEPubblica(etichetta, QDir(cartella).filePath(QStringLiteral("orvel.xml")),
                                    vb::Trim(gPathExportApache), [&](int n) {
        const QString sigla = SiglaFieraAttiva();
        if (Presente(sigla))
            ScriviRigaXML(n, QStringLiteral("<Manifestazione>") + sigla + QStringLiteral("</Manifestazione>"));
        ScriviAziendaXML(n, azienda, false);
        // Lives inside the body, so the database copy is closed and deleted before the document is
        // closed and published.
        CopiaSorgente sorgente(azienda);
        NuovoTimestampDocumento();
        ScriviRigaXML(n, QStringLiteral("<Timestamp>") + TimestampDocumento + QStringLiteral("</Timestamp>"));
        dao::Database& s = sorgente.db;
        ScriviArticoliXML(n, s, p.collezioni, azienda, p.multiAzienda, etichetta);
        ScriviListiniXML(n, s, azienda, etichetta, false);
        ScriviClientiFornitoriXML(n, s, p.collezioni, azienda, etichetta);
        ScriviAgentiXML(n, s, p.collezioni, etichetta);
        ScriviNazioniXML(n, s, p.collezioni, etichetta);
        ScriviPagamentiXML(n, s, p.collezioni, etichetta);
        ScriviVariantiCommercialiXML(n, s, p.collezioni, etichetta);
        ScriviMaggiorazioniXML(n, s, p.collezioni, etichetta);
        ScriviSpedizionieriXML(n, s, p.collezioni, etichetta);
        ScriviMastriXML(n, azienda, p.fiera, etichetta);
        ScriviColoriAlfanumericiXML(n, s, p.collezioni, etichetta);
        ScriviSerieAlfanumericheXML(n, s, p.collezioni, etichetta);
        ScriviParametriXML(n, azienda, etichetta);
    });
    if (ok) Aggiungi(etichetta, QStringLiteral("\nFINE CARICAMENTO DISPOSITIVO"));
    return ok;
}

// Splits the same sections over two documents, each published on its own, after checking that the
// company has its row.
bool CaricaModAppFuoriFiera(QLabel& etichetta) {
    frame::CursoreOccupato cursore;
    const QString azienda = gApplicazione->FileINI().AppAziendaMobile;
    QString cartella;
    Partecipanti p;
    if (!Preliminari(etichetta, cartella, p, azienda)) return false;
    // A company without its row would publish under another company's code.
    if (!LeggiDittaKalmir(azienda)) {
        Errore(etichetta, QStringLiteral("Errore, azienda mobile ") + vb::Trim(azienda) +
                              QStringLiteral(" non presente tra le aziende!"));
        return false;
    }
    // One copy serves both documents, so customer side and catalogue come from the same state of
    // the database. It is removed when the function returns.
    CopiaSorgente sorgente(azienda);
    dao::Database& s = sorgente.db;
    // Joined directly to the file name below, so it has to carry its own closing separator.
    const QString cartellaWeb = CartellaDelPercorso(vb::Trim(gPathExportApache));
    // Each document has its own count and failure mark, and is published before the next begins.
    auto documento = [&](const QString& finale, const std::function<void(int)>& sezioni) {
        ContatoreElementi = 0;
        ErroreSezione = false;
        return ScriviEPubblica(etichetta, QDir(cartella).filePath(DittaDocumento + finale),
                               cartellaWeb + DittaDocumento + finale, [&](int n) {
                                   ScriviTestataXML(n, azienda, true);
                                   sezioni(n);
                               });
    };
    const bool lev1 = documento(QStringLiteral(".LEV1.xml"), [&](int n) {
        ScriviParametriXML(n, azienda, etichetta);
        ScriviClientiFornitoriXML(n, s, p.collezioni, azienda, etichetta);
        ScriviAgentiXML(n, s, p.collezioni, etichetta);
        ScriviSpedizionieriXML(n, s, p.collezioni, etichetta);
        ScriviPagamentiXML(n, s, p.collezioni, etichetta);
        ScriviNazioniXML(n, s, p.collezioni, etichetta);
        ScriviMastriXML(n, azienda, p.fiera, etichetta);
    });
    // Runs even when the first document failed, so one of the two may be published although the
    // function returns false.
    const bool lev3 = documento(QStringLiteral(".LEV3.xml"), [&](int n) {
        ScriviListiniXML(n, s, azienda, etichetta, true);
        ScriviMaggiorazioniXML(n, s, p.collezioni, etichetta);
        ScriviVariantiCommercialiXML(n, s, p.collezioni, etichetta);
        ScriviArticoliXML(n, s, p.collezioni, azienda, p.multiAzienda, etichetta);
        ScriviColoriAlfanumericiXML(n, s, p.collezioni, etichetta);
        ScriviSerieAlfanumericheXML(n, s, p.collezioni, etichetta);
    });
    if (!lev1 || !lev3) return false;
    Aggiungi(etichetta, QStringLiteral("\nFINE CARICAMENTO DISPOSITIVO"));
    return true;
}

namespace {
bool gTerminaleAppenaRicostruito = false;

// The documents read the prices of terminal.mdb: they run on a rebuilt one, or not at all.
bool TerminaleRicostruito() {
    // Reading the note also clears it, so one rebuild serves one load. When it was set,
    // PreparaTerminalMdb is not called; otherwise its result decides whether the load runs.
    return std::exchange(gTerminaleAppenaRicostruito, false) || PreparaTerminalMdb();
}
}  // namespace

void NotaTerminaleRicostruito() {
    gTerminaleAppenaRicostruito = true;
    // A zero delay fires once control is back in the event loop, after the click that set the note
    // has been handled.
    QTimer::singleShot(0, [] { gTerminaleAppenaRicostruito = false; });
}

// Drops the note at once; the pending timer then merely clears it again.
void DimenticaTerminaleRicostruito() {
    gTerminaleAppenaRicostruito = false;
}

// The full load is passed first and the two-level load second. Both callbacks have the same shape,
// so swapping them would still compile. Their results are dropped because the loads tell the user
// the outcome themselves.
void RegistraCaricamentiMobili() {
    frmArchivi::RegistraCaricamentiMobili(
        [](QLabel& l) {
            if (TerminaleRicostruito()) CaricaDispositivoMobile(l);
        },
        [](QLabel& l) {
            if (TerminaleRicostruito()) CaricaModAppFuoriFiera(l);
        });
}

}  // namespace ModuloArchivi
