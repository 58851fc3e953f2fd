/*
 * Sets up a tree widget for printing and runs the print. StampaAlbero returns a configured
 * CPrintTreeView that the caller owns and can still adjust before handing it to StampaOSegnala.
 */
#include "archives/StampaAlbero.h"

#include "base/CursoreOccupato.h"
#include "base/ImageList.h"
#include "reports/CPrintTreeView.h"
#include "reports/Stampante.h"

#include <QFont>
#include <QTreeWidget>

namespace archivi {

std::unique_ptr<CPrintTreeView> StampaAlbero(QTreeWidget* albero, const QString& titolo) {
    auto stampa = std::make_unique<CPrintTreeView>();
    stampa->setControl(albero);
    // findChild gives nullptr when the tree has no image list as a direct child.
    stampa->ImageList = albero->findChild<frame::ImageList*>(QString(), Qt::FindDirectChildrenOnly);
    CPage& pagina = stampa->Page();
    pagina.TopMargin = pagina.BottomMargin = pagina.LeftMargin = pagina.RightMargin = 2;
    pagina.Footer().Text = QStringLiteral("Pag. <pag>");
    pagina.Footer().Font = QFont(QStringLiteral("Arial"), 8);
    pagina.Footer().Alignment = 2;
    stampa->Title().Text = titolo;
    QFont carattere(QStringLiteral("Times New Roman"), 14);
    carattere.setBold(true);
    carattere.setItalic(true);
    stampa->Title().Font = carattere;
    stampa->Title().Alignment = 2;
    frame::CursoreOccupato cursore;
    // This opens the nodes of the widget on screen too, and must come before the print, which
    // leaves out closed nodes.
    albero->expandAll();
    stampa->PrintOnlyExpandedNodes = true;
    return stampa;
}

void StampaOSegnala(CPrintTreeView& stampa, const QString& modulo, const QString& procedura) {
    // The title set above also names the print in the failure message.
    if (!stampa.Stampa(false))
        reports::StampaNonRiuscita(modulo, procedura, stampa.Title().Text, reports::UltimoErrore());
}

}  // namespace archivi
