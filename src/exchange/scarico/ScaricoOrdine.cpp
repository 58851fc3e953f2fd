#include "exchange/scarico/Scarico.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "exchange/scarico/Staging.h"

#include "archives/Globals.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "orders/ScrittureCollegate.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

namespace scarico {

namespace {

scarico::CostruttoreOrdine& Costruttore() {
    static scarico::CostruttoreOrdine costruttore;
    return costruttore;
}


const QString kModulo = QStringLiteral("frmOrdine");
const QString kProc = QStringLiteral("ScaricoOrdine");

const QString kUnoSpazio = QStringLiteral(" ");
QString RipresiDopo() {
    return ModuleMain::TraduciTesto(QStringLiteral("Le scelte ricevute restano e saranno riprese al prossimo Scarico Ordine."));
}
// No order number is negative: left in place of the save's outcome, it says no save was tried.
constexpr qint32 kNessunSalvataggio = -1;

std::function<void(const QString&)>& ArrestoPerTest() {
    static std::function<void(const QString&)> arresto;
    return arresto;
}
void Arresto(const QString& punto) {
    if (ArrestoPerTest()) ArrestoPerTest()(punto);
}

// Line of each company and collection of the active fair; the first entry of a key stays.
QHash<QString, QString> MappaLinee(const std::shared_ptr<Manifestazione>& fiera) {
    QHash<QString, QString> mappa;
    if (!fiera) return mappa;
    for (const auto& voce : fiera->AziendeManifestazione()) {
        const QString chiave = (voce->codice.trimmed() + voce->collezione.trimmed()).toUpper();
        if (!mappa.contains(chiave)) mappa.insert(chiave, voce->linea);
    }
    return mappa;
}

// Why the download stopped before any group: the server reports it with the order, the desktop
// user sees it with what follows, and the session log keeps the engine's or the system's words.
void ErroreScarico(const QString& testoServer, const QString& dettaglio, const QString& seguito = {}) {
    frame::Log(kModulo, kProc, testoServer + QStringLiteral(": ") + dettaglio);
    if (gModalitaServer) {
        gErroreServer = testoServer;
        return;
    }
    QString testo = testoServer;
    if (!seguito.isEmpty()) testo += QStringLiteral("\n") + seguito;
    if (!dettaglio.isEmpty())
        testo += QStringLiteral("\n") + ModuleMain::TraduciTesto(QStringLiteral("Il motivo e' nel registro della sessione."));
    Msg::Messaggio(testo);
}

// The company databases a download reads, each opened once; a database that cannot be opened is
// noted once in the log and read as having nothing.
class DatabaseAziende {
public:
    dao::Database* Apri(const QString& azienda) {
        auto aperto = aperti_.find(azienda.trimmed());
        if (aperto == aperti_.end()) {
            dao::Database d;
            orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(azienda.trimmed()), true, kModulo, kProc, d);
            aperto = aperti_.emplace(azienda.trimmed(), d).first;
        }
        return aperto->second.isOpen() ? &aperto->second : nullptr;
    }
    // The order builder writes these databases; the download's reads are done by then.
    void Chiudi() { aperti_.clear(); }

private:
    std::map<QString, dao::Database> aperti_;
};

// The row of Clienti with that code in the company's database; nothing when it is not there or
// the database cannot be read (noted in the log).
std::optional<QHash<QString, QVariant>> LeggiCliente(DatabaseAziende& aziende, const QString& azienda,
                                                     const QString& cliente) {
    std::optional<QHash<QString, QVariant>> trovato;
    dao::Database* db = aziende.Apri(azienda);
    if (!db) return trovato;
    frame::Prova(kModulo, kProc, [&] {
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Clienti WHERE cliente = ?"), {cliente.trimmed()},
                                    dao::RecordsetType::Snapshot);
        if (rs.eof()) return;
        QHash<QString, QVariant> campi;
        for (int i = 0; i < rs.fieldCount(); ++i) campi.insert(rs.fieldName(i).toLower(), rs.value(i));
        trovato = std::move(campi);
    });
    return trovato;
}

