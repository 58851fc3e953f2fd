#pragma once
// The order window's company (customer C100001 with destination A, articles ART1 and ART2 priced
// in area 001, agents 01ABC and 01DEF) with colours and a printer folder, and ways to hand the
// order builder one download group as the download driver does.

#include "orderentry/FinestraFixture.h"

#include "base/Globals.h"
#include "exchange/scarico/RigheScarico.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "model/Globals.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orders/Scarico.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QFile>

class ScaricoOrdineTest : public FinestraTest {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        QDir().mkpath(root() + "/c/STAMPE");
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        colore("ART1", "ROSSO", "A", "1");
        colore("ART1", "         123", "B", "2");
        colore("ART2", "BLU", "C", "3");
        // Prices by colour type and cost code, as the colours above have them.
        prezzo("A1", 1, "10", "A", "1");
        prezzo("A1", 1, "11", "B", "2");
        prezzo("A1", 2, "20", "C", "3");
        parametri(0, false);
        gScaricoInCorso = true;
        gRigheScarico.assign(1, RigaScarico());
    }
    void TearDown() override {
        frmOrdine::RilasciaFinestraServer();
        gModalitaServer = false;
        FinestraTest::TearDown();
    }

    void colore(const QString& articolo, const QString& colore, const QString& tipo, const QString& costo) const {
        inAzienda("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES (?, ?, ?, ?)",
                  {articolo, colore, tipo, costo});
    }

    // The company's general parameters in the fair.
    void parametri(int cntColore, bool cntArea) {
        ParametriGenerali p;
        p.CodiceAzienda = "01";
        p.Manifestazione = fiera;
        p.CntArticoloColore = qint16(cntColore);
        p.CntAreaVendita = cntArea;
        p.Update();
        gDbCondiviso.close();
    }

public:
    // One download row as the driver stages it.
    static void scelta(qint32 serial, const QString& colore, const QString& tipoQta, const QString& qta,
                       const QString& serie = QString()) {
        RigaScarico r;
        r.SerialArticolo = serial;
        r.Colore = Campo(colore, 12);
        r.TipoQta = Campo(tipoQta, 2);
        r.Qta = qta;
        r.Serie = Campo(serie, 7);
        gRigheScarico.push_back(r);
    }

protected:
    // The window of the server program, or a desktop one, set for a group of customer C100001 in
    // sales area 001, first order of its download.
    frmOrdine& server() {
        gModalitaServer = true;
        frmOrdine* f = frmOrdine::FinestraServer();
        prepara(*f);
        return *f;
    }
    frmOrdine& desktop() {
        frmOrdine& f = apri();
        prepara(f);
        return f;
    }
    void prepara(frmOrdine& f) const {
        f.Scarico.Azzera(gModalitaServer);
        f.Scarico.NumeroAziendeScarico = 1;
        f.Scarico.ClienteOrdineScarico = "C100001  ";
        f.Scarico.AreaOrdineScarico = "001";
    }

    QStringList righeSalvate() const {
        auto db = azienda();
        return testsupport::queryRows(db,
                                      "SELECT Riga, Articolo, Colore, TipoColore, CodiceCosto, Qta, UM, Prezzo FROM "
                                      "RigheOrdiniFiera ORDER BY Numero, Riga");
    }
    // The grid's filled lines: columns 0 to 9 and 11 joined by "|".
    static QStringList griglia(frmOrdine& f) {
        QStringList out;
        const auto& g = f.Righe();
        for (int r = 1; r < g.Rows() && !g.TextMatrix(r, Griglia::colRiga).isEmpty(); ++r) {
            QStringList c;
            for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) c << g.TextMatrix(r, k);
            out << c.join('|');
        }
        return out;
    }

    static QString testoPdf(const QString& pdf) { return testsupport::TestoPdf(pdf); }
    QStringList pdf() const { return QDir(root() + "/c/STAMPE").entryList({"*.pdf"}, QDir::Files); }
};
