// Price look-ups of an article: its price list in a sales area, its collection, its price rows and
// the design of a colour.

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "orders/TestoCosto.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <QRegularExpression>

#include <functional>

namespace ModuloOrdine {

namespace {

const QString kModulo = QStringLiteral("ModuloOrdine");

// A step of a look-up that must never fail towards its caller.
bool Passo(const QString& procedura, const std::function<void()>& f) {
    return frame::Prova(kModulo, procedura, f);
}

// Opens the database unless the caller gave one; the one opened here closes with the object.
class DatabaseDaUsare {
public:
    // A database given but not open counts as not given, and the path is opened instead. When that
    // fails too, get() returns null, so callers test it before use.
    DatabaseDaUsare(dao::Database* dato, const QString& percorso, const QString& procedura) {
        if (dato && dato->isOpen()) {
            db_ = dato;
        } else if (orders::ApriDatabase(percorso, true, kModulo, procedura, proprio_)) {
            db_ = &proprio_;
        }
    }
    // Only the database opened here is closed; one borrowed from the caller is left open.
    ~DatabaseDaUsare() {
        if (proprio_.isOpen()) proprio_.close();
    }
    dao::Database* get() const { return db_; }

private:
    dao::Database proprio_;
    dao::Database* db_ = nullptr;
};

struct RigaArea {
    QString azienda, collezione, raggr, divisa, um;
};

struct TestiCosto {
    QString ita, ing, ted, fra, spa;
};

struct Ricordate {
    // Number of LettureRicordate objects alive on this thread; at 0 nothing is remembered and
    // every look-up reads the tables.
    int livello = 0;
    QHash<QString, std::vector<RigaArea>> aree;     // database|area|company
    // The inner key is the cost code, trimmed and upper-cased.
    QHash<QString, QHash<QString, TestiCosto>> costi;  // database
};
// One per thread, so the maps need no lock and a scope on one thread does not switch on
// remembering for another.
thread_local Ricordate tRicordate;

// The price lists of a sales area for one company, in the order of the table's key, so the first
// list that carries an article is always the same one. Rows with a Null are no candidates.
std::vector<RigaArea> LeggiRigheArea(dao::Database& terminale, const QString& codiceArea, const QString& azienda) {
    std::vector<RigaArea> righe;
    auto rs = terminale.openRecordset(
        QStringLiteral("SELECT Azienda, Collezione, Raggr, Divisa, UM FROM AreeDiVendita WHERE Codice = ? AND "
                       "Azienda = ? ORDER BY Codice, Azienda, Collezione, Raggr, Divisa, UM"),
        {codiceArea.trimmed(), azienda.trimmed()}, dao::RecordsetType::ForwardOnly);
    for (; !rs.eof(); rs.moveNext()) {
        bool nullo = false;
        // Column 0 needs no test: the query equates it with the company, which a Null never
        // satisfies.
        for (int i = 1; i <= 4; ++i) nullo = nullo || dao::isNull(rs.value(i));
        if (nullo) continue;
        righe.push_back({orders::Testo(rs.value(0)), rs.value(1).toString(), rs.value(2).toString(),
                         rs.value(3).toString(), rs.value(4).toString()});
    }
    return righe;
}

// The rows come back as a copy, so the caller's loop does not depend on the remembered map, which
// may change or be cleared.
std::vector<RigaArea> RigheArea(dao::Database& terminale, const QString& codiceArea, const QString& azienda) {
    if (tRicordate.livello == 0) return LeggiRigheArea(terminale, codiceArea, azienda);
    // The key uses the same trimmed texts as the query, so codes that differ only in outer blanks
    // share one entry.
    const QString chiave = terminale.name() + QLatin1Char('|') + codiceArea.trimmed() + QLatin1Char('|') +
                           azienda.trimmed();
    auto it = tRicordate.aree.find(chiave);
    // The read runs before the insert, so one that throws leaves no entry behind. An area without
    // rows is remembered as well.
    if (it == tRicordate.aree.end()) it = tRicordate.aree.insert(chiave, LeggiRigheArea(terminale, codiceArea, azienda));
    return *it;
}

}  // namespace

LettureRicordate::LettureRicordate() {
    ++tRicordate.livello;
}

LettureRicordate::~LettureRicordate() {
    // Only the end of the outermost scope forgets the readings; an inner one leaves them to the
    // scopes around it.
    if (--tRicordate.livello == 0) {
        tRicordate.aree.clear();
        tRicordate.costi.clear();
    }
}

std::optional<double> LeggiImporto(const QString& testo) {
    return vb::NumberOf(testo);
}

std::optional<double> LeggiQuantita(const QString& testo) {
    QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Points are accepted only as thousands marks before groups of three digits: "1.234,5" and
    // "1234,5" pass, while "12.50", ",5" and "5," are refused.
    static const QRegularExpression forma(QStringLiteral("^[+-]?([0-9]{1,3}(\\.[0-9]{3})+|[0-9]+)(,[0-9]+)?$"));
    if (!forma.match(t).hasMatch()) return std::nullopt;
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString TestoQuantitaGriglia(double quantita) {
    const vb::LocaleScope italiano(vb::Locale::italian());
    return vb::CStr(quantita);
}

QString PrezzoDellaRiga(const QString& riga) {
    if (riga.contains(QLatin1Char('\r'))) return QString();
    // Runs of blanks count as one, so the padding before the price column yields no empty words.
    // "Rosso    12,50 +5%" gives three words; the last is passed over and "12,50" is the
    // candidate.
    QStringList parti = riga.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A surcharge comes last, after the price, and always holds a percent sign.
    int fine = static_cast<int>(parti.size());
    while (fine > 0 && parti[fine - 1].contains(QLatin1Char('%'))) --fine;
    // The line was blank or held nothing but surcharges.
    if (fine == 0) return QString();
    const QString candidato = parti[fine - 1];
    // The number is only a test; the price goes back as the text it was, not reformatted.
    if (!LeggiImporto(candidato)) return QString();
    // A line of one word that is a number is a bare price; after a description the number is the
    // price column.
    return candidato;
}

// Walks the area's rows in key order and takes the first under which the article has a price row,
// so when several lists carry it the order set by LeggiRigheArea decides. Each way out before a
// match returns the blank list, for which Vuoto() is true.
ListinoArticolo CercaListinoArticolo(const QString& codiceArea, const QString& articolo, int serial,
                                     dao::Database* dbAzienda, dao::Database* dbTerminale) {
    const QString proc = QStringLiteral("CercaListinoArticolo");
    ListinoArticolo risultato;
    DatabaseDaUsare azienda(dbAzienda, ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), proc);
    if (!azienda.get()) return risultato;
    // The serial is a copy, so the one found here does not reach the caller. An unknown article, a
    // Null serial and a failed query all leave trovato false.
    if (serial == 0) {
        bool trovato = false;
        Passo(proc, [&] {
            const QVariant v =
                azienda.get()->scalar(QStringLiteral("SELECT Serial FROM Articoli WHERE Articolo = ?"), {articolo});
            if (!dao::isNull(v)) {
                serial = orders::Intero(v);
                trovato = true;
            }
        });
        if (!trovato) return risultato;
    }
    // Opened only once the article is known, so an unknown code does not cost a second opening.
    DatabaseDaUsare terminale(dbTerminale, ModuleMain::PercorsoDatabaseTerminale(), proc);
    if (!terminale.get()) return risultato;
    Passo(proc, [&] {
        for (const auto& a : RigheArea(*terminale.get(), codiceArea, gAziendaCorrente)) {
            // The inner LIMIT 1 stops at the first price row, so the count is 0 or 1 however many
            // rows the article has.
            const QVariant c = azienda.get()->scalar(
                QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Articoli_in_listino WHERE Cod_list = ? AND "
                               "raggr = ? AND divisa = ? AND um = ? AND serial = ? LIMIT 1)"),
                {a.collezione, a.raggr.trimmed(), a.divisa.trimmed(), a.um.trimmed(), serial});
            if (orders::Intero(c) > 0) {
                // Each assignment cuts or pads the text to its field's width: a collection "AB" is
                // kept as "AB" and three blanks.
                risultato.Azienda = a.azienda;
                risultato.Collezione = a.collezione;
                risultato.Raggr = a.raggr;
                risultato.Divisa = a.divisa;
                risultato.UM = a.um;
                // Leaves only the lambda; the result was filled by reference and is returned
                // below.
                return;
            }
        }
    });
    return risultato;
}

