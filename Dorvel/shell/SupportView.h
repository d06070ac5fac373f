#pragma once

#include <QMenu>
#include <QWidget>

#include <functional>

// The donation window's content: what a donation is for and that it changes
// nothing in the program, and the link to the donation page when the build
// has one (else a note that the page is being prepared).
class SupportView : public QWidget {
    Q_OBJECT
public:
    explicit SupportView(QWidget* parent = nullptr);
    void rebuild();
};

// The menu of the status-area heart: opens the donation window.
class SupportStatusMenu : public QMenu {
    Q_OBJECT
public:
    explicit SupportStatusMenu(std::function<void()> openSupportWindow, QWidget* parent = nullptr);
    void retitle();

private:
    QAction* open_;
    QAction* note_;
};
