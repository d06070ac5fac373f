#pragma once

#include <QPointer>
#include <QWidget>

// The popover that holds the connect view: a panel with an arrow pointing
// up at the button it opens from, placed below it. A click outside closes
// it; a click on its own button closes it without opening it again.
class ConnectPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrow = 8;

    ConnectPopover(QWidget* anchor, QWidget* content);

    QWidget* content() const { return content_; }
    // Places it below the anchor (kept on the anchor's screen) and shows it.
    void open();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> anchor_;
    QWidget* content_;
    double arrowX_ = 0;
};
