#pragma once

#include "controls/ValueDrag.h"
#include "controls/geq/GEQFace.h"
#include "observation/Observation.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class GEQFaceEditor;

// One invisible hit area of the editor: a band fader column or a master
// knob, bound to one address. A vertical drag over `span` points sweeps the
// whole 0…1 range from the value at the start (a fifth as fast in fine mode,
// re-anchoring when fine mode flips so the value continues from where it
// is); a double-click writes 0.5 (0 dB); the wheel steps on the model's grid.
class GEQHitArea : public ValueDrag {
public:
    GEQHitArea(MixerModel& model, GEQFaceEditor& editor, QString address, QString label, QWidget* parent);

    const QString& address() const { return address_; }
    const QString& label() const { return label_; }
    double span() const { return span_; }
    void setSpan(double span) { span_ = span; }
    // The hover help: label, value and the gestures.
    QString tooltip() const;

protected:
    bool event(QEvent* event) override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return span_; }
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;

private:
    GEQFaceEditor& editor_;
    QString address_;
    QString label_;
    double span_ = 0;
};

// The interactive graphic EQ: a GEQFace whose band faders and master knobs
// read and write console addresses through the model. Every write is a hand
// edit (undoable); while a fader is dragged a bubble shows its value.
class GEQFaceEditor : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int banks = 1;
        std::function<QString(int bank, int band)> band;
        std::function<QString(int bank)> master; // empty: no master knob
        QString title;
        QColor accent;
        QSet<int> highlight;
        GEQFace::Meter meter;
    };

    GEQFaceEditor(MixerModel& model, Options options, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                  const Clock* clock = nullptr);
    ~GEQFaceEditor() override;

    void setHighlight(const QSet<int>& highlight);
    void setLook(const QString& title, const QColor& accent);
    void setMeter(const GEQFace::Meter& meter);

    // The face's values read from the model: 32 per bank (master last, none
    // without a master closure); none for a cell without a value.
    GEQValues vals();

    GEQFace* face() const { return face_; }
    const std::vector<GEQHitArea*>& hits() const { return hits_; }
    GEQHitArea* hit(const QString& address) const;
    // The address being dragged.
    const std::optional<QString>& active() const { return active_; }
    void setActive(const std::optional<QString>& address);
    // The bubble's text while a dragged address holds a value, else empty.
    QString bubbleText() const;
    QRectF bubbleRect() const;

    QSize sizeHint() const override { return QSize(800, 300); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Bubble;
    void refresh();
    void place();
    void applyFace();

    QPointer<MixerModel> model_;
    Options options_;
    GEQFace* face_;
    std::vector<GEQHitArea*> hits_;
    Bubble* bubble_;
    std::optional<QString> active_;
    ObservationTracker tracker_;
};
