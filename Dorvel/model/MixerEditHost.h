#pragma once

#include "model/ManualEditLog.h"

#include <memory>

class MixerModel;

// The mixer model as the manual-edit log sees it. The model owns one and
// attaches it to its log at construction, so the log's hooks (called from
// the write and receive paths) can record and judge hand edits.
class MixerEditHost final : public ManualEditHost {
public:
    explicit MixerEditHost(MixerModel& model) : model_(model) {}

    // Creates the adapter for `model` and attaches it to the model's log.
    static std::unique_ptr<MixerEditHost> attach(MixerModel& model);

    int64_t session() const override;
    int64_t syncGen() const override;
    int64_t headampMapGen() const override;
    int64_t transferEpoch() const override;
    int64_t fxRevision(int slot) const override;
    const MixerProfile& profile() const override;
    bool connected() const override;
    bool sceneLoading() const override;
    Cell cell(const QString& address) override;
    bool unconfirmed(const QString& address) const override;
    void put(const QString& address, const OSC::Arg& value) override;
    bool sheetOpen() const override;
    double now() const override;
    QString translate(const QString& text) const override;

private:
    MixerModel& model_;
};
