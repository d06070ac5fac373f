#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MeterHub;
class MixerModel;

// The Mixer tab: the whole console at once, one overview column per strip.
// Three forms, chosen from the model on every change: the X32 form (the
// X32 strip row), the X Air workspace order (the workspace strip row), and
// the X Air form (channels and aux, the fader layer, the master, laid out
// like the X Air strip area, scrolling only when columns would be narrower
// than 48 points). The page writes nothing itself; its cells do.
class MixerOverviewPage : public QWidget {
    Q_OBJECT
public:
    enum class Form { x32, workspace, xair };

    explicit MixerOverviewPage(MixerModel& model, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    std::optional<Form> form() const { return form_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    MeterHub* hub_;
    ObservationTracker tracker_;
    std::optional<Form> form_;
    QWidget* content_ = nullptr;
};
