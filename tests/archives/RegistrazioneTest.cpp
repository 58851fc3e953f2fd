// Saving the customer card without its window: checks, a new customer's row, a change and its
// copy to the linked companies.

#include "ClientiFixture.h"

#include "archives/ModuloClienti.h"

#include <QFile>

namespace clienti {
namespace {

using ModuloClienti::Contesto;
using ModuloClienti::SchedaCliente;
using archivi::LinguaCliente;

// The smallest card that passes every check under a default Contesto: mastro, name and language.
// The spaces around the name are there on purpose, to show in the saved row that they are removed.
SchedaCliente Minima() {
    SchedaCliente s;
    s.mastro = u"01"_s;
    s.ragSoc1 = u"  Rossi Tessuti  "_s;
    s.lingua = LinguaCliente::Inglese;
    return s;
}

class RegistrazioneTest : public ClientiTest {
protected:
    void SetUp() override {
        ClientiTest::SetUp();
        Fiera({u"01|A"_s, u"02|C"_s, u"03"_s});
    }
};

TEST_F(RegistrazioneTest, IControlliNellOrdineConTestiDelBoxEDelServer) {
    // prepara spoils one aspect of a fresh minimal card. controllo is the number of the check
    // expected to fail, 0 when the card passes, and server is the text that goes with that number.
    struct Caso {
        const char* nome;
        std::function<void(SchedaCliente&, Contesto&)> prepara;
        int controllo;
        const char* server;
    };
    // The number returned is that of the first failing check: with both mastro and name missing
    // the answer is 1, not 2. A name made of spaces counts as missing.
    const Caso casi[] = {
        {"tutto a posto", [](SchedaCliente&, Contesto&) {}, 0, ""},
        {"mastro e ragione sociale mancanti: solo il mastro",
         [](SchedaCliente& s, Contesto&) {
             s.mastro.clear();
             s.ragSoc1 = u"   "_s;
         },
         1, "CREAZIONE NUOVO CLIENTE : MASTRO NON INIZIALIZZATO"},
        {"ragione sociale di spazi", [](SchedaCliente& s, Contesto&) { s.ragSoc1 = u"   "_s; }, 2,
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE RAGIONE SOCIALE"},
        {"lingua", [](SchedaCliente& s, Contesto&) { s.lingua.reset(); }, 3,
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE LA LINGUA"},
        {"linea per cliente non scelta",
         [](SchedaCliente& s, Contesto& c) {
             // Check 4 needs the per-line setting and a list with something to choose from. The
             // next case leaves listaLinee unset and passes, since the user could not have chosen
             // a line.
             c.clientiPerLinea = true;
             s.listaLinee = true;
         },
         4, "CREAZIONE NUOVO CLIENTE : LINEA CLIENTE NON INDIVIDUATA"},
        {"lista linee vuota: passa",
         [](SchedaCliente&, Contesto& c) { c.clientiPerLinea = true; }, 0, ""},
        {"agente obbligatorio",
         [](SchedaCliente& s, Contesto& c) {
             // The check looks at the text in the agent field, not at the chosen agent: two spaces
             // fail, while "ROSSI" passes although s.agente is never set.
             c.obbAgente = true;
             s.testoAgente = u"  "_s;
         },
         5, "CREAZIONE NUOVO CLIENTE : SPECIFICARE AGENTE"},
        {"agente scritto senza sceglierlo: passa",
         [](SchedaCliente& s, Contesto& c) {
             c.obbAgente = true;
             s.testoAgente = u"ROSSI"_s;
         },
         0, ""},
        {"nazione obbligatoria", [](SchedaCliente&, Contesto& c) { c.obbNazione = true; }, 6,
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE NAZIONE"},
        {"codice fiscale o partita IVA",
         [](SchedaCliente& s, Contesto& c) {
             // Either of the two numbers satisfies the check. A tax code of spaces counts as
             // missing, and a VAT number alone is enough.
             c.obbCodFis = true;
             s.codFiscale = u"  "_s;
         },
         7, "CREAZIONE NUOVO CLIENTE : SPECIFICARE PARTITA IVA O CODICE FISCALE"},
        {"basta la partita IVA",
         [](SchedaCliente& s, Contesto& c) {
             c.obbCodFis = true;
             s.pIva = u"01234567890"_s;
         },
         0, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        SchedaCliente s = Minima();
        Contesto ctx;
        c.prepara(s, ctx);
        const int n = ModuloClienti::Controlla(s, ctx);
        EXPECT_EQ(n, c.controllo);
        EXPECT_EQ(ModuloClienti::TestoServerControllo(n), QString::fromLatin1(c.server));
        // The box text is empty exactly when the card passes, so a caller can tell a refusal from
        // either the number or the text.
        EXPECT_EQ(ModuloClienti::TestoControllo(n).isEmpty(), n == 0);
    }
}

TEST_F(RegistrazioneTest, LaDomandaSullaLineaDellAgente) {
    struct Caso {
        const char* nome;
        bool perLinea;
        const char* lineaCliente;  // nullptr: none chosen
        const char* lineaAgente;
        bool agenteScelto;
        bool domanda;
    };
    // The question needs every condition at once: customers divided by line, an agent chosen, an
    // agent line that is not empty, and two different lines. Trailing spaces do not count, so "A "
    // and "A" are the same line.
    const Caso casi[] = {
        {"linee diverse", true, "A ", "B", true, true},
        {"stessa linea", true, "A ", "A", true, false},
        {"agente senza linea", true, "A ", "", true, false},
        {"nessun agente scelto", true, "A ", "B", false, false},
        {"fiera senza clienti per linea", false, "A ", "B", true, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        SchedaCliente s = Minima();
        Contesto ctx;
        ctx.clientiPerLinea = c.perLinea;
        s.listaLinee = true;
        if (c.lineaCliente) s.linea = QString::fromLatin1(c.lineaCliente);
        s.lineaAgente = QString::fromLatin1(c.lineaAgente);
        if (c.agenteScelto) s.agente = u"01AG1"_s;
        EXPECT_EQ(ModuloClienti::LineaAgenteDiversa(s, ctx), c.domanda);
    }
}

TEST_F(RegistrazioneTest, UnNuovoClienteConLeRegoleDegliSpaziLAbbonamentoELArea) {
    SchedaCliente s = Minima();
    s.abbonamento = u" ABC "_s;
    s.areaVend = u"NORD"_s;
    s.codFiscale = u"  RSSMRA80  "_s;
    s.pIva = u"   "_s;
    s.banca1 = u"un.indirizzo.molto.lungo.per.la.posta@esempio.it"_s;
    s.pagamento = u"RB60"_s;
    const auto e = ModuloClienti::RegistraNuovo(s, Contesto{});
    // Stops here on failure, because the reads below need the new code. The box texts are added to
    // the output since they carry the reason for the refusal.
    ASSERT_TRUE(e.registrato) << boxTexts().join(u" | "_s).toStdString();
    // The code is the mastro followed by the sotconto: "01" and "n0001", the first number of an
    // empty counter.
    EXPECT_EQ(e.ClienteCodice, u"01n0001"_s);
    EXPECT_EQ(e.ClienteMastro, u"01"_s);
    EXPECT_GT(e.ClienteSerial, 0);
    // The returned label has the trimmed name after a carriage return and before one space, unlike
    // the column, which holds the name alone.
    EXPECT_EQ(e.Cliente, u"\rRossi Tessuti "_s);
    EXPECT_EQ(ValoreContatore(), u"1"_s);
    const QString c = e.ClienteCodice;
    EXPECT_EQ(Campo(u"01"_s, c, u"sotconto"_s), u"n0001"_s);
    EXPECT_EQ(Campo(u"01"_s, c, u"ragione_sociale1"_s), u"Rossi Tessuti"_s);
    EXPECT_EQ(Campo(u"01"_s, c, u"attivita"_s), u""_s);
    // The subscription is trimmed and then padded on the left, so " ABC " ends up against the
    // right edge of the value.
    EXPECT_EQ(Campo(u"01"_s, c, u"tipofido"_s), u"          ABC"_s);
    EXPECT_EQ(Campo(u"01"_s, c, u"area_vend"_s), u"NORD"_s);
    // The text fields do not share one rule for spaces: the tax code is stored exactly as typed,
    // while a VAT number made of spaces becomes a single space.
    EXPECT_EQ(Campo(u"01"_s, c, u"codice_fiscale"_s), u"  RSSMRA80  "_s);
    EXPECT_EQ(Campo(u"01"_s, c, u"partita_iva"_s), u" "_s);
    // This field is cut without a message: the 30 characters kept end at "per.l". A nation that is
    // too long is refused instead, as a later test shows.
    EXPECT_EQ(Campo(u"01"_s, c, u"banca_app1"_s), u"un.indirizzo.molto.lungo.per.l"_s);
    EXPECT_EQ(Campo(u"01"_s, c, u"lingua"_s), u"2"_s);
    EXPECT_EQ(Campo(u"01"_s, c, u"pagamento"_s), u"RB60"_s);
    // Fields left unset on the card are stored as one space and not as an empty text. attivita and
    // conto are the exceptions checked here: both read back empty.
    for (const char* campo : {"provincia", "nazione", "telefono", "fax", "div_abi", "agente", "spedizioniere",
                              "cint", "keyrag", "abi", "cab", "zona", "resa", "sogiva", "classe1", "rappr1",
                              "banca_app2"})
        EXPECT_EQ(Campo(u"01"_s, c, QString::fromLatin1(campo)), u" "_s) << campo;
    EXPECT_EQ(Campo(u"01"_s, c, u"conto"_s), u""_s);
    // A new row is not marked as changed; the mark appears when RegistraModifica writes a row.
    EXPECT_FALSE(Vero(Campo(u"01"_s, c, u"modificato"_s)));
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(RegistrazioneTest, UnCodiceGiaPresenteFaPrendereIlNumeroSeguente) {
    Cliente(u"01"_s, u"01"_s, u"n0007"_s, u"Gia Presente"_s);
    // The counter at 6 gives 7, whose code n0007 is taken, so the save moves on to 8. The counter
    // stays at 8, so the next customer does not meet the occupied code again.
    Contatore(6);
    const auto e = ModuloClienti::RegistraNuovo(Minima(), Contesto{});
    EXPECT_TRUE(e.registrato);
    EXPECT_EQ(e.ClienteCodice, u"01n0008"_s);
    EXPECT_EQ(ValoreContatore(), u"8"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Gia Presente"_s);
}

TEST_F(RegistrazioneTest, LaRinumerazioneSiArrendeESegnala) {
    // Occupies one code more than the number of attempts allowed. Starting from 0, every attempt
    // finds its code taken, and the save has to give up instead of searching on.
    for (int i = 1; i <= ModuloClienti::kTentativiCodice + 1; ++i)
        Cliente(u"01"_s, u"01"_s, ModuloClienti::Sotconto(i), u"Occupato"_s);
    Contatore(0);
    const int prima = ContaClienti(u"01"_s);
    const auto e = ModuloClienti::RegistraNuovo(Minima(), Contesto{});
    EXPECT_FALSE(e.registrato);
    EXPECT_EQ(e.ClienteSerial, 0);
    EXPECT_EQ(ContaClienti(u"01"_s), prima);
    // A failed save shows two boxes in a fixed order: first the precise reason, then the general
    // message that the update failed.
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].contains(u"Nessun codice cliente libero"_s));
    EXPECT_EQ(boxTexts()[1], u"Attenzione: L' aggiornamento del database è fallito."_s);
}

TEST_F(RegistrazioneTest, SenzaContatoreLeggibileNonSiRegistraNulla) {
    const QString host = platform::Paths::toHost(testsupport::Dati(u"configurazione.mdb"_s));
    // With the file gone no number can be drawn, and without a number there is no code: the save
    // has to stop before it inserts anything into company 01.
    QFile::remove(host);
    const auto e = ModuloClienti::RegistraNuovo(Minima(), Contesto{});
    EXPECT_FALSE(e.registrato);
    EXPECT_EQ(ContaClienti(u"01"_s), 0);
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"Contatore dei clienti non leggibile"_s));
}

TEST_F(RegistrazioneTest, UnValoreTroppoLungoVieneRifiutatoPrimaDiScrivere) {
    SchedaCliente s = Minima();
    // These 26 characters do not fit the nation column. The length is checked before a number is
    // drawn, so the counter table stays empty as well and no number is wasted.
    s.nazione = u"REPUBBLICA CECA E SLOVACCA"_s;
    const auto e = ModuloClienti::RegistraNuovo(s, Contesto{});
    EXPECT_FALSE(e.registrato);
    EXPECT_EQ(ContaClienti(u"01"_s), 0);
    EXPECT_EQ(Configurazione().scalar(u"SELECT COUNT(*) FROM ProgressivoClienti"_s).toInt(), 0);
    // One box and not two: the refusal comes before any write, so the general message about a
    // failed update is not added.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(u"Nazione"_s));

    // In server mode the same refusal goes to gErroreServer, naming the field and the figure 15.
    // The count of boxes stays at the one shown before the switch.
    gModalitaServer = true;
    ModuloClienti::RegistraNuovo(s, Contesto{});
    EXPECT_EQ(gErroreServer, u"CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO NAZIONE (15)"_s);
    EXPECT_EQ(boxTexts().size(), 1);
}

TEST_F(RegistrazioneTest, UnErroreDiScritturaNelServerVaNelTestoDelServerSenzaBox) {
    // The trigger aborts the insert after the card has passed its checks. Its text "disco pieno"
    // makes it possible to follow the database's own message into the server text and the log.
    Guasto(u"01"_s, u"CREATE TRIGGER guasto BEFORE INSERT ON Clienti BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    gModalitaServer = true;
    const auto e = ModuloClienti::RegistraNuovo(Minima(), Contesto{});
    EXPECT_FALSE(e.registrato);
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(gErroreServer.contains(u"disco pieno"_s)) << gErroreServer.toStdString();
    EXPECT_TRUE(logLines.join(u"\n"_s).contains(u"disco pieno"_s));
}

// Three companies in the fair; customer 01n0007 of company 01 is linked (group 5) with 02A0001 in
// company 02, with the same code 01n0007 in company 03 and with 01Z0009 of company 01 itself.
class ModificaTest : public RegistrazioneTest {
protected:
    void SetUp() override {
        RegistrazioneTest::SetUp();
        // The two bank columns and CodiceIPOD start with recognisable values, so the tests can
        // tell what a change overwrites from what it leaves alone.
        serial = Cliente(u"01"_s, u"01"_s, u"n0007"_s, u"Vecchio Nome"_s,
                         {{u"banca_app1"_s, u"2023   5    10    20"_s}, {u"banca_app2"_s, u"stagioni"_s},
                          {u"CodiceIPOD"_s, u"dev-NEW1"_s}});
        Cliente(u"02"_s, u"02"_s, u"A0001"_s, u"Nome Due"_s);
        Cliente(u"03"_s, u"01"_s, u"n0007"_s, u"Stesso Codice"_s);
        Cliente(u"01"_s, u"01"_s, u"Z0009"_s, u"Stessa Azienda"_s);
        Collega(u"01"_s, u"01n0007"_s, 5);
        Collega(u"02"_s, u"02A0001"_s, 5);
        Collega(u"03"_s, u"01n0007"_s, 5);
        Collega(u"01"_s, u"01Z0009"_s, 5);
        // This link belongs to group 6, outside the group of the customer being changed, and no
        // customer row is created for it.
        Collega(u"02"_s, u"02X0000"_s, 6);
    }
    // The card for a change: its name, area and lineaCliente differ from what SetUp stored, so a
    // column still holding the old value was not written.
    SchedaCliente Nuova() {
        SchedaCliente s = Minima();
        s.ragSoc1 = u"Nuovo Nome"_s;
        s.areaVend = u"SUD"_s;
        s.lineaCliente = u"terza riga"_s;
        return s;
    }
    // Serial of 01n0007 in company 01. RegistraModifica finds the row to change by this number and
    // not by its code.
    int serial = 0;
};

TEST_F(ModificaTest, LaModificaRaggiungeICollegatiDiAltreAziendeConIlLoroCodice) {
    const auto e = ModuloClienti::RegistraModifica(serial, Nuova(), Contesto{});
    EXPECT_TRUE(e.registrato);
    EXPECT_EQ(e.ClienteCodice, u"01n0007"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Nuovo Nome"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"area_vend"_s), u"SUD"_s);
    // lineaCliente is saved in banca_app2, where it replaces "stagioni". CodiceIPOD, which Nuova
    // does not set, survives the change.
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"banca_app2"_s), u"terza riga"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"CodiceIPOD"_s), u"dev-NEW1"_s);
    EXPECT_TRUE(Vero(Campo(u"01"_s, u"01n0007"_s, u"modificato"_s)));
    // The linked customer of another company: data written, its key kept.
    EXPECT_EQ(Campo(u"02"_s, u"02A0001"_s, u"ragione_sociale1"_s), u"Nuovo Nome"_s);
    // The card carries mastro 01, but the linked row keeps its own 02: copying the key columns too
    // would give this customer the identity of the other one.
    EXPECT_EQ(Campo(u"02"_s, u"02A0001"_s, u"mastro"_s), u"02"_s);
    EXPECT_TRUE(Vero(Campo(u"02"_s, u"02A0001"_s, u"modificato"_s)));
    // Same code in another company, and another code in the same company: not members to write.
    EXPECT_EQ(Campo(u"03"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Stesso Codice"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01Z0009"_s, u"ragione_sociale1"_s), u"Stessa Azienda"_s);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ModificaTest, ConUnaSolaAziendaInFieraSiScriveSoloLaPropriaRiga) {
    // The links of group 5 are still in place; just the list of companies in the fair is shorter.
    // With a single company the links are not followed.
    Fiera({u"01|A"_s});
    ModuloClienti::RegistraModifica(serial, Nuova(), Contesto{});
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Nuovo Nome"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02A0001"_s, u"ragione_sociale1"_s), u"Nome Due"_s);
}

TEST_F(ModificaTest, SeLaPropriaRigaNonSiScriveICollegatiRestanoComeSono) {
    // The trigger is in company 01 alone, so a write to company 02 would succeed if it were tried.
    // Its unchanged name shows that the customer's own row comes first and that a failure there
    // stops the copies.
    Guasto(u"01"_s, u"CREATE TRIGGER guasto BEFORE UPDATE ON Clienti BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END"_s);
    const auto e = ModuloClienti::RegistraModifica(serial, Nuova(), Contesto{});
    EXPECT_FALSE(e.registrato);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Vecchio Nome"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02A0001"_s, u"ragione_sociale1"_s), u"Nome Due"_s);
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].contains(u"riga bloccata"_s));
    EXPECT_EQ(boxTexts()[1], u"Attenzione: L' aggiornamento del database è fallito."_s);
}

