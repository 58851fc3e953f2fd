/*
 * Loads fixed-length exchange files into database tables, with one function per file. Most of them
 * hand Carica a DELETE statement and a function that cuts a record into columns; Scorri runs the
 * loop, Righe holds the row in hand and the counts end up in Riepilogo. ControllaFile can check a
 * set of files beforehand without touching a table. The loop position lives in the Tracciati
 * globals, so two loads cannot be interleaved. ImportaF315 looks up its headers in
 * Testata_Listini, so ImportaF314 has to run before it.
 */
#include "exchange/importazione/TracciatiImport.h"

#include "base/Funzioni.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/NumeroScambio.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/frmSelezioneListiniImport.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "model/Globals.h"
#include "platform/Ui.h"

#include <QSet>

#include <cmath>
#include <functional>
#include <limits>

namespace TracciatiImport {

namespace {

const QString kModulo = QStringLiteral("TracciatiImport");

void Annota(const QString& proc, const QString& testo) {
    frame::Log(kModulo, proc, testo);
}

// Offsets count characters from 0. Records arrive padded to the length of their layout, so a field
// inside it comes back at full width, blanks included; callers that need the bare code trim it
// themselves.
QString F(const QString& rec, int offset, int larghezza) {
    return rec.mid(offset, larghezza);
}

bool Vuoto(const QString& s) {
    return s.trimmed().isEmpty();
}

// Errors for which a single row is left out; any other failure ends the run.
bool RigaRifiutata(const dao::Error& e) {
    // These four come from the content of the row itself, such as a repeated key or a missing
    // required value, so dropping that row does not stop the others from loading.
    switch (e.number()) {
        case dao::errDuplicateKey:
        case dao::errNullInIndex:
        case dao::errRequired:
        case dao::errZeroLength:
            return true;
        default:
            return false;
    }
}

// The rows one file writes into its table, through one table recordset.
class Righe {
public:
    Righe(dao::Database& db, const QString& tabella, const Tracciati::FileRecord& file, const QString& proc)
        : rs_(db.openTable(tabella)), file_(file), proc_(proc) {}

