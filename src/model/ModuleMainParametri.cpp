#include "model/ModuleMainParametri.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/DbConfigurazione.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "model/Mastri.h"

namespace ModuleMain {

namespace {

const QString kModulo = QStringLiteral("ModuleMain");

std::function<std::shared_ptr<Manifestazione>()>& Fonte() {
    static std::function<std::shared_ptr<Manifestazione>()> fonte;
    return fonte;
}

bool StessaAzienda(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

void CaricaMastri(int Manifestazione, const QString& CodiceAzienda) {
    auto mastri = std::make_shared<Mastri>();
    mastri->CodiceAzienda = CodiceAzienda;
    mastri->Manifestazione = Manifestazione;
    gMastri = mastri;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("MastriPerAzienda/Manifestazione"));
            rs.seek(QStringLiteral(">="),
                    QVariantList{Manifestazione, CodiceAzienda, QStringLiteral("  "), QStringLiteral("  ")});
            while (!rs.noMatch() && !rs.eof()) {
                int fiera = 0;
                QString azienda;
                if (!DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), fiera) ||
                    fiera != Manifestazione)
                    break;
                DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), azienda);
                if (!StessaAzienda(azienda, CodiceAzienda)) break;
                const QVariant codice = DbConfigurazione::Valore(rs, QStringLiteral("Mastro"));
                const QVariant linea = DbConfigurazione::Valore(rs, QStringLiteral("Linea"));
                const QVariant descrizione =
                    DbConfigurazione::Valore(rs, QStringLiteral("DescrizioneMastro"));
                const QVariant serie = DbConfigurazione::Valore(rs, QStringLiteral("Serie"));
                const QVariant numero = DbConfigurazione::Valore(rs, QStringLiteral("NumeroPartenza"));
                // A row with an empty column is no account; two rows of one key load the first.
                if (!dao::isNull(codice) && !dao::isNull(linea) && !dao::isNull(descrizione) &&
                    !dao::isNull(serie) && !dao::isNull(numero)) {
                    try {
                        mastri->AddFromDB(codice.toString(), linea.toString(), descrizione.toString(),
                                          serie.toString(), numero.toInt());
                    } catch (const ErroreCollezione&) {
                        // A second row of one key: the first stays.
                    }
                }
                rs.moveNext();
            }
        }
        db.close();
    } catch (const std::exception& e) {
        // The accounts read so far stay; the rest are missing until the next load.
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("CaricaMastri"), e);
    }
}

void CaricaParametriGenerali(int Manifestazione, const QString& CodiceAzienda) {
    ParametriGenerali p;
    p.CodiceAzienda = CodiceAzienda;
    p.Manifestazione = Manifestazione;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/Manifestazione"));
            rs.seek(QStringLiteral("="), QVariantList{CodiceAzienda, Manifestazione});
            if (!rs.noMatch()) p.LeggiRiga(rs);
        }
        db.close();
    } catch (const std::exception& e) {
        // The initial values stand in for parameters that cannot be read.
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("CaricaParametriGenerali"), e);
    }
    gParametriGenerali = p;
}

void CaricaParametriStampa(int Manifestazione, const QString& CodiceAzienda, const QString& linea) {
    ParametriStampa p;
    p.CodiceAzienda = CodiceAzienda;
    p.Manifestazione = Manifestazione;
    p.linea = linea;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs =
                DbConfigurazione::Tabella(db, QStringLiteral("ParametriPerAzienda/ManifestazioneLinea"));
            rs.seek(QStringLiteral(">="), QVariantList{CodiceAzienda, Manifestazione, linea});
            if (!rs.noMatch() && !rs.eof()) {
                QString azienda;
                int fiera = 0;
                DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), azienda);
                // The line of the row is not compared: a line without a row takes the next one's.
                if (DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), fiera) &&
                    fiera == Manifestazione && StessaAzienda(azienda, CodiceAzienda))
                    p.LeggiRiga(rs);
            }
        }
        db.close();
    } catch (const std::exception& e) {
        // The initial values stand in for parameters that cannot be read.
        DbConfigurazione::LogErrore(kModulo, QStringLiteral("CaricaParametriStampa"), e);
    }
    gParametriStampa = p;
}

void CaricaParametri(const Manifestazione* attiva, const QString& CodiceAzienda, const QString& linea) {
    if (!attiva) return;
    CaricaMastri(attiva->codice, CodiceAzienda);
    CaricaParametriGenerali(attiva->codice, CodiceAzienda);
    CaricaParametriStampa(attiva->codice, CodiceAzienda, linea);
}

void ImpostaFonteManifestazioneAttiva(std::function<std::shared_ptr<Manifestazione>()> fonte) {
    Fonte() = std::move(fonte);
}

void CaricaParametri() {
    std::shared_ptr<Manifestazione> attiva;
    try {
        attiva = Fonte() ? Fonte()() : gApplicazione->Manifestazione();
    } catch (const std::exception&) {
        return;
    }
    CaricaParametri(attiva.get(), gAziendaCorrente, gLineaCorrente);
}

}  // namespace ModuleMain
