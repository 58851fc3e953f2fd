/*
 * Sets up the data that order export tests start from and gives them ways to check the result.
 * SetUp extends the one of ScambioTest: it updates the company database, writes the fair's
 * parameters to the configuration, loads them, then fills customers, agents, order headers and
 * rows through small insert helpers. A test can then read the transfer marks back with marche,
 * list work files with fileDiLavoro, or pass an output file to Golden, which finds its reference
 * through GoldenExport and reads both sides with Leggi.
 */
#pragma once
// One small fair of company 01 for the order exports: three customers (one made at the fair, one
// changed, one old), orders with rows still to transfer, rows already sent and an order of an
// earlier fair with the same key; golden files beside the tests.

#include "ScambioFixture.h"

#include "exchange/esportazione/Modulo_Export.h"
#include "model/ModuleMainParametri.h"
#include "schema/ModuleMainSchema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

inline QString GoldenExport(const QString& nome) {
    // The compiler names this file relative to the build folder, the one above the programs'.
    const QString questo = QString::fromUtf8(__FILE__);
    // A relative name is resolved against the parent of the program's folder, not the current
    // directory, so the tests find their data wherever they are started from.
    const QString assoluto = QFileInfo(questo).isAbsolute()
                                 ? questo
                                 : QDir(QCoreApplication::applicationDirPath() + "/..").filePath(questo);
    return QFileInfo(assoluto).absolutePath() + "/data/" + nome;
}

