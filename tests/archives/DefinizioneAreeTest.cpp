// The sales areas defined by hand on real company databases and terminal.mdb: the two trees, the
// group check on drops, the commands, the save, the full rebuild and the placement.

#include "support/DbDump.h"
#include "support/Guasto.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include "archives/ModuloDefAree.h"
#include "platform/dao/Dao.h"

using ModuloDefAree::ChiaveListino;
using ModuloDefAree::Colore;
using ModuloDefAree::DefinizioneAree;
using ModuloDefAree::Voce;
using Esito = ModuloDefAree::DefinizioneAree::Esito;

namespace {

class DefinizioneAreeTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        for (const char* a : {"01", "02"}) testsupport::CreaDatabaseAzienda(a);
    }

    static dao::Database Azienda(const QString& a) {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("Azienda" + a + "\\kalmir.mdb")));
    }
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }
    static void Testata(const QString& azienda, const QString& listino, const QString& raggr, const QString& divisa,
                        const QString& um, const QString& descrizione) {
        Azienda(azienda).execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr, "
                                 "scelta_coll) VALUES ('0001', ?, ?, ?, ?, ?, ?)",
                                 {listino, raggr, divisa, um, descrizione, "Scelta " + listino});
    }
    // A stored area row; its grouping description taken from the company's header, as the save
    // stores it.
    static void Area(const QString& codice, const QString& descrizione, const QString& azienda, const QString& listino,
                     const QString& raggr, const QString& divisa, const QString& um) {
        QVariant descr;
        if (QFileInfo::exists(platform::Paths::toHost(testsupport::Dati("Azienda" + azienda + "\\kalmir.mdb"))))
            descr = Azienda(azienda).scalar("SELECT desc_raggr FROM Testata_listini WHERE Cod_list = ? AND raggr = ? "
                                            "AND Divisa = ? AND um = ?",
                                            {listino, raggr, divisa, um});
        Terminale().execute("INSERT INTO AreeDiVendita (Codice, Descrizione, Azienda, Collezione, Raggr, Divisa, UM, "
                            "Descr_Raggr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            {codice, descrizione, azienda, listino, raggr, divisa, um, descr});
    }
    // Codice|Descrizione|Azienda|Collezione|Raggr|Divisa|UM, trimmed, in key order.
    static QStringList Aree() {
        dao::Database t = Terminale();
        return testsupport::queryRows(t, "SELECT Codice, rtrim(Descrizione), Azienda, rtrim(Collezione), rtrim(Raggr), "
                                         "rtrim(Divisa), rtrim(UM) FROM AreeDiVendita "
                                         "ORDER BY Codice, Azienda, Collezione, Raggr, Divisa, UM");
    }
    static QString Tabella() {
        dao::Database t = Terminale();
        return testsupport::dumpRows(t, "AreeDiVendita");
    }
    static DefinizioneAree Definizione(const std::vector<Voce>& voci) {
        DefinizioneAree d(voci, {{"01", "Tessitura Alfa"}, {"02", "Lanificio Beta"}});
        return d;
    }

    // The price-list node of the left tree with this company, code and grouping.
    static int Listino(const DefinizioneAree& d, const QString& azienda, const QString& listino, const QString& raggr) {
        for (int n : d.TV_AC.Nodi()) {
            if (d.TV_AC[n].immagine != ModuloDefAree::kListino) continue;
            const ChiaveListino k = ChiaveListino::Leggi(d.TV_AC[n].chiave);
            if (k.Azienda.trimmed() == azienda && k.Collezione.trimmed() == listino && k.Raggr.trimmed() == raggr)
                return n;
        }
        return -1;
    }
    // The root of the areas tree with this text.
    static int Gruppo(const DefinizioneAree& d, const QString& testo) {
        for (int n : d.TV_NEWAC.Radici())
            if (d.TV_NEWAC[n].testo == testo) return n;
        return -1;
    }
    static QStringList Figli(const DefinizioneAree& d, int gruppo) {
        QStringList out;
        for (int f : d.TV_NEWAC[gruppo].figli) out << d.TV_NEWAC[f].testo;
        return out;
    }
    // Group texts with their lists: "group: list, list".
    static QStringList Albero(const DefinizioneAree& d) {
        QStringList out;
        for (int g : d.TV_NEWAC.Radici()) out << d.TV_NEWAC[g].testo + ": " + Figli(d, g).join(", ");
        return out;
    }
    static Esito Trascina(DefinizioneAree& d, bool daAree, int nodo, int bersaglio) {
        d.Premi(daAree, nodo);
        d.IniziaTrascinamento();
        return d.RilasciaSuAree(bersaglio);
    }
};