    void nuova() { rs_.addNew(); }
    // Edits the row of the key when there is one, otherwise begins a new row; true when found.
    bool cercaOppureNuova(const QString& indice, const QVariantList& chiave) {
        // This runs once per record, so the index is changed only when it differs from the current
        // one. The seek works on whichever index is current.
        if (rs_.index() != indice) rs_.setIndex(indice);
        rs_.seek(QStringLiteral("="), chiave);
        if (!rs_.noMatch()) {
            // On a row that is found, the columns the caller does not set afterwards keep their
            // old values. That is what makes a partial import a merge.
            rs_.edit();
            return true;
        }
        rs_.addNew();
        return false;
    }
    void testo(const QString& campo, const QString& valore) { rs_.setValue(campo, valore); }
    // A number of the files: blank leaves the column as it is; a text its column cannot take as a
    // number refuses the record.
    void numero(const QString& campo, const QString& valore, bool intero = false) {
        const QString motivo = NumeroNonValido(campo, valore, intero ? Numerico::Intero : Numerico::Decimale);
        if (!motivo.isEmpty()) return rifiuta(motivo);
        const auto l = NumeroScambio::Leggi(valore);
        // The cast to 64 bits loses nothing, because NumeroNonValido has already turned away
        // fractions and values outside 32 bits when intero is set.
        if (l.esito == NumeroScambio::Esito::Numero)
            rs_.setValue(campo, intero ? QVariant(qint64(l.valore)) : QVariant(l.valore));
    }
    // A number kept as the characters read (a price): stored as given once it reads as a number.
    void testoNumerico(const QString& campo, const QString& valore) {
        // The text may be set before it is checked, because a refusal takes effect only in scrivi,
        // which cancels the whole pending row.
        testo(campo, valore);
        if (const QString motivo = NumeroNonValido(campo, valore, Numerico::Decimale); !motivo.isEmpty()) rifiuta(motivo);
    }
    // Why the record in hand is refused; empty while it may be written.
    QString rifiutato() const { return rifiutato_; }
    void valore(const QString& campo, const QVariant& v) { rs_.setValue(campo, v); }
    QVariant letto(const QString& campo) const { return rs_.value(campo); }
    // Writes the row; a row the table refuses is logged with its key and left out.
    bool scrivi(const QString& chiave) {
        // A refusal noted while the row was being filled ends here. The pending add or edit is
        // cancelled so that the next record can begin its own, and the reason is cleared because
        // it would otherwise refuse that record too. A caller that needs the reason has to read
        // rifiutato() before this call.
        if (!rifiutato_.isEmpty()) {
            rs_.cancelUpdate();
            rifiutato_.clear();
            return false;
        }
        try {
            rs_.update();
            return true;
        } catch (const dao::Error& e) {
            if (!RigaRifiutata(e)) throw;
            rs_.cancelUpdate();
            Annota(proc_, QStringLiteral("File %1 record %2 chiave \"%3\" rifiutato: %4")
                              .arg(file_.nome())
                              .arg(Tracciati::RecordCorrente - 1)
                              .arg(chiave, e.description()));
            return false;
        }
    }
    dao::Recordset& rs() { return rs_; }

private:
    void rifiuta(const QString& motivo) {
        // Keeps the first reason only, so the user is told about the first failing column in the
        // order in which the caller sets them.
        if (rifiutato_.isEmpty()) rifiutato_ = motivo;
    }
    dao::Recordset rs_;
    QString rifiutato_;
    // Held by reference for the name in the log lines, so the reader must outlive this object.
    const Tracciati::FileRecord& file_;
    QString proc_;
};

// A missing file is not an error: it leaves a log line and a reader with zero records, over which
// the loops do nothing. An unreadable one throws from the constructor and never gets here.
Tracciati::FileRecord Apri(const QString& nome, int lunghezza, const QString& proc) {
    Tracciati::FileRecord f(nome, lunghezza);
    if (!f.presente()) Annota(proc, QStringLiteral("File %1 assente: nessun record").arg(nome));
    return f;
}

// A record left out for its content: counted, logged and, among the first of its file, named in
// the summary.
void Rifiuta(const Tracciati::FileRecord& f, const QString& proc, Conteggio& conta, const QString& motivo) {
    ++conta.rifiutati;
    // The loop has already moved the counter on when a record is handled: while record 7 is in
    // hand, RecordCorrente reads 8.
    const int record = Tracciati::RecordCorrente - 1;
    Annota(proc, QStringLiteral("File %1 record %2 rifiutato: %3").arg(f.nome()).arg(record).arg(motivo));
    // The cap keeps a badly damaged file from flooding the summary. Rows refused by the table
    // itself do not pass through here, so rifiutati can be larger than the named and unnamed
    // reasons together.
    if (conta.nominati.size() < kNominatiPerFile)
        conta.nominati << ModuleMain::Traduci(QStringLiteral("File %1 record %2 rifiutato: %3"))
                              .arg(f.nome())
                              .arg(record)
                              .arg(motivo);
    else
        ++conta.nonNominati;
}

// A record not of the file's layout: logged, counted and left out.
bool Scartato(const Tracciati::FileRecord& f, const QString& rec, const QString& proc, Conteggio& conta) {
    const QString motivo = RecordNonValido(f.nome(), rec);
    if (motivo.isEmpty()) return false;
    Rifiuta(f, proc, conta, motivo);
    return true;
}

// Reads every record of the file into the table: per record, fill the row and answer its key.
void Scorri(dao::Database& db, const Tracciati::FileRecord& f, const QString& tabella, const QString& proc,
            const std::function<QString(Righe&, const QString&)>& riempi) {
    Righe righe(db, tabella, f, proc);
    Conteggio conta;
    conta.file = f.nome();
    // The shared counters are set again here, so the loop starts from the right place even if
    // another reader was built after this file was opened.
    Tracciati::RecordCorrente = 1;
    Tracciati::NumeroRecord = f.numero();
    while (Tracciati::RecordCorrente <= Tracciati::NumeroRecord) {
        const QString rec = f.record(Tracciati::RecordCorrente);
        // Moves on before the record is handled, so the continue below cannot read the same record
        // forever. Code that reports a record number subtracts 1 for this reason.
        ++Tracciati::RecordCorrente;
        ++conta.letti;
        // The layout check comes before riempi begins a row, so skipping the record leaves no
        // pending add or edit behind.
        if (Scartato(f, rec, proc, conta)) continue;
        const QString chiave = riempi(righe, rec);
        // Has to be read before scrivi, which clears it. A reason here means that a column value
        // refused the record, and Rifiuta logs and names it. A failed write without a reason means
        // that the table refused the row; scrivi has logged that already, so only the count goes
        // up.
        const QString motivo = righe.rifiutato();
        if (righe.scrivi(chiave)) ++conta.scritti;
        else if (!motivo.isEmpty()) Rifiuta(f, proc, conta, motivo);
        else ++conta.rifiutati;
    }
    // A missing file adds no line to the summary, whereas a file that is present but empty adds
    // one with zeros.
    if (f.presente()) Riepilogo().push_back(conta);
}

// The common loader: empty the table, then one new row per record.
void Carica(dao::Database& db, const QString& svuota, const QString& file, int lunghezza, const QString& tabella,
            const QString& proc, const std::function<QString(Righe&, const QString&)>& riempi) {
    // The table is emptied before the file is opened, so a missing file leaves an empty table and
    // not the old rows. A caller that wants to keep them has to check for the file first, as
    // ImportaA066 does.
    db.execute(svuota);
    const auto f = Apri(file, lunghezza, proc);
    Scorri(db, f, tabella, proc, [&](Righe& r, const QString& rec) {
        r.nuova();
        return riempi(r, rec);
    });
}

std::shared_ptr<Azienda> AziendaCorrente() {
    return gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
}

// Turns a filter such as "AB1; CD2;;" into AB1 and CD2. Blank pieces are dropped, so a stray
// semicolon cannot become an empty code that deletes the rows with a blank Cod_list.
QStringList CodiciFiltro(const QString& filtro) {
    QStringList codici;
    for (const QString& c : filtro.split(QLatin1Char(';')))
        if (!c.trimmed().isEmpty()) codici << c.trimmed();
    return codici;
}

// Without a filter the whole table is emptied; with one, only the rows of the named lists go, and
// a filter without a usable code deletes nothing. The rtrim in the statement lets a code stored
// with trailing blanks match the trimmed one.
void SvuotaPerListini(dao::Database& db, const QString& tabella, const Filtro& filtro) {
    if (!filtro) {
        db.execute(QStringLiteral("DELETE FROM %1").arg(dao::Database::quoteName(tabella)));
        return;
    }
    for (const QString& codice : CodiciFiltro(*filtro))
        db.execute(QStringLiteral("DELETE FROM %1 WHERE rtrim(Cod_list) = ?").arg(dao::Database::quoteName(tabella)),
                   {codice});
}

// Pads to at least four digits: 7 becomes "0007", while 12345 keeps all five. Header numbers are
// written and searched in this form, so both sides must go through here.
QString Quattro(qint64 n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace

// The list lives as long as the process and the loaders only append to it. The caller has to clear
// it between runs if the counts are to cover a single run.
std::vector<Conteggio>& Riepilogo() {
    static std::vector<Conteggio> riepilogo;
    return riepilogo;
}

// The limit is strictly more than half: of 10 records, 5 refused still pass and 6 do not. Doubling
// the count avoids a division, and a file without records is never over the limit.
bool TroppiRifiutati(int letti, int rifiutati) {
    return letti > 0 && 2 * rifiutati > letti;
}

// An empty answer means that the value may be stored, and a blank field is accepted as well.
// Callers test the answer for emptiness and otherwise show it to the user as the reason.
QString NumeroNonValido(const QString& campo, const QString& valore, Numerico tipo) {
    const auto l = NumeroScambio::Leggi(valore);
    if (l.esito == NumeroScambio::Esito::Vuoto) return {};
    // The finite check catches a value that was read as a number but is infinite; without it such
    // a value would be accepted for a decimal column.
    if (l.esito == NumeroScambio::Esito::NonNumero || !std::isfinite(l.valore))
        return ModuleMain::Traduci(QStringLiteral("il campo %1 non e' un numero (\"%2\")")).arg(campo, valore.trimmed());
    // Integer columns take whole numbers of 32 bits: 12 passes, 12.5 fails on its fraction, and
    // 2147483648 fails because it is one above the largest value.
    if (tipo == Numerico::Intero &&
        (l.valore != std::trunc(l.valore) || l.valore > std::numeric_limits<qint32>::max() ||
         l.valore < std::numeric_limits<qint32>::min()))
        return ModuleMain::Traduci(QStringLiteral("il campo %1 non e' un numero intero che la sua colonna possa tenere (\"%2\")"))
            .arg(campo, valore.trimmed());
    return {};
}

QString RecordNonValido(const QString& file, const QString& rec) {
    for (int i = 0; i < rec.size(); ++i) {
        const ushort c = rec.at(i).unicode();
        // This covers tab, line feed, carriage return and NUL, plus DEL at 0x7F. In records
        // without separators such a character is a sign that the fields are not where the offsets
        // expect them. The position in the text counts from 1, while i counts from 0.
        if (c < 0x20 || c == 0x7F)
            return ModuleMain::Traduci(QStringLiteral("carattere di controllo in posizione")) + QLatin1Char(' ') +
                   QString::number(i + 1);
    }
    // A price row is found by its article's serial: without one it belongs to nothing.
    if (file.compare(QLatin1String("f315"), Qt::CaseInsensitive) == 0 &&
        NumeroScambio::Leggi(F(rec, 19, 6)).esito != NumeroScambio::Esito::Numero)
        return ModuleMain::Traduci(QStringLiteral("serial non numerico")) + QStringLiteral(" \"") + F(rec, 19, 6).trimmed() +
               QLatin1Char('"');
    return {};
}

// Answers the first reason to stop, or an empty text when the import may start. Each file is
// tested for being empty, shorter than one record, mostly invalid and finally not a whole number
// of records; a missing file passes. Nothing is written here, so the texts saying that no data was
// changed hold only if this runs before the loaders.
QString ControllaFile(const std::vector<FileDaCaricare>& files) {
    const QString coda = QLatin1Char(' ') + ModuleMain::Traduci(QStringLiteral("Nessun dato è stato modificato."));
    for (const FileDaCaricare& d : files) {
        // The length must be greater than zero, because the file size is divided by it further
        // down.
        const Tracciati::FileRecord f(d.nome, d.lunghezza);
        if (!f.presente()) continue;
        // Only files marked sostituisce are stopped for being empty. An unmarked empty file passes
        // the remaining tests too, with zero records and a zero remainder.
        if (d.sostituisce && f.byte() == 0)
            return ModuleMain::Traduci(QStringLiteral("Importazione annullata: il file %1 e' vuoto. Nessuna tabella modificata"))
                .arg(d.nome);
        if (d.sostituisce && f.byte() < d.lunghezza)
            return ModuleMain::Traduci(
                       QStringLiteral("Importazione annullata: il file %1 non contiene alcun record di %2 caratteri."))
                       .arg(d.nome)
                       .arg(d.lunghezza) +
                   coda;
        int rifiutati = 0;
        QString primo;
        for (int n = 1; n <= f.numero(); ++n) {
            const QString motivo = RecordNonValido(d.nome, f.record(n));
            if (motivo.isEmpty()) continue;
            if (++rifiutati == 1) primo = QStringLiteral("record %1: %2").arg(n).arg(motivo);
        }
        // Judged before the length remainder, so a file of another layout is reported as such,
        // with its first bad record as the example, and not as a file cut short. Bad records up to
        // half of the file do not stop the import; the loaders leave them out one by one.
        if (TroppiRifiutati(f.numero(), rifiutati))
            return ModuleMain::Traduci(QStringLiteral(
                       "Importazione annullata: il file %1 non è del tracciato atteso, %2 record su %3 non validi (%4)."))
                       .arg(d.nome)
                       .arg(rifiutati)
                       .arg(f.numero())
                       .arg(primo) +
                   coda;
        // The records have no separators: bytes past the last whole record mean a transfer cut short
        // or a byte lost or added, and every record after it would be read shifted.
        if (const qint64 resto = f.byte() % d.lunghezza; resto != 0)
            return ModuleMain::Traduci(QStringLiteral("Il file %1 non è intero: File = %1 Lung. Rec. = %2 Byte Errati = %3."))
                       .arg(d.nome)
                       .arg(d.lunghezza)
                       .arg(resto) +
                   QLatin1Char('\n') + ModuleMain::Traduci(QStringLiteral("Importazione annullata: nessuna tabella modificata"));
    }
    return {};
}

// Digits 1 to 5 pass unchanged and the capital letters D, E and F become 3, 2 and 4, so "E" and
// "2" end up the same. Anything else, blank and lower-case letters included, falls back to 1.
QString CodiceLingua(const QString& campo) {
    const QString t = campo.trimmed();
    if (t == QLatin1String("1") || t == QLatin1String("2") || t == QLatin1String("3") || t == QLatin1String("4") ||
        t == QLatin1String("5"))
        return t;
    if (t == QLatin1String("D")) return QStringLiteral("3");
    if (t == QLatin1String("E")) return QStringLiteral("2");
    if (t == QLatin1String("F")) return QStringLiteral("4");
    return QStringLiteral("1");
}

// ------------------------------------------------------------------ registry code tables

void ImportaA017(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM [note]"), QStringLiteral("a017"), 205, QStringLiteral("note"),
           QStringLiteral("ImportaA017"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("keyid"), F(rec, 0, 2));
               r.testo(QStringLiteral("serial_104"), F(rec, 2, 10));
               r.testo(QStringLiteral("codice"), F(rec, 12, 9));
               // Four notes of 46 characters start at 21, 67, 113 and 159. The last one ends at
               // 205, which is the record length.
               for (int i = 0; i < 4; ++i) r.testo(QStringLiteral("nota%1").arg(i + 1), F(rec, 21 + 46 * i, 46));
               return F(rec, 0, 21);
           });
}

namespace {
// Base file, then the language file that completes the rows by their code.
void CaricaConLingue(dao::Database& db, const QString& tabella, const QString& file, int lunghezza,
                     const QString& fileLingue, int lunghezzaLingue, int larghezza, const QString& campoCodice,
                     const QString& campoDescr, const QStringList& campiLingue, const QString& proc,
                     const std::function<void(Righe&, const QString&)>& base) {
    // First pass: an ordinary load that also adds its own line to the summary. The second pass
    // below has its own loop, because a language record may match no row and must then write
    // nothing, while Scorri tries to write a row for each record it accepts.
    Carica(db, QStringLiteral("DELETE FROM %1").arg(tabella), file, lunghezza, tabella, proc,
           [&](Righe& r, const QString& rec) {
               base(r, rec);
               return F(rec, 0, 4);
           });
    const auto f = Apri(fileLingue, lunghezzaLingue, proc);
    Righe righe(db, tabella, f, proc);
    // The seeks below pass just the four-character code, so the primary key has to be the current
    // index before the loop starts.
    righe.rs().setIndex(QStringLiteral("PrimaryKey"));
    Conteggio conta;
    conta.file = f.nome();
    Tracciati::RecordCorrente = 1;
    Tracciati::NumeroRecord = f.numero();
    while (Tracciati::RecordCorrente <= Tracciati::NumeroRecord) {
        const QString rec = f.record(Tracciati::RecordCorrente);
        ++Tracciati::RecordCorrente;
        ++conta.letti;
        if (Scartato(f, rec, proc, conta)) continue;
        const QString codice = F(rec, 0, 4);
        righe.rs().seek(QStringLiteral("="), QVariantList{codice});
        // A language record without a base row counts as read but neither as written nor as
        // refused, so letti can exceed the sum of the other two.
        if (righe.rs().noMatch()) continue;
        righe.rs().edit();
        // The first description block after the code is passed over. For a050L, 4 + 65 = 69:
        // Descrizione is taken from 69 and replaces the text of the base file, the four languages
        // start at 134, 199, 264 and 329, and the last ends at 394, the record length. The order
        // of campiLingue must therefore follow the order of the blocks.
        const int base0 = 4 + larghezza;
        righe.testo(campoDescr, F(rec, base0, larghezza));
        for (int i = 0; i < campiLingue.size(); ++i)
            righe.testo(campiLingue[i], F(rec, base0 + larghezza * (i + 1), larghezza));
        if (righe.scrivi(codice)) ++conta.scritti;
        else ++conta.rifiutati;
    }
    if (f.presente()) Riepilogo().push_back(conta);
    Q_UNUSED(campoCodice);
}
}  // namespace

void ImportaA050(dao::Database& db) {
    CaricaConLingue(db, QStringLiteral("pagamenti"), QStringLiteral("a050"), 69, QStringLiteral("a050L"), 394, 65,
                    QStringLiteral("Pagamento"), QStringLiteral("Descrizione"),
                    {QStringLiteral("Descrizione_eng"), QStringLiteral("Descrizione_fra"),
                     QStringLiteral("Descrizione_ted"), QStringLiteral("Descrizione_spa")},
                    QStringLiteral("ImportaA050"), [](Righe& r, const QString& rec) {
                        r.testo(QStringLiteral("Pagamento"), F(rec, 0, 4));
                        r.testo(QStringLiteral("Descrizione"), F(rec, 4, 65));
                    });
}

void ImportaA051(dao::Database& db) {
    CaricaConLingue(db, QStringLiteral("rese"), QStringLiteral("a051"), 34, QStringLiteral("a051L"), 184, 30,
                    QStringLiteral("Resa"), QStringLiteral("Descr"),
                    {QStringLiteral("Descr_eng"), QStringLiteral("Descr_fra"), QStringLiteral("Descr_ted"),
                     QStringLiteral("Descr_spa")},
                    QStringLiteral("ImportaA051"), [](Righe& r, const QString& rec) {
                        r.testo(QStringLiteral("Resa"), F(rec, 0, 4));
                        r.testo(QStringLiteral("Descr"), F(rec, 4, 30));
                        // The file has no field for this column, so it gets a fixed blank text and
                        // is not left unset.
                        r.testo(QStringLiteral("Cod_Trasp"), QStringLiteral("    "));
                    });
}

void ImportaA052(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM Agenti"), QStringLiteral("a052"), 172, QStringLiteral("Agenti"),
           QStringLiteral("ImportaA052"), [](Righe& r, const QString& rec) {
               const QString agente = F(rec, 0, 5).trimmed();
               r.testo(QStringLiteral("Agente"), agente);
               r.testo(QStringLiteral("Conto"), F(rec, 5, 9));
               r.testo(QStringLiteral("Nominativo"), F(rec, 14, 30));
               r.testo(QStringLiteral("Indirizzo"), F(rec, 44, 30));
               r.testo(QStringLiteral("CAP"), F(rec, 74, 5));
               r.testo(QStringLiteral("Localita"), F(rec, 79, 25));
               r.testo(QStringLiteral("Provincia"), F(rec, 104, 2));
               r.testo(QStringLiteral("Nazione"), F(rec, 106, 15));
               r.testo(QStringLiteral("Fax"), F(rec, 121, 20));
               r.testo(QStringLiteral("Telex"), F(rec, 141, 11));
               r.testo(QStringLiteral("Telefono"), F(rec, 152, 20));
               // The record ends at 172 with Telefono, so these four columns have no source in the
               // file and are filled with a blank.
               for (int i = 1; i <= 4; ++i) r.testo(QStringLiteral("Agente_%1").arg(i), QStringLiteral(" "));
               return agente;
           });
}

