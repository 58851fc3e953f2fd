#pragma once
// The general parameters of a company in a fair: one row of ParametriPerAzienda/Manifestazione.

#include <QString>

#include <QStringList>

namespace dao {
class Database;
class Recordset;
}

class ParametriGenerali {
public:
    QString CodiceAzienda;  // column Azienda
    int Manifestazione = 0;
    qint16 CntArticoloColore = 0;  // 0 no check, 1 every article, 2 articles with stored colours
    bool CntAreaVendita = false;
    bool AutoTCC = false;
    bool CntSerieArticolo = false;
    bool GestioneCC = false;
    bool GestioneSerieAlfanumeriche = false;
    bool GestioneColoriAlfanumerici = false;  // column GestioneColoriAlfaNumerici
    qint16 TipoStampaOfferta = 0;
    int SegnalazioneScelte = 0;
    int LungMaxTaglio = 0;  // 0 = no limit
    int Scaduto1 = 0;
    QString Rappresentazione1;
    int Scaduto2 = 0;
    QString Rappresentazione2;
    QString Rappresentazione3;
    bool DescrArticoloSuTerminalino = false;
    bool Obb_Agente = false;      // column obb_agente
    bool Obb_Nazione = false;     // column obb_nazione
    bool Obb_codfis = false;      // column obb_codfis
    bool Esp_Per_agente = false;  // column esp_per_agente

    // Writes the record into its row (insert or update), the three Rappresentazione texts trimmed.
    // The configuration database stays open in gDbCondiviso. Database errors are raised.
    void Update();
    // The same through a handle of the caller's (a transaction it holds on the configuration
    // database).
    void Update(dao::Database& db);

    // The record as "column=value" lines, and back: a copy that outlives the program (a journal).
    QStringList Testo() const;
    void DaTesto(const QStringList& righe);

    // Reads the columns of the current row other than the key, each by itself: a column that is
    // missing or Null leaves its field as it was.
    void LeggiRiga(const dao::Recordset& rs);
};
