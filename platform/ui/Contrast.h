#pragma once
// Readable disabled fields. The editors show prices and values in fields that
// are disabled while browsing (not focusable, not editable), yet reading them
// is the point of the editor; the style's disabled text, light grey on grey,
// is hard to read. Such fields keep a dimmer text than enabled ones, but with
// at least the contrast that WCAG AA asks of body text (4.5:1).

class QColor;
class QWidget;

inline constexpr double kReadableContrast = 4.5;

// The WCAG contrast ratio of two colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Sets the widget's disabled text colour: the enabled text colour brought
// toward the disabled background as far as the contrast stays readable.
void MakeDisabledTextReadable(QWidget* widget);
