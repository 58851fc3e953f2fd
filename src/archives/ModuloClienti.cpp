/*
 * Checks customer cards and stores them in table Clienti of the company databases. A new customer
 * draws the next number from the counter in the configuration database and gets a code built from
 * ledger account and number; a change finds its row by serial and then carries the card over to
 * linked customers of other companies. Both paths turn the card into a list of column values that
 * is checked for width before the write. The saving functions do not call Controlla, so that is
 * left to the caller. Results travel back in Esito; messages go to a window or, in server mode, to
 * gErroreServer and the log.
 */
#include "archives/ModuloClienti.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "frame/ModuleMainFiera.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <utility>
#include <vector>

namespace ModuloClienti {

namespace {

const QString kModulo = QStringLiteral("frmNewClient");
const QString kAggiornamentoFallito = QStringLiteral("Attenzione: L' aggiornamento del database è fallito.");

// Trims the text and replaces an empty result with one blank, the form in which these columns hold
// a missing value.
QString Spazio(const QString& testo) {
    const QString t = testo.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// As typed, or one blank when there is nothing but blanks.
QString ComeScrittoOSpazio(const QString& testo) {
    return testo.trimmed().isEmpty() ? QStringLiteral(" ") : testo;
}

// Ten blanks go in front, so the value starts at the eleventh character of tipofido: "123" is
// stored as 13 characters. Blank input stays a single blank without the prefix.
QString Abbonamento(const QString& testo) {
    const QString t = testo.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : QString(10, QLatin1Char(' ')) + t;
}

using Campi = std::vector<std::pair<QString, QVariant>>;

// The bank columns: the e-mail and the third name line; with the previous seasons shown, the
// 60 characters of the seasons as they came (their groups must keep their places).
std::pair<QString, QString> Banca(const SchedaCliente& s, const Contesto& c) {
    // Characters 1 to 30 go to the first column and 31 to 60 to the second, untrimmed. A change
    // leaves the bank columns out while the seasons are shown, so this branch is reached through a
    // new customer.
    if (c.stagioniPrecedenti)
        return {ComeScrittoOSpazio(s.banca1.left(30)), ComeScrittoOSpazio(s.banca1.mid(30, 30))};
    return {Spazio(s.banca1.left(30)), Spazio(s.lineaCliente)};
}

// The columns a change writes too, in the order of writing.
Campi CampiComuni(const SchedaCliente& s, const Contesto& c, bool conBanca) {
    // The names and the address are trimmed and may end up empty, while the columns from div_abi
    // on fall back to one blank. An optional without a value, such as pagamento, is stored as one
    // blank too.
    Campi campi{
        {QStringLiteral("attivita"), s.attivita.trimmed()},
        {QStringLiteral("ragione_sociale1"), s.ragSoc1.trimmed()},
        {QStringLiteral("ragione_sociale2"), s.ragSoc2.trimmed()},
        {QStringLiteral("indirizzo"), s.indirizzo.trimmed()},
        {QStringLiteral("cap"), s.cap.trimmed()},
        {QStringLiteral("localita"), s.localita.trimmed()},
        {QStringLiteral("div_abi"), Spazio(s.divisa)},
        {QStringLiteral("area_vend"), Spazio(s.areaVend)},
        {QStringLiteral("provincia"), Spazio(s.provincia)},
        {QStringLiteral("nazione"), Spazio(s.nazione)},
        {QStringLiteral("telefono"), Spazio(s.telefono)},
        {QStringLiteral("fax"), Spazio(s.fax)},
        {QStringLiteral("pagamento"), s.pagamento ? *s.pagamento : QStringLiteral(" ")},
    };
    // With conBanca false the two columns are not in the list at all, so a change keeps what the
    // row already holds in them.
    if (conBanca) {
        const auto [banca1, banca2] = Banca(s, c);
        campi.emplace_back(QStringLiteral("banca_app1"), banca1);
        campi.emplace_back(QStringLiteral("banca_app2"), banca2);
    }
    // cint takes the first two characters of the chosen line and lingua the number of the language
    // as text. Tax code and VAT number keep their blanks as typed.
    campi.insert(campi.end(),
                 {
                     {QStringLiteral("tipofido"), Abbonamento(s.abbonamento)},
                     {QStringLiteral("cint"), s.linea ? s.linea->left(2) : QStringLiteral(" ")},
                     {QStringLiteral("agente"), s.agente ? *s.agente : QStringLiteral(" ")},
                     {QStringLiteral("spedizioniere"), s.spedizioniere ? *s.spedizioniere : QStringLiteral(" ")},
                     {QStringLiteral("lingua"), s.lingua ? QString::number(int(*s.lingua)) : QStringLiteral(" ")},
                     {QStringLiteral("classe1"), Spazio(s.classe)},
                     {QStringLiteral("rappr1"), Spazio(s.rappr)},
                     {QStringLiteral("codice_fiscale"), ComeScrittoOSpazio(s.codFiscale)},
                     {QStringLiteral("partita_iva"), ComeScrittoOSpazio(s.pIva)},
                 });
    return campi;
}

// Extends the common columns with starting values for what the card does not hold: blanks for
// codes, 0 for amounts. The columns mastro, sotconto and cliente are not in the list;
// RegistraNuovo sets them at each try, as the code depends on the number drawn.
Campi CampiNuovo(const SchedaCliente& s, const Contesto& c) {
    Campi campi{{QStringLiteral("keyrag"), QStringLiteral(" ")}};
    const Campi comuni = CampiComuni(s, c, true);
    campi.insert(campi.end(), comuni.begin(), comuni.end());
    for (const char* campo : {"abi", "cab", "zona", "resa", "sogiva", "classe2", "rappr2"})
        campi.emplace_back(QString::fromLatin1(campo), QStringLiteral(" "));
    campi.emplace_back(QStringLiteral("conto"), QString());
    for (const char* campo : {"importo_fido", "fatturato_att", "fatturato_prec", "scaduto", "ordini"})
        campi.emplace_back(QString::fromLatin1(campo), 0);
    // A blank value is left out of the list, so the column is not written in that case.
    if (!c.codiceIPOD.trimmed().isEmpty()) campi.emplace_back(QStringLiteral("CodiceIPOD"), c.codiceIPOD.trimmed());
    return campi;
}

// The card's caption of a column, for the message about a value that doesn't fit.
QString Didascalia(const QString& campo) {
    static const QHash<QString, QString> nomi{
        {"attivita", "Attività"},         {"ragione_sociale1", "Ragione Sociale"},
        {"ragione_sociale2", "Ragione Sociale"}, {"indirizzo", "Indirizzo"},
        {"cap", "C.A.P."},                {"localita", "Località"},
        {"div_abi", "Divisa"},            {"area_vend", "Area Di Vendita"},
        {"provincia", "Prov."},           {"nazione", "Nazione"},
        {"telefono", "Telefono"},         {"fax", "Fax"},
        {"banca_app1", "Email"},          {"banca_app2", "Email"},
        {"tipofido", "Abbonamento"},      {"classe1", "Classe"},
        {"rappr1", "Rappresentazione"},   {"codice_fiscale", "Codice Fiscale"},
        {"partita_iva", "Partita IVA"},   {"CodiceIPOD", "CodiceIPOD"},
    };
    // A column without a caption, such as agente, is shown under its own name.
    return nomi.value(campo, campo);
}

// The first column whose value does not fit, and its caption with the width.
std::pair<QString, QString> ColonnaTroppoLunga(dao::Database& db, const Campi& campi) {
    const dao::TableDef t = db.tableDef(QStringLiteral("Clienti"));
    for (const auto& [nome, valore] : campi) {
        // The amounts of a new customer are numbers, not text, and have no width to exceed.
        if (valore.typeId() != QMetaType::QString) continue;
        const auto f = t.field(nome);
        // Lengths are compared in characters. With a cap column of width 5 and a text of 6
        // characters the answer is cap and "C.A.P. (5)". A column the table does not have is
        // passed over.
        if (f && f->type == dao::dbText && valore.toString().size() > f->effectiveSize())
            return {nome, QStringLiteral("%1 (%2)").arg(Didascalia(nome)).arg(f->effectiveSize())};
    }
    return {};
}

QString CampoTroppoLungoDi(dao::Database& db, const Campi& campi) {
    return ColonnaTroppoLunga(db, campi).second;
}

// Takes two wordings because the outcome differs: in server mode testoServer goes to gErroreServer
// and the log and no box is opened; otherwise testoBox is shown to the user.
void Segnala(const QString& testoBox, const QString& testoServer) {
    if (gModalitaServer) {
        gErroreServer = testoServer;
        frame::Log(kModulo, QStringLiteral("cmdRegistra_Click"), testoServer);
        return;
    }
    Msg::Messaggio(testoBox);
}

// Reports the first value that does not fit and marks the outcome refused with its column.
bool SegnalaSeTroppoLungo(dao::Database& db, const Campi& campi, Esito& esito) {
    // An empty caption means that everything fits. Both saving functions run this before they
    // write, so a refusal leaves the table as it was.
    const auto [colonna, campo] = ColonnaTroppoLunga(db, campi);
    if (campo.isEmpty()) return false;
    Segnala(QStringLiteral("Attenzione: il valore del campo %1 supera la lunghezza ammessa.").arg(campo),
            QStringLiteral("CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO %1").arg(campo.toUpper()));
    esito.rifiutato = true;
    esito.campo = colonna;
    return true;
}

// Opens a new connection for the company code given, which RegistraModifica needs for the current
// company and for each linked one. The path is turned into a host path first.
dao::Database ApriAzienda(const QString& codice) {
    return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(codice)));
}

dao::Database ApriConfigurazione() {
    return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()));
}

