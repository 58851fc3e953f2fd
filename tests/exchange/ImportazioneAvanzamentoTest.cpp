// The import window follows a fixed-record import: file and record count in its labels, window
// events about ten times a second, no close while it runs; and its XML layout.

#include "ScambioFixture.h"

#include "support/Foto.h"

#include "exchange/importazione/frmImportazione.h"
#include "support/Installazione.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

Rec A101(const QString& sotconto) {
    return Rec(454).at(25, "Cliente " + sotconto).at(273, "01").at(419, "01").at(421, sotconto);
}

// First and last record of a file always, in between at most one every 100 ms.
TEST_F(ScambioTest, AvanzamentoAlPiuDieciVolteAlSecondo) {
    std::vector<Rec> r(50, Rec(69));
    Tmp("a050", r);
    QList<int> visti;
    Tracciati::ImpostaAvanzamento([&](const QString& file, int record, int totale) {
        EXPECT_EQ(file, "a050");
        EXPECT_EQ(totale, 50);
        visti << record;
    });
    const Tracciati::FileRecord f("a050", 69);
    for (int n = 1; n <= f.numero(); ++n) {
        f.record(n);
        orologio.advance(10);
    }
    Tracciati::ImpostaAvanzamento({});
    EXPECT_EQ(visti, (QList<int>{1, 11, 21, 31, 41, 50}));
    f.record(1);  // nobody told once the hook is removed
    EXPECT_EQ(visti.size(), 6);
}

// Each record read takes 20 ms on the test clock.
class OrologioLento : public platform::ManualClock {
public:
    std::function<void()> eventi;
    qint64 tickCount() override {
        advance(20);
        return ManualClock::tickCount();
    }
    void processEvents() override {
        ManualClock::processEvents();
        if (eventi) eventi();
    }
};

TEST_F(ScambioTest, EtichetteDurantelImportazione) {
    gApplicazione->FileINI().AppTipoImportazione = 1;
    std::vector<Rec> clienti;
    for (int i = 1; i <= 30; ++i) clienti.push_back(A101(QString("%1").arg(i, 7, 10, QChar('0'))));
    Org("a101", clienti);
    frmImportazione f;
    EXPECT_TRUE(f.frameDisplayEsito->isVisibleTo(&f));
    EXPECT_FALSE(f.cmdDownload->isVisibleTo(&f));
    f.lblOrigine->setText(Origine());
    f.chkZIP->setChecked(false);
    QStringList durante;
    bool provatoAChiudere = false;
    OrologioLento lento;
    platform::ClockScope scope(&lento);
    lento.eventi = [&] {
        durante << f.lblImpFileXML->text() + "|" + f.lblImpRecord->text() + "|" + f.lblImpRecordCount->text();
        EXPECT_FALSE(f.cmdOK->isEnabled());
        EXPECT_FALSE(f.cmdCancel->isEnabled());
        if (!provatoAChiudere) {
            provatoAChiudere = true;
            f.reject();  // as the window's close button or Escape would
        }
    };
    f.cmdOK->click();
    ASSERT_FALSE(durante.isEmpty());
    EXPECT_EQ(durante.first(), "File a101|1|di 30");
    EXPECT_EQ(durante.last(), "File a101|30|di 30");
    // Between the first and the last record, at least 100 ms apart.
    int precedente = 0;
    for (const QString& d : durante) {
        const int n = d.section('|', 1, 1).toInt();
        if (n != 1 && n != 30) {
            EXPECT_GE(n - precedente, 5) << durante.join(",").toStdString();
        }
        precedente = n;
    }
    EXPECT_EQ(f.result(), 0);  // not closed by the attempt during the run
    EXPECT_FALSE(gSceltaAnnullata);
    EXPECT_EQ(conta("Clienti"), 30);
    EXPECT_EQ(boxTexts().last(), "Importazione Anagrafici Terminata!");
    EXPECT_EQ(f.lblImpEsito->text(), "Importazione Anagrafici Terminata!");
    EXPECT_TRUE(f.cmdCancel->isEnabled());
    Foto(f, "frmImportazione_tracciati");
    f.reject();
    EXPECT_TRUE(gSceltaAnnullata);
}

TEST_F(ScambioTest, LayoutXml) {
    auto& ini = gApplicazione->FileINI();
    ini.AppTipoImportazione = 2;
    ini.AppImpNuoviClienti = true;
    struct Caso {
        QString indirizzo, anagrafici, listini;
        bool scarica;
    };
    const Caso casi[] = {{"http://host/xml", "anag", "list", true},
                         {" ", "anag", "list", false},
                         {"http://host/xml", "anag", "", false}};
    for (const Caso& c : casi) {
        ini.AppAddressXML = c.indirizzo;
        ini.AppNomeXMLAnagr = c.anagrafici;
        ini.AppNomeXMLListini = c.listini;
        frmImportazione f;
        EXPECT_EQ(f.windowTitle(), "Importazione dati XML");
        EXPECT_FALSE(f.frameAnagraficaListini->isVisibleTo(&f));
        EXPECT_TRUE(f.frameDisplayEsito->isVisibleTo(&f));
        EXPECT_FALSE(f.OptTipoImportazione[0]->isChecked());
        EXPECT_FALSE(f.Check1->isChecked());
        EXPECT_EQ(f.cmdDownload->isVisibleTo(&f), c.scarica) << c.indirizzo.toStdString() << c.listini.toStdString();
    }
    {
        ini.AppAddressXML = "http://host/xml";
        ini.AppNomeXMLListini = "list";
        frmImportazione f;
        Foto(f, "frmImportazione_xml");
    }
    // "Conferma" runs the XML import with the origin and the zip flag, and says how it went.
    frmImportazione f;
    f.lblOrigine->setText("C:\\XML\\");
    f.chkZIP->setChecked(true);
    QString origine;
    bool zip = false;
    frmImportazione::ImpostaImportazioneXML([&](const QString& o, bool z) {
        origine = o;
        zip = z;
        EXPECT_EQ(frmImportazione::Istanza(), &f);
        return false;
    });
    f.cmdOK->click();
    frmImportazione::ImpostaImportazioneXML({});
    EXPECT_EQ(origine, "C:\\XML\\");
    EXPECT_TRUE(zip);
    EXPECT_EQ(boxTexts().last(), "Importazione dati XML non eseguita!");
    EXPECT_EQ(testsupport::LeggiImpostazione("ImportPath"), "C:\\XML\\");
}

}  // namespace
