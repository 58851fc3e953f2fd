// How the server takes an upload: only a whole document that no longer changes, only a regular
// file of "Uploads", and read as a stream with the same outcome as the whole-file road.

#include "server_fixture.h"

#include "exchange/xml/LetturaUpload.h"
#include "exchange/xml/XMLParserUtility.h"
#include "platform/Clock.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ServerIngresso : public ServerTest {
protected:
    static QString Percorso(const QString& nome) { return QDir(Cartella("Uploads")).filePath(nome); }
    static void Aggiungi(const QString& nome, const QByteArray& byte) {
        QFile f(Percorso(nome));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(byte);
    }
    QString Log() const { return logLines.join('\n'); }
    static QByteArray Documento(const QString& udid = QStringLiteral("DEV1")) {
        OrdineX o{"05n0001", {RigaX{"000012"}, RigaX{"000012"}}};
        o.ragioneSociale = QString::fromUtf8("Tessitura Città Srl");
        return DocumentoOrdini(udid, {{o}});
    }
};

// The first part arrives, the writer pauses, the rest arrives: the file is not taken (nor filed)
// while it is unfinished, and is taken whole once it ends, wherever it was cut.
TEST_F(ServerIngresso, FileScrittoInDueMetaConPausaPresoInteroDopo) {
    RegistraConsegne();
    const QByteArray doc = Documento();
    struct Caso {
        QString nome;
        qsizetype taglio;
    };
    const qsizetype citta = doc.indexOf("Citt") + 4;  // inside the two bytes of "à"
    const std::vector<Caso> casi = {
        {"Ordine_h_1_1_1.xml", 3},                             // inside "<?"
        {"Ordine_h_2_2_2.xml", doc.indexOf("<Ordine ") + 3},   // inside a tag
        {"Ordine_h_3_3_3.xml", citta},
        {"Ordine_h_4_4_4.xml", doc.indexOf("</Ordine>")},
        {"Ordine_h_5_5_5.xml", doc.size() - 3},                // inside the root's end tag
    };
    platform::ManualClock orologio;
    platform::ClockScope scope(&orologio);
    size_t presi = 0;
    for (const Caso& c : casi) {
        // Each upload its own device: the same bytes twice are one upload, stored once.
        const QByteArray doc = Documento("DEV" + c.nome.mid(9, 1));
        Carica(c.nome, doc.left(c.taglio));
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_TRUE(In("Uploads").contains(c.nome)) << c.nome;
        EXPECT_TRUE(In("Errati").isEmpty()) << c.nome;
        EXPECT_EQ(consegne.size(), presi) << c.nome;
        EXPECT_TRUE(Log().contains("FILE " + c.nome + " NON ANCORA COMPLETO")) << Log();
        orologio.advance(2500);
        EXPECT_TRUE(server::executeAsServer());  // unchanged and unfinished: still waits
        EXPECT_TRUE(In("Uploads").contains(c.nome)) << c.nome;
        Aggiungi(c.nome, doc.mid(c.taglio));
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_EQ(consegne.size(), ++presi) << c.nome;
        EXPECT_TRUE(In("Elaborati").contains(c.nome)) << c.nome;
        EXPECT_TRUE(In("Errati").isEmpty()) << c.nome;
    }
}

// The writer adds the second half while the server looks: the file changed, so it waits for the
// next pass, which takes it whole.
TEST_F(ServerIngresso, SecondaMetaDuranteLoSguardo) {
    RegistraConsegne();
    const QByteArray doc = Documento();
    const qsizetype meta = doc.size() / 2;
    Carica("Ordine_d_1_1_1.xml", doc.left(meta));
    struct Orologio : platform::ManualClock {
        QString file;
        QByteArray resto;
        void sleep(int ms) override {
            platform::ManualClock::sleep(ms);
            if (resto.isEmpty()) return;
            QFile f(file);
            if (f.open(QIODevice::Append)) f.write(resto);
            resto.clear();
        }
    } orologio;
    orologio.file = Percorso("Ordine_d_1_1_1.xml");
    orologio.resto = doc.mid(meta);
    platform::ClockScope scope(&orologio);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(consegne.empty());
    EXPECT_EQ(In("Uploads"), QStringList{"Ordine_d_1_1_1.xml"});
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_d_1_1_1.xml"});
}