void Scrivi(dao::Recordset& rs, const Campi& campi) {
    for (const auto& [nome, valore] : campi) rs.setValue(nome, valore);
}

// Reads the outcome from the row and not from the card, so it shows what was stored; the recordset
// must stand on that row. Cliente is the attivita, a carriage return, then the two name lines with
// a blank between them.
void Uscite(dao::Recordset& rs, Esito& e) {
    auto testo = [&](const char* campo) { return rs.value(QString::fromLatin1(campo)).toString(); };
    e.Cliente = testo("attivita") + QChar(13) + testo("ragione_sociale1") + QLatin1Char(' ') + testo("ragione_sociale2");
    e.ClienteSerial = rs.value(QStringLiteral("Serial")).toInt();
    e.ClienteMastro = testo("mastro");
    e.ClienteCodice = testo("cliente");
}

// Another station may hold the row: the edit is tried again a few times past the database's
// own wait before the change is given up.
constexpr int kTentativiModifica = 3;

// Writes the card into the row the recordset stands on and stores it. With the code, the row's
// ledger account and code follow the card (the customer's own row); without, they stay (a
// linked customer, whose code keys its orders, destinations and links).
void AggiornaCliente(dao::Recordset& rs, const SchedaCliente& s, const Contesto& c, bool conCodice) {
    // The loop ends by return after a stored change or by throw. A lock error on tries 1 and 2
    // leads to another try and on the third is passed on; other errors are passed on at once.
    for (int tentativo = 1;; ++tentativo) {
        try {
            rs.edit();
            if (conCodice) {
                // The sub-account stays and the code is rebuilt around it: a row with sotconto
                // n0042 that moves to ledger account 02 gets the code 02n0042.
                const QString mastro = s.mastro.left(2);
                rs.setValue(QStringLiteral("mastro"), mastro);
                rs.setValue(QStringLiteral("cliente"), mastro + rs.value(QStringLiteral("sotconto")).toString());
            }
            Scrivi(rs, CampiComuni(s, c, !c.stagioniPrecedenti));
            rs.setValue(QStringLiteral("modificato"), true);
            rs.update();
            return;
        } catch (const dao::Error& e) {
            // The pending edit is dropped so that the next try can begin with edit() again, and so
            // that after a final failure the caller reads the stored values.
            if (rs.editMode() != 0) rs.cancelUpdate();
            const bool bloccato = e.number() == dao::errLockedByUser || e.number() == dao::errLocked;
            if (!bloccato || tentativo >= kTentativiModifica) throw;
        }
    }
}

}  // namespace

