/*
 * Checks a set of fixed-length record files before an import and loads nothing. Each round fetches
 * the files into the temporary folder, sorts their names into known and unknown through one table,
 * asks the user about missing files and broken sizes, then tests the article compositions. What
 * passes is offered in a modal viewer that reads the same temporary files. For an origin on drive
 * A: several refusals start the round again with a new fetch, while for other origins they end the
 * check with an empty list.
 */
#include "exchange/importazione/VerificaTracciati.h"

#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/importazione/ModuloArchiviTracciati.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/frmVerifica.h"
#include "base/ModuloFinestre.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

// The group whose missing-file question names the file. Taglie joins the Collezioni question only
// for a company of Tipologia 3, and No is never reported missing.
enum class Richiesto { Anagrafici, Collezioni, Taglie, No };

// One row per known file. A name without a row counts as unknown and gets neither a length check
// nor an entry in the viewer.
struct Noto {
    // Upper case, because names are upper-cased before the exact comparison in Cerca.
    const char* codice;
    // Bytes of one record. It is the divisor of the size check, so it must stay above zero.
    int lunghezza;
    Richiesto richiesto;
    const char* prefisso;
    const char* etichetta;
};

// The language files and the agents' sales areas are read by the import, so they are known and
// length-checked, though not required.
const Noto kNoti[] = {
    {"A050", 69, Richiesto::Anagrafici, "A050 - ", "Pagamenti"},
    {"A051", 34, Richiesto::Anagrafici, "A051 - ", "Rese"},
    {"A052", 172, Richiesto::Anagrafici, "A052 - ", "Agenti"},
    {"A053", 34, Richiesto::Anagrafici, "A053 - ", "Spedizionieri"},
    {"A101", 454, Richiesto::Anagrafici, "A101 - ", "Clienti"},
    {"CSCA", 217, Richiesto::Anagrafici, "CSCA - ", "Scadenziario"},
    {"CINF", 40, Richiesto::Anagrafici, "CINF -  ", "Esposizione"},
    {"A064", 117, Richiesto::Anagrafici, "A064 -  ", "Destinazioni"},
    {"A058", 32, Richiesto::Anagrafici, "A058 -  ", "Zone (Solo per Clienti KALMIR)"},
    {"A060", 152, Richiesto::Collezioni, "A060 -  ", "Composizioni"},
    {"A061", 41, Richiesto::Collezioni, "A061 - ", "Codici Costo"},
    {"A062", 32, Richiesto::Collezioni, "A062 -  ", "Colori degli Articoli"},
    {"A063", 21, Richiesto::Collezioni, "A063 -  ", "Serial per Colori  + Serial per Serie Alfanumeriche"},
    {"A300", 325, Richiesto::Collezioni, "A300 - ", "Articoli"},
    {"F314", 129, Richiesto::Collezioni, "F314 -  ", "Testate Listini"},
    {"F315", 49, Richiesto::Collezioni, "F315 - ", "Dettagli Listini"},
    {"F304", 91, Richiesto::Collezioni, "F304 -  ", "Giacenze"},
    {"A066", 77, Richiesto::Taglie, "A066 -  ", "Taglie"},
    {"A017", 205, Richiesto::No, "", "Note"},
    {"A065", 18, Richiesto::No, "", "Temi"},
    {"A050L", 394, Richiesto::No, "", "Pagamenti in lingua"},
    {"A051L", 184, Richiesto::No, "", "Rese in lingua"},
    {"F316", 14, Richiesto::No, "", "Aree di vendita per agente e zona"},
};

// Answers null for an unknown name. The later loops use the result without a test because only
// names that Cerca has already found enter trovati.
const Noto* Cerca(const QString& nome) {
    for (const Noto& n : kNoti)
        if (nome == QLatin1String(n.codice)) return &n;
    return nullptr;
}

// Builds the lines of one question, each closed by a carriage return, and stays empty when nothing
// is missing. With collezioni true and tipo3 false, an absent A060 is listed but an absent A066 is
// not.
QString Mancanti(const QStringList& trovati, bool collezioni, bool tipo3) {
    QString lista;
    for (const Noto& n : kNoti) {
        const bool chiesto = collezioni ? (n.richiesto == Richiesto::Collezioni || (tipo3 && n.richiesto == Richiesto::Taglie))
                                        : n.richiesto == Richiesto::Anagrafici;
        if (chiesto && !trovati.contains(QLatin1String(n.codice)))
            lista += QLatin1String(n.prefisso) + ModuleMain::Traduci(QLatin1String(n.etichetta)) + QLatin1Char('\r');
    }
    return lista;
}

// Translates the heading and the closing question only; the lines of lista arrive already
// translated from Mancanti.
QString Domanda(const QString& testa, const QString& lista) {
    return ModuleMain::Traduci(testa) + QStringLiteral(" \r") + lista +
           ModuleMain::Traduci(QStringLiteral("Vuoi Continuare la Verifica ?"));
}

}  // namespace

