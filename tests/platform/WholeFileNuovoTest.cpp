// A new file beside others: it takes the first name no file holds and never replaces one, not even
// one made under its name while it was written; on a full disk (a small file system, or a
// file-size limit where the test may not mount one) it takes no name at all and leaves nothing.

#include "platform/WholeFile.h"

#include "TempRoot.h"
#include "support/DiscoPiccolo.h"
#include "support/LimiteFile.h"

#include <QDir>
#include <QFile>

using platform::WholeFile;

namespace {

QString Nome(int n) {
    return n == 1 ? QStringLiteral("stampa.pdf") : QStringLiteral("stampa-%1.pdf").arg(n);
}
QString NomeFinoA(int n, int ultimo) {
    return n <= ultimo ? Nome(n) : QString();
}

}  // namespace

class WholeFileNuovo : public TempRootTest {};

TEST_F(WholeFileNuovo, PrendeIlPrimoNomeLiberoEMaiSopraUnAltro) {
    const QString cartella = path("stampe");
    mkdir("stampe");
    writeBytes(cartella + "/stampa.pdf", "primo");
    WholeFile f(cartella + "/stampa.pdf");
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(QFileInfo(f.temporary()).fileName().startsWith("~orvel.stampa.pdf."));
    EXPECT_TRUE(platform::IsWholeFileTemporary(QFileInfo(f.temporary()).fileName()));
    ASSERT_TRUE(f.write(QByteArray("secondo")));
    // A name taken while it was written is passed over as well.
    writeBytes(cartella + "/stampa-2.pdf", "altro");
    EXPECT_EQ(f.commitNew([](int n) { return NomeFinoA(n, 100); }), cartella + "/stampa-3.pdf");
    EXPECT_EQ(readBytes(cartella + "/stampa.pdf"), "primo");
    EXPECT_EQ(readBytes(cartella + "/stampa-2.pdf"), "altro");
    EXPECT_EQ(readBytes(cartella + "/stampa-3.pdf"), "secondo");
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // Every name taken: nothing replaced, nothing left beside.
    WholeFile g(cartella + "/stampa.pdf");
    ASSERT_TRUE(g.open() && g.write(QByteArray("quarto")));
    EXPECT_TRUE(g.commitNew([](int n) { return NomeFinoA(n, 3); }).isEmpty());
    EXPECT_FALSE(g.errorString().isEmpty());
    EXPECT_EQ(readBytes(cartella + "/stampa.pdf"), "primo");
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// 20 KB free and a file larger than that: no file under any name, cut or empty, and no temporary;
// the failure says the room is missing. The same under a file-size limit, as any user.
TEST_F(WholeFileNuovo, SenzaSpazioNessunFileSottoNessunNome) {
    const auto scrivi = [](const QString& cartella) {
        WholeFile f(cartella + "/stampa.pdf");
        bool ok = f.open();
        for (int i = 0; ok && i < 40; ++i) ok = f.write(QByteArray(1000, 'p'));
        const bool sincronizzato = f.sync();
        const QString preso = f.commitNew([](int n) { return NomeFinoA(n, 100); });
        return preso.isEmpty() && !sincronizzato && f.full() ? 0 : 1;
    };
    const auto nienteSottoINomi = [](const QString& cartella) {
        QStringList tutti = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
        tutti.removeAll(".riempimento");
        return tutti;
    };
    {
        SCOPED_TRACE("disco piccolo");
        const QString cartella = path("piccolo");
        testsupport::DiscoPiccolo disco(cartella, 20 * 1024, false);
        if (disco.montato()) {
            EXPECT_EQ(scrivi(cartella), 0);
            EXPECT_TRUE(nienteSottoINomi(cartella).isEmpty()) << nienteSottoINomi(cartella).join(", ").toStdString();
        } else {
            EXPECT_TRUE(disco.negato()) << disco.perche().toStdString();
        }
    }
    {
        SCOPED_TRACE("limite alla dimensione dei file");
        mkdir("limitato");
        const QString cartella = path("limitato");
        EXPECT_EQ(testsupport::CodiceConLimiteFile(20 * 1024, [&] { return scrivi(cartella); }), 0);
        EXPECT_TRUE(nienteSottoINomi(cartella).isEmpty()) << nienteSottoINomi(cartella).join(", ").toStdString();
    }
}
