#pragma once
// The Palm order file chooser: the order files of the Palm export folder, one row each (file,
// operator, date); the user confirms one or closes.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

class frmPalmOrdini : public QDialog {
    Q_OBJECT

public:
    explicit frmPalmOrdini(QWidget* parent = nullptr);

    // Items "name|operator|date|full path". One item is chosen at once, without showing the
    // window; otherwise the window is shown modally. Answers the chosen full path, or empty.
    QString SelezioneOrdine(const QStringList& filesColl);

    // The key (full path) of the confirmed item; empty when nothing was chosen.
    QString selectedItem;

    void cmdConferma_Click();
    void cmdCancel_Click();

    QLabel* lblTitolo = nullptr;
    QTreeWidget* LV = nullptr;
    QPushButton* cmdConferma = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void AdattaColonne();
};
