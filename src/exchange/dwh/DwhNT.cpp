/*
 * Loads the warehouse's fixed-width reply lines into the shared database. ImpostaRigaDwh puts a
 * line in RigaDwh and ElaboraRecordDwh applies it: the first four characters pick the record
 * layout and its open table, the fifth the action. PreparaTabelleDwh has to run before the first
 * line, and ChiudiTabelleDwh invalidates what it opened. A line that fails is noted in table
 * errori and the load goes on, but an error that cost the whole transaction is thrown on to the
 * caller. The rest writes the logs, runs the stored queries and fills empty statistics with zeros.
 */
#include "exchange/dwh/DwhNT.h"

#include "base/Globals.h"
#include "exchange/dwh/ConversioneDwh.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "model/Globals.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "schema/TracciatiDwh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>

#include <memory>
#include <vector>

namespace DwhNT {

bool RicaricaTutto = false;
bool SoloListini = false;
bool ParamAnnullato = false;
bool ErroreDWX010 = false;
QString DatabaseDwh;
QString TestoLogDwh;
QString RigaDaInviare;
ParametriDwhT ParametriDwh;
// Held at exactly kLunghezzaRigaDwh characters by ImpostaRigaDwh and ResetGlobals, so the fixed
// positions read from it do not depend on how long the received line was.
QString RigaDwh(kLunghezzaRigaDwh, QLatin1Char(' '));
// Points into an element of gTabelle, so it is valid only until the tables are closed or prepared
// again.
dao::Recordset* TabellaCorrenteDwh = nullptr;

namespace {

using schema::TracciatoDwh;

// A column of the table with the places its text comes from. The layout may list one column
// several times; the pieces are then joined in layout order.
struct ColonnaPronta {
    QString nome;
    int campo = -1;  // in the recordset; -1 when the table lacks it
    int tipo = dao::dbText;
    std::vector<std::pair<int, int>> parti;  // (position from 0, width)
};

// The working state of one layout: its recordset, its resolved columns and the buffers reused from
// line to line.
struct TabellaAperta {
    const TracciatoDwh* tracciato = nullptr;
    dao::Recordset rs;
    QString errore;  // why the table could not be opened or searched
    bool perRicerca = false;
    std::vector<ColonnaPronta> colonne;
    std::vector<int> chiave;  // positions in colonne, in search order
    // The line's values, kept between lines so a field's value is made once and no list is
    // allocated per line.
    std::vector<QVariant> valori;
    // 1 where valori holds the value of the current line. It is cleared for each line while valori
    // is not, so an entry of valori whose flag is 0 is left over from an earlier line.
    std::vector<char> pronto;
    QVariantList chiaveCercata;
};

// Parallel to schema::TracciatiDwh(): an index from IndicePerTipo is used directly on this vector,
// so the two must keep the same order and size.
std::vector<TabellaAperta> gTabelle;
// Null while no log is open; lines of unknown type then go to the program log instead.
std::unique_ptr<QFile> gCobolLog;

// Built on first use and kept for the life of the program, so the list of layouts must not change
// afterwards.
const QHash<QString, int>& IndicePerTipo() {
    static const QHash<QString, int> indice = [] {
        QHash<QString, int> h;
        const auto& t = schema::TracciatiDwh();
        for (int i = 0; i < int(t.size()); ++i) h.insert(t[i].tipo, i);
        return h;
    }();
    return indice;
}

// The order in which the tables are opened.
const char* const kOrdineApertura[] = {"storicovalute",
                                       "pagamenti",
                                       "rese",
                                       "agenti",
                                       "spedizionieri",
                                       "magazzini",
                                       "stagioni",
                                       "confezioni",
                                       "collezioni",
                                       "zone",
                                       "aree",
                                       "clienti",
                                       "articoli",
                                       "testateconferme",
                                       "righeconferme",
                                       "testatefatturebolle",
                                       "righefatturebolle",
                                       "esposizione",
                                       "scadenziario",
                                       "anticipi",
                                       "mastri",
                                       "colori",
                                       "testata_listini",
                                       "articoli_in_listino",
                                       "bilancio",
                                       "difetti",
                                       "anagraficoditta",
                                       "esercizi",
                                       "matricole",
                                       "difetti_per_matricola",
                                       "ordini_acquisto",
                                       "CodiciCosto",
                                       "ColoriAlfanumerici",
                                       "Composizioni"};

// The characters of the column as they stand, blanks included; with the parts (5,2) and (11,5) the
// text is 7 characters long. Trimming is left to the conversion.
QString Testo(QStringView riga, const ColonnaPronta& c) {
    if (c.parti.size() == 1) return riga.mid(c.parti[0].first, c.parti[0].second).toString();
    QString t;
    for (const auto& [da, larghezza] : c.parti) t += riga.mid(da, larghezza);
    return t;
}

// Resolves a layout against the real table: columns, key and search index. An ordinary failure
// does not throw but stays in t.errore, so that each line for this table is later recorded with
// that reason.
void Apri(TabellaAperta& t) {
    const TracciatoDwh& r = *t.tracciato;
    for (const schema::ColonnaDwh& c : r.colonne) {
        auto it = std::find_if(t.colonne.begin(), t.colonne.end(),
                               [&](const ColonnaPronta& p) { return p.nome == c.nome; });
        if (it == t.colonne.end()) {
            // push_back may move the elements, so the iterator is taken again after it.
            t.colonne.push_back({c.nome, -1, dao::dbText, {}});
            it = t.colonne.end() - 1;
        }
        // Layout positions count from 1 and string positions from 0: position 6 with width 2
        // becomes (5, 2).
        it->parti.emplace_back(c.posizione - 1, c.larghezza);
    }
    // The outer loop follows the key, not the columns, because the values given to seek must stand
    // in key order.
    for (const QString& k : r.chiave)
        for (int i = 0; i < int(t.colonne.size()); ++i)
            if (t.colonne[i].nome == k) t.chiave.push_back(i);
    try {
        t.rs = gDbCondiviso.openTable(r.tabella);
    } catch (const dao::Error& e) {
        if (gDbCondiviso.transactionLost()) throw;
        t.errore = e.description();
        return;
    }
    for (ColonnaPronta& c : t.colonne) {
        c.campo = t.rs.fieldIndex(c.nome);
        // The type comes from the table itself, so conversion follows the column as it really is.
        // A column the table lacks keeps -1 and fails only when a line needs its value.
        if (c.campo >= 0) c.tipo = t.rs.fieldInfo(c.campo).type;
    }
    // A layout without a key has nothing to search by and needs no index.
    if (r.chiave.isEmpty()) return;
    // The record's key is the primary key of a warehouse table; a company table whose own key
    // differs carries a unique index on it.
    try {
        const dao::TableDef def = gDbCondiviso.tableDef(r.tabella);
        QString scelto;
        // The first unique index on exactly the key columns is taken, and a primary one replaces
        // it if met later.
        for (const dao::IndexInfo& i : def.indexes())
            if ((i.primary || i.unique) && schema::StesseColonne(i.fieldNames(), r.chiave) &&
                (scelto.isEmpty() || i.primary))
                scelto = i.name;
        if (scelto.isEmpty()) {
            // The recordset is open, yet errore makes Applica refuse every line for this table,
            // additions included.
            t.errore = QStringLiteral("Indice sulla chiave %1 mancante nella tabella '%2'")
                           .arg(r.chiave.join(QLatin1Char(',')), r.tabella);
            return;
        }
        t.rs.setIndex(scelto);
        t.perRicerca = true;
    } catch (const dao::Error& e) {
        if (gDbCondiviso.transactionLost()) throw;
        t.errore = e.description();
    }
}

// Notes in errori an order line whose ordered quantity is not zero while its normalised quantity
// is. With "10" and "0" a row is written; with "0" and "0", or "10" and "5", nothing is. It only
// reports: the line itself has already been saved.
void ControllaConferma(const QString& record) {
    const QStringView testoUm = QStringView(record).mid(108, 11);
    const std::optional<double> um = NumeroDwh(testoUm);
    const std::optional<double> norm = NumeroDwh(QStringView(record).mid(119, 11));
    // The ordered quantity meets its half when it reads as no number, blanks included; the
    // normalised one only when it reads as zero or is blank.
    const bool umNonZero = testoUm.trimmed().isEmpty() || !um || *um != 0;
    if (!umNonZero || !norm || *norm != 0) return;
    // The note rebuilds the line's identity from its fixed positions, so it must change together
    // with the layout of record a205.
    const QString nota = QStringLiteral("Serie ") + record.mid(5, 2) + QStringLiteral(", Anno ") +
                         record.mid(7, 4) + QStringLiteral(", Numero ") + record.mid(11, 5) +
                         QStringLiteral(", Riga ") + record.mid(20, 4) + QStringLiteral(", Articolo ") +
                         record.mid(24, 18) + QStringLiteral(", Colore ") + record.mid(42, 12);
    dao::Recordset e = gDbCondiviso.openTable(QStringLiteral("errori"));
    e.addNew();
    e.setValue(QStringLiteral("tipo"), QStringLiteral("C"));
    e.setValue(QStringLiteral("errore"), QStringLiteral("CONFERMA ERRATA"));
    e.setValue(QStringLiteral("note"), nota);
    e.update();
    e.close();
}

// Applies the current line to its table. Flag A adds a row, V changes the row with the same key or
// adds it when there is none, C deletes it. Each dao::Error met on the way ends in errori, unless
// the transaction is lost.
void Applica(TabellaAperta& t) {
    const TracciatoDwh& r = *t.tracciato;
    // A view into RigaDwh, not a copy: RigaDwh must not be assigned while this method runs.
    const QStringView record = QStringView(RigaDwh).left(r.lunghezza);
    const QChar flag = record.at(4);
    dao::Recordset& rs = t.rs;
    try {
        // Tested before the flag, so a table that could not be prepared is reported even for a
        // line whose flag would be ignored.
        if (!t.errore.isEmpty()) throw dao::Error(dao::errObjectNotFound, t.errore);
        if (flag != u'A' && flag != u'V' && flag != u'C') return;
        const bool soloAggiunta = r.ricerca == schema::TipoTracciatoDwh::SoloAggiunta;
        // A layout that only adds has no search, so its V and C lines are skipped without an
        // error.
        if (soloAggiunta && flag != u'A') return;
        const size_t n = t.colonne.size();
        if (t.valori.size() != n) t.valori.assign(n, QVariant());
        t.pronto.assign(n, 0);
        // Key fields first, in search order, so a line with more than one bad field reports the
        // same one as before.
        auto valore = [&](size_t i) -> const QVariant& {
            if (t.pronto[i]) return t.valori[i];
            const ColonnaPronta& c = t.colonne[i];
            if (c.campo < 0)
                throw dao::Error(dao::errItemNotFound,
                                 QStringLiteral("Elemento non trovato: campo '%1' della tabella '%2'")
                                     .arg(c.nome, r.tabella));
            t.valori[i] = ConvertiCampoDwh(Testo(record, c), c.tipo, c.nome);
            t.pronto[i] = 1;
            return t.valori[i];
        };
        bool trovato = false;
        if (flag != u'A') {
            QVariantList& chiave = t.chiaveCercata;
            if (chiave.size() != qsizetype(t.chiave.size())) chiave = QVariantList(qsizetype(t.chiave.size()));
            for (size_t k = 0; k < t.chiave.size(); ++k) chiave[qsizetype(k)] = valore(size_t(t.chiave[k]));
            static const QString uguale = QStringLiteral("=");
            // A match leaves the recordset on the row that remove or edit then acts upon.
            rs.seek(uguale, chiave);
            trovato = !rs.noMatch();
        }
        // Deleting a row that is not there is no error. Only the key columns have been converted
        // by now, so a bad value elsewhere does not stop a deletion.
        if (flag == u'C') {
            if (trovato) rs.remove();
            return;
        }
        if (trovato)
            rs.edit();
        else
            rs.addNew();
        // A conversion can still throw here, with the edit open and some columns already set; the
        // handler below then drops the whole edit.
        for (size_t i = 0; i < n; ++i) rs.setValue(t.colonne[i].campo, valore(i));
        rs.update();
        if (r.tipo == QLatin1String("a205")) ControllaConferma(record.toString());
    } catch (const dao::Error& e) {
        // An edit left pending would otherwise carry over into the next line for this table.
        if (rs.isOpen() && rs.editMode() != 0) rs.cancelUpdate();
        // A write the engine answered by giving up the run's whole transaction ends the run:
        // whatever came after it would be kept row by row, outside the transaction.
        if (gDbCondiviso.transactionLost()) throw;
        RegistraErroreRecord(e.description());
    }
}

}  // namespace

// Puts the module back to its start state. The tables go through ChiudiTabelleDwh, which also
// clears TabellaCorrenteDwh.
void ResetGlobals() {
    RipristinaLinea();
    ChiudiTabelleDwh();
    ChiudiCobolLog();
    RicaricaTutto = SoloListini = ParamAnnullato = ErroreDWX010 = false;
    DatabaseDwh.clear();
    TestoLogDwh.clear();
    RigaDaInviare.clear();
    ParametriDwh = {};
    RigaDwh = QString(kLunghezzaRigaDwh, QLatin1Char(' '));
}

// Cuts a longer line and fills a shorter one with blanks to kLunghezzaRigaDwh, so missing trailing
// fields read as blank. An empty line gives all blanks.
void ImpostaRigaDwh(const QString& riga) {
    // The blanks are shared, not filled again for every line.
    static const QString vuota(kLunghezzaRigaDwh, QLatin1Char(' '));
    if (riga.isEmpty()) {
        RigaDwh = vuota;
        return;
    }
    const qsizetype n = qMin<qsizetype>(riga.size(), kLunghezzaRigaDwh);
    QString r;
    r.reserve(kLunghezzaRigaDwh);
    r.append(QStringView(riga).left(n));
    r.append(QStringView(vuota).left(kLunghezzaRigaDwh - n));
    RigaDwh = std::move(r);
}

QString PercorsoLogDwh() {
    return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\dwh.log"));
}

QString PercorsoCobolLog() {
    return platform::Paths::toHost(QStringLiteral("c:\\kalmir\\orvelpro\\cobol.log"));
}

// The file is opened and closed for each text, so what was written can be read by others at once.
// When it cannot be opened the text is dropped silently.
void ScriviLogDwh(const QString& testo) {
    const QString percorso = PercorsoLogDwh();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(platform::Codec1252::encode(testo) + "\r\n");
}

void ApriCobolLog() {
    ChiudiCobolLog();
    const QString percorso = PercorsoCobolLog();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    auto f = std::make_unique<QFile>(percorso);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        frame::Log(QStringLiteral("DwhNT"), QStringLiteral("ApriCobolLog"),
                   QStringLiteral("Impossibile creare %1: %2").arg(percorso, f->errorString()));
        return;
    }
    // Handed over only once open, so a non-null gCobolLog is a file opened for writing.
    gCobolLog = std::move(f);
}

