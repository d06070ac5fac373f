#pragma once

#include "assistant/FailureText.h"

#include <QLabel>

#include <optional>

// The text of a failure line: the failure in the language of the moment,
// the tool's or service's words cut so that the line takes at most two
// lines of the label's width (the log keeps them whole). Set again at each
// change of width; its owner sets it again, in its observed refresh, so a
// change of language redraws it.
class FailureLabel final : public QLabel {
public:
    explicit FailureLabel(QWidget* parent);

    // The most lines a failure takes.
    static constexpr int lines = 2;

    void setFailure(std::optional<FailureText> failure);
    // Draws the failure again (in the language of the moment).
    void render();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<FailureText> failure_;
    int renderedWidth_ = -1;
};
