// The printing primitives and both page printers on a surface with fixed metrics: where each text
// and line lands, page by page.

#include "SuperficieRegistrata.h"
#include "base/ImageList.h"
#include "reports/CPrintListView.h"
#include "reports/CPrintTreeView.h"
#include "reports/MPrintFunctions.h"
#include "support/RootedTest.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <cmath>

using namespace MPrintFunctions;

namespace {

const double px = SuperficieStampa::TwipsPerPixelX();
const double py = SuperficieStampa::TwipsPerPixelY();

CText Testo(const QString& t, int allineamento, double punti = 10) {
    CText c;
    c.Text = t;
    c.Alignment = allineamento;
    c.Font.setPointSizeF(punti);
    return c;
}

TEST(PrimitiveStampa, TestoAllineatoConNumeroDiPagina) {
    struct Caso {
        const char* nome;
        QString testo;
        int allineamento;
        int pagina;
        double sinistra, destra;
        QString stampato;
        double x;  // where it starts on a 11000-twip printable width, 10 points
    };
    const Caso casi[] = {
        {"a sinistra", "Pag. <pag>", 0, 3, 600, 900, "Pag. 3", 600},
        {"a destra, pagina 9", "Pag. <pag>", 1, 9, 600, 900, "Pag. 9", 11000 - 900 - 600},
        {"a destra, pagina 10: misurato dopo il numero", "Pag. <pag>", 1, 10, 600, 900, "Pag. 10", 11000 - 900 - 700},
        {"al centro della larghezza, non dei margini", "ABCD", 2, 1, 3000, 0, "ABCD", (11000 - 400) / 2.0},
        {"due segnaposto: solo il primo", "<pag>/<pag>", 0, 2, 0, 0, "2/<pag>", 0},
        {"in maiuscolo resta com'e'", "Pag. <PAG>", 0, 4, 0, 0, "Pag. <PAG>", 0},
    };
    for (const Caso& c : casi) {
        SuperficieRegistrata s;
        for (int p = 1; p < c.pagina; ++p) s.NewPage();
        s.CurrentX = 77;
        s.CurrentY = 500;
        StampaTesto(s, Testo(c.testo, c.allineamento), c.sinistra, c.destra);
        ASSERT_EQ(s.testi.size(), 1u) << c.nome;
        EXPECT_EQ(s.testi[0].testo, c.stampato) << c.nome;
        EXPECT_DOUBLE_EQ(s.testi[0].x, c.x) << c.nome;
        EXPECT_DOUBLE_EQ(s.testi[0].y, 500) << c.nome;
        EXPECT_DOUBLE_EQ(s.CurrentY, 700) << c.nome;  // the next line
    }
}

TEST(PrimitiveStampa, TestoVuotoNonTocca) {
    SuperficieRegistrata s;
    s.CurrentX = 123;
    s.CurrentY = 456;
    const QFont prima = s.Font();
    StampaTesto(s, Testo("", 1, 30), 0, 0);
    EXPECT_TRUE(s.testi.empty());
    EXPECT_EQ(s.CurrentX, 123);
    EXPECT_EQ(s.CurrentY, 456);
    EXPECT_EQ(s.Font(), prima);
    // An unknown alignment leaves x where it was.
    s.CurrentX = 321;
    StampaTesto(s, Testo("X", 7), 0, 0);
    EXPECT_DOUBLE_EQ(s.testi[0].x, 321);
}

TEST(PrimitiveStampa, SpazioSufficienteStretto) {
    SuperficieRegistrata s;  // 16000 tall
    s.CurrentY = 10000;
    EXPECT_FALSE(SpazioSufficiente(s, 5000, 1000));  // ends exactly on the bottom margin
    EXPECT_TRUE(SpazioSufficiente(s, 4999, 1000));
    // The taller of the text and the minimum counts.
    EXPECT_FALSE(SpazioSufficienteTesto(s, "A\rB", 100, 5600));  // two lines: 400 tall
    EXPECT_TRUE(SpazioSufficienteTesto(s, "A\rB", 100, 5599));
    EXPECT_FALSE(SpazioSufficienteTesto(s, "A", 600, 5400));
}

TEST(PrimitiveStampa, PaginaImpostataCartaPrima) {
    SuperficieRegistrata s;
    CPage p;
    p.PaperSize = 9;
    EXPECT_EQ(p.LeftMargin, 1.5);
    p.Orientation = 2;
    EXPECT_TRUE(ImpostaPagina(s, p));
    EXPECT_EQ(s.carta, 9);
    EXPECT_EQ(s.orientamento, 2);
    SuperficieRegistrata rifiuta;
    rifiuta.rifiutaCarta = true;
    EXPECT_FALSE(ImpostaPagina(rifiuta, p));
    EXPECT_EQ(rifiuta.orientamento, 0);  // a refused paper leaves the orientation undone
}

TEST(PrimitiveStampa, LivelloDelNodo) {
    QTreeWidget albero;
    auto* radice = new QTreeWidgetItem(&albero, {"R"});
    auto* figlio = new QTreeWidgetItem(radice, {"F"});
    auto* nipote = new QTreeWidgetItem(figlio, {"N"});
    EXPECT_EQ(LivelloNodo(*radice), 0);
    EXPECT_EQ(LivelloNodo(*figlio), 1);
    EXPECT_EQ(LivelloNodo(*nipote), 2);
}

class ListaFissa : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        lista.setColumnCount(4);
        lista.setHeaderLabels({"Codice", "Nascosta", "Prezzo", "Data"});
        lista.setFont(QFont("DejaVu Sans", 10));
        lista.header()->setStretchLastSection(false);
        const int larghe[] = {100, 0, 80, 60};
        for (int c = 0; c < 4; ++c) lista.header()->resizeSection(c, larghe[c]);
        lista.header()->hideSection(1);
        lista.headerItem()->setTextAlignment(2, Qt::AlignRight);
        lista.headerItem()->setTextAlignment(3, Qt::AlignHCenter);
    }
    QTreeWidgetItem* Riga(const QString& codice, int pixel = 20) {
        auto* r = new QTreeWidgetItem(&lista, {codice, "no", "12,50", "01/02"});
        r->setSizeHint(0, QSize(0, pixel));
        return r;
    }
    QTreeWidget lista;
};

