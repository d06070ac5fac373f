#include "Dorvel/model/ModelFixture.h"

#include "controls/StripTitle.h"
#include "ControlsSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using StripTitleTest = ModelFixture;

TEST_F(StripTitleTest, ChipLabelAndANameOnlyWhenItDiffers)
{
    const Strip ch1 = Strip::ch(1);
    const QString label = m->profile().label(ch1);

    // Nothing heard yet: colour 0 (off), the label, no name.
    EXPECT_EQ(StripTitle::parts(*m, ch1), (StripTitle::Parts { 0, label, QString() }));

    hear(QStringLiteral("/ch/01/config/color"), OSC::Arg::i(9));
    hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("Lead Vox")));
    EXPECT_EQ(StripTitle::parts(*m, ch1), (StripTitle::Parts { 9, label, QStringLiteral("Lead Vox") }));

    // A name equal to the label is not shown twice; a colour that is not a
    // number reads as 0.
    hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(label));
    hear(QStringLiteral("/ch/01/config/color"), OSC::Arg::s(QStringLiteral("red")));
    EXPECT_EQ(StripTitle::parts(*m, ch1), (StripTitle::Parts { 0, label, QString() }));
}

// Counts its paints.
class CountingTitle : public StripTitle {
public:
    using StripTitle::StripTitle;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        StripTitle::paintEvent(event);
    }
};

TEST_F(StripTitleTest, RepaintsWhenWhatItShowsChanges)
{
    CountingTitle title(*m, Strip::ch(2));
    title.resize(300, 24);
    title.show();
    title.repaint(); // reads the cells inside its observation scope
    controls_test::settleLayouts();
    const int painted = title.paints;
    const int before = title.sizeHint().width();

    hear(QStringLiteral("/ch/02/config/name"), OSC::Arg::s(QStringLiteral("A much longer channel name")));
    controls_test::settleLayouts();
    EXPECT_GT(title.paints, painted);
    EXPECT_GT(title.sizeHint().width(), before);

    // A cell it does not show changes nothing.
    const int now = title.paints;
    hear(QStringLiteral("/ch/03/config/name"), OSC::Arg::s(QStringLiteral("Other")));
    controls_test::settleLayouts();
    EXPECT_EQ(title.paints, now);
}

} // namespace
