// The customer card on screen: its lists and what it shows, its key rules, its save, and the
// server's unattended creation through the hidden card.

#include "ClientiFixture.h"

#include "archives/frmNewClient.h"
#include "model/ModuleMainParametri.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace clienti {
namespace {

void Digita(QWidget* w, const QString& testo) {
    for (QChar c : testo) {
        QKeyEvent k(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}

class SchedaClienteTest : public ClientiTest {
protected:
    void SetUp() override {
        ClientiTest::SetUp();
        fiera = Fiera({u"01|A"_s, u"01|B"_s, u"02|C"_s});
        Mastro(u"01"_s, u"A"_s, u"Clienti Italia"_s);
        Mastro(u"01"_s, u"B"_s, u"Clienti Italia"_s);
        Mastro(u"02"_s, u"A"_s, u"Clienti Estero"_s);
        Cliente(u"01"_s, u"01"_s, u"n0001"_s, u"Esistente"_s, {{u"nazione"_s, u"ITALIA"_s}});
        Cliente(u"01"_s, u"01"_s, u"n0002"_s, u"Secondo"_s, {{u"nazione"_s, u"GERMANIA"_s}});
        Carica();
    }
    void Mastro(const QString& codice, const QString& linea, const QString& descrizione) {
        Configurazione().execute(
            u"INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
            "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('01', ?, ?, ?, ?, 'A', 1)"_s,
            {fiera, codice, linea, descrizione});
    }
    void Parametri(bool agente, bool nazione, bool codfis) {
        Configurazione().execute(
            u"INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, obb_agente, obb_nazione, "
            "obb_codfis) VALUES ('01', ?, ?, ?, ?)"_s,
            {fiera, agente, nazione, codfis});
        Carica();
    }
    void Carica() {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ModuleMain::CaricaParametri();
    }
    static QStringList Voci(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    int fiera = 0;
};

TEST_F(SchedaClienteTest, NuovoClienteListeVuoteENessunaScelta) {
    frmNewClient card;
    card.Form_Load();
    EXPECT_EQ(card.Label7->text(), u"Nuovo Cliente"_s);
    EXPECT_TRUE(card.cmbMastro->isEnabled());
    EXPECT_EQ(Voci(card.cmbMastro), (QStringList{u"01 Clienti Italia"_s, u"02 Clienti Estero"_s}));
    EXPECT_EQ(Voci(card.cmbLingua), (QStringList{u"Italiano"_s, u"Inglese"_s, u"Tedesco"_s, u"Francese"_s,
                                                 u"Spagnolo"_s, u"Portoghese"_s}));
    EXPECT_EQ(card.cmbLingua->itemData(2).toInt(), 3);
    EXPECT_EQ(card.cmbLingua->itemData(3).toInt(), 4);
    EXPECT_EQ(Voci(card.cmbNazione), (QStringList{u"ITALIA"_s, u"GERMANIA"_s}));
    for (QComboBox* c : {card.cmbMastro, card.cmbLingua, card.cmbPagamento, card.cmbAgente, card.cmbSpedizioniere,
                         card.cmbLinea})
        EXPECT_EQ(c->currentIndex(), -1) << c->objectName().toStdString();
    for (QLineEdit* t : card.findChildren<QLineEdit*>()) EXPECT_TRUE(t->text().isEmpty()) << t->objectName().toStdString();
    EXPECT_EQ(card.ClienteSerial, 0);
    // Without separate customers per line the line list is hidden and empty.
    EXPECT_TRUE(card.cmbLinea->isHidden());
    EXPECT_EQ(card.cmbLinea->count(), 0);
    EXPECT_TRUE(card.lstStagioniPrecedenti->isHidden());
    EXPECT_FALSE(card.frameBanca->isHidden());
    EXPECT_TRUE(card.cmbMastro->property("obbligatorio").toBool());
    EXPECT_FALSE(card.cmbAgente->property("obbligatorio").toBool());
}

TEST_F(SchedaClienteTest, ParametriObbligatoriELeStagioniPrecedenti) {
    // Written while no application object holds the settings: its release writes them back.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    testsupport::ScriviImpostazione(u"SchedaClienteInfoStagioniPrecedenti"_s, u"1"_s);
    Parametri(true, true, true);
    frmNewClient card;
    card.Form_Load();
    EXPECT_TRUE(card.cmbAgente->property("obbligatorio").toBool());
    EXPECT_TRUE(card.cmbNazione->property("obbligatorio").toBool());
    EXPECT_TRUE(card.txtCodFiscale->property("obbligatorio").toBool());
    EXPECT_TRUE(card.txtP_Iva->property("obbligatorio").toBool());
    EXPECT_FALSE(card.lstStagioniPrecedenti->isHidden());
    EXPECT_TRUE(card.frameBanca->isHidden());
    EXPECT_TRUE(card.txtLineaCliente->isHidden());
}

TEST_F(SchedaClienteTest, LeLineeDellAziendaInFieraPerCliente) {
    struct Caso {
        const char* nome;
        QStringList voci;
        QStringList attese;
        bool visibile;
    };
    const Caso casi[] = {
        {"due linee", {u"01|A"_s, u"01|B"_s, u"01|A|C2"_s}, {u"A Uomo"_s, u"B Donna"_s}, true},
        {"una linea sola: c'è ma nascosta", {u"01|B"_s, u"02|C"_s}, {u"B Donna"_s}, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Fiera(c.voci, true);
        Carica();
        frmNewClient card;
        card.Form_Load();
        EXPECT_EQ(Voci(card.cmbLinea), c.attese);
        EXPECT_EQ(!card.cmbLinea->isHidden(), c.visibile);
    }
}

TEST_F(SchedaClienteTest, VariazioneMostraIlClienteMemorizzato) {
    struct Caso {
        const char* lingua;
        int scelta;
    };
    for (const Caso& c : {Caso{"2", 1}, Caso{" ", 0}, Caso{"4", 3}}) {
        SCOPED_TRACE(c.lingua);
        const int serial = Cliente(u"01"_s, u"02"_s, u"n0009"_s, u"Mario Rossi"_s,
                                   {{u"lingua"_s, QString::fromLatin1(c.lingua)},
                                    {u"tipofido"_s, u"          ABBONATO12"_s},
                                    {u"nazione"_s, u"SVIZZERA"_s},
                                    {u"classe1"_s, u"B "_s}});
        frmNewClient card;
        card.MODIFICA = true;
        card.ClienteSerial = serial;
        card.Form_Load();
        EXPECT_EQ(card.Label7->text(), u"Variazione Cliente"_s);
        EXPECT_FALSE(card.cmbMastro->isEnabled());
        EXPECT_EQ(card.cmbMastro->currentText(), u"02 Clienti Estero"_s);
        EXPECT_EQ(card.txtRagSoc1->text(), u"Mario Rossi"_s);
        EXPECT_EQ(card.txtAbbonamento->text(), u"ABBONATO12"_s);
        EXPECT_EQ(card.cmbNazione->currentText(), u"SVIZZERA"_s);
        EXPECT_EQ(card.txtClasse->text(), u"B"_s);
        EXPECT_EQ(card.cmbLingua->currentIndex(), c.scelta);
        Azienda(u"01"_s).execute(u"DELETE FROM Clienti WHERE Serial = ?"_s, {serial});
    }
}

TEST_F(SchedaClienteTest, LeRegoleDeiTasti) {
    struct Caso {
        const char* campo;
        const char* digitato;
        const char* risultato;
    };
    const Caso casi[] = {
        {"txtProvincia", "mi", "MI"},  {"txtProvincia", "mil", "MI"}, {"txtProvincia", "m1 i", "MI"},
        {"txtClasse", "a1x", "A1"},    {"txtAreaVend", "nord", "NORD"}, {"txtDivisa", "eur", "EUR"},
        {"txtRagSoc1", "Rossi", "Rossi"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitato);
        frmNewClient card;
        card.Form_Load();
        card.show();
        auto* campo = card.findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        Digita(campo, QString::fromLatin1(c.digitato));
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.risultato));
    }
}

TEST_F(SchedaClienteTest, LaNazioneMaiuscolaEAlPiuQuindiciLettere) {
    frmNewClient card;
    card.Form_Load();
    card.show();
    card.cmbNazione->setFocus();
    QWidget* campo = card.focusWidget();
    Digita(campo, u"italia"_s);
    EXPECT_EQ(card.cmbNazione->currentText(), u"ITALIA"_s);
    card.cmbNazione->setEditText(u"ABCDEFGHIJKLMNO"_s);
    Digita(campo, u"x1"_s);
    EXPECT_EQ(card.cmbNazione->currentText(), u"ABCDEFGHIJKLMNO1"_s);
}

TEST_F(SchedaClienteTest, ChiudiNonScriveNulla) {
    frmNewClient card;
    card.Form_Load();
    card.txtRagSoc1->setText(u"Non salvato"_s);
    card.cmdUscita->click();
    EXPECT_TRUE(gUscitaSenzaRegistrare);
    EXPECT_EQ(card.ClienteSerial, 0);
    EXPECT_EQ(ContaClienti(u"01"_s), 2);
}

TEST_F(SchedaClienteTest, ConfermaRegistraIlNuovoClienteEChiude) {
    frmNewClient card;
    card.Form_Load();
    card.cmbMastro->setCurrentIndex(1);
    card.txtRagSoc1->setText(u"Nuovo Srl"_s);
    card.cmdRegistra->click();
    EXPECT_EQ(boxTexts(), QStringList{u"Attenzione: Occorre specificare la lingua"_s});
    EXPECT_EQ(card.result(), 0);
    card.cmbLingua->setCurrentIndex(2);
    card.txtAreaVend->setText(u"EST"_s);
    card.cmdRegistra->click();
    EXPECT_EQ(card.result(), int(QDialog::Accepted));
    EXPECT_EQ(card.ClienteCodice, u"02n0001"_s);
    EXPECT_EQ(card.ClienteMastro, u"02"_s);
    EXPECT_GT(card.ClienteSerial, 0);
    EXPECT_EQ(Campo(u"01"_s, u"02n0001"_s, u"lingua"_s), u"3"_s);
    EXPECT_EQ(Campo(u"01"_s, u"02n0001"_s, u"area_vend"_s), u"EST"_s);
}

CDMClienteFornitore Record() {
    CDMClienteFornitore x;
    x.codice = u"NEW12"_s;
    x.mastro = u"01"_s;
    x.ragioneSociale1 = u" Mobile Srl "_s;
    x.citta = u"Prato"_s;
    x.nazioneIsoA3 = u"ITA"_s;
    x.Lingua = u"2"_s;
    x.email = u"ordini@mobile.it"_s;
    x.Abbonamento = u"GOLD"_s;
    return x;
}

class ServerTest : public SchedaClienteTest {
protected:
    void SetUp() override {
        SchedaClienteTest::SetUp();
        gModalitaServer = true;
    }
    // A fresh hidden card, as the server pass loads one for each customer.
    bool Crea(const CDMClienteFornitore& x, const QString& id = u"ipad7-NEW12"_s) {
        frmNewClient card;
        card.Form_Load();
        const bool ok = card.createClienteAsServer(x, id);
        serial = card.ClienteSerial;
        codice = card.ClienteCodice;
        return ok;
    }
    qint32 serial = 0;
    QString codice;
};

TEST_F(ServerTest, CreaIlClienteConIlSuoIdentificativo) {
    ASSERT_TRUE(Crea(Record(), u" ipad7-NEW12 "_s)) << gErroreServer.toStdString();
    // 01n0001 and 01n0002 are taken: the next free number.
    EXPECT_EQ(codice, u"01n0003"_s);
    EXPECT_GT(serial, 0);
    EXPECT_EQ(Campo(u"01"_s, codice, u"CodiceIPOD"_s), u"ipad7-NEW12"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"ragione_sociale1"_s), u"Mobile Srl"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"nazione"_s), u"ITALIA"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"lingua"_s), u"2"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"banca_app1"_s), u"ordini@mobile.it"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"tipofido"_s), u"          GOLD"_s);
    EXPECT_TRUE(boxTexts().isEmpty());
    // The same record again: the stored customer, not a second one.
    const int prima = ContaClienti(u"01"_s);
    EXPECT_TRUE(Crea(Record()));
    EXPECT_EQ(codice, u"01n0003"_s);
    EXPECT_EQ(ContaClienti(u"01"_s), prima);
}

