#pragma once

#include <QPointer>
#include <QWidget>

struct AppEnvironment;
class DrawerCover;
class MixerArea;
class SideDrawer;
class UnsentEditsKey;

// The screen of a running console: the update banner, the top bar and the
// mixer row (the mixer area and the selected-channel sidebar), inset 12
// points left, right and bottom (6 at the bottom while the banner shows)
// and 6 at the top; the side drawer lies over
// the mixer row's top-right corner while the feedback or the AI panel is
// shown (the feedback panel wins when both are).
class WorkingScreen : public QWidget {
    Q_OBJECT
public:
    explicit WorkingScreen(AppEnvironment& env, QWidget* parent = nullptr);

    MixerArea* mixerArea() const { return mixerArea_; }
    QWidget* topBar() const { return topBar_; }
    QWidget* mixerRow() const { return mixerRow_; }
    SideDrawer* drawer() const { return drawer_; }
    QWidget* rightSidebar() const { return sidebar_; }

    // Recomputes the sizes that follow the window (page height, tab lead).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateDrawer();
    void updateSpacing();
    // The insets that follow whether the update notice shows.
    void fitBanner();
    // The height the update notice takes from the rows below it: none
    // while it is hidden.
    int bannerTaken() const;
    // Tells the pages where the open drawer lies over them.
    void coverPages();

    AppEnvironment& env_;
    QWidget* banner_ = nullptr;
    QWidget* topBar_ = nullptr;
    UnsentEditsKey* unsent_ = nullptr;
    QWidget* mixerRow_ = nullptr;
    MixerArea* mixerArea_ = nullptr;
    QPointer<QWidget> sidebar_;
    SideDrawer* drawer_ = nullptr;
    DrawerCover* cover_ = nullptr;
    // Which panel the drawer shows: 0 none, 1 feedback, 2 AI.
    int shown_ = 0;
    // The text box that had the keyboard when the drawer opened: it gets
    // it back when the drawer closes.
    QPointer<QWidget> returnTo_;
};
