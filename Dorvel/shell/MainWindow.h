#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>

class AppMenus;
class DorvelApp;
class RootView;

// The console window ("main"): titled "Dorvel", the root view as content,
// which cannot be made smaller than 1240 × 744 and opens at 1600 × 980 (less
// where the screen's available area is smaller, so the whole window is on
// screen), and the application's menu bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(DorvelApp& app, QWidget* parent = nullptr);

    static constexpr int minimumWidth = 1240;
    static constexpr int minimumHeight = 744;
    static constexpr int defaultWidth = 1600;
    static constexpr int defaultHeight = 980;

    // Where the window's content opens inside a screen's available area:
    // the default size, cut to the area (never below the minimum), centred
    // in it. `chrome` is what the window adds around the root view (menu
    // bar, frame).
    static QRect openingGeometry(const QRect& available, const QSize& chrome);
    // Sizes and places the window inside `available` (the constructor uses
    // the screen's available area).
    void openWithin(const QRect& available);

    RootView* rootView() const { return root_; }
    AppMenus* menus() const { return menus_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyLocale();
    QSize chrome() const;
    void fitFrame();
    int barHeight() const;

    DorvelApp& app_;
    RootView* root_;
    AppMenus* menus_;
    QRect area_;
    bool fitted_ = false;
};
