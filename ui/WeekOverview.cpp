/*
 * Draws a week of values as a coloured grid with its scale, and wraps it in a dialog with a status
 * line. The constructor copies the values and finds their extremes, which fix the colour of a
 * cell. Layout turns the widget's size into the grid and legend rectangles; painting and hit
 * testing both go through them, so they agree on where a cell lies. Mouse and keyboard meet in
 * Highlight, whose signal carries the cell's text to the dialog's label.
 */
#include "ui/WeekOverview.h"

#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kLegendBar = 14;

// A sequential scale running from dark violet through blue and green to
// yellow: lightness rises steadily with the value, so the order of two cells
// reads the same in colour, in grey print and for most colour-blind eyes.
constexpr std::array<QRgb, 5> kScale = {0x440154, 0x3b528b, 0x21918c, 0x5ec962, 0xfde725};

// Finds the two neighbouring colours and mixes them: t = 0.3 gives position 1.2, so a fifth of the
// way from colour 1 to colour 2.
QColor Interpolate(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double position = t * (kScale.size() - 1);
  // Capped at the last pair, so t = 1 gives i = 3 and f = 1, the last colour, rather than reading
  // past the end for b.
  const size_t i = std::min(static_cast<size_t>(position), kScale.size() - 2);
  const double f = position - static_cast<double>(i);
  const QColor a(kScale[i]), b(kScale[i + 1]);
  auto mix = [f](int x, int y) { return static_cast<int>(x + (y - x) * f + 0.5); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

const char* const kDayShort[kDays] = {"Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"};

}  // namespace

QString SlotStartText(int slot) {
  // Hours run on past midnight: slot 47 is 300 + 1410 = 1710 minutes, shown as 28:30.
  const int minutes = 5 * 60 + 30 * slot;
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString DayName(int day) { return QString::fromLatin1(kDayNames[day]); }

QString CellName(int day, int slot) { return QStringLiteral("%1 %2").arg(DayName(day), SlotStartText(slot)); }

QString CellDescription(int day, int slot, std::uint32_t value) {
  return QStringLiteral("%1 : %2").arg(CellName(day, slot)).arg(value);
}

CWeekHeatMap::CWeekHeatMap(const CWeekValues& values, QWidget* parent) : QWidget(parent), m_values(values) {
  // Seeded from a real value: starting at 0 would pin the minimum there for a week of higher
  // values.
  m_min = m_max = values[0][0];
  for (const auto& day : values)
    for (std::uint32_t v : day) {
      m_min = std::min(m_min, v);
      m_max = std::max(m_max, v);
    }
  // Without tracking, move events would come only while a button is held down.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  Layout();
}

QColor CWeekHeatMap::ColorOf(std::uint32_t value) const {
  // Also keeps the division below from being 0 / 0.
  if (m_max == m_min) return Interpolate(0.5);  // a flat week: one colour, mid-scale
  // The value must not be below m_min, or the unsigned subtraction wraps. With a week from 100 to
  // 500, 200 gives 0.25, exactly the second colour of the scale.
  return Interpolate(static_cast<double>(value - m_min) / static_cast<double>(m_max - m_min));
}

QSize CWeekHeatMap::minimumSizeHint() const {
  const QFontMetrics fm = fontMetrics();
  return {fm.horizontalAdvance(QStringLiteral("28:30")) + 7 * 24 + 80, fm.height() + 48 * 6 + 2 * kMargin};
}

QSize CWeekHeatMap::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  // A row may be lower than the text because the hour labels skip rows: a font height of 18 gives
  // rows of 12, and a label has two rows, 24 pixels, to itself.
  const int row = std::max(10, fm.height() * 2 / 3);
  return {fm.horizontalAdvance(QStringLiteral("28:30")) + 7 * fm.horizontalAdvance(QStringLiteral("Mercredi")) + 120,
          fm.height() + 48 * row + 3 * kMargin};
}

void CWeekHeatMap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CWeekHeatMap::Layout() {
  const QFontMetrics fm = fontMetrics();
  m_labelHeight = fm.height() + 2;
  const int timeWidth = fm.horizontalAdvance(QStringLiteral("28:30")) + kGap;
  // Measured on the maximum, as the other two legend labels have no more digits.
  const int legendLabels = fm.horizontalAdvance(QString::number(m_max)) + kGap;
  const int legendWidth = kLegendBar + kGap + legendLabels;
  const int left = kMargin + timeWidth;
  const int top = kMargin + m_labelHeight;
  // At least one pixel per column, and per row below, even in a tiny widget: CellAt divides by the
  // cell size.
  const int gridWidth = std::max(kDays, width() - left - kMargin - kGap * 2 - legendWidth);
  const int gridHeight = std::max(kSlots, height() - top - kMargin);
  // Whole pixels per cell, so every cell has the same size and no stripe is left over.
  const int cellWidth = gridWidth / kDays, cellHeight = gridHeight / kSlots;
  // Shrunk to a whole number of cells: 500 pixels of width give cells of 71 and a grid of 497.
  m_grid = QRect(left, top, cellWidth * kDays, cellHeight * kSlots);
  // QRect::right() is the last column inside the rectangle, hence the + 1.
  m_legend = QRect(m_grid.right() + 1 + kGap * 2, top, kLegendBar, m_grid.height());
}

QRect CWeekHeatMap::CellRect(int day, int slot) const {
  const int w = m_grid.width() / kDays, h = m_grid.height() / kSlots;
  return {m_grid.left() + day * w, m_grid.top() + slot * h, w, h};
}

bool CWeekHeatMap::CellAt(QPoint point, int& day, int& slot) const {
  // Outside the grid, day and slot are left as the caller set them.
  if (!m_grid.contains(point)) return false;
  day = (point.x() - m_grid.left()) / (m_grid.width() / kDays);
  slot = (point.y() - m_grid.top()) / (m_grid.height() / kSlots);
  return day >= 0 && day < kDays && slot >= 0 && slot < kSlots;
}

void CWeekHeatMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm = fontMetrics();
  const QColor text = palette().color(QPalette::WindowText);
  p.setPen(text);
  const bool roomForNames = m_grid.width() / kDays > fm.horizontalAdvance(QStringLiteral("Mercredi")) + 4;
  for (int d = 0; d < kDays; ++d) {
    const QRect header(CellRect(d, 0).left(), kMargin, CellRect(d, 0).width(), m_labelHeight);
    p.drawText(header, Qt::AlignCenter, QString::fromLatin1(roomForNames ? kDayNames[d] : kDayShort[d]));
  }
  // Hours on the left, one label per hour so they never overlap.
  const int rowHeight = m_grid.height() / kSlots;
  // Slots between labels: rows of 8 under a font height of 15 leave 16 pixels, enough for hourly
  // labels; rows of 6 leave 12, so the labels go to every two hours.
  const int every = rowHeight * 2 >= fm.height() ? 2 : 4;
  for (int s = 0; s < kSlots; s += every) {
    const QRect r = CellRect(0, s);
    p.drawText(QRect(kMargin, r.top() - fm.height() / 2 + rowHeight / 2, m_grid.left() - kMargin - kGap, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, SlotStartText(s));
  }
  // Cells are filled before the lines and the focus frame, which would otherwise be painted over.
  for (int d = 0; d < kDays; ++d)
    for (int s = 0; s < kSlots; ++s)
      p.fillRect(CellRect(d, s), ColorOf(m_values[static_cast<size_t>(d)][static_cast<size_t>(s)]));
  // Day columns apart, and a finer line at each midnight (slot 38 is 24:00).
  p.setPen(QPen(palette().color(QPalette::Window), 1));
  for (int d = 1; d < kDays; ++d) p.drawLine(CellRect(d, 0).topLeft(), CellRect(d, kSlots - 1).bottomLeft());
  p.setPen(QPen(text, 1, Qt::DashLine));
  p.drawLine(CellRect(0, 38).topLeft(), CellRect(kDays - 1, 38).topRight());
  if (hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // Pulled in by one pixel because the pen, two wide, straddles the outline; the frame then
    // stays inside its cell.
    p.drawRect(CellRect(m_day, m_slot).adjusted(1, 1, -1, -1));
  }
  // The scale: highest value at the top, as on a thermometer.
  QLinearGradient gradient(m_legend.topLeft(), m_legend.bottomLeft());
  for (size_t i = 0; i < kScale.size(); ++i)
    gradient.setColorAt(1.0 - static_cast<double>(i) / (kScale.size() - 1), QColor(kScale[i]));
  p.fillRect(m_legend, gradient);
  p.setPen(text);
  // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height, hence
  // the reduction.
  p.drawRect(m_legend.adjusted(0, 0, -1, -1));
  const int labelX = m_legend.right() + kGap;
  const int labelWidth = width() - labelX;
  p.drawText(QRect(labelX, m_legend.top(), labelWidth, fm.height()), Qt::AlignLeft | Qt::AlignTop, QString::number(m_max));
  p.drawText(QRect(labelX, m_legend.center().y() - fm.height() / 2, labelWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QString::number(m_min + (m_max - m_min) / 2));
  p.drawText(QRect(labelX, m_legend.bottom() - fm.height(), labelWidth, fm.height()), Qt::AlignLeft | Qt::AlignBottom,
             QString::number(m_min));
}

bool CWeekHeatMap::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    int day = 0, slot = 0;
    if (CellAt(help->pos(), day, slot))
      QToolTip::showText(help->globalPos(), CellDescription(day, slot, m_values[static_cast<size_t>(day)][static_cast<size_t>(slot)]),
                         this, CellRect(day, slot));
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void CWeekHeatMap::mouseMoveEvent(QMouseEvent* event) {
  int day = 0, slot = 0;
  // Off the grid the last cell stays current, and the status line keeps its text.
  if (CellAt(event->position().toPoint(), day, slot)) Highlight(day, slot);
  QWidget::mouseMoveEvent(event);
}

void CWeekHeatMap::keyPressEvent(QKeyEvent* event) {
  int day = m_day, slot = m_slot;
  switch (event->key()) {
    case Qt::Key_Left: day = std::max(0, day - 1); break;
    case Qt::Key_Right: day = std::min(kDays - 1, day + 1); break;
    case Qt::Key_Up: slot = std::max(0, slot - 1); break;
    case Qt::Key_Down: slot = std::min(kSlots - 1, slot + 1); break;
    case Qt::Key_Home: slot = 0; break;
    case Qt::Key_End: slot = kSlots - 1; break;
    // Other keys go to the base class, which ignores them, so they reach the dialog: Escape still
    // closes it.
    default: QWidget::keyPressEvent(event); return;
  }
  Highlight(day, slot);
}

void CWeekHeatMap::Highlight(int day, int slot) {
  const bool moved = day != m_day || slot != m_slot;
  m_day = day;
  m_slot = slot;
  // Repaints only on a real move, but the signal goes out regardless, for instance on Left when
  // already on Monday.
  if (moved) update();
  emit cellHighlighted(CellDescription(day, slot, m_values[static_cast<size_t>(day)][static_cast<size_t>(slot)]));
}

CWeekOverviewDlg::CWeekOverviewDlg(const CWeekValues& values, const QString& subtitle, QWidget* parent)
    : QDialog(parent), m_map(new CWeekHeatMap(values, this)), m_status(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Aperçu de la semaine"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(subtitle, this);
  title->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(m_map, 1);
  // Written by hand because the map signals nothing until the user moves; it matches the map's
  // initial cell, day 0 and slot 0.
  m_status->setText(CellDescription(0, 0, values[0][0]));
  layout->addWidget(m_status);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
  // A Close button has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(m_map, &CWeekHeatMap::cellHighlighted, m_status, &QLabel::setText);
  // Lets the arrow keys work as soon as the window opens, without a click on the map.
  m_map->setFocus();
}

QString CWeekOverviewDlg::StatusText() const { return m_status->text(); }
