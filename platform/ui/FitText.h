#pragma once
// A field sized for the values a user types may be shown a longer one that
// the database holds (a ten-digit price in a five-digit field). Rather than
// scroll it out of sight, the field draws it whole in a smaller font; text
// that fits gets the dialog's font back.

class QLineEdit;

void FitText(QLineEdit* edit);
