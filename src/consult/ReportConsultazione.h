#pragma once
// What the consultation reports share: the current company's switches, the exact unit conversion
// written as SQL, the last run's work database kept for a second look, and one run of a report
// (a fresh work database, the source database of the current company attached by a bound path
// for each statement, the steps that fail logged and passed over, the title row and the preview).

#include "consult/Modulo_Cons.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Modulo_Cons {

// The current company as the reports read it.
struct AziendaReport {
    int tipologia = 0;
    QString ragioneSociale;
    bool premanta = false;  // rows in "N." keep their quantity
    bool baskilt = false;   // square metres titled "CM"
    // The trimmed description of one of its lines, empty for a line it does not have.
    QString DescrizioneLinea(const QString& linea) const;
    QString codice;
};
AziendaReport AziendaCorrenteReport();

// SQL of a quantity column in millionths, as a whole number: sums of these are exact.
QString SqlMilionesimi(const QString& quantita);
// SQL of ConvertiYardeInMetri on a quantity column, in millionths of a metre, worked in whole
// numbers so that every row gives what the function gives.
QString SqlYardeInMetriMilionesimi(const QString& quantita);
// The same in metres, the nearest double of the exact value.
QString YardeInMetriSql(const QString& colonna);
// A sum of quantities in exact millionths, handed back as the nearest double once.
QString SommaEsattaSql(const QString& colonna);

// The work database of the last consultation report run, kept until the next run (empty before).
QString UltimoDatabaseLavoro();
// A fresh work database for a run, replacing the last one.
ModuloReport::DatabaseLavoro& NuovoDatabaseLavoro();
// The user told that the report `titolo` has no work database (none could be made).
void LavoroNonCreato(const QString& procedura, const QString& titolo);

// The source of the current company's reports exists; else a message names the company and
// nothing runs.
bool SorgenteLeggibile();

// The fair text of a title row, followed by " - " and the line's description when the company has
// the line, then " - " and the collection when one is given.
QString TestoManifestazioneReport(const AziendaReport& azienda, const QString& linea,
                                  const QString& collezione);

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