void ImportaA053(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM spedizionieri"), QStringLiteral("a053"), 34,
           QStringLiteral("spedizionieri"), QStringLiteral("ImportaA053"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("Spedizioniere"), F(rec, 0, 4));
               r.testo(QStringLiteral("Nominativo"), F(rec, 4, 30));
               r.testo(QStringLiteral("Conto"), QString(9, QLatin1Char(' ')));
               return F(rec, 0, 4);
           });
}

void ImportaA058(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM zone"), QStringLiteral("a058"), 32, QStringLiteral("zone"),
           QStringLiteral("ImportaA058"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("zona"), F(rec, 0, 2));
               r.testo(QStringLiteral("descr"), F(rec, 2, 30));
               r.testo(QStringLiteral("Italia_Estero"), QStringLiteral(" "));
               return F(rec, 0, 2);
           });
}

// The IS NOT NULL in the subquery matters: with one null customer among its results, NOT IN would
// be true for no row and nothing would be deleted. The statement reads Clienti as it stands at
// that moment, and the rows it looks for there are the ones ImportaA101 spares in its own DELETE.
void ImportaA064(dao::Database& db) {
    // The destinations of the customers made at the fair stay with them.
    Carica(db,
           QStringLiteral("DELETE FROM Destinazioni WHERE Cliente NOT IN "
                          "(SELECT cliente FROM Clienti WHERE sotconto LIKE 'n%' AND cliente IS NOT NULL)"),
           QStringLiteral("a064"), 117, QStringLiteral("Destinazioni"), QStringLiteral("ImportaA064"),
           [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("Cliente"), F(rec, 0, 9));
               r.testo(QStringLiteral("Destinazione"), F(rec, 9, 1));
               r.testo(QStringLiteral("Ragionesociale"), F(rec, 10, 30));
               r.testo(QStringLiteral("Indirizzo"), F(rec, 40, 30));
               r.testo(QStringLiteral("cap"), F(rec, 70, 5));
               r.testo(QStringLiteral("Provincia"), F(rec, 75, 2));
               r.testo(QStringLiteral("Localita"), F(rec, 77, 25));
               r.testo(QStringLiteral("Nazione"), F(rec, 102, 15));
               return F(rec, 0, 10);
           });
}

