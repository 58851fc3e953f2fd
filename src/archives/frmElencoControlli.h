#pragma once
// A plain list of a check's result rows, with no print: the rows of a query over one database.

#include <QDialog>

class QLabel;
class QTableWidget;

class frmElencoControlli : public QDialog {
public:
    frmElencoControlli(const QString& titolo, const QString& database, const QString& query,
                       QWidget* parent = nullptr);

    QLabel* lblTitolo = nullptr;
    QTableWidget* lstElenco = nullptr;
};

// Shows the list modally; a query that cannot be read is named in a message.
void MostraElencoSemplice(const QString& titolo, const QString& database, const QString& query);
