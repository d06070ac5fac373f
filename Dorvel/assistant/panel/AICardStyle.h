#pragma once

#include "observation/Observation.h"

#include <QObject>

class QSettings;

// How a batch card draws a batch of more than 8 changes: "aiCardStyle" in
// the user defaults (1 when the key has no value), 2 the channel lines and
// any other value the kind blocks. Observed: a card on screen follows a new
// value at once. One per settings object, read from it once; every write
// goes through it (the settings window, the screenshot harness).
class AICardStyle : public QObject {
    Q_OBJECT
public:
    // The one kept with `store` (made on first use). Without a store: a
    // shared 1 that nothing changes.
    static AICardStyle& of(QSettings* store);

    // The key in the user defaults.
    static const QString key;

    int value() const { return value_.get(); }
    // Stored under "aiCardStyle".
    void setValue(int style);

private:
    explicit AICardStyle(QSettings* store);

    QSettings* store_;
    Observed<int> value_ { 1 };
};
