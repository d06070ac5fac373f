// What the badge says the surface controls, and when a badge is shown.
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "surface/MixerSurfaceHost.h"
#include "surface/XTouchContext.h"
#include "surface/XTouchContextBadge.h"
#include "surface/XTouchSurface.h"

namespace {

// Fixes the language to Korean, because the tests compare whole translated texts.
class XTouchContextTest : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        L10n::setLanguage(AppLanguage::korean);
    }
};

TEST_F(XTouchContextTest, OperationTellsMixKnobsAndLayer)
{
    struct Case {
        const char* what;
        bool mono;
        SendTarget target;
        XTouchProtocol protocol;
        const char* knobMode;
        // Counted from zero: 2 reads "Bus 3" in the text.
        int send;
        // Counted from zero: 1 is layer B.
        int layer;
        const char* operation;
    };
    // In standard mode the text starts with the layer and leaves the knob mode out, although the
    // last row restores the same SEND mode as the row above it.
    const Case cases[] = {
        {"main, pan", false, SendTarget::main(), XTouchProtocol::mc, "PAN", 0, 0, "Main LR · 노브 팬"},
        {"fx named", false, SendTarget::fx(2), XTouchProtocol::mc, "PAN", 0, 0, "FX 2 · Verb 센드 · 노브 팬"},
        {"send bus 3", false, SendTarget::main(), XTouchProtocol::mc, "SEND", 2, 0, "Main LR · 노브 센드 Bus 3"},
        {"standard B", false, SendTarget::main(), XTouchProtocol::standard, "SEND", 2, 1, "레이어 B · Main LR"},
    };
    // The name must be heard before the texts are built; the FX row shows it as "FX 2 · Verb".
    hear(QStringLiteral("/fxsend/2/config/name"), OSC::Arg::s(QStringLiteral("Verb")));
    auto* host = new MixerSurfaceHost(*m);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m->setMonoSends(k.mono);
        m->setTarget(k.target);
        // A new surface for each row, so no bank, knob mode or layer carries over; the host is
        // shared.
        XTouchSurface surface(host);
        surface.configure(k.protocol, XTouchLayout(QStringLiteral("x")), 0);
        surface.restoreWorkspace(0, QString::fromUtf8(k.knobMode), k.send, k.layer);
        EXPECT_EQ(XTouchContext::current(*m, surface).operation, QString::fromUtf8(k.operation));
    }
}

// A channel without a name shows its two-digit number alone; a heard name is added after it.
TEST_F(XTouchContextTest, ChannelsNameStripsAndMasterWaitsForAHost)
{
    hear(QStringLiteral("/ch/02/config/name"), OSC::Arg::s(QStringLiteral("Kick")));
    auto* host = new MixerSurfaceHost(*m);
    XTouchSurface surface(host);
    const XTouchContext c = XTouchContext::current(*m, surface);
    ASSERT_EQ(c.channels.size(), 8);
    EXPECT_EQ(c.channels.at(0), QStringLiteral("01"));
    EXPECT_EQ(c.channels.at(1), QStringLiteral("02 · Kick"));
    EXPECT_EQ(c.bank, surface.bankText());

    // A surface with no host cannot name a master strip, so the text says it is waiting.
    XTouchSurface alone;
    EXPECT_EQ(XTouchContext::current(*m, alone).master, QStringLiteral("대기"));
}

// The badge exists if any one of three things holds: preview, the audit variable, or a connected
// device. Each is tried with the other two absent.
TEST_F(XTouchContextTest, BadgeShowsOnlyWithADeviceOrInPreview)
{
    XTouchSurface surface(new MixerSurfaceHost(*m));
    bool connected = false;
    // Both callbacks capture by reference, so changing `connected` later is seen without building
    // a new source; the surface must outlive the badges made from it.
    XTouchBadge::Source source{[&connected] { return connected; }, [&surface] { return &surface; }};
    // A variable inherited from the environment would bring the badge up and spoil the first
    // check.
    qunsetenv("DORVEL_WORKFLOW_AUDIT");
    {
        XTouchBadge none(*m, false, source);
        EXPECT_EQ(none.badge(), nullptr);
    }
    {
        XTouchBadge preview(*m, true, source);
        ASSERT_NE(preview.badge(), nullptr);
        EXPECT_EQ(preview.badge()->accessibleName(), QStringLiteral("X-Touch · ") + preview.badge()->context().bank);
        EXPECT_EQ(preview.badge()->toolTip(),
                  preview.badge()->context().operation + QStringLiteral(" · 눌러서 8개 채널과 마스터 확인"));
        const struct {
            bool compact, minimal;
            // The expected width as the sum of its parts: 202 for the full look, 146 for the
            // compact one and 34 for the minimal one, where the middle part and one gap are gone.
            int width;
        } looks[] = {{false, false, 8 + 28 + 6 + 152 + 8}, {true, false, 8 + 28 + 6 + 96 + 8}, {true, true, 3 + 28 + 3}};
        for (const auto& l : looks) {
            preview.setLook(l.compact, l.minimal);
            EXPECT_EQ(preview.badge()->sizeHint().width(), l.width);
        }
    }
    qputenv("DORVEL_WORKFLOW_AUDIT", "");
    {
        XTouchBadge audit(*m, false, source);
        EXPECT_NE(audit.badge(), nullptr);
    }
    // Removed again before the last case, so that only the connection can account for the badge,
    // and so that later tests in this process do not inherit it.
    qunsetenv("DORVEL_WORKFLOW_AUDIT");
    connected = true;
    XTouchBadge live(*m, false, source);
    EXPECT_NE(live.badge(), nullptr);
}

} // namespace
