#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;

// The look the channel display editor's parts share: plain-text labels and
// bordered text fields on the dark sheet.
namespace DisplaySheetLook {

// A label showing `text` as plain text at `size` pixels.
QLabel* label(const QString& text, double size, const QColor& colour, QFont::Weight weight = QFont::Normal);
// A bordered one-line field with a placeholder, 26 pixels high.
QLineEdit* field(const QString& placeholder, const QString& objectName);

} // namespace DisplaySheetLook
