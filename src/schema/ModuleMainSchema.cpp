/*
 * Brings the program's .mdb databases to the structure the program expects and makes missing ones
 * from templates. Each upgrade opens its file, tries to begin one transaction, runs steps that
 * mostly test what is there before they change it, then commits and closes. The steps use small
 * helpers on an optional TableDef, where a missing table turns the step into nothing, and public
 * primitives that change one field or index. Tables that refuse changes are gathered through
 * gNonAggiornabili and told to the user once per upgrade. EnsureTemplate builds a template and
 * runs the same upgrades on it; new company databases, the work database and missing import
 * sources are copied from there.
 */
#include "schema/ModuleMainSchema.h"
#include "base/Traduzione.h"
#include "schema/LayoutCampi.h"
#include "schema/LayoutTables.h"

#include "base/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <functional>

using dao::FieldInfo;
using dao::IndexInfo;

namespace ModuleMain {

namespace {

const QString kModulo = QStringLiteral("ModuleMain");

// A step the engine refuses is skipped; the log keeps a note of it so no half-made change goes unseen.
bool Prova(const QString& procedura, const std::function<void()>& passo) {
    // The answer tells whether the step went through. Most callers ignore it and go on, but
    // RidimensionaCampo uses it to decide whether the field must be rebuilt.
    return frame::Prova(kModulo, procedura, passo);
}

using frame::ProvaMuta;

// While a database's upgrade runs, the tables it could not change are gathered for one box at its
// end, instead of one box per field.
QStringList* gNonAggiornabili = nullptr;

// With a collector in place the name is only noted, once per table however many of its fields were
// refused. Outside an upgrade there is none, and the user gets a box at once.
void TabellaNonAggiornabile(const dao::TableDef& t) {
    if (gNonAggiornabili) {
        if (!gNonAggiornabili->contains(t.name())) *gNonAggiornabili << t.name();
        return;
    }
    platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral("Tabella %1 non aggiornabile ")).arg(t.name()),
                             platform::vbOKOnly | platform::vbSystemModal, frame::TitoloProgramma());
}

// Collects refused tables for as long as it lives. The upgrades declare it before the database, so
// it is destroyed after it and the box appears when the file is no longer held. It writes the
// names to the log as well as to the box, and stays silent when the list is empty.
class UnaSegnalazione {
public:
    UnaSegnalazione() : prima_(gNonAggiornabili) { gNonAggiornabili = &tabelle_; }
    ~UnaSegnalazione() {
        // The former pointer comes back before the early return. Otherwise gNonAggiornabili would
        // go on pointing at a list that dies with this object.
        gNonAggiornabili = prima_;
        if (tabelle_.isEmpty()) return;
        frame::Log(kModulo, QStringLiteral("AggiornaStruttura"),
                   QStringLiteral("tabelle non aggiornabili, database in sola lettura: ") + tabelle_.join(QStringLiteral(", ")));
        platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral(
                                     "Tabella %1 non aggiornabile: il database e' in sola lettura e resta com'era."))
                                     .arg(tabelle_.join(QStringLiteral(", "))),
                                 platform::vbOKOnly | platform::vbSystemModal, frame::TitoloProgramma());
    }
    // The global pointer holds the address of this object's own list, and a copy would report and
    // restore a second time. Hence no copying.
    UnaSegnalazione(const UnaSegnalazione&) = delete;
    UnaSegnalazione& operator=(const UnaSegnalazione&) = delete;

private:
    QStringList* prima_;
    QStringList tabelle_;
};

// The empty result lets a group of steps run unguarded on a table that may be missing, since the
// helpers below do nothing when given nullopt.
std::optional<dao::TableDef> CercaTabella(dao::Database& db, const QString& nome) {
    if (!db.hasTable(nome)) return std::nullopt;
    return db.tableDef(nome);
}

// The field as the table has it now; nullopt when missing (or the table is missing).
std::optional<FieldInfo> Campo(std::optional<dao::TableDef>& t, const QString& nome) {
    // The table throws for an unknown field, and that is turned into nullopt here. The answer is a
    // copy, so after a change the field must be asked for again to see its new state.
    if (!t) return std::nullopt;
    try {
        return t->field(nome);
    } catch (const dao::Error&) {
        return std::nullopt;
    }
}

// "Added when missing": answers whether the field was just added.
bool AggiungiSeManca(std::optional<dao::TableDef>& t, const QString& nome, int tipo, int dimensione = -1) {
    // False has three meanings: no table, field already there, or append refused. Callers
    // therefore set defaults only after true, which leaves the settings of older fields alone.
    if (!t || Campo(t, nome)) return false;
    // A negative size is passed as an invalid QVariant, which ModificaCampo turns into size 0.
    // ModificaCampo gives no answer and hides a refusal, so the line after this looks the field up
    // again.
    ModificaCampo(&*t, QStringLiteral("APPEND"), nome, tipo,
                  dimensione < 0 ? QVariant() : QVariant(dimensione));
    return Campo(t, nome).has_value();
}

// A property set straight on the field, without the primitive's updatable test.
void ImpostaDiretta(std::optional<dao::TableDef>& t, const QString& campo, const QString& proprieta,
                    const QVariant& v, const QString& procedura) {
    // A missing field is passed over without a note, while a refusal by the engine reaches the log
    // under the caller's procedure name.
    if (!t || !Campo(t, campo)) return;
    Prova(procedura, [&] { t->setFieldProperty(campo, proprieta, v); });
}

void NonRichiestoEVuotoAmmesso(std::optional<dao::TableDef>& t, const QString& campo,
                               const QString& procedura) {
    // Each property is written only when it differs, so a table already in order is not touched.
    // Callers run this on fields that were there before as well as on new ones.
    auto f = Campo(t, campo);
    if (!f) return;
    if (f->required) ImpostaDiretta(t, campo, QStringLiteral("Required"), false, procedura);
    if (!f->allowZeroLength) ImpostaDiretta(t, campo, QStringLiteral("AllowZeroLength"), true, procedura);
}

// Looks at the type too, because the empty text has meaning only for text and memo fields. A
// refusal is logged through ImpostaDiretta.
void VuotoAmmessoDiretto(std::optional<dao::TableDef>& t, const QString& campo, const QString& procedura) {
    auto f = Campo(t, campo);
    if (f && !f->allowZeroLength && (f->type == dao::dbText || f->type == dao::dbMemo))
        ImpostaDiretta(t, campo, QStringLiteral("AllowZeroLength"), true, procedura);
}

// Goes through the primitive, which tests whether the table can be changed. A read-only table thus
// ends up in the gathered report rather than in one log note per field.
void VuotoAmmessoPrimitiva(std::optional<dao::TableDef>& t, const QString& campo) {
    auto f = Campo(t, campo);
    if (f && !f->allowZeroLength) ImpostaProprietaCampo(&*t, campo, QStringLiteral("AllowZeroLength"), true);
}

// "Widen to n": a field narrower than n (or missing, which the resize then skips) is resized.
void AllargaA(dao::Database& db, std::optional<dao::TableDef>& t, const QString& campo, int n) {
    // Never narrows: with n = 18 a field of 15 is resized, while one of 18 or 30 stays as it is.
    if (!t) return;
    auto f = Campo(t, campo);
    if (!f || f->effectiveSize() < n) RidimensionaCampo(db, &*t, campo, n);
}

// Creates a table that is missing with the engine's make-table, delete and primary-key steps.
void CreaSeManca(dao::Database& db, const QString& tabella, const QString& selectInto, const QString& chiave,
                 const QString& procedura) {
    // SELECT INTO takes the column names and types from constants and leaves one sample row, so
    // the DELETE must follow before the table is used. The key comes last, on the empty table. A
    // table already there is left alone, even if its columns differ from selectInto.
    if (db.hasTable(tabella)) return;
    Prova(procedura, [&] { db.execute(selectInto); });
    Prova(procedura, [&] { db.execute(QStringLiteral("DELETE FROM %1;").arg(tabella)); });
    Prova(procedura, [&] {
        // chiave holds the table name and the bracketed columns, as in "Temi (Serial,
        // Componente)". It must end with the bracket, because WITH PRIMARY is joined to it without
        // a blank.
        db.execute(QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON ") + chiave +
                   QStringLiteral("WITH PRIMARY;"));
    });
}

