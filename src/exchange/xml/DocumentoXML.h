#pragma once
// The document tree that an exchange XML file is loaded into: elements with their attributes,
// text and comments, in document order. The readers of the exchange documents walk it the way the
// platform's DOM was walked: node names as written (prefix included) and local names, an element's
// text with that of the elements inside it, attributes by position.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct AttributoXML {
    QString nodeName;  // as written, prefix included
    QString baseName;  // without the prefix
    QString nodeValue;
};

class NodoXML {
public:
    enum class Tipo { Elemento, Testo, Commento, Istruzione };

    NodoXML(Tipo tipo, QString nome) : tipo_(tipo), nodeName_(std::move(nome)) {}

    Tipo tipo() const { return tipo_; }
    bool isElemento() const { return tipo_ == Tipo::Elemento; }
    // Elements: the name as written; text "#text", comments "#comment", instructions their target.
    const QString& nodeName() const { return nodeName_; }
    // The name without a namespace prefix.
    QString baseName() const;

    bool hasChildNodes() const { return !figli_.empty(); }
    const std::vector<std::unique_ptr<NodoXML>>& childNodes() const { return figli_; }

    // The element's text, that of the nested elements included, references already decoded; the
    // text itself for a text node, the comment for a comment.
    QString nodeTypedValue() const;

    const QList<AttributoXML>& attributes() const { return attributi_; }

    // Used while the tree is built.
    NodoXML* Aggiungi(std::unique_ptr<NodoXML> figlio);
    void AggiungiAttributo(AttributoXML a) { attributi_.append(std::move(a)); }
    void AggiungiTesto(const QString& t) { testo_ += t; }

private:
    void RaccogliTesto(QString& out) const;

    Tipo tipo_;
    QString nodeName_;
    QString testo_;
    QList<AttributoXML> attributi_;
    std::vector<std::unique_ptr<NodoXML>> figli_;
};

class DocumentoXML {
public:
    // Absent when the text was not well formed.
    const NodoXML* documentElement() const { return radice_.get(); }

    void ImpostaRadice(std::unique_ptr<NodoXML> radice) { radice_ = std::move(radice); }

private:
    std::unique_ptr<NodoXML> radice_;
};
