#pragma once
// Prints a list view (a QTreeWidget in report mode: column headings and one row per item) page
// by page: the page header on every page, the title on the first, the column headings on every
// page, the rows, and the footer at the foot of every page.

#include "reports/CPage.h"

#include <QFont>

#include <functional>

class QPagedPaintDevice;
class QTreeWidget;
class SuperficieStampa;

class CPrintListView {
public:
    // The list to print; its font becomes both the rows' and the headings' font.
    void setControl(QTreeWidget* lista);
    QTreeWidget* Control() const { return lista_; }
    CPage& Page() { return page_; }
    CText& Title() { return title_; }
    // The headings' and the rows' fonts, which the caller may change after setControl.
    QFont& FontIntestazione() { return fontIntestazione_; }
    QFont& FontItem() { return fontRighe_; }
    bool PrintOnlySelectedItems = false;
    // Rows printed by the last print.
    int PrintedItems() const { return stampate_; }
    int CurrentPage() const { return 0; }
    // Raised when a page is full, before its footer.
    std::function<void()> BeforeNewPage;

    // Prints through the printer setting (default printer, a named one, or PDF files in a
    // folder); no dialog is shown, the flag is not used. False when nothing could be printed.
    bool Stampa(bool dialogo = false);
    // The same on a printer the caller has set up, or on any print surface.
    bool Stampa(QPagedPaintDevice& printer);
    bool Stampa(SuperficieStampa& superficie);

private:
    QTreeWidget* lista_ = nullptr;
    QFont fontIntestazione_;
    QFont fontRighe_;
    CPage page_;
    CText title_;
    int stampate_ = 0;
};
