#include "apps/Avvio.h"

#include "backup/AvanziSalvataggio.h"
#include "backup/GiornaleRipristino.h"
#include "backup/Modulo_ArcManif.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Spazzata.h"
#include "exchange/AvanziScambio.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Paths.h"

namespace avvio {

QStringList RiprendiInterrotti() {
    QStringList testi;
    const auto tieni = [&testi](const QString& testo) {
        if (!testo.isEmpty()) testi << testo;
    };
    // A restore and an import: all of it or none of it.
    tieni(Modulo_GestDB::CompletaRipristinoInterrotto());
    tieni(ModuloArchivi::CompletaImportazioneInterrotta());
    // A fair archive whose journal says its fair is archived: its deletions and its mark.
    tieni(Modulo_ArcManif::CompletaArchiviazioneInterrotta());

    // The settings as they stand, each subsystem reading its own folders from them.
    FileINI impostazioni;
    impostazioni.Load();
    frame::Spazzata spazzata;
    // The settings, the registry values, the journals, the logs and the databases' own files.
    const auto host = [](const QString& windows) {
        return windows.trimmed().isEmpty() ? QString() : platform::Paths::toHost(windows.trimmed());
    };
    spazzata.Cartella(host(QString::fromLatin1(frame::kPercorsoDatiPredefinito)), 3);
    spazzata.Cartella(host(impostazioni.INIApp_Path), 3);
    spazzata.Cartella(platform::Paths::windowsDir());
    spazzata.Cartella(platform::Paths::programDir());
    spazzata.Cartella(platform::Paths::root());
    Modulo_GestDB::RimuoviAvanzi(impostazioni, spazzata);
    exchange::RimuoviAvanzi(impostazioni, spazzata);
    ModuloOrdine::RimuoviCartelleLavoroAbbandonate();
    return testi;
}

}  // namespace avvio