// ------------------------------------------------------------------ customer accounts and stock

void ImportaCINF(dao::Database& db) {
    int progressivo = 0;
    Carica(db, QStringLiteral("DELETE FROM esposizione"), QStringLiteral("cinf"), 40, QStringLiteral("esposizione"),
           QStringLiteral("ImportaCINF"), [&](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("cliente"), F(rec, 0, 9));
               r.testo(QStringLiteral("keyrag"), F(rec, 9, 6));
               r.testo(QStringLiteral("tipo"), F(rec, 15, 1));
               r.testo(QStringLiteral("scadenza"), F(rec, 16, 8));
               r.numero(QStringLiteral("importo"), F(rec, 24, 16));
               // The counter moves for each record that reaches this function, even if the row is
               // refused afterwards, so Progressivo can have gaps. The first row gets 000000001;
               // the leading zeros make text order agree with number order up to nine digits.
               ++progressivo;
               const QString p = QStringLiteral("%1").arg(progressivo, 9, 10, QLatin1Char('0'));
               r.testo(QStringLiteral("Progressivo"), p);
               return F(rec, 0, 9);
           });
}

void ImportaCSCA(dao::Database& db) {
    struct Campo {
        const char* nome;
        int offset;
        int larghezza;
        bool numero;
    };
    // Each field starts where the previous one ends, and the last, 211 + 6, closes at 217, the
    // record length given to Carica. A change of one width shifts every offset after it. The names
    // are the column names themselves, and the last flag sends a field through numero, where a
    // text that is not a number refuses the record.
    static const Campo campi[] = {
        {"tipo", 0, 1, false},
        {"tiporec", 1, 1, false},
        {"cliente", 2, 9, false},
        {"keyrag", 11, 6, false},
        {"divisa", 17, 5, false},
        {"banca", 22, 9, false},
        {"zona", 31, 2, false},
        {"agente", 33, 5, false},
        {"nazione", 38, 15, false},
        {"partita", 53, 6, false},
        {"subpartita", 59, 8, false},
        {"serial_104", 67, 10, false},
        {"tipo_registrazione", 77, 1, false},
        {"serie_registrazione", 78, 2, false},
        {"esercizio_registrazione", 80, 3, false},
        {"numero_registrazione", 83, 6, false},
        {"riga_registrazione", 89, 3, false},
        {"importo", 92, 17, true},
        {"importo_val", 109, 17, true},
        {"data_registrazione", 126, 8, false},
        {"tipo_pagamento", 134, 1, false},
        {"scadenza", 135, 8, false},
        {"descrizione", 143, 60, false},
        {"data_documento", 203, 8, false},
        {"partitastampa", 211, 6, false},
    };
    Carica(db, QStringLiteral("DELETE FROM scadenziario"), QStringLiteral("csca"), 217,
           QStringLiteral("scadenziario"), QStringLiteral("ImportaCSCA"), [](Righe& r, const QString& rec) {
               for (const Campo& c : campi) {
                   const QString nome = QString::fromLatin1(c.nome);
                   if (c.numero) r.numero(nome, F(rec, c.offset, c.larghezza));
                   else r.testo(nome, F(rec, c.offset, c.larghezza));
               }
               r.testo(QStringLiteral("num_scad"), QStringLiteral("000"));
               return F(rec, 2, 9);
           });
}

void ImportaF304(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM giacenze"), QStringLiteral("f304"), 91, QStringLiteral("giacenze"),
           QStringLiteral("ImportaF304"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("articolo"), F(rec, 0, 18));
               r.testo(QStringLiteral("colore"), F(rec, 18, 12));
               // Seven quantities follow the 30-character key, 10 characters for the _mt columns
               // and 7 for the _pz ones: 30 + 10 + 7 + 10 + 7 + 10 + 7 + 10 = 91, the record
               // length.
               r.numero(QStringLiteral("1sc_mag_mt"), F(rec, 30, 10));
               r.numero(QStringLiteral("1sc_mag_pz"), F(rec, 40, 7));
               r.numero(QStringLiteral("1sc_lav_mt"), F(rec, 47, 10));
               r.numero(QStringLiteral("1sc_lav_pz"), F(rec, 57, 7));
               r.numero(QStringLiteral("2sc_mt"), F(rec, 64, 10));
               r.numero(QStringLiteral("2sc_pz"), F(rec, 74, 7));
               r.numero(QStringLiteral("campionario_mt"), F(rec, 81, 10));
               return F(rec, 0, 30);
           });
}

// ------------------------------------------------------------------ customers