void ChiudiCobolLog() {
    // Destroying the QFile closes it and flushes what it still buffers.
    gCobolLog.reset();
}

// Empties the tables that each run fills afresh, except when only price lists are loaded, then
// opens a recordset for each layout. In errori only the rows of type L go; the record errors of
// type C stay.
void PreparaTabelleDwh() {
    ChiudiTabelleDwh();
    if (!SoloListini)
        for (const char* sql : {"DELETE FROM Scadenziario", "DELETE FROM esposizione", "DELETE FROM anticipi",
                                "DELETE FROM errori Where tipo = 'L'", "DELETE FROM ordini_acquisto"}) {
            try {
                gDbCondiviso.execute(QString::fromLatin1(sql));
            } catch (const dao::Error&) {
                if (gDbCondiviso.transactionLost()) throw;
                // A table the database lacks: its lines fail one by one into errori.
            }
        }
    const auto& tracciati = schema::TracciatiDwh();
    gTabelle.clear();
    // Sized once before anything is opened, so the elements do not move while their recordsets are
    // in use.
    gTabelle.resize(tracciati.size());
    for (size_t i = 0; i < tracciati.size(); ++i) gTabelle[i].tracciato = &tracciati[i];
    for (const char* nome : kOrdineApertura)
        for (TabellaAperta& t : gTabelle)
            if (t.tracciato->tabella.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) Apri(t);
}