TEST_F(ListaFissa, IntestazioniERigaSenzaColonneVuote) {
    SuperficieRegistrata s;
    s.CurrentY = 1000;
    StampaIntestazioneColonne(s, lista, 500);
    // The hidden column neither prints nor moves the columns after it.
    EXPECT_EQ(s.Testi(), QStringList({"Codice", "Prezzo", "Data"}));
    EXPECT_DOUBLE_EQ(s.testi[0].x, 500);
    EXPECT_DOUBLE_EQ(s.testi[1].x, 500 + 100 * px + 80 * px - 600);        // right-aligned
    EXPECT_DOUBLE_EQ(s.testi[2].x, 500 + 180 * px + (60 * px - 400) / 2);  // centred
    for (const auto& t : s.testi) EXPECT_DOUBLE_EQ(t.y, 1000);
    // One rule under the headings, column by column.
    ASSERT_EQ(s.linee.size(), 3u);
    EXPECT_DOUBLE_EQ(s.linee[0].y1, 1200);
    EXPECT_DOUBLE_EQ(s.linee[2].x2, 500 + 240 * px);
    EXPECT_DOUBLE_EQ(s.CurrentY, 1200 + 2 * py);

    auto* r = Riga("ABC", 30);
    SuperficieRegistrata righe;
    righe.CurrentY = 2000;
    StampaRigaListView(righe, *r, lista, 500);
    EXPECT_EQ(righe.Testi(), QStringList({"ABC", "12,50", "01/02"}));
    const double rh = std::round(30 * py);
    for (const auto& t : righe.testi) EXPECT_DOUBLE_EQ(t.y, 2000 + (rh - 200) / 2);
    EXPECT_DOUBLE_EQ(righe.testi[1].x, 500 + 180 * px - 500);
    EXPECT_DOUBLE_EQ(righe.CurrentY, 2000 + rh);
}

