/*
 * Prints a list through three Stampa overloads, each handing on to the next: printer setting,
 * given printer, then the surface, where the drawing is done. The surface's cursor and current
 * font are shared by all the steps, so their order matters.
 */
#include "reports/CPrintListView.h"

#include "reports/MPrintFunctions.h"
#include "reports/Stampante.h"
#include "reports/SuperficieStampa.h"

#include <QPagedPaintDevice>
#include <cmath>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace MPrintFunctions;

void CPrintListView::setControl(QTreeWidget* lista) {
    lista_ = lista;
    if (lista) {
        fontRighe_ = lista->font();
        fontIntestazione_ = lista->font();
    }
}

bool CPrintListView::Stampa(bool) {
    return reports::Stampa(title_.Text.isEmpty() ? u"Elenco"_s : title_.Text, u"CPrintListView"_s,
                           [this](QPagedPaintDevice& printer) { return Stampa(printer); });
}

bool CPrintListView::Stampa(QPagedPaintDevice& printer) {
    SuperficieStampante s(printer);
    return Stampa(s);
}

bool CPrintListView::Stampa(SuperficieStampa& s) {
    stampate_ = 0;
    if (!lista_) return false;
    ImpostaPagina(s, page_);
    const double L = Twips(page_.LeftMargin), R = Twips(page_.RightMargin);
    const double T = Twips(page_.TopMargin), B = Twips(page_.BottomMargin);
    // Ends with the rows' font set, because the loop below prints in whatever font is current.
    auto intestazioni = [&] {
        ImpostaFontStampante(s, fontIntestazione_);
        StampaIntestazioneColonne(s, *lista_, L);
        ImpostaFontStampante(s, fontRighe_);
    };

    s.CurrentY = 0;
    StampaTesto(s, page_.Header(), L, R);
    s.CurrentX = L;
    s.CurrentY = T;
    StampaTesto(s, title_, L, R);
    // Half a centimetre of space under the title, at 567 twips to the centimetre.
    s.CurrentY += 283.5;
    intestazioni();
    for (int i = 0; i < lista_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem& riga = *lista_->topLevelItem(i);
        if (PrintOnlySelectedItems && !riga.isSelected()) continue;
        const double rh = std::round(AltezzaRiga(riga, *lista_));
        if (!SpazioSufficiente(s, rh, B)) {
            // The page change may leave the header's font set and puts the cursor at the top
            // margin, so the headings must follow before the row.
            CambiaPagina(s, page_, rh, BeforeNewPage);
            intestazioni();
        }
        StampaRigaListView(s, riga, *lista_, L);
        ++stampate_;
    }
    s.CurrentY = s.ScaleHeight() - B;
    StampaTesto(s, page_.Footer(), L, R);
    return s.EndDoc();
}
