#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The frame the strip's group popovers share: a dark grey panel with a bold
// title row and the rows below it, 8 points apart, 10 points from every
// edge. `present` shows it as a popup under a rectangle of another widget
// (a click elsewhere closes it; it deletes itself once closed).
class StripPopover : public QWidget {
    Q_OBJECT
public:
    explicit StripPopover(QWidget* parent = nullptr);

    QString title() const;
    // Shown as plain text.
    void setTitle(const QString& title);
    // The column the rows go into, below the title.
    QVBoxLayout* rows() const { return rows_; }

    // Makes the popover a popup window and opens it centred under `anchor`
    // (in `over`'s coordinates), kept on `over`'s screen.
    void present(QWidget* over, const QRect& anchor);

    static constexpr int margin = 10;
    static constexpr int spacing = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QVBoxLayout* rows_;
};
