/*
 * Fills everything a terminal loading starts from, in the two company databases, the configuration
 * and the terminal database, then offers readers for what the loading leaves there. Set-up builds
 * on the exchange fixture's company and fair, adds the second company and the parameters, then the
 * articles, prices and sales areas, and rebuilds the application object at the end so that it
 * starts from the finished rows. The settings are written after that, since they live in the
 * object just built. The rows mix nulls, blanks, trailing spaces and decimal commas, and the two
 * companies have opposite flags.
 */
#pragma once
// Two companies of the active fair for the terminal loadings: company 01 (type 0) on two lines with
// collections A1 and B2 and a price list Z9 outside the fair, company 02 (type 1) with C3; two
// sales areas matching A1 (the lowest code wins), none for B2.

#include "ScambioFixture.h"

#include "exchange/terminali/CaricaTerminalino.h"
#include "exchange/terminali/TerminalMdb.h"
#include "base/Globals.h"
#include "model/Globals.h"

#include <QCoreApplication>
#include <QFileInfo>

class TerminaliTest : public ScambioTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it creates the fair whose number the entries and
        // parameters below refer to.
        ScambioTest::SetUp();
        testsupport::AggiungiAzienda("02", "FILATURA DI VALLE SRL", 1, {{"01", "Filati"}});
        testsupport::AggiungiVoce(fiera, "02", "01", "C3");
        percorsoDb2 = testsupport::CreaDatabaseAzienda("02");
        // The row is changed directly, without CambiaAzienda, because the application object is
        // rebuilt once at the end of this set-up.
        testsupport::Configurazione().execute(
            "UPDATE Aziende SET RagioneSociale = 'MANIFATTURA ROSSI SPA' WHERE Azienda = '01'");
        Parametri("01", true, true, true, 10, 2, true);
        Parametri("02", false, false, false, 5, 0, false);

        Esegui([](dao::Database& d) {
            // The serial links an article to its price rows: 12 and 345 are priced in lists of the
            // fair, while 900 appears only in Z9.
            d.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Magazzino, Raggr_Fisc) VALUES "
                      "('FL100', 12, 'FLANELLA PETTINATA SUPER 130 S', 'M', '50'), "
                      "('TW200', 345, 'TWEED', NULL, '50'), ('ZZ900', 900, 'FUORI FIERA', 'X', '0')");
            // Prices are text with a decimal comma, and one is empty. Code 1012 has two rows in A1
            // that differ by serial, 12 and 345. The description is a QVariant so that the last
            // row can bind a null.
            for (const auto& [codice, lista, divisa, serial, tipo, costo, prezzo, descr] :
                 std::vector<std::tuple<QString, QString, QString, int, QString, QString, QString, QVariant>>{
                     {"1012", "A1", "EUR", 12, "t", "5", "12,5", "base"},
                     {"1012", "A1", "EUR", 345, "c", "1", "0,125", "base"},
                     {"2020", "B2", "EUR", 345, "a", "1", "", "base"},
                     {"9999", "Z9", "USD", 900, "a", " ", "7", dao::Null()}})
                d.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                          "codi_costo, prezzo, des_costo) VALUES (?, ?, 'BASE', ?, 'MT', ?, ?, ?, ?, ?)",
                          {codice, lista, divisa, serial, tipo, costo, prezzo, descr});
            d.execute("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES ('FL100', 'ROSSO ', 't', "
                      "'5'), ('FL100', 'BLU', 'a', ''), ('TW200', 'GRIGIO', 'c', '1')");
            // Serial 12 belongs to FL100, while 800001 matches no article inserted here.
            d.execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('R1 ', 12), ('S1', 800001)");
            d.execute("INSERT INTO CodiciCosto (Codice, Costo_ita) VALUES ('5', 'Unito '), ('1', 'Fantasia')");
            d.execute("INSERT INTO Taglie (Codice, Taglia1, Taglia2) VALUES ('T1', 'S', 'M')");
        });
        {
            // Esegui works on the database of company 01, so the second one is opened by hand; the
            // block closes it before the set-up goes on.
            dao::Database d = dao::Database::open(percorsoDb2);
            d.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Raggr_Fisc) VALUES "
                      "('CA001', 7, 'CASHMERE', ' ')");
            d.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                      "codi_costo, prezzo, des_costo) VALUES ('1012', 'C3', 'BASE', 'EUR', 'MT', 7, 'c', '1', "
                      "'99,99', '')");
            d.execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('Z', 5)");
        }
        // For A1 the higher code 012 is inserted before 007, so taking the first row inserted
        // would not give the lowest code. Code 012 also exists for company 02, so a code
        // identifies an area only together with its company.
        Terminale().execute(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
            "('01', '012', 'Italia', 'A1', 'BASE', 'EUR', 'MT'), ('01', '007', 'Italia bis', 'A1', 'BASE', 'EUR', "
            "'MT'), ('01', '003', 'Usa', 'Z9', 'BASE', 'USD', 'MT'), ('02', '012', 'Italia', 'C3', 'BASE', 'EUR', "
            "'MT')");
        gLinguaUtente = 1;
        gApplicazione.Rilascia();
        gApplicazione.get();
        // Called after the rebuild, because values set earlier would have gone to the object just
        // released.
        Impostazioni("1", "0", "1,5", "1");
    }

    // Changes the settings in memory only, without saving them, so a test can call it again with
    // other values just before a loading. The quantity is text with a decimal comma.
    void Impostazioni(const QString& tir, const QString& tirNr, const QString& qta, const QString& operatore) {
        auto& ini = gApplicazione->FileINI();
        ini.AppGestioneTirFC = tir;
        ini.AppGestioneTirFCnr = tirNr;
        ini.AppGestioneTirFCQta = qta;
        ini.AppGestioneCodiceOperatore = operatore;
    }
    // Inserts and does not update; set-up has already added a row for 01 and one for 02 in this
    // fair.
    void Parametri(const QString& azienda, bool serie, bool cc, bool alfa, int segnalazione, int colori,
                   bool descrizione) {
        testsupport::Configurazione().execute(
            "INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, CntSerieArticolo, GestioneCC, "
            "GestioneSerieAlfanumeriche, SegnalazioneScelte, CntArticoloColore, DescrArticoloSuTerminalino) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?)",
            {azienda, fiera, serie, cc, alfa, segnalazione, colori, descrizione});
    }

    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }
    static QStringList Righe(const QString& sql) {
        dao::Database t = Terminale();
        return testsupport::queryRows(t, sql);
    }
    // Every row of the eight rebuilt tables, in a fixed order.
    static QString Contenuto() {
        QString out;
        dao::Database t = Terminale();
        for (const char* tabella : {"Parametri", "Articoli", "ColoriAlfanumerici", "Prezzi", "Colori", "CodiciCosto",
                                    "Minimi", "Taglie"}) {
            QStringList righe = testsupport::queryRows(t, QStringLiteral("SELECT * FROM %1").arg(tabella));
            // The SELECT gives no order, so rows are sorted as text to make two loadings
            // comparable. The order is not numeric: a row starting with 10 comes before one
            // starting with 9.
            righe.sort();
            out += QString::fromLatin1(tabella) + "\n" + righe.join('\n') + "\n";
        }
        return out;
    }
    static QByteArray Leggi(const QString& percorso) {
        QFile f(percorso);
        // A file that cannot be opened gives the same empty array as an empty file, so a test that
        // must tell them apart has to check existence itself.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Inside this class the name hides testsupport::Dati, which Terminale therefore calls with its
    // namespace.
    static QString Dati(const QString& nome) {
        const QString questo = QString::fromUtf8(__FILE__);
        // The compiler may give __FILE__ as a relative path. It is then resolved from the parent
        // of the executable's folder: with the program in /p/build/bin,
        // "../tests/exchange/TerminaliFixture.h" leads to /p/tests/exchange. This holds only if
        // that parent is the folder the compiler ran in.
        const QString assoluto = QFileInfo(questo).isAbsolute()
                                     ? questo
                                     : QDir(QCoreApplication::applicationDirPath() + "/..").filePath(questo);
        return QFileInfo(assoluto).absolutePath() + "/data/terminals/" + nome;
    }

    // Company 02's database; the inherited percorsoDb stays on company 01, and so do db, righe,
    // conta and Esegui.
    QString percorsoDb2;
};
