#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace PlainLabel {

// A label that shows `text` as it is (never as markup: names come from the
// console, files and tools) in the controls' font at `size` points, in
// `colour`; with `digits`, in the font whose digits share one width.
QLabel* make(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr,
             bool digits = false);

} // namespace PlainLabel
