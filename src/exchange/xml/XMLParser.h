#pragma once
// What every object of an exchange document offers: it fills itself from one element of the
// document tree. Errors raised inside (a conversion that fails) reach the caller unchanged.

#include "exchange/xml/DocumentoXML.h"

#include <stdexcept>

class XMLParser {
public:
    virtual ~XMLParser() = default;
    // node may be absent. The base does nothing.
    virtual void Parse(const NodoXML* node);
};

// A value of the document that cannot be converted where the reader needs a number (a line number
// that is not one); it ends the reading of the document.
class ErroreConversioneXML : public std::runtime_error {
public:
    explicit ErroreConversioneXML(const QString& testo) : std::runtime_error(testo.toStdString()) {}
};