// Created empty (or with only a byte-order mark and blanks), filled later.
TEST_F(ServerIngresso, FileVuotoRiempitoDopo) {
    RegistraConsegne();
    platform::ManualClock orologio;
    platform::ClockScope scope(&orologio);
    const std::vector<std::pair<QString, QByteArray>> casi = {
        {"Ordine_v_1_1_1.xml", ""},
        {"Ordine_v_2_2_2.xml", "\xEF\xBB\xBF\r\n  "},
    };
    for (const auto& [nome, inizio] : casi) {
        Carica(nome, inizio);
        EXPECT_TRUE(server::executeAsServer());
        orologio.advance(60 * 1000);
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_TRUE(In("Uploads").contains(nome)) << nome;
        EXPECT_TRUE(In("Errati").isEmpty()) << nome;
        Aggiungi(nome, Documento());
        EXPECT_TRUE(server::executeAsServer());
        EXPECT_TRUE(In("Elaborati").contains(nome)) << nome;
    }
    EXPECT_EQ(consegne.size(), 2u);
    EXPECT_TRUE(In("Errati").isEmpty());
}

// Unfinished and unchanged past the bound (a setting): filed in Errati with the reason. A change
// starts the bound again.
TEST_F(ServerIngresso, IncompletoOltreIlLimiteVaInErratiConIlMotivo) {
    RegistraConsegne();
    testsupport::ScriviImpostazione("IOSAttesaUploadSecondi", "60");
    const QByteArray doc = Documento();
    const QString nome = "Ordine_i_1_1_1.xml";
    Carica(nome, doc.left(doc.size() / 3));
    platform::ManualClock orologio;
    platform::ClockScope scope(&orologio);
    EXPECT_TRUE(server::executeAsServer());
    orologio.advance(50 * 1000);
    Aggiungi(nome, doc.mid(doc.size() / 3, 10));  // a little more, still unfinished
    EXPECT_TRUE(server::executeAsServer());
    orologio.advance(50 * 1000);  // 100 s from the first look, 50 from the change
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(In("Uploads"), QStringList{nome});
    EXPECT_TRUE(In("Errati").isEmpty());
    orologio.advance(15 * 1000);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(In("Uploads").isEmpty());
    EXPECT_TRUE(In("Errati").contains(nome));
    const QString report = Report("Ordine_i_1_1_1.txt");
    EXPECT_TRUE(report.startsWith("FILE " + nome)) << report;
    EXPECT_TRUE(report.contains("FILE INCOMPLETO: NESSUNA MODIFICA DA 60 SECONDI")) << report;
    EXPECT_TRUE(Log().contains("FILE INCOMPLETO")) << Log();
    EXPECT_TRUE(consegne.empty());
}

