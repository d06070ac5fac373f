#pragma once

#include <optional>

class QWidget;

// The horizontal position a view publishes in the window's "root"
// coordinate space (the root view's, else the window's): none when not
// active; with a slot, the view's left edge plus half the slot; else the
// view's middle. Callers publish it again whenever the layout changes.
namespace ReportMid {

std::optional<double> value(const QWidget* view, bool active, std::optional<double> slot = std::nullopt);
// The widget whose coordinates count as "root" for `view`.
const QWidget* rootSpace(const QWidget* view);

} // namespace ReportMid
