/*
 * Loads the XML exchange files of a fetched folder into the current company's database, all or
 * nothing. The entry function fetches the files, makes sure the database exists, and has one
 * object check every file before that same object loads the records it kept. The checks come first
 * because they fill the list that the load walks, and because a refused price list or line then
 * stops the run before the import's transaction begins. Settings written through a second
 * connection are set aside in a journal and completed after the commit. Failures inside that
 * sequence travel as exceptions to one handler, which undoes the in-memory changes the checks had
 * already made.
 */
#include "exchange/importazione/ModuloArchiviXML.h"

#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "exchange/Log.h"
#include "exchange/importazione/ModuloArchiviTracciati.h"
#include "exchange/importazione/ModuloArchiviXMLLettura.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/TracciatiImportXML.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <memory>
#include <optional>

namespace ModuloArchivi {

using namespace RecordXML;
using TracciatiImport::ErroreXML;

namespace {

// The replaceable file reader, built at the first call. While it holds no function, leggi falls
// back to LeggiFileXML.
LettoreXML& Lettore() {
    static LettoreXML lettore;
    return lettore;
}

// A null label is skipped, so the passes can write progress without testing which labels the
// window supplied.
void Testo(QLabel* l, const QString& testo) {
    if (l) l->setText(testo);
}

const QString CR = QStringLiteral("\r");
// Kept untranslated here; both uses pass it through Traduci at the moment the text is needed.
const QString kAnnullata = QStringLiteral("Importazione annullata: nessuna tabella modificata");

// The codes of a check, each followed by one blank.
QString Elenca(const QStringList& codici) {
    QString s;
    for (const QString& c : codici) s += c + QLatin1Char(' ');
    return s;
}

// Keeps each trimmed code once, in the order found.
void Aggiungi(QStringList& elenco, const QString& codice) {
    // The comparison ignores case and the first spelling wins: adding "abc" after "ABC" leaves
    // only "ABC". Nothing is trimmed here, so callers must trim first or "ABC " would count as a
    // second code.
    for (const QString& c : elenco)
        if (c.compare(codice, Qt::CaseInsensitive) == 0) return;
    elenco << codice;
}

// Must compare the same way as Aggiungi, otherwise a code that was merged there could be reported
// missing here.
bool Contiene(const QStringList& elenco, const QString& codice) {
    for (const QString& c : elenco)
        if (c.compare(codice, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Used when a file brings price lists whose collection is not configured for the fair. The caller
// passes at least one code; exactly one selects the singular wording.
QString TestoListini(const QStringList& codici, bool inglese) {
    const QString c = Elenca(codici);
    if (codici.size() == 1)
        return inglese ? "In the disk is present the list :" + CR + c + CR +
                             "that is not configurated for the exhibition !!" + CR + "No list will be imported." + CR +
                             "Insert all the lists in the disk in the section 'EXHIBITION ON THE SYSTEM'" + CR +
                             "of the menu 'EXHIBITION SETTINGS'"
                       : "Nel dischetto e' presente il Listino " + CR + c + CR +
                             "non configurato per la manifestazione !!" + CR + "Nessun listino verra' importato." + CR +
                             "Inserire tutti i Listini contenuti nel dischetto nella sezione 'MANIFESTAZIONI PRESENTI "
                             "NEL SISTEMA'" +
                             CR + "del menu 'CONFIGURAZIONE MANIFESTAZIONI'";
    return inglese ? "In the disk are present the following lists :" + CR + c + CR +
                         "that aren't not configured for the exhibition !!" + CR + "No list will be imported." + CR +
                         "Insert all the lists of the disk in the section 'EXHIBITIONS ON THE SYSTEM'" + CR +
                         "of the menu 'EXHIBTION SETTINGS'"
                   : "Nel dischetto sono presenti i Listini :" + CR + c + CR +
                         "non configurati per la manifestazione !!" + CR + "Nessun listino verra' importato." + CR +
                         "Inserire tutti i Listini contenuti nel dischetto nella sezione 'MANIFESTAZIONI PRESENTI NEL "
                         "SISTEMA'" +
                         CR + "del menu 'CONFIGURAZIONE MANIFESTAZIONI'";
}

// The opposite case of TestoListini: collections configured for the fair that none of the files
// contained. This text exists in Italian only.
QString TestoCollezioni(const QStringList& codici) {
    const QString coda = CR + "Nessun listino verra' importato." + CR +
                         "Inserire solo le collezioni contenute nel dischetto nella sezione 'MANIFESTAZIONI PRESENTI "
                         "NEL SISTEMA'" +
                         CR + "del menu 'CONFIGURAZIONE MANIFESTAZIONI'";
    if (codici.size() == 1)
        return "Nel dischetto non e' presente la collezione " + CR + Elenca(codici) + CR +
               " configurata per la manifestazione !!" + coda;
    return "Nel dischetto non sono presenti le collezioni :" + CR + Elenca(codici) + CR +
           " configurate per la manifestazione !!" + coda;
}

// Used for business units of a file that are not among the lines of the company. One code selects
// the singular wording.
QString TestoLinee(const QStringList& codici, bool inglese) {
    const QString c = Elenca(codici);
    if (codici.size() == 1)
        return inglese ? "In the disk is present line " + CR + c + CR + "that is not configured for the exhibition !!"
                       : "Nel dischetto e' presente la Linea " + CR + c + CR + "non configurata per l'Azienda !!";
    return inglese ? "In the disk are presents following lines :" + CR + c + CR +
                         "that aren't configured for the exhibition !!"
                   : "Nel dischetto sono presenti le Linee :" + CR + c + CR + "non configurate per l'Azienda !!";
}

// Ties a parameter name of the XML to the settings member that stores it. The pointer to member
// lets the same row serve both for writing the value and for checking it again afterwards.
struct Lunghezza {
    const char* parametro;
    QString FileINI::*impostazione;
    const char* nome;  // the kind in the texts
};

// ApplicaParametriXML walks this table twice, so a new row makes a length both accepted from the
// files and mandatory in the settings.
const Lunghezza kLunghezze[] = {
    {"NUM-LENBARCODEARTICOLO", &FileINI::AppLungBarcodeArticolo, "articolo"},
    {"NUM-LENBARCODEARTSERIE", &FileINI::AppLungBarcodeSerie, "serie"},
    {"NUM-LENBARCODECLIENTE", &FileINI::AppLungBarcodeCliente, "cliente"},
    {"NUM-LENBARCODECOLORE", &FileINI::AppLungBarcodeColore, "colore"},
    {"NUM-LENBARCODELISTINO", &FileINI::AppLungBarcodeListino, "listino"},
};

// Accepts whole numbers from 1 to 30 after trimming. " 13 " passes; "0", "31", "12a" and an empty
// text do not, because toInt clears ok when the whole text is not a number.
bool LunghezzaValida(const QString& valore) {
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 30;
}

// Anything other than "SI" in any case counts as no, including an empty value, so an empty switch
// turns its option off.
bool Si(const QString& valore) {
    return valore.trimmed().toUpper() == QLatin1String("SI");
}

// Empties the temporary folder: the end of every run that went past the acquisition.
bool Chiudi(bool esito) {
    // The outcome is only passed through, which lets a caller clean up and answer in one return
    // statement.
    Tracciati::SvuotaCartellaTemporanea();
    return esito;
}

// The company database, made from the template when missing; false when it cannot be made.
bool PreparaDatabase(const QString& percorso) {
    // An existing database is accepted as it is; the update further down runs only for one just
    // copied from the template.
    if (QFileInfo::exists(percorso)) return true;
    try {
        // The copy needs its destination folder, which may not exist yet for a new company.
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), percorso);
    } catch (const std::exception&) {
        return false;
    }
    // Checks the result itself as well, in case the copy ended without an exception but left no
    // file.
    if (!QFileInfo::exists(percorso)) return false;
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    return true;
}

// The state of one run, shared by all its files. Use a fresh object for each run: the flags and
// the surcharge codes are never reset, so a second use would treat tables as already loaded.
class Importazione {
public:
    Importazione(const EtichetteXML& e) : et_(e) {}

    void controlla(const QStringList& files);
    void carica(dao::Database& db, dao::Database& conf);

    // Must be set before controlla, since leggi resolves the file names against it and creates
    // each deposit with it.
    QString cartella;

private:
    // One exchange file, read once: its records wait in the deposit for the load passes.
    struct Letto {
        QString file;
        // Owned through a pointer, so moving a Letto into letti_ leaves the deposit itself where
        // it is.
        std::unique_ptr<Deposito> deposito;
        std::optional<RecordXML::Azienda> azienda;  // what the checks and look-ups need; none: no company
    };

    // Reads one file in a single go: the records land in the deposit, and the returned company
    // part is kept for the checks and look-ups.
    Letto leggi(const QString& file) {
        const QString percorso = QDir(cartella).filePath(file);
        Letto l{file, std::make_unique<Deposito>(cartella), std::nullopt};
        l.azienda = Lettore() ? Lettore()(percorso, *l.deposito) : LeggiFileXML(percorso, *l.deposito);
        return l;
    }
    // Clears what the previous pass left on the labels. The total after "di" stays blank until
    // sezione knows the count of a section.
    void etichettePassata(const QString& file, const QString& testo) {
        Testo(et_.lblImpFileXML, QStringLiteral("File ") + file + testo);
        Testo(et_.lblImpEsito, QString());
        Testo(et_.lblImpRecordCount, QStringLiteral("di"));
        Testo(et_.lblImpRecord, QString());
    }
    // One section: its records taken from the deposit a batch at a time, each batch handed to the
    // loader. The stop names the file and the record of the section that failed.
    template <class T>
    void sezione(const Letto& l, Sezione s, const QString& testo, bool& flag, const QString& errore, size_t lotto,
                 const std::function<bool(Elenco<T>&, bool)>& chiama) {
        // An empty section returns before touching labels or flag, so it does not count as loaded
        // for later sections or files.
        const qint64 n = l.deposito->Conta(s);
        if (n == 0) return;
        // Tests for a null string, not an empty one: a caller passing QString() keeps the labels
        // of the preceding section.
        if (!testo.isNull()) {
            Testo(et_.lblImpFileXML, QStringLiteral("File ") + l.file + testo);
            Testo(et_.lblImpRecordCount, QStringLiteral("di %1").arg(n));
            Testo(et_.lblImpRecord, QString());
            if (et_.lblImpRecord) et_.lblImpRecord->setProperty("Tag", QStringLiteral("0"));
        }
        Elenco<T> elenco;
        qint64 fatti = 0;
        for (;;) {
            // Refills the list with at most lotto records, and an empty list means the section is
            // exhausted. With 120 records and a batch of 50 the loader sees 50, 50 and 20.
            l.deposito->Prendi(s, elenco, lotto);
            if (elenco.empty()) return;
            // Taken before the call because the loader may shorten the list, and the failing
            // position is computed from how many records it left. If the second batch of 50 stops
            // with 30 still in the list, the message says 50 + 50 - 30 + 1 = 71.
            const qint64 prima = qint64(elenco.size());
            if (!chiama(elenco, flag))
                throw ErroreXML(errore + CR +
                                ModuleMain::Traduci(QStringLiteral("File %1, record %2 della sezione"))
                                    .arg(l.file)
                                    .arg(fatti + prima - qint64(elenco.size()) + 1));
            fatti += prima;
            // Raised only after a batch succeeded, so the loader gets false for the first batch
            // and true for the following ones, also when those come from a later file.
            flag = true;
        }
    }

    EtichetteXML et_;
    std::vector<Letto> letti_;
    // These live in the object rather than in the loop over files, so a section split over two
    // files is continued and not started again. Colours and series share fColori_.
    bool fConf_ = false, fSped_ = false, fPag_ = false, fRese_ = false, fAgenti_ = false, fClienti_ = false,
         fArticoli_ = false, fColori_ = false, fVarianti_ = false, fMagg_ = false, fListini_ = false, serie_ = false;
    // Taken from the first file that brings surcharges and kept for the rest of the run; until
    // then the loaders receive a null pointer.
    std::optional<Codici> codici_;
};

}  // namespace

// Hands back the previous reader so the caller can restore it later. Passing an empty function
// returns to LeggiFileXML.
LettoreXML ImpostaLettoreXML(LettoreXML lettore) {
    return std::exchange(Lettore(), std::move(lettore));
}

// Writes straight into the settings and general parameters in memory, one parameter at a time. A
// throw can therefore leave some already changed, and the caller has to restore them, as the
// handler in ImportaArchiviDaXML does.
void ApplicaParametriXML(const Elenco<Parametro>& parametri) {
    auto& ini = gApplicazione->FileINI();
    for (const Parametro& p : parametri) {
        const QString nome = p.nome.toUpper();
        const QString valore = p.value.trimmed();
        bool trovato = false;
        for (const Lunghezza& l : kLunghezze) {
            if (nome != QLatin1String(l.parametro)) continue;
            trovato = true;
            // A bad length stops the run instead of being skipped: "0" for NUM-LENBARCODECLIENTE
            // throws before the setting is overwritten.
            if (!LunghezzaValida(valore))
                throw ErroreXML(QStringLiteral("%1 : Lunghezza barcode %2 non valida!!!!").arg(l.parametro, l.nome));
            ini.*(l.impostazione) = valore;
        }
        if (trovato) continue;
        // Names are matched in upper case, and one that no branch knows is ignored. An empty
        // NUM-FONDICONOQTASTD also falls through and leaves the stored quantity as it was.
        if (nome == QLatin1String("OBB-AGENTE")) gParametriGenerali.Obb_Agente = Si(valore);
        else if (nome == QLatin1String("OBB-CODICEFISCALE")) gParametriGenerali.Obb_codfis = Si(valore);
        else if (nome == QLatin1String("OBB-NAZIONE")) gParametriGenerali.Obb_Nazione = Si(valore);
        else if (nome == QLatin1String("SWI-SERIEALFANUMERICHEENABLED"))
            gParametriGenerali.GestioneSerieAlfanumeriche = Si(valore);
        else if (nome == QLatin1String("SWI-COLORIALFANUMERICIENABLED"))
            gParametriGenerali.GestioneColoriAlfanumerici = Si(valore);
        else if (nome == QLatin1String("SWI-FONDICONOENABLED"))
            ini.AppGestioneTirFC = Si(valore) ? QStringLiteral("1") : QStringLiteral("0");
        else if (nome == QLatin1String("NUM-FONDICONOQTASTD") && !valore.isEmpty())
            ini.AppGestioneTirFCQta = valore;
    }
    // Checks the settings as they stand now, not only what the file brought: a length the file
    // omits is fine if a valid one was already stored, and stops the run otherwise.
    for (const Lunghezza& l : kLunghezze)
        if (!LunghezzaValida(ini.*(l.impostazione)))
            throw ErroreXML(QStringLiteral("Lunghezza barcode %1 non valida o non specificata!!!!").arg(l.nome));
    ini.AppSchedaClienteConInfoStag = QStringLiteral("0");
    ini.AppAziendaMobile = gAziendaCorrente.trimmed();
}

namespace {

// Reads and checks all the files without loading any record into the database. The first violation
// throws, and the files read so far stay in letti_ for carica.
void Importazione::controlla(const QStringList& files) {
    auto fiera = gApplicazione->Manifestazione();
    const QString azienda = gAziendaCorrente.trimmed();
    QStringList collezioni, linee, viste;
    // Without a current fair the list of collections stays empty, so any price list in the files
    // is refused.
    if (fiera) {
        auto& voci = fiera->AziendeManifestazione();
        // These collections count from 1, so the loop must include Count().
        for (int i = 1; i <= voci.Count(); ++i)
            if (auto v = voci.Item(i); v && v->codice.trimmed() == azienda) Aggiungi(collezioni, v->collezione.trimmed());
    }
    const bool perLinea = fiera && fiera->ClientiDiversiPerLinea;
    // If the company is not found, no line is known and every business unit in the files is
    // refused.
    if (perLinea)
        if (auto a = gApplicazione->Aziende().Item(azienda)) {
            auto& l = a->Linee();
            for (int i = 1; i <= l.Count(); ++i)
                if (auto li = l.Item(i)) Aggiungi(linee, li->linea.trimmed());
        }
    const bool inglese = gApplicazione->FileINI().Lingua == 2;
    for (const QString& file : files) {
        // Each file is checked as soon as it is read, before the next one is.
        letti_.push_back(leggi(file));
        // A file without a company keeps its place in letti_ but has nothing to check; carica
        // skips its sections as well.
        if (!letti_.back().azienda) continue;
        const RecordXML::Azienda& a = *letti_.back().azienda;
        if (!a.parametri.empty()) ApplicaParametriXML(a.parametri);
        QStringList mancanti;
        // Here the check runs from file to fair: each collection of a price list must be
        // configured. The codes are also gathered across files in viste for the reverse check at
        // the end.
        for (const Listino& l : a.listini) {
            const QString c = l.collezione.trimmed();
            if (!Contiene(collezioni, c)) Aggiungi(mancanti, c);
            Aggiungi(viste, c);
        }
        if (!mancanti.isEmpty()) throw ErroreXML(TestoListini(mancanti, inglese));
        if (perLinea) {
            QStringList fuori;
            for (const Linea& b : a.businessUnits)
                if (!Contiene(linee, b.codice.trimmed())) Aggiungi(fuori, b.codice.trimmed());
            if (!fuori.isEmpty()) throw ErroreXML(TestoLinee(fuori, inglese));
        }
    }
    // Once after every file, so price lists split over two files pass.
    if (!viste.isEmpty()) {
        QStringList mancanti;
        for (const QString& c : collezioni)
            if (!Contiene(viste, c)) mancanti << c;
        if (!mancanti.isEmpty()) throw ErroreXML(TestoCollezioni(mancanti));
    }
}

// The sections of a pass there with nothing in them stop the run (the pass's filter names them).
void ControllaSezioni(const QString& file, const RecordXML::Azienda& a, const QString& filtro) {
    QStringList vuote;
    // The filter is searched as plain text, case included, so its names must be spelled exactly as
    // sezioniVuote holds them.
    for (const QString& n : a.sezioniVuote)
        if (filtro.contains(n)) vuote << n;
    if (vuote.isEmpty()) return;
    throw ErroreXML(ModuleMain::Traduci(QStringLiteral("Importazione annullata: nel file %1 la sezione %2 è vuota. "
                                                       "Nessun dato è stato modificato."))
                        .arg(file, vuote.join(QStringLiteral(", "))));
}

// Runs the passes file by file in a fixed order and reports failure only by throwing. The caller
// must hold open transactions on both databases, since an error in a late pass has to undo all the
// earlier ones.
void Importazione::carica(dao::Database& db, dao::Database& conf) {
    using namespace TracciatiImport;
    QLabel* r = et_.lblImpRecord;
    for (const Letto& l : letti_) {
        const QString& file = l.file;
        // Registry data.
        etichettePassata(file, QStringLiteral(" analisi anagrafici."));
        if (r) r->setProperty("Tag", QStringLiteral("0"));
        if (l.azienda) {
            // The empty-section test comes at the start of each pass, so earlier passes may
            // already have written rows; the rollback removes them.
            ControllaSezioni(file, *l.azienda, QStringLiteral("PARAMETRI,SPEDIZIONIERI,PAGAMENTI,RESE,AGENTI"));
            // Only the parameters go through conf; every other section of this method writes to
            // the company database.
            sezione<Parametro>(l, Sezione::Parametri, QStringLiteral(" CanfigurazioneIOS"), fConf_,
                               QStringLiteral("Errore elaborazione CONFIGURAZIONE IOS !!!!"), 50,
                               [&](auto& e, bool f) { return ImportaConfigurazioneIOSXML(conf, e, f, 50, r); });
            sezione<Spedizioniere>(l, Sezione::Spedizionieri, QStringLiteral(" Spedizionieri"), fSped_,
                                   QStringLiteral("Errore elaborazione SPEDIZIONIERI !!!!"), 50,
                                   [&](auto& e, bool f) { return ImportaSpedizionieriXML(db, e, f, 50, r); });
            sezione<Pagamento>(l, Sezione::Pagamenti, QStringLiteral(" Pagamenti"), fPag_,
                               QStringLiteral("Errore elaborazione PAGAMENTI !!!!"), 50,
                               [&](auto& e, bool f) { return ImportaPagamentiXML(db, e, f, 50, r); });
            sezione<Resa>(l, Sezione::Rese, QStringLiteral(" Rese"), fRese_,
                          QStringLiteral("Errore elaborazione RESE :  Verifica file di log"), 50,
                          [&](auto& e, bool f) { return ImportaReseXML(db, e, f, 50, r); });
            sezione<Agente>(l, Sezione::Agenti, QStringLiteral(" Agenti"), fAgenti_,
                            QStringLiteral("Errore elaborazione AGENTI :  Verifica file di log"), 50,
                            [&](auto& e, bool f) { return ImportaAgentiXML(db, e, f, 50, r); });
        }
        // Customers.
        etichettePassata(file, QStringLiteral(" analisi clienti."));
        if (l.azienda) {
            ControllaSezioni(file, *l.azienda, QStringLiteral("CLIENTIFORNITORI,NAZIONI"));
            // Customers also need the countries of the same file, which travel with the company
            // part and not through the deposit.
            sezione<Cliente>(l, Sezione::Clienti, QStringLiteral(" Clienti"), fClienti_,
                             QStringLiteral("Errore elaborazione CLIENTI :  Verifica file di log"), 100,
                             [&](auto& e, bool f) { return ImportaClientiXML(db, e, f, 100, &l.azienda->nazioni, r); });
        }
        // Articles, alphanumeric colours and series.
        etichettePassata(file, QStringLiteral(" analisi articoli."));
        if (l.azienda) {
            ControllaSezioni(file, *l.azienda, QStringLiteral("ARTICOLI,COLORIALFANUMERICI,SERIEALFANUMERICHE"));
            // Declared outside the lambda so that it survives from one batch of articles to the
            // next, and inside the loop so that each file starts with a new one.
            TracciatiImport::CaricoArticoli tenuto;
            sezione<Articolo>(l, Sezione::Articoli, QStringLiteral(" Articoli"), fArticoli_,
                              QStringLiteral("Errore elaborazione ARTICOLI :  Verifica file di log"), 50,
                              [&](auto& e, bool f) { return ImportaArticoliXML(db, e, f, 50, r, &tenuto); });
            // Colours and series use the same loader, told apart by the true or false argument. As
            // they share fColori_, series that follow loaded colours get true from their first
            // batch.
            sezione<ColoreAlfaNumerico>(
                l, Sezione::ColoriAlfaNumerici, QStringLiteral(" Colori alfanum"), fColori_,
                QStringLiteral("Errore elaborazione COLORIALFANUMERICI :  Verifica file di log"), 50,
                [&](auto& e, bool f) { return ImportaColoriAlfanumericiXML(db, e, f, 50, true, r); });
            // Series loaded by an earlier file of the run keep their handling on.
            serie_ = serie_ || l.deposito->Conta(Sezione::SerieAlfaNumeriche) > 0;
            // Replaces whatever the parameters of the files had set: from here on the option
            // depends on whether series have been met in the run.
            gParametriGenerali.GestioneSerieAlfanumeriche = serie_;
            sezione<ColoreAlfaNumerico>(
                l, Sezione::SerieAlfaNumeriche, QStringLiteral(" Serie alfanum"), fColori_,
                QStringLiteral("Errore elaborazione SERIEALFANUMERICHE :  Verifica file di log"), 50,
                [&](auto& e, bool f) { return ImportaColoriAlfanumericiXML(db, e, f, 50, false, r); });
        }
        // Commercial variants.
        etichettePassata(file, QStringLiteral(" analisi Varianti comm."));
        if (l.azienda) {
            ControllaSezioni(file, *l.azienda, QStringLiteral("VARIANTICOMMERCIALI"));
            // Variants and surcharges each count the other as already loaded. If one file has only
            // surcharges and the next only variants, fVarianti_ is still false but fMagg_ is true,
            // so the variants loader gets true.
            sezione<VarianteCommerciale>(
                l, Sezione::VariantiCommerciali, QStringLiteral(" Varianti comm."), fVarianti_,
                QStringLiteral("Errore elaborazione VARIANTI COMMERCIALI :  Verifica file di log"), 50,
                [&](auto& e, bool f) { return ImportaVariantiCommercialiXML(db, e, f || fMagg_, 50, r); });
            // Surcharges: the labels keep what the variants left.
            ControllaSezioni(file, *l.azienda, QStringLiteral("MAGGIORAZIONI,VARIANTICOMMERCIALI"));
            // Assigned once, and only when surcharges are present, so a later file with other
            // codes does not replace them.
            if (!codici_ && l.deposito->Conta(Sezione::Maggiorazioni) > 0) codici_ = l.azienda->codiciMaggiorazioni;
            sezione<Maggiorazione>(l, Sezione::Maggiorazioni, QString(), fMagg_,
                                   QStringLiteral("Errore elaborazione MAGGIORAZIONI :  Verifica file di log"), 50,
                                   [&](auto& e, bool f) {
                                       return ImportaMaggiorazioniXML(db, e, codici_ ? &*codici_ : nullptr,
                                                                      f || fVarianti_, 50, r);
                                   });
        }
        // Price lists.
        etichettePassata(file, QStringLiteral(" analisi listini."));
        if (l.azienda) {
            ControllaSezioni(file, *l.azienda, QStringLiteral("LISTINI"));
            // Comes last because it uses the surcharge codes, which may come from this file or an
            // earlier one; the pointer is null when there were none.
            sezione<Listino>(l, Sezione::Listini, QStringLiteral(" Listini"), fListini_,
                             QStringLiteral("Errore elaborazione LISTINI :  Verifica file di log"), 50,
                             [&](auto& e, bool f) {
                                 return ImportaListiniXML(db, e, f, 50, codici_ ? &*codici_ : nullptr, r);
                             });
        }
    }
}

// The file list: the "*.xml" entries of the temporary folder.
QStringList FileXML(const QString& cartella) {
    QStringList files;
    // Sorting by name fixes the load order, which matters because the flags and the surcharge
    // codes depend on which file comes first.
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(QDir::Files, QDir::Name))
        if (fi.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) files << fi.fileName();
    return files;
}

}  // namespace

bool ImportaArchiviDaXML(const QString& origine, bool zippato, const EtichetteXML& etichette) {
    // Held in an optional so the busy cursor can be ended early, before an error box is shown.
    std::optional<frame::CursoreOccupato> occupato;
    occupato.emplace();
    Testo(etichette.lblImpFileXML, QStringLiteral("File"));
    Testo(etichette.lblImpRecord, QStringLiteral("Record"));
    Testo(etichette.lblImpEsito, QStringLiteral("Esito"));
    // The log lines are shared between runs; clearing them keeps the log window to this import.
    TracciatiImport::RigheLogXML().clear();
    Tracciati::CartellaTemporanea();
    Tracciati::CartellaAzienda();

    // Fetch rounds: the folder is emptied before each, so files of an earlier medium never load.
    for (;;) {
        // Leaves without Chiudi, because the run did not get past the acquisition.
        if (!PrelevaFile(origine, zippato, {QStringLiteral("*.xml"), QStringLiteral("ditta")})) return false;
        const QString ditta = LeggiDitta();
        // A missing or empty "ditta" is accepted. Another company's code asks the user: Cancel
        // ends the run, any other answer fetches again.
        if (ditta.isEmpty() || ditta == gAziendaCorrente.trimmed()) break;
        if (Msg::Messaggio(QStringLiteral("Il Dischetto non appartiene all'azienda scelta in precedenza !!"), 49) ==
            platform::vbCancel)
            return Chiudi(false);
    }
    platform::Clock::instance().processEvents();

    // A fresh application object: settings, companies and fairs as they are now.
    gApplicazione.Rilascia();
    gApplicazione.get();

    const QString percorsoDb = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
    if (!PreparaDatabase(percorsoDb)) {
        Msg::Messaggio(QStringLiteral("Errore Copia DataBase !!"), 4096);
        return Chiudi(false);
    }
    auto fiera = gApplicazione->Manifestazione();
    ModuleMain::CaricaParametriGenerali(fiera ? fiera->codice : 0, gAziendaCorrente.trimmed());
    // Copied after the parameters are loaded and before the checks can change them, so the handler
    // can put back exactly this state.
    const ParametriGenerali parametriPrima = gParametriGenerali;

    Importazione imp(etichette);
    imp.cartella = Tracciati::CartellaTemporanea();
    bool memorizzato = false;  // the import's transaction is committed
    try {
        const QStringList files = FileXML(imp.cartella);
        if (files.isEmpty()) throw ErroreXML(QStringLiteral("Nessun file da elaborare"));
        gApplicazione->FileINI().AppGestioneTirFCnr = QStringLiteral("0");
        // Must precede carica, which loads nothing but the files gathered here.
        imp.controlla(files);

        dao::Database db = dao::Database::open(percorsoDb);
        // The run is one transaction over tens of thousands of rows and their indexes: a small page
        // cache would write the same pages out to the journal again and again before the commit.
        db.execute(QStringLiteral("PRAGMA cache_size = -65536"));
        AllegaTerminale(db);
        dao::Database conf = dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()));
        // The company database is the one commit: the sales areas go in its transaction; the
        // settings, the parameters and the mobile settings written here through conf are set aside
        // in the journal and put in place after it (conf's own transaction is only rolled back).
        GiornaleImportazione giornale;
        giornale.aree = giornale.impostazioni = giornale.parametri = true;
        giornale.configurazione = conf;
        {
            // Both transactions sit in an inner block, so they are over before the journal is
            // completed and the connections are closed.
            dao::Transaction tx(db);
            dao::Transaction txConf(conf);
            imp.carica(db, conf);
            // Runs after the load and before the commit, so the areas are built from the new rows
            // and vanish with them if anything fails.
            CreaAreeDiVendita(db, gAziendaCorrente, PartecipantiFiera());
            // Has to come before the rollback of conf, which discards the values written there,
            // and before the commit, so that the journal is part of the same transaction.
            giornale.Prepara(db);
            txConf.rollback();
            tx.commit();
            // Set directly after the commit: if a later step throws, the handler must not claim
            // that no table was modified.
            memorizzato = true;
        }
        // The journal drops its own hold on the configuration database before that connection is
        // closed.
        giornale.configurazione.reset();
        conf.close();
        CompletaDopoCommit(giornale, QStringLiteral("ImportaArchiviDaXML"));
        db.close();
    } catch (const std::exception& e) {
        occupato.reset();
        // The batches logged "ESITO TRUE" were rolled back with the rest: the log must not end on them.
        if (!memorizzato) TracciatiImport::LogXML(ModuleMain::Traduci(kAnnullata));
        // An ErroreXML carries a text meant for the user and is followed by the log window; any
        // other exception is shown through the text that Motivo returns.
        if (const auto* x = dynamic_cast<const ErroreXML*>(&e)) {
            platform::Ui::messageBox(x->testo(), 4096);
            Log finestra(TracciatiImport::RigheLogXML().join(QLatin1Char('\n')));
            ModuloFinestre::EseguiModale(finestra);
        } else {
            // The engine's text names the database by its path: it goes to the session log.
            QString testo = frame::Motivo(QStringLiteral("ModuloArchivi"), QStringLiteral("ImportaArchiviDaXML"), e);
            if (!memorizzato) testo = ModuleMain::Traduci(kAnnullata) + QStringLiteral(": ") + testo;
            platform::Ui::messageBox(testo + QStringLiteral(". ") +
                                         ModuleMain::Traduci(QStringLiteral("Il motivo e' nel registro della sessione.")),
                                     4096);
        }
        // Reloads the stored settings, dropping the values that ApplicaParametriXML had changed in
        // memory; the general parameters come back from the copy taken earlier.
        gApplicazione->FileINI().Load();
        gParametriGenerali = parametriPrima;
        return Chiudi(false);
    }
    return Chiudi(true);
}

}  // namespace ModuloArchivi
