/*
 * Holds what the section writers share: field readers, the in-memory grouping of linked rows,
 * database openers and the loop that runs a section. A writer gives EseguiSezione one function
 * that opens a recordset and one that writes a row; it adds the tags, reports progress on the
 * label and turns exceptions into a message plus ErroreSezione. The openers return a closed
 * database when they fail, so Aperto has to be called before a query to turn that into an error.
 * The count of rows left out is shared by the whole file and restarts with each section, so
 * sections must run one after another, not nested.
 */
#include "exchange/mobile/ModuloCaricaMobileComune.h"

#include "base/Globals.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <QFileInfo>
#include <QLabel>

#include <optional>
#include <stdexcept>

namespace ModuloArchivi {

// Pads a whole number with zeros, keeping the sign outside the count: -007 with length 5 gives
// -00007, and 0012 with length 2 gives 12. Text with anything but digits after the sign is
// returned unchanged, but the length is converted first and throws if it is not a number.
QString RiempiZeri(const QString& valore, const QString& lunghezza) {
    const int n = sezioni::Lunghezza(lunghezza);
    QString cifre = valore;
    QString segno;
    if (cifre.startsWith(QLatin1Char('-'))) {
        segno = QStringLiteral("-");
        cifre = cifre.mid(1);
    }
    if (cifre.isEmpty()) return valore;
    for (const QChar c : cifre)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return valore;
    // As the number it is: no zeros of its own at the left, then as many as the length asks.
    int primo = 0;
    while (primo < cifre.size() - 1 && cifre.at(primo) == QLatin1Char('0')) ++primo;
    cifre = cifre.mid(primo);
    if (cifre.size() < n) cifre = QString(n - cifre.size(), QLatin1Char('0')) + cifre;
    return segno + cifre;
}

QString FormatoPrezzo(const QString& testo) {
    // The Italian locale stays in force until the function returns, so it covers both the reading
    // and the formatting. Text that cannot be read as a number comes back as it was.
    vb::LocaleScope italiano(vb::Locale::italian());
    const std::optional<double> prezzo = vb::NumberOf(testo);
    return prezzo ? vb::Format(*prezzo, QStringLiteral("0.00")) : testo;
}

namespace sezioni {

dao::Error UsoNull(const QString& campo) {
    return dao::Error(94, QStringLiteral("Uso non valido di Null (%1)").arg(campo));
}

namespace {
QString TestoObbligato(const QVariant& v, const QString& campo) {
    if (dao::isNull(v)) throw UsoNull(campo);
    return vb::Trim(TestoValore(v));
}
QString Escape(const QVariant& v) {
    return dao::isNull(v) ? QString() : XmlEscape(vb::Trim(TestoValore(v)));
}
}  // namespace

QString T(const dao::Recordset& rs, const QString& campo) {
    return TestoObbligato(rs.value(campo), campo);
}
QString TN(const dao::Recordset& rs, const QString& campo) {
    return vb::Trim(TestoValore(rs.value(campo)));
}
QString E(const dao::Recordset& rs, const QString& campo) {
    return Escape(rs.value(campo));
}
QString T(const Riga& r, const QString& campo) {
    return TestoObbligato(r.value(campo), campo);
}
QString TN(const Riga& r, const QString& campo) {
    return vb::Trim(TestoValore(r.value(campo)));
}
QString E(const Riga& r, const QString& campo) {
    return Escape(r.value(campo));
}

// Column names are matched without regard to case, since the index was built in lower case. An
// unknown name throws error 3265.
QVariant Riga::value(const QString& campo) const {
    const int i = indici_->value(campo.toLower(), -1);
    if (i < 0) throw dao::Error(3265, QStringLiteral("Elemento non trovato nell'insieme: ") + campo);
    return valori_.at(i);
}

// Reads the whole query into memory, grouped by its first column. It does not let a standard
// exception out: the rows gathered so far are dropped, so a partial read is not mistaken for a
// complete one.
RigheCollegate::RigheCollegate(dao::Database& db, const QString& sql) {
    try {
        Aperto(db);
        dao::Recordset rs = db.openRecordset(sql, {}, dao::RecordsetType::Snapshot);
        // One index of column names is shared by the rows of the set, instead of a copy in each.
        auto indici = std::make_shared<QHash<QString, int>>();
        const int campi = rs.fieldCount();
        for (int i = 0; i < campi; ++i) indici->insert(rs.fieldName(i).toLower(), i);
        const std::shared_ptr<const QHash<QString, int>> comuni = indici;
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant chiave = rs.value(0);
            // A row without a key belongs to nobody and is left out.
            if (dao::isNull(chiave)) continue;
            QVariantList valori;
            valori.reserve(campi);
            for (int i = 0; i < campi; ++i) valori << rs.value(i);
            righe_[chiave.toString()].emplace_back(comuni, std::move(valori));
        }
    } catch (const std::exception& e) {
        righe_.clear();
        errore_ = Descrizione(e);
        // A failed read must leave some text here, even when the exception has none.
        if (errore_.isEmpty()) errore_ = QStringLiteral("lettura non riuscita");
    }
}

const std::vector<Riga>& RigheCollegate::Di(const QString& chiave) const {
    // Static, so the reference returned for an unknown key stays valid after the call.
    static const std::vector<Riga> nessuna;
    const auto it = righe_.find(chiave);
    return it == righe_.end() ? nessuna : it->second;
}

// Any failed conversion becomes error 13 quoting the setting. The sign is not checked; a caller
// that cannot take a negative length must test for it.
int Lunghezza(const QString& impostazione) {
    try {
        return vb::CInt(vb::Trim(impostazione));
    } catch (const std::exception&) {
        throw dao::Error(13, QStringLiteral("Tipo non corrispondente: lunghezza del codice a barre \"%1\"")
                                 .arg(impostazione));
    }
}

void Aggiungi(QLabel& etichetta, const QString& testo) {
    etichetta.setText(etichetta.text() + testo);
    // Gives the label a chance to repaint during a long export; event handlers can therefore run
    // in the middle of a section.
    platform::Clock::instance().processEvents();
}

// A DAO recordset knows its full count after reaching the last row, hence the move there and back.
// On an empty set the moves may throw, which is ignored.
int ContaRighe(dao::Recordset& rs) {
    try {
        rs.moveLast();
    } catch (const std::exception&) {
    }
    const int righe = rs.recordCount();
    try {
        rs.moveFirst();
    } catch (const std::exception&) {
    }
    return righe;
}

QString Descrizione(const std::exception& e) {
    if (auto* d = dynamic_cast<const dao::Error*>(&e)) return d->description();
    return QString::fromUtf8(e.what());
}

namespace {
// A missing file gives a closed database without a log entry; a file that fails to open is logged
// first.
dao::Database Apri(const QString& percorso, bool soloLettura) {
    try {
        const QString host = platform::Paths::toHost(percorso);
        // Opening must not make an empty database where none is.
        if (!QFileInfo::exists(host)) return {};
        return dao::Database::open(host, dao::OpenOptions{soloLettura, false});
    } catch (const std::exception& e) {
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("Apri"), percorso + QStringLiteral(" : ") + Descrizione(e));
        return {};
    }
}
}  // namespace