// What the record of stored orders of a company's database says; nothing, logged, when the
// database cannot be read.
template <typename Lettura>
auto DalRegistro(const QString& azienda, Lettura leggi)
    -> std::optional<decltype(leggi(std::declval<dao::Database&>()))> {
    try {
        dao::OpenOptions lettura;
        lettura.readOnly = true;
        dao::Database d = dao::Database::open(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(azienda)), lettura);
        return leggi(d);
    } catch (const std::exception& e) {
        frame::Log(kModulo, kProc,
                   QStringLiteral("Ordini scaricati dell'azienda %1 non leggibili: %2")
                       .arg(azienda, QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

// Position of the first row at or after the key in the grouping order; the first row when none is.
std::size_t Cerca(const std::vector<RigaStaging>& righe, const QString& azienda, const QString& linea,
                  const QString& raggruppamento) {
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const RigaStaging& r = righe[i];
        int c = dao::compareText(r.Azienda, azienda);
        if (c == 0) c = dao::compareText(r.Linea, linea);
        if (c == 0) c = dao::compareText(r.Raggruppamento, raggruppamento);
        if (c >= 0) return i;
    }
    return 0;
}

void Prepara(frmOrdine& f) {
    StatoScarico& s = f.Scarico;
    s.Azzera(gModalitaServer);
    QDir().mkpath(platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\TMP")));
    for (int i : {1, 2})
        if (f.txtAttenzione[std::size_t(i)]) f.txtAttenzione[std::size_t(i)]->clear();
    if (f.txtNote) f.txtNote->clear();
    // Text measured on the window must match the grid it goes into.
    if (f.Griglia) {
        QFont carattere = f.font();
        const QFont griglia = f.Griglia->font();
        carattere.setFamily(griglia.family());
        if (griglia.pointSizeF() > 0) carattere.setPointSizeF(griglia.pointSizeF());
        carattere.setBold(griglia.bold());
        f.setFont(carattere);
    }
    frame::Prova(kModulo, kProc, [] { gApplicazione->Manifestazioni().CaricaManifestazioni(); });
}

// What the staging leaves for the sweeps.
struct Staged {
    std::vector<RigaStaging> righe;  // in grouping order, as stored
    QString lineaCliente;            // line (cint) of the download's customer
    bool primaCliente = false;       // the customer's own group goes first
    QHash<qint64, int> posizioni;    // staged row -> its record's place in the file, from 1
};

// Stages the records, assigns collections and lines and applies the customer rules, all in one
// transaction of the staging database. Throws the database's error.
Staged Prepara(dao::Database& db, DatabaseAziende& aziende, StatoScarico& s, const std::vector<RecordR5>& record,
               bool perLinea, bool clientiPerLinea, const QHash<QString, QString>& mappa) {
    Staged st;
    dao::Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM Scarico"));
    for (std::size_t i = 0; i < record.size(); ++i) {
        s.SceltaScarico = record[i];
        if (StagingRecord(db, s, s.SceltaScarico)) st.posizioni.insert(db.lastInsertId(), int(i) + 1);
    }

    gClienteScaricato.clear();
    if (!s.ClienteScarico.trimmed().isEmpty())
        if (auto cliente = LeggiCliente(aziende, s.AziendaClienteScarico, s.ClienteScarico))
            st.lineaCliente = orders::Testo(cliente->value(QStringLiteral("cint"))).trimmed();

    // The price lists are read with their databases open once for the whole download.
    dao::Database terminaleLetture;
    if (gModalitaServer)
        orders::ApriDatabase(ModuleMain::PercorsoDatabaseTerminale(), true, kModulo, kProc, terminaleLetture);
    dao::Database& terminale = gModalitaServer ? terminaleLetture : db;
    QHash<QString, QString> collezioni;
    auto collezione = [&](const QString& azienda, const QString& area, int serial) {
        const QString chiave = azienda.trimmed() + QLatin1Char('|') + area + QLatin1Char('|') + QString::number(serial);
        const auto trovata = collezioni.constFind(chiave);
        if (trovata != collezioni.constEnd()) return *trovata;
        // A company database that cannot be opened has no price list of the article.
        dao::Database* dbAzienda = aziende.Apri(azienda);
        const QString c = dbAzienda ? ModuloOrdine::CercaCollezioneArticolo(azienda, area, serial, dbAzienda, &terminale)
                                    : QStringLiteral(" ");
        collezioni.insert(chiave, c);
        return c;
    };

    std::vector<RigaStaging> righe = LeggiStaging(db);
    std::optional<QString> aziendaPrecedente;
    for (RigaStaging& r : righe) {
        if (!aziendaPrecedente || r.Azienda.trimmed() != *aziendaPrecedente) {
            aziendaPrecedente = r.Azienda.trimmed();
            gAziendaCorrente = r.Azienda;
        }
        // A row without company has no price list to look in.
        if (!gAziendaCorrente.trimmed().isEmpty())
            r.Collezione = collezione(gAziendaCorrente, r.CodiceArea, int(vb::Val(r.SerialArticolo)));
        if (perLinea) {
            const auto voce = mappa.constFind((gAziendaCorrente.trimmed() + r.Collezione.trimmed()).toUpper());
            if (voce != mappa.constEnd()) r.Linea = voce->trimmed().isEmpty() ? kUnoSpazio : voce->trimmed();
        } else {
            r.Linea = kUnoSpazio;
        }
        r.Raggruppamento = kUnoSpazio;
        if (clientiPerLinea && !st.lineaCliente.isEmpty()) {
            if (st.lineaCliente != r.Linea.trimmed()) {
                r.Cliente = kUnoSpazio;
                r.AziendaCli = kUnoSpazio;
            } else {
                st.primaCliente = true;
            }
        }
        AggiornaStaging(db, r);
    }

    if (!perLinea && !s.ClienteScarico.trimmed().isEmpty()) st.primaCliente = true;
    // No row lies on the customer's line: every row is the customer's.
    if (!s.ClienteScarico.trimmed().isEmpty() && !st.primaCliente && clientiPerLinea && !st.lineaCliente.isEmpty())
        for (RigaStaging& r : righe) {
            r.Cliente = s.ClienteScarico;
            r.AziendaCli = s.AziendaClienteScarico;
            AggiornaStaging(db, r);
        }
    // Read back before the commit: the stations of one data folder share the staging database, and
    // another one's download empties the table as soon as this transaction lets it go.
    st.righe = LeggiStaging(db);
    t.commit();
    return st;
}

// The staged download of a run's records: groups handed to the order builder. With a file set
// aside (desktop), each group is an order of that file, known by the place of its first record:
// one stored before is not built again, and the file goes once every order is stored or left.
void Scarica(frmOrdine& f, const std::vector<RecordR5>& record, const CDMOrdine* ordineServer,
             const Sospeso* sospeso) {
    StatoScarico& s = f.Scarico;
    const auto fiera = model::FieraAttiva();
    const bool perLinea = fiera && fiera->OffertaPerLinea;
    const bool clientiPerLinea = fiera && fiera->ClientiDiversiPerLinea;
    const QHash<QString, QString> mappa = MappaLinee(fiera);

    // The staging database: a failure stops the download before any group, the record file kept.
    dao::Database db;
    DatabaseAziende aziende;
    Staged st;
    try {
        db = dao::Database::open(PercorsoStaging());
        // The staging rows live for one download: a power cut may lose the last ones, never the file.
        db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        st = Prepara(db, aziende, s, record, perLinea, clientiPerLinea, mappa);
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const dao::Error*>(&e);
        const QString dettaglio =
            d ? QStringLiteral("%1 (%2)").arg(d->description()).arg(d->number()) : QString::fromUtf8(e.what());
        ErroreScarico(QStringLiteral("ERRORE DATABASE DI SCARICO"), dettaglio, sospeso ? RipresiDopo() : QString());
        return;
    }
    const std::vector<RigaStaging>& righe = st.righe;
    bool primaCliente = st.primaCliente;

    // Companies and the reference customer.
    s.NumeroAziendeScarico = gModalitaServer ? 1 : qint32(s.ClientiScarico.size());
    s.ClientiScarico.clear();
    if (ModuleMain::ContaAziendeDistinte() > 1 && !s.PrimoClienteScarico.isEmpty() && !primaCliente) {
        if (auto cliente = LeggiCliente(aziende, s.AziendaPrimoClienteScarico, s.PrimoClienteScarico)) {
            s.RagioneSocialePrecedenteScarico = orders::Testo(cliente->value(QStringLiteral("ragione_sociale1")));
            for (auto it = cliente->constBegin(); it != cliente->constEnd(); ++it)
                if (!gClienteScaricato.contains(it.key())) gClienteScaricato.insert(it.key(), it.value());
            s.PrimoOrdineScarico = false;
        }
        s.AggiungiClienteScarico(s.AziendaPrimoClienteScarico + Campo(s.PrimoClienteScarico, 9) + gLineaCorrente);
    }
    aziende.Chiudi();
    // The keys the order builder adds beyond these are those of stored orders.
    const qsizetype chiaviIniziali = s.ClientiScarico.size();

    const bool conClienteAziende = !s.ClienteScarico.trimmed().isEmpty() && s.NumeroAziendeScarico > 1;
    const bool conLineaCliente = clientiPerLinea && !st.lineaCliente.isEmpty();
    std::size_t pos = 0;
    if (conClienteAziende) {
        primaCliente = true;
        pos = Cerca(righe, s.AziendaClienteScarico, kUnoSpazio, kUnoSpazio);
    } else if (conLineaCliente) {
        pos = Cerca(righe, s.AziendaClienteScarico, st.lineaCliente, kUnoSpazio);
    }

    // The sweeps. A row handed over once is never handed over again, and every row is handed over
    // in the first or in the second sweep.
    std::vector<bool> consegnata(righe.size(), false);
    std::vector<std::size_t> gruppo;
    QString raggruppamento;
    auto svuota = [&] {
        SvuotaRigheScarico();
        gruppo.clear();
    };
    auto costruisci = [&] {
        if (Costruttore())
            Costruttore()(f, ordineServer);
        else
            ScaricoNewOdl(f, ordineServer);
    };
    auto annota = [&](const QString& come) {
        frame::Log(kModulo, kProc,
                   QStringLiteral("%1: azienda %2, linea %3, raggruppamento %4, righe %5")
                       .arg(come, gAziendaCorrente.trimmed(), gLineaCorrente.trimmed(), raggruppamento)
                       .arg(gruppo.size()));
        for (std::size_t i : gruppo) consegnata[i] = true;
    };
    // What became of the orders of a file set aside: each group is one order of it.
    std::vector<bool> fatta(righe.size(), false);
    int registrati = 0, giaRegistrati = 0, rimasti = 0;
    const int codiceFiera = fiera ? fiera->codice : 0;
    const QSet<QString> lasciati = sospeso ? Lasciati(*sospeso) : QSet<QString>();
    auto consegna = [&] {
        if (gruppo.empty() || !sospeso) {
            if (!gruppo.empty()) annota(QStringLiteral("Gruppo consegnato"));
            costruisci();
            return;
        }
        int prima = std::numeric_limits<int>::max();
        for (std::size_t i : gruppo) prima = std::min(prima, st.posizioni.value(righe[i].Id, prima));
        const QString posizione = QStringLiteral("R") + QString::number(prima);
        auto fatto = [&] {
            for (std::size_t i : gruppo) fatta[i] = true;
        };
        if (lasciati.contains(posizione)) {
            annota(QStringLiteral("Gruppo lasciato dall'utente in uno scarico precedente"));
            fatto();
            return;
        }
        // The order of that place when it is stored in this fair; nothing when it is not, or the
        // record cannot be read (the order then stays to download).
        auto registrato = [&] {
            return DalRegistro(
                       gAziendaCorrente.trimmed(),
                       [&](dao::Database& d) { return Registrato(d, *sospeso, codiceFiera, posizione); })
                .value_or(std::nullopt);
        };
        if (const auto prima = registrato()) {
            annota(QStringLiteral("Gruppo gia' registrato"));
            ++giaRegistrati;
            fatto();
            // The orders after it find their customer through it, as when it was built.
            if (!Costruttore()) OrdineGiaRegistrato(f, prima->cliente);
            return;
        }
        annota(QStringLiteral("Gruppo consegnato"));
        s.OrdineAbbandonato = false;
        // The window's save resets it: a mark that stays says no save was tried.
        gUltimoSalvataggio = EsitoSalvataggio();
        gUltimoSalvataggio.numero = kNessunSalvataggio;
        {
            orders::ScopeScritturaCollegata registra(
                [&](dao::Database& d, const Ordine& o) { ScriviRegistro(d, *sospeso, posizione, o); });
            costruisci();
        }
        const bool salvataggioTentato = gUltimoSalvataggio.numero != kNessunSalvataggio;
        if (const auto dopo = registrato()) {
            // Stored by this save, or by another station's while this one was built (this save
            // was then refused).
            const bool qui = gUltimoSalvataggio.registrato && dopo->numero == gUltimoSalvataggio.numero &&
                             dopo->serie.trimmed() == gUltimoSalvataggio.serie.trimmed();
            ++(qui ? registrati : giaRegistrati);
            fatto();
        } else if (s.OrdineAbbandonato && !salvataggioTentato) {
            // Left by the user's choice: it does not come back.
            SegnaLasciato(*sospeso, posizione);
            fatto();
        } else {
            ++rimasti;
        }
    };
    auto inizioSweep = [&]() -> bool {
        // A sweep takes its company, customer and area from its first row still to hand over: the
        // table's first row may be one of the customer's company, handed over in the first sweep,
        // whose customer code and sales area would be read in another company's archive.
        while (pos < righe.size() && consegnata[pos]) ++pos;
        if (pos < righe.size()) {
            const RigaStaging& r = righe[pos];
            gAziendaCorrente = r.Azienda;
            gLineaCorrente = r.Linea.trimmed();
            raggruppamento = r.Raggruppamento.trimmed();
            if (gAziendaCorrente.trimmed().isEmpty()) {
                if (gModalitaServer) {
                    ErroreScarico(QStringLiteral("AZIENDA NON INDICATA NELLE SCELTE"), QString());
                    return false;
                }
                const QString linea = gLineaCorrente;
                frmSceltaAzienda scelta(&f);
                if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
                gLineaCorrente = linea;
                if (gSceltaAnnullata) {
                    gSceltaAnnullata = false;
                    return false;
                }
            }
            s.ClienteOrdineScarico = r.Cliente;
            s.AreaOrdineScarico = r.CodiceArea;
        }
        svuota();
        gScaricoInCorso = true;
        if (!perLinea) gLineaCorrente = kUnoSpazio;
        return true;
    };

    bool inCorso = inizioSweep();
    while (inCorso) {
        if (pos >= righe.size()) {
            consegna();
            if (primaCliente && s.NumeroAziendeScarico == 1 && !perLinea) primaCliente = false;
            if (!primaCliente) break;
            primaCliente = false;
            pos = 0;
            inCorso = inizioSweep();
            continue;
        }
        const RigaStaging& r = righe[pos];
        if (consegnata[pos]) {
            ++pos;
            continue;
        }
        if (!r.Azienda.trimmed().isEmpty() &&
            (r.Azienda.trimmed() != gAziendaCorrente.trimmed() || r.Linea.trimmed() != gLineaCorrente.trimmed() ||
             r.Raggruppamento.trimmed() != raggruppamento)) {
            const QString aziendaPrecedente = gAziendaCorrente;
            consegna();
            gAziendaCorrente = r.Azienda;
            gLineaCorrente = perLinea ? r.Linea.trimmed() : kUnoSpazio;
            raggruppamento = r.Raggruppamento.trimmed();
            svuota();
            const bool stessaAzienda = r.Azienda.trimmed() == aziendaPrecedente.trimmed();
            if (primaCliente && !(stessaAzienda && !clientiPerLinea)) {
                primaCliente = false;
                pos = 0;
                inCorso = inizioSweep();
                continue;
            }
        }
        AggiungiRigaScarico(r);
        gruppo.push_back(pos);
        s.OperatoreScarico = r.CodiceOperatore.trimmed();
        ++pos;
    }

    // Clean-up.
    gScaricoInCorso = false;
    gClienteScaricato.clear();
    db.close();
    if (sospeso) {
        const bool tutti = std::all_of(fatta.begin(), fatta.end(), [](bool b) { return b; });
        if (tutti) Chiudi(*sospeso);
        if (giaRegistrati > 0)
            Msg::Messaggio(
                registrati == 0 && rimasti == 0
                    ? ModuleMain::TraduciTesto(
                          QStringLiteral("Gli ordini ricevuti sono gia' registrati: nessun ordine registrato di nuovo."))
                    : ModuleMain::TraduciTesto(
                          QStringLiteral("%1 ordini ricevuti erano gia' registrati: non sono registrati di nuovo."))
                          .arg(giaRegistrati));
        if (!tutti)
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Ordini ricevuti non registrati.")) +
                           QStringLiteral("\n") + RipresiDopo());
    }

    // Customer links, only when orders were stored (the builder lists the customer of each).
    if (s.ClientiScarico.size() > chiaviIniziali) CollegamentoAnaGrafici(f);
}

QString Ricevute(const Sospeso& s) {
    return s.ricevuto.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Choices received that could not be set aside: they stay where they were received, with the
// note of their reception, for the next download; the reason goes to the log.
void NonConservate(const QString& motivo) {
    frame::Log(kModulo, kProc, QStringLiteral("IMPOSSIBILE CONSERVARE LE SCELTE RICEVUTE: ") + motivo);
    Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
        "Le scelte ricevute non possono essere messe da parte nella cartella dei dati: restano su questa "
        "postazione e saranno riprese al prossimo Scarico Ordine. Il motivo e' nel registro della "
        "sessione.")));
}

