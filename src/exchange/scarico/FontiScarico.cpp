#include "exchange/scarico/Scarico.h"

namespace scarico {

QString EstraiCampoCSV(const QString&, int) {
    return {};
}

void ParseXML(const QString&, QString&, QString&) {}

void ScriviXmlR5(frmOrdine&) {}

bool RiceviDaTerminale(frmOrdine&, const QString&) {
    return true;
}

void EliminaFilePalmScelto() {}

}  // namespace scarico
