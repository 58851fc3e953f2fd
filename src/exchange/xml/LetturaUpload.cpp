#include "exchange/xml/LetturaUpload.h"

#include "exchange/xml/LetturaXML.h"

using namespace Qt::StringLiterals;

namespace {

// Each child is handed to the reader of its element alone, wrapped in a copy of that element: the
// readers take their children one after the other, each on its own, so the outcome is the same as
// from the whole tree.
class Lettore : public XMLParserUtility::LettoreFlusso {
public:
    explicit Lettore(CDMCordalismobile& documento) : documento_(documento) {}

    bool Apri(const std::vector<const NodoXML*>& aperti, const NodoXML& elemento) override {
        const QString nome = LetturaXML::Nome(elemento);
        return (aperti.size() == 1 && nome == u"AZIENDA"_s) || (aperti.size() == 2 && nome == u"ORDINE"_s);
    }

    void Figlio(const std::vector<const NodoXML*>& aperti, std::unique_ptr<NodoXML> figlio) override {
        NodoXML involucro(NodoXML::Tipo::Elemento, aperti.back()->nodeName());
        involucro.Aggiungi(std::move(figlio));
        if (aperti.size() == 1) {
            documento_.Parse(&involucro);
        } else if (aperti.size() == 2 && !documento_.AziendeXML.isEmpty()) {
            documento_.AziendeXML.last().Parse(&involucro);
        } else if (aperti.size() == 3 && !documento_.AziendeXML.isEmpty() &&
                   !documento_.AziendeXML.last().ordiniXML.isEmpty()) {
            documento_.AziendeXML.last().ordiniXML.last().Parse(&involucro);
        }
    }

private:
    CDMCordalismobile& documento_;
};

}  // namespace

void LeggiUpload(QIODevice& file, const QString& nome, CDMCordalismobile& documento,
                 const XMLParserUtility::Limiti& limiti, XMLParserUtility::EsitoXML* esito) {
    Lettore lettore(documento);
    XMLParserUtility::LeggiFlusso(file, nome, true, lettore, limiti, esito);
}
