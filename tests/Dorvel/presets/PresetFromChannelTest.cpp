// Capturing a strip's settings as a preset: which keys each section takes,
// what is never taken, and when nothing can be captured.
#include "Dorvel/model/RecordingModel.h"

#include "clipboard/CopySection.h"
#include "model/MixerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Feeds mixer values into a recording model, captures one strip through presetFromChannel and
// checks the preset that comes back. A test calls hearStrips first, then capture, then walks the
// captured keys; with no values heard, capture yields no preset at all, which the first test
// relies on. The state shared by these steps is the fixture's model m. Name, category, summary and
// id are fixed inside capture, so the cases differ in strip, sections and gain.
class PresetCaptureModel : public RecordingModel {
protected:
    std::optional<DorPreset> capture(const Strip& strip, const std::set<CopySection>& sections, bool gain)
    {
        return m->presetFromChannel(strip, QStringLiteral("N"), QStringLiteral("vocal"), QStringLiteral("S"), sections,
                                    gain, QStringLiteral("id-1"));
    }
    // Hears a plausible value for every address of channel 1, bus 1, FX
    // return 1 and headamp 1.
    void hearStrips()
    {
        // The closing slash matters: "/bus/1/" must not match an address of a two-digit bus, as a
        // bare "/bus/1" would.
        const QStringList prefixes { QStringLiteral("/ch/01/"), QStringLiteral("/bus/1/"), QStringLiteral("/rtn/1/"),
                                     QStringLiteral("/headamp/01/") };
        for (const QString& a : m->allAddresses()) {
            if (std::none_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return a.startsWith(p); }))
                continue;
            // Must stand before the branch for "src": "/config/insrc" ends in "src" too and would
            // get 1 there instead of 0.
            if (a.endsWith(QLatin1String("/config/insrc")))
                hear(a, OSC::Arg::i(0)); // fed by headamp 1
            else if (a.endsWith(QLatin1String("/name")))
                hear(a, OSC::Arg::s(QStringLiteral("Vox")));
            else if (a.endsWith(QLatin1String("/on")) || a.endsWith(QLatin1String("/type"))
                     || a.endsWith(QLatin1String("/src")) || a.endsWith(QLatin1String("src"))
                     || a.endsWith(QLatin1String("/color")) || a.endsWith(QLatin1String("/icon"))
                     || a.endsWith(QLatin1String("/phantom")) || a.endsWith(QLatin1String("/mode")))
                hear(a, OSC::Arg::i(1));
            else
                hear(a, OSC::Arg::f(0.5f));
        }
    }
    static QStringList keys(const DorPreset& p)
    {
        QStringList out;
        for (const auto& [k, v] : p.values)
            out << k;
        return out;
    }
};

TEST_F(PresetCaptureModel, NothingReceivedGivesNone)
{
    EXPECT_FALSE(capture(Strip::ch(1), CopySectionText::allSet(), true));
}

TEST_F(PresetCaptureModel, SectionsTakeTheirOwnKeysAndNeverTheStripsIdentity)
{
    hearStrips();
    struct Case {
        const char* what;
        Strip strip;
        std::set<CopySection> sections;
        bool gain;
        std::optional<QStringList> sectionNames; // none: only the sections' order is checked
        // Expected for the input section of a channel even when gain is false, as the first two
        // cases show; the gain flag decides just the gain key.
        bool phantom;
        bool gainKey;
    };
    const std::vector<Case> cases {
        { "input with gain", Strip::ch(1), { CopySection::input }, true, QStringList { QStringLiteral("input") }, true, true },
        { "input without gain", Strip::ch(1), { CopySection::input }, false, QStringList { QStringLiteral("input") }, true, false },
        { "sends and main, chosen in any order", Strip::ch(1), { CopySection::sends, CopySection::main }, true,
          QStringList { QStringLiteral("main"), QStringLiteral("sends") }, false, false },
        { "insert holds nothing on a return without insert values", Strip::fxrtn(1),
          { CopySection::insert, CopySection::eq }, false, QStringList { QStringLiteral("eq") }, false, false },
        { "a bus has no headamp", Strip::bus(1), { CopySection::input, CopySection::main }, true, std::nullopt, false,
          false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<DorPreset> p = capture(c.strip, c.sections, c.gain);
        ASSERT_TRUE(p);
        if (c.sectionNames) {
            EXPECT_EQ(p->sections, *c.sectionNames);
        }
        // Sorting a copy by the enum's order and comparing shows that the names come in that
        // order: sends and main chosen together give main, then sends.
        QStringList ordered = p->sections;
        std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
            return *CopySectionText::fromRaw(a) < *CopySectionText::fromRaw(b);
        });
        EXPECT_EQ(p->sections, ordered);
        // The count is turned into a bool, so a key that is there against expectation fails as
        // well as a missing one.
        EXPECT_EQ(p->values.count(QStringLiteral("#headamp/phantom")) == 1, c.phantom);
        EXPECT_EQ(p->values.count(QStringLiteral("#headamp/gain")) == 1, c.gainKey);
        for (const QString& k : keys(*p)) {
            EXPECT_FALSE(MixerModel::presetExcluded().contains(k)) << k.toStdString();
            const CopySection s = CopySectionText::forKey(k);
            EXPECT_TRUE(c.sections.count(s)) << k.toStdString();
            // "/mix/" is five characters, so positions 5 and 6 hold the two digits of a key such
            // as "/mix/01/level". The size test keeps both reads in range, and "/mix/fader" is
            // passed over.
            if (k.startsWith(QLatin1String("/mix/")) && k.size() > 6 && k.at(5).isDigit() && k.at(6).isDigit()) {
                EXPECT_EQ(s, CopySection::sends) << k.toStdString();
            }
        }
        EXPECT_EQ(p->id, QStringLiteral("id-1"));
        EXPECT_TRUE(p->why && p->why->startsWith(c.strip.longLabel())) << p->why.value_or(QString()).toStdString();
        EXPECT_FALSE(p->notes || p->stereo || p->scene || p->preserveLevels);
    }
}

} // namespace
