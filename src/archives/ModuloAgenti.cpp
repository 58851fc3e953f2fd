/*
 * Registers agents in the table Agenti and knows the code patterns of its zone and person rows.
 * Registra first refuses missing or overlong texts without opening a transaction, then either
 * updates the agent named by codiceModifica or inserts a new one. Whether a new agent also needs a
 * zone row and a person row is read from the table itself: one code with "@@" in it is enough. The
 * refusals inside the transaction return before the first write, so they leave the table
 * unchanged.
 */
#include "archives/ModuloAgenti.h"

#include "base/Traduzione.h"

namespace ModuloAgenti {

namespace {

const QString kBlank = QStringLiteral(" ");

// Empty text is stored as a single blank, the same filler the service rows carry in their unused
// columns.
QString OBlank(const QString& testo) {
    return testo.trimmed().isEmpty() ? kBlank : testo.trimmed();
}

bool Esiste(dao::Database& db, const QString& codice) {
    return !dao::isNull(db.scalar(QStringLiteral("SELECT 1 FROM Agenti WHERE Agente = ?"), {codice}));
}

// A zone or person row: a single blank in every column but code, account and name.
void RigaServizio(dao::Database& db, const QString& codice, const QString& nome) {
    db.execute(QStringLiteral("INSERT INTO Agenti (Agente, Conto, Nominativo, Indirizzo, CAP, Localita, Provincia, "
                              "Nazione, Telefono, Fax, Telex, Agente_1, Agente_2, Agente_3, Agente_4) VALUES (?, ?, ?, "
                              "' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ')"),
               {codice, QString(9, QLatin1Char(' ')), nome});
}

// The longest each card field may be, as the table holds it.
struct Limite {
    QString DatiAgente::*campo;
    const char* nome;
    int larghezza;
};
// The widths are compared with the trimmed text. The line is not listed because ContoConLinea cuts
// it to two characters itself.
const Limite kLimiti[] = {
    {&DatiAgente::agente, "Codice", 5},          {&DatiAgente::nominativo, "Ragione Sociale", 30},
    {&DatiAgente::indirizzo, "Indirizzo", 30},   {&DatiAgente::cap, "C.A.P.", 5},
    {&DatiAgente::localita, "Località", 25},     {&DatiAgente::provincia, "Prov.", 2},
    {&DatiAgente::nazione, "Nazione", 15},       {&DatiAgente::telefono, "Telefono", 20},
    {&DatiAgente::fax, "Fax", 20},
};

}  // namespace

bool SegueGerarchia(dao::Database& azienda) {
    return !dao::isNull(
        azienda.scalar(QStringLiteral("SELECT 1 FROM Agenti WHERE instr(Agente, '@@') > 0 LIMIT 1")));
}

bool RigaDiServizio(const QString& codice) {
    // "@@ABC" is a person row and "01@@@" a zone row; a code such as "01ABC" is neither and counts
    // as a real agent.
    return codice.startsWith(QLatin1String("@@")) || codice.mid(2, 3) == QLatin1String("@@@");
}

QString CodiceRegistrato(const QString& codice) {
    return codice.trimmed().toUpper();
}

QString ContoConLinea(const QString& conto, const QString& linea) {
    // The first seven characters and those from the tenth on are kept. "1234567" with line "A"
    // becomes "1234567A ", and an empty line writes two blanks over the old one.
    QString c = conto.size() < 9 ? conto.leftJustified(9, QLatin1Char(' ')) : conto;
    return c.left(7) + linea.trimmed().left(2).leftJustified(2, QLatin1Char(' ')) + c.mid(9);
}

QString Registra(dao::Database& azienda, const DatiAgente& dati, const QString& codiceModifica) {
    const bool modifica = !codiceModifica.isEmpty();
    // A change uses the key exactly as given, since it must match the stored row; only a new code
    // is trimmed and put in upper case.
    const QString codice = modifica ? codiceModifica : CodiceRegistrato(dati.agente);
    if (codice.isEmpty()) return ModuleMain::Traduci(QStringLiteral("Attenzione: Occorre specificare il Codice."));
    if (dati.nominativo.trimmed().isEmpty())
        return ModuleMain::Traduci(QStringLiteral("Attenzione: Occorre specificare la ragione sociale."));
    for (const Limite& l : kLimiti)
        if ((dati.*(l.campo)).trimmed().size() > l.larghezza)
            return ModuleMain::Traduci(QStringLiteral("Il campo %1 contiene al massimo %2 caratteri"))
                .arg(ModuleMain::Traduci(QString::fromUtf8(l.nome)))
                .arg(l.larghezza);
    const bool gerarchia = SegueGerarchia(azienda);
    const QVariantList anagrafica{dati.indirizzo.trimmed(), dati.cap.trimmed(), dati.localita.trimmed(),
                                  OBlank(dati.provincia), OBlank(dati.nazione), OBlank(dati.telefono),
                                  OBlank(dati.fax)};

    dao::Transaction tx(azienda);
    if (modifica) {
        const QVariant conto = azienda.scalar(QStringLiteral("SELECT Conto FROM Agenti WHERE Agente = ?"), {codice});
        if (dao::isNull(conto)) return {};
        // Without a chosen line the account stays untouched; passing the empty text to
        // ContoConLinea would blank out the line already stored.
        const QString nuovoConto = dati.linea.trimmed().isEmpty() ? conto.toString()
                                                                  : ContoConLinea(conto.toString(), dati.linea);
        QVariantList p{nuovoConto, dati.nominativo.trimmed()};
        p += anagrafica;
        p << codice;
        azienda.execute(QStringLiteral("UPDATE Agenti SET Conto = ?, Nominativo = ?, Indirizzo = ?, CAP = ?, "
                                       "Localita = ?, Provincia = ?, Nazione = ?, Telefono = ?, Fax = ? "
                                       "WHERE Agente = ?"),
                        p);
        tx.commit();
        return {};
    }
    // The first two characters name the zone, so a third is needed for the person part not to be
    // empty.
    if (gerarchia && codice.size() < 3)
        return ModuleMain::Traduci(QStringLiteral("Attenzione: Lunghezza Codice Agente minore di 3!!!"));
    const QString esistente = ModuleMain::Traduci(QStringLiteral("Attenzione: Codice Agente gia' Esistente!!!"));
    if (Esiste(azienda, codice)) return esistente;
    if (gerarchia) {
        // "01ABC" splits into zone "01", with the row "01@@@", and person row "@@ABC". The person
        // part must be new across all zones: "02ABC" is refused once "@@ABC" exists.
        const QString zona = codice.left(2), persona = QStringLiteral("@@") + codice.mid(2).trimmed();
        // The person is checked first: a refused code leaves no zone row behind.
        if (Esiste(azienda, persona)) return esistente;
        // Agents of the same zone share its row, so it is added only for the first of them, under
        // a provisional name.
        if (!Esiste(azienda, zona + QStringLiteral("@@@")))
            RigaServizio(azienda, zona + QStringLiteral("@@@"), QStringLiteral("Zona da definire"));
        RigaServizio(azienda, persona, dati.nominativo.trimmed());
    }
    // A new agent's account starts as nine blanks, so only characters 8 and 9 can be filled, with
    // the line.
    QVariantList p{codice, ContoConLinea(QString(9, QLatin1Char(' ')), dati.linea), dati.nominativo.trimmed()};
    p += anagrafica;
    azienda.execute(QStringLiteral("INSERT INTO Agenti (Agente, Conto, Nominativo, Indirizzo, CAP, Localita, "
                                   "Provincia, Nazione, Telefono, Fax, Telex, Agente_1, Agente_2, Agente_3, Agente_4) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ', ' ', ' ', ' ', ' ')"),
                    p);
    tx.commit();
    return {};
}

}  // namespace ModuloAgenti
