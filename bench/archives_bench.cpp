// The sales areas on large price-list tables: the automatic rebuild after an import over 2,000
// headers; the definition window's filling, save and full rebuild for three companies of 500
// price lists each (five collections of 100 headers), and the window itself opened on them.
//
//   build/bench/archives_bench [headers per collection, default 100; the import takes 20 times that]

#include "DatiGrandi.h"

#include "archives/ModuloArchivi.h"
#include "archives/ModuloDefAree.h"
#include "archives/frmDefAree.h"
#include "model/Globals.h"

#include <QApplication>

#include <cstdio>

namespace {

// Builds a fair of three companies with five price lists each in a temporary drive root, then
// times how sales areas are rebuilt, defined and shown. Testate writes the headers, while voci and
// ragioni describe the same lists to the definition object. The timed steps share that object and
// the databases, so each one starts from what the step before it left, and their order is part of
// the measurement. The medians are kept and printed together at the end.
constexpr int kGiri = 5;
constexpr int kCollezioni = 5;
const QStringList kAziende{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};

using bench::Dati;
using bench::Sequenza;

// Codice and raggr depend on x alone, so lists filled with the same n share the groupings R0001,
// R0002 and so on, and differ in Cod_list. The company's database must already be in place.
void Testate(const QString& azienda, const QString& listino, int n) {
    dao::Database db = dao::Database::open(Dati("Azienda" + azienda + "\\kalmir.mdb"));
    db.execute(Sequenza(n) +
                   "INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr, scelta_coll) "
                   "SELECT printf('%04d', x), ?, printf('R%04d', x), 'EUR', 'MT', printf('Gruppo %d', x), "
                   "'Scelta' FROM seq",
               {listino});
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Ambiente ambiente;
    // An argument that is not a number reads as 0 and is raised to 1. The import size is a
    // multiple of 20, so the later division by 4 leaves no remainder.
    const int testatePerCollezione = bench::Misura(argc, argv, 100);
    const int testateImport = 20 * testatePerCollezione;

    // The fair: three companies, five collections each.
    std::vector<ModuloDefAree::Voce> voci;
    QHash<QString, QString> ragioni;
    {
        dao::Database c = dao::Database::open(Dati("configurazione.mdb"));
        c.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
                  "DataArc, Scadenza) VALUES ('FIERA', '20260110', 'S', 1, 0, ' ', ' ')");
        const int fiera = int(c.lastInsertId());
        for (const QString& a : kAziende) {
            // Ambiente has already created company 01's row and database; only the other two are
            // added here.
            if (a != "01")
                c.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES (?, ?, ?, 0)",
                          {a, "D" + a, "AZIENDA " + a});
            QDir().mkpath(Dati("Azienda" + a));
            if (a != "01") {
                dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda" + a + "\\kalmir.mdb"));
                ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda(a));
            }
            ragioni.insert(a, "AZIENDA " + a);
            for (int l = 1; l <= kCollezioni; ++l) {
                const QString listino = QStringLiteral("L%1").arg(l);
                c.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                          "DescrizioneCollezione) VALUES (?, ?, '  ', ?, 'Collezione')",
                          {fiera, a, listino});
                voci.push_back({a, listino, "Collezione"});
                Testate(a, listino, testatePerCollezione);
            }
        }
        c.execute("DELETE FROM ManifestazioneAttiva");
        c.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    // The import's rebuild: four price lists of 500 headers on the same 500 groupings, 500 areas.
    for (int l = 1; l <= 4; ++l) Testate("01", QStringLiteral("X%1").arg(l), testateImport / 4);
    gAziendaCorrente = "01";

    double tImport = 0;
    {
        dao::Database db = dao::Database::open(Dati("Azienda01\\kalmir.mdb"));
        ModuloArchivi::AllegaTerminale(db);
        const std::vector<ModuloArchivi::Partecipante> p{{"01", "X1"}, {"01", "X2"}, {"01", "X3"}, {"01", "X4"}};
        // The commit is inside the timing. From the second lap on, the rebuild meets the areas
        // committed by the lap before.
        tImport = bench::Mediana(kGiri, [&] {
            dao::Transaction tx(db);
            ModuloArchivi::CreaAreeDiVendita(db, "01", p);
            tx.commit();
        });
    }

    ModuloDefAree::DefinizioneAree d(voci, ragioni);
    d.EliminaTutti();
    const double tRicostruzione = bench::Mediana(kGiri, [&] { d.RicostruzioneCompleta(); });
    const double tPrepara = bench::Mediana(kGiri, [&] { d.PreparaForm(); });
    int listini = 0;
    for (int n : d.TV_AC.Nodi()) listini += d.TV_AC[n].immagine == ModuloDefAree::kListino;
    const size_t gruppi = d.TV_NEWAC.Radici().size();
    const double tSalva = bench::Mediana(kGiri, [&] { d.Salva(); });
    d.EliminaTutti();
    // One lap only: a second would start with the lists already placed instead of from the emptied
    // state.
    const double tPiazza = bench::Mediana(1, [&] { d.Piazzamento(); });

    gApplicazione.get();
    std::unique_ptr<frmDefAree> finestra;
    const double tFinestra = bench::Mediana(kGiri, [&] {
        // The old window goes first; assignment alone would build the new one while the old still
        // lived.
        finestra.reset();
        finestra = std::make_unique<frmDefAree>();
    });
    // Otherwise the window would be destroyed at return, after Rilascia.
    finestra.reset();

    std::printf("archives_bench: %d import headers; %d companies x %d price lists in the fair\n", testateImport,
                int(kAziende.size()), kCollezioni * testatePerCollezione);
    std::printf("  automatic rebuild after an import (%d headers)            %8.2f ms\n", testateImport, tImport);
    std::printf("  definition: full rebuild with reload (%zu areas)          %8.2f ms\n", gruppi, tRicostruzione);
    std::printf("  definition: both trees filled (%d price lists)          %8.2f ms\n", listini, tPrepara);
    std::printf("  definition: save                                        %8.2f ms\n", tSalva);
    std::printf("  definition: placement of every list (after delete all)  %8.2f ms\n", tPiazza);
    std::printf("  definition window opened and drawn                      %8.2f ms\n", tFinestra);
    gApplicazione.Rilascia();
    return 0;
}
