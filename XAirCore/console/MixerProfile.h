#pragma once

#include "console/MixerFamily.h"
#include "console/ParamKind.h"
#include "console/SendTarget.h"
#include "console/Strip.h"
#include "fx/FXType.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What the program knows about one console model: its family, its counts and
// flags, and every model-dependent strip list, label and index table. Profiles
// are immutable values; the built-in ones are built once on first use.
struct MixerProfile {
    MixerFamily family = MixerFamily::xair;
    QString model = QStringLiteral("XR18");
    uint16_t port = 10024;
    int channels = 16;
    int micPreamps = 16;
    int lineInputs = 0;
    bool auxIn = true;
    int fxReturns = 4;
    int buses = 6;
    int fxSends = 4;
    int dcas = 4;
    int muteGroups = 4;
    int fxSlots = 4;
    int auxOuts = 6;
    int usbAudio = 18;
    bool ultranet = true;
    int auxInputs = 0;
    int matrices = 0;
    bool hasMono = false;

    // A default-constructed profile is the XR18, the profile used before a
    // console has identified itself.
    MixerProfile() = default;
    MixerProfile(MixerFamily family, QString model, uint16_t port, int channels, int micPreamps,
                 int lineInputs, bool auxIn, int fxReturns, int buses, int fxSends, int dcas,
                 int muteGroups, int fxSlots, int auxOuts, int usbAudio, bool ultranet,
                 int auxInputs, int matrices, bool hasMono);

    friend bool operator==(const MixerProfile&, const MixerProfile&) = default;

    // ---- built-in models --------------------------------------------------
    static const MixerProfile& xr18();
    static const MixerProfile& mr18();
    static const MixerProfile& x18();
    static const MixerProfile& xr16();
    static const MixerProfile& xr12();
    static const MixerProfile& mr12();
    static const MixerProfile& x32();
    static const MixerProfile& x32c();
    static const MixerProfile& x32p();
    static const MixerProfile& x32rack();
    static const MixerProfile& x32core();
    static const MixerProfile& m32();
    static const MixerProfile& m32r();
    static const MixerProfile& m32c();
    static const std::vector<MixerProfile>& xairModels();
    static const std::vector<MixerProfile>& x32Models();
    static const std::vector<MixerProfile>& all();

    // The profile for the model text a console reports; never fails (an
    // unknown model is treated as an XR18).
    static MixerProfile detect(const QString& modelText);

    QString description() const { return model; }
    bool isX32() const { return family == MixerFamily::x32; }

    // ---- address dialect --------------------------------------------------
    // Application address → console address, and back. Identity on X Air.
    QString wire(const QString& address) const;
    QString app(const QString& address) const;

    // ---- strip lists ------------------------------------------------------
    // The numbers 1…n in order; empty when n is below 1.
    static std::vector<int> nums(int64_t n);
    std::vector<Strip> inputs() const;
    std::vector<Strip> busStrips() const;
    std::vector<Strip> mainStrips() const;
    std::vector<Strip> dcaStrips() const;
    std::vector<Strip> allStrips() const;
    std::vector<SendTarget> sendTargets() const;
    std::vector<int> fxSlotNumbers() const;
    std::vector<int> muteGroupNumbers() const;
    std::vector<int> dcaNumbers() const;
    QStringList chLinkPairs() const;
    QStringList busLinkPairs() const;

    // ---- questions about strips -------------------------------------------
    bool has(const Strip& strip) const;
    bool has(const SendTarget& target) const;
    QString label(const Strip& strip) const;
    QString auxLabel() const;
    bool isStereo(const Strip& strip) const;
    int automixChannels() const;
    bool hasAutomix(const Strip& strip) const;
    // Whether the strip has an input delay: an X32 channel; X Air channels
    // and X32 aux inputs have none.
    bool hasInputDelay(const Strip& strip) const;
    bool supportsAutomixAddress(const QString& address) const;
    int sceneCount() const;
    bool hasUSBReturn() const { return usbAudio > 0; }

    // ---- meters -----------------------------------------------------------
    QStringList meterStreams() const;
    QString channelMeterStream() const;
    // Stream address → least number of values a usable blob carries.
    QHash<QString, int> meterCounts() const;
    int meterCount() const;
    std::optional<int> meter(const Strip& strip) const;
    std::optional<int> dynMeter(const Strip& strip, bool gate) const;

    // ---- solo -------------------------------------------------------------
    std::optional<QString> solo(const Strip& strip) const;

    // ---- RTA --------------------------------------------------------------
    QString rtaSourceAddress() const;
    QString rtaPosAddress() const;
    QStringList rtaSources() const;
    std::optional<int> rtaSource(const Strip& strip) const;
    // On the X32 family `post` selects the post-fader source (index + 98).
    std::optional<int> rtaSource(const Strip& strip, bool post) const;
    bool rtaSourceUsable(int64_t index) const;
    // Fractional RTA bin of a frequency, frequency of a bin, and the bin's
    // place on a logarithmic 20 Hz…20 kHz axis (0…1, not clamped).
    double rtaBin(double hz) const;
    double rtaHz(double bin) const;
    double rtaPlotPosition(double bin) const;

    // ---- inserts, input sources, key sources ------------------------------
    QStringList insertNames(const Strip& strip) const;
    QStringList insrcNames() const;
    bool insrcUsable(int64_t index) const;
    QStringList keySources() const;
    bool keySourceUsable(int64_t index) const;

    // ---- headamps (numbers are 1-based) -----------------------------------
    std::vector<int> headamps() const;
    // X Air: the headamp that feeds a channel with this input-source value.
    std::optional<int> headampForInsrc(std::optional<int64_t> insrc) const;
    // X32: the headamp of a "/-ha/NN/index" value.
    std::optional<int> headampForHaIndex(std::optional<int64_t> haIndex) const;
    int64_t inputNumber(int64_t headamp) const;
    QString headampLabel(int64_t headamp) const;
    bool hasPhantom(int64_t headamp) const;
    std::pair<double, double> headampRange(int64_t headamp) const;

    // ---- output EQ and feedback -------------------------------------------
    bool hasOutputGEQ(const Strip& strip) const;
    std::vector<Strip> feedbackTargets() const;

    // ---- FX types ---------------------------------------------------------
    QStringList fxTypeNames(int64_t slot) const;
    // The FX catalogue position of a slot's type value (list A positions).
    std::optional<int> fxTableIndex(int64_t slot, int64_t value) const;
    std::optional<FXType> fxType(int64_t slot, int64_t value) const;

    // ---- value kinds ------------------------------------------------------
    // The value kind of an application address on this model (never fails).
    ParamKind kind(const QString& address) const;
};

size_t qHash(const MixerProfile& profile, size_t seed = 0) noexcept;

template<>
struct std::hash<MixerProfile> {
    size_t operator()(const MixerProfile& p) const noexcept { return qHash(p); }
};
