/*
 * Rebuilds the terminal database from the company databases of the active fair and checks their
 * price lists for double prices. AziendeTerminale gives the companies and collections both jobs
 * work on. PreparaTerminalMdb verifies each company file, attaches them all to terminal.mdb, then
 * empties and refills the tables in one transaction: CopiaAzienda for the data, ScriviParametri
 * for the settings. Both depend on the global gParametriGenerali, which has to be loaded for the
 * company at hand and is put back at the end. Failures travel as Arresto or Fermata up to the
 * single handler that logs and shows them.
 */
#include "exchange/terminali/TerminalMdb.h"

#include "archives/ModuloArchivi.h"
#include "base/Globals.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ModuloArchivi {

namespace {

const QString kModulo = u"ModuloArchivi"_s;

// A stop of the rebuild with the message the user reads.
struct Arresto : std::runtime_error {
    // what() holds the message as UTF-8 for handlers that know only std::exception; messaggio
    // keeps the QString the box shows.
    explicit Arresto(const QString& m) : std::runtime_error(m.toStdString()), messaggio(m) {}
    QString messaggio;
};

QString Descrizione(const std::exception& e) {
    // A database error gives its own description; for the others what() is read as UTF-8.
    if (auto* d = dynamic_cast<const dao::Error*>(&e)) return d->description();
    return QString::fromUtf8(e.what());
}

// What the box says, and what the session log keeps besides: the engine's text, with its paths.
struct Fermata : Arresto {
    Fermata(const QString& m, const QString& d) : Arresto(m), dettaglio(d) {}
    QString dettaglio;
};

// The text is translated while it still holds its %1, so the translation is looked up by the fixed
// sentence and the reason is put in afterwards.
[[noreturn]] void Ferma(const QString& testo, const std::exception& e) {
    throw Fermata(ModuleMain::TraduciTesto(testo).arg(frame::Parole(frame::GuastoDi(e))), Descrizione(e));
}

// A failure of the write into the terminal database, not of the company's data it copies.
bool DiScrittura(const std::exception& e) {
    const frame::Guasto g = frame::GuastoDi(e);
    return g == frame::Guasto::DiscoPieno || g == frame::Guasto::NonScrivibile || g == frame::Guasto::ErroreDisco;
}

// Restores the general parameters the company loops load one after another.
class ParametriSalvati {
public:
    // Takes a copy of the whole structure. The destructor writes it back on every way out, early
    // returns and exceptions included, so the object must be created before the first
    // CaricaParametriGenerali.
    ParametriSalvati() : salvati_(gParametriGenerali) {}
    ~ParametriSalvati() { gParametriGenerali = salvati_; }
    ParametriSalvati(const ParametriSalvati&) = delete;
    ParametriSalvati& operator=(const ParametriSalvati&) = delete;

private:
    ParametriGenerali salvati_;
};

int NumeroFiera() {
    auto fiera = gApplicazione->Manifestazione();
    return fiera ? fiera->codice : 0;
}

QString PercorsoAzienda(const QString& codice) {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(codice));
}

// Opens and reads the company database once, so an unreadable one stops the rebuild before the
// terminal database is touched.
void VerificaAzienda(const QString& codice) {
    const QString percorso = PercorsoAzienda(codice);
    if (!QFileInfo::exists(percorso))
        throw Arresto(ModuleMain::TraduciTesto(u"Database dell'azienda %1 non trovato."_s).arg(codice));
    try {
        dao::OpenOptions solaLettura;
        solaLettura.readOnly = true;
        dao::Database db = dao::Database::open(percorso, solaLettura);
        // Opening alone does not prove the file usable. The count makes the engine read the price
        // table, so a damaged file or one without that table stops here.
        db.scalar(u"SELECT count(*) FROM articoli_in_listino"_s);
        db.close();
    } catch (const std::exception& e) {
        throw Fermata(ModuleMain::TraduciTesto(u"Impossibile leggere il database dell'azienda %1: %2."_s)
                          .arg(codice, frame::Parole(frame::GuastoDi(e))),
                      Descrizione(e));
    }
}

