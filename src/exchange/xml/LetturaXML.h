#pragma once
// The reading frame the document objects share: children in document order, names compared in
// upper case, texts stored as they come, pending window events let run where the readers say.

#include "exchange/xml/DocumentoXML.h"

#include <QString>

#include <initializer_list>

namespace LetturaXML {

// The node's name as written (prefix included), upper-cased.
inline QString Nome(const NodoXML& n) {
    return n.nodeName().toUpper();
}
// The name without prefix, upper-cased.
inline QString NomeLocale(const NodoXML& n) {
    return n.baseName().toUpper();
}
inline QString NomeLocale(const AttributoXML& a) {
    return a.baseName.toUpper();
}
inline QString Testo(const NodoXML& n) {
    return n.nodeTypedValue();
}
// The value of the element's first attribute, whatever its name; false when it has none.
inline bool PrimoAttributo(const NodoXML& n, QString& valore) {
    if (n.attributes().isEmpty()) return false;
    valore = n.attributes().first().nodeValue;
    return true;
}
void Eventi();

// A child element's upper-cased name and the text member it fills.
template <class T>
struct Campo {
    const char16_t* nome;
    QString T::*membro;
};

// Fills the member paired with the child's name; false when no pair names it.
template <class T>
bool LeggiCampo(T& r, const QString& nome, const NodoXML& figlio, std::initializer_list<Campo<T>> campi) {
    for (const Campo<T>& c : campi)
        if (nome == QStringView(c.nome)) {
            r.*(c.membro) = Testo(figlio);
            return true;
        }
    return false;
}

// Fills the members paired with the element's attributes, matched by local name in upper case.
template <class T>
void LeggiAttributi(T& r, const NodoXML& elemento, std::initializer_list<Campo<T>> campi) {
    for (const AttributoXML& a : elemento.attributes()) {
        const QString n = NomeLocale(a);
        for (const Campo<T>& c : campi)
            if (n == QStringView(c.nome)) r.*(c.membro) = a.nodeValue;
    }
}

// The whole of a record that has text children only: every child matched by its full name, events
// after each child.
template <class T>
void LeggiCampi(T& r, const NodoXML* node, std::initializer_list<Campo<T>> campi) {
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        LeggiCampo(r, Nome(*f), *f, campi);
        Eventi();
    }
}

}  // namespace LetturaXML