// Answers the number of the first rule broken, or 0. The numbers are positions in the two text
// tables below, so a new rule needs an entry in both and a wider range in their return lines.
// Rules 4 to 7 apply when the context asks for them.
int Controlla(const SchedaCliente& s, const Contesto& c) {
    if (s.mastro.isEmpty()) return 1;
    if (s.ragSoc1.trimmed().isEmpty()) return 2;
    if (!s.lingua) return 3;
    // A line is required when customers are kept by line and the card has its list of lines.
    if (c.clientiPerLinea && s.listaLinee && !s.linea) return 4;
    if (c.obbAgente && s.testoAgente.trimmed().isEmpty()) return 5;
    if (c.obbNazione && s.nazione.trimmed().isEmpty()) return 6;
    // Either of the two is enough: the rule fails when both tax code and VAT number are blank.
    if (c.obbCodFis && s.codFiscale.trimmed().isEmpty() && s.pIva.trimmed().isEmpty()) return 7;
    return 0;
}

// A number outside 1 to 7, including the 0 of a card in order, gives an empty text.
QString TestoControllo(int controllo) {
    static const char* const testi[] = {
        "",
        "Attenzione: Occorre specificare il Mastro.",
        "Attenzione: Occorre specificare la ragione sociale.",
        "Attenzione: Occorre specificare la lingua",
        "Attenzione: Occorre specificare la Linea del Cliente",
        "Attenzione: Occorre specificare l'Agente del Cliente",
        "Attenzione: Occorre specificare la Nazione del Cliente",
        "Attenzione: Occorre specificare il Codice Fiscale o la Partita IVA del Cliente",
    };
    return controllo >= 1 && controllo <= 7 ? QString::fromUtf8(testi[controllo]) : QString();
}

