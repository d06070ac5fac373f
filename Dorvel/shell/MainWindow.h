#pragma once

#include <QMainWindow>

class AppMenus;
class DorvelApp;
class RootView;

// The console window ("main"): titled "Dorvel", the root view as content,
// which cannot be made smaller than 1240 × 744 and opens at 1600 × 980, and
// the application's menu bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(DorvelApp& app, QWidget* parent = nullptr);

    static constexpr int minimumWidth = 1240;
    static constexpr int minimumHeight = 744;
    static constexpr int defaultWidth = 1600;
    static constexpr int defaultHeight = 980;

    RootView* rootView() const { return root_; }
    AppMenus* menus() const { return menus_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyLocale();

    DorvelApp& app_;
    RootView* root_;
    AppMenus* menus_;
};
