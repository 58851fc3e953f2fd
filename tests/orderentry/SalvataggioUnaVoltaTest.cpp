// The save commands of the order window pressed as a person presses them: once, twice, with a
// double click, while the print fails, while another program holds the company database, and for a
// customer whose ledger account gives no order number. Each order is stored once, or not at all
// with the reason told.

#include "FinestraFixture.h"
#include "OrderEntryFixture.h"

#include "base/Traduzione.h"
#include "orders/RegistroOrdini.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "support/BloccoScrittura.h"
#include "support/DiscoPiccolo.h"
#include "support/TestoPdf.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QSpinBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

namespace {

using testsupport::Attiva;

// A click of the left button on the middle of the control, as the window system delivers it.
void Mouse(QWidget* w, QEvent::Type tipo, Qt::MouseButtons premuti) {
    const QPointF centro = QRectF(w->rect()).center();
    QMouseEvent e(tipo, centro, w->mapToGlobal(centro), Qt::LeftButton, premuti, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Clic(QWidget* w) {
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, Qt::NoButton);
}

void DoppioClic(QWidget* w) {
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, Qt::NoButton);
    Mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, Qt::NoButton);
}

constexpr int kSalvaEStampa = 2;
constexpr int kSalva = 3;

class SalvataggioUnaVolta : public FinestraTest {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
        stampanteNellaCartella();
    }
    void stampanteNellaCartella() {
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    }
    void stampanteAssente() {
        // A printer no print server knows: every print fails.
        testsupport::ScriviImpostazione("Stampante", "Stampante-Che-Non-Esiste-42");
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    }
    // A new order of two lines on the panel, the window shown and active.
    frmOrdine& ordineSulPannello() {
        frmOrdine& f = nuovoOrdine(rossi);
        riga(f, 1, "ART1", "001", "5", "MT");
        riga(f, 2, "ART2", "002", "2", "MT");
        Attiva(&f);
        return f;
    }
    QStringList testate() const {
        auto db = azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero, CodiceCliente FROM TestateOrdiniFiera ORDER BY Numero");
    }
    QStringList righeSalvate() const {
        auto db = azienda();
        return testsupport::queryRows(db, "SELECT Serie, Numero, Riga, Articolo, Qta FROM RigheOrdiniFiera ORDER BY Numero, Riga");
    }
    bool comandiAbilitati(const frmOrdine& f) const {
        for (int i = 0; i <= 5; ++i)
            if (!f.lblFunzODL[std::size_t(i)]->isEnabled()) return false;
        return true;
    }
    int pdf() const { return int(QDir(stampe).entryList({"*.pdf"}, QDir::Files).size()); }

    QString stampe;
};

struct CasoPressione {
    const char* nome;
    int comando;
    bool doppio;  // one double click instead of two clicks
};

class DuePressioni : public SalvataggioUnaVolta, public ::testing::WithParamInterface<CasoPressione> {};