TEST_F(ModificaTest, ConLeStagioniPrecedentiUnaModificaNonRiscriveLeColonneBanca) {
    Contesto c;
    // With this setting the bank columns hold the figures of past seasons. The card's banca1 and
    // lineaCliente are therefore ignored on a change, while the name is still written.
    c.stagioniPrecedenti = true;
    SchedaCliente s = Nuova();
    s.banca1 = u"altro"_s;
    ModuloClienti::RegistraModifica(serial, s, c);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Nuovo Nome"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"banca_app1"_s), u"2023   5    10    20"_s);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"banca_app2"_s), u"stagioni"_s);
}

TEST_F(RegistrazioneTest, ConLeStagioniPrecedentiUnNuovoClienteConservaLeStagioniCosiComeSono) {
    Contesto c;
    c.stagioniPrecedenti = true;
    SchedaCliente s = Minima();
    // Season blocks placed end to end by position, the last one blank. The text is spread over
    // banca_app1 and banca_app2, and the two columns joined must return it unchanged: trimming
    // either one would shift or lose a block.
    const QString stagioni = u"2023   5    10    20"_s + u"2022   3     8    15"_s + u"                    "_s;
    s.banca1 = stagioni;
    const auto e = ModuloClienti::RegistraNuovo(s, c);
    ASSERT_TRUE(e.registrato);
    EXPECT_EQ(Campo(u"01"_s, e.ClienteCodice, u"banca_app1"_s) + Campo(u"01"_s, e.ClienteCodice, u"banca_app2"_s),
              stagioni);
}

TEST_F(ModificaTest, UnSerialInesistenteNonScriveNulla) {
    // No row has this serial. The call reports failure through registrato alone, without the boxes
    // that a failed write shows.
    const auto e = ModuloClienti::RegistraModifica(serial + 100, Nuova(), Contesto{});
    EXPECT_FALSE(e.registrato);
    EXPECT_EQ(Campo(u"01"_s, u"01n0007"_s, u"ragione_sociale1"_s), u"Vecchio Nome"_s);
    EXPECT_TRUE(boxTexts().isEmpty());
}

}  // namespace
}  // namespace clienti
