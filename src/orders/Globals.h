#pragma once
// Globals of order entry.

#include "orders/ComboAziende.h"
#include "orders/ListinoArticolo.h"
#include "orders/ModuloOrdine.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The lookup lists of each company of the active fair, and those of the current company.
extern ComboAziende gComboAziende;
extern std::shared_ptr<ComboAzienda> gComboAziendaCorrente;

// The price list the order editor, the line dialog and the confirmation last looked up.
extern ListinoArticolo gListinoArticolo;
// The price rows last listed by ModuloOrdine::ElencoPrezziArticolo: element k for line k, element
// 0 for none.
extern std::vector<RigaPrezzo> gRigaPrezzo;

// State of the order being worked on, shared by the order window, its saving and numbering, the
// customer dialogs and the order download.
extern QString gModoOrdine;  // "ADD", "VAR" or "DEL"
extern int gClienteSerialOrdine;  // 0 = none
extern int gClienteSerialCaricato;
extern QString gClienteMastroOrdine;
extern QString gClienteCodiceOrdine;
extern QString gClienteLineaOrdine;
extern QString gClassificazioneOrdine;
extern QString gAgenteOrdine;
extern QString gUmAreaOrdine;
extern QString gDestinazioneOrdine;
extern QString gSerieOrdine;
extern int gNumeroOrdine;
extern QString gDataOrdine;  // "yyyymmdd"
extern QDateTime gDataCreazioneOrdine;
extern bool gScaricoInCorso;

// What the order window's last save did, for the server pass: the key it stored the order under,
// or that a busy database stopped it (nothing stored, the order may be tried again later).
struct EsitoSalvataggio {
    bool registrato = false;
    bool bloccato = false;
    QString serie;
    qint32 numero = 0;
};
extern EsitoSalvataggio gUltimoSalvataggio;

namespace orders {

// Puts every global of this folder back to its start value (tests).
void ResetGlobals();

}  // namespace orders