// Three values give "?, ?, ?". Zero gives an empty text, so callers skip companies without
// collections before building an IN list.
QString Segnaposti(int n) {
    QStringList s;
    for (int i = 0; i < n; ++i) s << u"?"_s;
    return s.join(u", "_s);
}

QVariantList Maiuscole(const QStringList& l) {
    QVariantList v;
    for (const QString& s : l) v << s.toUpper();
    return v;
}

// Appends rows with INSERT OR IGNORE; the rows a key refused are counted and logged.
void Accoda(dao::Database& db, const QString& azienda, const QString& tabella, const QString& inserimento,
            const QVariantList& parametri, qint64 attese) {
    // INSERT OR IGNORE passes over refused rows without an error, so the loss shows only in the
    // difference: 120 expected and 118 written logs 2 rows.
    const int scritte = db.execute(inserimento, parametri);
    if (scritte < attese)
        frame::Log(kModulo, u"PreparaTerminalMdb"_s,
                   u"Azienda %1, tabella %2: %3 righe escluse da una chiave doppia"_s.arg(azienda, tabella)
                       .arg(attese - scritte));
}

qint64 Conta(dao::Database& db, const QString& sql, const QVariantList& parametri = {}) {
    return db.scalar(sql, parametri).toLongLong();
}

// Appends one company's rows to the terminal tables, reading them through its attached alias; the
// company code goes into the Azienda column of every row. It expects the tables already emptied
// and the parameters of this company already loaded.
void CopiaAzienda(dao::Database& t, const AziendaTerminale& a, const QString& alias) {
    const QString s = dao::Database::quoteName(alias) + u"."_s;
    const QString& x = a.codice;

    // Articles priced in the company's collections of the fair, each once.
    if (!a.collezioni.isEmpty()) {
        // The parameter decides what the terminal shows as the article's text: its description or
        // its articolo code. The choice also enters the GROUP BY below, which must hold the same
        // column the SELECT takes.
        const QString descr = gParametriGenerali.DescrArticoloSuTerminalino ? u"a.descrizione"_s : u"a.articolo"_s;
        // Shared by the count and the insert, so both see the same groups and the difference
        // Accoda logs is due to refused rows alone. The grouping makes an article priced in two of
        // the collections one row.
        const QString da = u" FROM %1articoli_in_listino p INNER JOIN %1articoli a ON a.serial = p.serial "
                           "WHERE upper(trim(p.cod_list)) IN (%2) "
                           "GROUP BY p.serial, %3, a.raggr_fisc, a.magazzino, a.CodiceTaglia"_s
                               .arg(s, Segnaposti(int(a.collezioni.size())), descr);
        // The company code comes first because its placeholder stands in the SELECT, before those
        // of the IN list. The count has no such column and gets the collections alone.
        QVariantList p{x};
        p << Maiuscole(a.collezioni);
        const qint64 attese = Conta(t, u"SELECT count(*) FROM (SELECT p.serial"_s + da + u")"_s, Maiuscole(a.collezioni));
        Accoda(t, x, u"Articoli"_s,
               u"INSERT OR IGNORE INTO main.Articoli (Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia) "
               "SELECT ?, p.serial, %1, a.raggr_fisc, a.magazzino, a.CodiceTaglia"_s.arg(descr) + da,
               p, attese);
    }
    // Accoda gets the source table's full row count as the expected number, since no filter is
    // applied here.
    Accoda(t, x, u"ColoriAlfanumerici"_s,
           u"INSERT OR IGNORE INTO main.ColoriAlfanumerici (Azienda, Serial, Descrizione) "
           "SELECT ?, Serial, Colore FROM %1ColoriAlfanumerici"_s.arg(s),
           {x}, Conta(t, u"SELECT count(*) FROM %1ColoriAlfanumerici"_s.arg(s)));
    // Every price row, its area the lowest code of the sales areas that match it (else the
    // characters 2 to 4 of its own code).
    Accoda(t, x, u"Prezzi"_s,
           u"INSERT OR IGNORE INTO main.Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, "
           "prezzo, Raggr, Divisa, Um, des_costo, xmlCodiceMagg, percMagg) "
           "SELECT ?1, coalesce((SELECT min(v.Codice) FROM main.AreeDiVendita v WHERE v.Azienda = ?1 "
           "AND v.Collezione = p.cod_list AND v.Raggr = p.raggr AND v.Divisa = p.divisa AND v.UM = p.um), "
           "substr(p.codice, 2, 3)), p.cod_list, p.serial, p.tipo_colore, p.codi_costo, p.prezzo, p.raggr, "
           "p.divisa, p.um, p.des_costo, p.xmlCodiceMagg, p.percMagg FROM %1articoli_in_listino p"_s.arg(s),
           {x}, Conta(t, u"SELECT count(*) FROM %1articoli_in_listino"_s.arg(s)));
    // Builds "Codice, Taglia1" up to "Taglia15" once and uses it on both sides of the insert, so
    // the columns pair by name whatever their order in the two tables.
    QString taglie = u"Codice"_s;
    for (int i = 1; i <= 15; ++i) taglie += u", Taglia%1"_s.arg(i);
    // A plain INSERT, unlike those through Accoda: a row refused by a key makes the statement fail
    // and the whole rebuild is given up. The two inserts after it behave the same.
    t.execute(u"INSERT INTO main.Taglie (Azienda, %1) SELECT ?, %1 FROM %2Taglie"_s.arg(taglie, s), {x});
    // Colours are tied to articles by articolo but stored under the article's serial, so the
    // terminal tables can be joined by serial. An article without colours gets no row.
    t.execute(u"INSERT INTO main.Colori (Azienda, serial, Colore, tc, cc) "
              "SELECT ?, a.serial, trim(c.colore), c.tipo_colore, c.codi_costo FROM %1articoli a "
              "INNER JOIN %1colori c ON c.articolo = a.articolo"_s.arg(s),
              {x});
    t.execute(u"INSERT INTO main.CodiciCosto (Azienda, codice, Descrizione) "
              "SELECT ?, codice, trim(Costo_ita) FROM %1CodiciCosto"_s.arg(s),
              {x});
}