TEST_P(DuePressioni, UnSoloOrdine) {
    const auto& c = GetParam();
    frmOrdine& f = ordineSulPannello();
    QToolButton* pulsante = f.lblFunzODL[std::size_t(c.comando)];
    if (c.doppio) {
        DoppioClic(pulsante);
    } else {
        Clic(pulsante);
        Clic(pulsante);
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
    EXPECT_EQ(righeSalvate(), (QStringList{"A|1|1|ART1|5", "A|1|2|ART2|2"}));
    EXPECT_FALSE(f.PannelloVisibile()) << "a saved new order goes back to the mode bar";
    EXPECT_EQ(pdf(), c.comando == kSalvaEStampa ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, DuePressioni,
                         ::testing::Values(CasoPressione{"SalvaEStampaDueClic", kSalvaEStampa, false},
                                           CasoPressione{"SalvaEStampaDoppioClic", kSalvaEStampa, true},
                                           CasoPressione{"SalvaDueClic", kSalva, false},
                                           CasoPressione{"SalvaDoppioClic", kSalva, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The print fails after the save: the order stays on the panel, stored. Pressing again (after a
// change of a quantity) stores that same order again, never a second one.
TEST_F(SalvataggioUnaVolta, StampaFallitaPoiDiNuovoStessoOrdine) {
    stampanteAssente();
    frmOrdine& f = ordineSulPannello();
    Clic(f.lblFunzODL[kSalvaEStampa]);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts().last().startsWith("Errore nella fase stampa dell' ordine")) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(f.PannelloVisibile()) << "the window keeps the order";
    EXPECT_TRUE(comandiAbilitati(f));
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});

    f.Righe().SetTextMatrix(1, Griglia::colQta, "7");
    f.AggiornaGriglia();
    Clic(f.lblFunzODL[kSalvaEStampa]);
    EXPECT_TRUE(f.PannelloVisibile());
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"}) << "stored again under its number";
    EXPECT_EQ(righeSalvate(), (QStringList{"A|1|1|ART1|7", "A|1|2|ART2|2"}));

    stampanteNellaCartella();
    ui->clear();
    Clic(f.lblFunzODL[kSalva]);
    Clic(f.lblFunzODL[kSalvaEStampa]);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
    EXPECT_FALSE(f.PannelloVisibile());

    // The next new order takes the next number again.
    frmOrdine& g = ordineSulPannello();
    Clic(g.lblFunzODL[kSalva]);
    EXPECT_EQ(testate(), (QStringList{"A|1|C100001", "A|2|C100001"}));
}

// The print folder on a full disk: "Salva e Stampa" stores the order and says in one box, in the
// user's language, that the print failed because the print folder is full; no file stands under
// the confirmation's name, the order is not marked printed. Once there is room it prints.
TEST_F(SalvataggioUnaVolta, CartellaDelleStampePienaDettaNellaLinguaDellUtente) {
    // A mounted disk only: without root the case is skipped.
    testsupport::DiscoPiccolo disco(stampe, 64 * 1024, false);
    if (disco.negato()) GTEST_SKIP() << disco.perche().toStdString();
    ASSERT_TRUE(disco.montato()) << disco.perche().toStdString();
    disco.Riempi();
    struct Caso {
        int lingua;
        const char* inizio;
        const char* motivo;
    };
    const Caso casi[] = {
        {1, "Errore nella fase stampa dell' ordine\n",
         "File di stampa %1_A_%2_OFFSTD_1.pdf non scritto: cartella delle stampe piena.\n"
         "Liberare spazio nella cartella delle stampe e stampare di nuovo."},
        {2, "", "Print file %1_A_%2_OFFSTD_1.pdf not written: print folder full.\n"
                "Free some space in the print folder and print again."},
    };
    int numero = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lingua);
        frmOrdine& f = ordineSulPannello();
        gLinguaUtente = c.lingua;
        ModuleMain::CaricaDizionario();
        ui->clear();
        Clic(f.lblFunzODL[kSalvaEStampa]);
        ++numero;
        ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
        const QString box = boxTexts()[0];
        EXPECT_TRUE(box.startsWith(QString::fromUtf8(c.inizio))) << box.toStdString();
        EXPECT_TRUE(box.endsWith(QString::fromUtf8(c.motivo).arg(fiera).arg(numero))) << box.toStdString();
        EXPECT_FALSE(box.contains(stampe)) << box.toStdString();
        EXPECT_TRUE(f.PannelloVisibile());
        EXPECT_EQ(testate().size(), numero);
        EXPECT_TRUE(disco.File().isEmpty()) << disco.File().join(", ").toStdString();
        auto db = azienda();
        EXPECT_NE(db.scalar("SELECT DaStampare FROM TestateOrdiniFiera WHERE Numero = ?", {numero}).toString(), "N");
    }
    gLinguaUtente = 1;
    ModuleMain::CaricaDizionario();
    ASSERT_TRUE(QFile::remove(stampe + "/.riempimento"));
    frmOrdine& f = ordineSulPannello();
    ui->clear();
    Clic(f.lblFunzODL[kSalvaEStampa]);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(pdf(), 1);
}

// A click that arrives while the first press is still working (here while the one box of its
// failed print is open) is not a second save.
TEST_F(SalvataggioUnaVolta, ClicDuranteIlSalvataggioIgnorato) {
    stampanteAssente();
    frmOrdine& f = ordineSulPannello();
    int nelBox = 0;
    auto precedente = platform::Ui::setResponder({});
    platform::Ui::setResponder([&](const platform::UiRequest& r) {
        if (++nelBox <= 2) {
            Clic(f.lblFunzODL[kSalvaEStampa]);
            f.lblFunzODL_Click(kSalva);
        }
        return precedente(r);
    });
    Clic(f.lblFunzODL[kSalvaEStampa]);
    platform::Ui::setResponder(precedente);
    EXPECT_EQ(nelBox, 1) << "one print, its one error box";
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
    EXPECT_TRUE(f.PannelloVisibile()) << "the first press ends as a failed print: the order stays on screen";
}

// A failed print is told in one box, the window's, with the print's own reason in it; the order
// stays stored and on the panel.
TEST_F(SalvataggioUnaVolta, StampaFallitaUnSoloBoxColMotivo) {
    struct Caso {
        const char* nome;
        std::function<void()> guasta;
        const char* motivo;
    };
    const Caso casi[] = {
        {"printer unknown", [this] { stampanteAssente(); }, "Stampante-Che-Non-Esiste-42"},
        {"template the engine cannot read",
         [this] {
             stampanteNellaCartella();
             ModuloOrdine::InstallaReport();
             QFile f(ModuloOrdine::TrovaReport("OFFSTD.RPT"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("questo non e' un modello\n");
         },
         "Il modello di stampa OFFSTD.RPT non e' leggibile."},
    };
    int numero = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        c.guasta();
        frmOrdine& f = ordineSulPannello();
        ui->clear();
        Clic(f.lblFunzODL[kSalvaEStampa]);
        ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
        EXPECT_TRUE(boxTexts()[0].startsWith("Errore nella fase stampa dell' ordine\n")) << boxTexts()[0].toStdString();
        EXPECT_TRUE(boxTexts()[0].contains(QString::fromUtf8(c.motivo))) << boxTexts()[0].toStdString();
        EXPECT_TRUE(f.PannelloVisibile());
        EXPECT_EQ(testate().size(), ++numero);
    }
}

// "Salva e Stampa" prints the stored order with the copies and the price choice the window shows,
// and marks it printed.
TEST_F(SalvataggioUnaVolta, SalvaEStampaConCopieEPrezziDellaFinestra) {
    struct Caso {
        int copie;
        bool prezzi;
    };
    const Caso casi[] = {{2, true}, {1, false}};
    int numero = 0;
    QStringList stampati;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.copie);
        frmOrdine& f = ordineSulPannello();
        f.UpDown1->setValue(c.copie);
        f.chkStampaPrezzi->setChecked(c.prezzi);
        ui->clear();
        Clic(f.lblFunzODL[kSalvaEStampa]);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
        EXPECT_FALSE(f.PannelloVisibile());
        ++numero;
        const QStringList file = ModuloOrdine::FileStampati();
        ASSERT_EQ(file.size(), 1);
        const QString testo = testsupport::TestoPdf(file[0]);
        EXPECT_EQ(testo.count("ROSSI SPA"), c.copie) << testo.toStdString();
        EXPECT_EQ(testo.contains("20,00"), c.prezzi) << testo.toStdString();
        auto db = azienda();
        EXPECT_EQ(db.scalar("SELECT DaStampare FROM TestateOrdiniFiera WHERE Numero = ?", {numero}).toString(), "N");
    }
}

