/*
 * Turns XML files into NodoXML nodes within limits of size and depth, and tells the outcome, with
 * line and column where known, in an EsitoXML. CaricaXML reads a file into memory and builds the
 * whole tree, which ParseXML and ParseXMLUtf8 hand to a parser. LeggiFlusso reads a device twice,
 * first to measure and check the encoding, then to deliver the document piece by piece. Both paths
 * skip what precedes "<?", decode by the declared encoding with a fallback, remove line breaks and
 * refuse a DOCTYPE. They must keep the same decoding and line-break rules, or one file would read
 * differently by each path. Righe is filled while the breaks are removed and turns a parser offset
 * back into a place in the file.
 */
#include "exchange/xml/XMLParserUtility.h"

#include "base/FileINI.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

void XMLParser::Parse(const NodoXML*) {}

namespace XMLParserUtility {

namespace {

// Events are let run every so many characters, not after each one: a large file would crawl.
constexpr int kPassoEventi = 4096;

// Where each line of the file began, so a place in the text without line breaks can be told as
// the line and column of the file.
struct Righe {
    qint64 righePrima = 0;          // line breaks before the first "<?"
    qint64 colonnaPrima = 0;        // characters before "<?" on its line
    std::vector<qsizetype> inizi;  // positions in the joined text where a removed break was

