#pragma once

#include "controls/shared/LitKey.h"
#include "l10n/AppLanguage.h"
#include "observation/Observation.h"
#include "model/X32Bank.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MixerModel;
class QScrollArea;
class X32BankKey;

// The narrow column of bank keys beside the X32 strip row: a heading, the
// "내 채널" key while a workspace gives its own channel order, the six fixed
// banks, User 1 and 2 (with an "Edit" key that opens the user bank editor
// while a user bank is shown; its room is kept while it is away, so no key
// moves when it comes) and the DCA spill keys. It only chooses what
// the row shows: it writes the model's bank choice and sends the strip rows
// back to their start, never the console.
//
// Under 470 points of inside height it is `tight`: smaller gaps, fixed key
// heights, the user keys side by side as "U1" "U2". A column too short even
// for that scrolls.
class X32BankColumn : public QWidget {
    Q_OBJECT
public:
    explicit X32BankColumn(MixerModel& model, QWidget* parent = nullptr);
    ~X32BankColumn() override;

    static constexpr int columnWidth = 70;
    static constexpr int padding = 6;
    static constexpr double tightBelow = 470;
    static bool isTight(double insideHeight) { return insideHeight < tightBelow; }

    bool tight() const { return tight_; }
    // The keys from top to bottom, as shown.
    QWidget* column(bool tight);
    X32BankKey* key(const X32Bank& bank, bool shortTitle);

    // The user bank whose editor is open.
    std::optional<int> editUser() const { return editUser_; }
    LitKey* editKey() const { return editKey_; }
    LitKey* workspaceKey() const { return workspaceKey_; }
    QWidget* editorPopover() const { return popover_; }
    QWidget* content() const { return content_; }
    // Opens the editor of user bank `n` beside the "Edit" key; its going
    // (dismissed, or the key going away) clears editUser. Null once it went.
    void openEditor(int n);
    void closeEditor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the keys shown depend on besides the lit states.
    struct Shape {
        bool tight = false;
        bool workspace = false;
        std::optional<int64_t> user;
        int dcas = 0;
        AppLanguage language = AppLanguage::korean;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void check();
    void rebuild();
    void editorClosed();

    QPointer<MixerModel> model_;
    QScrollArea* scroll_;
    QPointer<QWidget> content_;
    QPointer<LitKey> editKey_;
    QPointer<LitKey> workspaceKey_;
    QPointer<QWidget> popover_;
    std::optional<int> editUser_;
    std::optional<Shape> shape_;
    bool tight_ = false;
    ObservationTracker tracker_;
};
