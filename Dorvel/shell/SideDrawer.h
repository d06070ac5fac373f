#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The drawer that the feedback panel and the AI panel share: laid over the
// top-right corner of the mixer row, as wide as its panel, with a hairline
// and a soft shadow on its leading side. Opening and closing fade it in and
// out (0.12 s, ease-out). Clicks on its background stay in the drawer; the
// shadow takes none.
class SideDrawer : public QWidget {
    Q_OBJECT
public:
    // `host` is the widget whose coordinates `place` uses (the working screen).
    explicit SideDrawer(QWidget* host);

    // Shows `panel` (takes ownership; null closes the drawer).
    void setPanel(QWidget* panel);
    QWidget* panel() const { return panel_; }
    bool isOpen() const { return panel_ != nullptr; }

    // Lays the drawer over `row` (the mixer row, in the host's coordinates):
    // its background reaches 5 points above, 12 below and 12 past the right.
    void place(const QRect& row);

    // Outward reach of the background beyond the row.
    static constexpr int top = 5;
    static constexpr int bottom = 12;
    static constexpr int trailing = 12;
    static constexpr int leading = 10;   // inset of the panel from the drawer's edge
    static constexpr int shadowWidth = 16;
    static constexpr int fadeMs = 120;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double opacity);
    // The opacity of the drawer and its shadow; at full opacity both draw
    // without an effect.
    void setOpacity(double opacity);

    QWidget* host_;
    QPointer<QWidget> panel_;
    QPointer<QWidget> closing_;
    QWidget* shadow_;
    double opacity_ = 1;
    QVariantAnimation* animation_;
    QRect row_;
};