// What the files of one download met beyond their orders, each told once.
struct Avvisi {
    QStringList occupati;     // when each file another station works on was received
    QStringList scartati;     // each file put apart, when it was received and why
    QStringList senzaBlocco;  // when each file worked on without its lock was received

    void Mostra() {
        if (!senzaBlocco.isEmpty())
            Msg::Messaggio(
                ModuleMain::TraduciTesto(QStringLiteral(
                    "Le scelte ricevute il %1 non possono essere riservate a questa postazione: la "
                    "cartella dei dati non permette di bloccare i file. Sono registrate lo stesso, e un "
                    "ordine gia' registrato da un'altra postazione non viene registrato di nuovo."))
                    .arg(senzaBlocco.join(QStringLiteral(", "))),
                platform::vbExclamation);
        if (!occupati.isEmpty())
            Msg::Messaggio(
                ModuleMain::TraduciTesto(QStringLiteral("Scelte ricevute il %1 in lavorazione su un'altra "
                                                        "postazione: le registra quella postazione."))
                    .arg(occupati.join(QStringLiteral(", "))));
        if (!scartati.isEmpty())
            Msg::Messaggio(
                scartati.join(QStringLiteral("\n")) + QStringLiteral("\n") +
                ModuleMain::TraduciTesto(QStringLiteral(
                    "Le scelte non registrabili sono conservate a parte in SCARICHI\\SCARTATI della "
                    "cartella dei dati e non vengono piu' riprese.")));
        occupati.clear();
        scartati.clear();
        senzaBlocco.clear();
    }
};

