#pragma once
// One order line: plain data.

#include <QString>

struct RigaOrdine {
    QString Serie;
    int Numero = 0;
    int riga = 0;
    QString articolo;  // for a company of type 2 possibly the code, a carriage return and more
    QString Colore;
    QString SerieTipo;
    QString CodiceCosto;
    QString TipoColore;
    QString UM;
    double Qta = 0;
    QString prezzo;
    QString L_Collezione;
    QString L_Raggr;
    QString L_Divisa;
    QString L_Um;
    QString serialColore;
};