inline QByteArray Leggi(const QString& percorso) {
    QFile f(percorso);
    // A file that cannot be opened gives a marker text instead of an empty array, so a failed
    // comparison tells a missing file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class EsportazioneTest : public ScambioTest {
protected:
    void SetUp() override {
        ScambioTest::SetUp();
        ModuleMain::AggiornaDatabaseAzienda(percorsoDb);
        {
            // The handle lives only in this block and is gone before the application object is
            // renewed below.
            auto cfg = testsupport::Configurazione();
            cfg.execute("UPDATE Aziende SET Ditta = '123' WHERE Azienda = '01'");
            // The company's old rows go first, so the one inserted next, for this fair, is its
            // only row.
            cfg.execute("DELETE FROM [ParametriPerAzienda/Manifestazione] WHERE Azienda = '01'");
            cfg.execute("INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, CntSerieArticolo, "
                        "esp_per_agente) VALUES ('01', ?, ?, ?)",
                        {fiera, true, true});
        }
        // Must follow the configuration writes: the parameters loaded here for the fair come from
        // them.
        gApplicazione.Rilascia();
        gApplicazione.get();
        ModuleMain::CaricaParametriGenerali(fiera, "01");
        Cliente("0100001", "0000001", false, "Lanificio Vecchio", "A01");
        // The name mixes accents, a euro sign (outside Latin-1), a snowman (outside Windows-1252
        // too) and a pipe, so encoding and separator handling both show in the output.
        Cliente("01n0002", "n000002", false, u"Bàr Ünïon € ☃ | Srl"_s, "A02");
        Cliente("0100003", "0000003", true, "Moda Cambiata", "A03");
        Agente("01001", "Rossi Mario");
        Agente("02002", "Bianchi Anna");
        // The note holds a CRLF and a pipe, and this is the only order that is free of charge and
        // has a class.
        Testata(fiera, "A", 12, "01n0002", "01001", u"Prima riga\r\nseconda | riga"_s, true, "B");
        Riga(fiera, "A", 12, 1, "ART1", "0001", 12.5, "12,5");
        Riga(fiera, "A", 12, 2, "ART2", "S12/0001", 3, "1250");
        // Null quantity and empty price: the row without figures, beside 12.5 with "12,5" and 3
        // with "1250".
        Riga(fiera, "A", 12, 3, "ART3", "T+CC", QVariant(), "");
        // The order's agent is 02002 while Cliente gives every customer 01001, so taking the agent
        // from the wrong table would show.
        Testata(fiera, "B", 7, "0100003", "02002", "", false, "");
        Riga(fiera, "B", 7, 1, "ART4", "0002", 100, "7,25");
        Testata(fiera, "A", 13, "0100001", "01001", "", false, "");
        // The only row with DaTrasferire filled; the others leave the default null.
        Riga(fiera, "A", 13, 1, "ART5", "0003", 1, "1", "1");
        // An earlier fair's order with the same key.
        Testata(fiera + 50, "A", 12, "0100001", "01001", "", false, "");
        // Only the fair number tells this row from row 1 of order A 12 above; a query that forgets
        // the fair would pick up ART9 or mark it.
        Riga(fiera + 50, "A", 12, 1, "ART9", "0009", 1, "1");
    }

    void Cliente(const QString& codice, const QString& sotconto, bool modificato, const QString& nome,
                 const QString& area) {
        // Code and Sotconto are passed separately and not derived from each other. Attivita is
        // null for 0100001 alone, which covers a customer without one.
        db().execute("INSERT INTO Clienti (cliente, Mastro, Sotconto, Attivita, ragione_sociale1, indirizzo, cap, "
                     "Localita, Provincia, Nazione, Telefono, Fax, Pagamento, Agente, Resa, Spedizioniere, Lingua, "
                     "Codice_Fiscale, Partita_Iva, Cint, area_vend, modificato) VALUES (?, '01', ?, ?, ?, "
                     "'Via Roma 1', '20100', 'Milano', 'MI', 'ITALIA', '02 1234', '02 5678', 'RB', '01001', 'FR', "
                     "'SP1', '1', 'RSSMRA80A01F205X', '01234567890', 'IT', ?, ?)",
                     {codice, sotconto, codice == "0100001" ? QVariant() : QVariant("TESSUTI"), nome, area,
                      modificato});
    }
    void Agente(const QString& codice, const QString& nome) {
        db().execute("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)", {codice, nome});
    }
    // The fair is a parameter, not the fixture's own, so that the same series and number can be
    // stored under two fairs.
    void Testata(int f, const QString& serie, int numero, const QString& cliente, const QString& agente,
                 const QString& note, bool gratuito, const QString& classe) {
        db().execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, "
                     "CodiceAgente, CodicePagamento, CodiceSpedizioniere, Classificazione, Gratuito, "
                     "CodiceDestinazione, Attenzione1, Attenzione2, Note, DataConsegna) VALUES (?, ?, ?, "
                     "'20240315', ?, ?, 'RB', 'SP1', ?, ?, '1', 'Sig. Verdi', 'Ufficio acquisti', ?, '20240401')",
                     {f, serie, numero, cliente, agente, classe, gratuito, note});
    }
    void Riga(int f, const QString& serie, int numero, int riga, const QString& articolo, const QString& colore,
              const QVariant& qta, const QString& prezzo, const QVariant& marca = QVariant()) {
        db().execute("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, "
                     "SerieTipo, CodiceCosto, TipoColore, Um, Qta, Prezzo, L_Collezione, L_Raggr, L_Divisa, L_Um, "
                     "DaTrasferire) VALUES (?, ?, ?, ?, ?, ?, 'S12', '1', 'A', 'MT', ?, ?, 'A1', 'RAG1', 'EUR', "
                     "'MT', ?)",
                     {f, serie, numero, riga, articolo, colore, qta, prezzo, marca});
    }
    // "fair series number row mark" of every row, in key order.
    QStringList marche() const {
        // The fair is printed as its distance from the fixture's: 0 for its own rows, 50 for the
        // earlier order. Expected lists thus do not depend on the number the database assigned,
        // and the row of fair 50 comes last.
        return righe("RigheOrdiniFiera", "Manifestazione - " + QString::number(fiera) + ", Serie, Numero, Riga, DaTrasferire",
                     "Manifestazione, Serie, Numero, Riga");
    }
    // The files of the data folder's "tmp" and below (work folders included).
    QStringList fileDiLavoro() const {
        QStringList out;
        QDir tmp(platform::Paths::toHost(gPercorsoDati + "\\tmp"));
        if (!tmp.exists()) return out;
        // Goes one folder deep and lists only files inside subfolders. The folder name is cut at
        // its first dash, so "abc-123" holding "x" gives "abc/x" and a varying suffix does not
        // matter.
        for (const QString& d : tmp.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(tmp.filePath(d)).entryList(QDir::Files)) out << d.section('-', 0, 0) + "/" + f;
        return out;
    }
    // Compares with the golden file; ORVEL_GOLDEN_SCRIVI=1 writes it instead (then read it through).
    void Golden(const QString& percorso, const QString& nome) {
        const QByteArray atteso = Leggi(GoldenExport(nome));
        const QByteArray reale = Leggi(percorso);
        // Only the presence of the variable counts, so even a value of 0 rewrites the file, and
        // nothing is compared in that run.
        if (qEnvironmentVariableIsSet("ORVEL_GOLDEN_SCRIVI")) {
            QFile f(GoldenExport(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reale);
            return;
        }
        // Compares raw bytes, so line ends and encoding count as much as the text.
        EXPECT_EQ(reale, atteso) << nome.toStdString();
    }
};
