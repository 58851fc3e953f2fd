#pragma once
// The order-analysis panel of the consultation window: grouping, unit family, article text and
// line; "Conferma" shows the analysis.

#include <QWidget>

#include <array>

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class frmConsultazioni;

namespace consult {

struct PianoVoce;

class PannelloAnalisi : public QWidget {
    Q_OBJECT
public:
    // Built inside the window's panel `picReport`; menu entry 1 prepares and shows it.
    PannelloAnalisi(frmConsultazioni& finestra, QWidget* pannello);

    void Prepara(const PianoVoce& piano);
    void Command2_Click();
    void Command1_Click();

    std::array<QRadioButton*, 6> optReport{};
    std::array<QRadioButton*, 5> optRTipoElab{};
    QRadioButton* optLayout2 = nullptr;  // "Codice Articolo"
    QRadioButton* optLayout3 = nullptr;  // "Descrizione Articolo"
    QListWidget* ListLinee1 = nullptr;
    QGroupBox *Frame8 = nullptr, *Frame7 = nullptr, *Frame14 = nullptr, *FrameLinee1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    frmConsultazioni& finestra_;
    QWidget* pannello_;
};

}  // namespace consult
