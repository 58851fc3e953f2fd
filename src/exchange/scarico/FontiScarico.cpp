#include "exchange/scarico/FontiScarico.h"

#include "base/Controlli.h"
#include "base/Traduzione.h"
#include "base/Globals.h"
#include "exchange/NumeroScambio.h"
#include "exchange/scarico/RicevitoreSeriale.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/scarico/frmControlloDenso.h"
#include "exchange/scarico/frmPalmOrdini.h"
#include "orderentry/frmOrdine.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

constexpr int kLarghezzaQta = 5;
constexpr int kLunghezzaRigaDenso = 61;  // the last field, the operator, ends at 61
constexpr int kMassimoAvviso = 20;  // refused lines named in the warning; the log has them all

QString g_filePalmScelto;

// Lines of a text file: UTF-8 when the bytes are valid UTF-8 (the mobile device writes it), else
// the ANSI code page of the terminals. CR LF, LF or a lone CR end a line.
std::optional<QStringList> LeggiRighe(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray byte = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8.decode(byte);
    if (utf8.hasError()) testo = platform::Codec1252::decode(byte);
    if (testo.startsWith(QChar(0xFEFF))) testo.remove(0, 1);
    testo.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QStringList righe = testo.split(u'\n');
    if (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    return righe;
}

// The record file, begun afresh for a conversion. It appears whole when the conversion ends, never
// half-written: a download killed meanwhile, or a disk that fills, leaves the source to read
// again, not part of it.
class FileRecord {
public:
    explicit FileRecord(const QString& percorso) : file_(percorso) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
    }
    FileRecord(const FileRecord&) = delete;
    FileRecord& operator=(const FileRecord&) = delete;
    bool Apri() { return file_.open(); }
    bool Scrivi(const RecordR5& r) { return file_.write(r.Codifica()); }
    // The records written take the record file's name, all of them or none.
    bool Chiudi() { return file_.commit(); }
    QString Errore() const { return file_.errorString(); }

private:
    platform::WholeFile file_;
};

// The end of a conversion: the record file in place whole, or nothing of the source taken.
EsitoFonte Termina(FileRecord& out, EsitoFonte& esito) {
    if (esito.errore.isEmpty() && out.Chiudi()) return esito;
    if (esito.errore.isEmpty()) esito.errore = out.Errore();
    esito.nonScritto = true;
    return esito;
}

// A quantity the record cannot hold whole is refused rather than cut: "12345,5" is not "12345".
bool QtaValida(const QString& qta, QString& motivo) {
    if (qta.size() <= kLarghezzaQta) return true;
    motivo = u"quantita' oltre %1 caratteri '%2'"_s.arg(kLarghezzaQta).arg(qta);
    return false;
}

// The source's lines, the record file begun; nothing (the reason in esito) when either fails. The
// record file is not made when the source can't be read.
std::optional<QStringList> Inizia(const QString& sorgente, FileRecord& out, EsitoFonte& esito) {
    auto righe = LeggiRighe(sorgente);
    if (!righe) {
        esito.errore = u"File %1 non leggibile"_s.arg(platform::Paths::toWindows(sorgente));
        return std::nullopt;
    }
    if (!out.Apri()) {
        esito.errore = out.Errore();
        return std::nullopt;
    }
    esito.letto = true;
    return righe;
}

// Runs a line-by-line conversion: converti fills the record from one line (false: refused, with
// the reason); lines that hold only blanks are no choice and are left out.
template <typename Converti>
EsitoFonte ConvertiRighe(RecordR5& lavoro, const QString& sorgente, const QString& recordFile, Converti converti) {
    EsitoFonte esito;
    FileRecord out(recordFile);
    const auto righe = Inizia(sorgente, out, esito);
    if (!righe) return esito;
    for (int i = 0; i < righe->size(); ++i) {
        const QString& riga = righe->at(i);
        if (riga.trimmed().isEmpty()) continue;  // a blank line is no choice
        RecordR5 r = lavoro;
        QString motivo;
        if (!converti(riga, r, motivo)) {
            esito.rifiutate.append({i + 1, riga, motivo});
            continue;
        }
        lavoro = r;
        if (!out.Scrivi(lavoro)) {
            esito.errore = out.Errore();
            break;
        }
        ++esito.scritti;
    }
    return Termina(out, esito);
}

}  // namespace

