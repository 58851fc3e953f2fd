#pragma once
// One selling company with its product lines.

#include "model/Linee.h"

#include <QString>

#include <memory>

class Azienda {
public:
    QString Azienda;  // code, two digits; the key in the collection and in the tables
    QString Ditta;    // the company's code in the management system, three digits
    QString ragioneSociale;
    QString PathDataWareHouse;  // the data-warehouse database: a folder + "\kalmir.mdb"
    int Tipologia = 0;          // 0 wool mill, 1 spinning mill, 2 special fabrics, 3 clothing maker
    QString DBRaccoltaOrdini;   // folder of the order-collection database

    // The lines; an empty collection (without company code) is made when none is held.
    ::Linee& Linee();
    void setLinee(std::shared_ptr<::Linee> linee) { linee_ = std::move(linee); }

    // The replicated working environment of the company. The engine has no replication: each
    // reports that and answers false, changing nothing.
    bool ImportaDati();
    bool CreaAmbiente();
    bool EsportaDati();

    // The company folder: data folder + "\Azienda" + the code as two digits.
    QString GetPath() const;

    // (Re)loads the lines from table LineeAzienda; errors leave what was read so far.
    void CaricaLinee();

private:
    std::shared_ptr<::Linee> linee_;
};
