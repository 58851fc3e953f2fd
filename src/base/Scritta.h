#pragma once
// A band painted from one colour at the top to another at the bottom, with an optional white bold
// caption: the pictures of the side buttons and the decorative bands of the windows.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace frame {

QPixmap Scritta(QSize dimensione, const QColor& sopra, const QColor& sotto, const QString& testo, int punti);

// Whether the caption, as Scritta draws it, shows whole in a picture of that size.
bool ScrittaEntra(QSize dimensione, const QString& testo, int punti);

}  // namespace frame
