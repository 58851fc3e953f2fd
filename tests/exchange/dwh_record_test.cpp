// Reply lines of the warehouse line applied to the warehouse database: flags, keys, conversions,
// the error path and the record types with steps of their own.

#include "DwhFixture.h"

namespace {

// A value that the column's type takes, different for each seed.
QString Valore(const schema::ColonnaDwh& c, int seme) {
    // Seeds 0 to 21 give real dates in January 2026: seed 1 is 20260111, seed 7 is 20260117.
    if (c.tipo == schema::TipoColonnaDwh::Data) return QStringLiteral("202601%1").arg(10 + seme);
    // Seed 1 gives 02 in a column of two or more characters and 2 in a column of one. At width 1
    // the values differ only up to seed 8: seed 9 makes 10, cut to 1, the same as seed 0.
    const QString cifre = QString::number(seme + 1);
    return cifre.rightJustified(qMin(c.larghezza, 2), QLatin1Char('0')).left(c.larghezza);
}

// Every column set; the key from semeChiave, the rest from seme.
std::vector<std::pair<QString, QString>> Campi(const schema::TracciatoDwh& t, int seme, int semeChiave = -1) {
    std::vector<std::pair<QString, QString>> campi;
    for (const auto& c : t.colonne) {
        // A name met a second time in the layout is left out, so each column is set once.
        bool presente = false;
        for (const auto& [n, v] : campi) presente = presente || n == c.nome;
        const bool chiave = t.chiave.contains(c.nome);
        // With Campi(t, 7, 1) the key columns get seed 1 and the others seed 7: the same row with
        // new values. A negative semeChiave gives the key the common seed.
        if (!presente) campi.emplace_back(c.nome, Valore(c, chiave && semeChiave >= 0 ? semeChiave : seme));
    }
    return campi;
}

}  // namespace

// Every record type through its flags, from the one layout table: the warehouse's columns and
// keys must take what the applier writes.
TEST_F(DwhTest, OgniTipoSegueIlSuoFlag) {
    for (const auto& t : schema::TracciatiDwh()) {
        SCOPED_TRACE(t.tipo.toStdString());
        // The errori table isn't emptied between types, and each keyed type leaves one refused
        // duplicate in it, so the checks below count from here.
        const int errori = Conta("errori");
        const bool soloAggiunta = t.ricerca == schema::TipoTracciatoDwh::SoloAggiunta;
        Applica(Riga(t.tipo, u'A', Campi(t, 1)));
        ASSERT_EQ(Conta(t.tabella), 1) << Errori().join("\n").toStdString();
        ASSERT_EQ(Conta("errori"), errori);
        // These flags change nothing and record no error. Seed 2 is a key not stored yet, so a
        // flag wrongly taken as an insert would show up as a second row.
        for (QChar flag : {u'a', u'v', u'c', u' ', u'X'}) {
            Applica(Riga(t.tipo, flag, Campi(t, 2)));
            EXPECT_EQ(Conta(t.tabella), 1) << "flag " << flag.toLatin1();
        }
        EXPECT_EQ(Conta("errori"), errori);
        // For these types V and C leave the row in place, and a repeated A gives a second row
        // unless a key stops it. The checks after this block don't hold for them.
        if (soloAggiunta) {
            for (QChar flag : {u'V', u'C'}) Applica(Riga(t.tipo, flag, Campi(t, 1)));
            EXPECT_EQ(Conta(t.tabella), 1);
            Applica(Riga(t.tipo, u'A', Campi(t, 1)));
            EXPECT_EQ(Conta(t.tabella), t.tipo == "ainf" ? 1 : 2);  // progressivo is the key of esposizione
            gDbCondiviso.execute("DELETE FROM " + t.tabella);
            continue;
        }
        // Same key again: "A" refused on the key, "V" changes the row, "C" deletes it.
        const QString doppia = Riga(t.tipo, u'A', Campi(t, 1));
        Applica(doppia);
        EXPECT_EQ(Conta(t.tabella), 1);
        const QStringList nuovi = Errori().mid(errori);
        ASSERT_EQ(nuovi.size(), 1);
        EXPECT_TRUE(nuovi[0].startsWith("C|")) << nuovi[0].toStdString();
        // The error note carries the refused line filled with spaces to 1024 characters, whatever
        // its type.
        EXPECT_TRUE(nuovi[0].endsWith("|" + doppia + QString(1024 - doppia.size(), ' ')));
        const QString prima = testsupport::dumpRows(gDbCondiviso, t.tabella);
        Applica(Riga(t.tipo, u'V', Campi(t, 7, 1)));
        EXPECT_EQ(Conta(t.tabella), 1);
        EXPECT_NE(testsupport::dumpRows(gDbCondiviso, t.tabella), prima);
        // V on a key not stored yet inserts it, here seed 3. Of the two C lines that follow, the
        // first deletes seed 1; the second finds nothing and records no error.
        Applica(Riga(t.tipo, u'V', Campi(t, 3)));
        EXPECT_EQ(Conta(t.tabella), 2);
        Applica(Riga(t.tipo, u'C', Campi(t, 1)));
        Applica(Riga(t.tipo, u'C', Campi(t, 1)));
        EXPECT_EQ(Conta(t.tabella), 1);
        EXPECT_EQ(Conta("errori"), errori + 1);
        gDbCondiviso.execute("DELETE FROM " + t.tabella);
    }
}

