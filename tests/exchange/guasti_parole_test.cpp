// The boxes of the roads that write the warehouse, the company's archive, the terminals' database
// and the exports, when the disk is full, the folder cannot be written or the archive is damaged:
// each says in words what failed and what was left as it was, without a path of the machine and
// without the database engine's or the system's English. A road is a runner in the table below:
// its world, the folder a fault strikes, the archive a damage replaces, the run.

#include "EsportazioneFixture.h"
#include "HostDwhProcesso.h"

#include "base/Motivo.h"
#include "exchange/dwh/CopiaArchiviDwh.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "exchange/esportazione/Modulo_Export.h"
#include "exchange/terminali/TerminalMdb.h"
#include "schema/ModuleMainSchema.h"
#include "support/CartellaSolaLettura.h"
#include "support/DiscoPiccolo.h"
#include "support/LimiteFile.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

enum class Guasto { DiscoPieno, SolaLettura, Danneggiato };

// What the engine, the system and the libraries say, which no box may carry.
const QRegularExpression kInglese(
    QStringLiteral("Could not|Couldn't|[Cc]annot|\\b[Ee]rror\\b|[Ff]ailed|disk full|System resource|Permission "
                   "denied|Read-only|No such file|No space|Unrecognized|locked|Disk or network|not a database|"
                   "File too large|Input/output|ERRORE [0-9]"));

const char kSeparatore[] = "\n----\n";

struct Caso {
    size_t strada;
    Guasto guasto;
};

class ParoleDeiGuasti : public EsportazioneTest, public ::testing::WithParamInterface<Caso> {
public:
    void TearDown() override {
        DwhNT::RicaricaTutto = false;
        EsportazioneTest::TearDown();
    }

    // The warehouse of company 01 in C:\DWH, its parameter file naming it.
    QString Magazzino() {
        const QString dwh = host("C:\\DWH\\kalmir.mdb");
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), dwh);
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const char* v : {"C:\\DWH", "1", "127.0.0.1", "PE26", "1", "9999", "010126", "26"})
            f.write(QByteArray(20, ' ') + QByteArray(v).leftJustified(30, ' ') + ' ');
        f.close();
        DwhNT::LeggiParametriDwh();
        DwhNT::DatabaseDwh = "C:\\DWH\\kalmir.mdb";
        return dwh;
    }
    // A host that answers every program of the run with a few records.
    void Host() {
        host_.emplace();
        host_->uscite = {{"DWX010", {"a052V00009"}},
                         {"DWX020", {"a053V0001UNO", "a053V0002DUE"}},
                         {"DWX021", {"a052V00010"}},
                         {"DWX022", {"a053V0004QUATTRO"}},
                         {"DWXDIF", {"a052V00012"}}};
        ASSERT_NE(host_->avvia(), 0);
        DwhNT::ImpostaLineaPerTest({2000, 2000, 10000, 60000}, host_->porta());
    }

    struct Strada {
        const char* nome;
        std::function<void(ParoleDeiGuasti&)> prepara;
        std::function<QString(ParoleDeiGuasti&)> cartella;  // host folder a full disk or a read-only folder strikes
        std::function<QString(ParoleDeiGuasti&)> archivio;  // host file a damaged archive replaces
        bool danneggiabile;
        std::function<void()> corri;
        QRegularExpression invariato;  // what the box says was left as it was
    };

    // The roads, each a runner; a road of another subsystem is one more row.
    static const std::vector<Strada>& Strade() {
        static const std::vector<Strada> strade{
            {"aggiornamento del DataWareHouse",
             [](ParoleDeiGuasti& t) {
                 t.dwh_ = t.Magazzino();
                 t.Host();
                 DwhNT::RicaricaTutto = false;
             },
             [](ParoleDeiGuasti& t) { return QFileInfo(t.dwh_).path(); }, [](ParoleDeiGuasti& t) { return t.dwh_; },
             true,
             [] { DwhNT::AggiornaDataWareHouse(); },
             QRegularExpression("DataWareHouse (resta com'era|non e' stato modificato)")},
            {"ricarica del DataWareHouse",
             [](ParoleDeiGuasti& t) {
                 t.dwh_ = t.Magazzino();
                 t.Host();
                 DwhNT::RicaricaTutto = true;
             },
             [](ParoleDeiGuasti& t) { return QFileInfo(t.dwh_).path(); }, [](ParoleDeiGuasti& t) { return t.dwh_; },
             false,
             [] { DwhNT::AggiornaDataWareHouse(); },
             QRegularExpression("DataWareHouse (resta com'era|non e' stato modificato)")},
            {"copia del DataWareHouse nell'azienda", [](ParoleDeiGuasti& t) { t.dwh_ = t.Magazzino(); },
             [](ParoleDeiGuasti& t) { return QFileInfo(t.percorsoDb).path(); },
             [](ParoleDeiGuasti& t) { return t.percorsoDb; }, true,
             [] { Funzioni::CopiaArchiviDwhInAzienda(); },
             QRegularExpression("L'archivio dell'azienda non e' stato modificato")},
            {"ricostruzione del database dei terminalini", [](ParoleDeiGuasti&) {},
             [](ParoleDeiGuasti&) { return QFileInfo(platform::Paths::toHost(testsupport::Dati("terminal.mdb"))).path(); },
             [](ParoleDeiGuasti&) { return platform::Paths::toHost(testsupport::Dati("terminal.mdb")); }, true,
             [] { ModuloArchivi::PreparaTerminalMdb(); },
             QRegularExpression("Il database dei terminalini resta com'era")},
            {"esportazione degli ordini",
             [](ParoleDeiGuasti&) { QDir().mkpath(platform::Paths::toHost(gPercorsoDati + "\\tmp")); },
             [](ParoleDeiGuasti&) { return platform::Paths::toHost(gPercorsoDati + "\\tmp"); },
             [](ParoleDeiGuasti& t) { return t.percorsoDb; }, true,
             [] { Modulo_Export::InviaOrdiniPerEmail(); },
             QRegularExpression("Nessun ordine e' stato segnato come trasferito")},
        };
        return strade;
    }
    static std::vector<Caso> Casi() {
        std::vector<Caso> casi;
        for (size_t i = 0; i < Strade().size(); ++i)
            for (Guasto g : {Guasto::DiscoPieno, Guasto::SolaLettura, Guasto::Danneggiato})
                if (g != Guasto::Danneggiato || Strade()[i].danneggiabile) casi.push_back({i, g});
        return casi;
    }

    // The boxes the road showed under the fault; nullopt with the reason when the fault cannot be
    // made here.
    std::optional<QStringList> Sotto(Guasto g, const Strada& s, QString* perche) {
        ui->clear();
        const auto mostrati = [this] { return boxTexts(); };
        switch (g) {
            case Guasto::DiscoPieno: {
                testsupport::DiscoPiccolo disco(s.cartella(*this), 64 * 1024, false);
                if (disco.montato()) {
                    disco.Riempi();
                    s.corri();
                    return mostrati();
                }
                if (!disco.negato()) {
                    *perche = disco.perche();
                    return std::nullopt;
                }
                // Without root: no file of the run can grow.
                const auto risposta = testsupport::ConLimiteFile(0, [&] {
                    s.corri();
                    return mostrati().join(QString::fromLatin1(kSeparatore)).toUtf8();
                });
                if (!risposta) {
                    *perche = QStringLiteral("la strada nel processo figlio non si e' conclusa");
                    return std::nullopt;
                }
                QStringList box = QString::fromUtf8(*risposta).split(QString::fromLatin1(kSeparatore));
                box.removeAll(QString());
                return box;
            }
            case Guasto::SolaLettura: {
                testsupport::CartellaSolaLettura solaLettura(s.cartella(*this));
                if (!solaLettura.montata()) {
                    *perche = solaLettura.motivo();
                    return std::nullopt;
                }
                s.corri();
                return mostrati();
            }
            case Guasto::Danneggiato: {
                QFile f(s.archivio(*this));
                QFile::remove(s.archivio(*this) + "-wal");
                QFile::remove(s.archivio(*this) + "-shm");
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    *perche = f.errorString();
                    return std::nullopt;
                }
                f.write(QByteArray(8192, 'x'));
                f.close();
                s.corri();
                return mostrati();
            }
        }
        return std::nullopt;
    }

    std::optional<HostDwhProcesso> host_;
    QString dwh_;
};

}  // namespace

