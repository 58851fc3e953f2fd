#pragma once
// The print parameters of a company in a fair and line: one row of
// ParametriPerAzienda/ManifestazioneLinea.

#include <QString>

namespace dao {
class Recordset;
}

class ParametriStampa {
public:
    QString CodiceAzienda;  // column Azienda
    int Manifestazione = 0;
    QString linea;
    QString Intestazione;
    QString indirizzo1, Indirizzo2, Indirizzo3, Indirizzo4, Indirizzo5, Indirizzo6, Indirizzo7, Indirizzo8,
        Indirizzo9, Indirizzo10, Indirizzo11, Indirizzo12, Indirizzo13, Indirizzo14, Indirizzo15, Indirizzo16;
    QString Stagione;
    QString PieDiPaginaIta, PieDiPaginaIng, PieDiPaginaTed, PieDiPaginaFra, PieDiPaginaSpa;
    QString PieDiPaginaItaBis1, PieDiPaginaIngBis1, PieDiPaginaTedBis1, PieDiPaginaFraBis1,
        PieDiPaginaSpaBis1;
    QString PieDiPaginaItaBis2, PieDiPaginaIngBis2, PieDiPaginaTedBis2, PieDiPaginaFraBis2,
        PieDiPaginaSpaBis2;
    QString ConsegnaIta1, ConsegnaIta2, ConsegnaIng1, ConsegnaIng2, ConsegnaTed1, ConsegnaTed2, ConsegnaFra1,
        ConsegnaFra2, ConsegnaSpa1, ConsegnaSpa2;
    bool pagamento = false;
    bool resa = false;
    bool Spedizioniere = false;
    bool PagamentoCamp = false;
    bool SpedizioniereCamp = false;
    bool agente = false;
    bool DesArticolo = false;   // column 2DesArticolo
    bool TotaleOrdine = false;  // column Totale
    QString ReportStampa;
    double Top = 0;  // centimetres, column TOP
    double BOTTOM = 0;

    // Address line n (1..16) of the letterhead.
    QString& Indirizzo(int n);

    // Writes the record into its row (insert or update), texts as they are. The configuration
    // database stays open in gDbCondiviso. Database errors are raised.
    void Update();

    // Reads the columns of the current row other than the key, each by itself: a column that is
    // missing or Null leaves its field as it was.
    void LeggiRiga(const dao::Recordset& rs);
};
