// The newcomer's road with a damaged delivery: the sample data imported as the README's first day
// says, then a customer file that arrives empty. Nothing stored may be lost.

#include "support/DbDump.h"
#include "support/PrimoGiorno.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class ArchiviGuasti : public PrimoGiornoTest {
protected:
    // Every row of the tables a customer delivery replaces.
    static QString Anagrafiche() {
        dao::Database db = Azienda();
        QString out;
        for (const char* tabella : {"Clienti", "Destinazioni", "Agenti", "Pagamenti"})
            out += QString(tabella) + "\n" + testsupport::dumpRows(db, tabella);
        return out;
    }
};

TEST_F(ArchiviGuasti, AnagraficaVuotaRifiutataNessunClientePerso) {
    ImportaEsempi();
    dao::Database db = Azienda();
    const QStringList clienti = testsupport::queryRows(db, "SELECT cliente FROM Clienti ORDER BY cliente");
    db.close();
    ASSERT_EQ(clienti.size(), 5);
    const QString prima = Anagrafiche();

    // The next delivery: the same files, the customers' one empty.
    QTemporaryDir consegna;
    ASSERT_TRUE(consegna.isValid());
    for (const QString& nome : QDir(Esempi()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(Esempi() + "/" + nome, consegna.path() + "/" + nome)) << nome.toStdString();
    QFile a101(consegna.path() + "/a101");
    ASSERT_TRUE(a101.open(QIODevice::WriteOnly | QIODevice::Truncate));
    a101.close();

    frmImportazione f;
    ui->answerText(consegna.path());
    f.Command1->click();
    f.chkZIP->setChecked(false);
    f.OptTipoImportazione[0]->setChecked(true);
    f.cmdOK->click();
    const QString box = boxTexts().join('|');
    EXPECT_TRUE(box.contains("il file a101")) << box.toStdString();
    EXPECT_FALSE(box.contains("Terminata")) << box.toStdString();
    dao::Database dopo = Azienda();
    EXPECT_EQ(testsupport::queryRows(dopo, "SELECT cliente FROM Clienti ORDER BY cliente"), clienti);
    dopo.close();
    EXPECT_EQ(Anagrafiche(), prima);
}

}  // namespace
