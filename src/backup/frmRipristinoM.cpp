/*
 * Narrows the archive chooser to fairs, naming the archive from the number stored in the row.
 */
#include "backup/frmRipristinoM.h"

#include "base/ModuleMainForm.h"

#include <QListWidget>

frmRipristinoM::frmRipristinoM(QWidget* owner)
    : SceltaArchivio(owner, QStringLiteral("frmRipristinoM"), QStringLiteral("Scelta Manifestazione"),
                     QStringLiteral("Manifestazione da Ripristinare")) {
    ModuleMain::ImpostaForm(this);
}

// A row holding 12 gives "manif12.zip"; one without a number gives "manif0.zip".
QString frmRipristinoM::Archivio(const QListWidgetItem& voce) const {
    return QStringLiteral("manif") + QString::number(voce.data(Qt::UserRole).toInt()) + QStringLiteral(".zip");
}
