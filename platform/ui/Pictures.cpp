/*
 * Draws SVG resources by id into pixmaps, loading the SVG anew on each call.
 */
#include "platform/ui/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

#include "res/Pictures.h"

namespace {
QString PicturePath(int id) { return QStringLiteral(":/pictures/%1.svg").arg(id); }
}  // namespace

QSize PictureSize(int id) {
  QSvgRenderer renderer(PicturePath(id));
  return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QPixmap RenderPicture(int id, QSize size, qreal devicePixelRatio) {
  QSvgRenderer renderer(PicturePath(id));
  // Allocated in device pixels but painted in logical ones: 100x40 at ratio 2 gives 200x80 pixels.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  // An unreadable picture gives a transparent pixmap of the requested size, not an error.
  if (!renderer.isValid() || size.isEmpty()) return pixmap;
  QPainter painter(&pixmap);
  renderer.setAspectRatioMode(Qt::KeepAspectRatio);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int s : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(RenderPicture(res::Pictures::IDI_KESTRANE, QSize(s, s)));
  return icon;
}
