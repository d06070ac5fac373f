#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

// The side keys of two-sided rack art: one lit key per side, stacked, 56k by
// 34k in all. A click on a key asks the face to show that side; the key of
// the side shown is lit. Disabled (frozen faces) the keys do not respond.
class RackArtSidePicker : public QWidget {
public:
    RackArtSidePicker(QStringList names, int page, double k, bool enabled, std::function<void(int)> setPage,
                      QWidget* parent = nullptr);

    int page() const { return page_; }
    // The frame of key i in the picker.
    QRectF keyRect(int i) const;
    // The hover help of key i, translated.
    QString help(int i) const;
    // What a click on key i does: asks for side i unless it is shown or
    // the keys are disabled.
    void press(int i);

    // Draws the face of one key in `frame`.
    static void key(QPainter& p, const QRectF& frame, const QString& name, bool on, double k);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int keyAt(const QPointF& pos) const;

    QStringList names_;
    int page_;
    double k_;
    std::function<void(int)> setPage_;
};
