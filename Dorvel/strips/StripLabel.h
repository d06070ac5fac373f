#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The strip's short label at the foot of its column ("CH01", "Aux", "LR"):
// one line, digits of one width, bold when the strip is selected, shrinking
// to 70 % before it is cut. It takes no clicks of its own, so a click on it
// is a click on the column.
class StripLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;
    static constexpr double fontSize = 13;

    explicit StripLabel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool bold() const { return bold_; }
    void setBold(bool bold);
    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return { 48, rowHeight }; }
    QSize minimumSizeHint() const override { return { 0, rowHeight }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool bold_ = false;
    QColor color_;
};
