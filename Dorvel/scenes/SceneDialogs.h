#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// The scenes and library sheets' questions before they act, behind an
// interface so the sheets run headless in tests. Texts arrive translated.
class SceneDialogs {
public:
    virtual ~SceneDialogs() = default;
    // A question with the action button `button` (styled destructive when
    // asked) and a cancel button; true only for the action.
    virtual bool confirm(const QString& title, const QString& button, bool destructive) = 0;
};

// The questions as window-modal Qt message boxes.
class WidgetSceneDialogs final : public SceneDialogs {
public:
    explicit WidgetSceneDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool confirm(const QString& title, const QString& button, bool destructive) override;

private:
    QPointer<QWidget> parent_;
};
