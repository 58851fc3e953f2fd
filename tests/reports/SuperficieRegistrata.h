#pragma once
// A print surface that records what is printed where, with metrics fixed by the font's size
// alone: a character is as wide as the point size times 10 twips, a line as tall as the point size
// times 20 twips. No installed font changes a position.

#include "reports/SuperficieStampa.h"

#include <QPixmap>
#include <QString>

#include <vector>

class SuperficieRegistrata : public SuperficieStampa {
public:
    struct Testo {
        int pagina;
        double x, y;
        QString testo;
        QFont font;
    };
    struct Linea {
        int pagina;
        double x1, y1, x2, y2;
    };
    struct Figura {
        int pagina;
        double x, y;
        QSize pixel;
    };

    double larghezza = 11000;
    double altezza = 16000;
    bool rifiutaCarta = false;
    int carta = 0;
    int orientamento = 0;
    bool chiuso = false;
    std::vector<Testo> testi;
    std::vector<Linea> linee;
    std::vector<Figura> figure;

    double ScaleWidth() const override { return larghezza; }
    double ScaleHeight() const override { return altezza; }
    bool ImpostaCarta(int codice) override {
        if (rifiutaCarta) return false;
        carta = codice;
        return true;
    }
    bool ImpostaOrientamento(int codice) override {
        orientamento = codice;
        return true;
    }
    void Line(double x1, double y1, double x2, double y2) override { linee.push_back({Page(), x1, y1, x2, y2}); }
    void PaintPicture(const QPixmap& f, double x, double y) override { figure.push_back({Page(), x, y, f.size()}); }
    bool EndDoc() override {
        chiuso = true;
        return true;
    }

    // The texts printed, in order; the first one holding `parte`; the pages used.
    QStringList Testi(int pagina = 0) const {
        QStringList out;
        for (const Testo& t : testi)
            if (pagina == 0 || t.pagina == pagina) out << t.testo;
        return out;
    }
    const Testo* Trova(const QString& parte, int pagina = 0) const {
        for (const Testo& t : testi)
            if ((pagina == 0 || t.pagina == pagina) && t.testo.contains(parte)) return &t;
        return nullptr;
    }
    int Pagine() const {
        int n = 0;
        for (const Testo& t : testi) n = std::max(n, t.pagina);
        return n;
    }
    static double Riga(double punti) { return 20 * punti; }
    static double Largo(const QString& t, double punti) { return t.size() * 10 * punti; }

protected:
    double LarghezzaRiga(const QString& riga) const override { return riga.size() * 10 * Font().pointSizeF(); }
    double AltezzaRiga() const override { return 20 * Font().pointSizeF(); }
    void Scrivi(const QString& riga, double x, double y) override { testi.push_back({Page(), x, y, riga, Font()}); }
    void NuovaPagina() override {}
};
