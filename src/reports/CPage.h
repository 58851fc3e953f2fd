#pragma once
// The page set-up of one print: margins, paper, orientation, a header and a footer on every page.

#include "reports/CText.h"

class CPage {
public:
    // Paper and orientation start as the system printer's are now.
    CPage();
    int Orientation = 1;  // 1 portrait, 2 landscape
    int PaperSize = 9;    // the printer's paper code: 9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal
    // Centimetres.
    double TopMargin = 1.5;
    double BottomMargin = 1.5;
    double LeftMargin = 1.5;
    double RightMargin = 1.5;
    CText& Footer() { return footer_; }
    CText& Header() { return header_; }
    const CText& Footer() const { return footer_; }
    const CText& Header() const { return header_; }

private:
    CText footer_;
    CText header_;
};