// ------------------------------------------------------------------ no order number

TEST_F(SalvataggioUnaVolta, ClienteSenzaMastroNessunOrdineEIlMotivo) {
    const int senzaConto = cliente({{"cliente", "C100009"}, {"mastro", "C9"}, {"ragione_sociale1", "NERI SRL"},
                                    {"area_vend", "R1"}, {"div_abi", "EUR"}});
    for (bool server : {false, true}) {
        SCOPED_TRACE(server);
        frmOrdine& f = nuovoOrdine(senzaConto);
        gClienteCodiceOrdine = "C100009";
        gClienteMastroOrdine = "C9";
        gSerieOrdine = "A";
        gNumeroOrdine = ModuloOrdine::NuovoNumeroOrdine().toInt();
        ASSERT_EQ(gNumeroOrdine, 0) << "no ledger account C9";
        riga(f, 1, "ART1", "001", "5", "MT");
        Attiva(&f);
        ui->clear();
        logLines.clear();
        gErroreServer.clear();
        if (server) {
            gModalitaServer = true;
            EXPECT_FALSE(f.RegistraOrdine("dev-1", "2.0"));
            gModalitaServer = false;
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_EQ(gErroreServer, "NUMERO ORDINE NON DISPONIBILE: Nessun mastro C9 per l'azienda 01");
            EXPECT_TRUE(logLines.join('\n').contains("NUMERO ORDINE NON DISPONIBILE: Nessun mastro C9"))
                << logLines.join('\n').toStdString();
        } else {
            Clic(f.lblFunzODL[kSalvaEStampa]);
            EXPECT_EQ(boxTexts(), QStringList{"Ordine non registrato: numero d'ordine non disponibile.\r"
                                              "Nessun mastro C9 per l'azienda 01"});
            EXPECT_TRUE(f.PannelloVisibile()) << "the order stays on screen";
            EXPECT_TRUE(comandiAbilitati(f));
        }
        EXPECT_TRUE(testate().isEmpty());
        EXPECT_TRUE(righeSalvate().isEmpty());
        EXPECT_EQ(pdf(), 0);
    }
}

