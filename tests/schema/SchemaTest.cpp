/*
 * Exercises the ModuleMain functions that bring databases to their current layout and copy tables
 * between them, running them on real files under the test's own root. A test starts from the older
 * layout, from a template or from tables built by hand, runs the function, then reads the file
 * back through field and index properties or through dumps of layout and rows. Handles are closed
 * before an upgrade reopens the same path. Many tests run a function twice or hand it a partly
 * upgraded file, because repeating a step must do no harm. Message boxes and log lines are checked
 * too, as they are how a refusal becomes visible.
 */
#include "schema/Layout.h"
#include "schema/LayoutCampi.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/RootedTest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <tuple>

using namespace dao;
using testsupport::dumpLayout;
using testsupport::dumpRows;
using testsupport::errorOf;
using testsupport::fieldList;

namespace {

class SchemaTest : public RootedTest {
protected:
    // A database of the given kind at a Windows path, made from its template.
    QString fromTemplate(schema::DbKind kind, const QString& windowsPath) {
        const QString h = host(windowsPath);
        Database::copyFile(schema::EnsureTemplate(kind), h);
        return h;
    }

    // A database of the given kind with the layout older installations had.
    QString fromBaseLayout(schema::DbKind kind, const QString& windowsPath) {
        const QString h = host(windowsPath);
        schema::CreateDatabase(kind, h);
        return h;
    }

    // The small table behind the tests of the field functions. Its contents are chosen for them:
    // Codice is under the primary key, the first Nome fills its 17 characters exactly, the second
    // is empty text, and Qta holds the value 2 twice, which rules out a unique index.
    static Database smallTable(const QString& path) {
        Database db = Database::create(path);
        TableDef t("T");
        t.appendField(FieldInfo("Codice", dbText, 5));
        // Carries all three properties a rebuild could lose: empty text allowed, required, and a
        // default. The default is an expression, so its own quotes belong to it.
        t.appendField(FieldInfo("Nome", dbText, 17).zeroLength().req().def("\"?\""));
        t.appendField(FieldInfo("Qta", dbLong));
        t.appendIndex(IndexInfo("PrimaryKey", "Codice", true, true));
        db.appendTableDef(t);
        db.execute("INSERT INTO T VALUES ('a', 'seventeen chars..', 1), ('b', '', 2), ('c', 'x', 2)");
        return db;
    }
};

// First eight calls that must change nothing, then calls of the same functions with acceptable
// arguments, which shows that the refusals come from the arguments and not from functions that do
// nothing.
TEST_F(SchemaTest, FieldPrimitivesSkipWhatTheEngineRefuses) {
    Database db = smallTable(root() + "/p.mdb");
    TableDef t = db.tableDef("T");
    const QString before = dumpLayout(db);
    ModuleMain::ModificaCampo(&t, "APPEND", "Nome", dbText, 3);   // exists already
    ModuleMain::ModificaCampo(&t, "append", "Nuovo", dbText, 3);  // action is case-sensitive
    ModuleMain::ModificaCampo(&t, "DELETE", "Nessuno");
    ModuleMain::ImpostaProprietaCampo(&t, "Qta", "AllowZeroLength", true);  // not for numbers
    ModuleMain::ImpostaProprietaCampo(&t, "Nessuno", "AllowZeroLength", true);
    ModuleMain::RidimensionaCampo(db, &t, "Nessuno", 30);
    ModuleMain::ModificaCampo(nullptr, "APPEND", "X", dbText, 3);  // table not found
    ModuleMain::CreaIndice(&t, "U", "Qta", false, true, false);    // repeated values refuse a unique index
    // One comparison for all eight calls above, so a failure here does not tell which of them
    // touched the table. The dump was taken before the first call.
    EXPECT_EQ(dumpLayout(db), before);
    EXPECT_TRUE(boxTexts().isEmpty());

    // The same field as in the refused call, now without uniqueness: the repeated 2 is no obstacle
    // to a plain index.
    ModuleMain::CreaIndice(&t, "Qta", "Qta", false, false, false);
    ASSERT_TRUE(t.index("Qta"));
    EXPECT_FALSE(t.index("Qta")->unique);
    ModuleMain::ModificaCampo(&t, "APPEND", "Nuovo", dbText, 3);
    // No width is given, so the field must get kDefaultTextSize, while Nuovo keeps the 3 it was
    // given.
    ModuleMain::ModificaCampo(&t, "APPEND", "Largo", dbText);
    EXPECT_EQ(t.field("Nuovo")->effectiveSize(), 3);
    EXPECT_EQ(t.field("Largo")->effectiveSize(), kDefaultTextSize);
    ModuleMain::ModificaCampo(&t, "DELETE", "Nuovo");
    EXPECT_FALSE(t.hasField("Nuovo"));
}

TEST_F(SchemaTest, ReadOnlyTableShowsOneBoxPerCall) {
    // The handle that created the file is closed before the file is opened again for reading only.
    smallTable(root() + "/p.mdb").close();
    Database db = Database::open(root() + "/p.mdb", OpenOptions{true, false});
    TableDef t = db.tableDef("T");
    const QString before = dumpLayout(db);
    ModuleMain::ModificaCampo(&t, "APPEND", "Nuovo", dbText, 3);
    // Nome accepts empty text at this point and is 17 wide, so this call and the next both ask for
    // a real change and cannot pass as having nothing to do.
    ModuleMain::ImpostaProprietaCampo(&t, "Nome", "AllowZeroLength", false);
    ModuleMain::RidimensionaCampo(db, &t, "Nome", 30);
    ModuleMain::CreaIndice(&t, "Qta", "Qta", false, false, false);  // no test, no box: just refused
    // Three equal texts for the first three calls; the trailing space is part of the message. The
    // index call adds none.
    EXPECT_EQ(boxTexts(), QStringList(3, "Tabella T non aggiornabile "));
    for (const auto& box : ui->messageBoxes()) {
        EXPECT_EQ(box.title, frame::TitoloProgramma());
        // Tests the one bit, so the style may carry other flags beside it.
        EXPECT_TRUE(box.style & platform::vbSystemModal);
    }
    EXPECT_EQ(dumpLayout(db), before);
}

TEST_F(SchemaTest, ResizeKeepsValuesPlaceAndProperties) {
    Database db = smallTable(root() + "/p.mdb");
    TableDef t = db.tableDef("T");
    const QString rows = dumpRows(db, "T");
    // One character more than the 17 the field has, the smallest possible widening.
    ModuleMain::RidimensionaCampo(db, &t, "Nome", 18);
    auto f = t.field("Nome");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->effectiveSize(), 18);
    // Positions count from 0, so the second field must still report 1; a field dropped and added
    // again at the end would report 2.
    EXPECT_EQ(f->ordinalPosition, 1);
    EXPECT_TRUE(f->allowZeroLength);
    EXPECT_TRUE(f->required);
    EXPECT_EQ(f->defaultValue, "\"?\"");
    EXPECT_FALSE(t.hasField("tmpField"));
    EXPECT_EQ(dumpRows(db, "T"), rows);
    // Entries read name:type:width, with 10 for text and 4 for a long number. The neighbours are
    // listed too, as the resize must not move them.
    EXPECT_EQ(fieldList(db, "T"), QStringList({"Codice:10:5", "Nome:10:18", "Qta:4:4"}));
    // The checks came back with the field.
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE T SET Nome = NULL"); }), errRequired);
    // The value has 19 characters, one more than the new width of 18, so the new limit is shown to
    // be enforced and not only reported.
    EXPECT_EQ(errorOf([&] { db.execute("UPDATE T SET Nome = '1234567890123456789'"); }), errFieldTooSmall);
}