// The companies of the active fair, each once.
QStringList AziendeDellaFiera(const std::shared_ptr<Manifestazione>& fiera) {
    QStringList aziende;
    if (fiera)
        for (const auto& voce : fiera->AziendeManifestazione())
            if (!aziende.contains(voce->codice.trimmed())) aziende << voce->codice.trimmed();
    return aziende;
}

// Every order the fair's companies stored from these bytes; a database that cannot be read is
// logged and counts as storing none.
std::vector<Registrazione> RegistrazioniNellaFiera(const QString& impronta) {
    std::vector<Registrazione> out;
    const auto fiera = model::FieraAttiva();
    if (!fiera) return out;
    for (const QString& azienda : AziendeDellaFiera(fiera)) {
        if (!QFileInfo::exists(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(azienda))))
            continue;
        auto lette =
            DalRegistro(azienda, [&](dao::Database& d) { return Registrazioni(d, impronta, fiera->codice); });
        if (lette) std::move(lette->begin(), lette->end(), std::back_inserter(out));
    }
    return out;
}

// The storing a new file of these bytes is: the first in the fair, or the one after the last.
int ProssimaVolta(const QString& impronta) {
    int volta = 0;
    for (const Registrazione& r : RegistrazioniNellaFiera(impronta)) volta = std::max(volta, r.volta);
    return volta + 1;
}