// Takes a Windows path and turns it into a host path. When the file cannot be opened the failure
// is logged and the result is empty, and the upgrades then return without doing anything.
std::optional<dao::Database> Apri(const QString& percorsoWindows, const QString& procedura) {
    const QString host = platform::Paths::toHost(percorsoWindows);
    std::optional<dao::Database> db;
    Prova(procedura, [&] { db = dao::Database::open(host); });
    return db;
}

// The upgrade of one database runs in one transaction, made lasting by ConfermaModifica after its
// steps, each of which goes on past its own failure. A failure that escapes the steps rolls the
// upgrade back. When no transaction can begin (the file busy) the steps still run, each lasting
// by itself.
std::optional<dao::Transaction> IniziaModifica(dao::Database& db) {
    std::optional<dao::Transaction> t;
    ProvaMuta([&] { t.emplace(db); });
    return t;
}

void ConfermaModifica(std::optional<dao::Transaction>& t) {
    // With no transaction the steps have already lasted one by one and there is nothing to commit.
    // With one, leaving out this call would undo the whole upgrade when the object goes out of
    // scope.
    if (t) Prova(QStringLiteral("AggiornaStruttura"), [&] { t->commit(); });
}

}  // namespace

// ---------------------------------------------------------------- primitives

void ModificaCampo(dao::TableDef* tabella, const QString& azione, const QString& nomeCampo,
                   const QVariant& tipo, const QVariant& dimensione) {
    // Knows the actions APPEND and DELETE, in capitals; with another word nothing happens. An
    // invalid type means text and an invalid size means 0. The engine's refusal is swallowed, so a
    // caller that must know the outcome has to look at the field afterwards.
    if (!tabella) return;
    if (!tabella->updatable()) return TabellaNonAggiornabile(*tabella);
    if (azione == QLatin1String("APPEND")) {
        ProvaMuta([&] {
            FieldInfo f(nomeCampo, tipo.isValid() ? tipo.toInt() : dao::dbText,
                        dimensione.isValid() ? dimensione.toInt() : 0);
            tabella->appendField(f);
        });
    } else if (azione == QLatin1String("DELETE")) {
        ProvaMuta([&] { tabella->deleteField(nomeCampo); });
    }
}

void ImpostaProprietaCampo(dao::TableDef* tabella, const QString& nomeCampo, const QString& proprieta,
                           const QVariant& valore) {
    // A null table is accepted and ignored. A read-only table is reported, but a property refused
    // on a table that can be changed leaves no trace for the caller.
    if (!tabella) return;
    if (!tabella->updatable()) return TabellaNonAggiornabile(*tabella);
    ProvaMuta([&] { tabella->setFieldProperty(nomeCampo, proprieta, valore); });
}

void CreaIndice(dao::TableDef* tabella, const QString& nomeIndice, const QString& campo, bool primario,
                bool univoco, bool ignoraNull) {
    if (!tabella) return;
    // Makes an index on one column only; those on several columns are appended directly as
    // IndexInfo with a semicolon list. It does not check whether the index exists, so callers test
    // that first, and a refusal stays silent.
    ProvaMuta([&] {
        IndexInfo idx;
        idx.name = nomeIndice;
        idx.primary = primario;
        idx.unique = univoco;
        idx.ignoreNulls = ignoraNull;
        idx.fields.push_back(dao::IndexField{campo, false});
        tabella->appendIndex(idx);
    });
}

// The new field takes the old one's place and properties; all of it runs as one change, so a
// field the engine will not drop (still in an index) leaves the table exactly as it was.
void RidimensionaCampo(dao::Database& db, dao::TableDef* tabella, const QString& nomeCampo,
                       const QVariant& dimensione) {
    if (!tabella) return;
    if (!tabella->updatable()) return TabellaNonAggiornabile(*tabella);
    std::optional<FieldInfo> vecchio;
    // A field that is not there leaves vecchio empty and the resize ends on the next line. This is
    // what AllargaA counts on when it calls for a missing field.
    ProvaMuta([&] { vecchio = tabella->field(nomeCampo); });
    if (!vecchio) return;
    // A text field outside every index is widened where it stands: the same outcome as the copy
    // below, without copying the table's rows once per field.
    bool indicizzato = false;
    // Looks through every column of every index, not only the first. Names are compared without
    // regard to case, since an index may spell a column differently from the table.
    ProvaMuta([&] {
        for (const IndexInfo& i : tabella->indexes())
            for (const dao::IndexField& f : i.fields)
                if (f.name.compare(vecchio->name, Qt::CaseInsensitive) == 0) indicizzato = true;
    });
    // Articolo going from 15 to 18 takes this path. An indexed field, a memo or a smaller size
    // does not, and neither does a field whose Size the engine refuses to change; those go on to
    // the rebuild below. Prova stands last in the condition, so nothing is tried before the other
    // tests have passed.
    if (vecchio->type == dao::dbText && !indicizzato && dimensione.toInt() >= vecchio->effectiveSize() &&
        Prova(QStringLiteral("RidimensionaCampo"),
              [&] { tabella->setFieldProperty(vecchio->name, QStringLiteral("Size"), dimensione.toInt()); }))
        return;
    Prova(QStringLiteral("RidimensionaCampo"), [&] {
        // An error in a later step leaves this block before commit, and the transaction then
        // undoes the added field, the copied values and the deletion together.
        dao::Transaction tx(db);
        FieldInfo nuovo(QStringLiteral("tmpField"), vecchio->type, dimensione.toInt());
        nuovo.defaultValue = vecchio->defaultValue;
        // Without the old position the rebuilt field would move to the end of the table, and code
        // that reads columns by position would get another one.
        nuovo.ordinalPosition = vecchio->ordinalPosition;
        nuovo.allowZeroLength = true;  // the checks come back once the values are in
        tabella->appendField(nuovo);
        // The copy must come before the deletion, as the old field is the only place holding the
        // values. Names are quoted because some tables have characters such as "/" in theirs.
        db.execute(
            QStringLiteral(" update %1 set tmpField = %2;")
                .arg(dao::Database::quoteName(tabella->name()), dao::Database::quoteName(vecchio->name)));
        // Two fields cannot share a name, so the old one goes before tmpField takes its name. The
        // engine refuses this while an index still uses the field, so callers that know of such an
        // index drop it beforehand.
        tabella->deleteField(vecchio->name);
        tabella->renameField(QStringLiteral("tmpField"), vecchio->name);
        if (vecchio->type == dao::dbText || vecchio->type == dao::dbMemo)
            tabella->setFieldProperty(vecchio->name, QStringLiteral("AllowZeroLength"),
                                      vecchio->allowZeroLength);
        // Required comes back only now: tmpField starts as Null in each row, and the rule could
        // not hold before the values were copied.
        if (vecchio->required) tabella->setFieldProperty(vecchio->name, QStringLiteral("Required"), true);
        tx.commit();
    });
}

// ---------------------------------------------------------------- paths