// A narrower text or a number field cannot be changed where it stands: the field is rebuilt
// through a copy, and every value, the place and the properties come back.
TEST_F(SchemaTest, ResizeThroughTheCopyKeepsEveryValue) {
    struct Caso {
        const char* campo;
        int dimensione;
        const char* atteso;
    };
    // The longest Nome, 'dieci car.', has exactly 10 characters and so just fits the narrower
    // field. Qta is given the width it already has, since the point of that case is the rebuild of
    // a number field.
    const Caso casi[] = {
        {"Nome", 10, "Nome:10:10"},
        {"Qta", 4, "Qta:4:4"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.campo);
        // Both cases use the same file name, so the file left by the first must go before the
        // second creates its own.
        QFile::remove(root() + "/c.mdb");
        Database db = Database::create(root() + "/c.mdb");
        {
            // The inner block keeps this description apart from the t fetched from the database
            // further down, which is the one handed to the resize.
            TableDef t("T");
            t.appendField(FieldInfo("Codice", dbText, 5));
            t.appendField(FieldInfo("Nome", dbText, 17).zeroLength());
            t.appendField(FieldInfo("Qta", dbLong));
            t.appendIndex(IndexInfo("PrimaryKey", "Codice", true, true));
            db.appendTableDef(t);
        }
        // The rows mix full values, empty text, NULL and a negative number. Empty text and NULL
        // must stay distinct after the copy, which comparing the dumps checks.
        db.execute("INSERT INTO T VALUES ('a', 'uno', 1), ('b', '', 20), ('c', 'dieci car.', NULL), ('d', NULL, -7)");
        const QString righe = dumpRows(db, "T");
        TableDef t = db.tableDef("T");
        ModuleMain::RidimensionaCampo(db, &t, c.campo, c.dimensione);
        EXPECT_EQ(dumpRows(db, "T"), righe);
        EXPECT_TRUE(fieldList(db, "T").contains(c.atteso)) << fieldList(db, "T").join(' ').toStdString();
        // Nome is the second field and Qta the third, counted from 0, and each must return to its
        // own place after the rebuild.
        EXPECT_EQ(t.field(c.campo)->ordinalPosition, QString(c.campo) == "Nome" ? 1 : 2);
        EXPECT_TRUE(t.field("Nome")->allowZeroLength);
        EXPECT_FALSE(t.hasField("tmpField"));
        // A refused resize writes a log line, so an empty log confirms that the resize really took
        // place; for Qta the unchanged layout alone would not show it.
        EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
        db.close();
    }
}

// Codice belongs to the primary key, which makes the engine refuse the change. The function must
// then leave nothing half done: neither the layout, where a leftover helper field would show, nor
// the rows may differ.
TEST_F(SchemaTest, ResizeOfAnIndexedFieldLeavesTheTableAsItWas) {
    Database db = smallTable(root() + "/p.mdb");
    TableDef t = db.tableDef("T");
    const QString layout = dumpLayout(db), rows = dumpRows(db, "T");
    ModuleMain::RidimensionaCampo(db, &t, "Codice", 10);
    EXPECT_EQ(dumpLayout(db), layout);
    EXPECT_EQ(dumpRows(db, "T"), rows);
    // The refusal is noted, by the step that made it.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines.first().startsWith("ModuleMain.RidimensionaCampo: ERRORE ")) << logLines.first().toStdString();
}

// ------------------------------------------------------------ terminal database

