// The FX send row: its text, its mirror writes, relative drags, the wheel.
#include "Dorvel/controls/ControlFixture.h"

#include "console/Law.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "pages/fx/FXSendRow.h"

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

const QString rtn = QStringLiteral("/rtn/1/mix/fader");
const QString rtn2 = QStringLiteral("/rtn/2/mix/fader");

class FXSendRowTest : public ControlFixture {
protected:
    void TearDown() override { row.reset(); }
    void make(std::optional<QString> mirror, const SendTarget& target = SendTarget::main())
    {
        row = std::make_unique<FXSendRow>(*m, QStringLiteral("Rtn"), target, rtn, std::move(mirror));
        row->resize(236, 18);
        row->show();
        settle();
    }
    // Every value written to an address, in order.
    std::vector<float> values(const QString& address) const
    {
        std::vector<float> out;
        for (const auto& [a, v] : rec.sets)
            if (a == address)
                out.push_back(v.asFloat().value_or(-1));
        return out;
    }
    QPointF barAt(double fraction) const
    {
        const QRectF b = row->barRect();
        return QPointF(b.left() + b.width() * fraction, b.center().y());
    }
    std::unique_ptr<FXSendRow> row;
};

TEST_F(FXSendRowTest, LevelText)
{
    make(std::nullopt);
    EXPECT_EQ(row->levelText(), L10n::text(QStringLiteral("대기")));
    const std::vector<std::pair<float, QString>> cases {
        { 0.0f, "-∞" }, { 0.0001f, "-∞" }, { 0.0005f, "-89.8" }, { 0.8f, "2.0" }, { 1.0f, "10.0" }, { 0.5f, "-10.0" },
        // Tenths at every level, as the fader's level box reads them.
        { float(Law::faderValue(-12.46)), "-12.5" },
        // The unity grid point lies a hair below 0 dB: unity, as the strips read it.
        { float(767.0 / 1023), "0.0" },
    };
    for (const auto& [v, text] : cases) {
        hear(rtn, OSC::Arg::f(v));
        EXPECT_EQ(row->levelText(), text) << v;
    }
    EXPECT_EQ(row->rowColour(), Theme::accent);
    FXSendRow send(*m, std::nullopt, SendTarget::fx(1), QStringLiteral("/fxsend/1/mix/fader"), std::nullopt);
    EXPECT_EQ(send.rowColour(), Theme::band[0]);
}

TEST_F(FXSendRowTest, DoubleClickWritesZeroDBToBothAddressesInOrder)
{
    hear(rtn, OSC::Arg::f(0.2f));
    hear(rtn2, OSC::Arg::f(0.2f));
    make(rtn2);
    doubleClick(row.get(), barAt(0.5));
    const float zero = float(Law::faderValue(0));
    EXPECT_FLOAT_EQ(zero, float(767.0 / 1023));
    EXPECT_EQ(values(rtn), std::vector<float> { zero });
    EXPECT_EQ(values(rtn2), std::vector<float> { zero });
    ASSERT_GE(rec.sets.size(), 2u);
    EXPECT_EQ(rec.sets[0].first, rtn);
}

TEST_F(FXSendRowTest, DragsAreRelativeAndClamped)
{
    hear(rtn, OSC::Arg::f(0.5f));
    make(std::nullopt);
    const double w = row->barRect().width();
    // Pressing at the far left does not jump: a quarter of the width adds a quarter.
    drag(row.get(), barAt(0.05), QPointF(w * 0.25, 0));
    EXPECT_NEAR(m->f(rtn), 0.75, 1e-4);
    // The second drag starts from the value shown when it began.
    drag(row.get(), barAt(0.9), QPointF(-w * 0.5, 0));
    EXPECT_NEAR(m->f(rtn), 0.25, 1e-4);
    drag(row.get(), barAt(0.5), QPointF(w * 3, 0));
    EXPECT_EQ(m->f(rtn), 1.0);
    drag(row.get(), barAt(0.5), QPointF(-w * 3, 0));
    EXPECT_EQ(m->f(rtn), 0.0);
    for (float v : values(rtn))
        EXPECT_TRUE(v >= 0 && v <= 1) << v;
}

TEST_F(FXSendRowTest, WheelMovesBy8Over600PerNotchNeverReversed)
{
    hear(rtn, OSC::Arg::f(0.5f));
    make(std::nullopt);
    wheel(row.get(), barAt(0.5), 1);
    EXPECT_NEAR(m->f(rtn), 0.5 + 8.0 / 600, 1e-5);
    wheel(row.get(), barAt(0.5), -2);
    EXPECT_NEAR(m->f(rtn), 0.5 - 8.0 / 600, 1e-5);
}

} // namespace
