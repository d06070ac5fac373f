#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "model/Page.h"
#include "shell/PageViewport.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class FeedbackCore;
class MixerModel;

// The part of the mixer window that shows the current page for the selected
// strip. Pages laid out for a minimum size are shown through a PageViewport
// (scaled down to a floor, scrolling below it); the others fill the area.
// Every change of page, selected strip or console profile builds the page
// anew, so a page never carries view state across those changes.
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
    // How many times the page was built (tests).
    int builds() const { return builds_; }

private:
    void rebuild();
    QWidget* makePage(Page page, const Strip& selected);

    MixerModel& model_;
    FeedbackCore& feedback_;
    QPointer<QWidget> page_;
    QPointer<PageViewport> viewport_;
    QPointer<QWidget> holder_;
    int builds_ = 0;
};
