#pragma once

#include "observation/Observation.h"
#include "model/Page.h"
#include "topbar/TopBarTools.h"
#include "topbar/TopBarWidth.h"
#include "topbar/ConnectPopover.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

struct AppEnvironment;
class ConnectView;
class ConnectionPill;
class MixerModel;
class QHBoxLayout;
class QSpacerItem;
class ToolFace;

// What the top bar's tools call that other parts of the program provide.
// An empty entry leaves its tool without effect (and Paste disabled).
struct TopBarActions {
    std::function<void(MixerModel&)> save;      // the state file save
    std::function<void(MixerModel&)> load;      // the state file load
    std::function<bool(MixerModel&)> canPaste;  // an observed read
    std::function<void(MixerModel&)> openPaste; // the paste command
    // The X-Touch badge; it may have a slot setLook(bool compact, bool
    // minimal), called on each change of the width class. None: no badge.
    std::function<QWidget*(AppEnvironment&, bool preview)> xtouchBadge;
    bool previewXTouch = false;
};

// The bar across the top of the main window, 50 high, left to right: the
// page tabs, a flexible gap, the tools (undo, save and load, copy and
// paste, the console's scenes, presets, libraries and utilities, the
// feedback and AI panels), the X-Touch badge and the connection pill that
// opens the connect view in a popover (in a slot as wide as the pill
// grows). It fits its width by the classes of TopBarWidth and draws no
// background of its own.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(AppEnvironment& env, TopBarActions actions = {}, QWidget* parent = nullptr);
    ~TopBar() override;

    const TopBarWidth& widthClass() const { return width_; }
    double lead() const { return lead_; }
    ToolFace* tab(Page page) const { return tabs_[size_t(page)]; }
    ToolFace* tool(TopBarTools::Id id) const;
    QWidget* separator() const { return separator_; }
    QWidget* badgeSlot() const { return badge_; }
    ConnectionPill* pill() const { return pill_; }
    // Puts `notice` (a key that shows while there is news, such as edits a
    // lost link kept from the console) in the gap after the tabs, which
    // holds nothing: shown or hidden, growing or not, it moves no tab and
    // no tool.
    void setNotice(QWidget* notice);
    QWidget* tabRow() const { return tabRow_; }
    QWidget* toolRow() const { return toolRow_; }

    // The connect popover (the pill's click).
    void toggleConnect();
    bool connectShown() const { return popover_ != nullptr; }
    ConnectView* connectView() const;
    void closeConnect();

    // The middle of the Mixer tab in the root view's coordinates.
    std::optional<double> mixerTabMid() const { return tabMid_; }

public slots:
    // Leading inset of the tabs, used when the bar is not narrow.
    void setLead(double lead);

signals:
    void mixerTabMidChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void applyWidth(const TopBarWidth& width);
    void act(TopBarTools::Id id);
    void publishTabMid();
    // Keeps the pill's widest in the row, so its growing text moves no tool.
    void keepPillRoom();

    AppEnvironment& env_;
    TopBarActions actions_;
    TopBarWidth width_;
    double lead_ = 0;
    QHBoxLayout* row_ = nullptr;
    QWidget* tabRow_ = nullptr;
    QHBoxLayout* tabLayout_ = nullptr;
    std::vector<ToolFace*> tabs_;
    QSpacerItem* gap_ = nullptr;
    QSpacerItem* noticeGap_ = nullptr;
    QWidget* toolRow_ = nullptr;
    QHBoxLayout* toolLayout_ = nullptr;
    std::map<TopBarTools::Id, ToolFace*> tools_;
    QWidget* separator_ = nullptr;
    QWidget* badge_ = nullptr;
    QWidget* badgeView_ = nullptr;
    QWidget* pillSlot_ = nullptr;
    ConnectionPill* pill_ = nullptr;
    QPointer<ConnectPopover> popover_;
    std::optional<double> tabMid_;
    ObservationTracker tracker_;
};
