#include "consult/ReportConsultazione.h"

#include "base/Globals.h"
#include "consult/Presenze.h"
#include "model/CORVEL.h"

#include <QApplication>

#include <memory>

using namespace Qt::StringLiterals;

namespace Modulo_Cons {

namespace {

const QString kModulo = u"Modulo_Cons"_s;
// Kept after the run: the preview's data and what the tests read.
std::unique_ptr<ModuloReport::DatabaseLavoro> gLavoro;

}  // namespace

QString DatabaseLavoroPresenze() {
    return gLavoro ? gLavoro->Percorso() : QString();
}

CorsaReport::CorsaReport(const QString& procedura, bool clessidra) : procedura_(procedura) {
    if (clessidra) Puntatore(true);
    origine_ = SorgenteDati(gAziendaCorrente);
    try {
        gLavoro.reset();
        gLavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
        lavoro_ = dao::Database::open(gLavoro->Percorso());
    } catch (const dao::Error& e) {
        frame::Log(kModulo, procedura_, e.description());
    }
}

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
    if (attesa == attesa_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    attesa_ = attesa;
    if (attesa)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool CorsaReport::Mostra(const QString& modello, const QString& titolo) {
    Puntatore(false);
    if (lavoro_.isOpen()) lavoro_.close();
    return gLavoro && ModuloReport::MostraReport(gLavoro->Percorso(), modello, titolo);
}

}  // namespace Modulo_Cons
