#pragma once

#include "pages/channel/ChSection.h"

#include <QString>
#include <QWidget>

#include <vector>

class ChOnButton;
class ChVBar;
class EQGraph;
class LowCutKey;
class MeterHub;

// The bands of a strip's parametric EQ as a compact list: one row a band
// with its colour, type, frequency and gain ("대기" for what has not
// arrived). Reads only.
class ChBandList : public QWidget {
    Q_OBJECT
public:
    ChBandList(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    // Rows a strip kind lists: 4 for inputs and returns, 6 for buses,
    // matrices and the mains, 1 for anything else.
    static int bands(const Strip& strip);

    struct Row {
        QString type;
        QString freq;
        QString gain;
        friend bool operator==(const Row&, const Row&) = default;
    };
    // The rows as the model holds them now (an observed read).
    std::vector<Row> rows();

    static constexpr double rowHeight = 14;
    static constexpr double spacing = 3;
    static constexpr double topPadding = 4;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MixerModel& model_;
    Strip strip_;
    ObservationTracker tracker_;
};

// The EQ card: a small response graph, the EQ on key, and below them the
// input channel's low cut (key and frequency bar) or, for every other
// strip, the band list.
class ChEQSection : public ChSection {
    Q_OBJECT
public:
    ChEQSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent = nullptr,
                MeterHub* hub = nullptr);

    // The graph's height and width on a card: an input channel gives up
    // room for its low-cut row; never wider than the card's inner width.
    static double graphHeight(const Strip& strip, const ChLayout& lay);
    static double graphWidth(const Strip& strip, const ChLayout& lay);
    static double lowCutBarWidth(double inner);
    // The low-cut frequency in Hz of a stored value, and the bar's marks.
    static double lowCutHz(double value);
    static std::vector<ChMark> lowCutMarks();
    static constexpr double lowCutReset = 0.46275642631951835; // 80 Hz

    EQGraph* graph() const { return graph_; }
    ChOnButton* onKey() const { return on_; }
    LowCutKey* lowCutKey() const { return lowCut_; }
    ChVBar* frequencyBar() const { return freq_; }
    ChBandList* bandList() const { return bandList_; }

protected:
    void refresh() override;

private:
    struct Shape {
        Strip strip = Strip::ch(1);
        ChLayout lay;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void build(const Shape& shape);

    MeterHub* hub_;
    std::optional<Shape> built_;
    EQGraph* graph_ = nullptr;
    ChOnButton* on_ = nullptr;
    LowCutKey* lowCut_ = nullptr;
    ChVBar* freq_ = nullptr;
    ChBandList* bandList_ = nullptr;
};
