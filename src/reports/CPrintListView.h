#pragma once
// Prints a list view (a QTreeWidget in report mode: column headings and one row per item) page
// by page on the system's printer: header, title, column headings, rows; on each new page the
// header and the headings again, the footer at the bottom of every page.

#include "reports/CPrintTreeView.h"

#include <QFont>

#include <functional>

class QPainter;
class QPrinter;
class QTreeWidget;

class CPrintListView {
public:
    // The list to print; its font becomes both the headings' and the rows' font.
    void setControl(QTreeWidget* lista);
    CPage& Page() { return page_; }
    CText& Title() { return title_; }
    // The headings' font, which the caller may change.
    QFont& FontIntestazione() { return fontIntestazione_; }
    // Raised before each new page.
    std::function<void()> BeforeNewPage;

    // Prints through the printer setting (default printer, a named one, or PDF files in a
    // folder); no dialog is shown, the flag is not used. False when nothing could be printed.
    bool Stampa(bool dialogo = false);
    // The same on a printer the caller has set up.
    bool Stampa(QPrinter& printer);

private:
    QTreeWidget* lista_ = nullptr;
    QFont fontIntestazione_;
    QFont fontRighe_;
    CPage page_;
    CText title_;
};
