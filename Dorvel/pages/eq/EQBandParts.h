#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QWidget>

#include <functional>

class BandPowerKey;
class ChoiceMenu;
class EQBandPower;
class EQBar;
class EQValueField;
class LowCutKey;
class MixerModel;
class QAbstractButton;

// The picked band's gain, frequency and Q as three bars under a heading
// ("2 · LoMid" in the band colour). Gain and Q fade while the band is a cut
// filter or its type has not arrived.
class SelectedBandBars : public QWidget {
    Q_OBJECT
public:
    SelectedBandBars(MixerModel& model, const Strip& strip, int band, QWidget* parent = nullptr);

    void setBand(const Strip& strip, int band);
    int band() const { return band_; }
    EQBar* bar(int row) const;
    QSize sizeHint() const override { return { 300, 24 * 4 + 15 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    MixerModel& model_;
    Strip strip_;
    int band_;
    EQBar* bars_[3] {};
    ObservationTracker tracker_;
};

// An input channel's low cut: the low-cut key and the frequency field
// (20…400 Hz) over the fixed label "Low Cut". The readout takes the third
// band colour while the low cut is on.
class LowCut : public QWidget {
    Q_OBJECT
public:
    LowCut(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    void setStrip(const Strip& strip);
    EQValueField* field() const { return field_; }
    LowCutKey* key() const { return key_; }
    QSize sizeHint() const override { return { 150, 53 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MixerModel& model_;
    Strip strip_;
    LowCutKey* key_ = nullptr;
    EQValueField* field_ = nullptr;
    ObservationTracker tracker_;
};

// One band of the EQ page as a column: the band's name (picks the band)
// with its power key, the type menu, and gain, frequency and Q fields.
// Pressing the name, the menu or a field picks the band; the power key does
// not. A greyed band is drawn without colour at half opacity and still
// works. The frame behind the column is drawn by the row that holds it
// (`paintFrame`), 4 pt beyond the column on every side.
class BandColumn : public QWidget {
    Q_OBJECT
public:
    BandColumn(MixerModel& model, const Strip& strip, int band, bool selected, std::function<void()> select,
               QWidget* parent = nullptr, EQBandPower* power = nullptr);

    int band() const { return band_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool dimmed() const;
    // Whether gain and Q are drawn faded: the type is not heard, or a cut.
    bool cut() const;
    QAbstractButton* header() const { return header_; }
    ChoiceMenu* menu() const { return menu_; }
    EQValueField* field(int row) const;
    BandPowerKey* power() const { return powerKey_; }
    static QString name(const Strip& strip, int band);
    void paintFrame(QPainter& p) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    MixerModel& model_;
    EQBandPower& powerStore_;
    Strip strip_;
    int band_;
    bool selected_;
    std::function<void()> select_;
    QAbstractButton* header_ = nullptr;
    BandPowerKey* powerKey_ = nullptr;
    ChoiceMenu* menu_ = nullptr;
    EQValueField* fields_[3] {};
    bool shownDim_ = false;
    ObservationTracker tracker_;
};