// Tries two sources in turn: the area's price lists checked against the company database, then the
// terminals' price rows. Without the company database the first is skipped and the second still
// answers.
QString CercaCollezioneArticolo(const QString& azienda, const QString& codiceArea, int serial,
                                dao::Database* databaseAzienda, dao::Database* databaseTerminale) {
    const QString proc = QStringLiteral("CercaCollezioneArticolo");
    QString risultato = QStringLiteral(" ");
    DatabaseDaUsare usaAzienda(databaseAzienda, ModuleMain::PercorsoDatabaseAzienda(azienda), proc);
    DatabaseDaUsare usaTerminale(databaseTerminale, ModuleMain::PercorsoDatabaseTerminale(), proc);
    // Both sources read the terminals' database, the first for the area's rows, so without it
    // there is nothing to look up.
    if (!usaTerminale.get()) return risultato;
    dao::Database& dbTerminale = *usaTerminale.get();
    if (dao::Database* db = usaAzienda.get()) {
        dao::Database& dbAzienda = *db;
        Passo(proc, [&] {
            for (const auto& a : RigheArea(dbTerminale, codiceArea, azienda)) {
                // Here the grouping, currency and unit must match as stored, trailing blanks included.
                auto righe = dbAzienda.openRecordset(
                    QStringLiteral("SELECT Cod_list, raggr, divisa, um FROM Articoli_in_listino WHERE Cod_list = ? "
                                   "AND raggr = ? AND divisa = ? AND um = ? AND serial = ?"),
                    {a.collezione, a.raggr, a.divisa, a.um, serial}, dao::RecordsetType::ForwardOnly);
                // Compares again in code, ignoring case but not blanks, so the match does not hang
                // on how the database compares texts.
                auto uguale = [](const QVariant& v, const QString& atteso) {
                    return v.toString().compare(atteso, Qt::CaseInsensitive) == 0;
                };
                for (; !righe.eof(); righe.moveNext())
                    if (uguale(righe.value(0), a.collezione) && uguale(righe.value(1), a.raggr) &&
                        uguale(righe.value(2), a.divisa) && uguale(righe.value(3), a.um)) {
                        risultato = a.collezione;
                        return;
                    }
            }
        });
    }
    // Reached when no list matched, when the first step failed, and also when the matching
    // collection is itself blank.
    if (risultato.trimmed().isEmpty())
        Passo(proc, [&] {
            // Sorting before LIMIT 1 makes the choice repeatable: the lowest collection in the
            // database's text order.
            const QVariant v = dbTerminale.scalar(
                QStringLiteral("SELECT Collezione FROM Prezzi WHERE Azienda = ? AND Serial = ? GROUP BY Azienda, "
                               "Collezione, Serial ORDER BY Azienda, Collezione, Serial LIMIT 1"),
                {azienda.trimmed(), serial});
            if (!dao::isNull(v)) risultato = v.toString();
        });
    return risultato;
}

