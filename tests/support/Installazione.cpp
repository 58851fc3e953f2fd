/*
 * Builds on disk the installation a test runs against, by copying database templates, inserting
 * rows and writing the settings file. Nothing is kept in memory between calls: each helper opens
 * what it needs through a Windows path turned into a host path, so the files are the only shared
 * state. PreparaDatabaseCondivisi has to run before the helpers that add or change rows, since
 * those open the configurazione.mdb it copies.
 */
#include "support/Installazione.h"

#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

dao::Database Configurazione() {
    return dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")));
}

namespace {
// Makes the folder that will hold the file, not the file itself, so that a copy or a first write
// has somewhere to land.
QString Host(const QString& windows) {
    const QString h = platform::Paths::toHost(windows);
    QDir().mkpath(QFileInfo(h).absolutePath());
    return h;
}
}  // namespace

QString Dati(const QString& nome) {
    return QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome;
}

void PreparaDatabaseCondivisi() {
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione),
                            Host(Dati("configurazione.mdb")));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Host(Dati("terminal.mdb")));
}

// Ditta is derived from the code, so "01" is stored with "D01". With no lines given, just the
// company row is written.
void AggiungiAzienda(const QString& codice, const QString& nome, int tipologia,
                     const std::vector<std::pair<QString, QString>>& linee) {
    dao::Database db = Configurazione();
    db.execute(
        "INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES (?, ?, ?, ?)",
        {codice, QStringLiteral("D") + codice, nome, tipologia});
    for (const auto& [linea, descrizione] : linee)
        db.execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES (?, ?, ?)",
                   {codice, linea, descrizione});
}

// A null scadenza is stored as a single space, while an empty but non-null one goes in as it is.
// The number is read from the same db object that ran the insert.
int AggiungiFiera(const QString& descrizione, const QString& data, const QString& scadenza,
                  bool clientiDiversiPerLinea) {
    dao::Database db = Configurazione();
    db.execute(
        "INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
        "DataArc, "
        "Scadenza) VALUES (?, ?, 'S', 1, ?, ' ', ?)",
        {descrizione, data, clientiDiversiPerLinea, scadenza.isNull() ? QString(" ") : scadenza});
    return int(db.lastInsertId());
}

void AggiungiVoce(int fiera, const QString& azienda, const QString& linea, const QString& collezione) {
    Configurazione().execute(
        "INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
        "DescrizioneCollezione) "
        "VALUES (?, ?, ?, ?, 'Collezione')",
        {fiera, azienda, linea, collezione});
}

// Deleting first keeps the table at one row however often this is called. -1 is written as a row
// too, rather than leaving the table empty.
void ImpostaFieraAttiva(int fiera) {
    dao::Database db = Configurazione();
    db.execute("DELETE FROM ManifestazioneAttiva");
    db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
}

// Answers the host path, not the Windows one. It adds no row to Aziende; that is AggiungiAzienda's
// work.
QString CreaDatabaseAzienda(const QString& codice) {
    const QString h = Host(Dati(QStringLiteral("Azienda%1\\kalmir.mdb").arg(codice)));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), h);
    return h;
}

void ScriviImpostazione(const QString& chiave, const QString& valore) {
    platform::ProfileIni::write(Host(Dati("Orvel.ini")), QStringLiteral("GENERAL"), chiave, valore);
}

// A plain file standing where a parent folder is needed makes mkdir fail even for root, which
// removing permissions would not do. It throws when the file cannot be made, as the setting would
// then point at a folder that might be creatable.
void StampeInUnaCartellaNonCreabile() {
    const QString blocco = platform::Paths::toHost(QStringLiteral("C:\\BLOCCO"));
    QDir().mkpath(QFileInfo(blocco).absolutePath());
    QFile f(blocco);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("C:\\BLOCCO not made");
    f.close();
    ScriviImpostazione(QStringLiteral("Stampante"), QStringLiteral("C:\\BLOCCO\\STAMPE"));
}

QString LeggiImpostazione(const QString& chiave) {
    return platform::ProfileIni::read(platform::Paths::toHost(Dati("Orvel.ini")), QStringLiteral("GENERAL"),
                                      chiave, QString());
}

}  // namespace testsupport
