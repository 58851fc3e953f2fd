/*
 * Writes XML documents line by line to files known by small numbers, and prepares values as text
 * for them. The order is ApriFileXML, then the header and the rows, then ChiudiFileXML, whose
 * result is where a failed write comes to light. The element count, the company code and the
 * timestamp are globals shared by the documents of a run. AzzeraStatoXML puts them and the table
 * of open files back to the start.
 */
#include "exchange/XmlScrittura.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/ModoFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QDate>
#include <QFile>

#include <map>
#include <memory>

namespace ModuloArchivi {

qint32 ContatoreElementi = 0;
bool ErroreSezione = false;
QString TimestampDocumento;
QString DittaDocumento;
qint32 ContatoreColori = 0;

namespace {

// integro turns false at the first incomplete write and stays so until the file is closed, so a
// later good write can't hide the loss.
struct FileAperto {
    QFile file;
    bool integro = true;
};

std::map<int, std::unique_ptr<FileAperto>>& Aperti() {
    static std::map<int, std::unique_ptr<FileAperto>> aperti;
    return aperti;
}

// QVariant's own conversion would give "true" and ISO dates; here a boolean becomes "True" or
// "False", and dates and numbers go through the Visual Basic style functions.
QString ComeTesto(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vb::CStr(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return vb::CStr(v.toLongLong());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return vb::Format(v.toDate(), QStringLiteral("Short Date"));
    case QMetaType::QDateTime:
        return vb::Format(v.toDateTime(), QStringLiteral("General Date"));
    default:
        return v.toString();
    }
}

// The company's row of Aziende: name and KALMIR code; false when there is none or it can't be read.
bool LeggiAzienda(const QString& azienda, QVariant& ragioneSociale, QVariant& ditta) {
    try {
        dao::Database db = dao::Database::open(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()), dao::OpenOptions{true, false});
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT RagioneSociale, Ditta AS DittaKalmir FROM Aziende WHERE Azienda = ?"),
            {azienda.trimmed()}, dao::RecordsetType::Snapshot);
        if (rs.eof()) return false;
        ragioneSociale = rs.value(QStringLiteral("RagioneSociale"));
        ditta = rs.value(QStringLiteral("DittaKalmir"));
        return true;
    } catch (const std::exception& e) {
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("LeggiAzienda"), QString::fromUtf8(e.what()));
        return false;
    }
}

QString Rifilato(const QVariant& v) {
    return dao::isNull(v) ? QString() : vb::Trim(ComeTesto(v));
}

}  // namespace

// The text is neither trimmed nor escaped, unlike the values prepared by XmlEscape.
QString TestoValore(const QVariant& valore) {
    return dao::isNull(valore) ? QString() : ComeTesto(valore);
}

// Letters, digits and a few marks pass, some others become numeric references, and the rest,
// accented letters and double quotes included, turn into a space: "A&B-1" gives "A&#38;B&#45;1".
// It must run once per value, since a second pass would turn "&#38;" into "&#38; 38;".
QString XmlEscape(const QVariant& valore) {
    if (dao::isNull(valore)) return QString();
    const QString testo = ComeTesto(valore);
    // A text over 32767 characters is dropped whole, not cut.
    if (testo.size() > 32767) return QString();
    QString out;
    out.reserve(testo.size());
    for (const QChar c : testo) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            out += c;
            continue;
        }
        switch (u) {
        case ',': case '.': case ':': case ';': case '%': case '@': case '=':
            out += c;
            break;
        case '/': out += QStringLiteral("&#47;"); break;
        case '>': out += QStringLiteral("&#62;"); break;
        case '<': out += QStringLiteral("&#60;"); break;
        case '?': out += QStringLiteral("&#63;"); break;
        case '&': out += QStringLiteral("&#38;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '+': out += QStringLiteral("&#43;"); break;
        case '-': out += QStringLiteral("&#45;"); break;
        default: out += QLatin1Char(' '); break;
        }
    }
    return out;
}

// Milder than XmlEscape: accented letters and punctuation survive and just the five markup
// characters are replaced. Control characters other than the tab, line breaks included, become
// spaces, so a value stays on one line; 0xFFFE and 0xFFFF are not allowed in XML.
QString XmlTesto(const QString& valore) {
    QString out;
    out.reserve(valore.size());
    for (const QChar c : valore) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&#38;"); break;
        case '<': out += QStringLiteral("&#60;"); break;
        case '>': out += QStringLiteral("&#62;"); break;
        case '"': out += QStringLiteral("&#34;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default:
            if (c.unicode() < 0x20 && c != QLatin1Char('\t')) out += QLatin1Char(' ');
            else if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) out += QLatin1Char(' ');
            else out += c;
        }
    }
    return out;
}

// Gives the lowest free number from 1 up, so a closed file's number is used again. 0 means
// failure, already logged, and is never a valid number.
int ApriFileXML(const QString& percorsoHost) {
    auto& aperti = Aperti();
    int numero = 1;
    while (aperti.count(numero)) ++numero;
    auto f = std::make_unique<FileAperto>();
    f->file.setFileName(percorsoHost);
    // The mode is asked for before the open, which creates the file or empties it.
    const mode_t modo = platform::ModoFile::Per(percorsoHost);
    if (!f->file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !platform::ModoFile::Applica(f->file, modo)) {
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("ApriFileXML"),
                   percorsoHost + QStringLiteral(" : ") + f->file.errorString());
        return 0;
    }
    aperti.emplace(numero, std::move(f));
    return numero;
}

