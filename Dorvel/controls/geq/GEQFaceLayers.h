#pragma once

#include "controls/geq/GEQArt.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>

// The two painted layers of a graphic-EQ face. Each keeps its picture in a
// pixmap of its size and draws it again only when its own fields (or its
// size) change: the panel, with its title and highlight, stays put while
// faders move; the moving layer holds the caps and knobs, and a fader move
// draws again (and repaints) only the columns and knobs whose values
// changed. Both let the mouse through.
class GEQLayerBase : public QWidget {
    Q_OBJECT
public:
    // Times the picture was drawn, wholly or in part (tests, benchmarks).
    int drawn() const { return drawn_; }
    // The area marked for drawing again by the last change.
    const QRegion& lastDirty() const { return lastDirty_; }

protected:
    explicit GEQLayerBase(QWidget* parent);
    // The whole picture, or only `region` of it, is drawn again at the next paint.
    void stale();
    void staleIn(const QRegion& region);
    virtual void drawPicture(QPainter& painter, QSizeF size) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    bool stale_ = true;
    QRegion partial_;
    QRegion lastDirty_;
    int drawn_ = 0;
};

class GEQPanelLayer : public GEQLayerBase {
    Q_OBJECT
public:
    struct Fields {
        int banks = 1;
        QString title;
        QColor accent;
        bool master = false;
        QSet<int> highlight;
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    explicit GEQPanelLayer(QWidget* parent = nullptr) : GEQLayerBase(parent) {}
    void set(const Fields& fields);
    const Fields& fields() const { return f_; }

protected:
    void drawPicture(QPainter& painter, QSizeF size) override;

private:
    Fields f_;
};

class GEQMovingLayer : public GEQLayerBase {
    Q_OBJECT
public:
    struct Fields {
        int banks = 1;
        GEQValues values;
        bool master = false;
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    explicit GEQMovingLayer(QWidget* parent = nullptr) : GEQLayerBase(parent) {}
    void set(const Fields& fields);
    const Fields& fields() const { return f_; }

protected:
    void drawPicture(QPainter& painter, QSizeF size) override;

private:
    Fields f_;
};
