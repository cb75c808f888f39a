/*
 * Dims a widget's disabled text in small steps from its enabled colour toward the disabled
 * background, measuring each candidate by relative luminance. The colours are read from the
 * palette once per call, so a later palette change needs another call.
 */
#include "platform/ui/Contrast.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

QColor Blend(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Ordering by luminance makes the arguments interchangeable; the 0.05 terms also keep the
  // divisor above zero for black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void MakeDisabledTextReadable(QWidget* widget) {
  QPalette palette = widget->palette();
  const QColor text = palette.color(QPalette::Active, QPalette::Text);
  const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
  // A margin above the bar keeps anti-aliased strokes readable too.
  const double wanted = kReadableContrast + 0.3;
  // Stays the result when even the first step falls short, so low-contrast text is never dimmed
  // further.
  QColor disabled = text;
  for (int step = 1; step <= 100; ++step) {
    const QColor lighter = Blend(text, background, step / 100.0);
    // Black on white passes at step 44 (about 4.94) and stops at step 45 (about 4.76, under 4.8).
    if (ContrastRatio(lighter, background) < wanted) break;
    disabled = lighter;
  }
  palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
  widget->setPalette(palette);
}