// The terminal layout as the upgrade must leave it, written out here on its own, so a step the
// upgrade skips shows on the old layout and on the template alike.
TEST_F(SchemaTest, TerminalLayoutEndsAsWrittenOut) {
    // A smaller form than the one in LayoutAttesoTest: there is no default value and no required
    // flag, and the empty-text rule can only be demanded, not forbidden.
    struct Campo {
        const char* tabella;
        const char* campo;
        int tipo;
        int dimensione;  // 0: the engine's own width for a text given none
        bool vuotoAmmesso;
    };
    const Campo campi[] = {
        {"Articoli", "magazzino", dbText, 0, false},
        {"Articoli", "CodiceTaglia", dbText, 0, false},
        {"Prezzi", "des_costo", dbText, 10, true},
        {"Prezzi", "percMagg", dbText, 10, true},
        {"Prezzi", "xmlCodiceMagg", dbText, 10, true},
        {"Scarico", "CodiceOperatore", dbText, 2, true},
        {"Scarico", "TipoQta", dbText, 2, false},
        {"Scarico", "Raggruppamento", dbText, 10, true},
        {"Operatori", "Codice", dbText, 2, true},
        {"Operatori", "Nominativo", dbText, 0, true},
    };
    // The complete Parametri table, fifteen text fields with their widths. Order counts, because
    // the list is compared as a whole with fieldList.
    const char* parametri[][2] = {{"Azienda", "2"},           {"DescrizioneAzienda", "14"}, {"GestioneSerie", "1"},
                                  {"GestioneAccoppiati", "1"}, {"GestioneCC", "1"},          {"GestioneSerieAlfa", "1"},
                                  {"SegnalazioneScelte", "4"}, {"F1", "1"},                  {"F2", "1"},
                                  {"F3", "1"},                 {"GestioneCntArtCol", "1"},   {"Lingua", "1"},
                                  {"Filler", "9"},             {"CR", "1"},                  {"LF", "1"}};
    struct Indice {
        const char* tabella;
        const char* nome;
        const char* campi;
        bool primario;
    };
    const Indice indici[] = {
        {"Scarico", "Azienda/Linea/Raggruppamento", "Azienda,Linea,Raggruppamento", false},
        {"Parametri", "PrimaryKey", "Azienda", true},
        {"Operatori", "PrimaryKey", "Codice", true},
    };
    // The helper returns the host path of the file, while the upgrade on the next line is given
    // the Windows path; both lead to the same database.
    const QString vecchio = fromBaseLayout(schema::DbKind::Terminal, "C:\\KALMIR\\ORVELPRO\\terminal.mdb");
    ModuleMain::AggiornaDatabaseTerminale("C:\\KALMIR\\ORVELPRO\\terminal.mdb");
    for (const QString& percorso : {vecchio, schema::EnsureTemplate(schema::DbKind::Terminal)}) {
        SCOPED_TRACE(percorso.toStdString());
        Database db = Database::open(percorso, OpenOptions{true, false});
        for (const Campo& c : campi) {
            SCOPED_TRACE(std::string(c.tabella) + "." + c.campo);
            ASSERT_TRUE(db.hasTable(c.tabella));
            const auto f = db.tableDef(c.tabella).field(c.campo);
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(f->type, c.tipo);
            if (c.dimensione > 0) {
                EXPECT_EQ(f->effectiveSize(), c.dimensione);
            }
            // False means that nothing is asked, not that empty text must be refused.
            if (c.vuotoAmmesso) {
                EXPECT_TRUE(f->allowZeroLength);
            }
            // Bites only for the listed Scarico fields other than TipoQta, that is CodiceOperatore
            // and Raggruppamento, which must not be required. For all other rows the condition is
            // false from the start and the check passes.
            EXPECT_FALSE(f->required && QString(c.tabella) == "Scarico" && QString(c.campo) != "TipoQta");
        }
        QStringList attesi;
        // Builds the same form that fieldList returns, for example "Azienda:10:2" for the first
        // pair.
        for (const auto& [nome, larghezza] : parametri) attesi << QString("%1:%2:%3").arg(nome).arg(dbText).arg(larghezza);
        EXPECT_EQ(fieldList(db, "Parametri"), attesi);
        for (const Indice& i : indici) {
            SCOPED_TRACE(std::string(i.tabella) + "." + i.nome);
            const auto idx = db.tableDef(i.tabella).index(i.nome);
            ASSERT_TRUE(idx.has_value());
            QStringList nomi;
            for (const auto& f : idx->fields) nomi << f.name;
            // The names are joined in index order, so the right fields in the wrong order fail.
            EXPECT_EQ(nomi.join(','), QString(i.campi));
            EXPECT_EQ(idx->primary, i.primario);
            EXPECT_EQ(idx->unique, i.primario);
        }
    }
}

