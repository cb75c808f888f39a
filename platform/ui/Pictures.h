#pragma once
// The program's pictures: bitmap 134 (the banner of the main window, the About
// box and the reference editors) and icon 128, drawn from vector sources so
// they stay crisp at any scale.

#include <QIcon>
#include <QPixmap>
#include <QSize>

QPixmap RenderPicture(int id, QSize size, qreal devicePixelRatio = 1.0);
QIcon ApplicationIcon();  // icon 128 at the usual sizes