const std::vector<Voce> kUnaAzienda{{"01", "C1", "Collezione uno"}, {"01", "C2", "Collezione due"}};
const std::vector<Voce> kDueAziende{{"01", "C1", "Collezione uno"}, {"02", "C1", "Collezione Beta"}};

}  // namespace

TEST(ChiaveListinoTest, ScrittaELetta) {
    struct Caso {
        const char* nome;
        ChiaveListino record;
        QString chiave;
        ChiaveListino letto;
    };
    const QString vuoti15(15, '_');
    const std::vector<Caso> casi{
        {"campi corti",
         {"01", "C1", "ITA", "EUR", "MT", "Scelta", "Italia", ""},
         "01C1___ITA____EUR__MTScelta________________________Italia_________" + vuoti15,
         {"01", "C1   ", "ITA    ", "EUR  ", "MT", QString("Scelta").leftJustified(30), QString("Italia").leftJustified(15),
          QString(15, ' ')}},
        {"valori lunghi tagliati",
         {"012", "C12345", "RAGGR123", "EURO12", "MTR", QString(31, 'S'), QString(16, 'D'), "0000012345.67891"},
         "01C1234RAGGR12EURO1MT" + QString(30, 'S') + QString(15, 'D') + "0000012345.6789",
         {"01", "C1234", "RAGGR12", "EURO1", "MT", QString(30, 'S'), QString(15, 'D'), "0000012345.6789"}},
        // A "_" of a value comes back as a blank.
        {"trattino basso",
         {"01", "C_1", "", "", "", "", "", ""},
         "01C_1" + QString(76, '_'),
         {"01", "C 1  ", QString(7, ' '), QString(5, ' '), "  ", QString(30, ' '), QString(15, ' '), QString(15, ' ')}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString chiave = c.record.Testo();
        EXPECT_EQ(chiave.size(), ModuloDefAree::kLunghezzaChiave);
        EXPECT_EQ(chiave, c.chiave);
        const ChiaveListino l = ChiaveListino::Leggi(chiave);
        for (auto [a, b] : {std::pair{l.Azienda, c.letto.Azienda}, {l.Collezione, c.letto.Collezione},
                            {l.Raggr, c.letto.Raggr}, {l.Divisa, c.letto.Divisa}, {l.UM, c.letto.UM},
                            {l.Scelta_Coll, c.letto.Scelta_Coll}, {l.Descr_Raggr, c.letto.Descr_Raggr},
                            {l.Timbro, c.letto.Timbro}})
            EXPECT_EQ(a, b);
    }
}

// Two stamps asked within one tick of the clock still differ, in 15 characters.
TEST(TimbratoreTest, DueTimbriInUnTick) {
    ModuloDefAree::Timbratore t;
    t.orologio = [] { return qint64(456789012); };
    const QString a = t.Prossimo(), b = t.Prossimo();
    EXPECT_EQ(a, "0000045678.9012");
    EXPECT_EQ(b, "0000045678.9013");
    EXPECT_EQ(b.size(), 15);
}

TEST_F(DefinizioneAreeTest, PreparaFormRiempieIDueAlberi) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Testata("01", "C1", "EXP", "USD", "YD", "Estero");
    Testata("01", "C2", "ITA", "EUR", "MT", "Italia due");
    Testata("01", "C9", "ITA", "EUR", "MT", "Fuori fiera");
    Area("001", "Nazionale", "01", "C1", "ITA", "EUR", "MT");
    Area("001", "Altro nome", "01", "C2", "ITA", "EUR", "MT");
    Area("002", "Export", "01", "C1", "EXP", "USD", "YD");
    // The same price list named twice among the participants is shown once.
    std::vector<Voce> voci = kUnaAzienda;
    voci.push_back({"01", "C1", "Collezione uno"});
    DefinizioneAree d = Definizione(voci);
    ASSERT_TRUE(d.PreparaForm());

    QStringList sinistra;
    for (int n : d.TV_AC.Nodi()) {
        const auto& nodo = d.TV_AC[n];
        sinistra << QString("%1%2 %3%4")
                        .arg(QString(nodo.padre < 0 ? 0 : d.TV_AC[nodo.padre].padre < 0 ? 1 : 2, ' '))
                        .arg(nodo.immagine)
                        .arg(nodo.testo)
                        .arg(nodo.colore == Colore::Rosso ? " (rosso)" : "");
    }
    EXPECT_EQ(sinistra, (QStringList{"1 Tessitura Alfa", " 2 Collezione uno", "  3 Estero USD/YD", "  3 Italia EUR/MT",
                                     " 2 Collezione due", "  3 Italia due EUR/MT"}));
    // A group per run of codes, its text from the run's first row; one company: no name after the
    // unit, one blank.
    EXPECT_EQ(Albero(d), (QStringList{"Nazionale # EUR/MT: C1 Italia EUR/MT , C2 Italia due EUR/MT ",
                                      "Export # USD/YD: C1 Estero USD/YD "}));
    EXPECT_EQ(d.TV_NEWAC[d.TV_NEWAC.Radici()[0]].chiave, "GNazionale001");
    EXPECT_EQ(d.TV_NEWAC[d.TV_NEWAC.Radici()[0]].immagine, ModuloDefAree::kGruppo);

    // A list of no stored area is red.
    Terminale().execute("DELETE FROM AreeDiVendita WHERE Codice = '002'");
    ASSERT_TRUE(d.PreparaForm());
    EXPECT_EQ(d.TV_AC[Listino(d, "01", "C1", "EXP")].colore, Colore::Rosso);
    EXPECT_EQ(d.TV_AC[Listino(d, "01", "C1", "ITA")].colore, Colore::Normale);
}

