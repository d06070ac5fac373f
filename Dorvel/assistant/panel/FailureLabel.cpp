#include "assistant/panel/FailureLabel.h"

#include "assistant/panel/AIPanelLook.h"
#include "controls/shared/FaceText.h"
#include "look/Theme.h"

#include <QResizeEvent>
#include <QTextLayout>
#include <QTextOption>

namespace {

// The width of a failure line before its row is laid out: the panel's
// column less the conversation's margins and scroll bar.
constexpr int unplacedWidth = 320;
// Narrower than this, the label has not been placed yet (a label starts
// 100 wide).
constexpr int placedAtLeast = 150;

} // namespace

FailureLabel::FailureLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(FaceText::font(12, QFont::Normal));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::mute);
    palette.setColor(QPalette::Text, Theme::mute);
    setPalette(palette);
    setWordWrap(true);
}

void FailureLabel::setFailure(std::optional<FailureText> failure)
{
    failure_ = std::move(failure);
    render();
}

void FailureLabel::render()
{
    if (!failure_) {
        setText(QString());
        return;
    }
    const int width = contentsRect().width() > placedAtLeast ? contentsRect().width() : unplacedWidth;
    renderedWidth_ = width;
    // Counted in lines as the label breaks them (at words, and anywhere in
    // a long run), whatever font a script falls back to.
    const auto fits = [&](const QString& text) {
        QTextLayout layout(AIPanelLook::wrappable(text), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid() && count <= lines; line = layout.createLine()) {
            line.setLineWidth(width);
            ++count;
        }
        layout.endLayout();
        return count <= lines;
    };
    setText(AIPanelLook::wrappable(failure_->shown(fits)));
}

void FailureLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (failure_ && contentsRect().width() > placedAtLeast && contentsRect().width() != renderedWidth_)
        render();
}
