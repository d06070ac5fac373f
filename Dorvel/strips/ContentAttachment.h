#pragma once

#include "runtime/OncePerTurn.h"

#include <QObject>
#include <QPointer>

class QEvent;
class QScrollArea;
class QWidget;

// Something that rides on a strip row's content widget and hooks into the
// scroll area around it. It watches the content (owned by it) and hooks in
// again, queued, after every update and whenever the content is re-parented
// or shown, since the scroll area around it may then be another one.
// GUI thread only.
class ContentAttachment : public QObject {
public:
    explicit ContentAttachment(QWidget* content);

    // Stops watching the content and unhooks.
    void dismantle();
    // Hooks into (or out of) the scroll area around the content now.
    virtual void install() = 0;
    virtual void uninstall() = 0;

    // The nearest scroll area around the widget.
    static QScrollArea* enclosingScrollArea(QWidget* widget);

protected:
    // Watches the content again and hooks in on the next turn of the loop.
    void watchContent();
    void scheduleInstall();
    // True for an event of the content's (a move or a show schedules a new
    // install); the caller leaves such events alone.
    bool contentEvent(QObject* watched, QEvent* event);

    QPointer<QWidget> content_;

private:
    OncePerTurn installTurn_ { this, [this] { install(); } };
};