// Bytes stored before in this fair and received again: the user is told which orders they stored
// and when, and chooses whether they are stored again (default: not). A storing already begun
// goes on without asking.
bool RegistraDiNuovo(const Sospeso& s) {
    std::vector<Registrazione> prima = RegistrazioniNellaFiera(s.impronta);
    std::stable_sort(prima.begin(), prima.end(), [](const Registrazione& a, const Registrazione& b) {
        return a.volta != b.volta ? a.volta < b.volta : a.registrato < b.registrato;
    });
    if (std::any_of(prima.begin(), prima.end(), [&](const Registrazione& r) { return r.volta == s.volta; }))
        return true;
    QStringList ordini;
    QDateTime ultima;
    for (const Registrazione& r : prima) {
        const QString ordine = r.serie.trimmed() + QStringLiteral(" ") + QString::number(r.numero);
        if (!ordini.contains(ordine)) ordini << ordine;
        ultima = std::max(ultima, r.registrato);
    }
    if (ordini.isEmpty()) return true;
    const QString elenco = ordini.join(QStringLiteral(", "));
    const QString giorno = ultima.toString(QStringLiteral("dd/MM/yyyy"));
    const bool si =
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("Le stesse scelte sono gia' state ricevute "
                                                               "e registrate il %1 negli ordini %2.\n"
                                                               "Registrarle di nuovo ?"))
                           .arg(giorno, elenco),
                       platform::vbYesNo | platform::vbQuestion) == platform::vbYes;
    frame::Log(
        kModulo, kProc,
        QStringLiteral("Scelte %1 gia' registrate negli ordini %2: %3")
            .arg(s.impronta, elenco,
                 si ? QStringLiteral("registrate di nuovo") : QStringLiteral("non registrate di nuovo")));
    return si;
}

