#pragma once

#include "observation/Observation.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <optional>

class MixerModel;
struct MixerProfile;
class QPainter;

// The X Air input patch: a matrix of one row per channel and one column per
// input source the model can use, a ring in the cell of each channel's
// source and the source's name at the row's end; a click on a cell patches
// that source to that channel ("/ch/NN/config/insrc"). The matrix is one
// painted widget (`canvas()`) in a scrolling page with a note below it.
class InputPatchGrid : public QScrollArea {
    Q_OBJECT
public:
    InputPatchGrid(MixerModel& model, qreal cw, qreal rh, qreal lw, QColor gridLine, QWidget* parent = nullptr);

    // The columns of a profile: the usable source indices, and how many of
    // them are analogue inputs and line inputs.
    struct Columns {
        QStringList names;
        QList<int> cols;
        int nAnalog = 0;
        int nLine = 0;
    };
    static Columns columns(const MixerProfile& profile);

    // What one channel row shows for the value of its cell.
    struct RowLook {
        bool waiting = true;          // no integer value yet
        std::optional<int> ring;      // the source index ringed, when it has a column
        QString label;                // the current source's name, "#n", or "대기"
        qreal opacity = 0.6;
        friend bool operator==(const RowLook&, const RowLook&) = default;
    };
    static RowLook rowLook(std::optional<int64_t> current, const Columns& columns, bool canWrite);

    static QString address(int ch);

    QWidget* canvas() const { return canvas_; }
    // Where the cell of source column `column` (an index into cols) in the
    // row of channel `ch` lies in the canvas.
    QRectF cellRect(int ch, int column) const;

    // Painting pieces: a header cell, the corner cell and one channel row.
    void head(QPainter& p, const QRectF& r, const QString& title) const;
    void corner(QPainter& p, const QRectF& r) const;
    void row(QPainter& p, qreal y, int ch, const Columns& columns) const;

private:
    friend class InputPatchCanvas;

    QPointer<MixerModel> model_;
    qreal cw_;
    qreal rh_;
    qreal lw_;
    QColor gridLine_;
    QWidget* canvas_ = nullptr;
};