TEST_F(DefinizioneAreeTest, DueAziendeNominateNeiListini) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Testata("02", "C1", "ITA", "EUR", "MT", "Italia B");
    Area("001", "Italia", "01", "C1", "ITA", "EUR", "MT");
    Area("001", "Italia", "02", "C1", "ITA", "EUR", "MT");
    DefinizioneAree d = Definizione(kDueAziende);
    ASSERT_TRUE(d.PreparaForm());
    EXPECT_EQ(Albero(d), QStringList{"Italia # EUR/MT: C1 Italia EUR/MT Tessitura Alfa, C1 Italia B EUR/MT Lanificio Beta"});
}

// The group check and the drops, with the refusals shown.
TEST_F(DefinizioneAreeTest, CntGruppoETrascinamenti) {
    Testata("01", "12345", "ITA", "EUR", "MT", "Italia");
    Testata("01", "12345", "SUD", "EUR", "MT", "Sud");
    Testata("01", "55555", "USA", "USD", "MT", "Stati Uniti");
    Testata("01", "66666", "ITA", "EUR", "MT", "Italia sei");
    Testata("02", "12345", "ITA", "EUR", "MT", "Beta");
    const std::vector<Voce> voci{{"01", "12345", "A"}, {"01", "55555", "B"}, {"01", "66666", "C"}, {"02", "12345", "D"}};
    const QString stessaDivisa = "I listini di un Area di Vendita devono avere la stessa Divisa/UM !!!";
    const QString giaAlfa = "Nell'Area di Vendita Selezionata Esiste gia' un listino Tessitura Alfa12345";

    struct Caso {
        const char* nome;
        // Lists already in the group "G # EUR/MT" (company, code, grouping).
        std::vector<std::array<QString, 3>> nelGruppo;
        std::array<QString, 3> trascinato;
        bool daAree;    // moved from another group (or within its own) rather than copied
        bool suListino;  // dropped on the group's first list rather than on the group
        Esito esito;
        QString messaggio;
    };
    const std::vector<Caso> casi{
        // An empty group takes any currency, whatever its own text says.
        {"gruppo vuoto", {}, {"01", "55555", "USA"}, false, false, Esito::Fatto, {}},
        {"divisa diversa", {{"01", "12345", "ITA"}}, {"01", "55555", "USA"}, false, false, Esito::Rifiutato, stessaDivisa},
        {"stesso listino altro raggruppamento", {{"01", "12345", "ITA"}}, {"01", "12345", "SUD"}, false, false,
         Esito::Rifiutato, giaAlfa},
        {"stesso codice altra azienda", {{"01", "12345", "ITA"}}, {"02", "12345", "ITA"}, false, false, Esito::Fatto, {}},
        {"su un listino del gruppo", {{"01", "12345", "ITA"}}, {"01", "66666", "ITA"}, false, true, Esito::Fatto, {}},
        // Moved onto its own group it meets itself.
        {"spostato sul proprio gruppo", {{"01", "12345", "ITA"}}, {"01", "12345", "ITA"}, true, false, Esito::Rifiutato,
         giaAlfa},
        // From the areas tree only a group is a target.
        {"spostato su un listino", {{"01", "12345", "ITA"}, {"01", "66666", "ITA"}}, {"01", "12345", "ITA"}, true, true,
         Esito::Nulla, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        DefinizioneAree d = Definizione(voci);
        ASSERT_TRUE(d.PreparaForm());
        ASSERT_TRUE(d.NuovoGruppo("G # EUR/MT"));
        const int g = Gruppo(d, "G # EUR/MT");
        for (const auto& l : c.nelGruppo)
            ASSERT_EQ(Trascina(d, false, Listino(d, l[0], l[1], l[2]), g), Esito::Fatto);
        const QStringList prima = Albero(d);
        int nodo = Listino(d, c.trascinato[0], c.trascinato[1], c.trascinato[2]);
        if (c.daAree) nodo = d.TV_NEWAC.Trova(d.TV_AC[nodo].chiave);
        const int bersaglio = c.suListino ? d.TV_NEWAC[g].figli.back() : g;
        EXPECT_EQ(Trascina(d, c.daAree, nodo, bersaglio), c.esito);
        EXPECT_EQ(boxTexts(), c.messaggio.isEmpty() ? QStringList{} : QStringList{c.messaggio});
        if (c.esito != Esito::Fatto) EXPECT_EQ(Albero(d), prima);
        else EXPECT_EQ(d.TV_NEWAC[g].figli.size(), c.nelGruppo.size() + 1);
        // Every drop ends the drag.
        EXPECT_FALSE(d.InTrascinamento);
        EXPECT_EQ(d.NodoTrascinato, -1);
    }
}

// Copies of one list: onto its own latest copy nothing happens; two copies stamped within one
// tick both get their node.
TEST_F(DefinizioneAreeTest, CopieDiUnoStessoListino) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    DefinizioneAree d = Definizione(kUnaAzienda);
    d.timbro.orologio = [] { return qint64(1000); };
    ASSERT_TRUE(d.PreparaForm());
    ASSERT_TRUE(d.NuovoGruppo("A # EUR/MT"));
    ASSERT_TRUE(d.NuovoGruppo("B # EUR/MT"));
    const int l = Listino(d, "01", "C1", "ITA");
    EXPECT_EQ(d.TV_AC[l].colore, Colore::Rosso);
    ASSERT_EQ(Trascina(d, false, l, Gruppo(d, "A # EUR/MT")), Esito::Fatto);
    ASSERT_EQ(Trascina(d, false, l, Gruppo(d, "B # EUR/MT")), Esito::Fatto);
    const int a = d.TV_NEWAC[Gruppo(d, "A # EUR/MT")].figli.at(0);
    const int b = d.TV_NEWAC[Gruppo(d, "B # EUR/MT")].figli.at(0);
    EXPECT_NE(d.TV_NEWAC[a].chiave, d.TV_NEWAC[b].chiave);
    EXPECT_EQ(d.TV_NEWAC[a].chiave.right(15), "0000000000.1000");
    EXPECT_EQ(d.TV_NEWAC[b].chiave.right(15), "0000000000.1001");
    // The left node and its latest copy share a key; it stays on the left, no longer red.
    EXPECT_EQ(d.TV_AC[l].chiave, d.TV_NEWAC[b].chiave);
    EXPECT_EQ(d.TV_AC[l].colore, Colore::Piazzato);
    EXPECT_EQ(d.TV_NEWAC[b].testo, "C1 Italia EUR/MT ");
    // Dropped onto that copy: nothing, no message; onto the copy's group: the second refusal.
    EXPECT_EQ(Trascina(d, false, l, b), Esito::Nulla);
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(Trascina(d, false, l, Gruppo(d, "B # EUR/MT")), Esito::Rifiutato);
    EXPECT_EQ(boxTexts(), QStringList{"Nell'Area di Vendita Selezionata Esiste gia' un listino Tessitura AlfaC1"});
    // Without a list picked, or with no target, a drop does nothing.
    d.IniziaTrascinamento();
    EXPECT_EQ(d.RilasciaSuAree(a), Esito::Nulla);
    EXPECT_EQ(Trascina(d, false, l, -1), Esito::Nulla);
    // A group is not picked as the list to carry.
    d.Premi(true, Gruppo(d, "A # EUR/MT"));
    EXPECT_EQ(d.NodoTrascinato, -1);
}

