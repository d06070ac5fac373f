#include "shell/MainWindow.h"

#include "l10n/LanguageSettings.h"
#include "shell/AppMenus.h"
#include "shell/DorvelApp.h"
#include "shell/RootView.h"

#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

MainWindow::MainWindow(DorvelApp& app, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
{
    setObjectName(QStringLiteral("main"));
    // The window's own name, the same in both languages.
    setWindowTitle(QStringLiteral("Dorvel"));
    root_ = new RootView(app.environment(), this);
    root_->setMinimumSize(minimumWidth, minimumHeight);
    setCentralWidget(root_);
    menus_ = new AppMenus(app, menuBar());
    // The content opens at its default size, the menu bar above it, as far
    // as the screen's available area (without panels and docks) allows.
    if (const QScreen* shown = screen())
        openWithin(shown->availableGeometry());
    else
        resize(defaultWidth, defaultHeight + menuBar()->sizeHint().height());
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        setAttribute(Qt::WA_ShowWithoutActivating);
    applyLocale();
}

void MainWindow::applyLocale()
{
    // The application object keeps it in step with later language changes.
    setLocale(QLocale(app_.languageSettings().language() == AppLanguage::english ? QStringLiteral("en_US")
                                                                                   : QStringLiteral("ko_KR")));
}

QRect MainWindow::openingGeometry(const QRect& available, const QSize& chrome)
{
    const int width = std::max(minimumWidth, std::min(defaultWidth, available.width() - chrome.width()));
    const int height = std::max(minimumHeight, std::min(defaultHeight, available.height() - chrome.height()));
    const QSize whole(width + chrome.width(), height + chrome.height());
    // Centred; a window larger than the area keeps its top left corner in it.
    const int x = available.x() + std::max(0, (available.width() - whole.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - whole.height()) / 2);
    return QRect(QPoint(x, y), QSize(width, height));
}

QSize MainWindow::chrome() const
{
    // The frame is known once the window system has shown the window.
    const QMargins frame = frameGeometry().isValid() && isVisible()
        ? QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom())
        : QMargins();
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom() + barHeight());
}

int MainWindow::barHeight() const
{
    // Laid out once shown; until then as high as it asks to be.
    return isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
}

void MainWindow::openWithin(const QRect& available)
{
    area_ = available;
    const QSize around = chrome();
    const QRect content = openingGeometry(available, around);
    resize(content.width(), content.height() + barHeight());
    move(content.topLeft());
}

void MainWindow::fitFrame()
{
    const bool sized = windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized);
    if (!sized && area_.isValid() && !area_.contains(frameGeometry()))
        openWithin(area_);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shown the first time: once the window system has put its frame
    // around the window, a frame reaching past the available area is fitted
    // again (the title bar is not known before).
    if (!fitted_ && !event->spontaneous()) {
        fitted_ = true;
        QTimer::singleShot(0, this, [this] { fitFrame(); });
    }
    // The application's wiring first (the assistant hears the connection
    // the root view may start), then the root view's own first steps.
    app_.mainWindowShown();
    root_->appeared();
}
