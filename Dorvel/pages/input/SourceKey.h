#pragma once

#include "pages/input/InKey.h"

#include <functional>

// A lit text key whose state and action its page supplies (one of several
// source choices and the like): the title, shown as given, in heavy 14 pt
// type on a 54 × 30 lamp. `lit` is read in the key's scope, so a getter
// over model cells relights the key when they change. The action is given
// the key pressed (to say there why a write was refused).
class SourceKey : public InKey {
    Q_OBJECT
public:
    SourceKey(QString title, std::function<bool()> lit, const QColor& color, std::function<void(QWidget*)> action,
              QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // Takes clicks only while `enabled` holds (read in the key's scope).
    void setEnabledWhen(std::function<bool()> enabled);
    bool lit() const { return shownLit_; }

protected:
    void refresh() override;

private:
    QString title_;
    std::function<bool()> lit_;
    QColor color_;
    std::function<bool()> enabled_;
    bool shownLit_ = false;
};