QString PercorsoDatabaseTerminale() {
    return gPercorsoDati + QStringLiteral("\\terminal.mdb");
}
QString PercorsoDatabaseConfigurazione() {
    return gPercorsoDati + QStringLiteral("\\configurazione.mdb");
}
// This path is fixed and does not follow gPercorsoDati, unlike the terminal, configuration and
// company databases.
QString PercorsoDatabaseLavoro() {
    return QStringLiteral("c:\\kalmir\\orvelpro\\report\\workdb.mdb");
}
QString PercorsoDatabaseAzienda(const QString& codiceAzienda) {
    QString codice = codiceAzienda.trimmed();
    bool numero = false;
    // A code that is a number is written with at least two digits: "1" and "01" both give
    // Azienda01, "12" gives Azienda12 and "123" gives Azienda123. Other codes, such as "A1", are
    // used as they stand after trimming.
    const int n = codice.toInt(&numero);
    if (numero) codice = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return gPercorsoDati + QStringLiteral("\\Azienda") + codice + QStringLiteral("\\kalmir.mdb");
}

QStringList TabelleDelTipoMancanti(const QString& host, schema::DbKind tipo) {
    // The tables the start reads and upgrades: later layouts added others that the upgrade makes.
    static const QStringList terminale{QStringLiteral("Articoli"), QStringLiteral("Prezzi"), QStringLiteral("Scarico")};
    static const QStringList configurazione{QStringLiteral("Aziende"), QStringLiteral("Manifestazioni"),
                                            QStringLiteral("ManifestazioneAttiva")};
    // Every kind other than Terminal is checked against the configuration list, so this is meant
    // for those two kinds. An error while opening is not caught here and reaches the caller.
    const QStringList& essenziali = tipo == schema::DbKind::Terminal ? terminale : configurazione;
    // Opened read-only, so that asking about a file does not change it.
    dao::Database db = dao::Database::open(host, dao::OpenOptions{true, false});
    QStringList mancanti;
    // A file with no table at all also gives an empty list. An empty answer therefore means
    // "nothing missing" or "nothing there", and the caller must tell the two apart where it
    // matters.
    if (db.tableNames().isEmpty()) return mancanti;
    for (const QString& t : essenziali)
        if (!db.hasTable(t)) mancanti << t;
    return mancanti;
}

// Answers true only when it made the file. A database already there gives false and is not
// upgraded here. A bad code, a folder that cannot be made or a failed copy comes out as an
// exception.
bool CreaDatabaseAziendaSeManca(const QString& codiceAzienda) {
    // The code becomes part of a path: letters and digits only.
    const QString codice = codiceAzienda.trimmed();
    bool valido = !codice.isEmpty();
    // isLetterOrNumber alone would also accept accented letters and digits of other scripts, so
    // the code is held to ASCII as well. "01" and "A1" pass, while "..", "1/2" and an empty code
    // are refused.
    for (const QChar c : codice) valido = valido && c.unicode() < 128 && c.isLetterOrNumber();
    if (!valido) throw dao::Error(3044, QStringLiteral("Codice azienda non valido: '%1'.").arg(codice));
    const QString percorso = PercorsoDatabaseAzienda(codice);
    const QString host = platform::Paths::toHost(percorso);
    if (QFileInfo::exists(host)) return false;
    if (!QDir().mkpath(QFileInfo(host).absolutePath()))
        throw dao::Error(3044, QStringLiteral("Impossibile creare la cartella '%1'.")
                                   .arg(QDir::toNativeSeparators(QFileInfo(host).absolutePath())));
    // The copy lands in one step: a half-made file never stands in the company's place.
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), host);
    // EnsureTemplate hands back an existing template without upgrading it, so the copy may carry
    // an older layout. This call brings it up to date.
    AggiornaDatabaseAzienda(percorso);
    return true;
}

// ---------------------------------------------------------------- shared databases

void AggiornaStrutturaDatabase() {
    // The three upgrades do not depend on one another. Each returns quietly when its file cannot
    // be opened, so a missing database does not keep the others from being upgraded. The company
    // databases are done separately by AggiornaDatabaseAziende.
    AggiornaDatabaseTerminale(PercorsoDatabaseTerminale());
    AggiornaDatabaseConfigurazione(PercorsoDatabaseConfigurazione());
    AggiornaDatabaseLavoro(PercorsoDatabaseLavoro());
}

void AggiornaDatabaseTerminale(const QString& percorso) {
    UnaSegnalazione segnalazione;
    const QString proc = QStringLiteral("AggiornaStrutturaDatabase");
    auto aperto = Apri(percorso, proc);
    if (!aperto) return;
    dao::Database& db = *aperto;
    {
        // The transaction lives in this inner block so that it is over before db.close() below.
        // The other upgrades are built the same way, and new steps belong inside the block, before
        // ConfermaModifica.
        auto modifica = IniziaModifica(db);

        {
            auto t = CercaTabella(db, QStringLiteral("Articoli"));
            AggiungiSeManca(t, QStringLiteral("magazzino"), dao::dbText);
            AggiungiSeManca(t, QStringLiteral("CodiceTaglia"), dao::dbText);
        }
        {
            auto t = CercaTabella(db, QStringLiteral("Prezzi"));
            AggiungiSeManca(t, QStringLiteral("des_costo"), dao::dbText, 10);
            // The column may come from an earlier run that left it closed to the empty text, so it
            // is tested whether or not it was just added. The comparison ignores case and
            // surrounding blanks, and the change uses the name as the table spells it.
            if (t)
                for (const FieldInfo& f : t->fields())
                    if (f.name.trimmed().toUpper() == QLatin1String("DES_COSTO") && !f.allowZeroLength)
                        ImpostaProprietaCampo(&*t, f.name, QStringLiteral("AllowZeroLength"), true);
            // The step for the empty text runs on old columns too, so a column that was added
            // without it is put right at the next start.
            for (const QString& campo : {QStringLiteral("percMagg"), QStringLiteral("xmlCodiceMagg")}) {
                AggiungiSeManca(t, campo, dao::dbText, 10);
                VuotoAmmessoPrimitiva(t, campo);
            }
        }
        {
            auto t = CercaTabella(db, QStringLiteral("Scarico"));
            AggiungiSeManca(t, QStringLiteral("CodiceOperatore"), dao::dbText, 2);
            NonRichiestoEVuotoAmmesso(t, QStringLiteral("CodiceOperatore"), proc);
            // A quantity type too narrow for its codes is widened; its downloaded values stay.
            if (!AggiungiSeManca(t, QStringLiteral("TipoQta"), dao::dbText, 2))
                AllargaA(db, t, QStringLiteral("TipoQta"), 2);
            AggiungiSeManca(t, QStringLiteral("Raggruppamento"), dao::dbText, 10);
            NonRichiestoEVuotoAmmesso(t, QStringLiteral("Raggruppamento"), proc);
            // Comes after Raggruppamento has been added, since the index needs that column. It is
            // recognised by name alone, so changing its columns here would not change databases
            // that already have it.
            if (t && !t->index(QStringLiteral("Azienda/Linea/Raggruppamento")))
                Prova(proc, [&] {
                    t->appendIndex(IndexInfo(QStringLiteral("Azienda/Linea/Raggruppamento"),
                                             QStringLiteral("Azienda;Linea;Raggruppamento")));
                });
        }
        {
            // Rebuilt empty at every start; a table another workstation holds stays as it is.
            ProvaMuta([&] { db.deleteTableDef(QStringLiteral("Parametri")); });
            if (!db.hasTable(QStringLiteral("Parametri"))) {
                // The table is put together in memory and reaches the database only with
                // appendTableDef, so a failure on the way leaves no half-made table.
                Prova(proc, [&] {
                    dao::TableDef t(QStringLiteral("Parametri"));
                    // The widths add up to 40: 2 and 14, four columns of 1, then 4, five columns
                    // of 1, the 9 of Filler and 1 each for CR and LF. Changing one width changes
                    // the length of a row written column after column.
                    const std::pair<const char*, int> campi[] = {{"Azienda", 2},
                                                                 {"DescrizioneAzienda", 14},
                                                                 {"GestioneSerie", 1},
                                                                 {"GestioneAccoppiati", 1},
                                                                 {"GestioneCC", 1},
                                                                 {"GestioneSerieAlfa", 1},
                                                                 {"SegnalazioneScelte", 4},
                                                                 {"F1", 1},
                                                                 {"F2", 1},
                                                                 {"F3", 1},
                                                                 {"GestioneCntArtCol", 1},
                                                                 {"Lingua", 1},
                                                                 {"Filler", 9},
                                                                 {"CR", 1},
                                                                 {"LF", 1}};
                    for (const auto& [nome, dim] : campi)
                        t.appendField(FieldInfo(QString::fromLatin1(nome), dao::dbText, dim).zeroLength());
                    t.appendIndex(
                        IndexInfo(QStringLiteral("PrimaryKey"), QStringLiteral("Azienda"), true, true, true));
                    db.appendTableDef(t);
                });
            }
        }
        // Unlike Parametri, this table is made only when missing, so the operators entered in it
        // survive each start.
        if (!db.hasTable(QStringLiteral("Operatori"))) {
            Prova(proc, [&] {
                dao::TableDef t(QStringLiteral("Operatori"));
                t.appendField(FieldInfo(QStringLiteral("Codice"), dao::dbText, 2).zeroLength());
                t.appendField(FieldInfo(QStringLiteral("Nominativo"), dao::dbText).zeroLength());
                t.appendIndex(
                    IndexInfo(QStringLiteral("PrimaryKey"), QStringLiteral("Codice"), true, true, true));
                db.appendTableDef(t);
            });
        }
        ConfermaModifica(modifica);
    }
    db.close();
}

