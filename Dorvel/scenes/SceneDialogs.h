#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QMessageBox;

// The scenes and library sheets' questions before they act, behind an
// interface so the sheets run headless in tests. Texts arrive translated.
class SceneDialogs {
public:
    virtual ~SceneDialogs() = default;
    // A question with the action button `button` (styled destructive when
    // asked) and a cancel button; true only for the action.
    virtual bool confirm(const QString& title, const QString& button, bool destructive) = 0;
};

// The questions as the program's window-modal confirmation over the sheet.
class WidgetSceneDialogs final : public SceneDialogs {
public:
    explicit WidgetSceneDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool confirm(const QString& title, const QString& button, bool destructive) override;
    // The question's box, not yet shown.
    static QMessageBox* box(QWidget* parent, const QString& title, const QString& button, bool destructive);

private:
    QPointer<QWidget> parent_;
};