// The server-mode wording of the same rules; the entries must stay in the order of Controlla's
// numbers, as in TestoControllo.
QString TestoServerControllo(int controllo) {
    static const char* const testi[] = {
        "",
        "CREAZIONE NUOVO CLIENTE : MASTRO NON INIZIALIZZATO",
        "CREAZIONE NUOVO CLIENTE : SPECIFICARE RAGIONE SOCIALE",
        "CREAZIONE NUOVO CLIENTE : SPECIFICARE LA LINGUA",
        "CREAZIONE NUOVO CLIENTE : LINEA CLIENTE NON INDIVIDUATA",
        "CREAZIONE NUOVO CLIENTE : SPECIFICARE AGENTE",
        "CREAZIONE NUOVO CLIENTE : SPECIFICARE NAZIONE",
        "CREAZIONE NUOVO CLIENTE : SPECIFICARE PARTITA IVA O CODICE FISCALE",
    };
    return controllo >= 1 && controllo <= 7 ? QString::fromLatin1(testi[controllo]) : QString();
}

// Compares the agent's line with the first two characters of the customer's, the part stored in
// cint. It is false without a chosen agent or when the agent has no line; an agent with a line and
// a customer without one count as different.
bool LineaAgenteDiversa(const SchedaCliente& s, const Contesto& c) {
    if (!c.clientiPerLinea || !s.listaLinee || !s.agente) return false;
    const QString lineaAgente = s.lineaAgente.trimmed();
    const QString lineaCliente = s.linea ? s.linea->left(2).trimmed() : QString();
    return !lineaAgente.isEmpty() && lineaAgente != lineaCliente;
}

// Pads to at least four digits: 42 gives n0042. A longer number is not cut, so 12345 gives n12345.
QString Sotconto(qint32 numero) {
    return QStringLiteral("n%1").arg(numero, 4, 10, QLatin1Char('0'));
}

// Takes the next number and stores it on the connection given. It opens no transaction of its own,
// so the caller decides when the number becomes final; RegistraNuovo holds it back until the
// customer's row is stored.
qint32 ProgressivoCliente(dao::Database& configurazione) {
    dao::Recordset rs = configurazione.openTable(QStringLiteral("ProgressivoClienti"));
    rs.setIndex(QStringLiteral("PrimaryKey"));
    qint32 numero = 0;
    // An empty table gets its counter row here, and the first number is 1.
    if (rs.eof()) {
        rs.addNew();
        numero = 1;
    } else {
        rs.moveFirst();
        // A stored 41 gives 42. An empty or negative value counts as 0 and gives 1.
        numero = qMax(0, rs.value(QStringLiteral("Numero")).toInt()) + 1;
        rs.edit();
    }
    rs.setValue(QStringLiteral("Numero"), numero);
    rs.update();
    rs.close();
    return numero;
}