// Starts from the older layout, upgrades it, and upgrades it once more. The second run must leave
// the layout as it is but must clear the rows of Parametri.
TEST_F(SchemaTest, TerminalUpgradeFromTemplateAndAgain) {
    const QString h = fromBaseLayout(schema::DbKind::Terminal, "C:\\KALMIR\\ORVELPRO\\terminal.mdb");
    ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
    Database db = Database::open(h);
    EXPECT_EQ(fieldList(db, "Parametri"),
              QStringList({"Azienda:10:2", "DescrizioneAzienda:10:14", "GestioneSerie:10:1",
                           "GestioneAccoppiati:10:1", "GestioneCC:10:1", "GestioneSerieAlfa:10:1",
                           "SegnalazioneScelte:10:4", "F1:10:1", "F2:10:1", "F3:10:1",
                           "GestioneCntArtCol:10:1", "Lingua:10:1", "Filler:10:9", "CR:10:1", "LF:10:1"}));
    EXPECT_TRUE(db.tableDef("Parametri").index("PrimaryKey")->ignoreNulls);
    auto idx = db.tableDef("Scarico").index("Azienda/Linea/Raggruppamento");
    ASSERT_TRUE(idx);
    EXPECT_EQ(idx->fieldNames(), QStringList({"Azienda", "Linea", "Raggruppamento"}));
    EXPECT_FALSE(idx->unique);
    EXPECT_EQ(db.tableDef("Scarico").field("TipoQta")->effectiveSize(), 2);
    EXPECT_TRUE(db.tableDef("Prezzi").field("des_costo")->allowZeroLength);
    EXPECT_TRUE(db.hasTable("Operatori"));
    // Without this row the count of 0 after the second run would prove nothing, as the table could
    // have been empty all along.
    db.execute("INSERT INTO Parametri (Azienda) VALUES ('01')");
    const QString layout = dumpLayout(db);
    // The layout is kept as text, so the file can be closed for the next run and compared after it
    // is opened again.
    db.close();

    ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
    db = Database::open(h);
    EXPECT_EQ(dumpLayout(db), layout);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Parametri").toInt(), 0);  // emptied at every start
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A hand-made file with traits the upgrade must cope with: a TipoQta only one character wide, a
// required CodiceOperatore, an index under another name, and an Operatori table with a foreign
// layout. Prezzi and Articoli are absent.
TEST_F(SchemaTest, TerminalUpgradeOfAnOldStagingTable) {
    const QString h = host("C:\\KALMIR\\ORVELPRO\\terminal.mdb");
    {
        Database db = Database::create(h);
        TableDef s("Scarico");
        s.appendField(FieldInfo("Azienda", dbText, 2));
        s.appendField(FieldInfo("Linea", dbText, 2));
        s.appendField(FieldInfo("TipoQta", dbText, 1));
        s.appendField(FieldInfo("CodiceOperatore", dbText, 2).req());
        s.appendField(FieldInfo("Qta", dbText, 5));
        s.appendIndex(IndexInfo("Azienda/Linea/RaggrArt", "Azienda;Linea"));
        db.appendTableDef(s);
        db.execute("INSERT INTO Scarico VALUES ('01', 'AA', 'M', '07', '12'), ('02', 'BB', 'P', '08', '3')");
        TableDef o("Operatori");
        o.appendField(FieldInfo("Id", dbLong));
        db.appendTableDef(o);
    }
    ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
    Database db = Database::open(h);
    // The quantity type is widened in its place, and choices not yet processed keep it.
    EXPECT_EQ(fieldList(db, "Scarico").mid(0, 5), QStringList({"Azienda:10:2", "Linea:10:2", "TipoQta:10:2",
                                                               "CodiceOperatore:10:2", "Qta:10:5"}));
    EXPECT_EQ(db.scalar("SELECT group_concat(TipoQta, ',') FROM Scarico").toString(), "M,P");
    auto op = db.tableDef("Scarico").field("CodiceOperatore");
    // The field already existed, so the upgrade has to loosen it in place: no longer required, and
    // open to empty text.
    EXPECT_FALSE(op->required);
    EXPECT_TRUE(op->allowZeroLength);
    // The index found in the file stays beside the one the upgrade adds; it is not replaced.
    EXPECT_TRUE(db.tableDef("Scarico").index("Azienda/Linea/RaggrArt"));
    EXPECT_TRUE(db.tableDef("Scarico").index("Azienda/Linea/Raggruppamento"));
    EXPECT_EQ(fieldList(db, "Operatori"), QStringList({"Id:4:4"}));  // an existing table is left alone
    // The upgrade changes these tables where it finds them but does not create them when they are
    // absent.
    EXPECT_FALSE(db.hasTable("Prezzi"));
    EXPECT_FALSE(db.hasTable("Articoli"));
}

// ------------------------------------------------------------ configuration database

TEST_F(SchemaTest, ConfigurationUpgrade) {
    const QString h =
        fromBaseLayout(schema::DbKind::Configurazione, "C:\\KALMIR\\ORVELPRO\\configurazione.mdb");
    {
        // An older file already had one of the switches, with its own default.
        Database db = Database::open(h);
        // Set to True, unlike the False that the upgrade gives a switch it adds itself. The checks
        // below expect True to survive, so an existing field must not be given a new default.
        db.tableDef("ParametriPerAzienda/Manifestazione")
            .appendField(FieldInfo("obb_nazione", dbBoolean).def("True"));
        // Required, unlike the footer fields the upgrade adds, so a later look at the flag tells
        // whether an existing field was left alone.
        db.tableDef("ParametriPerAzienda/ManifestazioneLinea")
            .appendField(FieldInfo("PieDiPaginaItaBis1", dbMemo).req());
    }
    ModuleMain::AggiornaDatabaseConfigurazione(ModuleMain::PercorsoDatabaseConfigurazione());
    Database db = Database::open(h);
    TableDef ios = db.tableDef("configurazioneIOS");
    EXPECT_EQ(fieldList(db, "configurazioneIOS"),
              QStringList({"attributo:10:255", "descrizione:10:255", "valore:10:255"}));
    EXPECT_TRUE(ios.field("attributo")->required);
    EXPECT_FALSE(ios.field("attributo")->allowZeroLength);
    EXPECT_TRUE(ios.field("valore")->allowZeroLength);
    EXPECT_TRUE(ios.index("PrimaryKey")->primary);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM configurazioneIOS").toInt(), 0);
    TableDef gen = db.tableDef("ParametriPerAzienda/Manifestazione");
    EXPECT_EQ(gen.field("obb_agente")->defaultValue, "False");
    // Next to it obb_agente, added by the upgrade, has False; the pair shows that only the missing
    // switch received the standard default.
    EXPECT_EQ(gen.field("obb_nazione")->defaultValue, "True");
    EXPECT_EQ(gen.field("GestioneColoriAlfaNumerici")->type, dbBoolean);
    TableDef stampa = db.tableDef("ParametriPerAzienda/ManifestazioneLinea");
    EXPECT_TRUE(stampa.field("PieDiPaginaItaBis1")->required);
    EXPECT_FALSE(stampa.field("PieDiPaginaSpaBis2")->required);
    EXPECT_TRUE(stampa.field("PieDiPaginaSpaBis2")->allowZeroLength);
    EXPECT_EQ(db.tableDef("Manifestazioni").field("Scadenza")->effectiveSize(), 8);

    // The settings table's columns are set right at every start.
    ios.setFieldProperty("attributo", "Required", false);
    ios.setFieldProperty("valore", "AllowZeroLength", false);
    // Taken after the two changes and not before, so it records the wrong state; the last check of
    // the test then demands that the upgrade moved the layout away from it.
    const QString layoutBefore = dumpLayout(db);
    db.close();
    ModuleMain::AggiornaDatabaseConfigurazione(ModuleMain::PercorsoDatabaseConfigurazione());
    db = Database::open(h);
    EXPECT_TRUE(db.tableDef("configurazioneIOS").field("attributo")->required);
    EXPECT_TRUE(db.tableDef("configurazioneIOS").field("valore")->allowZeroLength);
    EXPECT_NE(dumpLayout(db), layoutBefore);
}

// ------------------------------------------------------------ report work database

TEST_F(SchemaTest, WorkDatabaseUpgrade) {
    const QString h = fromBaseLayout(schema::DbKind::WorkDb, ModuleMain::PercorsoDatabaseLavoro());
    {
        // The rows are put in before the upgrade so that what it empties and what it does to
        // stored values can be seen afterwards.
        Database db = Database::open(h);
        db.execute("INSERT INTO TR_RigheOfferte (Articolo, Colore) VALUES ('A', 'rosso')");
        db.execute("INSERT INTO TR_TestataOfferte (Intestazione) VALUES ('x')");
        db.execute("INSERT INTO TR_SchedaCliente (Codice_Cliente, Telefono) VALUES ('1', '0123')");
    }
    // The position is read from the older file, so the test needs no fixed number; the lambda also
    // ends its database handle before the upgrade starts.
    const int colorePos = [&] {
        Database db = Database::open(h);
        return db.tableDef("TR_RigheOfferte").field("Colore")->ordinalPosition;
    }();
    ModuleMain::AggiornaDatabaseLavoro(ModuleMain::PercorsoDatabaseLavoro());
    Database db = Database::open(h);
    // The upgrade clears both report tables, so the rows put in above must be gone.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TR_RigheOfferte").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TR_TestataOfferte").toInt(), 0);
    auto colore = db.tableDef("TR_RigheOfferte").field("Colore");
    EXPECT_EQ(colore->effectiveSize(), 40);
    EXPECT_EQ(colore->ordinalPosition, colorePos);
    EXPECT_EQ(db.tableDef("TR_RigheOfferte").field("SerieRaggruppate")->defaultValue, "\" \"");
    // Asked for as Tema but stored as tema: the lookup ignores case, while the name keeps the
    // spelling it was created with.
    EXPECT_EQ(db.tableDef("TR_RigheOfferte").field("Tema")->name, "tema");
    const QStringList card = fieldList(db, "TR_SchedaCliente");
    // TELEFONO and FAX are expected as the last two fields, in that order, each 30 wide.
    EXPECT_TRUE(card.endsWith("FAX:10:30"));
    EXPECT_EQ(card[card.size() - 2], "TELEFONO:10:30");
    // The '0123' stored before the upgrade must not come back from this field: unlike the resize
    // tests, no value is carried over here.
    EXPECT_TRUE(isNull(db.scalar("SELECT TELEFONO FROM TR_SchedaCliente")));
    EXPECT_TRUE(db.tableDef("TR_SchedaCliente").field("stagione_3")->allowZeroLength);
    EXPECT_EQ(db.tableDef("TR_RigheOfferte_Conf").field("QtaTaglia15")->type, dbLong);
    EXPECT_TRUE(db.tableDef("TR_RigheOfferte_Conf").index("PrimaryKey")->primary);
    // The code and fifteen size columns.
    EXPECT_EQ(db.tableDef("TR_Taglie").fields().size(), 16u);
    // The table was emptied by the upgrade, so this is its one row and the query below must read
    // it. The row leaves out SerieRaggruppate and must get a single space: the quotes in the
    // stored default mark a text and are not part of the value.
    db.execute("INSERT INTO TR_RigheOfferte (Articolo) VALUES ('B')");
    EXPECT_EQ(db.scalar("SELECT SerieRaggruppate FROM TR_RigheOfferte").toString(), " ");
    const QString layout = dumpLayout(db);
    db.close();
    ModuleMain::AggiornaDatabaseLavoro(ModuleMain::PercorsoDatabaseLavoro());
    EXPECT_EQ(dumpLayout(h), layout);
}

// Puts a missing, an unreadable and a usable database side by side and runs the shared upgrade
// once. Trouble with one of them must not keep the usable one from being upgraded.
TEST_F(SchemaTest, SharedUpgradeGoesOnPastAMissingOrBrokenDatabase) {
    // No terminal database, a damaged configuration database, a good work database.
    const QString conf = host("C:\\KALMIR\\ORVELPRO\\configurazione.mdb");
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 equal bytes, which cannot be opened as a database. The same bytes are compared at the
    // end, so the upgrade may neither repair nor replace the file.
    f.write(QByteArray(4096, '\x7f'));
    f.close();
    const QString work = fromBaseLayout(schema::DbKind::WorkDb, ModuleMain::PercorsoDatabaseLavoro());
    ModuleMain::AggiornaStrutturaDatabase();
    EXPECT_TRUE(Database::open(work).hasTable("TR_Taglie"));
    // A database that is not there must not be created as a by-product of the upgrade.
    EXPECT_FALSE(QFileInfo::exists(host("C:\\KALMIR\\ORVELPRO\\terminal.mdb")));
    QFile g(conf);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray(4096, '\x7f'));  // left as it was
    // The failures go to the log and not to a message box, so a start with damaged files is not
    // held up by a dialogue.
    EXPECT_GE(logLines.size(), 2);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// ------------------------------------------------------------ company databases

TEST_F(SchemaTest, CompanyUpgradeFromOldLayoutAndFromTemplateAgree) {
    // Company 01 gets the template and company 02 the older layout with data. Both go through the
    // same upgrade and must end with identical layouts, whatever the older one already contained.
    const QString fresh = fromTemplate(schema::DbKind::Kalmir, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb");
    const QString old = fromBaseLayout(schema::DbKind::Kalmir, "C:\\KALMIR\\ORVELPRO\\Azienda02\\kalmir.mdb");
    {
        // The older database holds data and already has some of the later changes.
        Database db = Database::open(old);
        db.execute(
            "INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2, cap, Fax) VALUES (?, ?, ?, ?, "
            "NULL)",
            {"000000001", "Tessitura Rossi", "Spa", "20100"});
        db.execute("INSERT INTO Clienti (cliente, ragione_sociale1, cap) VALUES (?, ?, ?)",
                   {"000000002", "Filati Bianchi", "10100"});
        // SELECT INTO creates the table from the two converted values and also leaves a row of
        // zeros in it, which the next statement deletes. Only the row (5, 6) should be there when
        // the upgrade runs.
        db.execute("SELECT CLng('0') AS Serial, CLng('0') AS Componente INTO Temi");
        db.execute("DELETE FROM Temi");
        db.execute("CREATE UNIQUE INDEX PrimaryKey ON Temi (Serial, Componente) WITH PRIMARY");
        db.execute("INSERT INTO Temi VALUES (5, 6)");
        // A field the upgrade would add itself is already present, so that step must pass over it
        // without an error and without disturbing the final order.
        db.tableDef("TestateOrdiniFiera").appendField(FieldInfo("AreaDescr", dbText, 30));
    }
    // The second company is given as "2" although its folder is Azienda02, so the upgrade has to
    // pad the code to two digits; otherwise the older file would stay as it was.
    ModuleMain::AggiornaDatabaseAziende({"01", "2"});
    EXPECT_EQ(dumpLayout(old), dumpLayout(fresh));
    Database db = Database::open(old);
    EXPECT_EQ(db.scalar("SELECT ragione_sociale1 FROM Clienti WHERE cliente = '000000002'").toString(),
              "Filati Bianchi");
    // The row put into Temi earlier: an existing table must not be emptied or made anew.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Temi").toInt(), 1);
    auto rs1 = db.tableDef("Clienti").field("ragione_sociale1");
    EXPECT_EQ(rs1->effectiveSize(), 35);
    auto ragsoc = db.tableDef("Clienti").index("ragsoc1");
    ASSERT_TRUE(ragsoc);
    EXPECT_EQ(ragsoc->fieldNames(), QStringList({"ragione_sociale1"}));
    EXPECT_FALSE(ragsoc->unique);
    EXPECT_EQ(db.tableDef("Clienti").field("cap")->effectiveSize(), 8);
    EXPECT_EQ(db.tableDef("RigheOrdiniFiera").field("articolo")->effectiveSize(), 18);
    EXPECT_EQ(db.tableDef("Colori").field("serial")->defaultValue, "0");
    EXPECT_EQ(db.tableDef("Colori").field("des_colore")->effectiveSize(), 20);
    // Runs over the stored fields and not over a list of names, so a text field added to Clienti
    // later is covered as well.
    for (const auto& f : db.tableDef("Clienti").fields()) {
        if (f.type == dbText) {
            EXPECT_TRUE(f.allowZeroLength) << f.name.toStdString();
        }
    }
    EXPECT_FALSE(db.tableDef("TestateOrdiniFiera").field("AreaDivisa")->allowZeroLength);
    EXPECT_TRUE(db.tableDef("TestateOrdiniFiera").field("udid")->allowZeroLength);
    EXPECT_EQ(db.tableDef("TestateOrdiniFiera").field("udid")->effectiveSize(), 120);
    EXPECT_TRUE(db.tableDef("clientiSchedati").index("PrimaryKey")->primary);
    EXPECT_EQ(db.tableDef("clientiSchedati").field("cntOrdini")->type, dbLong);
    EXPECT_EQ(db.tableDef("pagamenti").field("descrizione_spa")->effectiveSize(), 65);
    EXPECT_TRUE(boxTexts().isEmpty());

    // A second run changes nothing.
    const QString layout = dumpLayout(db), rows = dumpRows(db, "Clienti");
    db.close();
    // This time a single company is upgraded by its path, which must name the same file that the
    // run over the company codes has already treated.
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("02"));
    db = Database::open(old);
    EXPECT_EQ(dumpLayout(db), layout);
    EXPECT_EQ(dumpRows(db, "Clienti"), rows);
}

// Shows where the upgrade draws the line: tables it makes whole are created even in a sparse file,
// while tables it merely changes, such as Clienti and Articoli, are not invented when absent.
TEST_F(SchemaTest, CompanyUpgradeOfPartialDatabases) {
    // Company 01 has no database at all; company 02 lacks Clienti and Articoli.
    const QString h = host("C:\\KALMIR\\ORVELPRO\\Azienda02\\kalmir.mdb");
    {
        Database db = Database::create(h);
        TableDef t("TestateOrdiniFiera");
        t.appendField(FieldInfo("Manifestazione", dbLong));
        t.appendField(FieldInfo("CodiceOperatore", dbText, 2).req());
        db.appendTableDef(t);
        TableDef c("Colori");
        c.appendField(FieldInfo("Colore", dbText, 12));
        // The 7 differs from the 0 the upgrade gives a serial field it adds, so finding 7
        // afterwards shows that the existing default was kept.
        c.appendField(FieldInfo("serial", dbLong).def("7"));
        // Wider than the 20 asked for by the upgrade. It must stay at 25, because narrowing it
        // could cut stored names.
        c.appendField(FieldInfo("des_colore", dbText, 25));
        db.appendTableDef(c);
    }
    ModuleMain::AggiornaDatabaseAziende({"01", "02"});
    EXPECT_FALSE(QFileInfo::exists(host("C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb")));
    Database db = Database::open(h);
    EXPECT_FALSE(db.hasTable("Clienti"));
    EXPECT_FALSE(db.hasTable("Articoli"));
    EXPECT_TRUE(db.hasTable("Temi"));
    EXPECT_TRUE(db.hasTable("AreeVenditaAgenteZona"));
    // Created as required above; the upgrade must relax the existing field and not only set the
    // flags on fields it adds.
    auto op = db.tableDef("TestateOrdiniFiera").field("CodiceOperatore");
    EXPECT_FALSE(op->required);
    EXPECT_TRUE(op->allowZeroLength);
    EXPECT_EQ(db.tableDef("Colori").field("serial")->defaultValue, "7");
    EXPECT_EQ(db.tableDef("Colori").field("des_colore")->effectiveSize(), 25);  // wide enough already
    // Manifestazione and CodiceOperatore were in the file and the upgrade adds eleven more fields.
    // A count of 14 would mean that CodiceOperatore had been added twice.
    EXPECT_EQ(fieldList(db, "TestateOrdiniFiera").size(), 13);                  // CodiceOperatore was there
}

// The server's record of stored uploaded orders: made by the upgrade, one row per order of an
// upload, left as it is when it is there.
TEST_F(SchemaTest, CompanyUpgradeMakesTheUploadedOrdersRecord) {
    const QString windows = "C:\\KALMIR\\ORVELPRO\\Azienda02\\kalmir.mdb";
    const QString old = fromBaseLayout(schema::DbKind::Kalmir, windows);
    EXPECT_FALSE(Database::open(old).hasTable("OrdiniCaricati"));
    ModuleMain::AggiornaDatabaseAzienda(windows);
    Database db = Database::open(old);
    ASSERT_TRUE(db.hasTable("OrdiniCaricati"));
    // Only Numero is left open, so both inserts share Impronta and Posizione. The second must fail
    // on that key even though its order number is different.
    const QString inserisci = "INSERT INTO OrdiniCaricati (Impronta, Posizione, Udid, NomeFile, Manifestazione, Serie, "
                              "Numero) VALUES ('ab12', '1.1', 'DEV1', 'Ordine_a_b_c_d.xml', 3, 'A', ?)";
    db.execute(inserisci, {7});
    // The engine reports the duplicate by throwing. If nothing is thrown, ADD_FAILURE marks the
    // test as failed, and the number check makes sure the refusal is about the key and not about
    // something else.
    try {
        db.execute(inserisci, {8});
        ADD_FAILURE() << "the same order of the same upload recorded twice";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errDuplicateKey);
    }
    // Called with the table already in place, the function must report success and leave the
    // stored row alone, as the next two checks confirm.
    EXPECT_TRUE(ModuleMain::AssicuraOrdiniCaricati(db));
    EXPECT_EQ(db.scalar("SELECT Numero FROM OrdiniCaricati").toInt(), 7);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM OrdiniCaricati").toInt(), 1);
}