// The TIR/FC code of a company type (the table of the settings).
QString CodiceTirFC(int tipologia) {
    const ::FileINI& ini = gApplicazione->FileINI();
    if (vb::Trim(ini.AppGestioneTirFC) == u"0"_s || vb::Trim(ini.AppGestioneTirFC).isEmpty()) return u"0"_s;
    const bool nr = !(vb::Trim(ini.AppGestioneTirFCnr) == u"0"_s || vb::Trim(ini.AppGestioneTirFCnr).isEmpty());
    if (tipologia == 1) return nr ? u"A"_s : u"9"_s;
    return nr ? u"3"_s : u"7"_s;
}

void ScriviParametri(dao::Database& t, const AziendaTerminale& a, int fiera) {
    auto azienda = gApplicazione->Aziende().Item(a.codice);
    if (!azienda) throw Arresto(u"Azienda %1 della manifestazione non trovata nell'archivio aziende."_s.arg(a.codice));
    // Loaded again here because the copy loop has left the parameters of the last company in the
    // global that pg refers to.
    ModuleMain::CaricaParametriGenerali(fiera, a.codice);
    const ParametriGenerali& pg = gParametriGenerali;
    // For type 2 the flags for series, CC and alphanumeric series are written as "0" whatever the
    // parameters say, and GestioneAccoppiati is "1"; for other types it is "0".
    const bool tipo2 = azienda->Tipologia == 2;
    const auto uno = [](bool b) { return b ? u"1"_s : u"0"_s; };
    // The value is stored as four digits, 37 as "0037". A negative number or 10000 would not keep
    // that width.
    if (pg.SegnalazioneScelte < 0 || pg.SegnalazioneScelte > 9999)
        throw Arresto(u"Azienda %1, parametri del terminalino: la segnalazione scelte %2 non sta in 4 cifre."_s
                          .arg(a.codice)
                          .arg(pg.SegnalazioneScelte));
    const ::FileINI& ini = gApplicazione->FileINI();
    // Type 1, quantity "1,5" and operator "7" give "1", "150", "7" and four blanks, 9 characters
    // in all. An operator code of two characters would make 10 and stop the rebuild.
    const QString filler = QString::number(azienda->Tipologia) + QuantitaTirFC(ini.AppGestioneTirFCQta) +
                           vb::Trim(ini.AppGestioneCodiceOperatore) + u"    "_s;
    if (filler.size() > 9)
        throw Arresto(u"Azienda %1, parametri del terminalino: il campo Filler '%2' supera 9 caratteri "
                      "(tipologia, quantita' TIR/FC, codice operatore)."_s.arg(a.codice, filler));
    const int lingua = gLinguaUtente == 0 ? 1 : gLinguaUtente;
    // F1 and F2 are fixed in the statement, so the value after SegnalazioneScelte goes to F3.
    // Values are bound by position: a column added here needs its placeholder and its value at the
    // same place.
    t.execute(u"INSERT INTO Parametri (Azienda, DescrizioneAzienda, GestioneSerie, GestioneAccoppiati, GestioneCC, "
              "GestioneSerieAlfa, SegnalazioneScelte, F1, F2, F3, GestioneCntArtCol, Lingua, Filler, CR, LF) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, '0', '0', ?, ?, ?, ?, ?, ?)"_s,
              {a.codice, NomeRidotto(azienda->ragioneSociale).left(14), tipo2 ? u"0"_s : uno(pg.CntSerieArticolo),
               uno(tipo2), tipo2 ? u"0"_s : uno(pg.GestioneCC), tipo2 ? u"0"_s : uno(pg.GestioneSerieAlfanumeriche),
               vb::Format(pg.SegnalazioneScelte, u"0000"_s), CodiceTirFC(azienda->Tipologia),
               QString::number(pg.CntArticoloColore), QString::number(lingua), filler, QString(QChar(13)),
               QString(QChar(10))});
}

