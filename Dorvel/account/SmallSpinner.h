#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A small turning arc that says "under way". It stands still in automated
// runs so screenshots and tests see one fixed picture.
class SmallSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SmallSpinner(int size = 16, QColor colour = QColor(255, 255, 255, 160), QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int size_;
    QColor colour_;
    int angle_ = 90;
    QVariantAnimation* turn_ = nullptr;
};
