// Memory of reading one large upload: the whole-file road (the file, its text and its tree held at
// once) against the stream the server reads uploads with. Run each under /usr/bin/time -v and
// compare "Maximum resident set size".
//
//   build/bench/upload_bench scrivi <file> [MB]    writes an upload of about MB megabytes (50)
//   build/bench/upload_bench intero <file>         reads it whole
//   build/bench/upload_bench flusso <file>         reads it as a stream

#include "exchange/xml/CDMCordalismobile.h"
#include "exchange/xml/LetturaUpload.h"
#include "exchange/xml/XMLParserUtility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void Scrivi(const QString& percorso, qint64 mb) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CordalisMobile>\n<udid>BENCH</udid>\n"
            "<Version>19.0.1</Version>\n<Azienda Codice=\"01\">\n");
    for (int o = 1; f.size() < mb * 1024 * 1024; ++o) {
        QByteArray x = "<Ordine Progressivo=\"" + QByteArray::number(o) +
                       "\">\n<ClienteFornitore Barcode=\"1\">\n<Codice>01n" + QByteArray::number(o % 9999) +
                       "</Codice>\n<RagioneSociale1>Tessitura Citt\xC3\xA0 Srl</RagioneSociale1>\n"
                       "</ClienteFornitore>\n<Listino>001</Listino>\n";
        for (int r = 1; r <= 20; ++r)
            x += "<DettaglioOrdine Riga=\"" + QByteArray::number(r) + "\">\n<BarcodeArticolo>" +
                 QByteArray::number(100000 + r) + "</BarcodeArticolo>\n<Articolo>ART" + QByteArray::number(r) +
                 "</Articolo>\n<Colore>ROSSO</Colore>\n<UM>MT</UM>\n<Quantita>10</Quantita>\n<Prezzo>12,50</Prezzo>\n"
                 "<VarianteCommerciale>t5</VarianteCommerciale>\n<ListinoApplicatoRiga BarCode=\"001\">"
                 "</ListinoApplicatoRiga>\n</DettaglioOrdine>\n";
        f.write(x + "</Ordine>\n");
    }
    f.write("</Azienda>\n</CordalisMobile>\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QByteArray modo = argv[1];
    const QString percorso = QString::fromLocal8Bit(argv[2]);
    if (modo == "scrivi") {
        Scrivi(percorso, argc > 3 ? std::atoi(argv[3]) : 50);
        return 0;
    }
    const XMLParserUtility::Limiti limiti{200 * XMLParserUtility::kMegabyte, XMLParserUtility::kProfonditaMassima};
    CDMCordalismobile documento;
    XMLParserUtility::EsitoXML esito;
    QElapsedTimer t;
    t.start();
    if (modo == "intero") {
        XMLParserUtility::ParseXMLUtf8(percorso, documento, limiti, &esito);
    } else {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        LeggiUpload(f, percorso, documento, limiti, &esito);
    }
    qint64 ordini = 0, righe = 0;
    for (const CDMAzienda& a : documento.AziendeXML)
        for (const CDMOrdine& o : a.ordiniXML) {
            ++ordini;
            righe += o.dettagliOrdineXML.size();
        }
    std::printf("%s: %s, %lld orders, %lld lines, %.2f s\n", modo.constData(), esito.Letto() ? "read" : "NOT READ",
                ordini, righe, t.elapsed() / 1000.0);
    return 0;
}
