#pragma once

#include "Dorvel/model/ModelFixture.h"
#include "Dorvel/shell/ShellFakes.h"

#include "feedback/FeedbackCore.h"
#include "start/StartupWorkspace.h"
#include "updater/Updater.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

// Exported by Qt's GUI library (Qt's own test library calls it): offers a
// key to the shortcut map the way the window system's key delivery does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// The start screen in a window over a model on a fake link, with the link
// off (nothing connected yet) and a scripted offline session.
class StartupFixture : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        m->services().offlineRunning = [this] { return offline.port() != 0; };
        m->handleStatus(MixerModel::Status::off, std::nullopt);
    }
    void TearDown() override
    {
        window.reset();
        ModelFixture::TearDown();
    }
    StartupWorkspace* show(QSize size = QSize(1280, 860), Updater* updater = nullptr)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        workspace = new StartupWorkspace(*m, offline, updater ? *updater : Updater::shared(), &feedback, window.get());
        workspace->resize(size);
        window->show();
        QApplication::processEvents();
        return workspace;
    }
    template<class View>
    View* shown() const
    {
        return qobject_cast<View*>(workspace->view());
    }
    // The cancel key, pressed in the active window.
    void pressEscape()
    {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        if (!qt_sendShortcutOverrideEvent(target, 0, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        }
        QApplication::processEvents();
    }

    FakeOffline offline;
    FeedbackCore feedback;
    std::unique_ptr<QWidget> window;
    StartupWorkspace* workspace = nullptr;
};
