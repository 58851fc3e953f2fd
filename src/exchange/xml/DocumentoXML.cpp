/*
 * Supplies the tree's local names, collected text and child insertion, where the parent owns its
 * children.
 */
#include "exchange/xml/DocumentoXML.h"

QString NodoXML::baseName() const {
    if (tipo_ != Tipo::Elemento) return nodeName_;
    const qsizetype due = nodeName_.indexOf(QLatin1Char(':'));
    // Cuts at the first colon: "a:b" gives "b", "a:b:c" gives "b:c".
    return due < 0 ? nodeName_ : nodeName_.mid(due + 1);
}

QString NodoXML::nodeTypedValue() const {
    if (tipo_ != Tipo::Elemento) return testo_;
    QString out;
    RaccogliTesto(out);
    return out;
}

// Depth first, so text keeps document order; comments and instructions add nothing.
void NodoXML::RaccogliTesto(QString& out) const {
    for (const auto& f : figli_) {
        if (f->tipo_ == Tipo::Testo)
            out += f->testo_;
        else if (f->tipo_ == Tipo::Elemento)
            f->RaccogliTesto(out);
    }
}

NodoXML* NodoXML::Aggiungi(std::unique_ptr<NodoXML> figlio) {
    figli_.push_back(std::move(figlio));
    // The pointer stays valid when the vector grows, since only the owning pointers move.
    return figli_.back().get();
}
