#pragma once
// The order analysis: the ordered rows grouped by article, customer, nation, zone, agent or zone
// and agent, for one family of units and one line, with the production totals per currency.

#include <QString>

namespace Modulo_Cons {

// Builds TR_Report_App, TR_Report, TR_Totali and TR_Titolo in the work database and answers the
// template to show; empty when the source cannot be read. TR_Report_App holds rows only for
// special fabrics, whose rows are rewritten before they are copied.
QString CostruisciAnalisiOrdini(const QString& lavoro, const QString& TipoReport, const QString& TipoElab,
                                const QString& Layout, const QString& Linea);

// The analysis in the preview, in a work database of the run's own.
void ElaboraAnalisiOrdini(const QString& TipoReport, const QString& TipoElab, const QString& Layout,
                          const QString& Linea);

}  // namespace Modulo_Cons