// The same step for a caller that wants the number alone. It is committed at once, so a number not
// used afterwards is passed over. On failure the answer is empty and the error is logged.
std::optional<qint32> ProgressivoCliente(QString* errore) {
    try {
        dao::Database db = ApriConfigurazione();
        qint32 numero = 0;
        {
            // The inner block ends the transaction object before the connection is closed.
            dao::Transaction tx(db);
            numero = ProgressivoCliente(db);
            tx.commit();
        }
        db.close();
        return numero;
    } catch (const dao::Error& e) {
        if (errore) *errore = e.description();
        frame::Log(kModulo, QStringLiteral("ProgressivoCliente"), e.description());
        return std::nullopt;
    }
}

// Checks the card as a new customer would be stored, ledger account included, and answers the
// caption and width of the first value that does not fit, or empty text. It shows no message and
// writes nothing.
QString CampoTroppoLungo(dao::Database& db, const SchedaCliente& s, const Contesto& c) {
    Campi campi = CampiNuovo(s, c);
    campi.emplace_back(QStringLiteral("mastro"), s.mastro.left(2));
    return CampoTroppoLungoDi(db, campi);
}

// Outside server mode two boxes follow one another, first the text given and then the general
// message. In server mode both are joined in gErroreServer, the general one in capitals, and the
// log gets the detail.
void SegnalaErroreScrittura(const QString& descrizione) {
    if (gModalitaServer) {
        gErroreServer = QStringLiteral("CREAZIONE NUOVO CLIENTE : ") + kAggiornamentoFallito.toUpper() +
                        QLatin1Char(' ') + descrizione;
        frame::Log(kModulo, QStringLiteral("cmdRegistra_Click"), descrizione);
        return;
    }
    platform::Ui::messageBox(descrizione, platform::vbOKOnly | platform::vbSystemModal, frame::TitoloProgramma());
    Msg::Messaggio(kAggiornamentoFallito, platform::vbCritical);
}