TEST_F(DefinizioneAreeTest, NuovoGruppoEdEliminazioni) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Testata("01", "C2", "ITA", "EUR", "MT", "Italia due");
    Testata("01", "C2", "EXP", "USD", "YD", "Estero");
    Area("001", "Uno", "01", "C1", "ITA", "EUR", "MT");
    Area("001", "Uno", "01", "C2", "ITA", "EUR", "MT");
    Area("002", "Due", "01", "C1", "ITA", "EUR", "MT");
    DefinizioneAree d = Definizione(kUnaAzienda);
    ASSERT_TRUE(d.PreparaForm());
    // A name already a key, or an empty one, adds nothing.
    EXPECT_TRUE(d.NuovoGruppo("  NUOVO # USD/YD "));
    EXPECT_FALSE(d.NuovoGruppo("NUOVO # USD/YD"));
    EXPECT_FALSE(d.NuovoGruppo("  "));
    EXPECT_EQ(d.TV_NEWAC.Radici().size(), 3u);
    const int estero = Listino(d, "01", "C2", "EXP");
    ASSERT_EQ(Trascina(d, false, estero, Gruppo(d, "NUOVO # USD/YD")), Esito::Fatto);

    // A group never saved: its list is red again, no stored area holding it.
    d.EliminaGruppo(Gruppo(d, "NUOVO # USD/YD"));
    EXPECT_EQ(d.TV_AC[estero].colore, Colore::Rosso);
    // The stored group 001: C1 is still held by 002, C2 by no other.
    d.EliminaGruppo(Gruppo(d, "Uno # EUR/MT"));
    EXPECT_EQ(d.TV_AC[Listino(d, "01", "C1", "ITA")].colore, Colore::Piazzato);
    EXPECT_EQ(d.TV_AC[Listino(d, "01", "C2", "ITA")].colore, Colore::Rosso);
    EXPECT_EQ(Albero(d), QStringList{"Due # EUR/MT: C1 Italia EUR/MT "});
    // A single list of a group goes alone, painted by the same rule.
    d.EliminaGruppo(d.TV_NEWAC[Gruppo(d, "Due # EUR/MT")].figli.at(0));
    EXPECT_EQ(Albero(d), QStringList{"Due # EUR/MT: "});
    EXPECT_EQ(d.TV_AC[Listino(d, "01", "C1", "ITA")].colore, Colore::Piazzato);

    d.EliminaTutti();
    EXPECT_TRUE(d.TV_NEWAC.Vuoto());
    for (const char* l : {"C1", "C2"}) EXPECT_EQ(d.TV_AC[Listino(d, "01", l, "ITA")].colore, Colore::Rosso);
    // Nothing of this was written.
    EXPECT_EQ(Aree().size(), 3);
}