void AggiornaDatabaseConfigurazione(const QString& percorso) {
    UnaSegnalazione segnalazione;
    const QString proc = QStringLiteral("AggiornaStrutturaDatabase");
    auto aperto = Apri(percorso, proc);
    if (!aperto) return;
    dao::Database& db = *aperto;
    {
        auto modifica = IniziaModifica(db);

        CreaSeManca(
            db, QStringLiteral("configurazioneIOS"),
            QStringLiteral("SELECT '' AS attributo, '' AS descrizione, '' AS valore INTO configurazioneIOS;"),
            QStringLiteral("configurazioneIOS (attributo)"), proc);
        {
            auto t = CercaTabella(db, QStringLiteral("configurazioneIOS"));
            // SELECT INTO gives columns but not their rules, so these are set afterwards.
            // attributo is the key and must have a real text, while descrizione and valore may be
            // empty or Null. This runs at every start, so rules changed by hand are brought back.
            ImpostaDiretta(t, QStringLiteral("attributo"), QStringLiteral("AllowZeroLength"), false, proc);
            ImpostaDiretta(t, QStringLiteral("attributo"), QStringLiteral("Required"), true, proc);
            for (const QString& campo : {QStringLiteral("descrizione"), QStringLiteral("valore")}) {
                ImpostaDiretta(t, campo, QStringLiteral("AllowZeroLength"), true, proc);
                ImpostaDiretta(t, campo, QStringLiteral("Required"), false, proc);
            }
        }
        {
            // The default False is written only for a column added in this run. A default changed
            // later in a database that already has the column is kept.
            auto t = CercaTabella(db, QStringLiteral("ParametriPerAzienda/Manifestazione"));
            for (const char* campo :
                 {"obb_agente", "obb_nazione", "obb_codfis", "esp_per_agente", "GestioneColoriAlfaNumerici"})
                if (AggiungiSeManca(t, QString::fromLatin1(campo), dao::dbBoolean))
                    ImpostaDiretta(t, QString::fromLatin1(campo), QStringLiteral("DefaultValue"),
                                   QStringLiteral("False"), proc);
        }
        {
            // Ten memo columns, two for each of five languages. Their rules are set only when they
            // are added, so later starts do not touch them.
            auto t = CercaTabella(db, QStringLiteral("ParametriPerAzienda/ManifestazioneLinea"));
            for (const char* campo :
                 {"PieDiPaginaItaBis1", "PieDiPaginaIngBis1", "PieDiPaginaTedBis1", "PieDiPaginaFraBis1",
                  "PieDiPaginaSpaBis1", "PieDiPaginaItaBis2", "PieDiPaginaIngBis2", "PieDiPaginaTedBis2",
                  "PieDiPaginaFraBis2", "PieDiPaginaSpaBis2"})
                if (AggiungiSeManca(t, QString::fromLatin1(campo), dao::dbMemo)) {
                    ImpostaDiretta(t, QString::fromLatin1(campo), QStringLiteral("AllowZeroLength"), true,
                                   proc);
                    ImpostaDiretta(t, QString::fromLatin1(campo), QStringLiteral("Required"), false, proc);
                }
        }
        {
            auto t = CercaTabella(db, QStringLiteral("Manifestazioni"));
            if (AggiungiSeManca(t, QStringLiteral("Scadenza"), dao::dbText, 8)) {
                ImpostaDiretta(t, QStringLiteral("Scadenza"), QStringLiteral("AllowZeroLength"), true, proc);
                ImpostaDiretta(t, QStringLiteral("Scadenza"), QStringLiteral("Required"), false, proc);
            }
        }
        // The definitions come from the configuration layout, not from this function. Each table
        // has its own Prova, so a failure on the first still leaves the second its turn.
        for (const char* tabella : {"ProgressivoClienti", "CollegamentoAnagrafici"})
            Prova(proc, [&] {
                schema::CreateTableIfMissing(db, schema::DbKind::Configurazione, QString::fromLatin1(tabella));
            });
        ConfermaModifica(modifica);
    }
    db.close();
}

