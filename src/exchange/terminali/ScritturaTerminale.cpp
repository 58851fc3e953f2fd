/*
 * Gives the writers of terminal files their shared steps. PreparaFile rebuilds terminal.mdb and
 * runs the caller's writing function, which can read through ApriTerminaleLettura and write
 * through FileUscita; CicloInvio then repeats the sending for one terminal after another. A value
 * or file operation that cannot go on throws NonCi, and PreparaFile turns it into a log entry and
 * a message.
 */
#include "exchange/terminali/ScritturaTerminale.h"

#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/terminali/TerminalMdb.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"
#include "platform/Vb.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ModuloArchivi::scrittura {

QByteArray Testo(const QString& t) {
    return platform::Codec1252::encode(t);
}

// The cut and the fill both count encoded bytes, so the field takes exactly larghezza bytes in the
// file: "AB" at width 5 gives "AB" and three blanks.
QByteArray Campo(const QString& t, int larghezza) {
    QByteArray b = Testo(t).left(larghezza);
    return b + QByteArray(larghezza - b.size(), ' ');
}

QString Txt(const dao::Recordset& rs, const QString& campo) {
    const QVariant v = rs.value(campo);
    return v.isNull() ? QString() : v.toString();
}

QByteArray TestoArticolo(const QString& descrizione, const QString& minimo) {
    QString d = descrizione;
    while (d.endsWith(u' ')) d.chop(1);
    const double m = vb::Val(vb::Trim(minimo));
    if (m <= 0) return Testo(d);
    const QString s = QString::number(m, 'g', 15).replace(u'.', u',');
    // The 1 is the blank between description and minimum. With a description of 28 characters and
    // "2,5" the excess is 28 + 1 + 3 - 30 = 2, so 26 characters of description remain and the
    // whole is 30.
    const qsizetype eccesso = d.size() + 1 + s.size() - 30;
    if (eccesso > 0) d.chop(std::min(eccesso, d.size()));
    return Testo(d + u' ' + s);
}

dao::Database ApriTerminaleLettura() {
    dao::OpenOptions solaLettura;
    solaLettura.readOnly = true;
    return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), solaLettura);
}

dao::Recordset AreeDistinte(dao::Database& t) {
    return t.openRecordset(u"SELECT Codice, Descrizione, Divisa, UM FROM AreeDiVendita GROUP BY Codice, Descrizione, "
                           "Divisa, UM ORDER BY Codice, Descrizione, Divisa, UM"_s,
                           {}, dao::RecordsetType::Snapshot);
}

QString CodiceArea(const QString& codice) {
    const QString c = vb::Format(vb::Trim(codice), u"000"_s);
    // Format pads but does not cut: "7" becomes "007", while "1234" keeps its four digits and
    // would shift the fields after it.
    if (c.size() > 3) throw NonCi(u"Area di vendita %1: il codice non sta in 3 cifre."_s.arg(c));
    return c;
}

void SvuotaCartella(const QString& cartella) {
    QDir dir(cartella);
    if (dir.exists()) {
        // Hidden and system files are asked for too, since a plain listing would leave them
        // behind. Subfolders are not listed and stay.
        for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!dir.remove(nome))
                throw NonCi(u"Impossibile cancellare il file %1."_s.arg(QDir::toNativeSeparators(dir.filePath(nome))));
    } else if (!QDir().mkpath(cartella)) {
        throw NonCi(u"Impossibile creare la cartella %1."_s.arg(QDir::toNativeSeparators(cartella)));
    }
}

std::optional<QStringList> PreparaFile(const QString& procedura, const std::function<QStringList()>& scrivi) {
    frame::CursoreOccupato cursore;
    // PreparaTerminalMdb has already shown its own message when it answers false, so nothing is
    // added here.
    if (!PreparaTerminalMdb()) return std::nullopt;
    try {
        return scrivi();
    } catch (const std::exception& e) {
        const QString testo = QString::fromUtf8(e.what());
        frame::Log(u"ModuloArchivi"_s, procedura, testo);
        Msg::Messaggio(testo);
        return std::nullopt;
    }
}

bool CicloInvio(const QString& procedura, const QString& avviso, const std::function<QString()>& invia) {
    // Each turn calls invia again, so the same sending is repeated for the next terminal until the
    // user declines or a turn fails.
    for (;;) {
        Msg::Messaggio(avviso, 4096);
        const QString errore = invia();
        platform::Clock::instance().processEvents();
        if (!errore.isEmpty()) {
            frame::Log(u"ModuloArchivi"_s, procedura, errore);
            Msg::Messaggio(errore);
            return false;
        }
        const int risposta = Msg::Messaggio(ModuleMain::TraduciTesto(u"Trasferimento Terminato."_s) + u"\r"_s +
                                                ModuleMain::TraduciTesto(u"Vuoi Caricare un altro Terminalino ?"_s),
                                            4100);
        if (risposta != platform::vbYes) return true;
    }
}

FileUscita::FileUscita(const QString& percorso) : f_(percorso) {
    if (!f_.open())
        throw NonCi(u"Impossibile scrivere il file %1: %2"_s.arg(QDir::toNativeSeparators(percorso), f_.errorString()));
}

void FileUscita::Scrivi(const QByteArray& b) {
    if (!f_.write(b))
        throw NonCi(u"Errore di scrittura del file %1: %2"_s.arg(QDir::toNativeSeparators(f_.target()),
                                                                 f_.errorString()));
}

// Must follow the last Scrivi: the commit is what puts the file in place, and it can still fail
// after every write went through.
void FileUscita::Chiudi() {
    if (!f_.commit())
        throw NonCi(u"Errore di scrittura del file %1: %2"_s.arg(QDir::toNativeSeparators(f_.target()),
                                                                 f_.errorString()));
}

}  // namespace ModuloArchivi::scrittura
