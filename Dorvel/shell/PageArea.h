#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "model/Page.h"
#include "shell/PageViewport.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>

class FeedbackCore;
class MixerModel;

// The part of the mixer window that shows the current page for the selected
// strip. Pages laid out for a minimum size are shown through a PageViewport
// (scaled down to a floor, scrolling below it); the others fill the area.
// One page of each kind is built when first shown and kept, hidden while
// another page is up: a change of selected strip hands the page the new
// strip (StripFollower), so what the user picked on it survives. Only a
// change of console profile drops every page, since pages are laid out for
// one console.
class PageArea : public QWidget {
    Q_OBJECT
public:
    PageArea(MixerModel& model, FeedbackCore& feedback, QWidget* parent = nullptr);

    // The viewport a page gets on this console for this strip; none: the
    // page fills the area directly.
    struct Viewport {
        QSizeF minimum;
        double minimumScale = 1.0;
        friend bool operator==(const Viewport&, const Viewport&) = default;
    };
    static std::optional<Viewport> viewportFor(Page page, const Strip& selected, const MixerProfile& profile);
    // Whether the sends page lists matrix sends: a console with matrices
    // and a bus, main LR or mono selected.
    static bool matrixSends(const Strip& selected, const MixerProfile& profile);
    // Whether the selected strip sends to any of the console's targets.
    static bool hasSends(const Strip& selected, const MixerProfile& profile);

    // The page view shown now, and its viewport when it has one.
    QWidget* page() const { return page_; }
    PageViewport* viewport() const { return viewport_; }
    // How many pages were built (tests).
    int builds() const { return builds_; }

private:
    // A kept page: the page itself, its viewport while it has one, and the
    // strip it shows now (none for a page that shows no strip).
    struct Kept {
        QPointer<QWidget> view;
        QPointer<PageViewport> viewport;
        std::optional<Strip> strip;
        QWidget* holder() const;
    };

    void showCurrent();
    void dropAll();
    // Takes a page (or its viewport) out of the layout and hides it.
    void release(QWidget* holder);
    QWidget* makePage(Page page, const Strip& selected);
    static bool showsStrip(Page page);
    void fitViewport(Kept& kept, Page page, const Strip& selected, const MixerProfile& profile);

    MixerModel& model_;
    FeedbackCore& feedback_;
    std::array<Kept, 10> kept_;
    QPointer<QWidget> page_;
    QPointer<PageViewport> viewport_;
    QPointer<QWidget> holder_;
    int builds_ = 0;
};