// Returns a reference to the one stored function, so the setter replaces it and the rebuild runs
// it through the same call. It is empty until set.
std::function<void(dao::Database&)>& DopoRicostruzione() {
    static std::function<void(dao::Database&)> azione;
    return azione;
}

// The tables the rebuild empties and fills again. AreeDiVendita is not among them: the price copy
// reads the areas as they already stand in the terminal database.
const QStringList kTabelle{u"Parametri"_s, u"Articoli"_s,    u"ColoriAlfanumerici"_s, u"Prezzi"_s,
                           u"Colori"_s,    u"CodiciCosto"_s, u"Minimi"_s,             u"Taglie"_s};

}  // namespace

std::vector<AziendaTerminale> AziendeTerminale() {
    std::vector<AziendaTerminale> out;
    for (const Partecipante& p : PartecipantiFiera()) {
        const QString codice = vb::Trim(p.azienda);
        // The cut to 5 comes before the search for duplicates, so "ESTATE1" and "ESTATE2" both
        // become "ESTAT" and count as one collection.
        const QString collezione = vb::Trim(p.collezione).left(5);
        auto it = std::find_if(out.begin(), out.end(), [&](const AziendaTerminale& a) { return a.codice == codice; });
        // The company is added even when its collection is blank. With an empty list it gets no
        // Articoli rows, but its prices, colours, sizes and parameters are still copied.
        if (it == out.end()) it = out.insert(out.end(), AziendaTerminale{codice, {}});
        if (!collezione.isEmpty() && !it->collezioni.contains(collezione, Qt::CaseInsensitive))
            it->collezioni << collezione;
    }
    return out;
}

QString NomeRidotto(const QString& ragioneSociale) {
    QString nome = vb::Trim(ragioneSociale);
    // Each word is looked for in what the one before left: "MANIFATTURA LANIFICIO VERDI" becomes
    // "LANIFICIO VERDI", then "VERDI". Text in front of a found word is dropped with it. The
    // search ignores case, and the remaining name keeps its own.
    for (const QString& parola : {u"MANIFATTURA"_s, u"LANIFICIO"_s, u"FILATURA"_s}) {
        const qsizetype p = nome.toUpper().indexOf(parola);
        if (p >= 0) nome = vb::Trim(nome.mid(p + parola.size()));
    }
    return nome;
}

