#pragma once

#include "console/MixerFamily.h"
#include "fx/FXType.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class MixerModel;
class QSettings;

// The last parameter values each FX type had, per console family and slot
// and per family alone, so the type picker can show a type as it was left.
// A value list holds one number per parameter of the type in parameter
// order: a choice parameter as its index, any other as its position 0...1.
// Kept in the user defaults under "fxLastValues" and written whole on every
// change; read once, when the store is made. GUI thread only.
class FXRecall {
public:
    static inline const QString settingsKey = QStringLiteral("fxLastValues");

    // The application's store, made on first use.
    static FXRecall& shared();
    // The user defaults the shared store keeps: the separate "Dorvel.snapshot"
    // defaults when DORVEL_SNAPSHOT is set (any value), else the
    // application's own.
    static std::unique_ptr<QSettings> openDefaults();

    // A store over `defaults` (not owned, may be null: kept in memory only).
    explicit FXRecall(QSettings* defaults);
    ~FXRecall();
    FXRecall(const FXRecall&) = delete;
    FXRecall& operator=(const FXRecall&) = delete;

    // The slot's values as the console holds them now; none until its type
    // and every parameter of that type have been reported.
    static std::optional<std::vector<double>> live(MixerModel& model, int slot);
    // Remembers the values under the slot's and the family's key; a list of
    // the wrong length or with a non-finite number is ignored, and an
    // unchanged one writes nothing.
    void record(MixerFamily family, int slot, const FXType& type, const std::vector<double>& values);
    // Records every FX slot of the model whose type and values are known.
    void recordAll(MixerModel& model);
    // The remembered list for the slot, else for the family, else the
    // neutral one; always one number per parameter of the type.
    std::vector<double> values(MixerFamily family, int slot, const FXType& type) const;
    // The neutral list: 0 for a choice, 0.5 for everything else.
    static std::vector<double> defaults(const FXType& type);

    QSettings* defaultsStore() const { return defaults_; }
    const QHash<QString, std::vector<double>>& store() const { return store_; }

    static QString slotKey(MixerFamily family, int slot, const QString& typeId);
    static QString familyKey(MixerFamily family, const QString& typeId);

private:
    void load();
    void save();

    QSettings* defaults_;
    QHash<QString, std::vector<double>> store_;
    // Owned by the shared store only.
    std::unique_ptr<QSettings> ownDefaults_;
};
