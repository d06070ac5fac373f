#pragma once

#include "console/MixerProfile.h"
#include "fx/FXType.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class MixerModel;

// The FX type picker of one slot: every type the slot can take, grouped by
// kind, each as a card with a still picture of its face drawn with the
// values it would have in this slot, its name and id. Choosing a card loads
// the type (MixerModel::setFXType) and calls `done`, whether or not the
// console took it.
class FXPicker : public QScrollArea {
    Q_OBJECT
public:
    FXPicker(MixerModel& model, int slot, int current, std::function<void()> done, double height,
             QWidget* parent = nullptr);

    struct Group {
        QString name;
        std::vector<int> values; // type values of the slot, in display order
        friend bool operator==(const Group&, const Group&) = default;
    };
    // The groups the slot offers on `profile`.
    static std::vector<Group> groups(const MixerProfile& profile, int slot);
    // The values a card's picture is drawn with.
    std::vector<double> shown(int value, const FXType& type);

    int slot() const { return slot_; }
    int current() const { return current_; }
    // The live values captured when the picker was first shown.
    const std::optional<std::optional<std::vector<double>>>& liveAtOpen() const { return liveAtOpen_; }
    // The cards in display order: (section name, type value).
    const std::vector<std::pair<QString, int>>& cards() const { return cards_; }
    QWidget* card(int value) const;
    void choose(int value);
    // Captures the live values (once), as a first showing does.
    void capture();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Card;

    QPointer<MixerModel> model_;
    int slot_;
    int current_;
    std::function<void()> done_;
    std::optional<std::optional<std::vector<double>>> liveAtOpen_;
    std::vector<std::pair<QString, int>> cards_;
    std::vector<std::pair<int, QWidget*>> cardWidgets_;
};