TEST_P(ParoleDeiGuasti, IlBoxDiceCosaEFallitoECosaRestaSenzaPercorsiNeInglese) {
    const Strada& s = Strade()[GetParam().strada];
    QStringList parole;
    for (frame::Guasto g : {frame::Guasto::DiscoPieno, frame::Guasto::NonScrivibile, frame::Guasto::ArchivioDanneggiato,
                            frame::Guasto::NonApribile, frame::Guasto::Occupato, frame::Guasto::ErroreDisco})
        parole << frame::Parole(g);
    s.prepara(*this);
    QString perche;
    const std::optional<QStringList> box = Sotto(GetParam().guasto, s, &perche);
    ASSERT_TRUE(box) << perche.toStdString();
    ASSERT_FALSE(box->isEmpty());
    bool detto = false, invariato = false;
    for (const QString& b : *box) {
        EXPECT_FALSE(b.contains('/') || b.contains('\\')) << b.toStdString();
        EXPECT_FALSE(kInglese.match(b).hasMatch()) << b.toStdString();
        for (const QString& p : parole) detto = detto || b.contains(p);
        invariato = invariato || s.invariato.match(b).hasMatch();
    }
    EXPECT_TRUE(detto) << box->join("\n").toStdString();
    EXPECT_TRUE(invariato) << box->join("\n").toStdString();
}

namespace {

std::string NomeDelCaso(const ::testing::TestParamInfo<Caso>& i) {
    static const char* const strade[] = {"Aggiornamento", "Ricarica", "CopiaInAzienda", "Terminalini", "Esportazione"};
    static const char* const guasti[] = {"DiscoPieno", "SolaLettura", "Danneggiato"};
    return std::string(strade[i.param.strada]) + "_" + guasti[int(i.param.guasto)];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(StradeEGuasti, ParoleDeiGuasti, ::testing::ValuesIn(ParoleDeiGuasti::Casi()), NomeDelCaso);
