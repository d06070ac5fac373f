#pragma once

#include "observation/Observation.h"
#include "osc/OSC.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The names and flags of the console's stored snapshots and library entries
// as they arrive, so the scenes and library sheets can list them without a
// parameter cell for every slot. Only the catalogued addresses are kept.
class MixerCatalog : public QObject {
    Q_OBJECT
public:
    explicit MixerCatalog(QObject* parent = nullptr) : QObject(parent) {}

    // Stores, in order, each pair whose address is catalogued.
    void record(const std::vector<std::pair<QString, OSC::Arg>>& values);
    // The stored text; empty when nothing or something else is stored.
    QString text(const QString& address) const;
    // The stored value by the integer view; 0 when none.
    int64_t intValue(const QString& address) const;
    void clear();
    bool isEmpty() const { return values_.isEmpty(); }

    // "/-snap/N/name" and "/-libs/KIND/N/FIELD" with N in 1…100.
    static bool contains(const QString& address);

    Observable& observable() const { return observable_; }

signals:
    void changed();

private:
    QHash<QString, OSC::Arg> values_;
    mutable Observable observable_;
};
