#pragma once
// The order download's shared forms: the r5 order-line record every source delivers (in memory,
// as the 54-byte record of the record file and as the serial receiver's 51-byte record), the
// download row handed to the order builder, and the download state the order window keeps
// between the driver, the order builder and the customer links.

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// One chosen article, colour, quantity and price for one customer of one selling company.
// Text fields keep the width of the record: shorter values are padded on the right with blanks,
// longer ones cut (Imposta does it).
struct RecordR5 {
    static constexpr int Lunghezza = 54;
    static constexpr int LunghezzaSeriale = 51;

    QString Azienda = QStringLiteral("  ");          // 2
    QString CodiceArea = QStringLiteral("   ");      // 3
    QString AziendaCli = QStringLiteral("  ");       // 2
    QString Cliente = QString(9, QLatin1Char(' '));  // 9; "#CANC" at its start: a cancelled choice
    qint32 SerialArticolo = 0;
    QString TipoColore = QStringLiteral(" ");        // 1
    QString CodiceCosto = QStringLiteral(" ");       // 1
    QString Colore = QString(12, QLatin1Char(' '));  // 12
    QString Serie = QString(7, QLatin1Char(' '));    // 7
    QString TipoQta = QStringLiteral("  ");          // 2
    QString Qta = QString(5, QLatin1Char(' '));      // 5
    qint32 Prezzo = 0;
    QString CodiceOperatore = QStringLiteral("  ");  // 2

    // Pads or cuts every text field to its width.
    void Normalizza();

    // The 54 bytes of the record file: text in the ANSI code page, integers little-endian.
    QByteArray Codifica() const;
    // Reads 54 bytes; a shorter block (the last, partial record of a file) is read with the
    // missing bytes as blanks and zeros and answers false.
    bool Decodifica(QByteArrayView byte);
    // The serial receiver's 51-byte form: TipoQta of one character, no operator. Reading it sets
    // TipoQta to that character followed by a blank and the operator to two blanks.
    QByteArray CodificaSeriale() const;
    bool DecodificaSeriale(QByteArrayView byte);
};

// Text cut or blank-padded on the right to a width.
QString Campo(const QString& testo, int larghezza);

// One staged row of the group being handed to the order builder.
struct RigaScarico {
    qint32 SerialArticolo = 0;
    QString CodiceCosto = QStringLiteral(" ");
    QString TipoColore = QStringLiteral(" ");
    QString Colore = QString(12, QLatin1Char(' '));
    QString TipoQta = QStringLiteral("  ");
    QString Qta;  // as staged, any length
    QString Serie = QString(7, QLatin1Char(' '));
};

// What the download driver hands the order builder with each group and what the builder and the
// customer links read back. The order window owns one (frmOrdine::StatoScarico).
struct StatoScarico {
    QString OperatoreScarico;
    bool PrimoOrdineScarico = true;
    QString ClientePrecedenteScarico = QString(9, QLatin1Char(' '));
    qint32 RaggruppamentoPrecedenteScarico = 0;
    QString RagioneSocialePrecedenteScarico;
    bool SceltaClienteScarico = false;
    qint32 NumeroAziendeScarico = 0;
    // While staging: the distinct company codes; after the count: the customer-link keys
    // (company code, customer code left-aligned in nine characters, line), in insertion order.
    QStringList ClientiScarico;
    QString PrimoClienteScarico, AziendaPrimoClienteScarico;
    QString ClienteScarico, AziendaClienteScarico;
    QString ClienteOrdineScarico;
    QString AreaOrdineScarico;
    RecordR5 SceltaScarico;  // the working record; not reset between downloads
    bool OrdineAbbandonato = false;
    QString ColoriInesistenti;
    // The order last handed to the builder was stored (saved by the server or by the user); only
    // then is it recorded in ClientiScarico and does it become the download's first order.
    bool OrdineRegistrato = false;

    // Adds a key once, keeping the order of first insertion.
    void AggiungiClienteScarico(const QString& chiave);
    // Back to the start values of a download; SceltaScarico keeps its values.
    void Azzera(bool modalitaServer);
};

// The rows of the group being handed over, counted from 1 (element 0 is unused); size 1 = no rows.
extern std::vector<RigaScarico> gRigheScarico;
// The records of one mobile order built by the server pass, counted from 1 (element 0 blank).
extern std::vector<RecordR5> gScelteServer;

namespace orders {
void ResetScarico();
}  // namespace orders
