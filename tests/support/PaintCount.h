#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

// Counts the paint events of every widget while it lives: the class names
// of the widgets painted, in order.
class PaintCount : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted << QString::fromLatin1(o->metaObject()->className());
        return false;
    }
};
