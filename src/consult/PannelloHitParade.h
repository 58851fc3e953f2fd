#pragma once
// The Hit Parade panel of the consultation window: how the ordered articles are ranked and which
// orders count; "Conferma" shows the ranking.

#include <QWidget>

#include <array>
#include <map>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class frmConsultazioni;

namespace consult {

struct PianoVoce;

class PannelloHitParade : public QWidget {
    Q_OBJECT
public:
    // Built inside the window's panel `picHitParade`; menu entry 0 prepares and shows it.
    PannelloHitParade(frmConsultazioni& finestra, QWidget* pannello);

    // The set-up of menu entry 0 for the plan of the company chosen.
    void Prepara(const PianoVoce& piano);
    // The order dates of the source, oldest first.
    void PreparaHitParade();
    void cmdOK_Click();
    void cmdCancel_Click();

    std::array<QRadioButton*, 7> optElab{};
    std::array<QRadioButton*, 3> optTipoElab{};
    std::array<QRadioButton*, 4> optTipoHit{};
    std::array<QRadioButton*, 3> optOrdinamento{};
    std::map<int, QRadioButton*> optLayout;  // 0, 1 and 8
    QListWidget* ListLinee = nullptr;
    QComboBox* cmbDataDa1 = nullptr;
    QComboBox* cmbCollezioni = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2_0 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame2_1 = nullptr,
              *FrameLinee = nullptr, *frameData = nullptr, *frameCollezioni = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    frmConsultazioni& finestra_;
    QWidget* pannello_;
    int tipologia_ = 0;
};

// The value of an option: its Italian caption kept as Tag, trimmed and upper-cased.
QString ValoreOpzione(const QRadioButton* b);

}  // namespace consult
