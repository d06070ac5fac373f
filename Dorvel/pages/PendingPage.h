#pragma once

#include "console/Strip.h"
#include "pages/StripFollower.h"

#include <QString>
#include <QWidget>

class MixerModel;

// Stands in for a page that is not built yet: a card with the page's class
// name (and the strip it was built for), so nothing on screen pretends to
// work. Each page class below derives from it until its own work replaces
// the class body.
class PendingPage : public QWidget, public StripFollower {
    Q_OBJECT
public:
    PendingPage(const QString& className, MixerModel& model, const std::optional<Strip>& strip, QWidget* parent);

    MixerModel& model() const { return model_; }
    const std::optional<Strip>& strip() const { return strip_; }
    void setStrip(const Strip& strip) override;

private:
    void retitle();

    MixerModel& model_;
    std::optional<Strip> strip_;
    QString className_;
    class NotHere* card_ = nullptr;
};