void ChiudiTabelleDwh() {
    // Cleared first, before the recordsets it may point to are closed and destroyed.
    TabellaCorrenteDwh = nullptr;
    for (TabellaAperta& t : gTabelle)
        if (t.rs.isOpen()) t.rs.close();
    gTabelle.clear();
}

// Three outcomes: a known type with tables open is applied, a known type without them is recorded
// as an error, and an unknown type is copied to cobol.log as text from the host.
void ElaboraRecordDwh() {
    const auto it = IndicePerTipo().constFind(RigaDwh.left(4));
    if (it == IndicePerTipo().constEnd() || gTabelle.empty()) {
        if (it != IndicePerTipo().constEnd()) {
            RegistraErroreRecord(QStringLiteral("Tabelle del DataWareHouse non aperte"));
            return;
        }
        const QByteArray riga = platform::Codec1252::encode(RigaDwh.trimmed()) + "\r\n";
        // A short write counts as a failure too, and the line is then kept in the program log.
        if (!gCobolLog || gCobolLog->write(riga) != riga.size())
            frame::Log(QStringLiteral("DwhNT"), QStringLiteral("ElaboraRecordDwh"),
                       QStringLiteral("cobol.log non scritto: ") + RigaDwh.trimmed());
        return;
    }
    TabellaAperta& t = gTabelle[size_t(*it)];
    TabellaCorrenteDwh = &t.rs;
    Applica(t);
}

