#pragma once

#include "link/MixerInfo.h"
#include "observation/Observation.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MixerModel;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The list of consoles the discovery sweep found, in the order they first
// answered, led by the console the model is on when the sweep has not heard
// it: number, model, address and name, a dot on the console the model is
// connected to, the picked row highlighted. A click picks a row;
// a double click also asks to connect to it. The rows follow the model.
class SetupMixerList : public QWidget {
    Q_OBJECT
public:
    // `picked` gives the endpoint of the row last picked (the owner keeps it).
    SetupMixerList(MixerModel& model, std::function<std::optional<QString>()> picked, QWidget* parent = nullptr);

    // The rows' endpoints, top to bottom.
    QStringList rows() const;
    QWidget* row(int index) const;
    // The text standing in for an empty list; hidden when there are rows.
    QLabel* emptyText() const { return empty_; }
    // Whether row `index` shows the connected console's dot.
    bool dotted(int index) const;
    bool highlighted(int index) const;

    // The owner calls it after changing the picked row.
    void pickChanged();

    static constexpr int listHeight = 250;
    static constexpr int rowHeight = 26;

signals:
    void clicked(const QString& endpoint);
    void doubleClicked(const QString& endpoint);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    MixerModel& model_;
    std::function<std::optional<QString>()> picked_;
    std::vector<MixerInfo> shown_;
    std::optional<QString> current_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* frame_ = nullptr;
    QList<QWidget*> rowWidgets_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
