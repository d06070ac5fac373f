#pragma once

#include "console/MixerFamily.h"
#include "link/XAirLink.h"
#include "observation/Observation.h"
#include "utility/UtilityTab.h"

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <optional>

class MixerModel;
class QScrollArea;
class TaskTimer;

// The console's utility tools in one modal sheet: solo and monitor (on X32
// also talkback and the oscillator), the USB recorder and diagnostics of
// the connection and the full read. While shown it asks the console again
// for the tool values still missing, on showing and after each full read.
class UtilitySheet : public QDialog {
    Q_OBJECT
public:
    // `screenSize` stands in for the screen in the sizing rule (tests);
    // `timer` times the recorder's poll (tests).
    explicit UtilitySheet(MixerModel& model, std::optional<QSize> screenSize = std::nullopt,
                          QWidget* parent = nullptr, TaskTimer* timer = nullptr);

    UtilityTab tab() const { return tab_; }
    void setTab(UtilityTab tab);
    QWidget* content() const { return content_; }

    // The sheet's size on a screen: W from 640 to 960 (X Air) or 1120 (X32),
    // 48 less than the screen; H from 360 to 660, 96 less.
    static QSize sheetSize(QSize screen, MixerFamily family);
    // The tool addresses without a value, in tool-list order (observed).
    static QStringList missingValues(MixerModel& model);
    // The diagnostics' figures.
    static QString statusText(XAirLink::Status status);
    static QString progressText(double fraction);
    static QString receivedTitle(MixerFamily family);
    // The copy of the unanswered addresses: a heading and one per line.
    static QString copyText(const QStringList& missing);
    // The X Air solo card's knob texts.
    static QString soloTrimText(double v); // −18 … +12 dB, unsigned
    static QString dimAttText(double v);   // −40 … 0 dB

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshMissingValues();
    void relayout();
    void showTab();
    QWidget* solo();
    QWidget* xairSolo();
    QWidget* diagnostics();
    QWidget* stat(const QString& title, std::function<QString()> value);

    QPointer<MixerModel> m_;
    std::optional<QSize> screenSize_;
    TaskTimer* timer_;
    UtilityTab tab_ = UtilityTab::monitor;
    bool shown_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    std::optional<MixerFamily> builtFamily_;
    ObservationTracker watch_;
};
