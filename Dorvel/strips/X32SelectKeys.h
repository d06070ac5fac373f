#pragma once

#include "controls/shared/LitKey.h"
#include "observation/Observation.h"
#include "strips/SelectKeys.h"

#include <QAbstractButton>
#include <QPointer>

class MixerModel;

// The keys of the X32 select panel. Each shows the model's state from an
// observation scope, so it follows changes made anywhere (another key, a
// workspace, the console) without being rebuilt.

// Talkback A or B ("/-stat/talk/A"): a red latching key, lit while the
// console reports it on. Until the console has reported the address it is
// disabled and dimmed; a press toggles it on the console.
class X32TalkKey : public LitKey {
    Q_OBJECT
public:
    X32TalkKey(MixerModel& model, const QString& channel, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    static QString help(const QString& channel);

    static constexpr qreal keySize = 30;
    static constexpr qreal dimmed = 0.45;

private:
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    ObservationTracker tracker_;
};

// "Main LR" (the strip faders are the strips' own faders) or "M/C" (they
// are the strips' sends to the mono/centre bus).
class X32MainKey : public SelectKey {
    Q_OBJECT
public:
    X32MainKey(MixerModel& model, bool mono, QWidget* parent = nullptr);

    bool mono() const { return mono_; }
    // Observed.
    bool lit();
    QColor litColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mono_;
};

// Mix bus n as the strip faders' target: its title, below it the bus's
// name, on the bus colour while it is the target.
class X32BusKey : public SelectKey {
    Q_OBJECT
public:
    X32BusKey(MixerModel& model, int bus, bool compact, QWidget* parent = nullptr);

    int bus() const { return bus_; }
    // "Fx 1"…"Fx 4" for buses 13-16 of a 16-bus console, else "MixBus n".
    static QString title(int bus, int busCount);
    // Observed reads.
    bool lit();
    QString name();
    QString help();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal titleSize = 10.5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int bus_;
    bool compact_;
};

// DCA n for the master column; a second press deselects it.
class X32DcaKey : public SelectKey {
    Q_OBJECT
public:
    X32DcaKey(MixerModel& model, int dca, qreal height, QWidget* parent = nullptr);

    int dca() const { return dca_; }
    bool lit();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int dca_;
    qreal height_;
};
