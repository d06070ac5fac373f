#pragma once

#include <QString>

class QWidget;

// The block of a Setup tab: a heading row (the title as written, bold 13
// points, and an optional one-line note, already translated, beside it)
// over the content, 7 points apart.
namespace SetupSection {

QWidget* section(const QString& title, const QString& note, QWidget* content, QWidget* parent = nullptr);

} // namespace SetupSection
