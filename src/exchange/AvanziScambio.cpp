/*
 * Clears what interrupted exchange runs left behind. The folders go to the caller's sweep, the
 * set-aside choices are removed first and then reported to it by path, and the warehouse reloads
 * are handled by their own module without the sweep.
 */
#include "exchange/AvanziScambio.h"

#include "base/FileINI.h"
#include "base/Spazzata.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "exchange/server/PassoServer.h"
#include "platform/Paths.h"

namespace exchange {

namespace {

// A blank setting gives an empty path and is never handed to the path conversion.
QString Host(const QString& windows) {
    return windows.trimmed().isEmpty() ? QString() : platform::Paths::toHost(windows.trimmed());
}

}  // namespace

void RimuoviAvanzi(const FileINI& impostazioni, frame::Spazzata& spazzata) {
    spazzata.Cartella(Host(impostazioni.AppPathEsportazione));
    const server::CartelleUpload web{server::CartellaWeb(impostazioni.AppPathExportApache)};
    if (!web.web.isEmpty()) {
        // A move of an upload into a filing folder on another file system copies it there first.
        for (const QString& cartella : {web.web, web.Elaborati(), web.Errati(), web.Duplicati()})
            spazzata.Cartella(Host(cartella));
    }
    for (const QString& p : scarico::TogliAccantonamentiInterrotti(
             Host(impostazioni.INIApp_Path + QStringLiteral("\\SCARICHI"))))
        spazzata.Rimosso(p);
    DwhNT::RimuoviRicaricheInterrotte();
}

}  // namespace exchange
