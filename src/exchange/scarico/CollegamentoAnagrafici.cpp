// The customers of one download's stored orders recorded as the same customer across companies
// and lines: one group number on their rows of CollegamentoAnagrafici.

#include "exchange/scarico/Scarico.h"

#include "base/Globals.h"
#include "orderentry/frmOrdine.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QStringList>
#include <QVariant>

#include <climits>
#include <vector>

namespace scarico {

namespace {

const QString kModulo = QStringLiteral("frmOrdine");
const QString kProc = QStringLiteral("CollegamentoAnaGrafici");

struct Voce {
    QString azienda, cliente, linea;
};

// Company (1-2), customer (3-11, kept with its filling blanks) and line (12-13, two blanks when
// blank or missing) of one key of the list.
Voce Leggi(const QString& chiave) {
    Voce v;
    v.azienda = chiave.mid(0, 2);
    v.cliente = chiave.mid(2, 9);
    v.linea = chiave.mid(11, 2);
    if (v.linea.trimmed().isEmpty()) v.linea = QStringLiteral("  ");
    return v;
}

// Group of a customer of a company, 0 when it has none.
qint64 GruppoDi(dao::Database& db, const Voce& v) {
    const QVariant g = db.scalar(QStringLiteral("SELECT Raggruppamento FROM CollegamentoAnagrafici WHERE "
                                                "trim(Cliente) = ? COLLATE JET AND trim(Azienda) = ? COLLATE JET "
                                                "ORDER BY Raggruppamento LIMIT 1"),
                                 {v.cliente.trimmed(), v.azienda.trimmed()});
    return dao::isNull(g) ? 0 : g.toLongLong();
}

qint64 NuovoGruppo(dao::Database& db) {
    const QVariant massimo = db.scalar(QStringLiteral("SELECT MAX(Raggruppamento) FROM CollegamentoAnagrafici"));
    const qint64 nuovo = dao::isNull(massimo) ? 1 : massimo.toLongLong() + 1;
    if (nuovo > INT_MAX) throw dao::Error(dao::errOverflow, QStringLiteral("numero di raggruppamento esaurito"));
    return nuovo;
}

void Aggiungi(dao::Database& db, const Voce& v, qint64 gruppo) {
    db.execute(QStringLiteral("INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES "
                              "(?, ?, ?, ?)"),
               {v.azienda, v.cliente, gruppo, v.linea});
}

}  // namespace

void CollegamentoAnaGrafici(frmOrdine& finestra) {
    std::vector<Voce> voci;
    for (const QString& chiave : finestra.Scarico.ClientiScarico) {
        Voce v = Leggi(chiave);
        if (!v.cliente.trimmed().isEmpty()) voci.push_back(std::move(v));
    }
    // One customer is no link: it is never taken out of its group to stand alone.
    QStringList distinti;
    for (const Voce& v : voci) {
        const QString chiave = (v.azienda.trimmed() + QLatin1Char('|') + v.cliente.trimmed()).toUpper();
        if (!distinti.contains(chiave)) distinti << chiave;
    }
    if (distinti.size() < 2) return;

    frame::Prova(kModulo, kProc, [&] {
        dao::Database db =
            dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()));
        dao::Transaction t(db);
        if (!gModalitaServer) {
            // The download's customers become one new group; their old rows in their companies go.
            for (const Voce& v : voci)
                db.execute(QStringLiteral("DELETE FROM CollegamentoAnagrafici WHERE trim(Cliente) = ? COLLATE JET "
                                          "AND trim(Azienda) = ? COLLATE JET"),
                           {v.cliente.trimmed(), v.azienda.trimmed()});
            const qint64 gruppo = NuovoGruppo(db);
            for (const Voce& v : voci) Aggiungi(db, v, gruppo);
        } else {
            // One mobile order never takes a customer out of the group that links it to other
            // companies: linked customers stay, the others join the first one's group.
            qint64 gruppo = 0;
            std::vector<const Voce*> liberi;
            for (const Voce& v : voci) {
                const qint64 g = GruppoDi(db, v);
                if (g == 0)
                    liberi.push_back(&v);
                else if (gruppo == 0)
                    gruppo = g;
            }
            if (liberi.empty()) {
                t.commit();
                return;
            }
            if (gruppo == 0) gruppo = NuovoGruppo(db);
            for (const Voce* v : liberi) Aggiungi(db, *v, gruppo);
        }
        t.commit();
    });
}

}  // namespace scarico