TEST_F(DefinizioneAreeTest, SalvaERileggi) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Testata("02", "C1", "ITA", "EUR", "MT", "Italia B");
    Testata("02", "C1", "EXP", "USD", "YD", "Estero");
    Area("001", "Vecchia", "03", "X1", "ITA", "EUR", "MT");
    DefinizioneAree d = Definizione(kDueAziende);
    ASSERT_TRUE(d.PreparaForm());
    d.EliminaGruppo(Gruppo(d, "Vecchia # EUR/MT"));
    ASSERT_TRUE(d.NuovoGruppo("VUOTO # EUR/MT"));
    ASSERT_TRUE(d.NuovoGruppo("ESTERO # USD/YD"));
    ASSERT_TRUE(d.NuovoGruppo("NAZIONALE CON NOME LUNGO # EUR/MT"));
    ASSERT_EQ(Trascina(d, false, Listino(d, "02", "C1", "EXP"), Gruppo(d, "ESTERO # USD/YD")), Esito::Fatto);
    const int naz = Gruppo(d, "NAZIONALE CON NOME LUNGO # EUR/MT");
    ASSERT_EQ(Trascina(d, false, Listino(d, "01", "C1", "ITA"), naz), Esito::Fatto);
    ASSERT_EQ(Trascina(d, false, Listino(d, "02", "C1", "ITA"), naz), Esito::Fatto);
    d.Salva();
    // Codes by the order the groups were added, the empty group left out, every company's old rows
    // gone, the name cut to the 11 characters of Descrizione.
    EXPECT_EQ(Aree(), (QStringList{"001|ESTERO|02|C1|EXP|USD|YD", "002|NAZIONALE C|01|C1|ITA|EUR|MT",
                                   "002|NAZIONALE C|02|C1|ITA|EUR|MT"}));
    dao::Database t = Terminale();
    EXPECT_EQ(testsupport::queryRows(t, "SELECT Collezione, Scelta_Coll, Descr_Raggr FROM AreeDiVendita WHERE Codice "
                                        "= '001'"),
              QStringList{"C1   |" + QString("Scelta C1").leftJustified(30) + "|" + QString("Estero").leftJustified(15)});

    DefinizioneAree riletta = Definizione(kDueAziende);
    ASSERT_TRUE(riletta.PreparaForm());
    EXPECT_EQ(Albero(riletta), (QStringList{"ESTERO # USD/YD: C1 Estero USD/YD Lanificio Beta",
                                            "NAZIONALE C # EUR/MT: C1 Italia EUR/MT Tessitura Alfa, C1 Italia B "
                                            "EUR/MT Lanificio Beta"}));
    for (int n : riletta.TV_AC.Nodi())
        if (riletta.TV_AC[n].immagine == ModuloDefAree::kListino) EXPECT_NE(riletta.TV_AC[n].colore, Colore::Rosso);

    // An empty areas tree empties the table.
    riletta.EliminaTutti();
    riletta.Salva();
    EXPECT_TRUE(Aree().isEmpty());
}