// A link to an upload elsewhere is not read: the link is removed and logged, its target stays as
// it was. A dangling link is logged and removed too, and not looked at again.
TEST_F(ServerIngresso, CollegamentiSimboliciRifiutati) {
    RegistraConsegne();
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    const QString bersaglio = QDir(fuori.path()).filePath("Ordine_dev_9_9_9.xml");
    const QByteArray doc = Documento();
    {
        QFile f(bersaglio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc);
    }
    QDir().mkpath(Cartella("Uploads"));
    ASSERT_TRUE(QFile::link(bersaglio, Percorso("Ordine_l_1_1_1.xml")));
    ASSERT_TRUE(QFile::link(QDir(fuori.path()).filePath("manca.xml"), Percorso("Ordine_l_2_2_2.xml")));
    platform::ManualClock orologio;
    platform::ClockScope scope(&orologio);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(consegne.empty());
    EXPECT_TRUE(QDir(Cartella("Uploads")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(In("Elaborati").isEmpty());
    EXPECT_TRUE(In("Errati").isEmpty());
    EXPECT_TRUE(Log().contains("FILE Ordine_l_1_1_1.xml RIFIUTATO: COLLEGAMENTO SIMBOLICO A " + bersaglio)) << Log();
    EXPECT_TRUE(Log().contains("FILE Ordine_l_2_2_2.xml RIFIUTATO: COLLEGAMENTO SIMBOLICO")) << Log();
    QFile f(bersaglio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc);
    logLines.clear();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_TRUE(logLines.isEmpty()) << Log();
}

// A pipe is never opened (it would wait for a writer): logged once, left alone.
TEST_F(ServerIngresso, FileNonOrdinarioAnnotatoUnaVolta) {
    RegistraConsegne();
    QDir().mkpath(Cartella("Uploads"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Percorso("Ordine_f_1_1_1.xml")).constData(), 0600), 0);
    Carica("Ordine_f_2_2_2.xml", Documento());
    platform::ManualClock orologio;
    platform::ClockScope scope(&orologio);
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(consegne.size(), 1u);
    EXPECT_EQ(Log().count("FILE Ordine_f_1_1_1.xml RIFIUTATO: NON E' UN FILE ORDINARIO"), 1) << Log();
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Log().count("FILE Ordine_f_1_1_1.xml RIFIUTATO"), 1) << Log();
}

// ------------------------------------------------------------------ the stream and the whole file

QString Descrivi(const CDMCordalismobile& d) {
    QString s = "udid=" + d.udid + "|version=" + d.version;
    for (const CDMAzienda& a : d.AziendeXML) {
        s += "\n AZ " + a.codice + "|" + a.userId;
        for (const CDMOrdine& o : a.ordiniXML) {
            s += "\n  OR " + o.cdmCliente.codice + "|" + o.cdmCliente.ragioneSociale1 + "|" + o.listino + "|" +
                 o.note + "|" + o.agente + "|" + o.Destinazione + "|" + o.stampaConPrezzi + "|" +
                 o.numeroCopieStampa + "|" + QString::number(o.cdmCliente.destinazioniXML.size());
            for (const CDMOrdineDettaglio& r : o.dettagliOrdineXML)
                s += "\n   RI " + QString::number(r.riga) + "|" + r.serial + "|" + r.articolo + "|" + r.Colore +
                     "|" + r.quantita + "|" + r.prezzo + "|" + r.listino + "|" + r.nota;
        }
    }
    return s;
}

struct Confronto {
    QString descrizione;
    XMLParserUtility::EsitoXML esito;
    QString eccezione;
};

Confronto Intero(const QString& percorso) {
    Confronto c;
    CDMCordalismobile d;
    try {
        XMLParserUtility::ParseXMLUtf8(percorso, d, XMLParserUtility::Limiti::UploadPredefinito(), &c.esito);
    } catch (const std::exception& e) {
        c.eccezione = QString::fromUtf8(e.what());
    }
    c.descrizione = Descrivi(d);
    return c;
}

Confronto Flusso(const QString& percorso) {
    Confronto c;
    CDMCordalismobile d;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return c;
    try {
        LeggiUpload(f, percorso, d, XMLParserUtility::Limiti::UploadPredefinito(), &c.esito);
    } catch (const std::exception& e) {
        c.eccezione = QString::fromUtf8(e.what());
    }
    c.descrizione = Descrivi(d);
    return c;
}

