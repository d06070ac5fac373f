#pragma once

#include <QAbstractButton>

#include <functional>

// The round close button (an x mark) in a side panel's header: runs the
// panel's close action once per click. The circle is the hit area.
class PanelClose : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelClose(std::function<void()> action, QWidget* parent = nullptr);

    static constexpr int side = 24;
    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> action_;
};
