#pragma once
// The top band of the full-screen windows: the section title (lblTop1) on the left, the painted
// band (lblTop) stretching to the right edge.

#include "base/Scritta.h"

#include <QHBoxLayout>
#include <QLabel>

namespace frame {

inline QHBoxLayout* BandaSuperiore(QWidget* parent, QLabel*& titolo, QLabel*& banda) {
    auto* cima = new QHBoxLayout();
    cima->setSpacing(0);
    titolo = new QLabel(parent);
    titolo->setObjectName(QStringLiteral("lblTop1"));
    banda = new QLabel(parent);
    banda->setObjectName(QStringLiteral("lblTop"));
    banda->setPixmap(Scritta({800, 48}, QColor(16, 28, 48), QColor(40, 60, 90), {}, 10));
    banda->setScaledContents(true);
    banda->setFixedHeight(48);
    banda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cima->addWidget(titolo);
    cima->addWidget(banda, 1);
    return cima;
}

}  // namespace frame
