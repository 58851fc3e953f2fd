#pragma once
// A closed fair whose fair folders two companies hold (kalmir.mdb and terminal.mdb, each marked),
// a company without them and names that are no company folder; the fair archive's folder.

#include "BackupFixture.h"
#include "support/Figlio.h"

#include "backup/Modulo_ArcManif.h"
#include "model/Manifestazione.h"

namespace {

const QString kDest = QStringLiteral("c:\\archivi\\");

class ArchiviazioneTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        chiusa = testsupport::AggiungiFiera("Pitti Filati", "20230901");
        testsupport::AggiungiVoce(chiusa, "01", "A", "E23");
        testsupport::AggiungiVoce(chiusa, "02", "C", "E23");
        for (const char* a : {"01", "02"}) {
            for (const char* db : {"kalmir.mdb", "terminal.mdb"}) {
                const QString p = FileFiera(a, db);
                QDir().mkpath(QFileInfo(p).absolutePath());
                dao::Database::copyFile(QString::fromLatin1(db) == "kalmir.mdb"
                                            ? Azienda(a)
                                            : platform::Paths::toHost(testsupport::Dati("terminal.mdb")),
                                        p);
                Segna(p, QStringLiteral("%1 %2").arg(a, db));
            }
        }
        // A company without the fair's folder, and names that are no company folder.
        testsupport::CreaDatabaseAzienda("03");
        QDir().mkpath(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\azienda"));
        QDir().mkpath(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\AziendaXY\\Manif" + QString::number(chiusa)));
    }
    QString FileFiera(const QString& azienda, const QString& nome) const {
        return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\Azienda%1\\Manif%2\\%3").arg(azienda).arg(chiusa).arg(nome));
    }
    QString Archivio(int n) const { return platform::Paths::toHost(kDest + QStringLiteral("manif%1.zip").arg(n)); }
    QString DataArc(int n) {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        return gApplicazione->Manifestazioni().Item(QString::number(n))->DataArc;
    }
    void ImpostaDataArc(int n, const QString& d) {
        auto f = gApplicazione->Manifestazioni().Item(QString::number(n));
        f->DataArc = d;
        gApplicazione->Manifestazioni().Add(f);
    }
    bool Archivia() { return Modulo_ArcManif::Archivia(chiusa, kDest, nullptr); }
    bool Ripristina() { return Modulo_ArcManif::Ripristina(kDest, nullptr); }
    int chiusa = 0;
};

class ArchiviazioneInterrotta : public ArchiviazioneTest {
protected:
    // `corsa` in a process of its own, which must end by SIGKILL.
    void Uccisa(const std::function<void()>& corsa) {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
        testsupport::UccisoDa(corsa);
    }
    bool Cartella(const char* a) const { return QFileInfo(QFileInfo(FileFiera(a, "kalmir.mdb")).absolutePath()).isDir(); }
    // Every fair database back where it was, by the fair restore.
    void RipristinaTutto() {
        ui->clear();
        ui->answer(platform::vbYes);
        ASSERT_TRUE(Ripristina());
        EXPECT_EQ(boxTexts().last(), "Ripristino Terminato");
        for (const char* a : {"01", "02"})
            for (const char* db : {"kalmir.mdb", "terminal.mdb"})
                EXPECT_EQ(Segno(FileFiera(a, db)), QStringLiteral("%1 %2").arg(a, db));
    }
};

}  // namespace
