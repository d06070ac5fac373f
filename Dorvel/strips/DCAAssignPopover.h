#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"
#include "strips/StripPopover.h"

#include <QAbstractButton>
#include <QPointer>

#include <vector>

class MixerModel;

// One round numbered key of the DCA popover: amber light while the strip
// belongs to that DCA. It draws what its popover tells it.
class DCAKey : public QAbstractButton {
    Q_OBJECT
public:
    DCAKey(int number, QWidget* parent = nullptr);

    int number() const { return number_; }
    bool isMember() const { return member_; }
    void setMember(bool member);
    qreal faceOpacity() const { return opacity_; }
    void setFaceOpacity(qreal opacity);

    QSize sizeHint() const override;

    static constexpr int diameter = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int number_;
    bool member_ = false;
    qreal opacity_ = 1;
};

// The DCA memberships of one strip, edited on the console at once: a grid
// of round keys, four to a row, one per DCA of the console. A click adds
// the strip to that DCA or takes it out, writing the whole mask with that
// bit flipped. Until the console has reported the mask the keys are dimmed
// to 0.45 and take no press.
class DCAAssignPopover : public StripPopover {
    Q_OBJECT
public:
    // `address` is the strip's DCA mask, the strip's base + "/grp/dca".
    DCAAssignPopover(MixerModel& model, Strip strip, QString address, QWidget* parent = nullptr);

    const Strip& strip() const { return strip_; }
    const QString& address() const { return address_; }
    const std::vector<DCAKey*>& keys() const { return keys_; }
    // Flips DCA index i of the mask; nothing while the mask is unknown.
    bool flip(int index);

    static constexpr int perRow = 4;
    static constexpr int gap = 6;
    static constexpr qreal unknownOpacity = 0.45;

private:
    void build();
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    QString address_;
    int built_ = -1;
    QWidget* grid_ = nullptr;
    std::vector<DCAKey*> keys_;
    ObservationTracker tracker_;
};
