#pragma once
// The choosers of a restore: a list under a title, "Conferma" (enabled once an entry is chosen)
// and "Chiudi". NomeFile answers the chosen archive's name, "" when closed without a choice.
// "Scelta Salvataggio" lists backups as "dd/mm Ore:hh:mm"; "Scelta Manifestazione" lists fairs
// by description with their number as item data.

#include <QDialog>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class SceltaArchivio : public QDialog {
    Q_OBJECT
public:
    QString NomeFile;

    void List1_Click();
    void cmdConferma_Click();
    void cmdAnnulla_Click();

    QListWidget* List1 = nullptr;
    QPushButton* cmdConferma = nullptr;
    QPushButton* cmdAnnulla = nullptr;

protected:
    SceltaArchivio(QWidget* owner, const QString& nome, const QString& titolo, const QString& intestazione);
    virtual QString Archivio(const QListWidgetItem& voce) const = 0;
};

class frmRipristino : public SceltaArchivio {
    Q_OBJECT
public:
    explicit frmRipristino(QWidget* owner = nullptr);

protected:
    QString Archivio(const QListWidgetItem& voce) const override;
};