void AggiornaDatabaseLavoro(const QString& percorso) {
    UnaSegnalazione segnalazione;
    const QString proc = QStringLiteral("AggiornaStrutturaDatabase");
    auto aperto = Apri(percorso, proc);
    if (!aperto) return;
    dao::Database& db = *aperto;
    {
        // The emptying below belongs to the same transaction as the structural steps, so an
        // upgrade that is rolled back also keeps the old rows.
        auto modifica = IniziaModifica(db);

        // The rows of the last printed confirmation go at every start.
        if (db.hasTable(QStringLiteral("TR_RigheOfferte")))
            Prova(proc, [&] { db.execute(QStringLiteral("DELETE FROM TR_RigheOfferte")); });
        if (db.hasTable(QStringLiteral("TR_TestataOfferte")))
            Prova(proc, [&] { db.execute(QStringLiteral("DELETE FROM TR_TestataOfferte")); });
        {
            auto t = CercaTabella(db, QStringLiteral("TR_TestataOfferte"));
            AggiungiSeManca(t, QStringLiteral("MinNoEuro"), dao::dbText);
            AggiungiSeManca(t, QStringLiteral("CodiceOperatore"), dao::dbText);
            NonRichiestoEVuotoAmmesso(t, QStringLiteral("CodiceOperatore"), proc);
            AggiungiSeManca(t, QStringLiteral("RiferimentoCliente"), dao::dbText);
            const std::pair<const char*, int> conVuoto[] = {{"NominativoContatto", 60},
                                                            {"Linea", 100},
                                                            {"Collezione", 100},
                                                            {"HeadNota", 20},
                                                            {"DataConsegna", 30}};
            // Also visits columns that are already there, because a database from an earlier run
            // may have them closed to the empty text.
            for (const auto& [campo, dim] : conVuoto) {
                AggiungiSeManca(t, QString::fromLatin1(campo), dao::dbText, dim);
                VuotoAmmessoDiretto(t, QString::fromLatin1(campo), proc);
            }
        }
        {
            auto t = CercaTabella(db, QStringLiteral("TR_RigheOfferte"));
            // The default is an expression, so the quotes are part of the value: a new row gets
            // one blank. It is set only together with the column, while the empty text is allowed
            // on every run.
            if (AggiungiSeManca(t, QStringLiteral("SerieRaggruppate"), dao::dbText, 255))
                ImpostaDiretta(t, QStringLiteral("SerieRaggruppate"), QStringLiteral("DefaultValue"),
                               QStringLiteral("\" \""), proc);
            VuotoAmmessoDiretto(t, QStringLiteral("SerieRaggruppate"), proc);
            if (AggiungiSeManca(t, QStringLiteral("PrezzoExt"), dao::dbMemo, 1024))
                ImpostaDiretta(t, QStringLiteral("PrezzoExt"), QStringLiteral("AllowZeroLength"), true, proc);
            // The base layout has this column 20 wide and outside any index, so RidimensionaCampo
            // can normally widen it in place to 40.
            AllargaA(db, t, QStringLiteral("colore"), 40);
        }
        {
            auto t = CercaTabella(db, QStringLiteral("TR_SchedaCliente"));
            AggiungiSeManca(t, QStringLiteral("codice"), dao::dbText);
            AggiungiSeManca(t, QStringLiteral("fatt_att"), dao::dbCurrency);
            AggiungiSeManca(t, QStringLiteral("fatt_prec"), dao::dbCurrency);
            AggiungiSeManca(t, QStringLiteral("destinazioni"), dao::dbMemo);
            AggiungiSeManca(t, QStringLiteral("attivita"), dao::dbText);
            VuotoAmmessoDiretto(t, QStringLiteral("attivita"), proc);
            AggiungiSeManca(t, QStringLiteral("Fido"), dao::dbDouble);
            AggiungiSeManca(t, QStringLiteral("num_off_att"), dao::dbLong);
            AggiungiSeManca(t, QStringLiteral("num_off_pre"), dao::dbLong);
            // Makes twelve text columns, four for each number: stagione_1, num_tipi_1,
            // campionario_1, produzione_1, then the same with 2 and 3.
            for (int n = 1; n <= 3; ++n)
                for (const char* base : {"stagione_", "num_tipi_", "campionario_", "produzione_"}) {
                    const QString campo = QString::fromLatin1(base) + QString::number(n);
                    AggiungiSeManca(t, campo, dao::dbText, 20);
                    VuotoAmmessoDiretto(t, campo, proc);
                }
        }
        {
            // The blanks make text columns and CLng('0') makes long ones, which is how the sample
            // row sets the types. The statement gives twenty columns: three texts, QtaTaglia1 to
            // QtaTaglia15, TotaleRiga and Prezzo. The first three form the key.
            QString conf = QStringLiteral("SELECT ' ' as Articolo, ' ' as Colore, ' ' as CodiceTaglia, ");
            for (int i = 1; i <= 15; ++i) conf += QStringLiteral("CLng('0') as QtaTaglia%1, ").arg(i);
            conf += QStringLiteral("CLng('0') as TotaleRiga, ' ' as Prezzo INTO TR_righeofferte_conf");
            CreaSeManca(db, QStringLiteral("TR_RigheOfferte_Conf"), conf,
                        QStringLiteral("TR_righeofferte_conf (Articolo, Colore, CodiceTaglia)"), proc);
        }
        {
            // Codice and Taglia1 to Taglia15, sixteen text columns in all. AggiornaDatabaseAzienda
            // builds Taglie with the same columns, so a change in the number of sizes concerns
            // both.
            QString taglie = QStringLiteral("SELECT ' ' AS Codice");
            for (int i = 1; i <= 15; ++i) taglie += QStringLiteral(", ' ' AS Taglia%1").arg(i);
            taglie += QStringLiteral(" INTO TR_Taglie;");
            CreaSeManca(db, QStringLiteral("TR_Taglie"), taglie, QStringLiteral("TR_Taglie (Codice)"), proc);
        }
        {
            // The card print refills this table for every card, so rebuilding these two loses nothing.
            auto t = CercaTabella(db, QStringLiteral("TR_SCHEDACLIENTE"));
            if (t)
                for (const QString& campo : {QStringLiteral("TELEFONO"), QStringLiteral("FAX")}) {
                    auto f = Campo(t, campo);
                    // The base width of 20 is below 30, so the column is dropped and added again
                    // without its values. At the next start 30 is no longer below 30 and nothing
                    // happens. For a missing column the DELETE fails silently and the APPEND
                    // simply adds it.
                    if (!f || f->effectiveSize() < 30) {
                        ModificaCampo(&*t, QStringLiteral("DELETE"), campo);
                        ModificaCampo(&*t, QStringLiteral("APPEND"), campo, dao::dbText, 30);
                    }
                }
        }
        {
            auto t = CercaTabella(db, QStringLiteral("TR_RIGHEOFFERTE"));
            if (t && !Campo(t, QStringLiteral("Tema")))
                ModificaCampo(&*t, QStringLiteral("APPEND"), QStringLiteral("tema"), dao::dbText, 80);
            if (AggiungiSeManca(t, QStringLiteral("ArticoloExt"), dao::dbText, 5)) {
                ImpostaDiretta(t, QStringLiteral("ArticoloExt"), QStringLiteral("Required"), false, proc);
                ImpostaDiretta(t, QStringLiteral("ArticoloExt"), QStringLiteral("AllowZeroLength"), true,
                               proc);
            }
        }
        ConfermaModifica(modifica);
    }
    db.close();
}

// ---------------------------------------------------------------- company databases

void AggiornaDatabaseAziende(const QStringList& codiciAziende) {
    // Each company has its own transaction and its own report, so a database that cannot be opened
    // or changed does not hold back the next one.
    for (const QString& codice : codiciAziende) AggiornaDatabaseAzienda(PercorsoDatabaseAzienda(codice));
}

// Makes the table or completes an older one, and answers true either way. Refusals from execute,
// appendIndex and appendTableDef are not caught here, so a caller that must go on has to guard the
// call, as AggiornaDatabaseAzienda does with Prova.
bool AssicuraOrdiniCaricati(dao::Database& db) {
    const QString nome = QStringLiteral("OrdiniCaricati");
    const QString dovuta = QStringLiteral("StampaDovuta");
    if (db.hasTable(nome)) {
        // The confirmation each order is owed; rows of before stay without one.
        auto t = CercaTabella(db, nome);
        AggiungiSeManca(t, QStringLiteral("Copie"), dao::dbLong);
        AggiungiSeManca(t, QStringLiteral("ConPrezzi"), dao::dbBoolean);
        // The UPDATE runs only in the run that adds the column. Repeating it later could mark as
        // owed a confirmation that SaldaConfermaDovuta has settled. With Copie 2 and a blank
        // DaStampare the row gets 1; with Copie 2 and DaStampare filled it gets 0; a Null Copie,
        // as in a column just added, gives 0 too.
        if (AggiungiSeManca(t, dovuta, dao::dbBoolean)) {
            // Owed, as rows of before were: a confirmation asked for and a header not marked printed.
            db.execute(QStringLiteral(
                "UPDATE OrdiniCaricati SET StampaDovuta = CASE WHEN Copie > 0 AND EXISTS (SELECT 1 FROM "
                "TestateOrdiniFiera t WHERE t.Manifestazione = OrdiniCaricati.Manifestazione AND t.Serie = "
                "OrdiniCaricati.Serie AND t.Numero = OrdiniCaricati.Numero AND (t.DaStampare IS NULL OR "
                "trim(t.DaStampare) = '')) THEN 1 ELSE 0 END"));
        }
        // The field is looked up again because AggiungiSeManca can fail silently, and appendIndex
        // on a missing column would throw out of this function.
        if (t && Campo(t, dovuta) && !t->index(dovuta)) t->appendIndex(dao::IndexInfo(dovuta, dovuta));
        return true;
    }
    using namespace schema::campi;
    dao::TableDef def(nome);
    for (const FieldInfo& f :
         {Text("Impronta", 64), Text("Posizione", 20), Text("Udid", 255), Text("NomeFile", 255),
          Long("Manifestazione"), Text("Serie", 2), Long("Numero"), Date("Registrato"), Long("Copie"),
          Boolean("ConPrezzi"), Boolean("StampaDovuta")})
        def.appendField(f);
    // One Impronta may cover several rows, told apart by Posizione; the same pair cannot be stored
    // twice. Databases made before are not given this key here, since the branch above adds only
    // columns and the second index.
    def.appendIndex(PrimaryKey("Impronta;Posizione"));
    def.appendIndex(dao::IndexInfo(dovuta, dovuta));
    db.appendTableDef(def);
    return true;
}