// An agent written by hand at the positions of its layout: code 6-10, name 20-49, fax, telex and
// telephone at 127, 139 and 150.
TEST_F(DwhTest, AgenteAlleSuePosizioni) {
    QString r = QString("a052V00042000000123") + QString("ROSSI MARIO").leftJustified(30) + QString(30, ' ') +
                "50100" + QString("FIRENZE").leftJustified(25) + "FI" + QString("ITALIA").leftJustified(15) +
                QString("055-111").leftJustified(12) + QString("TLX").leftJustified(11) +
                QString("055-222").leftJustified(13);
    // Guards the handmade line, where one character too few would shift the later fields: 19 up to
    // the account, 30 name, 30 blank, 5, 25, 2 and 15 for the address, then 12, 11 and 13, 162 in
    // all.
    ASSERT_EQ(r.size(), 162);
    Applica(r);
    EXPECT_EQ(
        Righe("SELECT Agente, Conto, Nominativo, Localita, Fax, Telex, Telefono FROM agenti"),
        QStringList{"00042|000000123|ROSSI MARIO                   |FIRENZE                  |055-111     "
                    "|TLX        |055-222      "});
}

TEST_F(DwhTest, NumeriConLaVirgolaVuotiENonNumeri) {
    // The comma is the decimal sign and a point before it separates thousands, so 1.234,56 is
    // 1234.56. The minus may lead or trail. Blanks give NULL, not 0; a letter, a second comma or a
    // point after the comma is an error.
    struct Caso {
        const char* testo;
        const char* atteso;  // stored value, or "errore"
    } casi[] = {
        {"     1,500", "1.5"},    {"  1.234,56", "1234.56"}, {"    12,50-", "-12.5"},
        {"-3        ", "-3.0"},   {"          ", "<null>"},  {"12a       ", "errore"},
        {"1,2,3     ", "errore"}, {"1,5.3     ", "errore"},
    };
    int errori = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        // Emptied so that a row left by the case before can't be taken for this one's result;
        // errori keeps growing, hence the running count.
        gDbCondiviso.execute("DELETE FROM storicovalute");
        Applica(Riga("a011", u'V', {{"divisa", "EUR"}, {"decorrenza", "20260101"}, {"cambio", c.testo}}));
        if (QString(c.atteso) == "errore") {
            EXPECT_EQ(Conta("storicovalute"), 0);
            EXPECT_EQ(Conta("errori"), ++errori);
            continue;
        }
        const QStringList r = Righe("SELECT cambio FROM storicovalute");
        ASSERT_EQ(r.size(), 1);
        if (QString(c.atteso) == "<null>")
            EXPECT_EQ(r[0], "<null>");
        else
            EXPECT_DOUBLE_EQ(r[0].toDouble(), QString(c.atteso).toDouble());
    }
    const QStringList e = Errori();
    ASSERT_FALSE(e.isEmpty());
    EXPECT_TRUE(e[0].contains("cambio")) << e[0].toStdString();
}