// A failure while the new rows are written keeps the old ones.
TEST_F(DefinizioneAreeTest, GuastoNelSalvataggioLasciaLeVecchieAree) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Testata("01", "C2", "ITA", "EUR", "MT", "Italia due");
    Area("001", "Vecchia", "01", "C1", "ITA", "EUR", "MT");
    testsupport::Guasto(platform::Paths::toHost(testsupport::Dati("terminal.mdb")),
                        "CREATE TRIGGER guasto BEFORE INSERT ON AreeDiVendita WHEN NEW.Collezione LIKE 'C2%' "
                        "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    const QString prima = Tabella();
    DefinizioneAree d = Definizione(kUnaAzienda);
    ASSERT_TRUE(d.PreparaForm());
    ASSERT_EQ(Trascina(d, false, Listino(d, "01", "C2", "ITA"), Gruppo(d, "Vecchia # EUR/MT")), Esito::Fatto);
    EXPECT_NE(testsupport::errorOf([&] { d.Salva(); }), 0);
    EXPECT_EQ(Tabella(), prima);
}

// Codice holds three digits: a thousand groups are refused whole.
TEST_F(DefinizioneAreeTest, MilleGruppiRifiutati) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Area("001", "Vecchia", "01", "C1", "ITA", "EUR", "MT");
    const QString prima = Tabella();
    DefinizioneAree d = Definizione(kUnaAzienda);
    ASSERT_TRUE(d.PreparaForm());
    d.EliminaTutti();
    const int l = Listino(d, "01", "C1", "ITA");
    for (int i = 1; i <= 1000; ++i) {
        const QString nome = QString("G%1 # EUR/MT").arg(i);
        ASSERT_TRUE(d.NuovoGruppo(nome));
        ASSERT_EQ(Trascina(d, false, l, Gruppo(d, nome)), Esito::Fatto);
    }
    EXPECT_EQ(testsupport::errorOf([&] { d.Salva(); }), dao::errOverflow);
    EXPECT_EQ(Tabella(), prima);
    // 999 still fit.
    d.EliminaGruppo(Gruppo(d, "G1000 # EUR/MT"));
    d.Salva();
    EXPECT_EQ(Aree().size(), 999);
    EXPECT_EQ(Aree().last(), "999|G999|01|C1|ITA|EUR|MT");
}

