// A box a window opens as it first shows (the program's start-up warnings,
// such as a control folder others may write) lies above the window it
// blocks on an X server with no window manager, where the window mapped last
// lies on top: the box is on the screen as it paints itself, and its key
// takes a click.
#include "RealWindow.h"
#include "WaitFor.h"

#include "shell/OpenAbove.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

// A window that opens its warning from its own show event, as the main
// window's first showing starts the program's wiring.
class WarnsOnShow : public QWidget {
public:
    QPointer<QMessageBox> box;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (box)
            return;
        box = new QMessageBox(QMessageBox::Warning, QStringLiteral("제어 파일 문제"),
                              QStringLiteral("다른 사용자도 쓸 수 있는 제어 폴더라 믿지 않음: /tmp/shared"), QMessageBox::Ok,
                              this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setPalette(QApplication::palette());
        OpenAbove::open(box, this);
    }
};

class RealWindowBox : public RealWindowTest {};

TEST_F(RealWindowBox, AWarningOpenedAsTheWindowShowsLiesAboveIt)
{
    WarnsOnShow window;
    // A colour no box paints: a box under the window shows as this.
    QPalette red = window.palette();
    red.setColor(QPalette::Window, QColor(200, 30, 30));
    window.setPalette(red);
    window.setAutoFillBackground(true);
    window.move(0, 0);
    window.resize(900, 700);
    // As the program opens its windows: shown, raised, given the keyboard.
    window.show();
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(exposed(&window));
    ASSERT_TRUE(waitFor([&] { return window.box && window.box->isVisible(); }));
    ASSERT_TRUE(exposed(window.box));
    settle(20);
    // Over the window, wherever the box is placed.
    window.box->move(window.geometry().center() - window.box->rect().center());
    settle(20);
    const QImage shown = screen(globalRect(window.box));
    const QImage drawn = window.box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    keep(shown, QStringLiteral("real-box-above.png"));
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_LT(differing(shown, drawn), 0.05) << "the box lies under the window it blocks";
    QAbstractButton* ok = window.box->button(QMessageBox::Ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(click(ok));
    EXPECT_TRUE(waitFor([&] { return !window.box; })) << "its key took no click";
}

} // namespace