TEST_F(DwhTest, DateDiOttoCaratteri) {
    Applica(Riga("a055", u'V', {{"stagione", "PE26"}, {"descr", "PRIMAVERA"}, {"data", "20260315"}}));
    // Eight zeros store NULL. The next line has month 13: it is recorded as an error and leaves no
    // row, so only two seasons are expected.
    Applica(Riga("a055", u'V', {{"stagione", "AI26"}, {"data", "00000000"}}));
    Applica(Riga("a055", u'V', {{"stagione", "PE27"}, {"data", "20261315"}}));
    EXPECT_EQ(Righe("SELECT stagione, data FROM stagioni ORDER BY stagione"),
              (QStringList{"AI26|<null>", "PE26|2026-03-15T00:00:00.000"}));
    EXPECT_EQ(Conta("errori"), 1);
}

TEST_F(DwhTest, RigaCortaLeggeSpazi) {
    // a053 is 48 characters: the line stops in the middle of the name.
    Applica("a053V0007CORRIERE");
    // The name is filled up from 8 to 30 characters, and the account, wholly past the end of the
    // line, is read as nine spaces rather than NULL.
    EXPECT_EQ(Righe("SELECT Spedizioniere, Nominativo, Conto FROM spedizionieri"),
              QStringList{"0007|CORRIERE" + QString(22, ' ') + "|" + QString(9, ' ')});
}

TEST_F(DwhTest, TipiSconosciutiVannoInCobolLog) {
    // The type is matched by case, so A052 is unknown though a052 is an agent. Lines are logged
    // trimmed at both ends, and an empty one still gives an empty log line.
    for (const char* riga : {"A052V00001", "a999Vxxx   ", "@ec", "   messaggio del host   ", ""})
        Applica(riga);
    EXPECT_EQ(CobolLog(), "A052V00001\r\na999Vxxx\r\n@ec\r\nmessaggio del host\r\n\r\n");
    EXPECT_EQ(Conta("errori"), 0);
    EXPECT_EQ(Conta("agenti"), 0);
}

TEST_F(DwhTest, ClienteUnisceIDueTipiFido) {
    const QString riga = Riga("a101", u'V', {{"cliente", "000012345"}, {"ragione_sociale1", "TESSITURA"}});
    QString r = riga;
    // Ten characters replace ten, so the later fields keep their positions. The two neighbouring
    // fields are stored joined in TipoFido, 20 characters with their spaces.
    r.replace(313, 10, "ABC       ");
    r.replace(323, 10, "XYZ       ");
    Applica(r);
    EXPECT_EQ(Righe("SELECT cliente, TipoFido FROM Clienti"), QStringList{"000012345|ABC       XYZ       "});
}

TEST_F(DwhTest, ConfermaErrataRegistrata) {
    // A line is recorded as CONFERMA ERRATA when ordinato_um isn't 0 and ordinato_norm is 0 or
    // blank. Of the five below that is the first, fourth and fifth; 0 with 0 and 10 with 10 pass.
    auto riga = [](const char* um, const char* norm) {
        return Riga("a205", u'V',
                    {{"serie", "A1"},
                     {"anno", "2026"},
                     {"numero", "00042"},
                     {"dettaglio", "0001"},
                     {"riga", "0003"},
                     {"articolo", "GABARDINE"},
                     {"colore", "060"},
                     {"ordinato_um", um},
                     {"ordinato_norm", norm}});
    };
    Applica(riga("     1500,0", "        0,0"));
    Applica(riga("          0", "          0"));
    Applica(riga("         10", "         10"));
    Applica(riga("         10", "           "));
    // A blank ordered quantity reads as no number: it meets the condition.
    Applica(riga("           ", "          0"));
    EXPECT_EQ(Conta("righeconferme"), 1);
    const QString nota =
        "Serie A1, Anno 2026, Numero 00042, Riga 0003, Articolo GABARDINE         , Colore 060         ";
    EXPECT_EQ(Errori(), QStringList(3, "C|CONFERMA ERRATA|" + nota));
}

