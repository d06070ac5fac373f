#pragma once

// Helpers for the control tests: spinning the event loop, counting what got
// repainted, and writing renderings for a person to look at.

#include "WaitFor.h"

#include "l10n/AppLanguage.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

namespace controls_test {

// Runs the event loop until the condition holds, at most until the test's
// time runs out.
inline Waited spinUntil(const std::function<bool()>& done)
{
    return waitFor(done);
}

// Lets pending paints and timers run for a moment.
inline void settle(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs what is queued now, `rounds` times over: the wake-ups and repaints
// it asks for, and the layouts they post; read geometry after it.
inline void settleLayouts(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// Records every paint event of every widget: which widgets painted and how
// much area.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    void clear()
    {
        paints.clear();
        area = 0;
    }
    int paintsOf(const QWidget* w) const
    {
        const auto it = paints.find(w);
        return it == paints.end() ? 0 : it->second;
    }

    std::map<const QWidget*, int> paints;
    qint64 area = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto* w = static_cast<const QWidget*>(watched);
            ++paints[w];
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// A widget drawn at twice the density, as on a sharp screen, over `background`.
inline QPixmap sharp(QWidget& w, const QColor& background = Qt::transparent)
{
    QPixmap pixmap(w.size() * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(background);
    w.render(&pixmap);
    return pixmap;
}

// "ko" or "en", for the file names of renderings.
inline QString languageTag(AppLanguage language)
{
    return language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
}

// Writes a rendering to $DORVEL_TEST_SHOTS/<name> when that folder is set.
inline void keepShot(const QPixmap& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name));
}

} // namespace controls_test

#include <QKeyEvent>
#include <QMouseEvent>

namespace controls_test {

// A left click at a point of the widget, pressed and released.
inline void click(QWidget* widget, const QPointF& at)
{
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

inline void key(QWidget* widget, int code)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace controls_test
