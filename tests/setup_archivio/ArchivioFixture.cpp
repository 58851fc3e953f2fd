/*
 * Lays out a whole installation under the drive root before each test and offers the helpers that
 * fill, archive, compare and break it. Installa runs from SetUp and again from Reinstalla, and
 * leaves the ids of the fairs in the fixture's fields. A test fills live databases with Popola,
 * takes a picture with Firma or Righe, runs an operation and compares. GuastoSu plants its failure
 * in a hook that belongs to Modulo_Conf, so TearDown and Reinstalla both take it out.
 */
#include "ArchivioFixture.h"

#include "platform/Paths.h"
#include "support/DbDump.h"
#include "support/Installazione.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <memory>

using namespace testsupport;

void ArchivioTest::SetUp() {
    RootedTest::SetUp();
    Installa();
}

void ArchivioTest::TearDown() {
    // The hook and the busy timeout outlive the fixture object, so both are reset here; a hook
    // left behind would make steps of the next test fail.
    Modulo_Conf::ImpostaGuastoPerTest({});
    dao::setBusyTimeout(3000);
    RootedTest::TearDown();
}

void ArchivioTest::Installa() {
    PreparaDatabaseCondivisi();
    AggiungiAzienda("01", "Lanificio Uno", 0, {{"L1", "Linea Uno"}});
    AggiungiAzienda("02", "Filatura Due", 1);
    AggiungiAzienda("03", "Tessuti Tre", 2);
    for (const char* azienda : {"01", "02", "03"}) CreaDatabaseAzienda(azienda);
    estate = AggiungiFiera("Estate", "20230110");
    inverno = AggiungiFiera("Inverno", "20230910");
    primavera = AggiungiFiera("Primavera", "20240301");
    AggiungiVoce(estate, "01", "L1", "E0001");
    AggiungiVoce(estate, "01", "  ", "E0002");
    AggiungiVoce(estate, "02", "  ", "E0003");
    AggiungiVoce(inverno, "01", "L1", "I0001");
    AggiungiVoce(inverno, "02", "  ", "I0003");
    AggiungiVoce(primavera, "01", "  ", "P0001");
    AggiungiVoce(primavera, "02", "  ", "P0003");
    ImpostaFieraAttiva(estate);
}

void ArchivioTest::Reinstalla() {
    // The hook goes first, so that no planted failure reaches the new installation. Boxes and log
    // lines are emptied further down, since each case counts its own.
    Modulo_Conf::ImpostaGuastoPerTest({});
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    QDir(root()).removeRecursively();
    QDir().mkpath(root());
    ui->clear();
    logLines.clear();
    Installa();
}

QString ArchivioTest::Vivo(const QString& azienda) {
    return platform::Paths::toHost(Dati(QStringLiteral("Azienda%1\\kalmir.mdb").arg(azienda)));
}

QString ArchivioTest::Archivio(const QString& azienda, int fiera, const QString& file) {
    return platform::Paths::toHost(
        Dati(QStringLiteral("Azienda%1\\Manif%2\\").arg(azienda).arg(fiera) + file));
}

QString ArchivioTest::Terminale() {
    return platform::Paths::toHost(Dati("terminal.mdb"));
}