bool ImportaA101(dao::Database& db) {
    // Answers false before a single row is deleted when the exhibition keeps customers per line
    // and the file names a line the company does not have. Once the load has run the answer is
    // true, even if some records were refused.
    const QString proc = QStringLiteral("ImportaA101");
    auto azienda = AziendaCorrente();
    auto fiera = gApplicazione->Manifestazione();
    // Line codes are kept trimmed and in upper case, so the comparison with the file ignores
    // padding and case. The collection counts its items from 1.
    QSet<QString> linee;
    if (azienda)
        for (int i = 1; i <= azienda->Linee().Count(); ++i)
            if (auto l = azienda->Linee().Item(i)) linee.insert(l->linea.trimmed().toUpper());

    if (fiera && fiera->ClientiDiversiPerLinea) {
        // A separate reading just to collect the codes. It leaves its own values in the shared
        // counters, which does no harm because Scorri sets them again for the load.
        const Tracciati::FileRecord f(QStringLiteral("a101"), 454);
        QStringList mancanti;
        QSet<QString> visti;
        for (int n = 1; n <= f.numero(); ++n) {
            const QString codice = F(f.record(n), 273, 2).trimmed();
            // A blank code is accepted as it is. The set visti holds upper-case forms, so "ab" and
            // "AB" are named once in the message, spelled as first met.
            if (codice.isEmpty() || linee.contains(codice.toUpper()) || visti.contains(codice.toUpper())) continue;
            visti.insert(codice.toUpper());
            mancanti << codice;
        }
        QString testoCodici;
        for (const QString& c : mancanti) testoCodici += c + QLatin1Char(' ');
        if (!testoCodici.trimmed().isEmpty()) {
            const bool inglese = gApplicazione->FileINI().Lingua == 2;
            const bool uno = mancanti.size() == 1;
            QString primo, ultimo, titolo;
            if (inglese) {
                primo = uno ? QStringLiteral("In the disk is present line ")
                            : QStringLiteral("In the disk are presents following lines :");
                ultimo = uno ? QStringLiteral("that is not configured for the exhibition !!")
                             : QStringLiteral("that aren't configured for the exhibition !!");
                titolo = QStringLiteral("Attention !!");
            } else {
                primo = uno ? QStringLiteral("Nel dischetto e' presente la Linea ")
                            : QStringLiteral("Nel dischetto sono presenti le Linee :");
                ultimo = uno ? QStringLiteral("non configurata per l'Azienda !!")
                             : QStringLiteral("non configurate per l'Azienda !!");
                titolo = QStringLiteral("Attenzione !!");
            }
            platform::Ui::messageBox(primo + QLatin1Char('\r') + testoCodici + QLatin1Char('\r') + ultimo,
                                     platform::vbSystemModal + platform::vbCritical, titolo);
            return false;
        }
    }

    // When the company has no lines, Cint is stored blank for every customer, whatever code the
    // file carries.
    const bool senzaLinee = linee.isEmpty();
    Carica(db, QStringLiteral("DELETE FROM Clienti WHERE NOT (sotconto LIKE 'n%')"), QStringLiteral("a101"), 454,
           QStringLiteral("Clienti"), proc, [&](Righe& r, const QString& rec) {
               // The customer code is the two characters of Mastro joined to the seven of
               // Sotconto. The same two pieces are stored on their own further down, so the three
               // columns must keep using the same offsets.
               const QString cliente = F(rec, 419, 2) + F(rec, 421, 7);
               r.testo(QStringLiteral("cliente"), cliente);
               r.testo(QStringLiteral("keyrag"), F(rec, 9, 6));
               r.testo(QStringLiteral("Attivita"), F(rec, 15, 10));
               r.testo(QStringLiteral("ragione_sociale1"), F(rec, 25, 30));
               r.testo(QStringLiteral("ragione_sociale2"), F(rec, 55, 30));
               r.testo(QStringLiteral("Indirizzo"), F(rec, 85, 30));
               r.testo(QStringLiteral("CAP"), F(rec, 115, 5));
               r.testo(QStringLiteral("Localita"), F(rec, 120, 25));
               r.testo(QStringLiteral("Provincia"), F(rec, 145, 2));
               r.testo(QStringLiteral("Nazione"), F(rec, 147, 15));
               r.testo(QStringLiteral("Telefono"), F(rec, 162, 20));
               r.testo(QStringLiteral("Pagamento"), F(rec, 182, 4));
               r.testo(QStringLiteral("Banca_app1"), F(rec, 186, 30));
               r.testo(QStringLiteral("Banca_app2"), F(rec, 216, 30));
               r.testo(QStringLiteral("abi"), F(rec, 246, 5));
               r.testo(QStringLiteral("cab"), F(rec, 251, 5));
               r.testo(QStringLiteral("Agente"), F(rec, 258, 5));
               r.testo(QStringLiteral("Zona"), F(rec, 258, 2));
               r.testo(QStringLiteral("Resa"), F(rec, 263, 4));
               r.testo(QStringLiteral("Spedizioniere"), F(rec, 267, 4));
               r.testo(QStringLiteral("Lingua"), CodiceLingua(F(rec, 271, 1)));
               r.testo(QStringLiteral("sogiva"), F(rec, 272, 1));
               r.testo(QStringLiteral("Cint"), senzaLinee ? QStringLiteral(" ") : F(rec, 273, 2));
               r.testo(QStringLiteral("Codice_Fiscale"), F(rec, 275, 16));
               r.testo(QStringLiteral("Partita_Iva"), F(rec, 291, 11));
               r.testo(QStringLiteral("Fax"), F(rec, 302, 20));
               r.testo(QStringLiteral("TipoFido"), F(rec, 322, 20));
               r.numero(QStringLiteral("Importo_Fido"), F(rec, 342, 13));
               r.numero(QStringLiteral("Fatturato_Att"), F(rec, 355, 16));
               r.numero(QStringLiteral("Fatturato_Prec"), F(rec, 371, 16));
               r.numero(QStringLiteral("Scaduto"), F(rec, 387, 16));
               r.testo(QStringLiteral("Mastro"), F(rec, 419, 2));
               r.testo(QStringLiteral("Sotconto"), F(rec, 421, 7));
               r.testo(QStringLiteral("Classe1"), F(rec, 428, 2));
               r.testo(QStringLiteral("Rappr1"), F(rec, 430, 5));
               r.testo(QStringLiteral("Classe2"), F(rec, 435, 2));
               r.testo(QStringLiteral("Rappr2"), F(rec, 437, 5));
               r.testo(QStringLiteral("area_vend"), F(rec, 442, 7));
               r.testo(QStringLiteral("div_abi"), F(rec, 449, 5));
               r.testo(QStringLiteral("cin"), QStringLiteral(" "));
               r.testo(QStringLiteral("Conto"), QString(12, QLatin1Char(' ')));
               r.valore(QStringLiteral("Ordini"), 0);
               return cliente;
           });
    return true;
}

// ------------------------------------------------------------------ collection code tables

void ImportaA060(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM Composizioni"), QStringLiteral("a060"), 152,
           QStringLiteral("Composizioni"), QStringLiteral("ImportaA060"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("Codice"), F(rec, 0, 2));
               // The array follows the order of the blocks in the record and must not be
               // rearranged. The blocks start at 2, 32, 62, 92 and 122, and the last ends at 152,
               // the record length.
               const char* colonne[] = {"Comp_Ita", "Comp_Ing", "Comp_Ted", "Comp_Fra", "Comp_Spa"};
               for (int i = 0; i < 5; ++i) r.testo(QString::fromLatin1(colonne[i]), F(rec, 2 + 30 * i, 30));
               return F(rec, 0, 2);
           });
}

void ImportaA061(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM CodiciCosto"), QStringLiteral("a061"), 41, QStringLiteral("CodiciCosto"),
           QStringLiteral("ImportaA061"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("Codice"), F(rec, 0, 1));
               r.testo(QStringLiteral("Costo_Ita"), F(rec, 1, 10));
               r.testo(QStringLiteral("Costo_Ing"), F(rec, 11, 10));
               // The record has room for four blocks of ten characters, 1 + 4 * 10 = 41, while the
               // table has five columns to fill. The Spanish column therefore takes the same block
               // as the English one.
               r.testo(QStringLiteral("Costo_Spa"), F(rec, 11, 10));
               r.testo(QStringLiteral("Costo_Ted"), F(rec, 21, 10));
               r.testo(QStringLiteral("Costo_Fra"), F(rec, 31, 10));
               return F(rec, 0, 1);
           });
}

