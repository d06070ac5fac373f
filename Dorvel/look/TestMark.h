#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// Names that the screenshot harness and the interface audits look elements
// up by ("tab Mixer", "tool folder", "toolbar-connection", ...). They draw
// nothing: a widget carries its marks as its object name (the first) and
// as the "testMarks" property (all of them).
namespace TestMark {

// Replaces the marks of `widget`.
void set(QWidget* widget, const QStringList& marks);
// The marks a widget carries.
QStringList of(const QObject* object);
// The first widget at or below `root`, visible when `root` is, that carries
// `mark`; null when none does.
QWidget* find(QWidget* root, const QString& mark);

} // namespace TestMark
