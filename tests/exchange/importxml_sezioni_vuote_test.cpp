// An XML section that is there with nothing in it stops the run with a box naming the file and
// the section; tables, parameters and settings stay as they were.

#include "importxml_fixture.h"

#include <QRegularExpression>

// Two cases empty a section of a.xml and two a section of b.xml. The latter show that a complete
// first file is not stored either when the second one stops the run.
TEST_F(ImportaXMLTest, SezioneVuota_FermaSenzaModifiche) {
    struct Caso {
        const char* file;
        const char* sezione;
    };
    const Caso casi[] = {{"a.xml", "CLIENTIFORNITORI"}, {"a.xml", "AGENTI"}, {"b.xml", "VARIANTICOMMERCIALI"}, {"b.xml", "ARTICOLI"}};
    Precedente();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.sezione);
        DueFile();
        // Taken after the files and data of this case are set up, so the comparison at the end
        // covers only what the import does.
        const QString prima = stato();
        // Drops the boxes of the previous case; otherwise boxTexts()[0] could be an old message.
        ui->clear();
        for (const auto& [nome, documento] : documenti) {
            QString testo = QString::fromUtf8(importxml::Documento(documento));
            if (nome == QLatin1String(c.file)) {
                const QString s = QString::fromLatin1(c.sezione);
                // The dot has to match line breaks too, because a section runs over several lines.
                const QRegularExpression re("<" + s + ">.*</" + s + ">", QRegularExpression::DotMatchesEverythingOption);
                // Without a match the replacement would do nothing and the case would import a
                // complete document.
                ASSERT_TRUE(testo.contains(re));
                // A line break and two blanks stay between the tags: white space alone still
                // counts as empty.
                testo.replace(re, "<" + s + ">\n  </" + s + ">");
            }
            Org(nome, {}, testo.toUtf8());
        }
        EXPECT_FALSE(ImportaArchiviDaXML(Origine(), false,
                                         {etichette["lblImpFileXML"], etichette["lblImpRecordCount"],
                                          etichette["lblImpRecord"], etichette["lblImpEsito"]}));
        ASSERT_FALSE(boxTexts().isEmpty());
        EXPECT_EQ(boxTexts()[0], QStringLiteral("Importazione annullata: nel file %1 la sezione %2 è vuota. Nessun dato "
                                                "è stato modificato.")
                                     .arg(QString::fromLatin1(c.file), QString::fromLatin1(c.sezione)));
        EXPECT_EQ(stato(), prima);
        EXPECT_TRUE(fileTemporanei().isEmpty());
    }
}