// An older record without the column of the owed confirmation gets it from the upgrade, each row
// owed as the rule of before had it (copies asked for and a header not marked printed); a settled
// confirmation is no longer owed.
TEST_F(SchemaTest, CompanyUpgradeGivesAnOlderRecordItsOwedConfirmations) {
    const QString windows = "C:\\KALMIR\\ORVELPRO\\Azienda02\\kalmir.mdb";
    const QString percorso = fromBaseLayout(schema::DbKind::Kalmir, windows);
    ModuleMain::AggiornaDatabaseAzienda(windows);
    Database db = Database::open(percorso);
    // The upgrade has just made the current table. It is removed and built again by hand without
    // the StampaDovuta column, while the rest of the database stays up to date.
    db.deleteTableDef("OrdiniCaricati");
    {
        using namespace schema::campi;
        dao::TableDef def("OrdiniCaricati");
        for (const dao::FieldInfo& f :
             {Text("Impronta", 64), Text("Posizione", 20), Text("Udid", 255), Text("NomeFile", 255),
              Long("Manifestazione"), Text("Serie", 2), Long("Numero"), Date("Registrato"), Long("Copie"),
              Boolean("ConPrezzi")})
            def.appendField(f);
        // The key fields are given as one text separated by semicolons.
        def.appendIndex(PrimaryKey("Impronta;Posizione"));
        db.appendTableDef(def);
    }
    // Order number, DaStampare of the header, copies asked for. Order 7 has no mark and one copy,
    // so it is owed; order 8 is marked "N", which counts as printed; order 9 has no mark but asks
    // for 0 copies, so nothing is owed.
    const std::tuple<int, const char*, int> righe[] = {{7, nullptr, 1}, {8, "N", 1}, {9, nullptr, 0}};
    for (const auto& [numero, stampato, copie] : righe) {
        db.execute(
            "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceCliente, DaStampare) "
            "VALUES "
            "(3, 'A', ?, 'C1', ?)",
            {numero, stampato ? QVariant(stampato) : dao::Null()});
        // Impronta is the same in all three rows, so Posizione takes the order number, as in
        // "1.7", to keep the key unique.
        db.execute(
            "INSERT INTO OrdiniCaricati (Impronta, Posizione, Udid, Manifestazione, Serie, Numero, Copie) "
            "VALUES ('ab12', ?, 'DEV1', 3, 'A', ?, ?)",
            {QString("1.%1").arg(numero), numero, copie});
    }
    EXPECT_TRUE(ModuleMain::AssicuraOrdiniCaricati(db));
    // Reads the table anew at each call, so the same lambda serves before and after the
    // settlement. An owed order carries the added word, a settled one is the bare number.
    auto dovute = [&] {
        QStringList r;
        auto rs = db.openRecordset("SELECT Numero, StampaDovuta FROM OrdiniCaricati ORDER BY Numero");
        for (; !rs.eof(); rs.moveNext())
            r << rs.value(0).toString() + (rs.value(1).toBool() ? " dovuta" : "");
        return r;
    };
    EXPECT_EQ(dovute(), (QStringList{"7 dovuta", "8", "9"}));
    // The older table had no such index, so the function must add it together with the column.
    EXPECT_TRUE(db.tableDef("OrdiniCaricati").index("StampaDovuta").has_value());
    // Finds the order by Manifestazione, Serie and Numero. Orders 8 and 9 were not owed before and
    // must stay that way.
    ModuleMain::SaldaConfermaDovuta(db, 3, "A", 7);
    EXPECT_EQ(dovute(), (QStringList{"7", "8", "9"}));
}

