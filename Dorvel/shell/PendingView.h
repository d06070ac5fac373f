#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QWidget>

// Marks the place of a view that is not built yet: a faint outline with the
// view's class name, and nothing else. Its object name is the class name,
// so tests and the screenshot harness can find it.
class PendingView : public QWidget {
    Q_OBJECT
public:
    PendingView(const QString& className, QSize hint, QWidget* parent = nullptr);

    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return QSize(8, 8); }

public slots:
    void setPageH(double) { }
    void setLead(double) { }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize hint_;
};

// A sheet that is not built yet: a window-modal dialog around a PendingView.
// Escape or the window's close button dismisses it.
class PendingSheet : public QDialog {
    Q_OBJECT
public:
    PendingSheet(const QString& className, QWidget* parent);
};