// The order is width check, counter transaction, insert with retries, commit of the number, read
// back. registrato is set once the stored row has been found again by its code. Errors not handled
// on the way end in the outer catch, which reports them and returns the last code tried.
Esito RegistraNuovo(const SchedaCliente& s, const Contesto& c) {
    Esito esito;
    const QString mastro = s.mastro.left(2);
    QString codice;
    try {
        dao::Database db = ApriAzienda(gAziendaCorrente);
        Campi campi = CampiNuovo(s, c);
        // Comes before the counter is opened, so a value that is too long uses up no number.
        if (SegnalaSeTroppoLungo(db, campi, esito)) return esito;
        // The counter's write transaction stays open until the row is stored: a store that fails
        // rolls the number back with it.
        dao::Database conf;
        // Optional because a transaction needs an open connection, and opening it may fail inside
        // the try below. Declared after conf, it is destroyed before it, so an early exit undoes
        // the number while the connection still exists.
        std::optional<dao::Transaction> numerazione;
        try {
            conf = ApriConfigurazione();
            numerazione.emplace(conf);
        } catch (const dao::Error& e) {
            frame::Log(kModulo, QStringLiteral("ProgressivoCliente"), e.description());
            SegnalaErroreScrittura(
                QStringLiteral("Contatore dei clienti non leggibile in Configurazione.mdb: %1").arg(e.description()));
            esito.rifiutato = true;
            return esito;
        }
        dao::Recordset rs = db.openTable(QStringLiteral("Clienti"));
        rs.setIndex(QStringLiteral("PrimaryKey"));
        // Each round draws a further number inside the same transaction: when 42 is taken, the
        // next round reads back its own 42 and tries 43. The loop is left by break, return or
        // throw.
        for (int tentativo = 1;; ++tentativo) {
            qint32 numero = 0;
            try {
                numero = ProgressivoCliente(conf);
            } catch (const dao::Error& e) {
                frame::Log(kModulo, QStringLiteral("ProgressivoCliente"), e.description());
                SegnalaErroreScrittura(
                    QStringLiteral("Contatore dei clienti non leggibile in Configurazione.mdb: %1").arg(e.description()));
                esito.rifiutato = true;
                // This is the code of the previous try, or empty text when the first draw has
                // already failed.
                esito.ClienteCodice = codice;
                return esito;
            }
            const QString sotconto = Sotconto(numero);
            // Ledger account 01 and number 42 give the code 01n0042.
            codice = mastro + sotconto;
            try {
                rs.addNew();
                rs.setValue(QStringLiteral("mastro"), mastro);
                rs.setValue(QStringLiteral("sotconto"), sotconto);
                rs.setValue(QStringLiteral("cliente"), codice);
                Scrivi(rs, campi);
                rs.update();
                break;
            } catch (const dao::Error& e) {
                // The pending new row has to be dropped before the next round calls addNew()
                // again.
                if (rs.editMode() != 0) rs.cancelUpdate();
                // A code already taken is the one error that another number can cure. Other errors
                // go to the outer catch, and numerazione is destroyed on the way, so the number is
                // undone before the message is shown.
                if (e.number() != dao::errDuplicateKey) throw;
                if (tentativo >= kTentativiCodice) {
                    // The numbers passed over belong to codes already taken: the counter keeps
                    // them, so the next try starts past them.
                    numerazione->commit();
                    SegnalaErroreScrittura(
                        QStringLiteral("Nessun codice cliente libero dopo %1 numeri: l'ultimo provato è %2.")
                            .arg(kTentativiCodice)
                            .arg(codice));
                    esito.ClienteCodice = codice;
                    esito.rifiutato = true;
                    return esito;
                }
            }
        }
        // The row is stored: the number with it. A counter that then fails to store is caught
        // by the duplicate-key retry of the next customer.
        try {
            numerazione->commit();
        } catch (const dao::Error& e) {
            // Logged without a refusal, because the customer's row is already stored at this
            // point.
            frame::Log(kModulo, QStringLiteral("ProgressivoCliente"), e.description());
        }
        // The new row is looked up by its code so that the recordset stands on it for Uscite. This
        // also fetches Serial, which is not among the columns written here.
        rs.seek(QStringLiteral("="), codice);
        if (!rs.noMatch()) {
            Uscite(rs, esito);
            esito.registrato = true;
        }
        rs.close();
        db.close();
    } catch (const dao::Error& e) {
        SegnalaErroreScrittura(e.description());
        esito.rifiutato = true;
        esito.ClienteCodice = codice;
    }
    return esito;
}

// Each entry is the company padded to two characters followed by the customer code as stored:
// company "1" and code 01n0042 give "1 01n0042". RegistraModifica splits it again at the second
// character, so both places must keep the same width.
QStringList ClientiCollegati(const QString& codiceCliente) {
    QStringList collegati;
    const QString azienda = gAziendaCorrente.trimmed();
    const QString codice = codiceCliente.trimmed();
    try {
        dao::Database db = ApriConfigurazione();
        dao::Recordset rs = db.openTable(QStringLiteral("CollegamentoAnagrafici"));
        rs.setIndex(QStringLiteral("Cliente"));
        // The same code can occur in more than one company, so the walk starts at the first entry
        // of the code and goes on until the company matches or the code changes.
        rs.seek(QStringLiteral(">="), codiceCliente);
        QVariant gruppo;
        while (!rs.noMatch() && !rs.eof() && rs.value(QStringLiteral("Cliente")).toString().trimmed() == codice) {
            if (rs.value(QStringLiteral("Azienda")).toString().trimmed() == azienda) {
                gruppo = rs.value(QStringLiteral("Raggruppamento"));
                break;
            }
            rs.moveNext();
        }
        // A customer without an entry or with a blank group has no links, and the answer is empty.
        if (dao::isNull(gruppo) || gruppo.toString().trimmed().isEmpty()) return collegati;
        rs.setIndex(QStringLiteral("Raggruppamento"));
        // The index keeps the rows of a group together, so the walk can stop at the first row with
        // another value.
        rs.seek(QStringLiteral(">="), gruppo);
        while (!rs.noMatch() && !rs.eof() && rs.value(QStringLiteral("Raggruppamento")) == gruppo) {
            const QString az = rs.value(QStringLiteral("Azienda")).toString();
            const QString cl = rs.value(QStringLiteral("Cliente")).toString();
            if (cl.trimmed() != codice && az.trimmed() != azienda) collegati << az.leftJustified(2, QLatin1Char(' '), true) + cl;
            rs.moveNext();
        }
    } catch (const dao::Error& e) {
        // A failure here is logged without a message, and the entries gathered so far are
        // returned.
        frame::Log(kModulo, QStringLiteral("cmdRegistra_Click"), e.description());
    }
    return collegati;
}

