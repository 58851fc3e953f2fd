/*
 * Supplies what the reports have in common: the switches of the current company, SQL fragments
 * that convert and sum quantities in whole numbers, the fair text of a title row and the one work
 * database kept between runs. The SQL functions only build text, so nothing is computed until a
 * statement holding it runs. The work database hangs on a file-wide pointer that
 * NuovoDatabaseLavoro replaces and UltimoDatabaseLavoro reads.
 */
#include "consult/ReportCons.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "consult/Modulo_Cons.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "reports/ModuloReport.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {
std::unique_ptr<ModuloReport::DatabaseLavoro> gUltimoLavoro;
}

// A blank code, a missing company and an unknown line all give an empty text, which
// TestoManifestazioneReport takes as nothing to append.
QString AziendaReport::DescrizioneLinea(const QString& linea) const {
    if (linea.trimmed().isEmpty() || !gApplicazione.Esiste()) return {};
    const auto azienda = gApplicazione->Aziende().Item(codice);
    if (!azienda) return {};
    const auto l = azienda->Linee().Item(linea.trimmed());
    return l ? l->descrizione.trimmed() : QString();
}

AziendaReport AziendaCorrenteReport() {
    AziendaReport a;
    a.codice = gAziendaCorrente.trimmed();
    if (!gApplicazione.Esiste()) return a;
    if (const auto azienda = gApplicazione->Aziende().Item(a.codice)) {
        a.tipologia = azienda->Tipologia;
        a.ragioneSociale = azienda->ragioneSociale;
    }
    const QString nome = a.ragioneSociale.toUpper();
    a.premanta = nome.left(8) == u"PREMANTA"_s;
    a.baskilt = nome.left(7) == u"BASKILT"_s;
    return a;
}

QString YardeInMetriSql(const QString& colonna) {
    // As ConvertiYardeInMetri: millionths as written, eighths scaled by 1.25, 0.914 a yard,
    // one decimal with halves away from zero.
    const QString s = u"CAST(ROUND((%1) * 1000000) AS INTEGER)"_s.arg(colonna);
    const QString i = u"(%1 / 1000000)"_s.arg(s);
    // With 10.4 (ten yards, four eighths) s is 10400000 and i is 10, so m is (1000000000 + 400000
    // * 125) * 914 = 959700000000, or 9.597 metres in units of 1e-11.
    const QString m = u"((%1 * 100000000 + (%2 - %1 * 1000000) * 125) * 914)"_s.arg(i, s);
    const QString interi = u"(%1 / 100000000000)"_s.arg(m);
    // For that m, interi is 9 and the rest, 59700000000, becomes 6, hence 9.6.
    const QString decimi = u"((abs(%1 - %2 * 100000000000) + 5000000000) / 10000000000)"_s.arg(m, interi);
    // The sign is read from m because interi is 0 below one metre: -0.4 must give -0.5.
    return u"((%1 * 10 + (CASE WHEN %2 < 0 THEN -1 ELSE 1 END) * %3) / 10.0)"_s.arg(interi, m, decimi);
}

QString SommaEsattaSql(const QString& colonna) {
    return u"(SUM(CAST(ROUND((%1) * 1000000) AS INTEGER)) / 1000000.0)"_s.arg(colonna);
}

QString UltimoDatabaseLavoro() {
    return gUltimoLavoro ? gUltimoLavoro->Percorso() : QString();
}

ModuloReport::DatabaseLavoro& NuovoDatabaseLavoro() {
    gUltimoLavoro.reset();
    gUltimoLavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
    return *gUltimoLavoro;
}

bool SorgenteLeggibile() {
    const Sorgente sorgente = SorgenteDati(gAziendaCorrente);
    if (QFileInfo(sorgente.percorso).isFile()) return true;
    frame::Log(u"Modulo_Cons"_s, u"SorgenteDati"_s, sorgente.percorso);
    Msg::Messaggio(ModuleMain::TraduciTesto(u"Database dell'azienda %1 mancante."_s).arg(gAziendaCorrente.trimmed()),
                   platform::vbCritical);
    return false;
}

QString TestoManifestazioneReport(const AziendaReport& azienda, const QString& linea, const QString& collezione) {
    QString testo = ModuloReport::TestoManifestazione();
    const QString descrizione = azienda.DescrizioneLinea(linea);
    if (!linea.trimmed().isEmpty() && !descrizione.isEmpty()) testo += u" - "_s + descrizione;
    if (!collezione.isEmpty()) testo += u" - "_s + collezione.trimmed();
    return testo;
}

}  // namespace Modulo_Cons