// Called from the error handler of Applica, so an ordinary failure here goes to the program log
// and is not thrown; otherwise one unrecorded line would end the whole load.
void RegistraErroreRecord(const QString& messaggio) {
    try {
        dao::Recordset e = gDbCondiviso.openTable(QStringLiteral("errori"));
        e.addNew();
        e.setValue(QStringLiteral("tipo"), QStringLiteral("C"));
        e.setValue(QStringLiteral("errore"), messaggio.left(255));
        // As received, but a NUL shown as the code page shows a character it lacks.
        e.setValue(QStringLiteral("note"), QString(RigaDwh).replace(QChar(0), QLatin1Char('?')));
        e.update();
        e.close();
    } catch (const dao::Error& e) {
        // Lost rows are told, not dropped unseen.
        frame::Log(QStringLiteral("DwhNT"), QStringLiteral("RegistraErroreRecord"),
                   QStringLiteral("Riga errata non registrata (%1): %2 | %3")
                       .arg(e.description(), messaggio, RigaDwh.trimmed()));
        if (gDbCondiviso.transactionLost()) throw;
    }
}

// Runs the queries stored in QueryDwh in order of Posizione. When that table cannot be read there
// is nothing to run and the method returns quietly.
void EseguiQueryDwh() {
    struct Query {
        QString nome;
        int tipo;
        QString testo;
    };
    // The list is read in full first, so the recordset is closed before a query changes the
    // database.
    std::vector<Query> query;
    try {
        dao::Recordset rs = gDbCondiviso.openRecordset(
            QStringLiteral("SELECT Nome, Tipo, Testo FROM QueryDwh ORDER BY Posizione"));
        for (; !rs.eof(); rs.moveNext())
            query.push_back({rs.value(0).toString(), rs.value(1).toInt(), rs.value(2).toString()});
    } catch (const dao::Error&) {
        if (gDbCondiviso.transactionLost()) throw;
        return;
    }
    for (const Query& q : query) {
        QString parola;
        switch (q.tipo) {
            case 64:
            case 72:
                parola = QStringLiteral("Accodamento");
                break;
            case 48:
            case 56:
                parola = QStringLiteral("Aggiornamento");
                break;
            case 32:
            case 40:
                parola = QStringLiteral("Eliminazione");
                break;
            default:
                // Other types are passed over without a trace in the log.
                continue;
        }
        const QString nome = q.nome.trimmed();
        auto ora = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm")); };
        ScriviLogDwh(QStringLiteral("Inizio Esecuzione Query %1: %2 alle %3").arg(parola, nome, ora()));
        try {
            gDbCondiviso.executeConfined(q.testo);
        } catch (const dao::Error& e) {
            // A failed query does not stop the ones after it. Its closing line is written as well,
            // so that line alone does not mean success.
            ScriviLogDwh(QStringLiteral("ERRORE ==> ") + e.description());
            if (gDbCondiviso.transactionLost()) throw;
        }
        ScriviLogDwh(QStringLiteral("Fine   Esecuzione Query %1: %2 alle %3").arg(parola, nome, ora()));
    }
}