// Accepts ASCII letters and digits once the outer blanks are trimmed; empty text, separators, dots
// and accented letters are refused. RegistraModifica asks this before a code from the link table
// is used to find a company database.
bool CodiceAziendaValido(const QString& codice) {
    const QString c = codice.trimmed();
    if (c.isEmpty()) return false;
    for (QChar ch : c)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128)) return false;
    return true;
}

// Stores the customer's own row first, and goes on to the linked rows when that has succeeded. The
// result describes the own row: a linked row that fails is reported but does not change registrato
// or rifiutato.
Esito RegistraModifica(qint32 serial, const SchedaCliente& s, const Contesto& c) {
    Esito esito;
    esito.ClienteSerial = serial;
    try {
        dao::Database db = ApriAzienda(gAziendaCorrente);
        // This list serves the width check; AggiornaCliente builds the common columns again for
        // each write. The ledger account is added because the own row stores it as well.
        Campi campi = CampiComuni(s, c, !c.stagioniPrecedenti);
        campi.emplace_back(QStringLiteral("mastro"), s.mastro.left(2));
        if (SegnalaSeTroppoLungo(db, campi, esito)) return esito;
        dao::Recordset rs = db.openTable(QStringLiteral("Clienti"));
        // The row is found by serial because the code itself can change with the ledger account.
        rs.setIndex(QStringLiteral("Serial"));
        rs.seek(QStringLiteral("="), serial);
        // Without a row the result comes back with neither registrato nor rifiutato set here, and
        // no message is shown.
        if (rs.noMatch()) return esito;
        try {
            AggiornaCliente(rs, s, c, true);
        } catch (const dao::Error& e) {
            // The customer's own row failed: its linked rows are left as they are.
            esito.ClienteCodice = rs.value(QStringLiteral("cliente")).toString();
            SegnalaErroreScrittura(e.description());
            esito.rifiutato = true;
            return esito;
        }
        Uscite(rs, esito);
        esito.registrato = true;
        rs.close();
        db.close();
    } catch (const dao::Error& e) {
        SegnalaErroreScrittura(e.description());
        esito.rifiutato = true;
        return esito;
    }
    // With fewer than two companies there is no other database to carry the change to, so the link
    // table is not read.
    if (ModuleMain::ContaAziendeDistinte() < 2) return esito;
    for (const QString& voce : ClientiCollegati(esito.ClienteCodice)) {
        // The first two characters are the company with its padding, hence the trim; the rest is
        // the customer code, used for the seek as it was stored.
        const QString azienda = voce.left(2).trimmed();
        const QString codice = voce.mid(2);
        if (!CodiceAziendaValido(azienda)) continue;
        // Each linked customer has its own try, so one company that cannot be opened or written is
        // reported with its code and the loop goes on with the next.
        try {
            dao::Database db = ApriAzienda(azienda);
            dao::Recordset rs = db.openTable(QStringLiteral("Clienti"));
            rs.setIndex(QStringLiteral("PrimaryKey"));
            rs.seek(QStringLiteral("="), codice);
            // A link to a code that the other company does not hold is passed over without a
            // message.
            if (rs.noMatch()) continue;
            AggiornaCliente(rs, s, c, false);
        } catch (const dao::Error& e) {
            SegnalaErroreScrittura(QStringLiteral("%1 (azienda %2, cliente %3)").arg(e.description(), azienda, codice));
        }
    }
    return esito;
}

}  // namespace ModuloClienti