void ArchivioTest::Popola(const QString& azienda, const QString& etichetta, int righe) {
    dao::Database db = dao::Database::open(Vivo(azienda));
    {
        dao::Transaction tx(db);
        for (int i = 1; i <= righe; ++i) {
            // Label E1 with three rows gives the codes E11, E12 and E13, with prices 10, 20 and
            // 30. The first customer's Sotconto starts with a small n (nE11), the others with C
            // (CE12, CE13).
            const QString codice = etichetta + QString::number(i);
            db.execute(
                "INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1) VALUES (?, '01', ?, ?)",
                {codice, i == 1 ? QStringLiteral("n") + codice : QStringLiteral("C") + codice,
                 QStringLiteral("Cliente ") + codice});
            db.execute(
                "INSERT INTO articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                "codi_costo, prezzo) VALUES ('A', ?, 'R', 'EUR', 'MT', ?, 'U', 'A', ?)",
                {etichetta, i, QString::number(i * 10)});
            // Numbering goes on from the highest order present: 1 on an empty table, 4 after three
            // orders. A second call with another label therefore adds orders instead of colliding.
            const int numero =
                db.scalar("SELECT coalesce(max(Numero), 0) + 1 FROM TestateOrdiniFiera").toInt();
            db.execute(
                "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente) "
                "VALUES (1, 'A', ?, '20230101', ?)",
                {numero, codice});
            db.execute(
                "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Qta) "
                "VALUES (1, 'A', ?, 1, ?, 2.5)",
                {numero, codice});
            db.execute("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)", {codice, etichetta});
            db.execute(
                "INSERT INTO Temi (Serial, Componente) SELECT coalesce(max(Serial), 0) + 1, ? FROM Temi",
                {numero * 10});
        }
        // Just the first letter goes in, so E1 and I1 leave the two rows E and I; OR IGNORE lets a
        // label with a known letter be used again.
        db.execute("INSERT OR IGNORE INTO Taglie (Codice) VALUES (?)", {etichetta.left(1)});
        tx.commit();
    }
    db.close();
}

void ArchivioTest::PopolaAree(const QString& percorso, const QString& etichetta) {
    dao::Database db = dao::Database::open(percorso);
    db.execute("DELETE FROM AreeDiVendita");
    for (int i = 1; i <= 2; ++i)
        db.execute(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
            "VALUES ('01', ?, ?, 'C', 'R', 'EUR', 'MT')",
            {QString::number(i), etichetta + QString::number(i)});
    db.close();
}

void ArchivioTest::Archivia(const QString& azienda, int fiera) {
    QDir().mkpath(QFileInfo(Archivio(azienda, fiera)).absolutePath());
    dao::Database::copyFile(Vivo(azienda), Archivio(azienda, fiera));
    dao::Database::copyFile(Terminale(), Archivio(azienda, fiera, "terminal.mdb"));
}

QString ArchivioTest::Righe(const QString& percorso, const QString& tabella) {
    dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
    QStringList righe = dumpRows(db, tabella).split('\n');
    db.close();
    righe.sort();
    return righe.join('\n');
}

QString ArchivioTest::Firma(const QString& percorso) {
    QString firma;
    // Each table's rows follow its name in brackets, so a row that turns up in the wrong table
    // changes the result. Taglie is not listed and has to be compared on its own.
    for (const char* tabella :
         {"agenti", "articoli", "articoli_in_listino", "Clienti", "codicicosto", "colori",
          "colorialfanumerici", "composizioni", "pagamenti", "rese", "spedizionieri", "testata_listini",
          "AreeVenditaAgenteZona", "TEMI", "RigheOrdiniFiera", "TestateOrdiniFiera"})
        firma += QStringLiteral("[%1]\n").arg(tabella) + Righe(percorso, tabella) + '\n';
    return firma;
}

int ArchivioTest::Conta(const QString& percorso, const QString& tabella) {
    dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true, false});
    const int n =
        db.scalar(QStringLiteral("SELECT count(*) FROM ") + dao::Database::quoteName(tabella)).toInt();
    db.close();
    return n;
}

QStringList ArchivioTest::Avanzi() const {
    QStringList avanzi;
    QDirIterator it(root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(".tmp") || f.contains(".prec") || f.contains(".tmp-")) avanzi << f;
    }
    return avanzi;
}

void ArchivioTest::GuastoSu(const QString& operazione, const QString& percorso, int volte) {
    // The count sits behind a shared pointer because copies of the hook must draw on the same
    // number, and a lambda's by-value captures are read-only. With volte 1 the first matching step
    // fails and the next one passes.
    auto rimaste = std::make_shared<int>(volte);
    const QString atteso = QDir::cleanPath(percorso);
    Modulo_Conf::ImpostaGuastoPerTest([=](const QString& op, const QString& p) {
        if (op != operazione || QDir::cleanPath(p) != atteso || *rimaste <= 0) return false;
        --*rimaste;
        return true;
    });
}