// Pages of a list: header on each, title once, headings on each, footer below the last row of a
// full page and on the bottom margin line of the last.
TEST_F(ListaFissa, PagineDellElenco) {
    for (int i = 0; i < 30; ++i) Riga(QString("R%1").arg(i, 2, 10, QChar('0')));
    auto stampa = [&](SuperficieRegistrata& s, int* nuove = nullptr) {
        CPrintListView v;
        v.setControl(&lista);
        v.Page().TopMargin = 2;
        v.Page().BottomMargin = 2;
        v.Page().LeftMargin = 1;
        v.Page().RightMargin = 1;
        v.Page().Header().Text = "Testata";
        v.Page().Footer().Text = "Pag. <pag>";
        v.Title().Text = "Titolo";
        if (nuove) v.BeforeNewPage = [nuove] { ++*nuove; };
        EXPECT_TRUE(v.Stampa(s));
        EXPECT_TRUE(s.chiuso);
        return v.PrintedItems();
    };
    const double rh = std::round(20 * py), B = 2 * 567;
    SuperficieRegistrata misura;
    EXPECT_EQ(stampa(misura), 30);
    const double primaRiga = misura.Trova("R00")->y - (rh - 200) / 2;
    EXPECT_DOUBLE_EQ(misura.Trova("Testata")->y, 0);
    EXPECT_DOUBLE_EQ(misura.Trova("Titolo")->y, 2 * 567);
    EXPECT_DOUBLE_EQ(misura.Trova("Codice")->y, std::round(2 * 567 + 200 + 283.5));
    EXPECT_DOUBLE_EQ(misura.Trova("Pag. 1")->y, misura.altezza - B);  // one page: on the margin line

    // A page whose third row would end exactly on the bottom margin holds two rows; one twip more
    // and it holds three.
    for (const auto& [extra, perPagina] : {std::pair{0.0, 2}, std::pair{1.0, 3}}) {
        SuperficieRegistrata s;
        s.altezza = primaRiga + 3 * rh + B + extra;
        int nuove = 0;
        EXPECT_EQ(stampa(s, &nuove), 30);
        const QStringList prima = s.Testi(1);
        EXPECT_TRUE(prima.contains(QString("R%1").arg(perPagina - 1, 2, 10, QChar('0')))) << perPagina;
        EXPECT_FALSE(prima.contains(QString("R%1").arg(perPagina, 2, 10, QChar('0')))) << perPagina;
        const int pagine = s.Pagine();
        EXPECT_EQ(nuove, pagine - 1);
        for (int p = 1; p <= pagine; ++p) {
            EXPECT_EQ(s.Testi(p).count("Testata"), 1) << p;
            EXPECT_EQ(s.Testi(p).count("Codice"), 1) << p;
            EXPECT_EQ(s.Testi(p).count(QString("Pag. %1").arg(p)), 1) << p;
        }
        EXPECT_EQ(s.Testi().count("Titolo"), 1);
        // The full page's footer: one row below the last row's bottom.
        const auto* ultima = s.Trova(QString("R%1").arg(perPagina - 1, 2, 10, QChar('0')), 1);
        EXPECT_DOUBLE_EQ(s.Trova("Pag. 1")->y, ultima->y - (rh - 200) / 2 + 2 * rh);
        EXPECT_DOUBLE_EQ(s.Trova(QString("Pag. %1").arg(pagine))->y, s.altezza - B);
        // Later pages: headings at the top margin.
        EXPECT_DOUBLE_EQ(s.Trova("Codice", 2)->y, 2 * 567);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(s.Testi().count(QString("R%1").arg(i, 2, 10, QChar('0'))), 1);
    }
}

TEST_F(ListaFissa, SoloSelezionateESenzaTitolo) {
    auto* a = Riga("A1");
    Riga("B2");
    auto* c = Riga("C3");
    a->setSelected(true);
    c->setSelected(true);
    CPrintListView v;
    v.setControl(&lista);
    v.PrintOnlySelectedItems = true;
    SuperficieRegistrata s;
    v.Stampa(s);
    EXPECT_EQ(v.PrintedItems(), 2);
    EXPECT_TRUE(s.Trova("A1") && s.Trova("C3"));
    EXPECT_EQ(s.Trova("B2"), nullptr);
    // No title: the headings half a centimetre below the top margin.
    EXPECT_DOUBLE_EQ(s.Trova("Codice")->y, std::round(1.5 * 567 + 283.5));
    EXPECT_EQ(s.Pagine(), 1);
}

