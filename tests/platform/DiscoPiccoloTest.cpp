// The test helpers that stand for a full disk and a read-only disk, as the tests of every floor
// rely on them: a full disk holds nothing more (with root the small file system, without it the
// file-size limit of a child), a size under one page is refused before anything is mounted (tmpfs
// would read 0 as no limit), and a read-only folder takes no new file.

#include "TempRoot.h"
#include "support/CartellaSolaLettura.h"
#include "support/DiscoPiccolo.h"
#include "support/LimiteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

class DiscoPiccoloTest : public TempRootTest {};

TEST_F(DiscoPiccoloTest, MenoDiUnaPaginaNonMontaNulla) {
    mkdir("piccolo");
    const QString cartella = path("piccolo");
    for (const qint64 liberi : {qint64(0), qint64(1), qint64(4095)}) {
        SCOPED_TRACE(liberi);
        testsupport::DiscoPiccolo disco(cartella, liberi);
        EXPECT_FALSE(disco.montato());
        EXPECT_FALSE(disco.negato()) << "refused before any mount is tried";
        EXPECT_TRUE(disco.perche().contains("pagina")) << disco.perche().toStdString();
        // The folder is still the test's own, not a file system of its own.
        struct statvfs sopra {}, sotto {};
        ASSERT_EQ(::statvfs(QFile::encodeName(cartella).constData(), &sopra), 0);
        ASSERT_EQ(::statvfs(QFile::encodeName(root()).constData(), &sotto), 0);
        EXPECT_EQ(sopra.f_fsid, sotto.f_fsid);
    }
}

// A file-size limit in a child: the write past it fails (EFBIG), the child lives on to say so.
TEST_F(DiscoPiccoloTest, LimiteDelFileInUnFiglio) {
    const QString file = path("limitato.dat");
    const auto risposta = testsupport::ConLimiteFile(4096, [&] {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return QByteArray("non aperto");
        const qint64 scritti = f.write(QByteArray(10000, 'x'));
        const bool chiuso = f.flush();
        return QByteArray::number(scritti) + (chiuso ? " chiuso" : " non chiuso");
    });
    ASSERT_TRUE(risposta);
    EXPECT_NE(*risposta, "10000 chiuso");
    EXPECT_LE(QFileInfo(file).size(), 4096);
}

// Root or not, a read-only folder takes no new file and gives it back writable afterwards.
TEST_F(DiscoPiccoloTest, CartellaSolaLetturaNonPrendeFile) {
    mkdir("ro");
    {
        testsupport::CartellaSolaLettura solaLettura(path("ro"));
        ASSERT_TRUE(solaLettura.montata()) << solaLettura.motivo().toStdString();
        QFile f(path("ro/nuovo"));
        EXPECT_FALSE(f.open(QIODevice::WriteOnly));
    }
    QFile f(path("ro/nuovo"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
}
