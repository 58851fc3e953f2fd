#pragma once
// "Scelta Manifestazione": the fairs whose archives were found; NomeFile answers "manif" + the
// chosen fair's number + ".zip".

#include "backup/frmRipristino.h"

class frmRipristinoM : public SceltaArchivio {
    Q_OBJECT
public:
    explicit frmRipristinoM(QWidget* owner = nullptr);

protected:
    QString Archivio(const QListWidgetItem& voce) const override;
};