void ImportaA062(dao::Database& db, const Filtro& filtro) {
    const QString proc = QStringLiteral("ImportaA062");
    // A full import empties the table first. A partial one keeps it, so colours that are not in
    // the file stay as they were.
    if (!filtro) db.execute(QStringLiteral("DELETE FROM Colori"));
    const auto f = Apri(QStringLiteral("a062"), 32, proc);
    Scorri(db, f, QStringLiteral("Colori"), proc, [&](Righe& r, const QString& rec) {
        const QString articolo = F(rec, 0, 18);
        const QString colore = F(rec, 18, 12).trimmed();
        // A partial import merges: the pair is searched by the trimmed colour it is stored with.
        if (filtro) r.cercaOppureNuova(QStringLiteral("PrimaryKey"), {articolo, colore});
        else r.nuova();
        r.testo(QStringLiteral("Articolo"), articolo);
        r.testo(QStringLiteral("Colore"), colore);
        r.testo(QStringLiteral("Codi_Costo"), F(rec, 30, 1));
        r.testo(QStringLiteral("Tipo_Colore"), F(rec, 31, 1));
        r.testo(QStringLiteral("des_colore"), QString(10, QLatin1Char(' ')));
        return articolo + colore;
    });
}

namespace {
// Decides from a word in the company's name whether the last character of a colour is a separate
// letter for ImportaA063. Without a current company the rule is off.
bool RegolaDisegno() {
    auto a = AziendaCorrente();
    return a && a->ragioneSociale.toUpper().contains(QLatin1String("ROLENA"));
}
}  // namespace

void ImportaA063(dao::Database& db) {
    const QString proc = QStringLiteral("ImportaA063");
    // Lowered before the load and raised again by a record with a high enough serial, so
    // afterwards the flag speaks for this file and not for an earlier import.
    gParametriGenerali.GestioneSerieAlfanumeriche = false;
    const bool disegno = RegolaDisegno();
    Carica(db, QStringLiteral("DELETE FROM ColoriAlfanumerici"), QStringLiteral("a063"), 21,
           QStringLiteral("ColoriAlfanumerici"), proc, [&](Righe& r, const QString& rec) {
               QString colore = F(rec, 0, 12);
               QString lettera = QStringLiteral(" ");
               if (disegno) {
                   // The twelfth character is moved out of the colour into Disegno. "ROSSO" padded
                   // to eleven characters and followed by B gives the letter B and a colour that
                   // ends in a blank, still twelve characters long. When that position is already
                   // blank the colour stays as read.
                   lettera = colore.mid(11, 1);
                   if (lettera != QLatin1String(" ")) colore[11] = QLatin1Char(' ');
               }
               const QString serial = F(rec, 12, 9);
               r.testo(QStringLiteral("Colore"), colore);
               r.numero(QStringLiteral("Serial"), serial, true);
               r.testo(QStringLiteral("Disegno"), lettera);
               // The comparison is strict: 800000 does not raise the flag, 800001 does. It happens
               // before the row is written, so a record the table then refuses still counts.
               if (NumeroScambio::NumeroIniziale(serial) > 800000) gParametriGenerali.GestioneSerieAlfanumeriche = true;
               return colore + serial;
           });
}

bool ControllaA063() {
    // With the flag up the answer is true without reading the file. With it down the file is read
    // again, and one serial above 800000 gives false: the file holds such a serial but the flag
    // does not say so. A missing file has no records and gives true. The loop uses the shared
    // RecordCorrente and so changes it.
    if (gParametriGenerali.GestioneSerieAlfanumeriche) return true;
    const Tracciati::FileRecord f(QStringLiteral("a063"), 21);
    for (Tracciati::RecordCorrente = 1; Tracciati::RecordCorrente <= f.numero(); ++Tracciati::RecordCorrente)
        if (NumeroScambio::NumeroIniziale(F(f.record(Tracciati::RecordCorrente), 12, 9)) > 800000) return false;
    return true;
}

void ImportaA065(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM Temi"), QStringLiteral("a065"), 18, QStringLiteral("Temi"),
           QStringLiteral("ImportaA065"), [](Righe& r, const QString& rec) {
               // Both halves must be whole numbers that fit 32 bits, otherwise the record is
               // refused; a blank half just leaves its column unset.
               r.numero(QStringLiteral("Serial"), F(rec, 0, 9), true);
               r.numero(QStringLiteral("Componente"), F(rec, 9, 9), true);
               return F(rec, 0, 18);
           });
}

// Asks the file system for the size without reading the content. At least 77 bytes, one whole
// record, are needed for the answer to be true.
bool TaglieDisponibili() {
    const QFileInfo fi(Tracciati::PercorsoFile(QStringLiteral("a066")));
    return fi.isFile() && fi.size() >= 77;
}

bool ImportaA066(dao::Database& db) {
    // Set by hand because the early return below happens before a reader exists that would set it.
    Tracciati::LunghezzaRecord = 77;
    // Has to come before Carica, which would empty the table even without a usable file. This way
    // an absent or too short a066 leaves the stored sizes as they are.
    if (!TaglieDisponibili()) return false;
    Carica(db, QStringLiteral("DELETE FROM Taglie"), QStringLiteral("a066"), 77, QStringLiteral("Taglie"),
           QStringLiteral("ImportaA066"), [](Righe& r, const QString& rec) {
               r.testo(QStringLiteral("Codice"), F(rec, 0, 2));
               // Fifteen fields of five characters: Taglia1 starts at 2 and Taglia15 at 72, which
               // ends at 77, the record length.
               for (int n = 1; n <= 15; ++n) r.testo(QStringLiteral("Taglia%1").arg(n), F(rec, 2 + 5 * (n - 1), 5));
               return F(rec, 0, 2);
           });
    return true;
}

// ------------------------------------------------------------------ articles

