#pragma once

#include "console/MixerFamily.h"

#include <QPointer>
#include <QWidget>

struct AppEnvironment;
class PageArea;

// The page row with its side meter columns above the strip bank. X32
// consoles add a left column with the pre-fader meters over the bank
// selector (always shown); on X Air both meter columns stand beside the
// page, and only off the mixer and meter pages. The page area itself lives
// as long as the mixer area; the columns around it are rebuilt when the
// console family or the side columns change.
class MixerArea : public QWidget {
    Q_OBJECT
public:
    explicit MixerArea(AppEnvironment& env, QWidget* parent = nullptr);

    PageArea* pageArea() const { return pageArea_; }
    // The page row's height (`pageH`).
    void setPageHeight(double height);
    double pageHeight() const { return pageH_; }
    // Whether the side columns are shown for the current page.
    bool sides() const { return sides_; }

private:
    void rebuild();

    AppEnvironment& env_;
    PageArea* pageArea_;
    QPointer<QWidget> content_;
    QPointer<QWidget> pageRow_;
    QPointer<QWidget> preColumn_; // the X32 left column's meters
    bool built_ = false;
    MixerFamily family_ = MixerFamily::xair;
    bool sides_ = false;
    double pageH_ = 320;
};
