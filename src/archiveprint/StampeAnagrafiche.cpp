#include "archiveprint/StampeAnagrafiche.h"
#include "archiveprint/ModuloSchedaCliente.h"

#include "archives/ModuloArchivi.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QHash>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace archiveprint {

namespace {

const QString kModulo = u"StampeAnagrafiche"_s;

QString DatabaseAzienda() {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
}

// A source that cannot be read, or a work table that cannot be written, stops the print with a
// message in the user's language: the preview would show an empty or a partial list as if it were
// the whole one.
void StampaNonEseguita(const QString& procedura, const QString& titolo, const dao::Error& e) {
    reports::StampaNonRiuscita(kModulo, procedura, titolo, ModuloReport::MotivoDati(e), e.description());
}

// The title row of the customer lists: only the fair text.
bool TitoloClienti(dao::Database& lavoro) {
    ModuloReport::Titolo t;
    t.Titolo = t.Sottotitolo = t.Nota1 = t.Nota2 = u" "_s;
    t.Manifestazione = ModuloReport::TestoManifestazione();
    return ModuloReport::PreparaTitolo(lavoro, ModuloReport::CreaTitolo, t);
}

// The customers of the live company database whose sub-account does (or does not) begin with
// "n" into TR_NuoviClienti; a Null sub-account is in neither list.
void CopiaClienti(dao::Database& lavoro, bool nuovi) {
    if (lavoro.hasTable(u"TR_NuoviClienti"_s)) lavoro.execute(u"DROP TABLE TR_NuoviClienti"_s);
    lavoro.executeFrom(u"azienda"_s, DatabaseAzienda(),
                       u"SELECT c.* INTO TR_NuoviClienti FROM azienda.Clienti AS c WHERE "_s +
                           (nuovi ? u"c.Sotconto LIKE 'n%'"_s : u"NOT (c.Sotconto LIKE 'n%')"_s));
}

// The card code and ledger description of each customer of the short list; a customer whose
// ledger account has no description leaves the list.
void CompletaListaMinima(dao::Database& lavoro) {
    struct Riga {
        QString cliente, area, divisa, mastro;
        bool mastroNull = false;
    };
    // A ledger description runs to 50 characters, wider than the bank field it goes in: the
    // work table holds it whole.
    dao::TableDef def = lavoro.tableDef(u"TR_NuoviClienti"_s);
    for (const char* campo : {"banca_app1", "banca_app2"})
        def.setFieldProperty(QString::fromLatin1(campo), u"Size"_s, 255);
    std::vector<Riga> righe;
    {
        dao::Recordset rs =
            lavoro.openRecordset(u"SELECT cliente, area_vend, div_abi, Mastro FROM TR_NuoviClienti"_s, {},
                                 dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            righe.push_back({dao::text(rs.value(0)), dao::text(rs.value(1)), dao::text(rs.value(2)),
                             dao::text(rs.value(3)), dao::isNull(rs.value(3))});
    }
    dao::OpenOptions sola;
    sola.readOnly = true;
    std::optional<dao::Database> configurazione;
    try {
        configurazione =
            dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()), sola);
    } catch (const dao::Error& e) {
        // Without the ledger accounts no customer has a description: the list comes out empty.
        frame::Log(kModulo, u"StampaListaClientiMinima"_s, e.description());
    }
    // Both caches live for this run only; a ledger account or an area pair is looked up once,
    // found or not.
    QHash<QString, std::optional<QString>> mastri;
    QHash<QString, QString> aree;
    dao::Transaction tx(lavoro);
    for (const Riga& r : righe) {
        const QString chiaveArea = r.area + u'\x1f' + r.divisa;
        auto area = aree.constFind(chiaveArea);
        if (area == aree.constEnd()) {
            QString codice = ModuloArchivi::cercaAreaDiVendita(r.area, r.divisa).trimmed();
            if (codice.isEmpty()) codice = u"0"_s;
            area = aree.insert(chiaveArea, codice);
        }
        std::optional<QString> descrizione;
        if (!r.mastroNull) {
            auto m = mastri.constFind(r.mastro);
            if (m == mastri.constEnd()) {
                std::optional<QString> trovata;
                if (configurazione) {
                    try {
                        dao::Recordset rs = configurazione->openRecordset(
                            u"SELECT DescrizioneMastro FROM [MastriPerAzienda/Manifestazione] WHERE Mastro = ?"_s,
                            {r.mastro}, dao::RecordsetType::ForwardOnly);
                        if (!rs.eof()) trovata = dao::text(rs.value(0)).trimmed().toUpper();
                    } catch (const dao::Error& e) {
                        frame::Log(kModulo, u"StampaListaClientiMinima"_s, e.description());
                    }
                }
                m = mastri.insert(r.mastro, trovata);
            }
            descrizione = *m;
        }
        if (descrizione)
            lavoro.execute(
                u"UPDATE TR_NuoviClienti SET banca_app1 = ?, banca_app2 = ? WHERE cliente = ?"_s,
                {u"*"_s + ModuloSchedaCliente::CodiceSchedaCliente(*area, r.cliente, gAziendaCorrente) +
                     u"*"_s,
                 *descrizione, r.cliente});
        else
            lavoro.execute(u"DELETE FROM TR_NuoviClienti WHERE cliente = ?"_s, {r.cliente});
    }
    tx.commit();
}

