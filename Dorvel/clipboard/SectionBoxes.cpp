/*
 * Builds the widgets common to both sheets. Nothing made here has a parent at first; ownership
 * passes to the dialog when the caller adds the returned layout or label to its own layout.
 */
#include "clipboard/SectionBoxes.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace SectionBoxes {

QLabel* title(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setPixelSize(17);
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QVBoxLayout* column(QHash<int, QCheckBox*>& boxes, bool delay, std::function<void(CopySection, bool)> picked)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    for (CopySection section : CopySectionText::all()) {
        auto* box = new QCheckBox(CopySectionText::label(section, delay));
        box->setObjectName(CopySectionText::raw(section));
        QFont font = box->font();
        font.setPixelSize(13);
        box->setFont(font);
        // Each connection holds its own copy of the callback and of the section, and using the box
        // as context ends the connection with the box.
        QObject::connect(box, &QCheckBox::toggled, box, [picked, section](bool on) { picked(section, on); });
        boxes.insert(int(section), box);
        layout->addWidget(box);
    }
    return layout;
}

QHBoxLayout* buttons(QDialog* sheet, QPushButton* action)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take the
    // Enter key from the action button.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    row->addWidget(cancel);
    action->setDefault(true);
    row->addWidget(action);
    return row;
}

} // namespace SectionBoxes
