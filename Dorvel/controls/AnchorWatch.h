#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Closes a popup window when the view it points at goes away: the anchor
// or one of the views holding it is hidden or deleted (a route change, a
// closed demo, a strip bank scrolled out). Lives as a child of the popup.
class AnchorWatch : public QObject {
    Q_OBJECT
public:
    AnchorWatch(QWidget* popup, QWidget* anchor);

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void gone();

    QPointer<QWidget> popup_;
    QList<QPointer<QWidget>> chain_;
};
