#pragma once

#include "strips/X32Row.h"

#include <QPointer>
#include <QWidget>

class MeterHub;
class MixerModel;
class X32StripRow;

// The mixer overview of an X32-family console: the console view's X32 strip
// row (the current bank or the workspace order, masters at the right end,
// mounted lazily) with overview columns in its slots. It follows the shared
// bank position but never publishes it and takes no drag-scrolling; a bank
// reset builds the row afresh.
class X32Overview : public QWidget {
    Q_OBJECT
public:
    explicit X32Overview(MixerModel& model, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                         X32MountDelays delays = {});

    X32StripRow* host() const { return host_; }
    X32Row* row() const;

private:
    X32StripRow* host_;
};
