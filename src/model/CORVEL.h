#pragma once
// The application object: the one root through which every part of the system reaches the
// settings, the selling companies, the fairs and the active fair. It builds itself on first use.

#include "base/FileINI.h"
#include "model/Aziende.h"
#include "model/Manifestazioni.h"
#include "model/mastro.h"
#include "model/parametri.h"

#include <QString>

#include <memory>

// Stopwatch on the system's tick count.
class Cronometro {
public:
    void inizio();
    void Fine();
    // End minus start in milliseconds, written with the picture "##0,000" of the user's locale;
    // throws std::overflow_error when the difference does not fit 32 bits.
    QString Durata() const;

    qint64 Inizio = 0;
    qint64 FineTick = 0;
};

class CORVEL {
public:
    // Writes nothing: the settings are kept by SalvaImpostazioni, which the release calls.
    ~CORVEL();
    CORVEL(const CORVEL&) = delete;
    CORVEL& operator=(const CORVEL&) = delete;

    int Lingua = 0;

    // The customer search key: letters to capitals, digits, blanks and '@' kept, the rest dropped,
    // padded with blanks to 80 characters.
    static QString GETKEYRAG(const QString& Stringa);

    ::FileINI& FileINI() { return *fileIni_; }
    ::Aziende& Aziende() { return *aziende_; }
    // The start-up company; nullptr when the chosen code is no company.
    std::shared_ptr<::Azienda> Azienda() const { return azienda_; }
    ::Manifestazioni& Manifestazioni();
    // The active fair, found again at every call; nullptr when none.
    std::shared_ptr<::Manifestazione> Manifestazione();
    bool IsManifestazioneAttiva() const { return attiva_; }
    // Writes the settings, with the start-up company as the company to open next time.
    void SalvaImpostazioni();
    // The message naming the configuration database and the engine's error when that file is
    // damaged; empty when it is sound or missing. Nothing works on a damaged one.
    const QString& ConfigurazioneDanneggiata() const { return configurazioneDanneggiata_; }
    // The message, in the user's language, naming the configuration or terminal database that is
    // another program's (it lacks its kind's tables); empty when none is. It was left unchanged.
    QString DatabaseEstraneo() const;
    ::Cronometro& Cronometro() { return cronometro_; }
    ::mastro& mastro() { return *mastro_; }
    ::parametri& parametri() { return *parametri_; }

    // The replicated working environment of the companies: not available here, each reports so
    // and answers false.
    bool CreaAmbiente();
    bool ImportaDati();
    bool EsportaDati();
    void ExportaDati() {}

    // Kept for callers of the older interface; they do nothing.
    void RecoverDataBase() {}
    void CompressDataBase() {}
    void Salvataggio() {}
    void RipristinoSalvataggio() {}

private:
    friend class ApplicazioneGlobale;
    CORVEL() = default;
    void Costruisci();

    std::unique_ptr<::FileINI> fileIni_;
    std::unique_ptr<::Aziende> aziende_;
    std::shared_ptr<::Azienda> azienda_;
    std::unique_ptr<::Manifestazioni> manifestazioni_;
    std::shared_ptr<::Manifestazione> manifestazione_;
    std::unique_ptr<::mastro> mastro_;
    std::unique_ptr<::parametri> parametri_;
    ::Cronometro cronometro_;
    bool attiva_ = false;
    QString configurazioneDanneggiata_;
    QString estraneo_;  // file name of a database that is another program's
    bool estraneoTerminale_ = false;
};

// Holds the one application object; any use while it is empty builds one. During construction it
// already stands for the instance being built, so nothing started from there builds a second.
class ApplicazioneGlobale {
public:
    CORVEL* operator->() { return &get(); }
    CORVEL& operator*() { return get(); }
    CORVEL& get();
    // Saves the settings and releases the object; the next use builds a fresh one. Where the
    // program ends it calls this: the holder's own destruction at exit writes nothing.
    void Rilascia();
    bool Esiste() const { return static_cast<bool>(istanza_); }

private:
    std::unique_ptr<CORVEL> istanza_;
};

extern ApplicazioneGlobale gApplicazione;

namespace model {
// The active fair of the application object; nothing when none is active or the object cannot
// be built (no configuration database).
std::shared_ptr<::Manifestazione> FieraAttiva();
}  // namespace model

namespace ModuleMain {
// Company type text of a company type: "LANIFICIO", "FILATURA" or "ABBIGLIAMENTO".
QString TestoTipologia(int tipologia);
}  // namespace ModuleMain
