/*
 * Carries a consultation report from its source data to the preview. A CorsaReport notes the
 * source of the current company, opens a fresh work database, runs statements that fill it, with
 * the source attached when needed, then writes the title row and shows the template. Database
 * errors in the steps are logged and turned into false or 0, so a run can go on past them. The
 * work database belongs to a file-wide pointer, not to the run, and so outlives it; the next run
 * replaces it.
 */
#include "consult/ReportConsultazione.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "reports/Stampante.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {

const QString kModulo = u"Modulo_Cons"_s;
// Kept after the run: the preview's data and what the tests read.
std::unique_ptr<ModuloReport::DatabaseLavoro> gUltimoLavoro;

}  // namespace

// Every lookup that fails ends in an empty text, so callers need only test for emptiness.
QString AziendaReport::DescrizioneLinea(const QString& linea) const {
    if (linea.trimmed().isEmpty() || !gApplicazione.Esiste()) return {};
    const auto azienda = gApplicazione->Aziende().Item(codice);
    if (!azienda) return {};
    const auto l = azienda->Linee().Item(linea.trimmed());
    return l ? l->descrizione.trimmed() : QString();
}

// Without an application object only the code is filled and the other members keep their defaults.
AziendaReport AziendaCorrenteReport() {
    AziendaReport a;
    a.codice = gAziendaCorrente.trimmed();
    if (!gApplicazione.Esiste()) return a;
    if (const auto azienda = gApplicazione->Aziende().Item(a.codice)) {
        a.tipologia = azienda->Tipologia;
        a.ragioneSociale = azienda->ragioneSociale;
    }
    const QString nome = a.ragioneSociale.toUpper();
    // The count given to left() has to equal the length of the literal, or the comparison can
    // never hold.
    a.premanta = nome.left(8) == u"PREMANTA"_s;
    a.baskilt = nome.left(7) == u"BASKILT"_s;
    return a;
}

// Rounding comes before the cast because a cast alone would cut a double lying just under its
// decimal value, losing one millionth.
QString SqlMilionesimi(const QString& quantita) {
    return u"CAST(round((%1) * 1000000) AS INTEGER)"_s.arg(quantita);
}

QString SqlYardeInMetriMilionesimi(const QString& quantita) {
    // The steps of ConvertiYardeInMetri: whole yards and eighths in millionths, metres in 1e-11,
    // one decimal rounded half away from zero.
    const QString s = SqlMilionesimi(quantita);
    // The modulus is written doubled until the last arg() is done, keeping it apart from the
    // numbered place markers. For 2.3 yards s is 2300000 and m is (200000000 + 300000 * 125) * 914
    // = 217075000000, or 2.17075 metres.
    const QString m = u"((((%1) / 1000000) * 100000000 + ((%1) %% 1000000) * 125) * 914)"_s.arg(s);
    // Continuing with that m: 2 whole metres, a rest of 17075000000 that rounds to 2 tenths, so 22
    // * 100000 = 2200000 millionths. The sign is taken from m since the whole metres are 0 for
    // small negative values, and a rest rounding to 10 tenths carries into the metres by the
    // addition.
    return u"((((%1) / 100000000000) * 10 + (CASE WHEN (%1) < 0 THEN -1 ELSE 1 END) * "
           "((abs((%1) %% 100000000000) + 5000000000) / 10000000000)) * 100000)"_s.arg(m)
        .replace(u"%%"_s, u"%"_s);
}

QString YardeInMetriSql(const QString& colonna) {
    return u"((%1) / 1000000.0)"_s.arg(SqlYardeInMetriMilionesimi(colonna));
}

// Rows are added as integers and divided once at the end, so the total does not depend on row
// order; the .0 forces a real division.
QString SommaEsattaSql(const QString& colonna) {
    return u"(SUM(%1) / 1000000.0)"_s.arg(SqlMilionesimi(colonna));
}

QString UltimoDatabaseLavoro() {
    return gUltimoLavoro ? gUltimoLavoro->Percorso() : QString();
}

ModuloReport::DatabaseLavoro& NuovoDatabaseLavoro() {
    // The old database is released before the new one is made, so the pointer stays empty if
    // making it throws; Mostra tests for that. A reference returned earlier is dead from here on.
    gUltimoLavoro.reset();
    gUltimoLavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
    return *gUltimoLavoro;
}

