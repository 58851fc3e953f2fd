#pragma once
// The printer's drawing surface as the page printers use it: every position and size in twips
// (1,440 per inch), the print position moving down a line after each text. The printer itself is
// one surface; tests record another with fixed metrics.

#include <QFont>
#include <QString>

#include <memory>

class QPixmap;
class QPagedPaintDevice;

class SuperficieStampa {
public:
    SuperficieStampa();
    virtual ~SuperficieStampa();

    // The print position; a new page puts it at the top left corner of the printable area.
    double CurrentX = 0;
    double CurrentY = 0;
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    int Page() const { return pagina_; }

    // False when the printer refuses the paper code or the orientation.
    virtual bool ImpostaCarta(int codice) = 0;
    virtual bool ImpostaOrientamento(int codice) = 0;

    void ImpostaFont(const QFont& font) { font_ = font; }
    const QFont& Font() const { return font_; }
    // A text of several lines (parted by CR, LF or both) is as wide as its widest line and as tall
    // as its lines together.
    double TextWidth(const QString& testo) const;
    double TextHeight(const QString& testo) const;

    // Prints at the print position, each further line of the text below the first at the same x;
    // then x goes back to 0 and y one text height lower.
    void Print(const QString& testo);
    virtual void Line(double x1, double y1, double x2, double y2) = 0;
    // At its natural size (its pixels as the screen shows them).
    virtual void PaintPicture(const QPixmap& figura, double x, double y) = 0;
    void NewPage();
    // Ends the document and hands it over; false when nothing could be printed.
    virtual bool EndDoc() = 0;

    // The screen's twips per pixel, across and down.
    static double TwipsPerPixelX();
    static double TwipsPerPixelY();

protected:
    virtual double LarghezzaRiga(const QString& riga) const = 0;
    virtual double AltezzaRiga() const = 0;
    virtual void Scrivi(const QString& riga, double x, double y) = 0;
    virtual void NuovaPagina() = 0;

private:
    QFont font_;
    int pagina_ = 1;
};

// The surface of a printer or of a PDF writer.
class SuperficieStampante : public SuperficieStampa {
public:
    explicit SuperficieStampante(QPagedPaintDevice& printer);
    ~SuperficieStampante() override;

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    bool ImpostaCarta(int codice) override;
    bool ImpostaOrientamento(int codice) override;
    void Line(double x1, double y1, double x2, double y2) override;
    void PaintPicture(const QPixmap& figura, double x, double y) override;
    bool EndDoc() override;

protected:
    double LarghezzaRiga(const QString& riga) const override;
    double AltezzaRiga() const override;
    void Scrivi(const QString& riga, double x, double y) override;
    void NuovaPagina() override;

private:
    struct Stato;
    std::unique_ptr<Stato> d;
};
