#pragma once

#include "console/Strip.h"
#include "controls/channel/ChLayout.h"

#include <QWidget>

class MixerModel;

// One card of the channel page: a section of one strip drawn inside the
// card frame the page gives it. The page keeps its cards across size
// changes (new measures through setLay) and across a change of strip whose
// sections stay the same (setStrip).
class ChSection : public QWidget {
    Q_OBJECT
public:
    ChSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent = nullptr);

    MixerModel& model() const { return model_; }
    const Strip& strip() const { return strip_; }
    const ChLayout& lay() const { return lay_; }

    virtual void setStrip(const Strip& strip);
    virtual void setLay(const ChLayout& lay);

private:
    MixerModel& model_;
    Strip strip_;
    ChLayout lay_;
};

// A card whose section is not built yet: the card outline with the
// section's class name, so nothing pretends to work.
class ChSectionStandIn : public ChSection {
    Q_OBJECT
public:
    ChSectionStandIn(const QString& className, MixerModel& model, const Strip& strip, const ChLayout& lay,
                     QWidget* parent = nullptr);

    const QString& className() const { return className_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString className_;
};