bool SorgenteLeggibile() {
    const Sorgente sorgente = SorgenteDati(gAziendaCorrente);
    if (QFileInfo(sorgente.percorso).isFile()) return true;
    frame::Log(u"Modulo_Cons"_s, u"SorgenteDati"_s, sorgente.percorso);
    Msg::Messaggio(
        ModuleMain::TraduciTesto(u"Database dell'azienda %1 mancante."_s).arg(gAziendaCorrente.trimmed()),
        platform::vbCritical);
    return false;
}

QString TestoManifestazioneReport(const AziendaReport& azienda, const QString& linea,
                                  const QString& collezione) {
    QString testo = ModuloReport::TestoManifestazione();
    const QString descrizione = azienda.DescrizioneLinea(linea);
    if (!linea.trimmed().isEmpty() && !descrizione.isEmpty()) testo += u" - "_s + descrizione;
    if (!collezione.isEmpty()) testo += u" - "_s + collezione.trimmed();
    return testo;
}

// The source is fixed here for the whole run, even if the current company changes later. When the
// work database cannot be made or opened, lavoro_ stays closed and the later steps answer false or
// 0.
CorsaReport::CorsaReport(const QString& procedura, bool clessidra) : procedura_(procedura) {
    if (clessidra) Puntatore(true);
    origine_ = SorgenteDati(gAziendaCorrente);
    try {
        lavoro_ = dao::Database::open(NuovoDatabaseLavoro().Percorso());
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura_, e.description());
    }
}

// Gives the pointer back when a run ends before reaching Mostra; after Mostra it does nothing.
CorsaReport::~CorsaReport() {
    Puntatore(false);
}

bool CorsaReport::Esegui(const QString& sql, const QVariantList& params) {
    if (!lavoro_.isOpen()) return false;
    try {
        EseguiSQL(lavoro_, sql, params);
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura_, e.description() + u" | "_s + sql.left(300));
        return false;
    }
}

bool CorsaReport::EseguiSuOrigine(const QString& sql, const QVariantList& params) {
    return EseguiDa(origine_.percorso, sql, params);
}

bool CorsaReport::EseguiDa(const QString& percorso, const QString& sql, const QVariantList& params) {
    if (!lavoro_.isOpen()) return false;
    try {
        EseguiSQL(lavoro_, u"src"_s, percorso, sql, params);
        return true;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura_, e.description() + u" | "_s + sql.left(300));
        return false;
    }
}

// A missing table counts as 0 rows, the same answer as an empty one or a failed count.
int CorsaReport::Righe(const QString& tabella) {
    if (!lavoro_.isOpen() || !lavoro_.hasTable(tabella)) return 0;
    try {
        return lavoro_.scalar(u"SELECT count(*) FROM "_s + dao::Database::quoteName(tabella)).toInt();
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura_, e.description());
        return 0;
    }
}

void CorsaReport::Elimina(const QString& tabella) {
    if (lavoro_.isOpen() && lavoro_.hasTable(tabella)) Esegui(u"DROP TABLE "_s + tabella);
}

QString CorsaReport::TestoManifestazione() const {
    if (origine_.consultazione) {
        // Works on a copy because replace() changes the string in place and the shared selection
        // must keep its line breaks.
        QString testo = ModuloReport::ManifestazioniSelezionate;
        return testo.replace(u'\r', u',');
    }
    const auto fiera = model::FieraAttiva();
    return fiera ? fiera->descrizione : QString();
}

bool CorsaReport::Titolo(const ModuloReport::Titolo& testi) {
    return lavoro_.isOpen() && ModuloReport::PreparaTitolo(lavoro_, ModuloReport::CreaTitolo, testi);
}

void CorsaReport::Puntatore(bool attesa) {
    // Qt stacks override cursors, so each set needs exactly one restore. Skipping a call that asks
    // for the present state keeps them paired, and without a QApplication there is no cursor to
    // set.
    if (attesa == attesa_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    attesa_ = attesa;
    if (attesa)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool CorsaReport::Mostra(const QString& modello, const QString& titolo) {
    Puntatore(false);
    // The run's own connection is closed before the preview gets the path, so no statement, count
    // or title can follow Mostra.
    if (lavoro_.isOpen()) lavoro_.close();
    if (!gUltimoLavoro) {
        LavoroNonCreato(procedura_, titolo);
        return false;
    }
    return ModuloReport::MostraReport(gUltimoLavoro->Percorso(), modello, titolo);
}

void LavoroNonCreato(const QString& procedura, const QString& titolo) {
    reports::StampaNonRiuscita(kModulo, procedura, titolo, ModuloReport::MotivoLavoroNonCreato());
}

}  // namespace Modulo_Cons