TEST_F(ServerTest, IRifiutiConIlLoroTesto) {
    Parametri(false, false, false);
    struct Caso {
        const char* nome;
        std::function<void(CDMClienteFornitore&)> prepara;
        const char* testo;
    };
    const Caso casi[] = {
        {"prefisso minuscolo", [](CDMClienteFornitore& x) { x.codice = u"new5"_s; },
         "CODICE NUOVO CLIENTE NON VALIDO : DEVE INIZIARE CON NEW"},
        {"NE e una cifra", [](CDMClienteFornitore& x) { x.codice = u"NE1"_s; },
         "CODICE NUOVO CLIENTE NON VALIDO : DEVE INIZIARE CON NEW"},
        {"mastro di spazi", [](CDMClienteFornitore& x) { x.mastro = u"  "_s; },
         "NUOVO CLIENTE NON VALIDO : MASTRO NON SIGNIFICATIVO"},
        {"mastro sconosciuto", [](CDMClienteFornitore& x) { x.mastro = u"7"_s; },
         "CREAZIONE NUOVO CLIENTE : MASTRO NON INIZIALIZZATO"},
        {"lingua mancante", [](CDMClienteFornitore& x) { x.Lingua = u""_s; },
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE LA LINGUA"},
        {"lingua non numerica", [](CDMClienteFornitore& x) { x.Lingua = u"EN"_s; },
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE LA LINGUA"},
        {"ragione sociale vuota", [](CDMClienteFornitore& x) { x.ragioneSociale1 = u"  "_s; },
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE RAGIONE SOCIALE"},
        {"valore troppo lungo", [](CDMClienteFornitore& x) { x.cap = u"123456789"_s; },
         "CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO C.A.P. (5)"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        gErroreServer.clear();
        CDMClienteFornitore x = Record();
        c.prepara(x);
        EXPECT_FALSE(Crea(x));
        EXPECT_EQ(gErroreServer, QString::fromLatin1(c.testo));
        EXPECT_EQ(ContaClienti(u"01"_s), 2);
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ServerTest, LeNazioniItalianeEIParametriObbligatori) {
    Parametri(false, true, true);
    struct Caso {
        const char* nome;
        const char* nazione;
        const char* piva;
        const char* testo;  // nullptr: created
        const char* memorizzata;
    };
    const Caso casi[] = {
        {"ITA sceglie ITALIA", "ITA", "01234567890", nullptr, "ITALIA"},
        {"ita non ha ripiego", "ita", "01234567890", "CREAZIONE NUOVO CLIENTE : SPECIFICARE NAZIONE", nullptr},
        {"codice fiscale e partita IVA vuoti", "ITA", "   ",
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE PARTITA IVA O CODICE FISCALE", nullptr},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        gErroreServer.clear();
        CDMClienteFornitore x = Record();
        x.nazioneIsoA3 = QString::fromLatin1(c.nazione);
        x.partitaIvaItalia = QString::fromLatin1(c.piva);
        const bool ok = Crea(x, u"dev-%1"_s.arg(++n));
        EXPECT_EQ(ok, c.testo == nullptr);
        if (c.testo) {
            EXPECT_EQ(gErroreServer, QString::fromLatin1(c.testo));
        }
        if (c.memorizzata) {
            EXPECT_EQ(Campo(u"01"_s, codice, u"nazione"_s), QString::fromLatin1(c.memorizzata));
        }
    }
}

TEST_F(ServerTest, UnGuastoInScritturaNonMemorizzaNullaERispondeFalso) {
    Guasto(u"01"_s, u"CREATE TRIGGER guasto BEFORE INSERT ON Clienti BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    EXPECT_FALSE(Crea(Record()));
    EXPECT_EQ(ContaClienti(u"01"_s), 2);
    EXPECT_TRUE(gErroreServer.contains(u"disco pieno"_s)) << gErroreServer.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty());
}

}  // namespace
}  // namespace clienti
