#include "shell/MainWindow.h"

#include "l10n/LanguageSettings.h"
#include "shell/AppMenus.h"
#include "shell/DorvelApp.h"
#include "shell/RootView.h"

#include <QMenuBar>
#include <QShowEvent>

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
    // The content opens at its default size; the menu bar sits above it.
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

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The application's wiring first (the assistant hears the connection
    // the root view may start), then the root view's own first steps.
    app_.mainWindowShown();
    root_->appeared();
}