// Point and comma are both accepted as the decimal mark. "1.5" is written as "1,5", loses the
// comma and is filled to "150"; "12" gives "120". A blank or unreadable setting gives "000". More
// than three digits are kept, so "12,75" gives "1275", and the length check on Filler in
// ScriviParametri has to catch what does not fit.
QString QuantitaTirFC(const QString& impostazione) {
    QString t = vb::Trim(impostazione);
    t.replace(u'.', u',');
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    QString testo = ok ? QString::number(v, 'g', 15).replace(u'.', u',') : u"0"_s;
    testo.remove(u',');
    while (testo.size() < 3) testo += u'0';
    return testo;
}

bool PreparaTerminalMdb() {
    ParametriSalvati salvati;
    const std::vector<AziendaTerminale> aziende = AziendeTerminale();
    const int fiera = NumeroFiera();
    const QString percorso = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
    // Declared outside the try so that the handler can still detach and close whatever was opened.
    dao::Database t;
    QStringList alias;
    try {
        // Every company is checked before the terminal database is opened, so a missing or
        // unreadable one costs no work on it.
        for (const AziendaTerminale& a : aziende) VerificaAzienda(a.codice);
        if (!QFileInfo::exists(percorso))
            throw Arresto(u"Database dei terminalini non trovato: %1"_s.arg(
                QDir::toNativeSeparators(ModuleMain::PercorsoDatabaseTerminale())));
        t = dao::Database::open(percorso);
        // Creates the tables an older terminal database may lack, before the transaction starts.
        // Parametri is left out, so it has to be there already.
        for (const QString& tabella : kTabelle)
            if (tabella != u"Parametri"_s) schema::CreateTableIfMissing(t, schema::DbKind::Terminal, tabella);
        for (size_t i = 0; i < aziende.size(); ++i) {
            const QString nome = u"azienda%1"_s.arg(i + 1);
            try {
                t.attach(nome, PercorsoAzienda(aziende[i].codice));
            } catch (const std::exception& e) {
                throw Fermata(ModuleMain::TraduciTesto(u"Impossibile leggere il database dell'azienda %1: %2."_s)
                                  .arg(aziende[i].codice, frame::Parole(frame::GuastoDi(e))),
                              Descrizione(e));
            }
            // Noted only after the attach went through, so the clean-up detaches just what was
            // attached. The position in this list matches the company's position in aziende, which
            // the copy loop relies on.
            alias << nome;
        }
        // Lives inside the try, so on an exception it is destroyed before the handler runs and the
        // detaches there find no open transaction.
        dao::Transaction tx(t);
        // The main qualifier ties the statement to the terminal database: tables such as Taglie
        // and CodiciCosto exist under the same name in the attached company databases.
        for (const QString& tabella : kTabelle) t.execute(u"DELETE FROM main.%1"_s.arg(dao::Database::quoteName(tabella)));
        for (size_t i = 0; i < aziende.size(); ++i) {
            // Must come before the copy, which reads DescrArticoloSuTerminalino of this company
            // from the global.
            ModuleMain::CaricaParametriGenerali(fiera, aziende[i].codice);
            try {
                CopiaAzienda(t, aziende[i], alias[int(i)]);
            } catch (const Arresto&) {
                // Already carries its final message; the handler below would wrap it in a second
                // one.
                throw;
            } catch (const std::exception& e) {
                // A full or unwritable disk concerns the terminal database, so the message must
                // not blame the company whose rows were being copied.
                if (DiScrittura(e)) Ferma(u"Il database dei terminalini non si puo' scrivere: %1."_s, e);
                throw Fermata(ModuleMain::TraduciTesto(
                                  u"I dati dell'azienda %1 non si possono copiare nel database dei terminalini: %2."_s)
                                  .arg(aziende[i].codice, frame::Parole(frame::GuastoDi(e))),
                              Descrizione(e));
            }
        }
        // Runs once, after the prices of all companies are in, because it reads them back from
        // main.Prezzi. Each combination of company, article, cost code and text is kept once, and
        // blank texts are left out.
        t.execute(u"INSERT INTO main.Minimi (Azienda, Serial, CodiceCosto, des_costo) "
                  "SELECT Azienda, Serial, CodiceCosto, des_costo FROM main.Prezzi "
                  "WHERE des_costo IS NOT NULL AND trim(des_costo) <> '' "
                  "GROUP BY Azienda, Serial, CodiceCosto, des_costo"_s);
        for (const AziendaTerminale& a : aziende) ScriviParametri(t, a, fiera);
        tx.commit();
    } catch (const std::exception& e) {
        // A Fermata is also an Arresto, so both casts succeed for it: the first gives the text for
        // the box, the second the detail added to the log. Any other exception gets a general text
        // chosen by DiScrittura.
        const auto* arresto = dynamic_cast<const Arresto*>(&e);
        const auto* fermata = dynamic_cast<const Fermata*>(&e);
        const QString testo =
            arresto ? arresto->messaggio
                    : ModuleMain::TraduciTesto(DiScrittura(e) ? u"Il database dei terminalini non si puo' scrivere: %1."_s
                                                              : u"Il database dei terminalini non si puo' preparare: %1."_s)
                          .arg(frame::Parole(frame::GuastoDi(e)));
        for (const QString& a : alias) {
            // A detach that fails here is passed over, so that the failure which stopped the
            // rebuild is the one reported.
            try {
                t.detach(a);
            } catch (const std::exception&) {
            }
        }
        if (t.isOpen()) t.close();
        frame::Log(kModulo, u"PreparaTerminalMdb"_s,
                   fermata ? testo + u" "_s + fermata->dettaglio : arresto ? testo : testo + u" "_s + Descrizione(e));
        // Nothing of the rebuild was kept: the one transaction it ran in is given up.
        Msg::Messaggio(testo + u"\r"_s + ModuleMain::TraduciTesto(u"Il database dei terminalini resta com'era."_s));
        return false;
    }
    // The rebuild is stored: a company database that will not let go is only noted, and the
    // closing drops what is still attached.
    if (DopoRicostruzione()) DopoRicostruzione()(t);
    for (const QString& a : alias) {
        try {
            t.detach(a);
        } catch (const std::exception& e) {
            frame::Log(kModulo, u"PreparaTerminalMdb"_s,
                       u"Database %1 non scollegato dal database dei terminalini: %2"_s.arg(a, Descrizione(e)));
        }
    }
    // The data is committed by now, so a failed close is logged and the answer stays true.
    try {
        t.close();
    } catch (const std::exception& e) {
        frame::Log(kModulo, u"PreparaTerminalMdb"_s, u"Database dei terminalini non chiuso: %1"_s.arg(Descrizione(e)));
    }
    return true;
}