void ImportaA300(dao::Database& db, const Filtro& filtro) {
    const QString proc = QStringLiteral("ImportaA300");
    if (!filtro) db.execute(QStringLiteral("DELETE FROM Articoli"));
    auto azienda = AziendaCorrente();
    const bool taglie = azienda && azienda->Tipologia == 3;
    const bool greldano = model::DittaCorrente(QStringLiteral("GRELDANO"));
    const auto f = Apri(QStringLiteral("a300"), 325, proc);
    Scorri(db, f, QStringLiteral("Articoli"), proc, [&](Righe& r, const QString& rec) {
        const QString articolo = F(rec, 0, 18);
        // A partial import edits the article when its key is already there; a full one adds to the
        // table just emptied and needs no search.
        if (filtro) r.cercaOppureNuova(QStringLiteral("PrimaryKey"), {articolo});
        else r.nuova();
        // Replaces a blank field with the given number of zeros, so the weight and height columns,
        // and the conversions that use them below, get digits and not blanks.
        auto piena = [&](int off, int w, int zeri) {
            const QString v = F(rec, off, w);
            return Vuoto(v) ? QString(zeri, QLatin1Char('0')) : v;
        };
        const QString peso = piena(131, 4, 4), peso2 = piena(135, 4, 4);
        const QString altezza = piena(153, 3, 3), altezza2 = piena(156, 3, 3);
        r.numero(QStringLiteral("Serial"), F(rec, 18, 9), true);
        r.testo(QStringLiteral("Articolo"), articolo);
        r.testo(QStringLiteral("Descrizione"), F(rec, 27, 30));
        r.testo(QStringLiteral("Descrizione2"), F(rec, 57, 30));
        for (int k = 0; k < 6; ++k) {
            // Six pairs of six characters each: Perc1 is at 95 and Comp1 at 99, Perc6 at 125 and
            // Comp6 at 129. The last pair ends at 131, where Peso begins.
            r.testo(QStringLiteral("Perc%1").arg(k + 1), F(rec, 95 + 6 * k, 4));
            r.testo(QStringLiteral("Comp%1").arg(k + 1), F(rec, 99 + 6 * k, 2));
        }
        r.testo(QStringLiteral("Peso"), peso);
        r.testo(QStringLiteral("Peso2"), peso2);
        QString oz = F(rec, 139, 14);
        // A text supplied by the file wins; only a blank one is worked out from the two weights.
        // An empty result becomes a single blank, because a zero-length text is among the errors
        // for which the table refuses a row, and the whole article could be lost for it.
        if (Vuoto(oz)) {
            oz = Funzioni::GrammiInOnce(peso, peso2).trimmed();
            if (oz.isEmpty()) oz = QStringLiteral(" ");
        }
        r.testo(QStringLiteral("Peso_Oz"), oz);
        r.testo(QStringLiteral("Altezza"), altezza);
        r.testo(QStringLiteral("Altezza2"), altezza2);
        QString yd = F(rec, 159, 14);
        // The same rule as for the ounces, worked out from the two heights.
        if (Vuoto(yd)) {
            yd = Funzioni::CmInPollici(altezza, altezza2);
            if (yd.isEmpty()) yd = QStringLiteral(" ");
        }
        r.testo(QStringLiteral("Altezza_YD"), yd);
        r.testo(QStringLiteral("Cartella_Col_Ita"), F(rec, 173, 30));
        r.testo(QStringLiteral("Cartella_Col_Ing"), F(rec, 203, 30));
        r.testo(QStringLiteral("Cartella_Col_Ted"), F(rec, 233, 30));
        r.testo(QStringLiteral("Cartella_Col_Fra"), F(rec, 263, 30));
        r.testo(QStringLiteral("Cartella_Col_Spa"), QStringLiteral(" "));
        r.testo(QStringLiteral("Codice_Cart"), F(rec, 323, 2));
        // The notes have no field in this file and are filled with blanks. In a partial import
        // this also replaces whatever notes the existing article had.
        for (int i = 1; i <= 3; ++i) r.testo(QStringLiteral("Nota%1").arg(i), QString(79, QLatin1Char(' ')));
        r.testo(QStringLiteral("Famiglia"), F(rec, 87, 3));
        r.testo(QStringLiteral("Descr_Famiglia"), QString(30, QLatin1Char(' ')));
        r.testo(QStringLiteral("Cat_Merc"), QStringLiteral(" "));
        const QString magazzino = F(rec, 90, 2);
        // Only "S" is kept, together with its padding; any other value is stored as two blanks.
        r.testo(QStringLiteral("Magazzino"), magazzino.trimmed() == QLatin1String("S") ? magazzino : QStringLiteral("  "));
        r.testo(QStringLiteral("UM"), F(rec, 293, 2));
        r.testo(QStringLiteral("Titolo"), QString(8, QLatin1Char(' ')));
        r.testo(QStringLiteral("Class_Art"), QStringLiteral("  "));
        r.testo(QStringLiteral("Tar_dog"), QString(9, QLatin1Char(' ')));
        r.testo(QStringLiteral("Raggr_Fisc"), F(rec, 92, 3));
        // The size code is taken from the file only when the company's Tipologia is 3; otherwise
        // two blanks are stored, whatever the file holds.
        r.testo(QStringLiteral("CodiceTaglia"), taglie ? F(rec, 321, 2) : QStringLiteral("  "));
        if (greldano) r.numero(QStringLiteral("TaglioMinimo"), F(rec, 263, 5));
        return articolo;
    });
}

// ------------------------------------------------------------------ price lists

void ImportaF314(dao::Database& db, const Filtro& filtro) {
    const QString proc = QStringLiteral("ImportaF314");
    SvuotaPerListini(db, QStringLiteral("Testata_Listini"), filtro);
    const auto f = Apri(QStringLiteral("f314"), 129, proc);
    qint16 progressivo = 0;
    bool chiaviVuote = false;
    Scorri(db, f, QStringLiteral("Testata_Listini"), proc, [&](Righe& r, const QString& rec) {
        r.nuova();
        // Blank key fields are stored as "X" so that the header can still be written. The flag
        // makes this lead to one warning after the loop and not to one per record.
        auto chiave = [&](const QString& campo, const QString& valore) {
            if (Vuoto(valore)) {
                chiaviVuote = true;
                r.testo(campo, QStringLiteral("X"));
            } else {
                r.testo(campo, valore);
            }
        };
        const qint64 numero = NumeroScambio::NumeroIniziale(F(rec, 125, 4));
        // A header without a number of its own takes the next one from a counter that starts
        // afresh at each run: the first such record gets 0001, the second 0002.
        const QString codice = numero != 0 ? Quattro(numero) : Quattro(++progressivo);
        chiave(QStringLiteral("Cod_list"), F(rec, 0, 5));
        chiave(QStringLiteral("raggr"), F(rec, 5, 7));
        chiave(QStringLiteral("desc_raggr"), F(rec, 79, 15));
        chiave(QStringLiteral("Divisa"), F(rec, 12, 5));
        const QString um = F(rec, 17, 2);
        // ImportaF315 makes the same change from "NR" to "N." before it searches by key, so the
        // two must be kept alike or prices lose their header.
        chiave(QStringLiteral("um"), um == QLatin1String("NR") ? QStringLiteral("N.") : um);
        r.testo(QStringLiteral("Codice"), codice);
        r.testo(QStringLiteral("scelta_coll"), F(rec, 94, 30));
        r.testo(QStringLiteral("lingua"), CodiceLingua(F(rec, 124, 1)));
        r.testo(QStringLiteral("desc1"), F(rec, 19, 60));
        r.testo(QStringLiteral("tipo"), QStringLiteral(" "));
        r.testo(QStringLiteral("Stagione"), QStringLiteral("    "));
        return F(rec, 0, 19);
    });
    if (chiaviVuote)
        Msg::Messaggio(
            QStringLiteral("Attenzione alcuni campi chiave del record F314 erano vuoti, sono stati riempiti con 'X'!!!"),
            4112);
}

void ImportaF315(dao::Database& db, const Filtro& filtro) {
    const QString proc = QStringLiteral("ImportaF315");
    SvuotaPerListini(db, QStringLiteral("Articoli_In_Listino"), filtro);
    const auto f = Apri(QStringLiteral("f315"), 49, proc);
    // A second recordset used just for lookups, beside the one Scorri writes through. The headers
    // must already be loaded when this function runs.
    dao::Recordset testate = db.openTable(QStringLiteral("Testata_Listini"));
    QString indice;
    bool chiaviVuote = false;
    Scorri(db, f, QStringLiteral("Articoli_In_Listino"), proc, [&](Righe& r, const QString& rec) {
        QString cod = F(rec, 0, 5), raggr = F(rec, 5, 7), divisa = F(rec, 12, 5), um = F(rec, 17, 2);
        const qint64 numero = NumeroScambio::NumeroIniziale(F(rec, 45, 4));
        auto riempi = [&](QString& v, int w) {
            if (Vuoto(v)) {
                v = QStringLiteral("X") + QString(w - 1, QLatin1Char(' '));
                chiaviVuote = true;
            }
        };
        auto usa = [&](const QString& nome) {
            // Records with and without a header number can alternate in one file. Remembering the
            // current index avoids setting it again for each record of the same kind.
            if (indice != nome) {
                testate.setIndex(nome);
                indice = nome;
            }
        };
        // There are two ways to the header. Without a number in the last four characters it is
        // searched by list, group, currency and unit; with one, by that number in the form
        // ImportaF314 stores, so 12 is searched as "0012". The number takes precedence, and the
        // four key fields of the record are then not used.
        if (numero == 0) {
            riempi(cod, 5);
            riempi(raggr, 7);
            riempi(divisa, 5);
            riempi(um, 2);
            usa(QStringLiteral("PrimaryKey"));
            // The headers store "NR" as "N.", so the price finds its header under that unit.
            const QString umTestata = um == QLatin1String("NR") ? QStringLiteral("N.") : um;
            testate.seek(QStringLiteral("="), QVariantList{cod, raggr, divisa, umTestata});
        } else {
            usa(QStringLiteral("Codice"));
            testate.seek(QStringLiteral("="), QVariantList{Quattro(numero)});
        }
        r.nuova();
        // Stays "0000" when no header is found. The price row is still written, with blank key
        // fields, and the log names the record.
        QString numeroTestata = QStringLiteral("0000");
        if (!testate.noMatch()) {
            numeroTestata = Quattro(NumeroScambio::NumeroIniziale(testate.value(QStringLiteral("Codice")).toString()));
            // The key columns are copied from the header and not from the record, so the price
            // carries exactly the values its header is stored with: a record that says NR gets N.
            // here.
            r.valore(QStringLiteral("Cod_list"), testate.value(QStringLiteral("Cod_list")));
            r.valore(QStringLiteral("raggr"), testate.value(QStringLiteral("raggr")));
            r.valore(QStringLiteral("divisa"), testate.value(QStringLiteral("Divisa")));
            r.valore(QStringLiteral("um"), testate.value(QStringLiteral("um")));
        } else {
            Annota(proc, QStringLiteral("File f315 record %1: testata del listino non trovata")
                             .arg(Tracciati::RecordCorrente - 1));
            r.testo(QStringLiteral("Cod_list"), QString(5, QLatin1Char(' ')));
            r.testo(QStringLiteral("raggr"), QString(7, QLatin1Char(' ')));
            r.testo(QStringLiteral("divisa"), QString(5, QLatin1Char(' ')));
            r.testo(QStringLiteral("um"), QString(2, QLatin1Char(' ')));
        }
        r.testo(QStringLiteral("Codice"), numeroTestata);
        r.numero(QStringLiteral("serial"), F(rec, 19, 6), true);
        r.testo(QStringLiteral("tipo_colore"), F(rec, 25, 1));
        r.testo(QStringLiteral("codi_costo"), F(rec, 26, 1));
        r.testoNumerico(QStringLiteral("prezzo"), F(rec, 27, 8));
        r.testo(QStringLiteral("des_costo"), F(rec, 35, 10));
        return F(rec, 0, 27);
    });
    if (chiaviVuote)
        Msg::Messaggio(
            QStringLiteral("Attenzione alcuni campi chiave del record F315 erano vuoti, sono stati riempiti con 'X'!!!"),
            4112);
}

