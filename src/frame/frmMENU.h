#pragma once
// The main menu: a picture with seven hot spots, each opening one section window modally. The
// whole desktop session runs inside it; the server program loads it hidden and runs its pass
// from it.

#include "model/ModuleMainRipara.h"  // ModuleMain::RiparaDatabase, run by the menu's repair

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QToolButton;
class ImmagineMenu;

class frmMENU : public QDialog {
    Q_OBJECT

public:
    // The seven entries, top to bottom.
    enum Voce {
        Manifestazioni,
        Archivi,
        Ordini,
        Consultazioni,
        Esportazione,
        Configurazione,
        GestioneDatabase
    };
    static constexpr int kVoci = 7;

    // Opens a section window modally with the menu as owner. The section windows are opened
    // through this one table; an entry without a window is shown disabled.
    using Apertura = std::function<void(QWidget* proprietario)>;
    static void RegistraFinestra(Voce voce, Apertura apertura);
    static bool FinestraDisponibile(Voce voce);
    // The fairs window in activation-only mode, offered when no fair is active.
    static void RegistraRipristinoManifestazione(std::function<void()> ripristino);
    // One pass of the server over the upload folder: true to go on, false to stop.
    static void RegistraPassoServer(std::function<bool()> passo);
    // What the server keeps loaded for its whole run (the hidden order window): made before its
    // first pass, released after its last.
    static void RegistraAvvioServer(std::function<void()> avvio, std::function<void()> fine);
    static void AvviaServer();
    static void FermaServer();

    explicit frmMENU(QWidget* parent = nullptr);
    ~frmMENU() override;

    // Initialisation: the first use of the application object, the settings copied into the
    // globals, the session log, the current company, the dictionary and the layout. Throws when
    // the application cannot come alive; the start routine then ends the program.
    void Form_Initialize();
    // Set-up, banner and version, the active-fair check and the expiry warning. Answers false
    // when no fair is active and the program must end.
    bool Form_Load();
    // Session end: releases the application object and closes the log.
    void Form_QueryUnload();

    void Apri(Voce voce);
    void label1_Click() { Apri(Configurazione); }
    void Label2_Click() { Apri(Manifestazioni); }
    void Label3_Click() { Apri(Archivi); }
    void Label4_Click() { Apri(Ordini); }
    void Label5_Click() { Apri(Consultazioni); }
    void Label6_Click() { Apri(Esportazione); }
    void Label7_Click() { Apri(GestioneDatabase); }
    // The hidden repair of every database: Shift with the right button on the picture.
    void Image3_MouseDown(Qt::MouseButton bottone, Qt::KeyboardModifiers tasti);

    bool executeAsServer();

    bool EdizioneMobile() const { return mobile_; }
    // One hot spot per entry: the mobile edition's picture has them in the left column, the
    // other in the right one.
    QToolButton* HotSpot(Voce voce) const { return hotSpot_[voce]; }
    int ColonnaHotSpot(Voce voce) const;

    QLabel* Image1 = nullptr;           // the banner
    ImmagineMenu* ImageHome = nullptr;  // the menu picture
    QLabel* Label8 = nullptr;           // the version
    QLabel* Image3 = nullptr;           // carries the repair gesture

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter opens the entry that has the focus, as the space bar does; Escape asks before the
    // program ends.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void ScegliLayout();
    std::array<QToolButton*, kVoci> hotSpot_{};
    class QGridLayout* grigliaHotSpot_ = nullptr;
    bool mobile_ = false;
    bool chiuso_ = false;
};