// A run: a work database of its own, `riempi` writing its work tables from the source database
// (a failure there ends the run with a message, no preview), then the template's preview.
Lavoro Esegui(const QString& procedura, bool clessidra, const std::function<void(dao::Database&)>& riempi,
              const QString& modello, const QString& titolo) {
    Lavoro run;
    {
        std::optional<frame::CursoreOccupato> attesa;
        if (clessidra) attesa.emplace();
        try {
            run = std::make_unique<ModuloReport::DatabaseLavoro>();
        } catch (const dao::Error& e) {
            reports::StampaNonRiuscita(kModulo, procedura, titolo, ModuloReport::MotivoLavoroNonCreato(),
                                       e.description());
            return run;
        }
        try {
            dao::Database lavoro = dao::Database::open(run->Percorso());
            riempi(lavoro);
        } catch (const dao::Error& e) {
            StampaNonEseguita(procedura, titolo, e);
            return run;
        }
    }
    ModuloReport::MostraReport(run->Percorso(), modello, titolo);
    return run;
}

}  // namespace

Lavoro StampaListaAgenti() {
    return Esegui(
        u"StampaListaAgenti"_s, false,
        [](dao::Database& lavoro) {
            if (lavoro.hasTable(u"TR_agenti"_s)) lavoro.execute(u"DROP TABLE TR_agenti"_s);
            lavoro.executeFrom(
                u"origine"_s, ModuloReport::DatabaseOrigine(),
                u"SELECT a.*, substr(a.Agente, 1, 2) AS Expr1, substr(a.Agente, 3, 3) AS Expr2 "
                "INTO TR_agenti FROM origine.Agenti AS a "
                "WHERE substr(a.Agente, 1, 2) <> '@@' AND substr(a.Agente, 3, 3) <> '@@@'"_s);
            ModuloReport::Titolo t;
            t.Titolo = ModuleMain::Traduci(u"Elenco Agenti"_s);
            t.Sottotitolo = t.Nota1 = u" "_s;
            t.Manifestazione = ModuloReport::TestoManifestazione();
            ModuloReport::PreparaTitolo(lavoro, ModuloReport::CreaTitolo, t);
        },
        u"Agenti.rpt"_s, ModuleMain::Traduci(u"Elenco Agenti"_s).trimmed());
}

Lavoro StampaNuoviClienti() {
    return Esegui(
        u"StampaNuoviClienti"_s, false,
        [](dao::Database& lavoro) {
            CopiaClienti(lavoro, true);
            TitoloClienti(lavoro);
        },
        u"nuoviclienti.rpt"_s, u"Nuovi Clienti"_s);
}

Lavoro StampaListaClientiMinima() {
    return Esegui(
        u"StampaListaClientiMinima"_s, true,
        [](dao::Database& lavoro) {
            CopiaClienti(lavoro, false);
            CompletaListaMinima(lavoro);
            TitoloClienti(lavoro);
        },
        u"listaClienti.rpt"_s, u"Nuovi Clienti"_s);
}

}  // namespace archiveprint
