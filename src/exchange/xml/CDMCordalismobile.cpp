/*
 * Turns the tree of an uploaded order document into nested value objects, each level walking the
 * children of its own node and handing every nested object its element. The parent sets what
 * identifies a nested object (company code, order progressive, line number) from the element's
 * attributes before the nested read starts. A failed line number leaves as an exception through
 * all the levels, and the objects appended so far keep what they had received.
 */
#include "exchange/xml/CDMCordalismobile.h"

#include "exchange/xml/LetturaCDM.h"
#include "exchange/xml/LetturaXML.h"
#include "platform/Vb.h"

using namespace Qt::StringLiterals;

namespace {

// A line number as the old conversion took it: the locale's number, half to even, 16 bits.
qint16 NumeroRiga(const QString& testo) {
    try {
        return qint16(vb::CInt(testo));
    } catch (const std::exception&) {
        // The conversion's own exception is replaced by one that quotes the offending text.
        throw ErroreConversioneXML(u"Numero di riga non valido: \"%1\""_s.arg(testo));
    }
}

}  // namespace

void CDMCordalismobile::Parse(const NodoXML* node) {
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        if (nome == u"AZIENDA"_s && f->isElemento()) {
            AziendeXML.append(CDMAzienda());
            LetturaXML::PrimoAttributo(*f, AziendeXML.last().codice);
            AziendeXML.last().Parse(f.get());
        } else if (nome == u"UDID"_s) {
            udid = LetturaXML::Testo(*f);
        } else if (nome == u"VERSION"_s) {
            version = LetturaXML::Testo(*f);
        }
        LetturaXML::Eventi();
    }
}

void CDMAzienda::Parse(const NodoXML* node) {
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        if (nome == u"ORDINE"_s && f->isElemento()) {
            ordiniXML.append(CDMOrdine());
            LetturaXML::LeggiAttributi<CDMOrdine>(ordiniXML.last(), *f, {{u"PROGRESSIVO", &CDMOrdine::progressivo}});
            ordiniXML.last().Parse(f.get());
        } else if (nome == u"USERNAME"_s) {
            userId = LetturaXML::Testo(*f);
        }
    }
}

void CDMOrdine::Parse(const NodoXML* node) {
    using O = CDMOrdine;
    if (!node || !node->hasChildNodes()) return;
    for (const auto& f : node->childNodes()) {
        const QString nome = LetturaXML::Nome(*f);
        // A child taken by the table ends the chain here, so the empty branch is deliberate.
        if (LetturaXML::LeggiCampo<O>(*this, nome, *f,
                                      {{u"LISTINO", &O::listino},
                                       {u"NOTE", &O::note},
                                       {u"ATTENZIONEDI", &O::attenzione},
                                       {u"AGENTE", &O::agente},
                                       {u"DESTINAZIONE", &O::Destinazione},
                                       {u"PREZZI", &O::stampaConPrezzi},
                                       {u"NUMEROCOPIE", &O::numeroCopieStampa}})) {
        } else if (nome == u"CLIENTEFORNITORE"_s) {
            LetturaCDM::Parse(cdmCliente, f.get());
        } else if (nome == u"CONSEGNA"_s) {
            // With "NOTE" = "a" read first, a "CONSEGNA" = "b" is dropped; of two "CONSEGNA"
            // elements, the first with text wins.
            if (note.isEmpty()) note = LetturaXML::Testo(*f);
        } else if (nome == u"DETTAGLIOORDINE"_s && f->isElemento()) {
            CDMOrdineDettaglio riga;
            QString primo;
            // Converted before the append, so a line with an unreadable number never enters the
            // list. An element without attributes keeps the line number that CDMOrdineDettaglio
            // starts with.
            if (LetturaXML::PrimoAttributo(*f, primo)) riga.riga = NumeroRiga(primo);
            dettagliOrdineXML.append(riga);
            LetturaCDM::Parse(dettagliOrdineXML.last(), f.get());
        }
    }
}
