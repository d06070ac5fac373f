#pragma once

#include "pages/channel/ChSection.h"

#include <QString>

#include <utility>
#include <vector>

class ChSendBar;
class ChTitle;
struct MixerProfile;

// The sends card: one bar a send level of the strip — its bus sends, its
// matrix sends (X32 buses and mains) and, under their own heading, its FX
// sends (X Air) — sharing the card's height between 12 and 26 points a
// row. A card too short for its rows at 12 points shows the rows that fit
// whole and leaves the rest out.
class ChSendsSection : public ChSection {
    Q_OBJECT
public:
    ChSendsSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent = nullptr);

    // (number, address) of each send, in number order.
    using SendList = std::vector<std::pair<int, QString>>;
    struct Lists {
        SendList bus;
        SendList fx;
        SendList mtx;
        friend bool operator==(const Lists&, const Lists&) = default;
    };
    static Lists lists(const Strip& strip, const MixerProfile& profile);
    static QString title(const Lists& lists, const MixerProfile& profile);
    static double spacing(const ChLayout& lay);
    static double rowHeight(const ChLayout& lay, const Lists& lists);

    // The bars in card order (bus, matrix, FX) and the FX heading.
    const std::vector<ChSendBar*>& bars() const { return bars_; }
    ChTitle* fxHeading() const { return fxHeading_; }
    QString cardTitle() const { return cardTitle_; }

protected:
    void refresh() override;

private:
    struct Shape {
        Strip strip = Strip::ch(1);
        ChLayout lay;
        bool x32 = false;
        Lists lists;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void build(const Shape& shape);

    std::optional<Shape> built_;
    std::vector<ChSendBar*> bars_;
    ChTitle* fxHeading_ = nullptr;
    QString cardTitle_;
};