class AlberoFisso : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        albero.setFont(QFont("DejaVu Sans", 10));
        albero.setIndentation(20);
        immagini.add("cartella", QPixmap(16, 16));
        immagini.add("foglia", QPixmap(16, 16));
    }
    QTreeWidgetItem* Nodo(QTreeWidgetItem* padre, const QString& testo, const QString& figura = "foglia") {
        auto* n = padre ? new QTreeWidgetItem(padre, {testo}) : new QTreeWidgetItem(&albero, {testo});
        n->setData(0, CPrintTreeView::RuoloImmagine, figura);
        return n;
    }
    void Prepara(CPrintTreeView& v) {
        v.setControl(&albero);
        v.ImageList = &immagini;
        v.Page().TopMargin = v.Page().BottomMargin = v.Page().LeftMargin = v.Page().RightMargin = 2;
        v.Page().Header().Text = "Testata";
        v.Page().Footer().Text = "Pag. <pag>";
        v.Title().Text = "Archivio";
    }
    // The lines drawn at x on page 1.
    std::vector<SuperficieRegistrata::Linea> Verticali(const SuperficieRegistrata& s, double x) {
        std::vector<SuperficieRegistrata::Linea> out;
        for (const auto& l : s.linee)
            if (l.x1 == x && l.x2 == x) out.push_back(l);
        return out;
    }
    QTreeWidget albero;
    frame::ImageList immagini;
};

TEST_F(AlberoFisso, RadiceFigliENipotiConLeLinee) {
    auto* radice = Nodo(nullptr, "Radice", "cartella");
    auto* primo = Nodo(radice, "Primo", "cartella");
    Nodo(primo, "Nipote1");
    auto* ultimo = Nodo(radice, "Ultimo", "cartella");
    Nodo(ultimo, "Nipote2");
    Nodo(nullptr, "Seconda radice");
    CPrintTreeView v;
    Prepara(v);
    SuperficieRegistrata s;
    ASSERT_TRUE(v.Stampa(s));
    EXPECT_EQ(v.PrintedNodes(), 6);
    EXPECT_EQ(s.Testi(), QStringList({"Testata", "Archivio", "Radice", "Primo", "Nipote1", "Ultimo", "Nipote2",
                                      "Seconda radice", "Pag. 1"}));
    const double L = 2 * 567, ind = std::round(20 * px);
    const double ih = std::round(16 * py + 450), rh = std::round(py + ih);
    // The first page's header one line below the top edge.
    EXPECT_DOUBLE_EQ(s.Trova("Testata")->y, 200);
    // Pictures at the indentation of each level, texts after them.
    ASSERT_EQ(s.figure.size(), 6u);
    EXPECT_DOUBLE_EQ(s.figure[0].x, L);
    EXPECT_DOUBLE_EQ(s.figure[1].x, L + ind);
    EXPECT_DOUBLE_EQ(s.figure[2].x, L + 2 * ind);
    EXPECT_DOUBLE_EQ(s.Trova("Nipote1")->x, L + 2 * ind + 16 * px + 2 * px + 250);
    // Roots have no lines; "Primo" has a following sibling (full height), "Ultimo" is the last
    // (half height); "Nipote1" continues its parent's column, "Nipote2" does not.
    const double c1 = L + ind - ind / 2, c2 = L + 2 * ind - ind / 2;
    const auto colonna1 = Verticali(s, c1);
    const auto colonna2 = Verticali(s, c2);
    const double yPrimo = std::round(s.Trova("Primo")->y - (rh - 200) / 2);
    const double yNip1 = std::round(s.Trova("Nipote1")->y - (rh - 200) / 2);
    const double yUltimo = std::round(s.Trova("Ultimo")->y - (rh - 200) / 2);
    auto ha = [](const std::vector<SuperficieRegistrata::Linea>& ls, double y1, double y2) {
        for (const auto& l : ls)
            if (l.y1 == y1 && l.y2 == y2) return true;
        return false;
    };
    EXPECT_TRUE(ha(colonna1, yPrimo, yPrimo + rh));
    EXPECT_TRUE(ha(colonna1, yUltimo, yUltimo + rh / 2));
    EXPECT_TRUE(ha(colonna1, yNip1, yNip1 + rh));  // the parent's column through the grandchild
    const double yNip2 = std::round(s.Trova("Nipote2")->y - (rh - 200) / 2);
    EXPECT_FALSE(ha(colonna1, yNip2, yNip2 + rh));
    EXPECT_TRUE(ha(colonna2, yNip2, yNip2 + rh / 2));
    // Horizontal connectors: one per child, none for the roots.
    int orizzontali = 0;
    for (const auto& l : s.linee)
        if (l.y1 == l.y2) ++orizzontali;
    EXPECT_EQ(orizzontali, 4);
    EXPECT_DOUBLE_EQ(s.Trova("Pag. 1")->y, s.altezza - 2 * 567);
}