// ==================================================================== fields and numbers

QString EstraiCampoCSV(const QString& riga, int n) {
    int campo = 1;
    bool virgolette = false;
    QString risultato;
    for (const QChar c : riga) {
        if (c == u'"') {
            virgolette = !virgolette;
        } else if (c == u',') {
            if (virgolette) {
                if (campo == n) risultato += c;
            } else if (++campo > n) {
                break;
            }
        } else if (campo == n) {
            risultato += c;
        }
    }
    return risultato;
}

void ParseXML(const QString& rigaXML, QString& tag, QString& campo) {
    // Positions as the line's first "<", ">" and "</" (0 when missing); a negative length leaves
    // the text as it was, so an opening or closing line keeps the value of the line before.
    const int a = vb::InStr(rigaXML, u"<"_s);
    const int b = vb::InStr(rigaXML, u">"_s);
    if (b - (a + 1) >= 0) tag = vb::UCase(vb::Mid(rigaXML, a + 1, b - (a + 1)));
    const int c = vb::InStr(rigaXML, u"</"_s);
    if (c - (b + 1) >= 0) campo = vb::UCase(vb::Mid(rigaXML, b + 1, c - (b + 1)));
}

std::optional<qint32> LeggiIntero(const QString& testo) {
    static const QRegularExpression intero(u"^[+-]?[0-9]+$"_s);
    const QString t = testo.trimmed();
    if (!intero.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint32 v = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<qint32> LeggiPrezzo(const QString& testo) {
    const NumeroScambio::Lettura l = NumeroScambio::Leggi(testo);
    if (l.esito == NumeroScambio::Esito::Vuoto) return 0;
    if (l.esito != NumeroScambio::Esito::Numero) return std::nullopt;
    try {
        return vb::CLng(l.valore);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ==================================================================== choices file

namespace {

// One line of the choices file split on its own, so an element line without a value assigns
// nothing rather than the value of the line before.
struct RigaXml {
    QString tag, campo;
    bool conValore = false;
};

RigaXml DividiRiga(const QString& testo) {
    static const QString nessuno = u"\x01"_s;  // no line's value: tells that none was taken
    RigaXml r;
    r.campo = nessuno;
    ParseXML(testo, r.tag, r.campo);
    r.conValore = r.campo != nessuno;
    if (!r.conValore) r.campo.clear();
    return r;
}

}  // namespace

EsitoFonte ConvertiSceltaXml(RecordR5& lavoro, const QString& scelta, const QString& recordFile) {
    EsitoFonte esito;
    FileRecord out(recordFile);
    const auto righe = Inizia(scelta, out, esito);
    if (!righe) return esito;

    int i = 0;
    RigaXml riga;
    auto prossima = [&]() -> bool {
        if (i >= righe->size()) return false;
        riga = DividiRiga(righe->at(i++));
        return true;
    };
    const QString& tag = riga.tag;
    const QString& campo = riga.campo;

    while (prossima()) {
        if (tag == u"OPERATORE"_s && riga.conValore) {
            lavoro.CodiceOperatore = campo;
        } else if (tag == u"CODICE"_s && riga.conValore) {
            lavoro.Azienda = campo;
        } else if (tag == u"SCELTE"_s) {
            lavoro.Cliente.clear();
            lavoro.CodiceArea.clear();
            lavoro.Serie.clear();
            lavoro.Colore.clear();
            lavoro.TipoColore.clear();
            lavoro.CodiceCosto.clear();
            lavoro.TipoQta.clear();
            lavoro.Qta.clear();
            lavoro.SerialArticolo = 0;
            lavoro.Prezzo = 0;
            lavoro.Normalizza();
            // A choice with a bad value is refused whole; the choices after it go on.
            QStringList motivi;
            int inizio = i + 1;
            while (prossima() && tag != u"/SCELTE"_s) {
                if (tag == u"/SCELTA"_s) {
                    if (!motivi.isEmpty()) {
                        esito.rifiutate.append({inizio, righe->mid(inizio - 1, i - inizio + 1).join(u' ').simplified(),
                                                motivi.join(u"; "_s)});
                    } else {
                        // The file names no customer company: the customer is the company's own.
                        lavoro.AziendaCli = lavoro.Azienda;
                        if (!out.Scrivi(lavoro)) {
                            esito.errore = out.Errore();
                            return Termina(out, esito);
                        }
                        ++esito.scritti;
                    }
                    motivi.clear();
                    inizio = i + 1;
                    continue;
                }
                if (!riga.conValore) continue;
                if (tag == u"CLIENTE"_s) {
                    lavoro.Cliente = campo;
                } else if (tag == u"LISTINO"_s) {
                    lavoro.CodiceArea = campo;
                } else if (tag == u"ARTICOLO"_s) {
                    const auto n = LeggiIntero(campo);
                    if (!n) motivi << u"articolo non numerico '%1'"_s.arg(campo);
                    lavoro.SerialArticolo = n.value_or(0);
                } else if (tag == u"SERIE"_s) {
                    lavoro.Serie = campo;
                } else if (tag == u"COLORE"_s) {
                    lavoro.Colore = campo;
                } else if (tag == u"VARIANTECOMMERCIALE"_s) {
                    lavoro.TipoColore = vb::Mid(campo, 1, 1);
                    lavoro.CodiceCosto = vb::Mid(campo, 2, 1);
                } else if (tag == u"TIPQTA"_s) {
                    lavoro.TipoQta = campo;
                } else if (tag == u"QUANTITA"_s) {
                    QString motivo;
                    const bool valida = QtaValida(campo, motivo);
                    if (!valida) motivi << motivo;
                    lavoro.Qta = valida ? campo : QString();
                } else if (tag == u"PREZZO"_s) {
                    const auto p = LeggiPrezzo(campo);
                    if (!p) motivi << u"prezzo non numerico '%1'"_s.arg(campo);
                    lavoro.Prezzo = p.value_or(0);
                }
                lavoro.Normalizza();
            }
        }
    }
    return Termina(out, esito);
}

// ==================================================================== Denso lines

bool RigaDensoInRecord(const QString& riga, RecordR5& record, QString& motivo) {
    auto pos = [&](int da, int a) { return vb::Mid(riga, da, a - da + 1); };
    // Characters past the operator belong to no field: the line is not the terminal's record, and
    // cutting it would store a choice nobody made.
    const qsizetype oltre = riga.size() - kLunghezzaRigaDenso;
    if (oltre > 0 && !riga.mid(kLunghezzaRigaDenso).trimmed().isEmpty()) {
        motivo = u"riga di %1 caratteri, oltre i %2 del tracciato"_s.arg(riga.size()).arg(kLunghezzaRigaDenso);
        return false;
    }
    const auto serial = LeggiIntero(pos(17, 22));
    if (!serial) {
        motivo = u"articolo non numerico '%1'"_s.arg(pos(17, 22));
        return false;
    }
    const auto prezzo = LeggiPrezzo(pos(51, 59));
    if (!prezzo) {
        motivo = u"prezzo non numerico '%1'"_s.arg(pos(51, 59));
        return false;
    }
    RecordR5 r = record;
    r.Azienda = pos(1, 2);
    r.CodiceArea = pos(3, 5);
    r.AziendaCli = pos(6, 7);
    r.Cliente = pos(8, 16);
    r.SerialArticolo = *serial;
    r.TipoColore = pos(23, 23);
    r.CodiceCosto = pos(24, 24);
    r.Colore = pos(25, 36);
    r.Serie = pos(37, 43);
    r.TipoQta = pos(44, 45);
    r.Qta = pos(46, 50);
    r.Prezzo = *prezzo;
    r.CodiceOperatore = pos(60, 61);
    r.Normalizza();
    record = r;
    return true;
}

EsitoFonte ConvertiDenso(RecordR5& lavoro, const QString& denso, const QString& recordFile) {
    return ConvertiRighe(lavoro, denso, recordFile, RigaDensoInRecord);
}

// ==================================================================== Palm lines

bool RigaPalmInRecord(const QString& riga, RecordR5& record, QString& motivo) {
    auto campo = [&](int n) { return EstraiCampoCSV(riga, n); };
    // The quantity and the price carry a decimal comma: the first becomes a point.
    auto decimale = [](QString t) {
        t = t.trimmed();
        if (!t.isEmpty()) {
            const int virgola = t.indexOf(u',');
            if (virgola >= 0) t[virgola] = u'.';
        }
        return t;
    };
    const auto serial = LeggiIntero(campo(5));
    if (!serial) {
        motivo = u"articolo non numerico '%1'"_s.arg(campo(5));
        return false;
    }
    const QString qta = decimale(campo(10));
    if (!QtaValida(qta, motivo)) return false;
    const auto prezzo = LeggiPrezzo(decimale(campo(11)));
    if (!prezzo) {
        motivo = u"prezzo non numerico '%1'"_s.arg(campo(11));
        return false;
    }

    RecordR5 r;  // every text blank, serial and price 0
    r.Azienda = campo(1);
    r.CodiceArea = campo(2);
    r.AziendaCli = campo(3);
    // The customer field ends with the length of the code: 0012345 is the code 00123.
    const QString cliente = campo(4).trimmed();
    const QChar ultima = cliente.isEmpty() ? QChar() : cliente.back();
    const int lunghezza = ultima.isDigit() ? ultima.digitValue() : 0;
    r.Cliente = cliente.left(lunghezza);
    r.SerialArticolo = *serial;
    const QString variante = campo(6);
    r.CodiceCosto = vb::Mid(variante, 1, 1);
    r.TipoColore = vb::Mid(variante, 2, 1);
    r.Colore = campo(7);
    r.Serie = campo(8);
    r.TipoQta = campo(9);
    r.Qta = qta;
    r.Prezzo = *prezzo;
    r.CodiceOperatore = campo(12);
    r.Normalizza();
    record = r;
    return true;
}

EsitoFonte ConvertiPalm(RecordR5& lavoro, const QString& palm, const QString& recordFile) {
    return ConvertiRighe(lavoro, palm, recordFile, RigaPalmInRecord);
}

// ==================================================================== warnings

void AvvisaRifiutate(const QString& fonte, const EsitoFonte& esito) {
    if (!esito.errore.isEmpty()) frame::Log(u"FontiScarico"_s, fonte, esito.errore);
    if (esito.nonScritto)
        platform::Ui::messageBox(
            ModuleMain::TraduciTesto(u"Le scelte di %1 non si sono potute scrivere sul disco: il file "
                                     u"resta dov'era e nulla è stato scaricato. Liberare spazio e "
                                     u"ripetere lo scarico."_s)
                .arg(fonte),
            platform::vbOKOnly | platform::vbExclamation, frame::TitoloProgramma());
    if (esito.rifiutate.isEmpty()) return;
    QStringList elenco;
    for (const RigaRifiutata& r : esito.rifiutate) {
        const QString voce = u"riga %1: %2 (%3)"_s.arg(r.numero).arg(r.motivo, r.testo.trimmed());
        frame::Log(u"FontiScarico"_s, fonte, u"Scelta non scaricata, "_s + voce);
        if (elenco.size() < kMassimoAvviso) elenco << voce;
    }
    if (esito.rifiutate.size() > kMassimoAvviso)
        elenco << u"... e altre %1"_s.arg(esito.rifiutate.size() - kMassimoAvviso);
    platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Scelte non scaricate da %1:\n%2"_s).arg(fonte, elenco.join(u'\n')),
                             platform::vbOKOnly | platform::vbExclamation, frame::TitoloProgramma());
}

namespace {

void Avvisa(const QString& motivo) {
    platform::Ui::messageBox(ModuleMain::TraduciTesto(u"Ricezione dal terminale non riuscita:\n%1"_s).arg(motivo),
                             platform::vbOKOnly | platform::vbExclamation, frame::TitoloProgramma());
}

// Stands over the wait for the terminal's frame, modal: nothing else of the program is reached
// meanwhile (a second download would find the line taken), and "Interrompi" or Esc ends the wait.
class AttesaTerminale : public QDialog {
public:
    explicit AttesaTerminale(QWidget* proprietario) : QDialog(proprietario) {
        setObjectName(u"AttesaTerminale"_s);
        setWindowTitle(ModuleMain::Traduci(u"Ricezione dati"_s).trimmed());
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                       ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
        auto* testo = new QLabel(
            ModuleMain::TraduciTesto(u"In attesa delle scelte del terminale: avviare la trasmissione sul terminale."_s),
            this);
        testo->setObjectName(u"lblAttesa"_s);
        testo->setWordWrap(true);
        testo->setMinimumWidth(380);
        cmdInterrompi = frame::Pulsante(this, u"cmdInterrompi"_s, ModuleMain::Traduci(u"Interrompi"_s).trimmed());
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(24, 20, 24, 20);
        v->addWidget(testo);
        v->addWidget(cmdInterrompi, 0, Qt::AlignCenter);
        connect(cmdInterrompi, &QPushButton::clicked, this, [this] { interrotta_ = true; });
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        QCoreApplication::processEvents();
    }
    bool Interrotta() const { return interrotta_; }
    void reject() override { interrotta_ = true; }

    QPushButton* cmdInterrompi = nullptr;

private:
    bool interrotta_ = false;
};

}  // namespace

void AvvisaErrore(const QString& procedura, const QString& errore) {
    frame::Log(u"FontiScarico"_s, procedura, errore);
    Avvisa(errore);
}

// ==================================================================== Palm files

QString CartellaPalm() {
    return platform::Paths::makePath(u"c:\\sincro palmare\\export"_s);
}

QString OperatorePalm(const QString& nomeFile) {
    const int p = vb::InStr(nomeFile, u"ordine_"_s) + 7;
    const int e = vb::InStr(p, nomeFile, u"."_s);
    return e - p >= 0 ? vb::Mid(nomeFile, p, e - p) : QString();
}

QStringList ElencoOrdiniPalm() {
    QStringList elenco;
    const QString cartella = CartellaPalm();
    if (cartella.isEmpty()) return elenco;
    const QString cartellaWindows = platform::Paths::toWindows(cartella);
    QDir dir(cartella);
    const QFileInfoList files =
        dir.entryInfoList({u"Ordine*"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);  // any letter case
    for (const QFileInfo& f : files) {
        // The item carries its parts joined by "|": a name holding one would split wrong.
        if (f.fileName().contains(u'|')) {
            frame::Log(u"FontiScarico"_s, u"ElencoOrdiniPalm"_s, u"File non elencato: "_s + f.fileName());
            continue;
        }
        elenco << QStringList{f.fileName(), OperatorePalm(f.fileName()),
                              f.lastModified().toString(u"dd/MM/yyyy hh:mm"_s),
                              cartellaWindows + u"\\"_s + f.fileName()}
                      .join(u'|');
    }
    return elenco;
}

QString FilePalmScelto() {
    return g_filePalmScelto;
}

// ==================================================================== entry points

void ScriviXmlR5(frmOrdine& finestra) {
    g_filePalmScelto.clear();
    const EsitoFonte esito = ConvertiSceltaXml(finestra.Scarico.SceltaScarico,
                                               platform::Paths::toHost(u"c:\\scelta.xml"_s), PercorsoR5());
    AvvisaRifiutate(u"c:\\scelta.xml"_s, esito);
}

QString UploadFileDenso(frmOrdine&, const QString& percorso) {
    frmControlloDenso finestra;
    const QString ricevuto = finestra.UploadOrdineDaTerminalino(percorso);
    if (!finestra.ErroreTrasferimento.isEmpty()) AvvisaErrore(u"UploadFileDenso"_s, finestra.ErroreTrasferimento);
    return ricevuto;
}

bool RiceviDaTerminale(frmOrdine& finestra, const QString& tipoTerminale) {
    RecordR5& lavoro = finestra.Scarico.SceltaScarico;
    const QString tipo = tipoTerminale.trimmed();
    g_filePalmScelto.clear();  // only the file of this download may be deleted after it
    if (tipo == u"1"_s) {
        AttesaTerminale attesa(&finestra);
        ImpostazioniSeriale imp = ImpostazioniSeriale::DalleImpostazioni();
        imp.interrotto = [&attesa] { return attesa.Interrotta(); };
        const EsitoSeriale esito = RiceviSeriale(imp, PercorsoR5());
        attesa.hide();
        // A stop asked by the user is no failure to tell.
        if (!esito.ricevuto) {
            frame::Log(u"FontiScarico"_s, u"RiceviSeriale"_s, esito.dettaglio);
            if (!esito.interrotto) Avvisa(esito.errore);
        }
    } else if (tipo == u"2"_s || tipo == u"4"_s) {
        platform::Paths::makePath(gPercorsoDati + u"\\TMP"_s);
        const QString denso = u"c:\\r5.dat"_s;
        const QString nome = UploadFileDenso(finestra, denso);
        if (nome.trimmed().isEmpty() || !QFileInfo::exists(PercorsoDenso())) return false;
        AvvisaRifiutate(denso, ConvertiDenso(lavoro, PercorsoDenso(), PercorsoR5()));
    } else if (tipo == u"3"_s) {
        const QStringList elenco = ElencoOrdiniPalm();
        if (elenco.isEmpty()) return true;
        frmPalmOrdini scelta;
        const QString file = scelta.SelezioneOrdine(elenco);
        if (file.trimmed().isEmpty()) return true;
        g_filePalmScelto = platform::Paths::toHost(file);
        AvvisaRifiutate(file, ConvertiPalm(lavoro, g_filePalmScelto, PercorsoR5()));
    }
    return true;
}

namespace {

bool Denso(const QString& tipoTerminale) {
    return tipoTerminale.trimmed() == u"2"_s || tipoTerminale.trimmed() == u"4"_s;
}

// The transfer program's finished file, else the file it became; nothing when neither is there.
// Its file is finished only once no transfer program may still write it: a line-by-line writer
// leaves a whole last line at every line.
QString DensoRicevuto() {
    const QString parziale = PercorsoDenso() + u".part"_s;
    QString errore;
    if (QFileInfo(parziale).isFile() && QFileInfo(parziale).size() > 0 &&
        frmControlloDenso::StatoPorta() == frmControlloDenso::Porta::Libera &&
        frmControlloDenso::RicevutoIntero(parziale, errore))
        return parziale;
    return QFileInfo(PercorsoDenso()).isFile() ? PercorsoDenso() : QString();
}

}  // namespace

bool DensoLasciato(const QString& tipoTerminale) {
    // A transfer that may still run is another's reception under way: its note stays too.
    return Denso(tipoTerminale) &&
           (frmControlloDenso::StatoPorta() != frmControlloDenso::Porta::Libera || !DensoRicevuto().isEmpty());
}

bool DensoInTrasferimento(const QString& tipoTerminale) {
    if (!Denso(tipoTerminale)) return false;
    const frmControlloDenso::Porta stato = frmControlloDenso::StatoPorta();
    if (stato == frmControlloDenso::Porta::Libera) return false;
    frame::Log(u"FontiScarico"_s, u"DensoInTrasferimento"_s,
               u"Scarico non eseguito: un programma di trasferimento puo' essere ancora in corso"_s);
    Avvisa(frmControlloDenso::AncoraInCorso(stato));
    return true;
}

bool RiprendiDenso(frmOrdine& finestra, const QString& tipoTerminale, QString& errore) {
    // Converted already: the record file is taken up as it is.
    if (!Denso(tipoTerminale) || !RicezioneSegnata() || QFileInfo::exists(PercorsoR5()) ||
        QFileInfo::exists(PercorsoR5Programma()))
        return true;
    const QString lasciato = DensoRicevuto();
    if (lasciato.isEmpty()) return true;
    frame::Log(u"FontiScarico"_s, u"RiprendiDenso"_s,
               u"Scelte del terminale ricevute e non convertite da uno scarico precedente: "_s +
                   QDir::toNativeSeparators(lasciato));
    const EsitoFonte esito = ConvertiDenso(finestra.Scarico.SceltaScarico, lasciato, PercorsoR5());
    if (!esito.errore.isEmpty()) {
        errore = esito.errore;
        return false;
    }
    AvvisaRifiutate(u"c:\\r5.dat"_s, esito);
    return true;
}

void EliminaFilePalmScelto() {
    if (g_filePalmScelto.isEmpty()) return;
    QFile::remove(g_filePalmScelto);
    g_filePalmScelto.clear();
}

}  // namespace scarico
