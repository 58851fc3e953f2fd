#pragma once
// The Hit Parade: the ordered articles ranked by quantity, as a whole or by nation, zone, agent,
// zone and agent or class, or by the number of customers who ordered them.

#include <QString>

namespace Modulo_Cons {

// The eight choices of the Hit Parade panel, Italian and upper-cased.
struct SceltaHit {
    QString Elaborazione, TipoElaborazione, TipoHit, Ordinamento, Layout, Linea, DataOrdine, Collezione;
};

// Builds TR_Hit_App, TR_HIT_W, TR_HIT and TR_Titolo in the work database from the source of the
// consultations and answers the template to show ("PER CLIENTE" included). Empty when the source
// cannot be read; the tables then stay as far as they were made. TR_Hit_App and TR_HIT_W hold
// rows only for special fabrics, whose order rows are rewritten before they are ranked.
QString CostruisciHitParade(const QString& lavoro, const SceltaHit& s);
// The same for "PER CLIENTE": TR_Hit_App, TR_HIT_W, TR_HIT_W1, TR_HIT and TR_Titolo.
QString CostruisciHitParadePerCliente(const QString& lavoro, const SceltaHit& s);

// The ranking shown in the preview, in a work database of the run's own; "PER CLIENTE" goes to
// HitParadePerCliente.
void ElaboraHitParade(const QString& Elaborazione, const QString& TipoElaborazione, const QString& TipoHit,
                      const QString& Ordinamento, const QString& Layout, const QString& Linea,
                      const QString& DataOrdine, const QString& Collezione);
void HitParadePerCliente(const QString& Elaborazione, const QString& TipoElaborazione, const QString& TipoHit,
                         const QString& Ordinamento, const QString& Layout, const QString& Linea,
                         const QString& DataOrdine, const QString& Collezione);

// SQL of the sort key of a quantity column: fifteen integer digits, "." and two decimals (18
// characters); for the descending order every digit is a letter (0 "L", 1 "I" ... 9 "A"), so the
// ascending text order is the descending order of the quantities.
QString SqlChiaveQuantita(const QString& quantita, bool decrescente);

// The caption of the article column: "ARTICOLO" and, from column 31 of 45, the series or colour.
QString IntestazioneArticolo(const QString& TipoElaborazione, const QString& TipoHit);

}  // namespace Modulo_Cons