    // p counts characters of the joined text. With "ab", a break and "cd", inizi holds 2: p = 2
    // has one break at or before it, so it is the second line, column 2 - 2 + 1 = 1. Before the
    // first break the column also counts what stood ahead of "<?" on that line. inizi must be
    // ascending for the search; the code that fills it only appends growing or equal positions.
    void Posizione(qsizetype p, EsitoXML& e) const {
        const auto it = std::upper_bound(inizi.begin(), inizi.end(), p);
        const qint64 dopo = it - inizi.begin();
        e.riga = 1 + righePrima + dopo;
        e.colonna = dopo == 0 ? colonnaPrima + p + 1 : p - *(it - 1) + 1;
    }
};

// Text joins the text node it follows, so a text split by the reader stays one node.
void AggiungiTesto(NodoXML* padre, const QString& testo) {
    const auto& f = padre->childNodes();
    // Only the last child is looked at: a comment or an element between two texts leaves them as
    // two nodes.
    if (!f.empty() && f.back()->tipo() == NodoXML::Tipo::Testo)
        f.back()->AggiungiTesto(testo);
    else
        padre->Aggiungi(std::make_unique<NodoXML>(NodoXML::Tipo::Testo, u"#text"_s))->AggiungiTesto(testo);
}

// Accepts a null outcome, so callers need no test of their own. The file name and the place are
// left as they were.
void Imposta(EsitoXML* e, EsitoXML::Stato s, const QString& motivo) {
    if (!e) return;
    e->stato = s;
    e->motivo = motivo;
}

// Drops every CR LF pair, lone CR and lone LF, noting where each was. Copies line by line: a
// master-data file runs to tens of megabytes.
QString UnaRiga(const QString& testo, Righe& righe) {
    // For "ab", CR LF, "cd", LF, LF, "e" the result is "abcde" and inizi is 2, 4, 4: an empty line
    // repeats the position, which keeps the line count right.
    QString out;
    out.reserve(testo.size());
    const QChar* p = testo.constData();
    const qsizetype n = testo.size();
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\r' && c != u'\n') continue;
        out.append(p + inizio, i - inizio);
        // Skips the LF of a pair, so CR LF counts as one line break.
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        // Noted after the line was copied, so the size is the index of the next line's first
        // character.
        righe.inizi.push_back(out.size());
        inizio = i + 1;
    }
    // The text after the last break, or all of it when there is none.
    out.append(p + inizio, n - inizio);
    return out;
}

// One copy of each element and attribute name (and of each run of blanks between elements),
// shared by every node that bears it: a file of half a million prices names "PREZZO" half a
// million times.
class Nomi {
public:
    // Looks up by the hash of the view, so a name already known costs no new string. The copies
    // returned share their characters with the stored one, and remain valid after this object is
    // gone.
    QString operator()(QStringView nome) {
        const size_t h = qHash(nome);
        auto [da, a] = nomi_.equal_range(h);
        // Different names may have the same hash, so the text itself decides.
        for (; da != a; ++da)
            if (da->second == nome) return da->second;
        return nomi_.emplace(h, nome.toString())->second;
    }

private:
    std::unordered_multimap<size_t, QString> nomi_;
};

// The encoding named in the XML declaration, in lower case; empty when there is no declaration or
// it names none. Without "?>" only the first 200 bytes are searched. The text is read as Latin-1
// because that maps each byte to one character and cannot fail, whatever the real encoding is.
QString EncodingDichiarato(const QByteArray& corpo) {
    const qsizetype fine = corpo.indexOf("?>");
    const QString dich = QString::fromLatin1(corpo.left(fine < 0 ? 200 : fine));
    // A blank must follow "<?xml", so another instruction such as "<?xml-stylesheet" is not taken
    // for the declaration.
    static const QRegularExpression re(uR"(^<\?xml\s[^>]*?\bencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"_s);
    const auto m = re.match(dich);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The bytes decoded in their declared encoding; false when they are not valid in it.
bool DecodificaDichiarata(const QByteArray& corpo, QString& out) {
    // On false, out may hold a partial result: the caller must decode again by its own fallback.
    const QString enc = EncodingDichiarato(corpo);
    static const QStringList ansi = {u"iso-8859-1"_s, u"iso8859-1"_s, u"iso_8859-1"_s, u"latin1"_s,
                                     u"latin-1"_s,    u"l1"_s,        u"windows-1252"_s, u"cp1252"_s,
                                     u"us-ascii"_s,   u"ascii"_s};
    // These names all go through the 1252 decoder and are accepted without a validity test.
    if (ansi.contains(enc)) {
        out = platform::Codec1252::decode(corpo);
        return true;
    }
    // The file holds "<?" as single bytes, so a 16- or 32-bit encoding cannot be what it says.
    const bool utf8 = enc.isEmpty() || enc == u"utf-8"_s || enc == u"utf8"_s || enc.startsWith(u"utf-16"_s) ||
                      enc.startsWith(u"utf-32"_s) || enc.startsWith(u"ucs"_s);
    // Stateless makes a character cut off at the end of the bytes an error; a decoder with state
    // would just wait for the rest.
    QStringDecoder dec = utf8 ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
                              : QStringDecoder(enc.toLatin1().constData(), QStringConverter::Flag::Stateless);
    // An encoding name unknown to Qt ends here, and the caller falls back as for invalid bytes.
    if (!dec.isValid()) return false;
    out = dec.decode(corpo);
    return !dec.hasError();
}

// Builds the tree in one pass. radice owns every node; pila holds plain pointers to the elements
// still open, the innermost last. Returns null on a refusal or an error, and the part already
// built is freed. On success the outcome is not touched, so the caller must have set it to Letto
// beforehand.
std::unique_ptr<NodoXML> Costruisci(const QString& testo, const Limiti& limiti, const Righe& righe,
                                    EsitoXML* esito) {
    QXmlStreamReader r(testo);
    // Names are taken as written: a prefix without its declaration must not make a file unreadable.
    r.setNamespaceProcessing(false);
    std::unique_ptr<NodoXML> radice;
    std::vector<NodoXML*> pila;
    Nomi nomi;
    auto ferma = [&](EsitoXML::Stato s, const QString& motivo) {
        if (esito) {
            Imposta(esito, s, motivo);
            // The offset is past the character that stopped the parser; the place is that character.
            righe.Posizione(qMax<qsizetype>(0, qsizetype(r.characterOffset()) - 1), *esito);
        }
        return nullptr;
    };
    // atEnd is also true after an error, hence the hasError test after the loop.
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            // Refused before any entity it declares can be expanded or fetched.
            return ferma(EsitoXML::Stato::DoctypeRifiutato, u"dichiarazione DOCTYPE non ammessa"_s);
        case QXmlStreamReader::StartElement: {
            // The size before the push is the number of open ancestors: with a limit of 3, three
            // nested levels pass and the fourth is refused.
            if (int(pila.size()) >= limiti.maxProfondita)
                return ferma(EsitoXML::Stato::TroppoProfondo,
                             u"elementi annidati oltre %1 livelli"_s.arg(limiti.maxProfondita));
            auto nodo = std::make_unique<NodoXML>(NodoXML::Tipo::Elemento, nomi(r.qualifiedName()));
            // Namespace declarations come as attributes too, as the platform's DOM gave them.
            const QXmlStreamAttributes attributi = r.attributes();
            for (const auto& a : attributi)
                nodo->AggiungiAttributo({nomi(a.qualifiedName()), nomi(a.name()), a.value().toString()});
            if (pila.empty()) {
                radice = std::move(nodo);
                pila.push_back(radice.get());
            } else {
                pila.push_back(pila.back()->Aggiungi(std::move(nodo)));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!pila.empty()) pila.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root has no parent and is dropped; so are comments and instructions
            // there.
            if (!pila.empty()) {
                // The indentation between elements repeats: one copy of each run of blanks.
                AggiungiTesto(pila.back(), r.isWhitespace() ? nomi(r.text()) : r.text().toString());
            }
            break;
        case QXmlStreamReader::Comment:
            if (!pila.empty())
                pila.back()
                    ->Aggiungi(std::make_unique<NodoXML>(NodoXML::Tipo::Commento, u"#comment"_s))
                    ->AggiungiTesto(r.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // Only the target is kept, the instruction's data is not stored.
            if (!pila.empty())
                pila.back()->Aggiungi(
                    std::make_unique<NodoXML>(NodoXML::Tipo::Istruzione, r.processingInstructionTarget().toString()));
            break;
        // The predefined entities such as "&amp;" arrive as plain characters; a reference reported
        // as such was not resolved.
        case QXmlStreamReader::EntityReference:
            return ferma(EsitoXML::Stato::NonBenFormato,
                         u"entità non ammessa: %1"_s.arg(r.name().toString()));
        default:
            break;
        }
    }
    // A text that ends too early counts as malformed here, whereas LeggiFlusso reports it as
    // Incompleto.
    if (r.hasError()) return ferma(EsitoXML::Stato::NonBenFormato, r.errorString());
    return radice;
}

}  // namespace

// A setting of zero or less leaves the default limit in force. The value is widened to 64 bits
// before the multiplication.
Limiti Limiti::Upload(const FileINI& ini) {
    Limiti l = UploadPredefinito();
    if (ini.AppIOSLimiteUploadMB > 0) l.maxByte = qint64(ini.AppIOSLimiteUploadMB) * kMegabyte;
    return l;
}

QString EsitoXML::Descrizione() const {
    QString t = file + u": "_s + motivo;
    if (riga > 0) t += u" (riga %1, colonna %2)"_s.arg(riga).arg(colonna);
    return t;
}

// Returns null when the file cannot be read whole or has no "<?". Malformed text instead gives a
// document with a null root, with the reason in esito. esito may be null.
std::unique_ptr<DocumentoXML> CaricaXML(const QString& path, bool decode, const Limiti& limiti, EsitoXML* esito) {
    // Starts as success; the first failure overwrites it, and success needs no further step.
    if (esito) *esito = EsitoXML{EsitoXML::Stato::Letto, path, {}, 0, 0};
    if (path.trimmed().isEmpty()) {
        Imposta(esito, EsitoXML::Stato::PercorsoVuoto, u"percorso vuoto"_s);
        return nullptr;
    }
    const QString host = platform::Paths::toHost(path);
    const QFileInfo info(host);
    if (!info.isFile()) {
        Imposta(esito, EsitoXML::Stato::FileMancante, u"file non trovato"_s);
        return nullptr;
    }
    if (info.size() > limiti.maxByte) {
        Imposta(esito, EsitoXML::Stato::TroppoGrande,
                u"file di %1 byte oltre il limite di %2 byte"_s.arg(info.size()).arg(limiti.maxByte));
        return nullptr;
    }
    QFile f(host);
    if (!f.open(QIODevice::ReadOnly)) {
        Imposta(esito, EsitoXML::Stato::FileIlleggibile, f.errorString());
        return nullptr;
    }
    // Read no further than the limit, in case the file grew after it was measured; straight into
    // a buffer of the file's size, since a chunk buffer as large as the limit costs more than the
    // read of a small file.
    QByteArray byte(qMin(info.size(), limiti.maxByte) + 1, Qt::Uninitialized);
    qint64 letti = 0;
    // Reads at most one byte past the limit: that extra byte proves the file too large, while a
    // file of exactly maxByte bytes passes the test below.
    while (letti <= limiti.maxByte) {
        // The buffer starts one byte larger than the file. For 100 bytes it holds 101: the first
        // read may give 100, the next has room to meet the end of the file, and nothing is
        // resized. It grows only if the file did.
        if (letti == byte.size()) byte.resize(qMin<qint64>(byte.size() * 2, limiti.maxByte + 1));
        const qint64 n = f.read(byte.data() + letti, byte.size() - letti);
        // Both the end of the file and an error stop the loop; f.error() below tells them apart.
        if (n <= 0) break;
        letti += n;
    }
    byte.truncate(letti);
    if (f.error() != QFileDevice::NoError) {
        Imposta(esito, EsitoXML::Stato::FileIlleggibile, f.errorString());
        return nullptr;
    }
    f.close();
    if (byte.size() > limiti.maxByte) {
        Imposta(esito, EsitoXML::Stato::TroppoGrande, u"file oltre il limite di %1 byte"_s.arg(limiti.maxByte));
        return nullptr;
    }
    if (byte.isEmpty()) {
        Imposta(esito, EsitoXML::Stato::FileVuoto, u"file vuoto"_s);
        return nullptr;
    }

    // What precedes the declaration, such as a byte order mark or blank lines, is skipped and only
    // counted for the positions.
    const qsizetype inizio = byte.indexOf("<?");
    if (inizio < 0) {
        Imposta(esito, EsitoXML::Stato::SenzaDichiarazione, u"manca la dichiarazione \"<?\""_s);
        return nullptr;
    }
    Righe righe;
    {
        const QByteArray prima = byte.left(inizio);
        const QString primaTesto = platform::Codec1252::decode(prima);
        Righe p;
        const QString unita = UnaRiga(primaTesto, p);
        righe.righePrima = qint64(p.inizi.size());
        righe.colonnaPrima = p.inizi.empty() ? unita.size() : unita.size() - p.inizi.back();
    }
    const QByteArray corpo = byte.mid(inizio);
    QString testo;
    if (!DecodificaDichiarata(corpo, testo)) {
        if (decode) {
            // DecodificaUTF8 expects one character per byte with the byte's own value, which is
            // what Latin-1 gives.
            testo = QString::fromLatin1(corpo);
            DecodificaUTF8(testo);
        } else {
            testo = platform::Codec1252::decode(corpo);
        }
    }
    // Done after decoding, so the positions count characters, as the offsets of the XML reader do.
    testo = UnaRiga(testo, righe);

    auto doc = std::make_unique<DocumentoXML>();
    doc->ImpostaRadice(Costruisci(testo, limiti, righe, esito));
    // Refused outright, not merely malformed: the caller gets no document at all.
    if (esito && esito->stato == EsitoXML::Stato::DoctypeRifiutato) return nullptr;
    return doc;
}

// Bytes not valid in the declared encoding are read as 1252. The parser is called whenever there
// is a document, even one left without a root by malformed text.
void ParseXML(const QString& path, XMLParser& parser, const Limiti& limiti, EsitoXML* esito) {
    const auto doc = CaricaXML(path, false, limiti, esito);
    if (doc) parser.Parse(doc->documentElement());
}

// Differs from ParseXML only in the fallback: invalid bytes go through DecodificaUTF8.
void ParseXMLUtf8(const QString& path, XMLParser& parser, const Limiti& limiti, EsitoXML* esito) {
    const auto doc = CaricaXML(path, true, limiti, esito);
    if (doc) parser.Parse(doc->documentElement());
}

namespace {

// Size of one read, and also the length at which LeggiFlusso stops waiting for the ">" of the
// declaration.
constexpr qint64 kBlocco = 64 * 1024;

// A decoder that tells whether the bytes so far end inside a character.
class Decodificatore : public QStringDecoder {
public:
    using QStringDecoder::QStringDecoder;
    bool Sospeso() const { return state.remainingChars != 0; }
};

// DecodificaUTF8 a block at a time: a sequence cut by the end of a block goes on in the next.
class VecchiaStrada {
public:
    // Written through a pointer into a buffer sized for the worst case: appending a character at a
    // time was a tenth of a large import.
    QString Decodifica(QByteArrayView b, bool fine) {
        // Each byte leads to at most one character; one more may be pending from the block before,
        // and one is the closing blank.
        QString out(b.size() + 2, Qt::Uninitialized);
        char16_t* const inizio = reinterpret_cast<char16_t*>(out.data());
        char16_t* w = inizio;
        for (const char ch : b) {
            const uchar c = uchar(ch);
            // A continuation byte (10xxxxxx) extends the open sequence. With none open it falls
            // through and starts a sequence of its own, as in DecodificaUTF8.
            if (primo_ >= 0 && (c & 0xC0) == 0x80) {
                if (lunghezza_ == 1) secondo_ = c;
                ++lunghezza_;
                continue;
            }
            // Any other byte ends the open sequence, whose length is known only now.
            Chiudi(w);
            if (c < 128) {
                *w++ = char16_t(c);
            } else {
                primo_ = c;
                lunghezza_ = 1;
            }
        }
        // DecodificaUTF8 appends a blank to its text; the same blank here keeps the two results
        // equal.
        if (fine) {
            Chiudi(w);
            *w++ = u' ';
        }
        out.truncate(w - inizio);
        return out;
    }

private:
    // Writes the open sequence as one character, if there is one. Bytes C3 A9 give (0xC3 & 1) * 64
    // + 0xA9 = 64 + 169 = 233, "é". A sequence of another length or with another kind of first
    // byte gives 191, "¿".
    void Chiudi(char16_t*& w) {
        if (primo_ < 0) return;
        char16_t r = 191;
        if (lunghezza_ == 2 && (primo_ & 0xE0) == 0xC0) r = char16_t((primo_ & 1) * 64 + secondo_);
        *w++ = r;
        primo_ = -1;
    }
    int primo_ = -1;
    int lunghezza_ = 0;
    int secondo_ = 0;
};

// UnaRiga a piece at a time: a CR at the end of a piece pairs with an LF at the start of the next.
class SenzaRighe {
public:
    // Keeps a reference: righe must outlive this object, and receives positions counted over all
    // the pieces.
    explicit SenzaRighe(Righe& righe) : righe_(righe) {}
    QString Togli(const QString& testo) {
        QString out(testo.size(), Qt::Uninitialized);
        char16_t* const inizio = reinterpret_cast<char16_t*>(out.data());
        char16_t* w = inizio;
        for (const QChar q : testo) {
            const char16_t c = q.unicode();
            // The CR has already noted this break, perhaps in the previous piece. "ab" CR followed
            // by LF "cd" gives "ab" and "cd" with the single position 2.
            if (c == u'\n' && cr_) {
                cr_ = false;
                continue;
            }
            cr_ = c == u'\r';
            if (c == u'\r' || c == u'\n') {
                // scritti_ counts the characters of the earlier pieces, so the position is in the
                // whole joined text.
                righe_.inizi.push_back(scritti_ + (w - inizio));
                continue;
            }
            *w++ = c;
        }
        out.truncate(w - inizio);
        scritti_ += out.size();
        return out;
    }

private:
    Righe& righe_;
    bool cr_ = false;
    qsizetype scritti_ = 0;
};

// The three bytes of the UTF-8 byte order mark count as blanks too. True for an empty range.
bool SoloSpazi(QByteArrayView b) {
    for (const char c : b)
        if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n' || uchar(c) == 0xEF || uchar(c) == 0xBB ||
              uchar(c) == 0xBF))
            return false;
    return true;
}

