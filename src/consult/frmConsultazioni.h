#pragma once
// The consultations' window: the function menu on the left, the fair or fairs consulted, and one
// panel per function shown one at a time.

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>

class QLabel;
class QToolButton;

namespace consult {

// What a menu entry does for a company type (nullopt: no company under the current code), as a
// plan the window carries out.
struct PianoVoce {
    bool passoAzienda = false;  // the company dialog runs first
    bool rifiutata = false;     // "OPZIONE NON DISPONIBILE", nothing else
    QString unitaHit1, unitaHit2;  // Hit Parade unit options 1 and 2, caption and value
    QString unitaAnalisi;          // order-analysis unit option 1
    bool ridotta = false;  // clothing maker: the elaboration choices hidden, their first options taken
    QString pannello;      // the panel shown, empty for none
};
// Entries 6 and 8 take the type of the company current before the click; entries 0, 1 and 7 that
// of the company the dialog chose.
PianoVoce PianoMenu(int voce, std::optional<int> tipologia);

}  // namespace consult

class frmConsultazioni : public QDialog {
    Q_OBJECT
public:
    explicit frmConsultazioni(QWidget* parent = nullptr);
    ~frmConsultazioni() override;

    // Opens the window modally over its owner and releases it afterwards.
    static void Apri(QWidget* proprietario);
    // The main menu's consultation entry opens this window.
    static void Registra();

    void Form_Load();
    void ShowDocument();
    void Form_Resize();
    void Form_QueryUnload();
    void Form_Unload();
    void Form_Terminate();
    void lblFunz_Click(int indice);
    // The pointer over a menu button, or over the background (nullptr).
    void EvidenziaPulsante(QToolButton* pulsante = nullptr);

    // The plan of the last entry that got past its company step.
    const consult::PianoVoce& UltimoPiano() const { return piano_; }

    std::array<QToolButton*, 10> lblFunz{};
    QLabel* lblLeft = nullptr;
    QLabel* lblTop = nullptr;
    QLabel* lblTop1 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblManifestazioneAttiva = nullptr;
    // picHitParade, picReport, picRistampa, PicArticoliNonScelti, picPresenze, PicGiacenze, PicClasse
    std::array<QWidget*, 7> pannelli{};
    // The preparation a menu entry runs for a panel built by its own file, by the panel's name:
    // true shows the panel. An entry whose panel has none says "OPZIONE NON DISPONIBILE".
    std::map<QString, std::function<bool()>> Preparazioni;
    // A panel's "Chiudi": hidden, and the window refreshed.
    void ChiudiPannello(QWidget* pannello);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    bool PannelloVisibile(bool ancheNonScelti = true) const;
    void Aggiorna();
    // The fair label: the chosen-fairs text, one line for each carriage return.
    void MostraFiere(const QString& titolo);
    bool PassoAzienda();
    void Chiudi();
    QToolButton* acceso_ = nullptr;
    consult::PianoVoce piano_;
    bool chiusa_ = false;
};