void ScriviRigaXML(int numeroFile, const QString& testo) {
    // Counts every line that doesn't start with a closing tag, so "<Codice>01</Codice>" adds one.
    // The count comes before the look-up and grows even when the file number is unknown.
    if (!testo.startsWith(QLatin1String("</"))) ++ContatoreElementi;
    auto& aperti = Aperti();
    auto it = aperti.find(numeroFile);
    if (it == aperti.end()) return;
    QByteArray riga = testo.toUtf8();
    riga += "\r\n";
    if (it->second->file.write(riga) != riga.size()) it->second->integro = false;
}

bool ChiudiFileXML(int numeroFile) {
    auto& aperti = Aperti();
    auto it = aperti.find(numeroFile);
    if (it == aperti.end()) return false;
    FileAperto& f = *it->second;
    // Buffered bytes may fail only when flushed, and close() returns no result, so both checks
    // come before it. The entry is erased last, because f refers into it.
    bool ok = f.integro && f.file.flush();
    ok = f.file.error() == QFileDevice::NoError && ok;
    f.file.close();
    aperti.erase(it);
    return ok;
}

// When the company can't be read, nothing is written and DittaDocumento keeps its former value.
// Otherwise DittaDocumento is set whichever code is written.
bool ScriviAziendaXML(int numeroFile, const QString& azienda, bool codiceKalmir) {
    QVariant ragioneSociale, ditta;
    if (!LeggiAzienda(azienda, ragioneSociale, ditta)) return false;
    const QString kalmir = XmlEscape(Rifilato(ditta));
    const QString nome = XmlEscape(Rifilato(ragioneSociale));
    // Without codiceKalmir the company number is padded to two digits, so "3" becomes "03".
    const QString codice = codiceKalmir ? kalmir : vb::Format(vb::Trim(azienda), QStringLiteral("00"));
    DittaDocumento = kalmir;
    if (Presente(codice)) ScriviRigaXML(numeroFile, QStringLiteral("<Codice>") + codice + QStringLiteral("</Codice>"));
    if (Presente(nome))
        ScriviRigaXML(numeroFile, QStringLiteral("<Descrizione>") + nome + QStringLiteral("</Descrizione>"));
    return true;
}

// One reading of the clock serves both halves of the fourteen digits, so midnight can't fall
// between date and time.
void NuovoTimestampDocumento() {
    const QDateTime ora = platform::Clock::instance().now();
    TimestampDocumento = ora.date().toString(QStringLiteral("yyyyMMdd")) + ora.time().toString(QStringLiteral("HHmmss"));
}

QString SiglaFieraAttiva() {
    auto fiera = model::FieraAttiva();
    return fiera ? XmlEscape(vb::Trim(fiera->Sigla)) : QString();
}

bool ScriviTestataXML(int numeroFile, const QString& azienda, bool codiceKalmir) {
    // The timestamp and the fair are written even if the company could not be read; the result
    // tells the caller.
    const bool letta = ScriviAziendaXML(numeroFile, azienda, codiceKalmir);
    NuovoTimestampDocumento();
    ScriviRigaXML(numeroFile, QStringLiteral("<Timestamp>") + TimestampDocumento + QStringLiteral("</Timestamp>"));
    const QString sigla = SiglaFieraAttiva();
    if (Presente(sigla))
        ScriviRigaXML(numeroFile, QStringLiteral("<Manifestazione>") + sigla + QStringLiteral("</Manifestazione>"));
    return letta;
}

// Sets the same company code as ScriviAziendaXML, without writing any line.
bool LeggiDittaKalmir(const QString& azienda) {
    QVariant ragioneSociale, ditta;
    if (!LeggiAzienda(azienda, ragioneSociale, ditta)) return false;
    DittaDocumento = XmlEscape(Rifilato(ditta));
    return true;
}

// Sorts the first conta values and leaves the others in place: {2, 5, 9, 7} with conta 3 becomes
// {9, 5, 2, 7}. A conta beyond the size is cut to it, and zero does nothing.
void OrdinaDecrescente(std::vector<int>& valori, int conta) {
    const int n = std::min<int>(conta, static_cast<int>(valori.size()));
    for (int i = n - 1; i >= 1; --i)
        for (int j = 0; j < i; ++j)
            if (valori[j] < valori[j + 1]) std::swap(valori[j], valori[j + 1]);
}

// The final backslash is kept; a path without one gives an empty string.
QString CartellaDelPercorso(const QString& percorso) {
    const int p = percorso.lastIndexOf(QLatin1Char('\\'));
    return p < 0 ? QString() : percorso.left(p + 1);
}

// An empty string and a single space both count as absent. Two spaces compare greater and count as
// present, so values are trimmed before they get here.
bool Presente(const QString& testo) {
    return QString::compare(testo, QStringLiteral(" "), Qt::CaseSensitive) > 0;
}

void AzzeraStatoXML() {
    // Files still open are closed by their destructors, with no verdict on their writes, and
    // numbering starts again from 1.
    Aperti().clear();
    ContatoreElementi = 0;
    ErroreSezione = false;
    TimestampDocumento.clear();
    DittaDocumento.clear();
    ContatoreColori = 0;
}

}  // namespace ModuloArchivi