void SaldaConfermaDovuta(dao::Database& db, int fiera, const QString& serie, int numero) {
    const QString nome = QStringLiteral("OrdiniCaricati");
    // A database not yet upgraded may lack the table or the column. Nothing can be marked as owed
    // there, so the call ends quietly instead of failing on the UPDATE.
    if (!db.hasTable(nome) || !db.tableDef(nome).hasField(QStringLiteral("StampaDovuta"))) return;
    // The three values are bound to the question marks in this order. The test for 1 limits the
    // write to rows still owed, so calling it twice for one order changes nothing the second time.
    db.execute(QStringLiteral("UPDATE OrdiniCaricati SET StampaDovuta = 0 WHERE StampaDovuta = 1 AND "
                              "Manifestazione = ? AND Serie = ? AND Numero = ?"),
               {fiera, serie, numero});
}

// The order of some steps matters. DaStampare must be in TestateOrdiniFiera before
// AssicuraOrdiniCaricati reads it, columns come before the indexes on them, and an index on a
// field to be widened goes first. A failing step is passed over, so later steps test for what they
// need instead of assuming it.
void AggiornaDatabaseAzienda(const QString& percorso) {
    UnaSegnalazione segnalazione;
    const QString proc = QStringLiteral("AggiornaDatabaseAzienda");
    auto aperto = Apri(percorso, proc);
    if (!aperto) return;
    dao::Database& db = *aperto;
    {
        auto modifica = IniziaModifica(db);

        CreaSeManca(db, QStringLiteral("Temi"),
                    QStringLiteral("SELECT CLng('0') AS Serial, CLng('0') AS Componente INTO Temi;"),
                    QStringLiteral("Temi (Serial, Componente)"), proc);
        {
            QString taglie = QStringLiteral("SELECT ' ' AS Codice");
            for (int i = 1; i <= 15; ++i) taglie += QStringLiteral(", ' ' AS Taglia%1").arg(i);
            CreaSeManca(db, QStringLiteral("Taglie"), taglie + QStringLiteral(" INTO Taglie;"),
                        QStringLiteral("Taglie (Codice)"), proc);
        }
        {
            auto t = CercaTabella(db, QStringLiteral("TestateOrdiniFiera"));
            AggiungiSeManca(t, QStringLiteral("AreaDescr"), dao::dbText, 30);
            AggiungiSeManca(t, QStringLiteral("AreaDivisa"), dao::dbText, 5);
            AggiungiSeManca(t, QStringLiteral("AreaUM"), dao::dbText, 2);
            AggiungiSeManca(t, QStringLiteral("Gratuito"), dao::dbBoolean);
            AggiungiSeManca(t, QStringLiteral("CodiceTaglia"), dao::dbText, 2);
            AggiungiSeManca(t, QStringLiteral("TaglioMinimo"), dao::dbDouble);
            AggiungiSeManca(t, QStringLiteral("CodiceOperatore"), dao::dbText, 2);
            NonRichiestoEVuotoAmmesso(t, QStringLiteral("CodiceOperatore"), proc);
            const std::pair<const char*, int> campi[] = {{"RiferimentoCliente", 20},
                                                         {"DataConsegna", 8},
                                                         {"DaStampare", 1},
                                                         {"udid", 120},
                                                         {"version", 30}};
            // The widths apply only to columns added now; an existing column keeps its own and is
            // merely opened to the empty text.
            for (const auto& [campo, dim] : campi) {
                AggiungiSeManca(t, QString::fromLatin1(campo), dao::dbText, dim);
                VuotoAmmessoDiretto(t, QString::fromLatin1(campo), proc);
            }
        }
        {
            auto t = CercaTabella(db, QStringLiteral("RigheOrdiniFiera"));
            AggiungiSeManca(t, QStringLiteral("serialColore"), dao::dbText, 12);
            VuotoAmmessoDiretto(t, QStringLiteral("serialColore"), proc);
            // From 15 to 18, the width of the key in Articoli, so that the longest article code
            // fits in an order line.
            AllargaA(db, t, QStringLiteral("articolo"), 18);
        }
        // Asks every field whatever its type. It uses the primitive, which drops refusals
        // silently, so a number or date field that rejects the property does not fill the log.
        auto tuttiVuotoAmmesso = [&](std::optional<dao::TableDef>& t) {
            if (!t) return;
            for (const FieldInfo& f : t->fields())
                if (!f.allowZeroLength)
                    ImpostaProprietaCampo(&*t, f.name, QStringLiteral("AllowZeroLength"), true);
        };
        {
            auto t = CercaTabella(db, QStringLiteral("Agenti"));
            tuttiVuotoAmmesso(t);
        }
        {
            auto t = CercaTabella(db, QStringLiteral("Clienti"));
            // Added before tuttiVuotoAmmesso, so the new column is opened to the empty text
            // together with the old ones.
            AggiungiSeManca(t, QStringLiteral("CodiceIPOD"), dao::dbText, 80);
            tuttiVuotoAmmesso(t);
            AllargaA(db, t, QStringLiteral("cap"), 8);
            auto rs1 = Campo(t, QStringLiteral("ragione_sociale1"));
            if (t && (!rs1 || rs1->effectiveSize() < 35)) {
                // While ragsoc1 stands the engine will not let the field be dropped, and
                // RidimensionaCampo would have to rebuild it. With the index gone, 30 to 35 can be
                // done in place. The index is made again only if the field is there afterwards,
                // and not unique, since two customers may have the same name.
                ProvaMuta([&] { t->deleteIndex(QStringLiteral("ragsoc1")); });
                RidimensionaCampo(db, &*t, QStringLiteral("ragione_sociale1"), 35);
                if (Campo(t, QStringLiteral("ragione_sociale1")))
                    CreaIndice(&*t, QStringLiteral("ragsoc1"), QStringLiteral("ragione_sociale1"), false,
                               false, false);
            }
            AllargaA(db, t, QStringLiteral("ragione_sociale2"), 35);
            AllargaA(db, t, QStringLiteral("indirizzo"), 35);
            // The server looks customers of the mobile app up by this id.
            if (t && Campo(t, QStringLiteral("CodiceIPOD")) && !t->index(QStringLiteral("CodiceIPOD")))
                CreaIndice(&*t, QStringLiteral("CodiceIPOD"), QStringLiteral("CodiceIPOD"), false, false, false);
        }
        {
            auto t = CercaTabella(db, QStringLiteral("Articoli"));
            AggiungiSeManca(t, QStringLiteral("CodiceTaglia"), dao::dbText, 2);
            AggiungiSeManca(t, QStringLiteral("TaglioMinimo"), dao::dbDouble);
            AggiungiSeManca(t, QStringLiteral("SerialEsteso"), dao::dbText, 30);
            VuotoAmmessoPrimitiva(t, QStringLiteral("SerialEsteso"));
            // The server finds an article by its extended barcode at every order line.
            if (t && !t->index(QStringLiteral("SerialEsteso")))
                CreaIndice(&*t, QStringLiteral("SerialEsteso"), QStringLiteral("SerialEsteso"), false, false,
                           false);
        }
        {
            auto t = CercaTabella(db, QStringLiteral("Colori"));
            // The default 0 is given only to a column added in this run. The index further down is
            // tested on its own, so a database that has the column but not the index still gets
            // it.
            if (AggiungiSeManca(t, QStringLiteral("serial"), dao::dbLong, 0))
                ImpostaDiretta(t, QStringLiteral("serial"), QStringLiteral("DefaultValue"),
                               QStringLiteral("0"), proc);
            AllargaA(db, t, QStringLiteral("des_colore"), 20);
            // Colour references of order lines are looked up by serial.
            if (t && Campo(t, QStringLiteral("serial")) && !t->index(QStringLiteral("serial")))
                CreaIndice(&*t, QStringLiteral("serial"), QStringLiteral("serial"), false, false, false);
        }
        // The sample values set the column types, with CLng making cntOrdini a long, and
        // CreaSeManca then deletes the row. The key takes the first four columns, so a customer
        // has at most one row per fair, company and line.
        CreaSeManca(db, QStringLiteral("clientiSchedati"),
                    QStringLiteral("SELECT ' ' AS Manifestazione, ' ' AS Azienda, ' ' AS Linea, '123456789' "
                                   "AS Cliente, '12' AS Mastro,"
                                   "'1234567' AS sotConto,'1234567890' AS Attivita,Space('25') As "
                                   "Localita,Space(30) AS RagioneSociale1,"
                                   "Space(30) AS RagioneSociale2,Space(2) AS Zona,Space(5) AS Agente,'1' AS "
                                   "Lingua, CLng('0') AS cntOrdini "
                                   "INTO clientiSchedati;"),
                    QStringLiteral("clientiSchedati (Manifestazione,Azienda,Linea,Cliente)"), proc);
        CreaSeManca(db, QStringLiteral("AreeVenditaAgenteZona"),
                    QStringLiteral("SELECT ' ' AS Collezione, ' ' AS Agente, ' ' AS Zona, ' ' AS "
                                   "AreaDiVendita INTO AreeVenditaAgenteZona;"),
                    QStringLiteral("AreeVenditaAgenteZona (Collezione,Agente,Zona)"), proc);
        // Adds a group of text columns of one width to a table and allows the empty text in them,
        // old or new. A missing table is passed over, as both helpers accept nullopt.
        // ColoriAlfanumerici needs two calls because its columns are 1 and 20 wide.
        auto aggiungiConVuoto = [&](const QString& tabella, const QStringList& campi, int dim) {
            auto t = CercaTabella(db, tabella);
            for (const QString& campo : campi) {
                AggiungiSeManca(t, campo, dao::dbText, dim);
                VuotoAmmessoPrimitiva(t, campo);
            }
        };
        aggiungiConVuoto(QStringLiteral("ColoriAlfanumerici"), {QStringLiteral("Disegno")}, 1);
        aggiungiConVuoto(QStringLiteral("ColoriAlfanumerici"), {QStringLiteral("des_colore")}, 20);
        aggiungiConVuoto(QStringLiteral("pagamenti"),
                         {QStringLiteral("descrizione_eng"), QStringLiteral("descrizione_fra"),
                          QStringLiteral("descrizione_ted"), QStringLiteral("descrizione_spa")},
                         65);
        aggiungiConVuoto(QStringLiteral("rese"),
                         {QStringLiteral("descr_eng"), QStringLiteral("descr_fra"),
                          QStringLiteral("descr_ted"), QStringLiteral("descr_spa")},
                         30);
        aggiungiConVuoto(
            QStringLiteral("codicicosto"),
            {QStringLiteral("xmlCodiceMagg"), QStringLiteral("rangeDa"), QStringLiteral("rangeA")}, 10);
        aggiungiConVuoto(QStringLiteral("articoli_in_listino"),
                         {QStringLiteral("percMagg"), QStringLiteral("xmlCodiceMagg")}, 10);
        // Tables of the exchange-file imports that older databases lack, made as the layout has them.
        for (const char* nome : {"note", "zone", "Destinazioni", "esposizione", "scadenziario", "giacenze"}) {
            const QString tabella = QString::fromLatin1(nome);
            if (db.hasTable(tabella)) continue;
            for (const schema::TableLayout& t : schema::Layout(schema::DbKind::Kalmir)) {
                if (t.name.compare(tabella, Qt::CaseInsensitive) != 0) continue;
                // The definition is copied from the layout into a new TableDef, so fields and
                // indexes arrive together or not at all. A name the layout does not know matches
                // nothing in the loop and creates nothing.
                Prova(proc, [&] {
                    dao::TableDef def(t.name);
                    for (const dao::FieldInfo& f : t.fields) def.appendField(f);
                    for (const dao::IndexInfo& i : t.indexes) def.appendIndex(i);
                    db.appendTableDef(def);
                });
            }
        }
        // Runs in its own Prova because the function lets refusals out, which would otherwise end
        // the whole upgrade and roll it back.
        Prova(proc, [&] { AssicuraOrdiniCaricati(db); });
        {
            // The next order number reads the largest number of a series over every fair.
            auto t = CercaTabella(db, QStringLiteral("TestateOrdiniFiera"));
            // The primary key leads with Manifestazione, so it cannot find the largest number of a
            // series without reading every fair. Led by Serie, with Numero next, this index has
            // that number at the end of the series.
            if (t && !t->index(QStringLiteral("SerieNumero")))
                Prova(proc, [&] { t->appendIndex(dao::IndexInfo(QStringLiteral("SerieNumero"), QStringLiteral("Serie;Numero"))); });
        }
        {
            // The order search lists and filters a fair's orders by customer, agent and date, newest
            // first: each filter reads its orders already in date order.
            auto t = CercaTabella(db, QStringLiteral("TestateOrdiniFiera"));
            // The columns a filter fixes come first and Data last, so the matching orders lie in
            // the order of Data. FieraData serves the search that gives neither customer nor
            // agent.
            const std::pair<const char*, const char*> indici[] = {
                {"FieraCliente", "Manifestazione;CodiceCliente;Data"},
                {"FieraAgente", "Manifestazione;CodiceAgente;Data"},
                {"FieraData", "Manifestazione;Data"}};
            for (const auto& [nome, campi] : indici)
                if (t && !t->index(QString::fromLatin1(nome)))
                    Prova(proc, [&] {
                        t->appendIndex(dao::IndexInfo(QString::fromLatin1(nome), QString::fromLatin1(campi)));
                    });
        }
        // List codes run on past "9999" ("10000"), so the code columns take five digits.
        for (const char* tabella : {"Testata_listini", "Articoli_in_listino"}) {
            auto t = CercaTabella(db, QString::fromLatin1(tabella));
            auto f = Campo(t, QStringLiteral("Codice"));
            // A width of 4 goes on and 5 or more stops here, so the work is done once. A field
            // that was found also proves that the table was, which is why t is used below without
            // a test.
            if (!f || f->effectiveSize() >= 5) continue;
            // The field's own index goes while the field is rebuilt, then comes back.
            const auto indice = t->index(QStringLiteral("Codice"));
            // indice keeps a copy of the whole definition, so the index returns with its own
            // columns and rules. The base Articoli_in_listino has no index named Codice; there
            // both steps are skipped and only the widening is done.
            if (indice) Prova(proc, [&] { t->deleteIndex(QStringLiteral("Codice")); });
            AllargaA(db, t, QStringLiteral("Codice"), 5);
            if (indice) Prova(proc, [&] { t->appendIndex(*indice); });
        }
        ConfermaModifica(modifica);
    }
    db.close();
}

