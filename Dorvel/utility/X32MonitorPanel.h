#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "observation/Observation.h"

class MixerModel;

// The monitor and solo options, the two talkback channels with their
// destinations and the test oscillator of an X32-family console. Every
// control writes its console address at once; the oscillator switch sends
// the test signal immediately, without a question.
class X32MonitorPanel : public QWidget {
    Q_OBJECT
public:
    explicit X32MonitorPanel(MixerModel& model, QWidget* parent = nullptr);

    // A frequency's text: "1.00k Hz" from 1000 Hz up, else "20 Hz".
    static QString hz(double hertz);
    // Value texts of the knobs from the normalised value.
    static QString dimAttText(double v);
    static QString sourceTrimText(double v);
    static QString levelText(double v); // the program's one level text
    static QString delayText(double v);
    static QString frequencyText(double v);

    // A check row: a box and the title, ticked while the value is received
    // and not 0; a press toggles the address.
    class Check : public QAbstractButton {
    public:
        Check(MixerModel& model, const QString& title, QString address, QWidget* parent = nullptr);
        bool ticked() const;
        QSize sizeHint() const override;

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        void refresh();
        QPointer<MixerModel> model_;
        QString address_;
        ObservationTracker watch_;
    };

private:
    QWidget* check(const QString& title, const QString& address);
    QWidget* talk(const QString& ab);
    QWidget* oscillator();

    MixerModel& m_;
};