TEST_F(ServerIngresso, LetturaAFlussoComeLetturaIntera) {
    const QByteArray base = Documento();
    QByteArray grande = base;  // past a read block, a two-byte letter on every line
    {
        QList<RigaX> righe;
        for (int i = 0; i < 1500; ++i) {
            RigaX r{"000012", QString::fromUtf8("Articolo è %1").arg(i)};
            righe << r;
        }
        grande = DocumentoOrdini("DEV2", {{OrdineX{"05n0001", righe}, OrdineX{"05n0002", righe}}, {OrdineX{}}});
    }
    QByteArray latino = base;
    latino.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    QByteArray rotto = base;  // not valid UTF-8: the old road's decoding
    rotto.replace("Citt\xC3\xA0", "Citt\xE0\xA0\xA0x\xC3 \xC3\xA9\xA9 \xA9\xC3\xA8");
    QByteArray righeWindows = base;
    righeWindows.replace("\n", "\r\n");
    righeWindows.replace("Via Roma 1", "Via\r\nRoma\r1\n");
    const QByteArray testata = "\xEF\xBB\xBF \r\n\t";
    QByteArray commenti = base;
    commenti.replace("<Azienda ", "<!-- c --><?udid x?><Azienda ");
    commenti.replace("<Listino>", "<!-- l --><Listino>");
    QByteArray prefissi = base;
    prefissi.replace("<Ordine ", "<m:Ordine ").replace("</Ordine>", "</m:Ordine>");
    QByteArray rigaNonNumero = base;
    rigaNonNumero.replace("Riga=\"2\"", "Riga=\"x\"");
    QByteArray rigaNonNumeroMalFatto = rigaNonNumero;
    rigaNonNumeroMalFatto.replace("</CordalisMobile>", "</Cordalis>");
    QByteArray malFatto = base;
    malFatto.replace("</Listino>", "</Listin>");
    QByteArray profondo = "<?xml version=\"1.0\"?><r>";
    for (int i = 0; i < 70; ++i) profondo += "<a>";
    QByteArray dopo = base + "<x/>";
    const std::vector<std::pair<const char*, QByteArray>> casi = {
        {"base", base},
        {"grande", grande},
        {"latino", latino},
        {"rotto", rotto},
        {"righeWindows", righeWindows},
        {"testata", testata + righeWindows},
        {"commenti", commenti},
        {"prefissi", prefissi},
        {"rigaNonNumero", rigaNonNumero},
        {"rigaNonNumeroMalFatto", rigaNonNumeroMalFatto},
        {"malFatto", testata + malFatto},
        {"malFattoWindows", testata + QByteArray(malFatto).replace("\n", "\r\n")},
        {"profondo", profondo},
        {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
        {"contenutoDopo", dopo},
        {"nonXml", "questo non e' xml"},
    };
    for (const auto& [nome, byte] : casi) {
        const QString percorso = QDir(root()).filePath(QString(nome) + ".xml");
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
        f.close();
        const Confronto a = Intero(percorso);
        const Confronto b = Flusso(percorso);
        // A document not read is dropped, whatever the road filled of it.
        if (a.esito.Letto()) EXPECT_EQ(b.descrizione, a.descrizione) << nome;
        EXPECT_EQ(int(b.esito.stato), int(a.esito.stato)) << nome;
        EXPECT_EQ(b.esito.Descrizione(), a.esito.Descrizione()) << nome;
        EXPECT_EQ(b.eccezione, a.eccezione) << nome;
    }
}

// A file that ends early is told apart from one that is wrong: only the first may still be
// being written.
TEST_F(ServerIngresso, IncompletoDistintoDaMalFatto) {
    using Stato = XMLParserUtility::EsitoXML::Stato;
    const QByteArray doc = Documento();
    const std::vector<std::pair<QByteArray, Stato>> casi = {
        {"", Stato::FileVuoto},
        {"  \r\n", Stato::Incompleto},
        {"<?xml version=\"1.0\"?>", Stato::Incompleto},
        {doc.left(doc.size() / 2), Stato::Incompleto},
        {doc.left(doc.size() - 2), Stato::Incompleto},
        {doc, Stato::Letto},
        {doc.left(doc.size() / 2) + "</Zeta>", Stato::NonBenFormato},
        {"questo non e' xml", Stato::SenzaDichiarazione},
    };
    for (const auto& [byte, stato] : casi) {
        QBuffer b;
        b.setData(byte);
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        CDMCordalismobile d;
        XMLParserUtility::EsitoXML esito;
        LeggiUpload(b, "x.xml", d, XMLParserUtility::Limiti::UploadPredefinito(), &esito);
        EXPECT_EQ(int(esito.stato), int(stato)) << byte.toStdString();
    }
}

}  // namespace
