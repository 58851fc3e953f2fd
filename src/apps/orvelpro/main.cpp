// ORVELPRO: the desktop program.
#include "apps/Avvio.h"
#include "backup/FinestreBackup.h"
#include "frame/ModuleMainAvvio.h"
#include "setup/FinestreInstallazione.h"
#include "archiveprint/FinestreStampeArchivi.h"
#include "archives/frmArchivi.h"
#include "archives/frmDefAree.h"
#include "archives/frmOperatori.h"
#include "consult/frmConsultazioni.h"
#include "setup/frmConf_Systema.h"
#include "exchange/FinestreScambio.h"
#include "orderentry/frmOrdine.h"
#include "platform/Ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVELPRO"));
    // A folder that cannot be listed hides what it holds: nothing is settled or made beside it.
    if (!ModuleMain::CartelleLeggibili(false)) return 1;
    // Before any database is opened: what a killed program left.
    for (const QString& testo : avvio::RiprendiInterrotti())
        platform::Ui::messageBox(testo, platform::vbOKOnly | platform::vbExclamation,
                                 QStringLiteral("ORVELPRO"));
    setup::RegistraFinestre();
    backup::RegistraFinestre();
    frmArchivi::Registra();
    frmArchivi::RegistraFunzione(frmArchivi::Funzione::AreeDiVendita, &frmDefAree::Mostra);
    archiveprint::RegistraFinestre();
    frmConf_Systema::RegistraOperatori(&frmOperatori::Apri);
    exchange::RegistraFinestre();
    frmOrdine::Registra();
    frmConsultazioni::Registra();
    return ModuleMain::Main(false, QApplication::arguments());
}
