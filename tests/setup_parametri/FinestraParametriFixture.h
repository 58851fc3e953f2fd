#pragma once
// The general-parameters window opened as the fairs window opens it, with ways to seed and read
// the stored parameters and ledger accounts.

#include "ParametriFixture.h"

#include "model/Mastri.h"
#include "model/ModuleMainParametri.h"
#include "setup/frmParametri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>
#include <memory>

inline const QString kMastri = "MastriPerAzienda/Manifestazione";

class FinestraParametriTest : public ParametriTest {
protected:
    // As the fairs window opens it: the parameters loaded, then the window.
    std::unique_ptr<frmParametri> Apri() {
        ModuleMain::CaricaParametriGenerali(CodiceManifestazioneSelezionata, gAziendaSelezionata);
        auto f = std::make_unique<frmParametri>();
        f->Form_Load();
        return f;
    }
    void Conto(const QString& azienda, int manif, const QString& codice, const QString& linea,
               const QString& descrizione, const QString& serie, int numero) {
        exec(QString("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(dao::Database::quoteName(kMastri)),
             {azienda, manif, codice, linea, descrizione, serie, numero});
    }
    QStringList Conti(const QString& azienda = "01") const {
        return rows(kMastri, "Mastro, '[' || Linea || ']', DescrizioneMastro, Serie, NumeroPartenza",
                    "Azienda = ? AND Manifestazione = ?", "Mastro, Linea", {azienda, fiera});
    }
    static void Cella(frmParametri& f, int riga, int colonna, const QString& testo) {
        f.DBGrid1->item(riga, colonna)->setText(testo);
    }
    // The stored parameters of a company in the fair, as the loader reads them.
    ParametriGenerali Memorizzati(const QString& azienda) {
        ModuleMain::CaricaParametriGenerali(fiera, azienda);
        ParametriGenerali p = gParametriGenerali;
        return p;
    }
    // How many general-parameter rows are stored.
    int RigheParametri() const {
        return db().scalar("SELECT count(*) FROM [ParametriPerAzienda/Manifestazione]").toInt();
    }
    void Memorizza(const QString& azienda, const std::function<void(ParametriGenerali&)>& imposta) {
        ParametriGenerali p;
        p.CodiceAzienda = azienda;
        p.Manifestazione = fiera;
        imposta(p);
        p.Update();
        gDbCondiviso.close();
    }
};