// ---------------------------------------------------------------- table copy

namespace {

// A missing source is made from the empty company template and brought to the current layout,
// so the copy takes an empty table.
void PreparaOrigine(const QString& percorsoOrigine) {
    const QString host = platform::Paths::toHost(percorsoOrigine);
    // An existing source is not upgraded, just read as it is. When the template or the copy fails
    // nothing is said here, and the failure shows when the caller opens the source.
    if (QFileInfo::exists(host)) return;
    ProvaMuta([&] {
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), host);
        AggiornaDatabaseAzienda(percorsoOrigine);
    });
}

// Returns the name as the source spells it, because the search ignores case and surrounding
// blanks: "clienti" finds a table stored as "Clienti". The copy then uses the stored spelling on
// the source side.
std::optional<QString> NomeInOrigine(dao::Database& origine, const QString& nomeTabella) {
    const QString cercato = nomeTabella.trimmed().toUpper();
    for (const QString& nome : origine.tableNames())
        if (nome.trimmed().toUpper() == cercato) return nome;
    return std::nullopt;
}

}  // namespace

// Copies one table with its indexes into destinazione. Every dao::Error on the way, including the
// one thrown here for a missing table, ends in one box and the answer false. The source indexes
// are read first and its handle closed, because copyTableFrom takes the file by path.
bool ImportaTabella(dao::Database& destinazione, const QString& percorsoOrigine, const QString& nomeTabella) {
    PreparaOrigine(percorsoOrigine);
    const QString host = platform::Paths::toHost(percorsoOrigine);
    try {
        // A file that cannot be written, such as one on a read-only share, is opened read-only
        // instead of failing.
        dao::Database origine =
            dao::Database::open(host, dao::OpenOptions{!QFileInfo(host).isWritable(), false});
        const std::optional<QString> nome = NomeInOrigine(origine, nomeTabella);
        if (!nome)
            throw dao::Error(-2147220904,
                             QStringLiteral("TABELLA INSISTENTE ") + nomeTabella.trimmed().toUpper());
        const std::vector<IndexInfo> indici = origine.tableDef(*nome).indexes();
        origine.close();
        destinazione.copyTableFrom(host, *nome, nomeTabella);
        dao::TableDef t = destinazione.tableDef(nomeTabella);
        // Indexes are added once the rows are in. ignoreNulls is cleared, so rows with a Null key
        // column are indexed too. An index the engine refuses makes the answer false although the
        // rows have already been copied.
        for (const IndexInfo& i : indici) {
            IndexInfo copia = i;
            copia.ignoreNulls = false;
            t.appendIndex(copia);
        }
        return true;
    } catch (const dao::Error& e) {
        platform::Ui::messageBox(e.description(), platform::vbCritical, QStringLiteral("ERRORE"));
        return false;
    }
}

