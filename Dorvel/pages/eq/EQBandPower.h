#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QObject>
#include <QSet>
#include <QString>

class MixerModel;
class QSettings;

// The EQ bands the user greyed out to judge the others: display only, the
// console never hears of it. A band's key is its gain address
// ("/ch/01/eq/2/g"), the same on both console families, so a greyed band
// stays grey for that strip and band across consoles and restarts. Kept as
// a sorted string list under "eqDimmedBands" in the user defaults; anything
// else stored there reads as no greyed band. The same class carries the
// gain reset of the EQ page, which does write to the console.
class EQBandPower : public QObject {
    Q_OBJECT
public:
    // The process-wide instance on the controls' user defaults, made on first use.
    static EQBandPower& shared();

    // `store` is not owned and may be null (nothing is read or stored then).
    explicit EQBandPower(QSettings* store, QObject* parent = nullptr);

    // The greyed keys (observed read).
    const QSet<QString>& dimmed() const { return dimmed_.get(); }
    bool isDimmed(const QString& key) const { return dimmed().contains(key); }
    void setDimmed(QSet<QString> keys);
    // Flips one key and stores the set. The model plays no part.
    void toggle(MixerModel& model, const QString& key);
    // Every band gain of the strip to 0 dB (0.5), in band order, as hand
    // edits (undoable); frequency, Q, type and the greying stay.
    static void reset(MixerModel& model, const Strip& strip);

    static QString key(const Strip& strip, int band);

signals:
    void dimmedChanged();

private:
    void save();

    QSettings* store_;
    Observed<QSet<QString>> dimmed_;
};