TEST_F(SalvataggioUnaVolta, MastroAggiuntoPoiIlNumeroAlSalvataggio) {
    frmOrdine& f = ordineSulPannello();
    gNumeroOrdine = 0;  // the numbering had no account when the customer was chosen
    Clic(f.lblFunzODL[kSalva]);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
}

// ------------------------------------------------------------------ a busy database

class DatabaseOccupato : public SalvataggioUnaVolta {
protected:
    void SetUp() override {
        SalvataggioUnaVolta::SetUp();
        // The waits of the save, shortened: the engine waits 30 ms per try, the save 500 ms in all.
        RegistroOrdini::AttesaBlocco attesa;
        attesa.durataMs = 500;
        attesa.attesaTentativoMs = 30;
        attesa.pausaMinimaMs = 10;
        attesa.pausaMassimaMs = 60;
        RegistroOrdini::ImpostaAttesaPredefinita(attesa);
    }
};

TEST_F(DatabaseOccupato, BloccoRilasciatoOrdineRegistratoConClessidra) {
    frmOrdine& f = ordineSulPannello();
    QList<Qt::CursorShape> cursori;
    QTimer campione;
    QObject::connect(&campione, &QTimer::timeout, [&] {
        cursori << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    campione.start(5);
    {
        testsupport::BloccoScrittura blocco(aziendaPath, 300);
        ASSERT_TRUE(blocco.preso());
        Clic(f.lblFunzODL[kSalva]);
    }
    campione.stop();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
    EXPECT_FALSE(f.PannelloVisibile());
    EXPECT_TRUE(cursori.contains(Qt::WaitCursor)) << "the hourglass while waiting";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and the arrow again afterwards";
}

TEST_F(DatabaseOccupato, BloccoCheNonFinisceUtenteRinunciaOrdineSulloSchermo) {
    frmOrdine& f = ordineSulPannello();
    testsupport::BloccoScrittura blocco(aziendaPath, testsupport::BloccoScrittura::kPerSempre);
    ASSERT_TRUE(blocco.preso());
    ui->answer(platform::vbNo);
    Clic(f.lblFunzODL[kSalvaEStampa]);
    ASSERT_EQ(ui->messageBoxes().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_EQ(ui->messageBoxes()[0].text,
              "I dati sono occupati da un altro utente: l'ordine non e' ancora registrato.\r"
              "Continuare ad attendere ?");
    EXPECT_EQ(ui->messageBoxes()[0].style & 0xF, platform::vbYesNo);
    EXPECT_TRUE(f.PannelloVisibile()) << "the order stays on screen";
    EXPECT_TRUE(comandiAbilitati(f));
    EXPECT_EQ(f.Righe().TextMatrix(2, Griglia::colArticolo), "ART2");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    blocco.rilascia();
    while (!blocco.finito()) QThread::msleep(5);
    EXPECT_TRUE(testate().isEmpty());
    EXPECT_EQ(pdf(), 0);
    // Once the other program is done the same order is saved, once.
    ui->clear();
    Clic(f.lblFunzODL[kSalva]);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
}

TEST_F(DatabaseOccupato, UtenteAttendeAncoraEOrdineRegistrato) {
    frmOrdine& f = ordineSulPannello();
    auto blocco = std::make_unique<testsupport::BloccoScrittura>(aziendaPath, testsupport::BloccoScrittura::kPerSempre);
    ASSERT_TRUE(blocco->preso());
    int domande = 0;
    auto precedente = platform::Ui::setResponder({});
    platform::Ui::setResponder([&](const platform::UiRequest& r) {
        ++domande;
        // The other program finishes while the person reads the question, who goes on waiting.
        blocco.reset();
        (void)r;
        return platform::UiReply{platform::vbYes, std::nullopt};
    });
    Clic(f.lblFunzODL[kSalva]);
    platform::Ui::setResponder(precedente);
    EXPECT_EQ(domande, 1);
    EXPECT_EQ(testate(), QStringList{"A|1|C100001"});
    EXPECT_FALSE(f.PannelloVisibile());
}

}  // namespace
