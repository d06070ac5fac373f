#pragma once

#include "observation/Observation.h"
#include "surface/XTouchContext.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>

class MixerModel;
class XTouchSurface;

// The popover's content: the operation, the eight fader channels and the
// master of one context.
class XTouchContextDetails : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 304;
    explicit XTouchContextDetails(const XTouchContext& context, QWidget* parent = nullptr);

    const XTouchContext& context() const { return context_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    XTouchContext context_;
};

// The compact badge: the device glyph, "X-Touch · " and the bank, and the
// operation; pressing it opens or closes the details popover.
class XTouchContextBadge : public QAbstractButton {
    Q_OBJECT
public:
    explicit XTouchContextBadge(const XTouchContext& context, bool compact = false, bool minimal = false,
                                QWidget* parent = nullptr);
    ~XTouchContextBadge() override;

    void setContext(const XTouchContext& context);
    const XTouchContext& context() const { return context_; }
    void setLook(bool compact, bool minimal);
    bool compact() const { return compact_; }
    bool minimal() const { return minimal_; }
    bool expanded() const { return popup_ != nullptr; }
    // The open popover, else none.
    QWidget* popover() const { return popup_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void toggle();
    void refreshTexts();

    XTouchContext context_;
    bool compact_;
    bool minimal_;
    QWidget* popup_ = nullptr;
};

// The top bar's entry: a badge while a device is connected (or in the
// preview and the workflow audit, over a fresh surface), else nothing. It
// recomputes the context whenever an observed read changes.
class XTouchBadge : public QWidget {
    Q_OBJECT
public:
    // `device` tells the connected device's name (an observed read); the
    // surface source gives the surface to describe.
    struct Source {
        std::function<bool()> connected;
        std::function<const XTouchSurface*()> surface;
    };
    XTouchBadge(MixerModel& model, bool preview, Source source = {}, QWidget* parent = nullptr);
    ~XTouchBadge() override;

    // The badge shown, or none.
    XTouchContextBadge* badge() const { return badge_; }

public slots:
    void setLook(bool compact, bool minimal);

private:
    void refresh();

    MixerModel& model_;
    bool preview_;
    Source source_;
    bool compact_ = false;
    bool minimal_ = false;
    XTouchContextBadge* badge_ = nullptr;
    std::unique_ptr<XTouchSurface> fresh_;
    ObservationTracker tracker_;
};