QString CercaDisegnoColore(dao::Database& db, const QString& colore) {
    QString risultato;
    Passo(QStringLiteral("CercaDisegnoColore"), [&] {
        // Both sides are trimmed, so blanks around the stored or the given colour do not prevent a
        // match.
        auto rs = db.openRecordset(
            QStringLiteral("SELECT Disegno FROM ColoriAlfanumerici WHERE trim(Colore) = ? COLLATE JET"),
            {colore.trimmed()}, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) {
            const QString d = orders::Testo(rs.value(0)).trimmed();
            // Rows with a Null or blank design are passed over, so a later row of the same colour
            // can still supply one.
            if (!d.isEmpty()) {
                risultato = d;
                return;
            }
        }
    });
    return risultato;
}

namespace {

struct RigaListino {
    QString tipo, costo, desCosto, prezzo, percMagg;
    orders::TestoCosto testoCosto;
    bool percNull = true;
};

// The cost texts of every code, read once per listing (the table is small).
QHash<QString, TestiCosto> LeggiCodiciCosto(dao::Database& db) {
    QHash<QString, TestiCosto> codici;
    // Keys are trimmed and upper-cased, as Costo does with the code it looks for. If two rows
    // share a key, the later one replaces the earlier.
    Passo(QStringLiteral("ElencoPrezziArticolo"), [&] {
        auto rs = db.openRecordset(
            QStringLiteral("SELECT Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa FROM CodiciCosto"), {},
            dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            codici.insert(orders::Testo(rs.value(0)).trimmed().toUpper(),
                          TestiCosto{orders::Testo(rs.value(1)), orders::Testo(rs.value(2)), orders::Testo(rs.value(3)),
                                     orders::Testo(rs.value(4)), orders::Testo(rs.value(5))});
    });
    return codici;
}

QHash<QString, TestiCosto> CodiciCosto(dao::Database& db) {
    if (tRicordate.livello == 0) return LeggiCodiciCosto(db);
    auto it = tRicordate.costi.find(db.name());
    if (it == tRicordate.costi.end()) it = tRicordate.costi.insert(db.name(), LeggiCodiciCosto(db));
    return *it;
}

// An unknown code gives nothing, which callers can tell apart from a known code with empty texts.
std::optional<TestiCosto> Costo(const QHash<QString, TestiCosto>& codici, const QString& codice) {
    const auto it = codici.constFind(codice.trimmed().toUpper());
    if (it == codici.constEnd()) return std::nullopt;
    return *it;
}

// The key of the cost table: the character after "#" or "@", else the row's cost code.
QString ChiaveCosto(const RigaListino& r) {
    return r.testoCosto.simbolo() ? r.testoCosto.chiave : r.costo;
}

bool EPasso(const RigaListino& r) {
    return r.testoCosto.passo();
}

// The prefixes end in a blank so that the cost text can follow directly. "B" has one word for all
// languages and is settled before the language is checked.
QString PrefissoDorvesa(const QString& tipo, int lingua) {
    const QString t = tipo.trimmed();
    if (t == QLatin1String("B")) return QStringLiteral("Base ");
    // Both tables are indexed by LinguaCliente, 0 to 6: 0 and 1 hold the Italian words, 5 and 6
    // repeat the English ones. Type "D" with Tedesco (3) gives "Helle dir. Fb. ".
    static const char* const chiari[] = {"Chiari dir. ", "Chiari dir. ",     "Light dir. col. ", "Helle dir. Fb. ",
                                         "Col. clairs dir. ", "Light dir. col. ", "Light dir. col. "};
    static const char* const reattivi[] = {"Reattivi ",    "Reattivi ",    "React. col. ", "Reakt. Fb. ",
                                           "Col. react. ", "React. col. ", "React. col. "};
    // Must come before the tables are indexed, since they have seven entries each.
    if (lingua < 0 || lingua > 6) return QString();
    if (t == QLatin1String("D")) return QString::fromLatin1(chiari[lingua]);
    if (t == QLatin1String("R")) return QString::fromLatin1(reattivi[lingua]);
    return QString();
}

QString TestoInLingua(const TestiCosto& c, int lingua) {
    switch (lingua) {
        case 0:
        case 1: return c.ita;
        case 2: return c.ing;
        case 3: return c.ted;
        case 4: return c.fra;
        case 5: return c.spa;
        // Portoghese (6) ends here, as the cost table has no column for it.
        default: return QString();
    }
}

}  // namespace

// Works in three stages: finds the article's serial, reads its price rows whole, then turns them
// into lines. The rows are collected first because their number and the types among them decide
// how each line looks. Line and gRigaPrezzo element are added together, so a row that is dropped
// leaves no gap in either.
QString ElencoPrezziArticolo(dao::Database& db, const QString& collezione, const QString& raggr,
                             const QString& divisa, const QString& um, const QString& articolo,
                             const QString& tipoColore, const QString& codiceCosto, const QString& colore,
                             bool mostraCodici, LinguaCliente linguaCliente, double quantita) {
    const QString proc = QStringLiteral("ElencoPrezziArticolo");
    // Done before any return, so an empty answer leaves only element 0 and no rows of the article
    // listed before.
    gRigaPrezzo.assign(1, RigaPrezzo());
    const int lingua = static_cast<int>(linguaCliente);
    const QString nome = NomeAziendaCorrente();
    // This colour lifts two limits below: the early return for type 'm' and the choice of a single
    // quantity step.
    const bool tuttaCartella = colore.trimmed() == QLatin1String("T+CC");

    int serial = 0;
    bool trovato = false;
    Passo(proc, [&] {
        const QVariant v = db.scalar(QStringLiteral("SELECT Serial FROM Articoli WHERE Articolo = ?"), {articolo});
        if (!dao::isNull(v)) {
            serial = orders::Intero(v);
            trovato = true;
        }
    });
    if (!trovato) return QString();

    // For this company one price row of type 'm', in whatever price list, is enough for the
    // article to list nothing.
    if (model::DittaCorrente(QStringLiteral("GARDO LUM")) && !tuttaCartella) {
        bool tinteM = false;
        Passo(proc, [&] {
            tinteM = orders::Intero(db.scalar(QStringLiteral("SELECT count(*) FROM Articoli_in_listino WHERE serial = "
                                                             "? AND tipo_colore = 'm'"),
                                              {serial})) > 0;
        });
        if (tinteM) return QString();
    }

    std::vector<RigaListino> righe;
    Passo(proc, [&] {
        QString sql = QStringLiteral(
            "SELECT tipo_colore, codi_costo, des_costo, prezzo, percMagg FROM Articoli_in_listino WHERE Cod_list = ? "
            "AND raggr = ? AND divisa = ? AND um = ? AND serial = ?");
        QVariantList p{collezione.trimmed(), raggr.trimmed(), divisa.trimmed(), um.trimmed(), serial};
        // A blank type or cost code does not narrow the list. Text and parameter are added
        // together, so the bound values stay in the order of the marks.
        if (!tipoColore.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND trim(tipo_colore) = ? COLLATE JET");
            p << tipoColore.trimmed();
        }
        if (!codiceCosto.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND trim(codi_costo) = ? COLLATE JET");
            p << codiceCosto.trimmed();
        }
        // The order also matters to the quantity steps, since each takes its lower bound from the
        // row before it.
        sql += nome.contains(QLatin1String("MORVASTIO")) ? QStringLiteral(" ORDER BY prezzo, codi_costo, tipo_colore")
                                                          : QStringLiteral(" ORDER BY codi_costo, tipo_colore");
        auto rs = db.openRecordset(sql, p, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) {
            RigaListino r;
            r.tipo = orders::Testo(rs.value(0));
            r.costo = orders::Testo(rs.value(1));
            r.desCosto = orders::Testo(rs.value(2));
            r.testoCosto = orders::LeggiTestoCosto(r.desCosto);
            r.prezzo = orders::Testo(rs.value(3));
            r.percNull = dao::isNull(rs.value(4));
            r.percMagg = orders::Testo(rs.value(4));
            righe.push_back(r);
        }
    });

    const int n = static_cast<int>(righe.size());
    // With both codes given, even a single row is described; otherwise a lone row is normally
    // shown as a bare price.
    const bool dueCodici = !tipoColore.trimmed().isEmpty() && !codiceCosto.trimmed().isEmpty();
    // Looks at the first character only, from code 97 ('a') up; an empty type does not count.
    auto minuscola = [](const RigaListino& r) { return !r.tipo.isEmpty() && r.tipo.at(0).unicode() >= 97; };
    bool soloMinuscole = false;
    if (dueCodici || n > 1)
        for (const auto& r : righe)
            if (minuscola(r)) soloMinuscole = true;
    // Set for one company only: it lists types of either case together, describes even a lone row,
    // and puts a word for types "T" and "N" before the text.
    bool tintoMelange = false;
    if (model::DittaCorrente(QStringLiteral("BRAVEL ORDITAM"))) {
        soloMinuscole = false;
        tintoMelange = n > 0;
    }
    const bool conDescrizioni = dueCodici || n > 1 || tintoMelange;
    const bool dorvesa = model::DittaCorrente(QStringLiteral("DORVESA"));

    // The cost texts serve only the descriptions, so a bare price does not read the table.
    const auto codici = conDescrizioni ? CodiciCosto(db) : QHash<QString, TestiCosto>();
    QStringList linee;
    QString limitePrecedente;
    for (const auto& r : righe) {
        // One lower-case type among the rows hides the others: of "T", "m" and "n" only "m" and
        // "n" are listed. Rows hidden here do not count as the step before the next.
        if (soloMinuscole && !minuscola(r)) continue;
        // For a step row the cost description is its upper bound. Any other row leaves this empty,
        // so a step after it starts again from 0.
        const QString limiteQuesto = (conDescrizioni && !dorvesa && EPasso(r)) ? r.desCosto : QString();
        // The bound moves on before the later skips, so a step left out for its quantity still
        // serves as lower bound of the next.
        const QString limiteInferiore = limitePrecedente;
        limitePrecedente = limiteQuesto;

        QString descrizione;
        if (conDescrizioni) {
            if (dorvesa) {
                const QString prefisso = PrefissoDorvesa(r.tipo, lingua);
                const auto c = Costo(codici, ChiaveCosto(r));
                // The three language columns are joined without a separator, whatever the
                // customer's language; with a blank or unknown cost code the prefix stands alone.
                descrizione = (c && !r.costo.trimmed().isEmpty())
                                  ? prefisso + c->ita.trimmed() + c->ing.trimmed() + c->ted.trimmed()
                                  : prefisso;
            } else if (r.costo.trimmed().isEmpty()) {
            } else if (EPasso(r)) {
                // Shown when no quantity picks a step, so that each line tells the bound its price
                // holds up to.
                descrizione = r.desCosto;
            } else {
                // Drops the row altogether, line and gRigaPrezzo element alike.
                if (tintoMelange && r.testoCosto.testo == QLatin1String("#X")) continue;
                // A code missing from the table leaves the description empty, and the line falls
                // back to the bare price.
                const auto c = Costo(codici, ChiaveCosto(r));
                if (c) {
                    QString parola;
                    if (tintoMelange) {
                        if (r.tipo == QLatin1String("T")) parola = QStringLiteral("Dyed ");
                        else if (r.tipo == QLatin1String("N")) parola = QStringLiteral("Melange ");
                    }
                    if (r.testoCosto.forma == orders::FormaCosto::Unione) {
                        // In this form the Italian and English columns are joined, and neither
                        // language nor mostraCodici plays a part.
                        descrizione = parola + c->ita.trimmed() + c->ing.trimmed();
                    } else if (r.costo.trimmed() == QLatin1String("X") && !tintoMelange) {
                        // Cost code "X" never shows its text, only the codes when asked: type "T"
                        // gives "TX".
                        if (mostraCodici) descrizione = (r.tipo + r.costo).trimmed();
                    } else {
                        const QString testo = TestoInLingua(*c, lingua);
                        // Languages up to 5 go on even with an empty text, so the codes can still
                        // show; 6 has no text and gets neither.
                        if (!testo.isEmpty() || lingua <= 5) {
                            descrizione = parola + testo;
                            // With type "T", cost "3" and text "Rosso" the description becomes "T3
                            // Rosso".
                            if (mostraCodici) descrizione = (r.tipo + r.costo).trimmed() + " " + descrizione;
                        }
                    }
                }
            }
        }

        // Picks the step the quantity falls in; with a quantity of 0 all steps are listed.
        if (!limiteQuesto.isEmpty() && quantita > 0 && !tuttaCartella) {
            const double basso = LeggiImporto(limiteInferiore).value_or(0);
            const auto alto = LeggiImporto(limiteQuesto);
            // The lower bound is excluded, the upper included. With steps 50, 100 and 200,
            // quantity 80 keeps only the second (50 < 80 <= 100) and quantity 50 the first. A step
            // whose bound is no number is left out.
            if (!(alto && basso < quantita && *alto >= quantita)) continue;
            // Once the step is chosen its bound need not be shown, and the line becomes a bare
            // price.
            descrizione.clear();
        }

        QString prezzo;
        const QString stored = vb::RTrim(r.prezzo);
        const auto valore = LeggiImporto(stored);
        // A zero or unreadable price stays empty but the line is still listed; only the unreadable
        // one is logged.
        if (valore && *valore != 0) prezzo = vb::Format(*valore, QStringLiteral("#.00"));
        else if (!valore && !stored.trimmed().isEmpty())
            frame::Log(kModulo, proc, QStringLiteral("prezzo illeggibile per %1: %2").arg(articolo, stored));

        // The price is right-aligned in 8 characters, "12,50" after three blanks; a longer one is
        // not cut.
        QString linea = descrizione.trimmed().isEmpty() ? prezzo : descrizione + prezzo.rightJustified(8, ' ');
        // Only a surcharge with a percent sign is added, because PrezzoDellaRiga knows it by that
        // sign and would otherwise take it for the price.
        if (!r.percNull && !r.percMagg.trimmed().isEmpty() && r.percMagg.contains(QLatin1Char('%')))
            linea += QLatin1Char(' ') + r.percMagg.trimmed();
        linee << linea;
        RigaPrezzo elemento;
        // An empty type becomes one blank, so the field always holds exactly one character.
        elemento.TipoColore = r.tipo.left(1).leftJustified(1, ' ');
        elemento.CodiceCosto = r.costo.left(1).leftJustified(1, ' ');
        elemento.Prezzo = prezzo;
        // No skip lies between adding the line and this, which keeps element k matched to line k.
        gRigaPrezzo.push_back(elemento);
    }
    // The same mark by which PrezzoDellaRiga recognises a text of several lines.
    return linee.join(QLatin1Char('\r'));
}

}  // namespace ModuloOrdine
