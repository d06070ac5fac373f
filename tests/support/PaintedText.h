#pragma once

#include "look/PaintedPicture.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <climits>
#include <cmath>
#include <vector>

// The texts one widget paints itself, as its paint event draws them: each
// with the rectangle its ink covers and the part of the widget the painter
// let it show (the widget's rectangle and any clip the paint code set), in
// the widget's coordinates, and the pixel size it is drawn at (the font's
// size times the painter's scale, so a face drawn scaled down shows smaller).
// The widget's children are not painted. With `withPicture`, a view that
// shows a picture of its own making (PaintedPicture) is read mark by mark
// from what that picture holds, not as one image.
class PaintedText {
public:
    struct Item {
        QString text;
        QRectF ink;   // where the glyphs' ink lies
        QRectF shown; // what the painter let show around it
        double pixelSize = 0;
        bool fromPicture = false; // read from the view's own picture
        // Less of the ink shows than there is (by more than `slack` pixels
        // on a side).
        bool cut(double slack = 1.0) const
        {
            return ink.left() < shown.left() - slack || ink.right() > shown.right() + slack
                || ink.top() < shown.top() - slack || ink.bottom() > shown.bottom() + slack;
        }
        bool shortened() const { return text.contains(QChar(0x2026)); }
    };

    static std::vector<Item> of(QWidget* widget, bool withPicture = false)
    {
        Device device(widget->size());
        paint(widget, device, withPicture);
        return device.engine.items;
    }

    // A shape the widget paints (a handle, a badge, a key's face): the
    // rectangle it covers and what the painter let show around it, in the
    // widget's coordinates. Lines, filled rectangles and images are left out.
    struct Shape {
        QRectF box;
        QRectF shown;
        bool fromPicture = false;
    };
    static std::vector<Shape> shapesOf(QWidget* widget, bool withPicture = false)
    {
        Device device(widget->size());
        paint(widget, device, withPicture);
        return device.engine.shapes;
    }

    // Both at once, from one rendering.
    struct Marks {
        std::vector<Item> items;
        std::vector<Shape> shapes;
    };
    static Marks marksOf(QWidget* widget, bool withPicture = false)
    {
        Device device(widget->size());
        paint(widget, device, withPicture);
        return { std::move(device.engine.items), std::move(device.engine.shapes) };
    }

private:
    template<class D> static void paint(QWidget* widget, D& device, bool withPicture)
    {
        widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        if (const auto* picture = dynamic_cast<const PaintedPicture*>(widget); picture && withPicture) {
            device.engine.fromPicture = true;
            QPainter painter(&device);
            painter.setClipRect(widget->rect());
            picture->paintPicture(painter);
        }
    }

    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice* device) override
        {
            bounds_ = QRectF(0, 0, device->width(), device->height());
            transform_ = QTransform();
            clip_ = bounds_;
            return true;
        }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            const QPaintEngine::DirtyFlags dirty = state.state();
            if (dirty & DirtyTransform)
                transform_ = state.transform();
            // A clip arrives in the painter's coordinates of the moment.
            if (dirty & (DirtyClipRegion | DirtyClipPath)) {
                QRectF area;
                if (dirty & DirtyClipPath)
                    area = transform_.map(state.clipPath()).boundingRect();
                else
                    area = transform_.map(state.clipRegion()).boundingRect();
                switch (state.clipOperation()) {
                case Qt::NoClip: clip_ = bounds_; break;
                case Qt::ReplaceClip: clip_ = area & bounds_; break;
                case Qt::IntersectClip: clip_ = clip_ & area; break;
                }
            }
            if ((dirty & DirtyClipEnabled) && !state.isClipEnabled())
                clip_ = bounds_;
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath& path) override
        {
            shapes.push_back(Shape { transform_.map(path).boundingRect(), clip_, fromPicture });
        }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
        {
            shapes.push_back(Shape { transform_.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect(), clip_, fromPicture });
        }
        void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override
        {
            shapes.push_back(Shape { transform_.map(QPolygonF(QPolygon(QList<QPoint>(points, points + count)))).boundingRect(), clip_, fromPicture });
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QString text = item.text();
            if (text.trimmed().isEmpty())
                return;
            QPainterPath glyphs;
            glyphs.addText(at, item.font(), text);
            const QFont font = item.font();
            const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
            const double scale = std::sqrt(std::abs(transform_.determinant()));
            items.push_back(Item { text, transform_.map(glyphs).boundingRect(), clip_, size * scale, fromPicture });
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<Item> items;
        std::vector<Shape> shapes;
        bool fromPicture = false;

    private:
        QRectF bounds_;
        QRectF clip_;
        QTransform transform_;
    };

    class Device : public QPaintDevice {
    public:
        explicit Device(QSize size) : size_(size.expandedTo(QSize(1, 1))) {}
        ~Device() override = default;
        QPaintEngine* paintEngine() const override { return &engine; }
        mutable Engine engine;

    protected:
        int metric(PaintDeviceMetric m) const override
        {
            switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
            default: return 0;
            }
        }

    private:
        QSize size_;
    };
};
