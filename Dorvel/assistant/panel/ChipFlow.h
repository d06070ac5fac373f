#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// Lays chips out left to right and wraps them onto new lines, `spacing`
// apart on a line and between lines. Each chip keeps its own size hint; a
// chip wider than the line sits alone at the start of a line and overflows
// it. The height follows the width (height-for-width). No cache: the
// arithmetic is the two pure functions below.
class ChipFlow : public QLayout {
public:
    explicit ChipFlow(qreal spacing, QWidget* parent = nullptr);
    ~ChipFlow() override;

    // The size of the flow for the given width, or on one line when none is
    // given: the given width (else the widest line, without a trailing
    // spacing) and the height of all lines.
    static QSizeF measure(const std::vector<QSizeF>& sizes, qreal spacing, std::optional<qreal> width);
    // The top-left corner of each chip inside `bounds`.
    static std::vector<QPointF> place(const std::vector<QSizeF>& sizes, qreal spacing, const QRectF& bounds);

    qreal flowSpacing() const { return spacing_; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(items_.size()); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> sizes() const;

    qreal spacing_;
    QList<QLayoutItem*> items_;
};