namespace ModuloArchivi {

QStringList VerificaArchivi() {
    auto& ini = gApplicazione->FileINI();
    const QString origine = ini.AppPathImportazione;
    const bool zippato = ini.AppZipFormat;
    // Looks at the first three characters only, in either case, so "a:\dati" counts too. It
    // decides whether a refusal leads to another fetch or ends the check.
    const bool floppy = origine.left(3).toUpper() == QLatin1String("A:\\");
    // An unknown company gives a null pointer; tipo3 is then false and the Taglie file is not
    // asked for.
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    const bool tipo3 = azienda && azienda->Tipologia == 3;
    Tracciati::CartellaTemporanea();
    Tracciati::CartellaAzienda();

    for (;;) {
        // A failed fetch is the way out of the repeated rounds: every continue below comes back
        // here.
        if (!PrelevaFile(origine, zippato)) return {};
        QStringList trovati;
        QString sconosciuti;
        QDir cartella(Tracciati::CartellaTemporanea());
        for (const QString& n : cartella.entryList(QDir::Files, QDir::Unsorted)) {
            // Upper-casing lets "a300" match the table, and two names that differ only in case
            // make one entry.
            const QString nome = n.trimmed().toUpper();
            // DITTA is passed over without being listed as found or as unknown.
            if (nome == QLatin1String("DITTA")) continue;
            if (Cerca(nome)) {
                if (!trovati.contains(nome)) trovati << nome;
            } else {
                sconosciuti += n + QLatin1Char('\r');
            }
        }
        // Unknown files matter only on drive A:, where they force a new fetch; from any other
        // origin they are ignored.
        if (floppy && !sconosciuti.trimmed().isEmpty()) {
            Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("File sconosciuti presenti nel dischetto : \r%1")).arg(sconosciuti), 4096);
            continue;
        }
        QString lista = Mancanti(trovati, false, tipo3);
        if (!lista.trimmed().isEmpty() &&
            Msg::Messaggio(Domanda(QStringLiteral("File Necessari per il caricamento ANAGRAFICI mancanti :"), lista), 4100) !=
                platform::vbYes) {
            // From a folder the same files would come again: No ends the check.
            if (floppy) continue;
            return {};
        }
        lista = Mancanti(trovati, true, tipo3);
        if (!lista.trimmed().isEmpty() &&
            Msg::Messaggio(Domanda(QStringLiteral("File Necessari per il caricamento COLLEZIONI mancanti :"), lista), 4100) !=
                platform::vbYes)
            return {};
        // Bytes past the last whole record: the import refuses such a file.
        lista.clear();
        for (const QString& nome : trovati) {
            const Noto* n = Cerca(nome);
            const qint64 byte = QFileInfo(Tracciati::PercorsoFile(nome)).size();
            if (byte == 0) continue;
            // Bytes left after the last whole record: an A051 file of 350 bytes holds ten records
            // of 34 and leaves 10.
            const qint64 resto = byte % n->lunghezza;
            if (resto == 0) continue;
            lista += QStringLiteral("File = %1 Lung. Rec. = %2 Byte Errati = %3 (%4)\r")
                         .arg(nome)
                         .arg(n->lunghezza)
                         .arg(resto)
                         .arg(ModuleMain::Traduci(QStringLiteral("file non intero, rifiutato dall'importazione")));
        }
        if (!lista.isEmpty() &&
            Msg::Messaggio(lista + ModuleMain::Traduci(QStringLiteral("Vuoi Continuare la Verifica ?")), 4100) !=
                platform::vbYes) {
            if (floppy) continue;
            return {};
        }
        // Reads a300 from the fetched files, so it must follow PrelevaFile. An import error while
        // reading it, unlike a bad composition, does not stop the check.
        const QString composizioni = Funzioni::ControllaComposizioni();
        if (!composizioni.trimmed().isEmpty()) {
            Msg::Messaggio(composizioni, 4096);
            if (floppy) continue;
            return {};
        }
        // Holds every known file found, including those the viewer cannot show. The code must
        // stand before the first space, since the filling of the list below cuts it out there.
        QStringList voci;
        for (const QString& nome : trovati) voci << nome + QStringLiteral(" - ") + QLatin1String(Cerca(nome)->etichetta);
        // The files stay in the temporary folder for the viewer to read.
        frmVerifica viewer;
        viewer.CmbFile->clear();
        // The language files and the sales areas are imported but have no view of their own.
        for (const QString& voce : voci)
            if (verifica::LettoreDi(voce.section(QLatin1Char(' '), 0, 0))) viewer.CmbFile->addItem(voce);
        // The first item added to an empty combo box becomes current, so the selection is cleared
        // to open the viewer with no file chosen.
        viewer.CmbFile->setCurrentIndex(-1);
        ModuloFinestre::EseguiModale(viewer);
        return voci;
    }
}

}  // namespace ModuloArchivi

namespace Funzioni {

QString ControllaComposizioni() {
    try {
        const Tracciati::FileRecord f(QStringLiteral("a300"), 325);
        // RecordCorrente is shared with the rest of Tracciati and counts from 1. After a faulty
        // article it stays on that record.
        for (Tracciati::RecordCorrente = 1; Tracciati::RecordCorrente <= f.numero(); ++Tracciati::RecordCorrente) {
            const QString rec = f.record(Tracciati::RecordCorrente);
            for (int k = 0; k < 6; ++k) {
                // Six pairs of six characters follow each other from offset 95: four of
                // percentage, then two of code. For k = 2 they start at 107 and 111.
                const bool perc = !rec.mid(95 + 6 * k, 4).trimmed().isEmpty();
                const bool comp = !rec.mid(99 + 6 * k, 2).trimmed().isEmpty();
                // Both blank is an unused pair and both filled is a complete one; only a
                // half-filled pair is an error.
                if (perc != comp) return QStringLiteral("Articoli con composizioni errate");
            }
        }
    } catch (const Tracciati::ErroreImport&) {
        // A file that cannot be read as records gives no composition error.
        return {};
    }
    return {};
}

}  // namespace Funzioni