// Replaces Null by 0 in the six figures of each statistics table, leaving the other values alone:
// Null, 5, Null becomes 0, 5, 0.
void AzzeraNulliStatistiche() {
    // Both lists must hold exactly six names, the number fixed in campi and in the loop that fills
    // it.
    static const char* const fatturato[] = {"quantita",
                                            "valore_spedito",
                                            "controvalore",
                                            "quantita_bolle_da_fatt",
                                            "valore_spedito_bolle_da_fatt",
                                            "valore_bolle_da_fatt"};
    static const char* const portafoglio[] = {
        "quantita",           "valres_val",           "valres_lit_cambio_odierno",
        "quantita_contratti", "valres_contratti_val", "valres_contratti_lit_cambio_odierno"};
    const std::pair<const char*, const char* const*> tabelle[] = {{"fatturato_per_articolo", fatturato},
                                                                  {"fatturato_per_famiglia", fatturato},
                                                                  {"fatturato_per_mese", fatturato},
                                                                  {"fatturato_per_zona", fatturato},
                                                                  {"portafoglio_per_zona", portafoglio}};
    try {
        for (const auto& [tabella, colonne] : tabelle) {
            // One transaction per table: an error leaves the tables after it untouched, while
            // those before it have already passed their commit.
            dao::Transaction tx(gDbCondiviso);
            dao::Recordset rs = gDbCondiviso.openTable(QString::fromLatin1(tabella));
            int campi[6];
            for (int i = 0; i < 6; ++i) {
                campi[i] = rs.fieldIndex(QString::fromLatin1(colonne[i]));
                // A missing column is turned into an error before a row is edited, so the table is
                // not half treated.
                if (campi[i] < 0)
                    throw dao::Error(dao::errItemNotFound,
                                     QStringLiteral("Elemento non trovato: %1").arg(colonne[i]));
            }
            if (!rs.eof()) rs.moveFirst();
            for (; !rs.eof(); rs.moveNext()) {
                bool vuoto = false;
                for (int c : campi) vuoto = vuoto || dao::isNull(rs.value(c));
                if (!vuoto) continue;  // saving it unchanged changes nothing
                rs.edit();
                for (int c : campi)
                    if (dao::isNull(rs.value(c))) rs.setValue(c, 0.0);
                rs.update();
            }
            rs.close();
            tx.commit();
        }
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("DwhNT"), QStringLiteral("AzzeraNulliStatistiche"), e.description());
        if (gDbCondiviso.transactionLost()) throw;
    }
}

}  // namespace DwhNT
