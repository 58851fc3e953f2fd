#include "exchange/scarico/Scarico.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "exchange/scarico/Staging.h"

#include "archives/Globals.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QTableWidget>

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
// user sees it and the session log keeps it.
void ErroreScarico(const QString& testoServer, const QString& dettaglio) {
    frame::Log(kModulo, kProc, testoServer + QStringLiteral(": ") + dettaglio);
    if (gModalitaServer) {
        gErroreServer = testoServer;
        return;
    }
    Msg::Messaggio(testoServer + QStringLiteral("\n") + dettaglio);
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
};

// Stages the records, assigns collections and lines and applies the customer rules, all in one
// transaction of the staging database. Throws the database's error.
Staged Prepara(dao::Database& db, DatabaseAziende& aziende, StatoScarico& s, const std::vector<RecordR5>& record,
               bool perLinea, bool clientiPerLinea, const QHash<QString, QString>& mappa) {
    Staged st;
    dao::Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM Scarico"));
    for (const RecordR5& r : record) {
        s.SceltaScarico = r;
        StagingRecord(db, s, s.SceltaScarico);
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
    t.commit();
    st.righe = LeggiStaging(db);
    return st;
}

}  // namespace

void ScaricoRecord(frmOrdine& f, bool iosXml, const CDMOrdine* ordineServer) {
    StatoScarico& s = f.Scarico;
    Prepara(f);
    const auto fiera = model::FieraAttiva();
    const bool perLinea = fiera && fiera->OffertaPerLinea;
    const bool clientiPerLinea = fiera && fiera->ClientiDiversiPerLinea;
    const QHash<QString, QString> mappa = MappaLinee(fiera);

    std::vector<RecordR5> record;
    const QString r5 = PercorsoR5();
    if (gModalitaServer) {
        if (!ordineServer) return;
        // An order without lines is not stored: the server pass hears why.
        if (gScelteServer.size() < 2) {
            if (gErroreServer.isEmpty()) gErroreServer = QStringLiteral("ORDINE SENZA RIGHE");
            return;
        }
        record.assign(gScelteServer.begin() + 1, gScelteServer.end());
    } else {
        QCoreApplication::processEvents();
        if (!QFileInfo::exists(r5)) {
            if (!QFileInfo::exists(PercorsoR5Programma())) return;
            QDir().mkpath(QFileInfo(r5).absolutePath());
            if (!QFile::copy(PercorsoR5Programma(), r5)) {
                ErroreScarico(QStringLiteral("IMPOSSIBILE COPIARE IL FILE DELLE SCELTE"), PercorsoR5Programma());
                return;
            }
        }
        const QString tipoTerminale = gApplicazione->FileINI().AppTipoTerm;
        QString errore;
        if (!iosXml && vb::Val(tipoTerminale) == 1 && !ConvertiFileSeriale(r5, errore)) {
            ErroreScarico(QStringLiteral("IMPOSSIBILE CONVERTIRE IL FILE DELLE SCELTE"), errore);
            return;
        }
        qint64 scartati = 0;
        if (!LeggiFileR5(r5, record, errore, &scartati)) {
            ErroreScarico(QStringLiteral("IMPOSSIBILE LEGGERE IL FILE DELLE SCELTE"), errore);
            return;
        }
        if (scartati > 0)
            frame::Log(kModulo, kProc,
                       QStringLiteral("Ultimo record incompleto del file delle scelte non scaricato (%1 byte)")
                           .arg(scartati));
    }

    // The staging database: a failure stops the download before any group, the record file kept.
    dao::Database db;
    DatabaseAziende aziende;
    Staged st;
    try {
        db = dao::Database::open(PercorsoStaging());
        // The staging rows live for one download: a power cut may lose the last ones, never the file.
        db.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        st = Prepara(db, aziende, s, record, perLinea, clientiPerLinea, mappa);
    } catch (const dao::Error& e) {
        ErroreScarico(QStringLiteral("ERRORE DATABASE DI SCARICO"),
                      QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number()));
        return;
    } catch (const std::exception& e) {
        ErroreScarico(QStringLiteral("ERRORE DATABASE DI SCARICO"), QString::fromUtf8(e.what()));
        return;
    }
    if (!gModalitaServer) QFile::remove(r5);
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
    auto consegna = [&] {
        if (!gruppo.empty()) {
            frame::Log(kModulo, kProc,
                       QStringLiteral("Gruppo consegnato: azienda %1, linea %2, raggruppamento %3, righe %4")
                           .arg(gAziendaCorrente.trimmed(), gLineaCorrente.trimmed(), raggruppamento)
                           .arg(gruppo.size()));
            for (std::size_t i : gruppo) consegnata[i] = true;
        }
        if (Costruttore())
            Costruttore()(f, ordineServer);
        else
            ScaricoNewOdl(f, ordineServer);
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
    if (!gModalitaServer && gApplicazione->FileINI().AppTipoTerm.trimmed() == QStringLiteral("3"))
        EliminaFilePalmScelto();

    // Customer links, only when orders were stored (the builder lists the customer of each).
    if (s.ClientiScarico.size() > chiaviIniziali) CollegamentoAnaGrafici(f);
}

void ScaricoOrdine(frmOrdine& finestra, bool iosXml, const CDMOrdine* ordineServer) {
    if (!gModalitaServer) {
        QDir().mkpath(platform::Paths::toHost(gPercorsoDati + QStringLiteral("\\TMP")));
        gScelteServer.assign(1, RecordR5());
        QFile::remove(PercorsoR5Programma());
        QFile::remove(PercorsoR5());
        if (iosXml) {
            ScriviXmlR5(finestra);
        } else if (!RiceviDaTerminale(finestra, gApplicazione->FileINI().AppTipoTerm)) {
            return;
        }
    }
    ScaricoRecord(finestra, iosXml, ordineServer);
}

void ImpostaCostruttoreOrdine(CostruttoreOrdine costruttore) {
    Costruttore() = std::move(costruttore);
}

}  // namespace scarico
