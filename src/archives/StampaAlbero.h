#pragma once
// The page of the archives' tree prints.

#include <QString>

#include <memory>

class CPrintTreeView;
class QTreeWidget;

namespace archivi {

// A print of the tree with the tree's pictures (the image list the tree holds as its child): 2 cm margins, "Pag. <pag>" centred at the foot, the title centred in bold
// italic; every node opened, and only open nodes printed.
std::unique_ptr<CPrintTreeView> StampaAlbero(QTreeWidget* albero, const QString& titolo);

// Prints the tree; a print that fails is told to the user with its reason, as every print's is.
void StampaOSegnala(CPrintTreeView& stampa, const QString& modulo, const QString& procedura);

}  // namespace archivi