// The lenient counterpart of ImportaTabella: each step is tried on its own and a refusal shows no
// box. It gives no answer, so a caller that needs to know must look at the destination table.
void ImportaTabellaClienti(dao::Database& destinazione, const QString& percorsoOrigine,
                           const QString& nomeTabella) {
    PreparaOrigine(percorsoOrigine);
    const QString host = platform::Paths::toHost(percorsoOrigine);
    std::vector<IndexInfo> indici;
    std::optional<QString> nome;
    ProvaMuta([&] {
        dao::Database origine =
            dao::Database::open(host, dao::OpenOptions{!QFileInfo(host).isWritable(), false});
        nome = NomeInOrigine(origine, nomeTabella);
        if (nome) indici = origine.tableDef(*nome).indexes();
    });
    if (nome) ProvaMuta([&] { destinazione.copyTableFrom(host, *nome, nomeTabella); });
    // Without a table there is nothing to index or fill, for instance when the source could not be
    // read and the destination had none before.
    if (!destinazione.hasTable(nomeTabella)) return;
    const bool clienti = nomeTabella.trimmed().toUpper() == QLatin1String("CLIENTI");
    dao::TableDef t = destinazione.tableDef(nomeTabella);
    for (const IndexInfo& i : indici) {
        IndexInfo copia = i;
        copia.ignoreNulls = false;
        // For Clienti an index led by Serial becomes an ordinary one, neither primary nor unique,
        // so repeated serials do not stop it from being made. The other indexes keep their rules,
        // the primary key on cliente among them.
        if (clienti && !copia.fields.empty() &&
            copia.fields.front().name.trimmed().toUpper() == QLatin1String("SERIAL"))
            copia.unique = copia.primary = false;
        ProvaMuta([&] { t.appendIndex(copia); });
    }
    if (!clienti) return;
    // Customers are read with every text field filled: Nulls become one blank.
    for (const FieldInfo& f : t.fields()) {
        if (f.type != dao::dbText) continue;
        // The field is opened to the empty text first, and the Nulls are filled afterwards. Each
        // text field gets its own UPDATE, so one the engine refuses does not keep the others from
        // being filled.
        if (!f.allowZeroLength)
            ProvaMuta([&] { t.setFieldProperty(f.name, QStringLiteral("AllowZeroLength"), true); });
        const QString campo = dao::Database::quoteName(f.name.trimmed());
        ProvaMuta([&] {
            destinazione.execute(
                QStringLiteral("UPDATE Clienti SET %1 = ' ' WHERE ((( %1 ) Is Null));").arg(campo));
        });
    }
}

}  // namespace ModuleMain

namespace schema {

namespace {
// There is no default branch, so a compiler that checks enum switches can point out a new DbKind
// without a name. Kalmir leaves the switch and takes the name at the end.
const char* NomeModello(DbKind kind) {
    switch (kind) {
        case DbKind::Configurazione:
            return "configurazione.mdb";
        case DbKind::Terminal:
            return "terminal.mdb";
        case DbKind::WorkDb:
            return "workdb.mdb";
        case DbKind::Dwh:
            return "kalmirdwh.mdb";
        case DbKind::Kalmir:
            break;
    }
    return "kalmir.mdb";
}
}  // namespace

QString TemplatePath(DbKind kind) {
    // This is already a host path. The upgrades pass what they receive through Paths::toHost, so
    // toHost has to leave such a path unchanged for EnsureTemplate to work.
    return platform::Paths::windowsDir() + QLatin1Char('/') + QString::fromLatin1(NomeModello(kind));
}

// A template already there is returned as it stands, with the layout of the day it was made. Code
// that copies one and needs the current layout must run the upgrade on the copy, as
// CreaDatabaseAziendaSeManca does.
QString EnsureTemplate(DbKind kind) {
    const QString path = TemplatePath(kind);
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Built aside and moved into place, so a half-made template is never copied. It gets the
    // current layout, so a database copied from it needs no upgrade.
    const QString tmp = path + QStringLiteral(".new");
    // A run that was broken off may have left its .new file behind; it goes first, so that
    // CreateDatabase starts from nothing.
    QFile::remove(tmp);
    CreateDatabase(kind, tmp);
    switch (kind) {
        case DbKind::Configurazione:
            ModuleMain::AggiornaDatabaseConfigurazione(tmp);
            break;
        case DbKind::Terminal:
            ModuleMain::AggiornaDatabaseTerminale(tmp);
            break;
        case DbKind::Kalmir:
        // The warehouse layout starts from the company tables, so both kinds take the company
        // upgrade.
        case DbKind::Dwh:
            ModuleMain::AggiornaDatabaseAzienda(tmp);
            break;
        case DbKind::WorkDb:
            ModuleMain::AggiornaDatabaseLavoro(tmp);
            break;
    }
    // Another program that made the same template meanwhile keeps its own.
    QString motivo;
    int err = 0;
    // NoReplace makes the move fail when the template has appeared in the meantime. That case,
    // EEXIST, is not an error: our copy is removed and the path returned leads to the other
    // program's file. Any other failure also removes our copy, then throws.
    if (!platform::MoveWholeFile(tmp, path, platform::MoveMode::NoReplace, &motivo, &err)) {
        QFile::remove(tmp);
        if (err != EEXIST)
            throw dao::Error(3043, QStringLiteral("Could not create the template '%1': %2").arg(path, motivo));
    }
    return path;
}

// Returns the host path of the work database, copying it from the template when missing. A file
// already there is not upgraded here; AggiornaDatabaseLavoro does that through
// AggiornaStrutturaDatabase.
QString EnsureWorkDb() {
    const QString path = platform::Paths::toHost(ModuleMain::PercorsoDatabaseLavoro());
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    dao::Database::copyFile(EnsureTemplate(DbKind::WorkDb), path);
    return path;
}

}  // namespace schema