// Holds for each of the four kinds: the template and a freshly upgraded older file must have the
// same layout. If an upgrade step is missing from the template, the dumps differ.
TEST_F(SchemaTest, TemplatesHaveTheUpgradedLayout) {
    struct Case {
        schema::DbKind kind;
        std::function<void(const QString&)> upgrade;
    };
    const std::vector<Case> cases = {
        {schema::DbKind::Configurazione, ModuleMain::AggiornaDatabaseConfigurazione},
        {schema::DbKind::Terminal, ModuleMain::AggiornaDatabaseTerminale},
        {schema::DbKind::Kalmir, ModuleMain::AggiornaDatabaseAzienda},
        {schema::DbKind::WorkDb, ModuleMain::AggiornaDatabaseLavoro},
    };
    // Numbers the files old0.mdb to old3.mdb, so no kind meets the file of another.
    int n = 0;
    for (const Case& c : cases) {
        const QString tpl = schema::EnsureTemplate(c.kind);
        EXPECT_TRUE(tpl.startsWith(platform::Paths::windowsDir()));
        const QString old = root() + QStringLiteral("/old%1.mdb").arg(n++);
        schema::CreateDatabase(c.kind, old);
        c.upgrade(old);
        EXPECT_EQ(dumpLayout(old), dumpLayout(tpl));
        // An existing template is used as it is.
        const QDateTime made = QFileInfo(tpl).lastModified();
        EXPECT_EQ(schema::EnsureTemplate(c.kind), tpl);
        // A new QFileInfo is made for this reading because an existing object keeps the date it
        // has once read and would hide a rewritten template.
        EXPECT_EQ(QFileInfo(tpl).lastModified(), made);
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
}

// ------------------------------------------------------------ table copy

class TableCopyTest : public SchemaTest {
protected:
    // Host path of the filled company database. ImportaTabella is given the Windows path of the
    // same file, while the checks open it through this one.
    QString source;
    // Holds no file until SetUp creates an empty database, so a table found in it later was put
    // there by the test's own calls.
    Database dest;
    void SetUp() override {
        // Must come first, because the steps after it already need the root that the base fixture
        // prepares.
        SchemaTest::SetUp();
        source = fromTemplate(schema::DbKind::Kalmir, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb");
        ModuleMain::AggiornaDatabaseAzienda("C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb");
        Database db = Database::open(source);
        db.execute("INSERT INTO Agenti (Agente, Nominativo) VALUES ('01AAA', 'Mario'), ('02BBB', 'Anna')");
        // One customer without a fax number and one with it: the tolerant copy is expected to
        // treat the two differently.
        db.execute(
            "INSERT INTO Clienti (cliente, ragione_sociale1, Fax) VALUES ('1', 'Uno', NULL), ('2', 'Due', "
            "'0123')");
        db.execute("INSERT INTO Rese (Resa, Descr) VALUES ('FF', 'Franco fabbrica')");
        dest = Database::create(root() + "/dest.mdb");
    }
};

TEST_F(TableCopyTest, StrictCopyBringsRowsAndIndexes) {
    ASSERT_TRUE(ModuleMain::ImportaTabella(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "Agenti"));
    EXPECT_EQ(dumpRows(dest, "Agenti"),
              dumpRows(*std::make_unique<Database>(Database::open(source)), "Agenti"));
    Database src = Database::open(source);
    // The expected layout is made in a third file: the table is copied there and the source's
    // indexes are added one by one. The destination must equal it, which checks the indexes along
    // with the fields.
    EXPECT_EQ(dumpLayout(dest), [&] {
        // The source's layout of that one table.
        Database only = Database::create(root() + "/only.mdb");
        only.copyTableFrom(source, "Agenti", "Agenti");
        for (const auto& i : src.tableDef("Agenti").indexes()) only.tableDef("Agenti").appendIndex(i);
        return dumpLayout(only);
    }());
    // A name given in another case is found; the copy takes the name as given.
    ASSERT_TRUE(ModuleMain::ImportaTabella(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "rese"));
    // The list is searched with case, so "Rese", the spelling in the source, would not satisfy
    // this check.
    EXPECT_TRUE(dest.tableNames().contains("rese"));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(TableCopyTest, StrictCopyFailuresAreShown) {
    const QString layout = dumpLayout(dest);
    // The blanks around the name and its small letters are deliberate: the message below shows it
    // trimmed and in capitals.
    EXPECT_FALSE(
        ModuleMain::ImportaTabella(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", " nessuna "));
    EXPECT_EQ(boxTexts(), QStringList({"TABELLA INSISTENTE NESSUNA"}));
    EXPECT_EQ(ui->messageBoxes().first().title, "ERRORE");
    EXPECT_TRUE(ui->messageBoxes().first().style & platform::vbCritical);
    EXPECT_EQ(dumpLayout(dest), layout);
    ASSERT_TRUE(ModuleMain::ImportaTabella(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "Agenti"));
    // Makes the destination differ from the source, so that a second copy replacing or refilling
    // the table would show in the count.
    dest.execute("DELETE FROM Agenti WHERE Agente = '01AAA'");
    // The table is already in the destination, which the strict copy treats as a failure: it
    // returns false and shows a box instead of overwriting.
    EXPECT_FALSE(ModuleMain::ImportaTabella(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "Agenti"));
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(dest.scalar("SELECT count(*) FROM Agenti").toInt(), 1);  // untouched
}

TEST_F(TableCopyTest, MissingSourceIsMadeFromTheTemplate) {
    const QString missing = "C:\\KALMIR\\ORVELPRO\\Manif7\\Azienda03\\kalmir.mdb";
    host(missing);
    // The copy succeeds although the source did not exist: the file is made first, and its Clienti
    // table comes over with no rows.
    ASSERT_TRUE(ModuleMain::ImportaTabella(dest, missing, "Clienti"));
    EXPECT_TRUE(QFileInfo::exists(platform::Paths::toHost(missing)));
    EXPECT_EQ(dest.scalar("SELECT count(*) FROM Clienti").toInt(), 0);
    // The new file has the current layout.
    EXPECT_EQ(Database::open(platform::Paths::toHost(missing))
                  .tableDef("Clienti")
                  .field("ragione_sociale1")
                  ->effectiveSize(),
              35);
}

// The counterpart of the strict copy: an existing target or an unknown table goes by without a
// box, and Clienti is adjusted on arrival.
TEST_F(TableCopyTest, TolerantCopyPreparesCustomers) {
    ModuleMain::ImportaTabellaClienti(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "Clienti");
    ModuleMain::ImportaTabellaClienti(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb",
                                      "Clienti");  // harmless twice
    ModuleMain::ImportaTabellaClienti(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "Nessuna");
    EXPECT_TRUE(boxTexts().isEmpty());
    // Two and not four after two copies, so the second did not add the rows again.
    EXPECT_EQ(dest.scalar("SELECT count(*) FROM Clienti").toInt(), 2);
    // The NULL of the source has become a single space, whereas the next check finds a real number
    // unchanged.
    EXPECT_EQ(dest.scalar("SELECT Fax FROM Clienti WHERE cliente = '1'").toString(), " ");
    EXPECT_EQ(dest.scalar("SELECT Fax FROM Clienti WHERE cliente = '2'").toString(), "0123");
    // Counts the indexes that the loop examines. Without the count the loop would also pass if no
    // Serial index had come over at all.
    int seriali = 0;
    for (const auto& i : dest.tableDef("Clienti").indexes())
        if (i.fields.front().name.compare("Serial", Qt::CaseInsensitive) == 0) {
            ++seriali;
            EXPECT_FALSE(i.unique);
            EXPECT_FALSE(i.primary);
        }
    // The source has its Serial index: it must have come over, only without uniqueness.
    EXPECT_EQ(seriali, 1);
    // Uniqueness is dropped for the Serial index alone; the primary key has to arrive intact.
    EXPECT_TRUE(dest.tableDef("Clienti").index("PrimaryKey")->primary);
    for (const auto& f : dest.tableDef("Clienti").fields()) {
        if (f.type == dbText) {
            EXPECT_TRUE(f.allowZeroLength);
        }
    }

    // A table other than Clienti goes through the same function and must arrive with the fields of
    // the source and as many indexes.
    ModuleMain::ImportaTabellaClienti(dest, "C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb", "Rese");
    Database src = Database::open(source);
    EXPECT_EQ(fieldList(dest, "Rese"), fieldList(src, "Rese"));
    EXPECT_EQ(dest.tableDef("Rese").indexes().size(), src.tableDef("Rese").indexes().size());
}

}  // namespace