// The element's name and attributes without its children, for handing over while the element
// itself stays open.
std::unique_ptr<NodoXML> Guscio(const NodoXML& n) {
    auto g = std::make_unique<NodoXML>(n.tipo(), n.nodeName());
    for (const AttributoXML& a : n.attributes()) g->AggiungiAttributo(a);
    return g;
}

}  // namespace

// The device must be seekable and stand at its start, because "<?" is found by counting from the
// first read and then sought as an absolute position. The lettore receives nothing until the first
// reading is done, but an error met in the second leaves it with the pieces already delivered.
void LeggiFlusso(QIODevice& file, const QString& nome, bool decode, LettoreFlusso& lettore, const Limiti& limiti,
                 EsitoXML* esito) {
    EsitoXML locale;
    // A local outcome stands in when the caller gives none, so e can be used without tests.
    EsitoXML* e = esito ? esito : &locale;
    *e = EsitoXML{EsitoXML::Stato::Letto, nome, {}, 0, 0};
    // Returns false on a read error; an empty block with true is the end of the device.
    auto leggi = [&](QByteArray& blocco) {
        blocco.resize(kBlocco);
        const qint64 n = file.read(blocco.data(), kBlocco);
        blocco.resize(qMax<qint64>(0, n));
        return n >= 0;
    };

    // First reading: the size, where "<?" is, the declared encoding and whether the text is valid in it.
    Righe righe;
    qint64 letti = 0;
    qint64 inizio = -1;
    // Set when the last byte seen was a CR, so a pair split between two blocks counts as one
    // break.
    bool crPrima = false;
    char ultimo = 0;
    bool soloSpazi = true;  // nothing but blanks before "<?": a file still being written may look so
    QByteArray testa;  // from "<?" up to the first ">"
    bool testaFatta = false;
    std::optional<Decodificatore> dec;
    bool valido = true;
    bool ansi = false;
    QByteArray blocco;
    // Runs once, when the declaration is complete or will not be. Makes the same choice as
    // DecodificaDichiarata and gives the decoder the bytes gathered so far, which the loop no
    // longer passes to it.
    auto sceltaEncoding = [&] {
        testaFatta = true;
        // testa stops before the ">", so an end mark is added for EncodingDichiarato to find.
        const QString enc = EncodingDichiarato(testa + "?>");
        static const QStringList elencoAnsi = {u"iso-8859-1"_s, u"iso8859-1"_s, u"iso_8859-1"_s, u"latin1"_s,
                                               u"latin-1"_s,    u"l1"_s,        u"windows-1252"_s, u"cp1252"_s,
                                               u"us-ascii"_s,   u"ascii"_s};
        ansi = elencoAnsi.contains(enc);
        if (ansi) return;
        const bool utf8 = enc.isEmpty() || enc == u"utf-8"_s || enc == u"utf8"_s || enc.startsWith(u"utf-16"_s) ||
                          enc.startsWith(u"utf-32"_s) || enc.startsWith(u"ucs"_s);
        if (utf8)
            dec.emplace(QStringConverter::Utf8);
        else
            dec.emplace(enc.toLatin1().constData());
        if (!dec->isValid()) valido = false;
        // The decoder works when its result is taken.
        if (valido) (void)QString(dec->decode(testa));
    };
    for (;;) {
        if (!leggi(blocco)) {
            Imposta(e, EsitoXML::Stato::FileIlleggibile, file.errorString());
            return;
        }
        if (blocco.isEmpty()) break;
        letti += blocco.size();
        // Checked on the bytes really read, since a device need not tell its size beforehand.
        if (letti > limiti.maxByte) {
            Imposta(e, EsitoXML::Stato::TroppoGrande, u"file oltre il limite di %1 byte"_s.arg(limiti.maxByte));
            return;
        }
        QByteArrayView resto(blocco);
        if (inizio < 0) {
            // "<?" may be cut by the end of a block.
            const bool diviso = ultimo == '<' && blocco.startsWith('?');
            const qsizetype p = diviso ? 0 : blocco.indexOf("<?");
            // The bytes of this block that lie before "<?": the whole block when it is not found,
            // none when the "<" ended the previous block.
            const qsizetype dentro = p < 0 ? blocco.size() : p;
            for (qsizetype i = 0; i < dentro; ++i) {
                const char c = blocco[i];
                if (c == '\n' && crPrima) {
                    crPrima = false;
                    continue;
                }
                crPrima = c == '\r';
                if (c == '\r' || c == '\n') {
                    ++righe.righePrima;
                    righe.colonnaPrima = 0;
                } else {
                    ++righe.colonnaPrima;
                }
            }
            if (soloSpazi) soloSpazi = SoloSpazi(QByteArrayView(blocco).first(dentro));
            ultimo = blocco.back();
            if (p < 0) continue;
            if (diviso) {
                // The "<" was counted as a character ahead of the declaration when its block was
                // read; it is taken back here.
                righe.colonnaPrima -= 1;
                // One byte before this block: if the first block has 65536 bytes and ends with
                // "<", inizio is 65535.
                inizio = letti - blocco.size() - 1;
                // That byte is not in resto, so the head must be given it by hand.
                testa = "<";
            } else {
                inizio = letti - blocco.size() + p;
                resto = resto.sliced(p);
            }
        }
        if (!testaFatta) {
            const qsizetype fine = resto.indexOf('>');
            // The declaration goes on in the next block. The size bound keeps a file without any
            // ">" from being gathered whole in testa.
            if (fine < 0 && testa.size() + resto.size() < kBlocco) {
                testa += resto;
                continue;
            }
            const QByteArrayView parte = resto.first(fine < 0 ? resto.size() : fine);
            testa += parte;
            sceltaEncoding();
            // The ">" stays in resto and is decoded with what follows.
            resto = resto.sliced(parte.size());
        }
        // Decodes only to find invalid bytes; the text is discarded. After the first fault the
        // loop continues just to measure the size.
        if (dec && valido) {
            (void)QString(dec->decode(resto));
            if (dec->hasError()) valido = false;
        }
        platform::Clock::instance().processEvents();
    }
    if (letti == 0) {
        Imposta(e, EsitoXML::Stato::FileVuoto, u"file vuoto"_s);
        return;
    }
    if (inizio < 0) {
        // Blanks alone may be the beginning of a file still being written; any other content
        // without "<?" is not such a document.
        if (soloSpazi)
            Imposta(e, EsitoXML::Stato::Incompleto, u"il file finisce prima del documento"_s);
        else
            Imposta(e, EsitoXML::Stato::SenzaDichiarazione, u"manca la dichiarazione \"<?\""_s);
        return;
    }
    // The file ended before the declaration was closed: the choice is made from what was gathered.
    if (!testaFatta) sceltaEncoding();
    // A character cut off by the end of the file makes the text invalid, as the stateless decoder
    // of the whole-file path has it.
    if (dec && valido && dec->Sospeso()) valido = false;

    // Second reading: the document, a block at a time.
    if (!file.seek(inizio)) {
        Imposta(e, EsitoXML::Stato::FileIlleggibile, file.errorString());
        return;
    }
    // A new decoder, since the first one carries the state of the first reading. It stays empty
    // for the 1252 names and for invalid text, which is how the loop below picks its fallback.
    std::optional<Decodificatore> dec2;
    if (!ansi && valido) {
        const QString enc = EncodingDichiarato(testa + "?>");
        const bool utf8 = enc.isEmpty() || enc == u"utf-8"_s || enc == u"utf8"_s || enc.startsWith(u"utf-16"_s) ||
                          enc.startsWith(u"utf-32"_s) || enc.startsWith(u"ucs"_s);
        if (utf8)
            dec2.emplace(QStringConverter::Utf8);
        else
            dec2.emplace(enc.toLatin1().constData());
    }
    VecchiaStrada vecchia;
    SenzaRighe senzaRighe(righe);
    QXmlStreamReader r;
    r.setNamespaceProcessing(false);
    Nomi nomi;
    // Elements whose children are delivered one by one. vista holds the same elements as plain
    // pointers for the lettore, so the two must be pushed and popped together.
    std::vector<std::unique_ptr<NodoXML>> aperti;  // the opened elements
    std::vector<const NodoXML*> vista;
    std::unique_ptr<NodoXML> intero;  // the element being built whole
    // The open elements inside intero; empty while no element is being built whole. Its size plus
    // that of aperti is the current depth.
    std::vector<NodoXML*> pila;
    std::exception_ptr errore;
    bool radice = false;
    auto consegna = [&](std::unique_ptr<NodoXML> n) {
        // After the first exception nothing more is delivered, but the parsing goes on: whether
        // the document is whole and well formed has to be known before the exception may leave.
        if (errore) return;
        try {
            lettore.Figlio(vista, std::move(n));
        } catch (...) {
            errore = std::current_exception();
        }
    };
    auto ferma = [&](EsitoXML::Stato s, const QString& motivo) {
        Imposta(e, s, motivo);
        righe.Posizione(qMax<qsizetype>(0, qsizetype(r.characterOffset()) - 1), *e);
    };
    // Runs the reader over what it holds; false when the document is refused.
    auto avanza = [&]() -> bool {
        // Runs until the data held is used up, the document ends or an error occurs.
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::DTD:
                ferma(EsitoXML::Stato::DoctypeRifiutato, u"dichiarazione DOCTYPE non ammessa"_s);
                return false;
            case QXmlStreamReader::StartElement: {
                if (int(aperti.size() + pila.size()) >= limiti.maxProfondita) {
                    ferma(EsitoXML::Stato::TroppoProfondo,
                          u"elementi annidati oltre %1 livelli"_s.arg(limiti.maxProfondita));
                    return false;
                }
                auto nodo = std::make_unique<NodoXML>(NodoXML::Tipo::Elemento, nomi(r.qualifiedName()));
                const QXmlStreamAttributes attributi = r.attributes();
                for (const auto& a : attributi)
                    nodo->AggiungiAttributo({nomi(a.qualifiedName()), nomi(a.name()), a.value().toString()});
                // Inside an element built whole, children are attached without asking the lettore.
                if (!pila.empty()) {
                    pila.push_back(pila.back()->Aggiungi(std::move(nodo)));
                } else if (aperti.empty()) {
                    // The root is opened without asking Apri and is not delivered; the lettore
                    // sees it as the first entry of vista.
                    radice = true;
                    vista.push_back(nodo.get());
                    aperti.push_back(std::move(nodo));
                } else if (lettore.Apri(vista, *nodo)) {
                    // The shell is delivered while vista still ends with the parent, so the
                    // lettore can create its record before the children arrive. Only then does the
                    // element join vista.
                    consegna(Guscio(*nodo));
                    vista.push_back(nodo.get());
                    aperti.push_back(std::move(nodo));
                } else {
                    intero = std::move(nodo);
                    pila.push_back(intero.get());
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (!pila.empty()) {
                    pila.pop_back();
                    // The element that started the tree has closed: it is complete and is handed
                    // over, which leaves intero free for the next.
                    if (pila.empty()) consegna(std::move(intero));
                } else if (!aperti.empty()) {
                    if (!errore) {
                        try {
                            // Called before the pop, so the closing element is still the last of
                            // vista.
                            lettore.Chiudi(vista);
                        } catch (...) {
                            errore = std::current_exception();
                        }
                    }
                    vista.pop_back();
                    aperti.pop_back();
                }
                break;
            case QXmlStreamReader::Characters:
                // Text lying directly in an opened element is dropped; only text within an element
                // built whole is kept.
                if (!pila.empty()) AggiungiTesto(pila.back(), r.isWhitespace() ? nomi(r.text()) : r.text().toString());
                break;
            case QXmlStreamReader::Comment: {
                auto n = std::make_unique<NodoXML>(NodoXML::Tipo::Commento, u"#comment"_s);
                n->AggiungiTesto(r.text().toString());
                if (!pila.empty())
                    pila.back()->Aggiungi(std::move(n));
                else if (!aperti.empty())
                    consegna(std::move(n));
                break;
            }
            case QXmlStreamReader::ProcessingInstruction: {
                auto n = std::make_unique<NodoXML>(NodoXML::Tipo::Istruzione,
                                                   r.processingInstructionTarget().toString());
                if (!pila.empty())
                    pila.back()->Aggiungi(std::move(n));
                else if (!aperti.empty())
                    consegna(std::move(n));
                break;
            }
            case QXmlStreamReader::EntityReference:
                ferma(EsitoXML::Stato::NonBenFormato, u"entità non ammessa: %1"_s.arg(r.name().toString()));
                return false;
            default:
                break;
            }
        }
        // A premature end is the normal state between two blocks, and adding data lets the reader
        // go on. Only the other errors are final.
        if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            ferma(EsitoXML::Stato::NonBenFormato, r.errorString());
            return false;
        }
        return true;
    };
    // If the file grows between the two readings, the added bytes are left out, because they were
    // neither measured nor checked.
    qint64 ancora = letti - inizio;  // no further than the first reading measured
    for (;;) {
        if (!leggi(blocco)) {
            Imposta(e, EsitoXML::Stato::FileIlleggibile, file.errorString());
            return;
        }
        if (blocco.size() > ancora) blocco.truncate(ancora);
        ancora -= blocco.size();
        // The empty block still goes through the steps below: it lets VecchiaStrada write its
        // pending sequence and the closing blank.
        const bool fine = blocco.isEmpty();
        QString pezzo;
        if (ansi)
            pezzo = platform::Codec1252::decode(blocco);
        else if (dec2)
            pezzo = dec2->decode(blocco);
        else if (decode)
            pezzo = vecchia.Decodifica(blocco, fine);
        else
            pezzo = platform::Codec1252::decode(blocco);
        r.addData(senzaRighe.Togli(pezzo));
        // The refusal has already set the outcome and its place.
        if (!avanza()) return;
        platform::Clock::instance().processEvents();
        if (fine) break;
    }
    // The other errors have returned above, so an error left here means that the text ended inside
    // the document.
    if (r.hasError() || !radice) {
        Imposta(e, EsitoXML::Stato::Incompleto, u"il file finisce prima della fine del documento"_s);
        righe.Posizione(qMax<qsizetype>(0, qsizetype(r.characterOffset()) - 1), *e);
        return;
    }
    // Thrown only now that the document is known to be complete; the outcome then still says
    // Letto.
    if (errore) std::rethrow_exception(errore);
}