// Why the file cannot be taken up: bytes that are not those its name was given for, or a choice
// of a company without database. Empty when it can.
QString Difetto(const Sospeso& s, const QByteArray& byte, const std::vector<RecordR5>& record) {
    if (Impronta(byte) != s.impronta)
        return ModuleMain::TraduciTesto(QStringLiteral("il file e' danneggiato."));
    QStringList senza, viste;
    for (const RecordR5& r : record) {
        const QString azienda = r.Azienda.trimmed();
        if (azienda.isEmpty() || SceltaAnnullata(r) || viste.contains(azienda)) continue;
        viste << azienda;
        if (!QFileInfo::exists(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(azienda))))
            senza << azienda;
    }
    if (senza.isEmpty()) return QString();
    return ModuleMain::TraduciTesto(QStringLiteral("l'azienda %1 non ha archivio."))
        .arg(senza.join(QStringLiteral(", ")));
}

// A file this station holds: checked, asked about when its bytes were stored before in the fair,
// and its orders built. ripresa: left by an earlier download, which the user is told.
void Lavora(frmOrdine& f, SospesoInUso& uso, bool ripresa, Avvisi& avvisi) {
    const Sospeso& s = uso.sospeso;
    // A file held is read through its lock: a share that locks byte ranges refuses any other reader.
    QByteArray byte;
    if (uso.blocco.isLocked()) {
        const std::optional<QByteArray> letti = uso.blocco.readAll();
        if (!letti) {
            ErroreScarico(QStringLiteral("IMPOSSIBILE LEGGERE IL FILE DELLE SCELTE"), uso.blocco.errorString());
            return;
        }
        byte = *letti;
    } else {
        avvisi.senzaBlocco << Ricevute(s);
        QFile file(s.percorso);
        byte = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (file.error() != QFileDevice::NoError) {
            ErroreScarico(QStringLiteral("IMPOSSIBILE LEGGERE IL FILE DELLE SCELTE"), file.errorString());
            return;
        }
    }
    std::vector<RecordR5> record;
    DecodificaR5(byte, record);
    QString errore;
    if (const QString difetto = Difetto(s, byte, record); !difetto.isEmpty()) {
        frame::Log(kModulo, kProc, QStringLiteral("Scelte %1 non registrabili: %2").arg(s.percorso, difetto));
        // One that cannot be moved stays where it is, and is told again at the next download.
        if (!MettiDaParte(s, errore)) frame::Log(kModulo, kProc, errore);
        avvisi.scartati << ModuleMain::TraduciTesto(QStringLiteral("Scelte ricevute il %1: %2"))
                               .arg(Ricevute(s), difetto);
        return;
    }
    if (s.volta > 1 && !RegistraDiNuovo(s)) {
        Chiudi(s);
        return;
    }
    if (ripresa) {
        Msg::Messaggio(
            ModuleMain::TraduciTesto(
                QStringLiteral(
                    "Scelte ricevute il %1 non ancora tutte registrate: gli ordini vengono ripresi ora."))
                .arg(Ricevute(s)));
        frame::Log(kModulo, kProc, QStringLiteral("Ripresa delle scelte ") + s.impronta);
    }
    Prepara(f);
    Scarica(f, record, nullptr, &s);
}

