// ORVELPRO: the desktop program.
#include "backup/FinestreBackup.h"
#include "backup/GiornaleRipristino.h"
#include "backup/Modulo_ArcManif.h"
#include "frame/ModuleMainAvvio.h"
#include "setup/FinestreInstallazione.h"
#include "archiveprint/FinestreStampeArchivi.h"
#include "archives/frmArchivi.h"
#include "archives/frmDefAree.h"
#include "archives/frmOperatori.h"
#include "consult/frmConsultazioni.h"
#include "setup/frmConf_Systema.h"
#include "exchange/FinestreScambio.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "orderentry/frmOrdine.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVELPRO"));
    // Before any database is opened: a restore a kill interrupted is finished or undone.
    if (const QString ripristino = Modulo_GestDB::CompletaRipristinoInterrotto(); !ripristino.isEmpty())
        platform::Ui::messageBox(ripristino, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("ORVELPRO"));
    // Likewise a fair archive whose archive was whole: the fair marked and its folders gone.
    if (const QString archiviazione = Modulo_ArcManif::CompletaArchiviazioneInterrotta(); !archiviazione.isEmpty())
        platform::Ui::messageBox(archiviazione, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("ORVELPRO"));
    // Likewise an import: its data, sales areas and settings all new or all as before.
    if (const QString importazione = ModuloArchivi::CompletaImportazioneInterrotta(); !importazione.isEmpty())
        platform::Ui::messageBox(importazione, platform::vbOKOnly | platform::vbExclamation, QStringLiteral("ORVELPRO"));
    // What a killed program left beside the files it writes whole, and a killed reload (logged).
    Modulo_GestDB::RimuoviAvanzi();
    DwhNT::RimuoviRicaricheInterrotte();
    setup::RegistraFinestre();
    backup::RegistraFinestre();
    frmArchivi::Registra();
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::AreeDiVendita, &frmDefAree::Mostra);
    archiveprint::RegistraFinestre();
    frmConf_Systema::RegistraOperatori(&frmOperatori::Apri);
    exchange::RegistraFinestre();
    frmOrdine::Registra();
    frmConsultazioni::Registra();
    ModuloOrdine::RimuoviCartelleLavoroAbbandonate();
    return ModuleMain::Main(false, QApplication::arguments());
}