TEST_F(DefinizioneAreeTest, RicostruzioneCompleta) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia e isole");
    Testata("01", "C1", "EXP", "USD", "YD", "Estero");
    Testata("01", "C1", " ", " ", " ", "Senza");
    Testata("02", "C1", "ITA", "EUR", "MT", "Italia Beta");
    Testata("02", "C1", "ITA", "EUR", "YD", "Italia yarde");
    Area("001", "Vecchia", "03", "X1", "ITA", "EUR", "MT");
    DefinizioneAree d = Definizione(kDueAziende);
    ASSERT_TRUE(d.PreparaForm());
    ASSERT_TRUE(d.TV_NEWAC.Radici().size() == 1);
    d.EliminaTutti();
    d.PropostaAutomatica();
    // Whatever the company: grouping, currency and unit make the area; blanks sort first and take
    // 000 with an empty description; each area is named after its first row, cut to 11.
    EXPECT_EQ(Aree(), (QStringList{"000||01|C1|||", "001|Estero|01|C1|EXP|USD|YD", "002|Italia e is|01|C1|ITA|EUR|MT",
                                   "002|Italia e is|02|C1|ITA|EUR|MT", "003|Italia yard|02|C1|ITA|EUR|YD"}));
    // The trees are read again from the new table.
    EXPECT_EQ(d.TV_NEWAC.Radici().size(), 4u);
    EXPECT_EQ(Figli(d, Gruppo(d, "Italia e is # EUR/MT")),
              (QStringList{"C1 Italia e isole EUR/MT Tessitura Alfa", "C1 Italia Beta EUR/MT Lanificio Beta"}));
    for (int n : d.TV_AC.Nodi()) EXPECT_NE(d.TV_AC[n].colore, Colore::Rosso) << d.TV_AC[n].testo.toStdString();
}

TEST_F(DefinizioneAreeTest, RicostruzioneOltre999AreeRifiutata) {
    dao::Database a = Azienda("01");
    {
        dao::Transaction tx(a);
        for (int i = 1; i <= 1000; ++i)
            a.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
                      "('0001', 'C1', ?, 'EUR', 'MT', 'R')",
                      {QString("R%1").arg(i, 4, 10, QChar('0'))});
        tx.commit();
    }
    Area("001", "Vecchia", "01", "C1", "R0001", "EUR", "MT");
    const QString prima = Tabella();
    DefinizioneAree d = Definizione(kUnaAzienda);
    ASSERT_TRUE(d.PreparaForm());
    d.EliminaTutti();
    EXPECT_EQ(testsupport::errorOf([&] { d.PropostaAutomatica(); }), dao::errOverflow);
    EXPECT_EQ(Tabella(), prima);
}

