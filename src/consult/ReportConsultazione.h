#pragma once
// One run of a consultation report: a fresh work database of its own, the source database of the
// current company attached by a bound path for each statement, the steps that fail logged and
// passed over, the title row and the preview.

#include "consult/Modulo_Cons.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Modulo_Cons {

// WHERE conditions joined in the order given, each with its bound values.
struct Condizioni {
    QStringList testi;
    QVariantList parametri;
    void Aggiungi(const QString& testo, const QVariantList& valori = {}) {
        testi << testo;
        parametri << valori;
    }
    QString Where() const {
        return testi.isEmpty() ? QString() : QStringLiteral(" WHERE ") + testi.join(QStringLiteral(" AND "));
    }
};

class CorsaReport {
public:
    // `clessidra`: the wait pointer from the start to the preview.
    CorsaReport(const QString& procedura, bool clessidra);
    ~CorsaReport();
    CorsaReport(const CorsaReport&) = delete;
    CorsaReport& operator=(const CorsaReport&) = delete;

    const Sorgente& Origine() const { return origine_; }
    dao::Database& Lavoro() { return lavoro_; }
    // A statement on the work database; false (logged) when it fails.
    bool Esegui(const QString& sql, const QVariantList& params = {});
    // A statement on the work database with the source attached as "src".
    bool EseguiSuOrigine(const QString& sql, const QVariantList& params = {});
    // The same with another database file as "src".
    bool EseguiDa(const QString& percorso, const QString& sql, const QVariantList& params = {});
    int Righe(const QString& tabella);
    void Elimina(const QString& tabella);
    // The fairs of the title row: the chosen ones, commas for the line breaks, with a consultation
    // copy; the active fair's description otherwise.
    QString TestoManifestazione() const;
    bool Titolo(const ModuloReport::Titolo& testi);
    void Puntatore(bool attesa);
    // Shows the template over the work database; false when it could not be shown.
    bool Mostra(const QString& modello, const QString& titolo);

private:
    QString procedura_;
    Sorgente origine_;
    dao::Database lavoro_;
    bool attesa_ = false;
};

}  // namespace Modulo_Cons