TEST_F(AlberoFisso, SoloNodiEspansiEPagine) {
    auto* aperta = Nodo(nullptr, "Aperta");
    for (int i = 0; i < 40; ++i) Nodo(aperta, QString("Figlio %1").arg(i));
    auto* chiusa = Nodo(nullptr, "Chiusa");
    Nodo(Nodo(chiusa, "Nascosto"), "Sotto");
    aperta->setExpanded(true);
    CPrintTreeView v;
    Prepara(v);
    v.PrintOnlyExpandedNodes = true;
    int nuove = 0;
    v.BeforeNewPage = [&] { ++nuove; };
    SuperficieRegistrata s;
    ASSERT_TRUE(v.Stampa(s));
    EXPECT_EQ(s.Trova("Nascosto"), nullptr);
    EXPECT_EQ(s.Trova("Sotto"), nullptr);
    EXPECT_NE(s.Trova("Chiusa"), nullptr);
    EXPECT_EQ(v.PrintedNodes(), 42);
    const int pagine = s.Pagine();
    ASSERT_GE(pagine, 2);
    EXPECT_EQ(nuove, pagine - 1);
    for (int p = 1; p <= pagine; ++p) {
        EXPECT_EQ(s.Testi(p).count("Testata"), 1) << p;
        EXPECT_EQ(s.Testi(p).count(QString("Pag. %1").arg(p)), 1) << p;
    }
    EXPECT_EQ(s.Testi().count("Archivio"), 1);
    // Later pages: the header on the top line, nodes from the top margin; a node moved to the next
    // page keeps its picture and lines.
    EXPECT_DOUBLE_EQ(s.Trova("Testata", 2)->y, 0);
    const auto* primo2 = &*std::find_if(s.testi.begin(), s.testi.end(),
                                        [](const auto& t) { return t.pagina == 2 && t.testo.startsWith("Figlio"); });
    const double ih = std::round(16 * py + 450), rh = std::round(py + ih);
    EXPECT_DOUBLE_EQ(primo2->y, 2 * 567 + (rh - 200) / 2);
    bool figura = false, linea = false;
    for (const auto& f : s.figure) figura |= f.pagina == 2 && f.y == 2 * 567 + (rh - ih) / 2;
    for (const auto& l : s.linee) linea |= l.pagina == 2 && l.y1 == 2 * 567;
    EXPECT_TRUE(figura);
    EXPECT_TRUE(linea);
    // The full page's footer one row below where the last node left the print position.
    const SuperficieRegistrata::Testo* ultimo1 = nullptr;
    for (const auto& t : s.testi)
        if (t.pagina == 1 && t.testo.startsWith("Figlio")) ultimo1 = &t;
    EXPECT_DOUBLE_EQ(s.Trova("Pag. 1")->y, ultimo1->y + 200 + rh);
}

TEST_F(AlberoFisso, NodoSenzaFiguraSegnalatoNonTroncato) {
    auto* radice = Nodo(nullptr, "Radice", "cartella");
    Nodo(radice, "Guasto", "manca");
    Nodo(radice, "Dopo");
    CPrintTreeView v;
    Prepara(v);
    SuperficieRegistrata s;
    EXPECT_FALSE(v.Stampa(s));
    EXPECT_EQ(v.NodiNonRiusciti(), QStringList({"Nodo \"Guasto\": immagine \"manca\" non trovata"}));
    // Every node is still printed, the failed one without its picture.
    EXPECT_EQ(v.PrintedNodes(), 3);
    EXPECT_NE(s.Trova("Guasto"), nullptr);
    EXPECT_NE(s.Trova("Dopo"), nullptr);
    EXPECT_EQ(s.figure.size(), 2u);
}

TEST_F(AlberoFisso, AlberoVuotoUnaPagina) {
    CPrintTreeView v;
    Prepara(v);
    SuperficieRegistrata s;
    EXPECT_TRUE(v.Stampa(s));
    EXPECT_EQ(s.Testi(), QStringList({"Testata", "Archivio", "Pag. 1"}));
    EXPECT_EQ(v.PrintedNodes(), 0);
}

}  // namespace