// The choices an earlier download left, each file's orders taken up before anything new is
// received: first what this station received and did not set aside, then every file set aside that
// no other station works on. False when the station's own received file could not be set aside:
// nothing may then replace it.
bool RiprendiSospesi(frmOrdine& f) {
    Avvisi avvisi;
    QString errore, ripreso;
    QByteArray lasciata;
    if (!RiprendiDenso(f, gApplicazione->FileINI().AppTipoTerm, errore)) {
        NonConservate(errore);
        return false;
    }
    switch (RicezioneLasciata(lasciata, errore)) {
        case Ricezione::Illeggibile:
            NonConservate(errore);
            return false;
        case Ricezione::Lasciata: {
            SospesoInUso uso;
            const std::optional<Presa> presa = Accantona(lasciata, ProssimaVolta, uso, errore);
            if (!presa) {
                NonConservate(errore);
                return false;
            }
            TogliRicezione();
            ripreso = uso.sospeso.percorso;
            if (*presa == Presa::Occupata)
                avvisi.occupati << Ricevute(uso.sospeso);
            else
                Lavora(f, uso, true, avvisi);
            break;
        }
        case Ricezione::Nessuna:
            break;
    }
    for (const Sospeso& sospeso : Sospesi()) {
        if (sospeso.percorso == ripreso) continue;
        SospesoInUso uso;
        switch (Prendi(sospeso, uso)) {
            case Presa::Occupata:
                frame::Log(
                    kModulo, kProc,
                    QStringLiteral("Scelte in lavorazione su un'altra postazione: ") + sospeso.impronta);
                avvisi.occupati << Ricevute(sospeso);
                break;
            case Presa::Sparita:
                break;
            case Presa::Presa:
            case Presa::SenzaBlocco:
                Lavora(f, uso, true, avvisi);
                break;
        }
    }
    avvisi.Mostra();
    return true;
}

}  // namespace

