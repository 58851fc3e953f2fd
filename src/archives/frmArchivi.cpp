#include "archives/frmArchivi.h"
#include "archives/VociLista.h"

#include "archives/ListeAzienda.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "frame/frmMENU.h"
#include "model/CORVEL.h"
#include "model/ModuleMainParametri.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<frmArchivi>& Ultima() {
    static QPointer<frmArchivi> finestra;
    return finestra;
}

}  // namespace

frmArchivi* frmArchivi::Aperta() {
    return Ultima();
}

frmArchivi::frmArchivi(QWidget* parent) : QDialog(parent) {
    Ultima() = this;
    setObjectName(QStringLiteral("frmArchivi"));
    setWindowTitle(QStringLiteral("Archivi"));
    cmbAzienda = frame::Controllo<QComboBox>(this, QStringLiteral("cmbAzienda"));
    lblAzienda = frame::Etichetta(this, QStringLiteral("lblAzienda"), QStringLiteral("Azienda"), cmbAzienda);
    auto* picClienti = frame::Controllo<QGroupBox>(this, QStringLiteral("picClienti"));
    picClienti->setTitle(QStringLiteral("Clienti"));
    cmdVariazioneCliente = frame::Pulsante(picClienti, QStringLiteral("ImageCli_0"), QStringLiteral("Variazione Cliente"));
    cmdNuovoCliente = frame::Pulsante(picClienti, QStringLiteral("ImageCli_1"), QStringLiteral("Nuovo Cliente"));
    auto* pc = new QVBoxLayout(picClienti);
    pc->addWidget(cmdVariazioneCliente);
    pc->addWidget(cmdNuovoCliente);
    cmdChiudi = frame::Pulsante(this, QStringLiteral("cmdChiudi"), QStringLiteral("Chiudi"));
    auto* testa = new QHBoxLayout();
    testa->addWidget(lblAzienda);
    testa->addWidget(cmbAzienda, 1);
    auto* basso = new QHBoxLayout();
    basso->addStretch(1);
    basso->addWidget(cmdChiudi);
    auto* l = new QVBoxLayout(this);
    l->addLayout(testa);
    l->addWidget(picClienti);
    l->addStretch(1);
    l->addLayout(basso);
    setMinimumWidth(480);
    connect(cmbAzienda, &QComboBox::currentIndexChanged, this, [this] {
        if (!caricamento_) cmbAzienda_Click();
    });
    connect(cmdVariazioneCliente, &QPushButton::clicked, this, [this] { ImageCli_Click(0); });
    connect(cmdNuovoCliente, &QPushButton::clicked, this, [this] { ImageCli_Click(1); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { reject(); });
    CostruisciPannelliArticoli();
    CostruisciCaricamenti();
    CostruisciPannelloImportazione();
}

void frmArchivi::Apri(QWidget* proprietario) {
    frmArchivi finestra(proprietario);
    finestra.Form_Load();
    ModuloFinestre::EseguiModale(finestra);
}

void frmArchivi::Registra() {
    frmMENU::RegistraFinestra(frmMENU::Archivi, [](QWidget* proprietario) { Apri(proprietario); });
}

void frmArchivi::Form_Load() {
    ModuleMain::ImpostaForm(this);
    caricamento_ = true;
    cmbAzienda->clear();
    try {
        if (auto fiera = gApplicazione->Manifestazione()) {
            auto& voci = fiera->AziendeManifestazione();
            for (int i = 1; i <= voci.Count(); ++i) {
                const QString codice = voci.Item(i)->codice.trimmed();
                if (cmbAzienda->findData(codice) >= 0) continue;
                auto a = gApplicazione->Aziende().Item(codice);
                cmbAzienda->addItem(a ? a->ragioneSociale.trimmed() : codice, codice);
            }
        }
    } catch (const std::exception& e) {
        // The list stays as far as it was filled; the window still opens on what it holds.
        frame::Log(QStringLiteral("frmArchivi"), QStringLiteral("Form_Load"), QString::fromUtf8(e.what()));
    }
    int scelta = cmbAzienda->findData(gAziendaCorrente.trimmed());
    if (scelta < 0 && cmbAzienda->count() > 0) scelta = 0;
    cmbAzienda->setCurrentIndex(scelta);
    caricamento_ = false;
    if (scelta >= 0) cmbAzienda_Click();
}

void frmArchivi::cmbAzienda_Click() {
    if (cmbAzienda->currentIndex() < 0) return;
    gAziendaCorrente = cmbAzienda->currentData().toString();
    SetObjAzienda();
    ArchivioArticoli();
    CaricaColoriSerie();
}

void frmArchivi::SetObjAzienda() {
    ModuleMain::CaricaParametri();
    archivi::CostruisciListeAziendaCorrente();
}

void frmArchivi::ImageCli_Click(int indice) {
    if (indice == 0) {
        frmSearchClient ricerca(this);
        ricerca.Mostra();
        if (archivi::Ditta(gAziendaCorrente, QStringLiteral("GRELDANO"))) return;
        if (ricerca.ClienteSerial == 0) return;
        frmNewClient scheda(this);
        scheda.ClienteSerial = ricerca.ClienteSerial;
        scheda.MODIFICA = true;
        scheda.Mostra();
    } else if (indice == 1) {
        frmNewClient scheda(this);
        scheda.Mostra();
    }
}
