/*
 * Defines the frame's shared state with its start values, and decides where a log line ends up. A
 * line goes to the session log once that has a file name, before that to the hook if one is set,
 * and otherwise to the warning output and a waiting list. ScriviRigheInSospeso moves the waiting
 * lines into the log, so it has to run after the log is opened. The two step runners turn
 * exceptions into a false answer, one noting them through Log and the other silently.
 */
#include "base/Globals.h"

#include "platform/dao/Dao.h"

#include <QDebug>

#include <vector>

using namespace Qt::StringLiterals;

bool gModalitaServer = false;
bool gModalitaDebug = false;

int gLinguaUtente = 1;
int gTipoImportazione = 0;
QString gTipoTerm = u"1"_s;
QString gComPort = u"0"_s;
QString gComSpeed = u"115200"_s;
QString gFontName = u"Ms Sans Serif"_s;
QString gFontSize = u"8"_s;
bool gFontBold = false;
bool gFontItalic = false;
QVariant gForeColor = frame::kColoreTestoPulsanti;
QVariant gBackColor = frame::kColoreSfondoPulsanti;
QString gAzienda;
bool gIOSDevice = false;
QString gPathExportApache = u" "_s;
QString gLungBarcodeArticolo = u" "_s;
QString gLungBarcodeColore = u" "_s;
QString gLungBarcodeCliente = u" "_s;
QString gLungBarcodeListino = u" "_s;
QString gLungBarcodeSerie = u" "_s;
int gNumeroCopie = 2;
QString gAddressXML;
QString gNomeXMLListini;
QString gNomeXMLAnagr;

QString gPercorsoDati = QString::fromLatin1(frame::kPercorsoDatiPredefinito);
QString gAziendaCorrente = u"  "_s;
QString gLineaCorrente = u"  "_s;
QString gTipoAzienda;
bool gSceltaLinea = false;
bool gSceltaAnnullata = false;
QString gProssimaFinestra;
QString gAziendaSelezionata;
QString gRagioneSocialeSelezionata;
QString gErroreServer;

std::unique_ptr<CLog> gLog;
QHash<QString, int> gDizionario;
qint32 gInizioCronometro = 0;

namespace frame {

namespace {
LogHook& hook() {
    // Built at first use, so it is ready even for a call made while other globals are still being
    // initialised.
    static LogHook h;
    return h;
}

struct RigaInSospeso {
    QString modulo, procedura, testo;
};

// What a start-up that fails early wrote; bounded, since a program without a log may run long.
std::vector<RigaInSospeso>& inSospeso() {
    static std::vector<RigaInSospeso> righe;
    return righe;
}
// The earliest lines are the ones kept; once the list is full, later ones reach only the warning
// output.
constexpr size_t kMassimoInSospeso = 1000;
// The one writer of session log lines.
void Scrivi(const QString& testo, const QVariantList& altri) {
    gLog->AddToLog(testo, altri);
}
}  // namespace

QString TitoloProgramma() {
    return gModalitaServer ? QStringLiteral("SRVORVELPRO") : QStringLiteral("ORVELPRO");
}

void SetLogHook(LogHook h) {
    hook() = std::move(h);
}

namespace {
LogTrattenuto* gTrattenuto = nullptr;
}  // namespace

// Holds nest: each remembers the one around it and puts it back when it ends, so they must end in
// reverse order of creation. With A around B, the end of B leaves A holding and the end of A lets
// lines through.
LogTrattenuto::LogTrattenuto() : fuori_(gTrattenuto) {
    gTrattenuto = this;
}

LogTrattenuto::~LogTrattenuto() {
    gTrattenuto = fuori_;
}

LogLibero::LogLibero() : dentro_(gTrattenuto) {
    // A null pointer lets Log write; the destructor brings back the hold that was in force.
    gTrattenuto = nullptr;
}

LogLibero::~LogLibero() {
    gTrattenuto = dentro_;
}

void Log(const QString& modulo, const QString& procedura, const QString& testo) {
    // A held line is dropped for good: it reaches neither the hook nor the waiting list.
    if (gTrattenuto) return;
    if (gLog && !gLog->fileName.isEmpty())
        Scrivi(testo, QVariantList{modulo, procedura});
    else if (hook())
        hook()(modulo, procedura, testo);
    else {
        qWarning().noquote() << modulo << procedura << testo;
        if (inSospeso().size() < kMassimoInSospeso) inSospeso().push_back({modulo, procedura, testo});
    }
}

void ScriviRigheInSospeso() {
    if (!gLog || gLog->fileName.isEmpty()) return;
    std::vector<RigaInSospeso> righe;
    // Swapping empties the shared list before writing, so a second call doesn't repeat these
    // lines.
    righe.swap(inSospeso());
    for (const RigaInSospeso& r : righe) Scrivi(r.testo, QVariantList{r.modulo, r.procedura});
}

bool Annota(const QString& testo) {
    // Needs only the log object: a hold doesn't stop this line, and the file name isn't checked.
    if (!gLog) return false;
    Scrivi(testo, {});
    return true;
}

// Repeats the initial values from the definitions above, so a changed default must be changed in
// both places.
void ResetGlobals() {
    gModalitaServer = false;
    gModalitaDebug = false;

    gLinguaUtente = 1;
    gTipoImportazione = 0;
    gTipoTerm = u"1"_s;
    gComPort = u"0"_s;
    gComSpeed = u"115200"_s;
    gFontName = u"Ms Sans Serif"_s;
    gFontSize = u"8"_s;
    gFontBold = false;
    gFontItalic = false;
    gForeColor = kColoreTestoPulsanti;
    gBackColor = kColoreSfondoPulsanti;
    gAzienda.clear();
    gIOSDevice = false;
    gPathExportApache = u" "_s;
    gLungBarcodeArticolo = u" "_s;
    gLungBarcodeColore = u" "_s;
    gLungBarcodeCliente = u" "_s;
    gLungBarcodeListino = u" "_s;
    gLungBarcodeSerie = u" "_s;
    gNumeroCopie = 2;
    gAddressXML.clear();
    gNomeXMLListini.clear();
    gNomeXMLAnagr.clear();

    gAziendaCorrente = u"  "_s;
    gLineaCorrente = u"  "_s;
    gTipoAzienda.clear();
    gSceltaLinea = false;
    gSceltaAnnullata = false;
    gProssimaFinestra.clear();
    gAziendaSelezionata.clear();
    gRagioneSocialeSelezionata.clear();
    gErroreServer.clear();

    gLog.reset();
    // Lines still waiting are discarded, so they can't turn up in a log opened later.
    inSospeso().clear();
    gDizionario.clear();
    gInizioCronometro = 0;
}

bool Prova(const QString& modulo, const QString& procedura, const std::function<void()>& passo) {
    try {
        passo();
        return true;
    } catch (const dao::Error& e) {
        // The database error is caught apart from the rest because its number goes into the note.
        Log(modulo, procedura, QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description()));
    } catch (const std::exception& e) {
        Log(modulo, procedura, QStringLiteral("ERRORE : %1").arg(QString::fromUtf8(e.what())));
    }
    return false;
}

// Only the exception is swallowed: lines the step itself logs are still written, and a thrown type
// outside std::exception passes on to the caller.
bool ProvaMuta(const std::function<void()>& passo) {
    try {
        passo();
        return true;
    } catch (const std::exception&) {
        // The caller has said this failure changes nothing it needs.
    }
    return false;
}

}  // namespace frame