// A NUL byte in a field is refused as a value the column cannot take: in a text field as in a
// number, the line is recorded as a bad record and its row is not written.
TEST_F(DwhTest, NulInUnCampoRifiutato) {
    const struct {
        const char* tipo;
        const char* chiave;
        const char* campo;
        // A QString, unlike the other members: a const char* would end at the NUL and the value
        // would lose its tail.
        QString valore;
        const char* tabella;
    } casi[] = {
        {"a052", "agente", "nominativo", QString("ROS") + QChar(0) + "SI", "agenti"},
        {"a108", "cliente", "importo", QString("10") + QChar(0) + "0", "scadenziario"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.tipo);
        const QString riga = Riga(c.tipo, u'A', {{c.chiave, "000000001"}, {c.campo, c.valore}});
        ASSERT_TRUE(riga.contains(QChar(0)));
        Applica(riga);
        EXPECT_EQ(Conta(c.tabella), 0);
    }
    const QStringList e = Errori();
    ASSERT_EQ(e.size(), 2) << e.join("\n").toStdString();
    for (const QString& r : e) {
        EXPECT_TRUE(r.startsWith("C|Tipo di dati non corrispondente")) << r.toStdString();
        EXPECT_FALSE(r.contains(QChar(0)));
    }
}

TEST_F(DwhTest, ScadenziarioSoloAggiunte) {
    Applica(Riga("a108", u'A', {{"cliente", "000000001"}, {"importo", "100,50"}}));
    // Were V applied, 999 would show in the result; were C applied, the row would be gone. Both
    // are ignored without an error.
    Applica(Riga("a108", u'V', {{"cliente", "000000001"}, {"importo", "999"}}));
    Applica(Riga("a108", u'C', {{"cliente", "000000001"}}));
    EXPECT_EQ(Righe("SELECT cliente, importo FROM scadenziario"), QStringList{"000000001|100.5"});
    EXPECT_EQ(Conta("errori"), 0);
}

TEST_F(DwhTest, TabellaMancanteDaRigheDiErrore) {
    // The tables are closed before one is deleted and prepared again after it, so the preparation
    // meets the gap too and must get through it.
    DwhNT::ChiudiTabelleDwh();
    gDbCondiviso.deleteTableDef("mastri");
    DwhNT::PreparaTabelleDwh();
    Applica(Riga("amas", u'V', {{"mastro", "01"}, {"descr", "CLIENTI"}}));
    const QStringList e = Errori();
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e[0].startsWith("C|")) << e[0].toStdString();
    EXPECT_TRUE(e[0].contains("mastri")) << e[0].toStdString();
}

TEST_F(DwhTest, PreparazioneSvuotaLeTabelleRicaricate) {
    Applica(Riga("a108", u'A', {{"cliente", "1"}}));
    Applica(Riga("ainf", u'A', {{"cliente", "1"}, {"progressivo", "1"}}));
    Applica(Riga("a125", u'A', {{"cliente", "1"}}));
    Applica(Riga("aord", u'A', {{"conto", "1"}}));
    Applica(Riga("a052", u'V', {{"agente", "1"}}));
    gDbCondiviso.execute(
        "INSERT INTO errori (tipo, errore, note) VALUES ('L', 'ERRORE DWX010', 'ERRORE DWX010')");
    gDbCondiviso.execute("INSERT INTO errori (tipo, errore, note) VALUES ('C', 'x', 'y')");
    // With SoloListini set, preparation keeps the rows of all four tables. With it off, they are
    // emptied and the errors of type L removed, while those of type C and the agents stay.
    DwhNT::SoloListini = true;
    DwhNT::PreparaTabelleDwh();
    EXPECT_EQ(Conta("scadenziario") + Conta("esposizione") + Conta("anticipi") + Conta("ordini_acquisto"), 4);
    DwhNT::SoloListini = false;
    DwhNT::PreparaTabelleDwh();
    EXPECT_EQ(Conta("scadenziario") + Conta("esposizione") + Conta("anticipi") + Conta("ordini_acquisto"), 0);
    EXPECT_EQ(Righe("SELECT tipo FROM errori"), QStringList{"C"});
    EXPECT_EQ(Conta("agenti"), 1);
}