// Replaces the function set before; an empty one switches the step off again.
void ImpostaDopoRicostruzionePerTest(std::function<void(dao::Database&)> azione) {
    DopoRicostruzione() = std::move(azione);
}

bool ControlloListiniTerminalino() {
    for (const AziendaTerminale& a : AziendeTerminale()) {
        // An empty collection list would give "IN ()" with nothing to compare.
        if (a.collezioni.isEmpty()) continue;
        try {
            dao::OpenOptions solaLettura;
            solaLettura.readOnly = true;
            dao::Database db = dao::Database::open(PercorsoAzienda(a.codice), solaLettura);
            // Two different price lists of one article and combination, read in one grouped pass.
            const QVariant doppio = db.scalar(
                u"SELECT 1 FROM (SELECT serial, upper(trim(raggr)) r, upper(trim(divisa)) d, upper(trim(um)) u, "
                "upper(trim(tipo_colore)) t, upper(trim(codi_costo)) c, upper(trim(cod_list)) l "
                "FROM articoli_in_listino WHERE upper(trim(cod_list)) IN (%1) GROUP BY 1, 2, 3, 4, 5, 6, 7) "
                "GROUP BY serial, r, d, u, t, c HAVING count(*) > 1 LIMIT 1"_s.arg(
                    Segnaposti(int(a.collezioni.size()))),
                Maiuscole(a.collezioni));
            db.close();
            // No row found comes back as an invalid or null value. The first hit ends the check,
            // and the remaining companies are not opened.
            if (doppio.isValid() && !doppio.isNull()) return true;
        } catch (const std::exception& e) {
            frame::Log(kModulo, u"ControlloListiniTerminalino"_s,
                       u"Azienda %1 non controllata: %2"_s.arg(a.codice, Descrizione(e)));
        }
    }
    return false;
}

}  // namespace ModuloArchivi
