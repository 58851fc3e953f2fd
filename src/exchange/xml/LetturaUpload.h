#pragma once
// An uploaded order document read as a stream: the companies and orders are read child by child,
// so only one customer, line or field is held as a tree at a time, whatever the file's size. The
// document comes out as ParseXMLUtf8 gives it.

#include "exchange/xml/CDMCordalismobile.h"
#include "exchange/xml/XMLParserUtility.h"

class QIODevice;

// nome stands for the file in the outcome. A document not read whole (esito not Letto) may be
// partly filled: the caller drops it. A line number that is not one throws ErroreConversioneXML,
// as ParseXMLUtf8 does, once the document is known to be whole and well formed.
void LeggiUpload(QIODevice& file, const QString& nome, CDMCordalismobile& documento,
                 const XMLParserUtility::Limiti& limiti, XMLParserUtility::EsitoXML* esito);
