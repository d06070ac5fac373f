#pragma once

#include "console/Strip.h"
#include "controls/channel/ChLayout.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class ChCard;
class MixerModel;
class QVBoxLayout;

// One card of the channel page: a section of one strip drawn inside the
// card frame the page gives it. The page keeps its cards across size
// changes (new measures through setLay) and across a change of strip whose
// sections stay the same (setStrip).
//
// A section reads what shapes its card (the console model, which switches
// a strip has, whether a value has arrived) inside its observation scope
// in refresh(). It builds the card's controls again only when that shape
// changes; the controls follow their own values, so a drag or a meter
// never rebuilds the card.
class ChSection : public QWidget {
    Q_OBJECT
public:
    ChSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent = nullptr);

    MixerModel& model() const { return model_; }
    const Strip& strip() const { return strip_; }
    const ChLayout& lay() const { return lay_; }

    void setStrip(const Strip& strip);
    void setLay(const ChLayout& lay);

    // The card as built now (rebuilt when the section's shape changes).
    ChCard* card() const;
    // How often the card was built (tests: a value change must not rebuild).
    int builds() const { return builds_; }

protected:
    // Reads the section's shape and state in scope, rebuilding the card
    // (through setCard) when the shape changed.
    virtual void refresh() = 0;
    // Runs refresh() inside the section's observation scope; subclasses
    // call it at the end of their constructor.
    void sync();
    // Puts a new card in place of the old one.
    void setCard(ChCard* card);

private:
    MixerModel& model_;
    Strip strip_;
    ChLayout lay_;
    QVBoxLayout* frame_;
    QPointer<ChCard> card_;
    int builds_ = 0;
    ObservationTracker tracker_ { this, [this] { sync(); } };
};
