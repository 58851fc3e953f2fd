#pragma once
// The order XML document "Ordine.xml" for the management system, and the hardware address that
// names the device in its header.

#include "exchange/esportazione/Modulo_Export.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Modulo_Export {

// Writes "Ordine.xml" of the chosen orders into a work folder of its own and records the rows it
// holds (nothing is marked). No qualifying order: success without a document. An order whose
// customer is missing refuses the export and is named.
Esportazione EsportaOrdiniXML(const QString& modo, const Selezione& selezione);

}  // namespace Modulo_Export

namespace modGetMACadr {

// The first six bytes as two upper-case hexadecimal digits each, joined by "-"; a position past
// the end gives "00".
QString FormattaMAC(const QByteArray& byte);

// One network adapter as the system lists it.
struct Scheda {
    bool ethernet = false;
    QByteArray indirizzo;
};
// The address of the first Ethernet adapter of the list, empty when there is none.
QString PrimaEthernet(const QList<Scheda>& schede);
// The first Ethernet adapter of the machine, in the system's own order (QNetworkInterface).
QString LeggiMACAddress();

}  // namespace modGetMACadr