dao::Database ApriAzienda(const QString& azienda, bool soloLettura) {
    return Apri(ModuleMain::PercorsoDatabaseAzienda(vb::Trim(azienda)), soloLettura);
}

dao::Database ApriTerminale() {
    return Apri(ModuleMain::PercorsoDatabaseTerminale(), true);
}

dao::Database ApriConfigurazione() {
    return Apri(ModuleMain::PercorsoDatabaseConfigurazione(), true);
}

void Aperto(const dao::Database& db) {
    if (!db.isOpen()) throw dao::Error(dao::errCantFindFile, QStringLiteral("Database non disponibile"));
}

namespace {
// Inner-list rows left out in the section being written.
int righeNonScritte = 0;
}  // namespace

// For a row of an inner list that could not be written: it is logged and counted, and the section
// goes on.
void RigaNonScritta(const QString& procedura, const QString& quale, const std::exception& e) {
    frame::Log(QStringLiteral("ModuloArchivi"), procedura, quale + QStringLiteral(" non scritto: ") + Descrizione(e));
    ErroreSezione = true;
    ++righeNonScritte;
}

// For twelve agents the label gains a new line reading AGENTI : 12 DA ELABORARE - 12 ELABORATI. An
// exception on the sixth row stops the loop, and the label shows its description and 5 ELABORATI.
void EseguiSezione(int n, QLabel& etichetta, const Sezione& s, const std::function<dao::Recordset()>& apri,
                   const std::function<void(dao::Recordset&)>& riga) {
    righeNonScritte = 0;
    ScriviRigaXML(n, QLatin1Char('<') + s.elemento + QLatin1Char('>'));
    if (s.timestamp)
        ScriviRigaXML(n, QStringLiteral("<Timestamp>") + TimestampDocumento + QStringLiteral("</Timestamp>"));
    qint32 visitate = 0;
    bool intestata = false;
    dao::Recordset rs;
    try {
        rs = apri();
        Aggiungi(etichetta, QLatin1Char('\n') + s.intestazione);
        intestata = true;
        const int righe = ContaRighe(rs);
        Aggiungi(etichetta, QString::number(righe) + QStringLiteral(" DA ELABORARE"));
        while (!rs.eof()) {
            riga(rs);
            rs.moveNext();
            ++visitate;
        }
    } catch (const std::exception& e) {
        // If opening failed the heading is not on the label yet, so it is added before the error.
        if (!intestata) Aggiungi(etichetta, QLatin1Char('\n') + s.intestazione);
        Aggiungi(etichetta, QStringLiteral(" - ") + Descrizione(e));
        ErroreSezione = true;
    }
    Aggiungi(etichetta, QStringLiteral(" - ") + QString::number(visitate) + QStringLiteral(" ELABORATI"));
    // Outside the try, so the section's element is closed after a failure too.
    ScriviRigaXML(n, QStringLiteral("</") + s.elemento + QLatin1Char('>'));
    if (righeNonScritte > 0)
        Aggiungi(etichetta, QStringLiteral(" - RIGHE NON SCRITTE: ") + QString::number(righeNonScritte) +
                                QStringLiteral(" (VEDI LOG)"));
    try {
        rs.close();
    } catch (const std::exception&) {
    }
}

void Elemento(int n, const QString& tag, const QString& valore) {
    if (Presente(valore))
        ScriviRigaXML(n, QLatin1Char('<') + tag + QLatin1Char('>') + valore + QStringLiteral("</") + tag +
                             QLatin1Char('>'));
}

QString CodiceVariante(const QString& tipoColore, const QString& codiceCosto) {
    // Capitals come before escaping; the other way round the entities themselves would be
    // capitalised.
    return vb::Format(XmlEscape(vb::UCase(tipoColore)), QStringLiteral("0")) +
           vb::Format(XmlEscape(vb::UCase(codiceCosto)), QStringLiteral("0"));
}

double ValPunto(const QString& testo) {
    // Read as the price list's "Valore" is, so a surcharge is the difference of the two figures shown.
    vb::LocaleScope italiano(vb::Locale::italian());
    // Text that is not a number counts as 0.
    return vb::NumberOf(testo).value_or(0);
}

}  // namespace sezioni
}  // namespace ModuloArchivi
