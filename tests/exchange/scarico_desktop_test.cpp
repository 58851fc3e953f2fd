// The desktop download from the user's side: the order window's "Scarico Ordine" takes the Palm
// terminal's order of one customer over two companies, builds one order per company on the real
// order builder, waits for the user to save each, and stores them in each company's database.

#include "scarico_ordine_fixture.h"

#include "support/Foto.h"
#include "exchange/FinestreScambio.h"
#include "exchange/scarico/FontiScarico.h"
#include "support/Copione.h"

#include <QLabel>
#include <QThread>
#include <QTimer>

namespace {

class ScaricoDesktop : public ScaricoOrdineTest {
protected:
    void SetUp() override {
        ScaricoOrdineTest::SetUp();
        testsupport::ScriviImpostazione("TipoTerm", "3");
        // Company 02 sells yarn to the same customer, known there as C200002.
        testsupport::AggiungiAzienda("02", "FILATURA BIANCHI", 0);
        testsupport::AggiungiVoce(fiera, "02", "  ", "B1");
        seconda = creaAzienda("02");
        auto db = dao::Database::open(seconda);
        db.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('FIL1', 1, 'Filato')");
        db.execute("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES ('FIL1', 'ROSSO', 'A', '1')");
        db.execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                   "prezzo, des_costo) VALUES ('B1', 'R1', 'EUR', 'MT', 1, 'A', '1', '7', '')");
        db.execute("INSERT INTO Clienti (cliente, mastro, ragione_sociale1, area_vend, div_abi) VALUES "
                   "('C200002', 'C1', 'ROSSI FILATI', 'R1', 'EUR')");
        db.close();
        area("02", "001", "ITALIA", "B1");
        auto config = testsupport::Configurazione();
        // One offer for the whole fair: the download's customer goes first, the other company's
        // order takes the customer linked to it there.
        config.execute("UPDATE Manifestazioni SET OffertaUnica = 0 WHERE Manifestazione = ?", {fiera});
        config.execute("INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES "
                       "('01', 'C100001', 7, '  '), ('02', 'C200002', 7, '  ')");
        config.execute("INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
                           " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) "
                           "VALUES (?, '02', '  ', 'C1', 'Clienti', 'B', 0)",
                       {fiera});
        config.close();
        gApplicazione.Rilascia();
        exchange::RegistraFinestre();
    }
    void TearDown() override {
        frmOrdine::RegistraScarico({});
        ScaricoOrdineTest::TearDown();
    }

    // The Palm's order file as its synchronisation leaves it.
    QString palm(const QByteArray& righe) const {
        const QString percorso = scarico::CartellaPalm() + "/Ordine_OP.txt";
        QDir().mkpath(scarico::CartellaPalm());
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe);
        return percorso;
    }

    // The user's part at each wait of the builder, once per company, in the order they come.
    void allaAttesa(frmOrdine& f, std::vector<std::pair<QString, std::function<void()>>> passi) {
        auto* t = new QTimer(&f);
        t->setInterval(0);
        auto resto = std::make_shared<decltype(passi)>(std::move(passi));
        QObject::connect(t, &QTimer::timeout, &f, [t, resto] {
            if (QThread::currentThread()->loopLevel() < 1 || resto->empty()) return;
            if (gAziendaCorrente.trimmed() != resto->front().first) return;
            auto passo = std::move(resto->front().second);
            resto->erase(resto->begin());
            if (resto->empty()) t->stop();
            passo();
        });
        t->start();
        // A wait nobody planned for would hang the test: leave that order instead.
        auto* guardia = new QTimer(&f);
        guardia->setInterval(10000);
        QObject::connect(guardia, &QTimer::timeout, &f, [this, &f] {
            if (QThread::currentThread()->loopLevel() < 1) return;
            ADD_FAILURE() << "the download waits for an order of company " << gAziendaCorrente.toStdString();
            ui->answer(platform::vbYes);
            f.lblFunzODL_Click(5);
        });
        guardia->start();
    }

    QStringList righeDi(const QString& percorso) const {
        auto db = dao::Database::open(percorso);
        return testsupport::queryRows(db,
                                      "SELECT t.Serie, t.Numero, t.CodiceCliente, t.CodiceArea, r.Riga, r.Articolo, "
                                      "r.Colore, r.Qta, r.Prezzo FROM TestateOrdiniFiera t JOIN RigheOrdiniFiera r ON "
                                      "r.Serie = t.Serie AND r.Numero = t.Numero ORDER BY t.Numero, r.Riga");
    }

    QString seconda;
};

TEST_F(ScaricoDesktop, OrdinePalmDiDueAziendeRegistratoInEntrambe) {
    // Customer "C100001" written with its length as last digit; cost code and colour type "1A".
    const QString file = palm("01,001,01,C1000017,1,1A,ROSSO,,0,5,,OP\r\n"
                              "01,001,01,C1000017,2,3C,BLU,,0,3,,OP\r\n"
                              "02,001,01,C1000017,1,1A,ROSSO,,0,4,,OP\r\n");
    frmOrdine& f = apri();
    QStringList clienti;
    allaAttesa(f, {{"01",
                    [&] {
                        clienti << f.lblCliente->text().trimmed();
                        EXPECT_EQ(griglia(f).size(), 2);
                        Foto(f, "frmOrdine_scarico");
                        f.lblFunzODL_Click(3);
                    }},
                   {"02", [&] {
                        clienti << f.lblCliente->text().trimmed();
                        EXPECT_EQ(griglia(f).size(), 1);
                        f.lblFunzODL_Click(3);
                    }}});
    Copione copione;  // one Palm file: no chooser
    f.lblFunz_Click(0);

    EXPECT_EQ(clienti, (QStringList{"ROSSI SPA", "ROSSI FILATI"}));
    EXPECT_TRUE(copione.aperte.isEmpty()) << copione.aperte.join(',').toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(righeDi(aziendaPath), (QStringList{"A|1|C100001|001|1|ART1|ROSSO|5|10,00",
                                                 "A|1|C100001|001|2|ART2|BLU|3|20,00"}));
    EXPECT_EQ(righeDi(seconda), (QStringList{"B|1|C200002|001|1|FIL1|ROSSO|4|7,00"}));
    // The terminal's file and the record file are gone; the staging holds nothing for a rerun.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(scarico::PercorsoR5()));
    // The customers of the two orders stay linked as one group.
    auto config = testsupport::Configurazione();
    EXPECT_EQ(testsupport::queryRows(config,
                                     "SELECT Azienda, trim(Cliente) FROM CollegamentoAnagrafici WHERE "
                                     "Raggruppamento = (SELECT Raggruppamento FROM CollegamentoAnagrafici WHERE "
                                     "Azienda = '02') ORDER BY Azienda"),
              (QStringList{"01|C100001", "02|C200002"}));
}

}  // namespace
