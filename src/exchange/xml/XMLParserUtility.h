#pragma once
// Loading of the exchange XML files into the document tree, and the UTF-8 decoding of the old
// road that they fall back on.
//
// A file is read whole; what stands before its first "<?" (a byte-order mark, blanks) and every CR
// and LF are dropped (so a text written over two lines arrives as one line), then the bytes are
// decoded in the encoding that the XML declaration names (UTF-8 when it names none; ISO-8859-1 is
// read as Windows-1252, its superset) and parsed. Bytes that are not valid in that encoding are
// read as the old road read them: with UTF-8 decoding asked for, through DecodificaUTF8; without,
// one Windows-1252 character per byte. So no file that used to load is refused for its encoding.
//
// The files come from outside (uploads from the mobile app, master data from the host), so the
// loader refuses a document type declaration (no entity is ever declared, expanded or fetched), a
// nesting deeper than the limit, and a file larger than the limit the caller chooses.
//
// The routines of the old road give the caller no reason: a file refused, missing or not well
// formed leaves the root object empty. A caller that has to tell the user why passes an EsitoXML.

#include "exchange/xml/DocumentoXML.h"
#include "exchange/xml/XMLParser.h"

#include <QString>

#include <memory>
#include <vector>

class FileINI;
class QIODevice;

namespace XMLParserUtility {

inline constexpr qint64 kMegabyte = 1024 * 1024;
// Master-data files can be large: one company's whole price lists.
inline constexpr qint64 kLimiteAnagrafiche = 2048 * kMegabyte;
// An upload of the mobile app, when the settings name no other limit.
inline constexpr qint64 kLimiteUploadPredefinito = 20 * kMegabyte;
inline constexpr int kProfonditaMassima = 64;

struct Limiti {
    qint64 maxByte = kLimiteAnagrafiche;
    int maxProfondita = kProfonditaMassima;  // elements inside elements, the root counting 1

    static Limiti Anagrafiche() { return {}; }
    // The uploads' limit of the settings (IOSLimiteUploadMB; 20 MB when missing or not positive).
    static Limiti Upload(const FileINI& ini);
    static Limiti UploadPredefinito() { return {kLimiteUploadPredefinito, kProfonditaMassima}; }
};

// Why a file did not give a document, with the place in the file where the parser stopped.
struct EsitoXML {
    enum class Stato {
        Letto,
        PercorsoVuoto,
        FileMancante,
        FileIlleggibile,
        FileVuoto,
        TroppoGrande,
        SenzaDichiarazione,  // no "<?" anywhere
        DoctypeRifiutato,
        TroppoProfondo,
        NonBenFormato,
        // Read as a stream only: the file ends before its document does (nothing but blanks, or a
        // text cut short). It may still be being written.
        Incompleto,
    };
    Stato stato = Stato::Letto;
    QString file;        // the path as the caller gave it
    QString motivo;      // the parser's text, or ours
    qint64 riga = 0;     // line and column of the file (1-based; 0 when no place applies)
    qint64 colonna = 0;  // column in characters

    bool Letto() const { return stato == Stato::Letto; }
    // "<file>: <motivo> (riga R, colonna C)" for a log line or a box.
    QString Descrizione() const;
};

// The document tree of the file, or none (empty or missing path, missing, unreadable or empty
// file, no "<?", over the size limit, document type declaration). A text that is not well formed,
// or nested too deep, gives a document without a root element. path is a Windows path.
std::unique_ptr<DocumentoXML> CaricaXML(const QString& path, bool decode, const Limiti& limiti = {},
                                        EsitoXML* esito = nullptr);

// Loads the file without UTF-8 decoding and hands its root element to parser.Parse; without a
// document the parser is left as it was. Errors raised by Parse reach the caller.
void ParseXML(const QString& path, XMLParser& parser, const Limiti& limiti = Limiti::Anagrafiche(),
              EsitoXML* esito = nullptr);
// The same with UTF-8 decoding: the road of uploaded order files.
void ParseXMLUtf8(const QString& path, XMLParser& parser, const Limiti& limiti = Limiti::UploadPredefinito(),
                  EsitoXML* esito = nullptr);

// What reads a document as a stream (LeggiFlusso): the root is always read child by child; any
// other element is either opened (read child by child as well) or built whole and handed over
// when it ends. The text of an opened element itself is not handed over.
class LettoreFlusso {
public:
    virtual ~LettoreFlusso() = default;
    // aperti: the opened elements, the root first. elemento has its name and attributes only.
    virtual bool Apri(const std::vector<const NodoXML*>& aperti, const NodoXML& elemento) = 0;
    // A child of aperti.back(), whole; an opened element comes first without its children.
    virtual void Figlio(const std::vector<const NodoXML*>& aperti, std::unique_ptr<NodoXML> figlio) = 0;
    // An opened element ends: aperti.back().
    virtual void Chiudi(const std::vector<const NodoXML*>& aperti) { (void)aperti; }
};

// Reads an open file as CaricaXML reads a path (same decoding, line handling and limits, nome
// standing for the path in the outcome) without holding the file or its tree: memory goes with
// the largest element built whole. A file that ends before its document does gives Incompleto.
// An error raised by Figlio stops the handing over; the file is still read to its end, and the
// error reaches the caller only when the document turns out whole and well formed.
void LeggiFlusso(QIODevice& file, const QString& nome, bool decode, LettoreFlusso& lettore,
                 const Limiti& limiti, EsitoXML* esito);

// The old road's decoding: the text holds one character per byte (codes 0 to 255). A two-byte
// UTF-8 sequence becomes the character (lead & 1) * 64 + second byte (the Latin-1 letter for leads
// C2 and C3); any other sequence of a byte from 128 and its continuation bytes becomes code 191.
// One blank is appended. The variable holds the result as well.
QString DecodificaUTF8(QString& testo);

}  // namespace XMLParserUtility
