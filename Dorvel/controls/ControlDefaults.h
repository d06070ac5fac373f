#pragma once

#include "observation/Observation.h"

#include <QObject>
#include <QString>

#include <memory>

class QSettings;

// The user defaults the shared controls follow: the fader-cap look
// ("capStyle", default "xtouch") and the fader wheel direction
// ("faderScrollReversed", default false). One instance for the process; the
// values are read once from the store and then kept here, observed, so every
// fader redraws (and re-lays its geometry) when the look changes. Write them
// through the setters, which store them as well. GUI thread only.
class ControlDefaults : public QObject {
    Q_OBJECT
public:
    static ControlDefaults& shared();

    // `store` is not owned and may be null (values are kept but not stored).
    explicit ControlDefaults(QSettings* store, QObject* parent = nullptr);
    ~ControlDefaults() override;

    // The store in use: the application's user defaults, or in automated
    // runs (a test program, DORVEL_TEST_MODE, DORVEL_TEST_HOST,
    // DORVEL_SNAPSHOT) a private one named "Dorvel.faderScroll.test." and a
    // unique text, so tests never touch the user's choices.
    QSettings* store() const { return store_; }
    // Points the controls at another store (the shell's user defaults) and
    // reads both values from it.
    void setStore(QSettings* store);

    QString capStyleRaw() const { return capStyle_.get(); }
    void setCapStyleRaw(const QString& raw);
    bool faderScrollReversed() const { return reversed_.get(); }
    void setFaderScrollReversed(bool reversed);

signals:
    void capStyleChanged();
    void faderScrollReversedChanged();

private:
    void load();

    QSettings* store_;
    std::unique_ptr<QSettings> ownStore_;
    Observed<QString> capStyle_ { QStringLiteral("xtouch") };
    Observed<bool> reversed_ { false };
};

// The store of the fader wheel direction, shared with the model's wheel
// steps and the setup sheet's switch.
namespace FaderScrollDirection {
QSettings* defaults();
bool reversed();
} // namespace FaderScrollDirection
