#pragma once
// The program's pictures, res/pictures/<id>.svg (ids named in res/pictures.json):
// the banner of the main window, the About box and the reference editors, and
// the icon. They are drawn from vector sources so they stay crisp at any scale.

#include <QIcon>
#include <QPixmap>
#include <QSize>

// Picture id drawn into size, keeping its proportions, centred.
QPixmap RenderPicture(int id, QSize size, qreal devicePixelRatio = 1.0);
// The picture's own size, which gives its proportions (empty if unknown).
QSize PictureSize(int id);
QIcon ApplicationIcon();  // the icon at the usual sizes