void ImportaF316(dao::Database& db) {
    Carica(db, QStringLiteral("DELETE FROM AreeVenditaAgenteZona"), QStringLiteral("f316"), 14,
           QStringLiteral("AreeVenditaAgenteZona"), QStringLiteral("ImportaF316"), [](Righe& r, const QString& rec) {
               // The four fields, 5 + 2 + 5 + 2 characters, fill the whole record of 14, which
               // also serves as the key in the log.
               r.testo(QStringLiteral("Collezione"), F(rec, 0, 5));
               r.testo(QStringLiteral("AreaDiVendita"), F(rec, 5, 2));
               r.testo(QStringLiteral("Agente"), F(rec, 7, 5));
               r.testo(QStringLiteral("Zona"), F(rec, 12, 2));
               return F(rec, 0, 14);
           });
}

// ------------------------------------------------------------------ price-list check

QString VerificaListiniF314() {
    // Compares the price lists in the file with those of the exhibition and answers in one of
    // three ways: "_ERRORE_" to stop, "_PROCEDI_" when neither side lacks a list, or the chosen
    // codes joined by semicolons, the form CodiciFiltro takes apart. The caller has to recognise
    // the two markers before it uses the answer as a filter.
    Tracciati::LunghezzaRecord = 129;
    QStringList collezioni;
    if (auto fiera = gApplicazione->Manifestazione()) {
        auto& voci = fiera->AziendeManifestazione();
        for (int i = 1; i <= voci.Count(); ++i) {
            auto v = voci.Item(i);
            // Entries of other companies at the same exhibition are passed over. Collections that
            // differ only in case are kept once.
            if (!v || v->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
            const QString c = v->collezione.trimmed();
            if (!collezioni.contains(c, Qt::CaseInsensitive)) collezioni << c;
        }
    }
    // An f314 that cannot be read raises: the run stops, it never means a full import.
    const Tracciati::FileRecord f(QStringLiteral("f314"), 129);
    QStringList listiniFile, daSegnalare;
    for (Tracciati::RecordCorrente = 1; Tracciati::RecordCorrente <= f.numero(); ++Tracciati::RecordCorrente) {
        const QString c = F(f.record(Tracciati::RecordCorrente), 0, 5).trimmed();
        // Collects the lists the exhibition does not know, each one once and in the order of first
        // appearance, however many records name it.
        if (!collezioni.contains(c, Qt::CaseInsensitive) && !daSegnalare.contains(c, Qt::CaseInsensitive))
            daSegnalare << c;
        if (!listiniFile.contains(c, Qt::CaseInsensitive)) listiniFile << c;
    }
    auto testo = [](const QStringList& l) {
        QString t;
        for (const QString& c : l) t += c + QLatin1Char(' ');
        return t;
    };
    // The joined text is tested and not the size of the list: records with a blank list code put
    // an empty entry in it, and that alone does not stop the import.
    if (!testo(daSegnalare).trimmed().isEmpty()) {
        const bool uno = daSegnalare.size() == 1;
        QStringList righe;
        QString titolo;
        if (gApplicazione->FileINI().Lingua == 2) {
            titolo = QStringLiteral("Attention !!");
            righe << (uno ? QStringLiteral("In the disk is present the list :")
                          : QStringLiteral("In the disk are present the following lists :"))
                  << testo(daSegnalare)
                  << (uno ? QStringLiteral("that is not configurated for the exhibition !!")
                          : QStringLiteral("that aren't not configured for the exhibition !!"))
                  << QStringLiteral("No list will be imported.")
                  << (uno ? QStringLiteral("Insert all the lists in the disk in the section 'EXHIBITION ON THE SYSTEM'")
                          : QStringLiteral("Insert all the lists of the disk in the section 'EXHIBITIONS ON THE SYSTEM'"))
                  << (uno ? QStringLiteral("of the menu 'EXHIBITION SETTINGS'")
                          : QStringLiteral("of the menu 'EXHIBTION SETTINGS'"));
        } else {
            titolo = QStringLiteral("Attenzione !!");
            righe << (uno ? QStringLiteral("Nel dischetto e' presente il Listino ")
                          : QStringLiteral("Nel dischetto sono presenti i Listini :"))
                  << testo(daSegnalare)
                  << (uno ? QStringLiteral("non configurato per la manifestazione !!")
                          : QStringLiteral("non configurati per la manifestazione !!"))
                  << QStringLiteral("Nessun listino verra' importato.")
                  << QStringLiteral(
                         "Inserire tutti i Listini contenuti nel dischetto nella sezione 'MANIFESTAZIONI PRESENTI "
                         "NEL SISTEMA'")
                  << QStringLiteral("del menu 'CONFIGURAZIONE MANIFESTAZIONI'");
        }
        platform::Ui::messageBox(righe.join(QLatin1Char('\r')), platform::vbSystemModal + platform::vbCritical, titolo);
        return QStringLiteral("_ERRORE_");
    }
    // The comparison in the other direction, reached only when the file names no unknown list.
    // With lists A and B configured and A alone in the file, B is added here, and the user is then
    // asked which of the lists in the file to import.
    for (const QString& c : collezioni)
        if (!listiniFile.contains(c, Qt::CaseInsensitive) && !daSegnalare.contains(c, Qt::CaseInsensitive))
            daSegnalare << c;
    if (testo(daSegnalare).trimmed().isEmpty()) return QStringLiteral("_PROCEDI_");
    frmSelezioneListiniImport finestra;
    const QStringList scelti = finestra.getListiniSelezionati(listiniFile);
    // A selection left empty counts as a stop, so the caller never receives an empty filter.
    if (scelti.isEmpty()) return QStringLiteral("_ERRORE_");
    return scelti.join(QLatin1Char(';'));
}

}  // namespace TracciatiImport