TEST_F(DefinizioneAreeTest, Piazzamento) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Testata("01", "C2", "ITA", "EUR", "MT", "Italia due");
    Testata("01", "C2", "EXP", "USD", "YD", "Estero");
    Testata("02", "C1", "EXP", "USD", "YD", "Estero B");
    Testata("02", "C1", "ITA", "EUR", "MT", "Italia B");
    Area("001", "Italia", "01", "C1", "ITA", "EUR", "MT");
    const std::vector<Voce> voci{{"01", "C1", "A"}, {"01", "C2", "B"}, {"02", "C1", "C"}};
    DefinizioneAree d = Definizione(voci);
    ASSERT_TRUE(d.PreparaForm());
    ASSERT_TRUE(d.NuovoGruppo("VUOTO # USD/YD"));
    const QString primaDiPiazzare = Tabella();
    d.PropostaAutomatica();
    // Red lists join the group of a list with their grouping, currency and unit; a list matching
    // only a list of its own company and collection, or none, makes a group named after its
    // grouping description; the second red list of a kind joins the group made for the first; an
    // empty group takes nothing.
    EXPECT_EQ(Albero(d), (QStringList{"Italia # EUR/MT: C1 Italia EUR/MT Tessitura Alfa, C2 Italia due EUR/MT Tessitura "
                                      "Alfa, C1 Italia B EUR/MT Lanificio Beta",
                                      "VUOTO # USD/YD: ", "Estero # USD/YD: C2 Estero USD/YD Tessitura Alfa, C1 Estero B "
                                      "USD/YD Lanificio Beta"}));
    EXPECT_EQ(d.TV_NEWAC[Gruppo(d, "Estero # USD/YD")].chiave, "GEstero # USD/YD");
    for (int n : d.TV_AC.Nodi()) EXPECT_NE(d.TV_AC[n].colore, Colore::Rosso);
    EXPECT_EQ(Tabella(), primaDiPiazzare);
    // No red list left: nothing changes.
    const QStringList dopo = Albero(d);
    d.PropostaAutomatica();
    EXPECT_EQ(Albero(d), dopo);
}

TEST_F(DefinizioneAreeTest, PiazzamentoAccantoAlloStessoListinoFaUnNuovoGruppo) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Area("001", "Vecchia", "01", "C1", "ITA", "EUR", "MT");
    DefinizioneAree d = Definizione(kUnaAzienda);
    ASSERT_TRUE(d.PreparaForm());
    const int l = Listino(d, "01", "C1", "ITA");
    ASSERT_TRUE(d.NuovoGruppo("COPIA # EUR/MT"));
    ASSERT_EQ(Trascina(d, false, l, Gruppo(d, "COPIA # EUR/MT")), Esito::Fatto);
    // The stored group goes: the list is red, its only match now the copy of itself.
    d.EliminaGruppo(Gruppo(d, "Vecchia # EUR/MT"));
    ASSERT_EQ(d.TV_AC[l].colore, Colore::Rosso);
    d.Piazzamento();
    EXPECT_EQ(Albero(d), (QStringList{"COPIA # EUR/MT: C1 Italia EUR/MT ", "Italia # EUR/MT: C1 Italia EUR/MT "}));
}

// A terminal.mdb that cannot be read shows every list red and no area; a company without its
// database keeps an empty collection. Both are logged, neither stops the filling.
TEST_F(DefinizioneAreeTest, DatabaseIlleggibili) {
    Testata("01", "C1", "ITA", "EUR", "MT", "Italia");
    Area("001", "Italia", "01", "C1", "ITA", "EUR", "MT");
    const QString terminale = platform::Paths::toHost(testsupport::Dati("terminal.mdb"));
    ASSERT_TRUE(QFile::remove(terminale));
    ASSERT_TRUE(QDir().mkpath(terminale));
    DefinizioneAree d = Definizione({{"01", "C1", "Uno"}, {"05", "C5", "Senza database"}});
    ASSERT_TRUE(d.PreparaForm());
    EXPECT_TRUE(d.TV_NEWAC.Vuoto());
    EXPECT_EQ(d.TV_AC[Listino(d, "01", "C1", "ITA")].colore, Colore::Rosso);
    ChiaveListino collezione;
    collezione.Azienda = "05";
    collezione.Collezione = "C5";
    const int vuota = d.TV_AC.Trova(collezione.Testo());
    ASSERT_GE(vuota, 0);
    EXPECT_TRUE(d.TV_AC[vuota].figli.empty());
    EXPECT_EQ(logLines.size(), 2) << logLines.join('\n').toStdString();
}
