/*
 * Works out the next order number of the current customer's series, and looks up the name and type
 * of the current company. NuovoNumeroOrdine goes from ledger account to series to largest stored
 * number, so gClienteMastroOrdine, gLineaCorrente and gAziendaCorrente must be set before it is
 * called. It leaves the series in gSerieOrdine. The number is only read, not reserved: until an
 * order is stored, a second call gives the same one.
 */
#include "orders/ModuloOrdine.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Mastri.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "schema/ModuleMainSchema.h"

namespace ModuloOrdine {

namespace {

const QString kModulo = QStringLiteral("ModuloOrdine");

std::shared_ptr<Azienda> AziendaCorrente() {
    std::shared_ptr<Azienda> a;
    try {
        a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    } catch (...) {
        // An unknown company has no name and no type.
    }
    return a;
}

}  // namespace

QString NomeAziendaCorrente() {
    const auto a = AziendaCorrente();
    return a ? a->ragioneSociale.toUpper() : QString();
}

int TipologiaAziendaCorrente() {
    const auto a = AziendaCorrente();
    return a ? a->Tipologia : 0;
}

QString NuovoNumeroOrdine(QString* motivo) {
    const QString proc = QStringLiteral("NuovoNumeroOrdine");
    std::shared_ptr<mastro> scelto;
    const QString conto = gClienteMastroOrdine.trimmed();
    const QString linea = gLineaCorrente.trimmed();
    // Items count from 1 and the first match wins; without a ledger list the result is the same as
    // with no matching account.
    if (gMastri)
        for (int i = 1; i <= gMastri->Count() && !scelto; ++i) {
            auto m = gMastri->Item(i);
            if (m->codice.trimmed() != conto) continue;
            if (!linea.isEmpty() && m->linea.trimmed() != linea) continue;
            scelto = m;
        }
    if (!scelto) {
        const QString testo =
            linea.isEmpty()
                ? QStringLiteral("Nessun mastro %1 per l'azienda %2").arg(conto, gAziendaCorrente.trimmed())
                : QStringLiteral("Nessun mastro %1 linea %2 per l'azienda %3")
                      .arg(conto, linea, gAziendaCorrente.trimmed());
        frame::Log(kModulo, proc, testo);
        if (motivo) *motivo = testo;
        return QString();
    }
    gSerieOrdine = scelto->Serie;
    // A starting number of 0 means the series starts at 1.
    const qint64 partenza = scelto->NumeroPartenza == 0 ? 1 : scelto->NumeroPartenza;
    qint64 massimo = 0;
    dao::Database db;
    if (orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, proc, db)) {
        frame::Prova(kModulo, proc, [&] {
            massimo = db.scalar(QStringLiteral("SELECT max(Numero) FROM TestateOrdiniFiera WHERE Serie = ?"),
                                {gSerieOrdine.trimmed()})
                          .toLongLong();
        });
        db.close();
    }
    qint64 numero = partenza;
    // With start 100, an empty series gives 100, a largest number of 57 gives 101 and one of 250
    // gives 251.
    if (massimo != 0) numero = std::max(massimo, partenza) + 1;
    // The sum is made in 64 bits, so passing the 32-bit limit of order numbers shows here instead
    // of wrapping.
    if (numero > std::numeric_limits<qint32>::max()) {
        const QString testo = QStringLiteral("Serie %1 senza numeri liberi").arg(gSerieOrdine);
        frame::Log(kModulo, proc, testo);
        if (motivo) *motivo = testo;
        return QString();
    }
    if (motivo) motivo->clear();
    return QString::number(numero);
}

}  // namespace ModuloOrdine
