#include "platform/ui/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap RenderPicture(int id, QSize size, qreal devicePixelRatio) {
  QSvgRenderer renderer(QStringLiteral(":/%1.svg").arg(id == 128 ? QStringLiteral("icon128") : QStringLiteral("bitmap%1").arg(id)));
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  if (!renderer.isValid() || size.isEmpty()) return pixmap;
  QPainter painter(&pixmap);
  renderer.setAspectRatioMode(Qt::KeepAspectRatio);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int s : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(RenderPicture(128, QSize(s, s)));
  return icon;
}