// testo must hold one character per byte, valued 0 to 255. It is changed in place and also
// returned, with a blank added at its end: characters 195 and 169 become 233 and a blank.
QString DecodificaUTF8(QString& testo) {
    testo.append(u' ');
    QString out;
    out.reserve(testo.size());
    const qsizetype n = testo.size();
    auto continuazione = [&](qsizetype i) {
        const char16_t c = testo[i].unicode();
        // Characters of 256 and above are no bytes and do not count as continuation.
        return c < 256 && (c & 0xC0) == 0x80;
    };
    int passo = 0;
    for (qsizetype p = 0; p < n;) {
        const char16_t c = testo[p].unicode();
        if (c < 128) {
            out.append(QChar(c));
            ++p;
        } else {
            // Takes every continuation byte that follows, whatever length the first byte
            // announces, so the three bytes E2 82 AC become one "¿" and not three.
            qsizetype lunghezza = 1;
            while (p + lunghezza < n && continuazione(p + lunghezza)) ++lunghezza;
            char16_t r = 191;
            // The result lies between 128 and 255, since only the lowest bit of the first byte is
            // used. VecchiaStrada::Chiudi applies the same formula and must be changed together
            // with it.
            if (lunghezza == 2 && c < 256 && (c & 0xE0) == 0xC0) r = char16_t((c & 1) * 64 + testo[p + 1].unicode());
            out.append(QChar(r));
            p += lunghezza;
        }
        if (++passo == kPassoEventi) {
            passo = 0;
            platform::Clock::instance().processEvents();
        }
    }
    testo = out;
    return testo;
}

}  // namespace XMLParserUtility
