#pragma once
// Prints a tree view page by page on the system's printer: a title, then every node indented by
// its level with its picture and connecting lines, a footer and header on each page.

#include <QFont>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QRect;
class QTreeWidget;
class QTreeWidgetItem;

class CText {
public:
    // The first "<pag>" becomes the page number when printed; an empty text prints nothing.
    QString Text;
    QFont Font{QStringLiteral("Arial"), 10};
    // 0 at the left margin, 1 ending at the right margin, 2 centred on the page.
    int Alignment = 0;
};

class CPage {
public:
    int Orientation = 1;  // 1 portrait, 2 landscape
    // Centimetres.
    double TopMargin = 1.5;
    double BottomMargin = 1.5;
    double LeftMargin = 1.5;
    double RightMargin = 1.5;
    CText& Footer() { return footer_; }
    CText& Header() { return header_; }

private:
    CText footer_;
    CText header_;
};

class CPrintTreeView {
public:
    void setControl(QTreeWidget* albero);
    CPage& Page() { return page_; }
    CText& Title() { return title_; }
    bool PrintOnlyExpandedNodes = false;
    // Raised before each new page.
    std::function<void()> BeforeNewPage;

    // Prints through the printer setting (default printer, a named one, or PDF files in a
    // folder); the flag is not used. False when nothing could be printed.
    bool Stampa(bool flag = false);
    // The same on a printer the caller has set up.
    bool Stampa(QPrinter& printer);

private:
    void Testo(QPainter& p, const CText& t, int y, int pagina, const QRect& area) const;
    QTreeWidget* albero_ = nullptr;
    QFont fontNodi_;
    CPage page_;
    CText title_;
};
