#pragma once

#include "clipboard/CopySection.h"

#include <QHash>
#include <QString>

#include <functional>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The parts the copy and the paste sheet share: their bold title, one check
// box per section in the sections' order (each named by its raw text), and
// the Cancel button with the sheet's own action button beside it.
namespace SectionBoxes {

QLabel* title(const QString& text = {});
// The boxes go into `boxes`, keyed by int(section); `picked` hears each
// toggle. The input box names Delay when the strip has one (`delay`).
QVBoxLayout* column(QHash<int, QCheckBox*>& boxes, bool delay, std::function<void(CopySection, bool)> picked);
// Cancel (rejecting `sheet`) and the default button `action`, right-aligned.
QHBoxLayout* buttons(QDialog* sheet, QPushButton* action);

} // namespace SectionBoxes