void ScaricoRecord(frmOrdine& f, bool iosXml, const CDMOrdine* ordineServer) {
    Prepara(f);
    std::vector<RecordR5> record;
    if (gModalitaServer) {
        if (!ordineServer) return;
        // An order without lines is not stored: the server pass hears why.
        if (gScelteServer.size() < 2) {
            if (gErroreServer.isEmpty()) gErroreServer = QStringLiteral("ORDINE SENZA RIGHE");
            return;
        }
        record.assign(gScelteServer.begin() + 1, gScelteServer.end());
        Scarica(f, record, ordineServer, nullptr);
        return;
    }

    // The received file is set aside before anything else, and the note of the reception goes
    // with it; a file that could not be set aside keeps the note for the next download.
    bool accantonato = false;
    struct Nota {
        bool& accantonato;
        ~Nota() {
            if (accantonato) TogliSegnoRicezione();
        }
    } nota{accantonato};
    QCoreApplication::processEvents();
    const QString r5 = PercorsoR5();
    if (!QFileInfo::exists(r5)) {
        // A Denso file not converted keeps the note: the next download converts it.
        accantonato = !DensoLasciato(gApplicazione->FileINI().AppTipoTerm);
        if (!QFileInfo::exists(PercorsoR5Programma())) return;
        accantonato = true;
        QDir().mkpath(QFileInfo(r5).absolutePath());
        QString motivo;
        if (!platform::CopyWholeFile(PercorsoR5Programma(), r5, &motivo)) {
            accantonato = false;
            ErroreScarico(QStringLiteral("IMPOSSIBILE COPIARE IL FILE DELLE SCELTE"), motivo);
            return;
        }
    }
    QFile file(r5);
    if (!file.open(QIODevice::ReadOnly)) {
        ErroreScarico(QStringLiteral("IMPOSSIBILE LEGGERE IL FILE DELLE SCELTE"), file.errorString());
        return;
    }
    QByteArray byte = file.readAll();
    file.close();
    if (!iosXml && vb::Val(gApplicazione->FileINI().AppTipoTerm) == 1) byte = DaSeriale(byte);
    if (const qint64 scartati = byte.size() % RecordR5::Lunghezza; scartati > 0)
        frame::Log(kModulo, kProc,
                   QStringLiteral("Ultimo record incompleto del file delle scelte non scaricato (%1 byte)").arg(scartati));
    QString errore;
    SospesoInUso uso;
    const std::optional<Presa> presa = Accantona(byte, ProssimaVolta, uso, errore);
    if (!presa) {
        NonConservate(errore);
        return;
    }
    accantonato = true;
    TogliRicezione();
    // The Palm file's choices are kept with the others now.
    EliminaFilePalmScelto();
    Avvisi avvisi;
    if (*presa == Presa::Occupata) {
        avvisi.occupati << Ricevute(uso.sospeso);
    } else {
        Arresto(QStringLiteral("accantonato"));
        Lavora(f, uso, false, avvisi);
    }
    avvisi.Mostra();
}

void ScaricoOrdine(frmOrdine& finestra, bool iosXml, const CDMOrdine* ordineServer) {
    if (!gModalitaServer) {
        QDir().mkpath(platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\TMP")));
        gScelteServer.assign(1, RecordR5());
        if (!iosXml && DensoInTrasferimento(gApplicazione->FileINI().AppTipoTerm)) return;
        if (!RiprendiSospesi(finestra)) return;
        QFile::remove(PercorsoR5Programma());
        QFile::remove(PercorsoR5());
        const QString tipoTerminale = gApplicazione->FileINI().AppTipoTerm;
        QString errore;
        // A reception this station could not note would be lost by a kill: nothing is received.
        if (!SegnaRicezione(
                !iosXml && vb::Val(tipoTerminale) == 1 ? FormaRecord::Seriale : FormaRecord::Intera,
                errore)) {
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral(
                "Nessuna scelta ricevuta: questa postazione non puo' annotare la ricezione. Il motivo e' nel "
                "registro della sessione.")));
            return;
        }
        if (iosXml) {
            ScriviXmlR5(finestra);
        } else if (!RiceviDaTerminale(finestra, tipoTerminale)) {
            if (!DensoLasciato(tipoTerminale)) TogliSegnoRicezione();
            return;
        }
        Arresto(QStringLiteral("ricevuto"));
    }
    ScaricoRecord(finestra, iosXml, ordineServer);
}

void ImpostaCostruttoreOrdine(CostruttoreOrdine costruttore) {
    Costruttore() = std::move(costruttore);
}

void ImpostaArrestoPerTest(std::function<void(const QString&)> arresto) {
    ArrestoPerTest() = std::move(arresto);
}

}  // namespace scarico
