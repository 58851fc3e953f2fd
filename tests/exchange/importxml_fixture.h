#pragma once
// The XML master-data import of company 01 from the origin folder: documents written there as real
// exchange files, every reading of the document reader noted, the whole state of tables and
// settings taken to show that a stop changed nothing.

#include "RecordXMLFixture.h"
#include "importxml_documento.h"
#include "ScambioFixture.h"

#include "exchange/importazione/ModuloArchiviXML.h"
#include "exchange/importazione/ModuloArchiviXMLLettura.h"
#include "exchange/importazione/TracciatiImportXML.h"
#include "model/ModuleMainParametri.h"

#include <QLabel>

using namespace RecordXML;
using ModuloArchivi::ImportaArchiviDaXML;

// The five barcode lengths every check pass wants, and one switch.
inline Elenco<Parametro> Lunghezze(const QString& articolo = "6") {
    return {{"NUM-LENBARCODEARTICOLO", articolo, ""}, {"NUM-LENBARCODEARTSERIE", "6", ""},
            {"NUM-LENBARCODECLIENTE", "9", ""},        {"NUM-LENBARCODECOLORE", "6", ""},
            {"NUM-LENBARCODELISTINO", "4", ""},        {"obb-agente", " si ", "Agente obbligatorio"}};
}

class ImportaXMLTest : public ScambioTest {
public:
    using ScambioTest::ClientiPerLinea;
    using ScambioTest::fiera;

    void SetUp() override {
        ScambioTest::SetUp();
        letture.clear();
        // The document reader itself, each reading noted.
        ModuloArchivi::ImpostaLettoreXML([this](const QString& percorso, RecordXML::Deposito& deposito) {
            letture << QFileInfo(percorso).fileName();
            return ModuloArchivi::LeggiFileXML(percorso, deposito);
        });
        for (const char* e : {"lblImpFileXML", "lblImpRecordCount", "lblImpRecord", "lblImpEsito"})
            etichette[QString::fromLatin1(e)] = new QLabel;
        // The mobile edition with the XML import, as the settings of such an installation hold it.
        auto& ini = gApplicazione->FileINI();
        ini.AppIOSDevice = true;
        ini.AppTipoImportazione = 2;
        ini.Save();
    }
    // Settings changed through the application object, whose release saves what it holds.
    void Imposta(const std::function<void(FileINI&)>& cambia) {
        cambia(gApplicazione->FileINI());
        gApplicazione->FileINI().Save();
    }
    // The first line that differs, when the state changed.
    void StessoStato(const QString& prima) {
        const QString dopo = stato();
        if (dopo == prima) return;
        const QStringList p = prima.split('\n'), q = dopo.split('\n');
        for (int i = 0; i < std::min(p.size(), q.size()); ++i)
            if (p[i] != q[i]) {
                ADD_FAILURE() << "riga " << i << ": " << p[i].toStdString() << " -> " << q[i].toStdString();
                return;
            }
        ADD_FAILURE() << "righe in piu' o in meno";
    }
    void TearDown() override {
        ModuloArchivi::ImpostaLettoreXML({});
        qDeleteAll(etichette);
        ScambioTest::TearDown();
    }
    // Two files in the origin: registry data and customers in the first, the rest in the second.
    void DueFile() {
        RecordXML::Azienda a;
        a.parametri = Lunghezze();
        a.spedizionieri = {{"S1", "Corriere"}};
        a.agenti = {{"01ABC", "Rossi", "", "", "", "", "", "", ""}};
        for (int i = 1; i <= 250; ++i) {
            Cliente c;
            c.codice = QStringLiteral("01%1").arg(i, 7, 10, QLatin1Char('0'));
            c.ragioneSociale1 = "Cliente";
            c.nazioneIsoA3 = "ITA";
            a.clienti.push_back(c);
        }
        a.nazioni = {{"ITA", "ITALIA"}};
        a.listini = {Ls("A1", "ITA")};  // its prices would name articles of the second file
        RecordXML::Azienda b;
        Articolo art;
        art.barcode = "000007";
        art.codice = "ART1";
        b.articoli = {art};
        b.serieAlfaNumeriche = {{"800001", "SERIE1", "Serie"}};
        b.variantiCommerciali = {{"1A", "Tinta"}};
        b.maggiorazioni = {{"M1", "Lavaggio", "", ""}};
        b.listini = {Ls("B2", "EXP", {{"ART1", "1A", "20", "", ""}, {"ART1", "1A", "2", "M1", "5"}})};
        documenti["a.xml"] = a;
        documenti["b.xml"] = b;
        Org("leggimi.txt", {});
    }
    // The documents are written to the origin as the run starts, so a test may change them first.
    bool Importa() {
        for (const auto& [nome, documento] : documenti) Org(nome, {}, importxml::Documento(documento));
        return ImportaArchiviDaXML(Origine(), false,
                                   {etichette["lblImpFileXML"], etichette["lblImpRecordCount"], etichette["lblImpRecord"],
                                    etichette["lblImpEsito"]});
    }
    // Tables, sales areas, parameters, the mobile app's settings and the settings file.
    QString stato() const {
        dao::Database cfg = testsupport::Configurazione();
        QString out = firma() + "ConfigurazioneIOS\n" + testsupport::dumpRows(cfg, "configurazioneIOS");
        for (const char* k : {"IOSLungBarcodeArticolo", "GestioneTirFCnr", "IOSAziendaMobile", "GestioneTirFC"})
            out += QString::fromLatin1(k) + "=" + testsupport::LeggiImpostazione(QString::fromLatin1(k)) + "\n";
        return out;
    }
    // A company database and settings with something in them before the import.
    void Precedente() {
        dao::Database d = db();
        d.execute("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('OLD', ' ', 'Vecchio')");
        d.execute("INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1) VALUES ('010000099', '01', "
                  "'0000099', 'Vecchio')");
        d.execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um) VALUES ('0001', 'A1', 'OLD', "
                  "'EUR', 'MT')");
        dao::Database cfg = testsupport::Configurazione();
        cfg.execute("INSERT INTO configurazioneIOS (attributo, descrizione, valore) VALUES ('VECCHIO', 'x', 'y')");
        Imposta([](FileINI& ini) {
            ini.AppLungBarcodeArticolo = "8";
            ini.AppGestioneTirFCnr = "1";
        });
    }
    QString parametriSerie() {
        ModuleMain::CaricaParametriGenerali(fiera, "01");
        gDbCondiviso.close();
        return QStringLiteral("%1|%2").arg(gParametriGenerali.GestioneSerieAlfanumeriche).arg(gParametriGenerali.Obb_Agente);
    }

    std::map<QString, RecordXML::Azienda> documenti;  // file -> what it holds
    QStringList letture;
    QHash<QString, QLabel*> etichette;
};
