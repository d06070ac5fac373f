#pragma once

#include "observation/Observation.h"

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <optional>

class MixerModel;
class QPainter;

// The X32 input block routing: which source block feeds each group of
// eight input channels, in both of the console's routing sets at once (an
// accent ring for Record, a grey ring for Play), editing one of them; with
// the aux input remap and the console's Record/Play switch below. The grid
// is one painted widget (`canvas()`) in a horizontal scroll area. Which set
// is edited is page state only, Record each time the page is made.
class X32InputRouting : public QScrollArea {
    Q_OBJECT
public:
    X32InputRouting(MixerModel& model, qreal cw, qreal rh, qreal lw, QColor gridLine, QWidget* parent = nullptr);

    bool play() const { return play_; }
    void setPlay(bool play);

    // The rings of one grid cell for the row's two values.
    struct Rings {
        bool accent = false;             // the Record set's source
        std::optional<qreal> grey;       // the Play set's source: the ring's size
        friend bool operator==(const Rings&, const Rings&) = default;
    };
    static Rings rings(std::optional<int64_t> record, std::optional<int64_t> play, int column);
    // Opacity of a row: full when the edited address holds a value and the
    // model can write, else 0.6; of its label: 0.5 without a Record value.
    static qreal rowOpacity(bool editedKnown, bool canWrite) { return editedKnown && canWrite ? 1.0 : 0.6; }
    static qreal labelOpacity(bool recordKnown) { return recordKnown ? 1.0 : 0.5; }
    // "/config/routing/" + edit + "/" + block.
    static QString address(const QString& edit, const QString& block);
    // The group headings with their widths in columns.
    static QList<std::pair<QString, int>> headings();
    // The hover text of a cell.
    static QString cellTip(const QString& block, int column, bool play);

    QWidget* canvas() const { return canvas_; }
    QScrollArea* gridScroll() const { return gridScroll_; }
    // A cell of the canvas: block row 0…3, column 0…23.
    QRectF cellRect(int row, int column) const;
    // The heading cell of a group (0…4) and the corner cell.
    QRectF headingRect(int group) const;
    QRectF cornerRect() const { return QRectF(0, 0, lw_, 2 * rh_); }

    // Painting pieces: a text cell, and one row of the grid.
    void cell(QPainter& p, const QRectF& r, const QString& text, bool bold) const;
    void row(QPainter& p, int index, const QString& block, const QString& edit) const;

private:
    friend class X32InputCanvas;

    QPointer<MixerModel> model_;
    bool play_ = false;
    qreal cw_;
    qreal rh_;
    qreal lw_;
    QColor gridLine_;
    QWidget* canvas_ = nullptr;
    QScrollArea* gridScroll_ = nullptr;
};
