// The segmented control: choosing by mouse and keyboard, the highlight and
// its slide, reduced motion, the disabled control and accessible labels.
#include "../ControlsSupport.h"

#include "controls/shared/DorSegment.h"

#include <gtest/gtest.h>

#include <memory>

using controls_test::click;
using controls_test::key;
using controls_test::settle;

namespace {

// The control keeps no choice of its own here: it reads the value through the first callback and
// writes it through the second. Both callbacks hold this Rig's address, so a Rig must stay where
// it was built.
struct Rig {
    QString value = QStringLiteral("none");
    // Counts calls of the write callback, including those that write the value already there.
    int writes = 0;
    std::unique_ptr<DorSegment> segment;

    explicit Rig(QString title = QString())
    {
        segment = std::make_unique<DorSegment>(
            std::move(title), std::function<QString()>([this] { return value; }),
            std::function<void(const QString&)>([this](const QString& v) {
                value = v;
                ++writes;
            }),
            QList<std::pair<QString, QString>> { { QStringLiteral("pre"), QStringLiteral("Pre") },
                                                 { QStringLiteral("post"), QStringLiteral("Post") },
                                                 { QStringLiteral("sub"), QStringLiteral("Sub") } });
        // The fixed width of 300 is what the segment widths are worked out from: (300 - 6 - 4) / 3
        // is about 96.7 each.
        segment->resize(300, segment->sizeHint().height());
        segment->show();
    }
};

} // namespace

TEST(DorSegment, AClickChoosesTheSegmentAndTheHighlightFollows)
{
    Rig rig;
    // The starting value "none" equals none of the three options.
    EXPECT_FALSE(rig.segment->selected());
    EXPECT_FALSE(rig.segment->highlightRect()) << "no matching value, no highlight";

    click(rig.segment.get(), rig.segment->segmentRect(1).center());
    EXPECT_EQ(rig.value, QStringLiteral("post"));
    EXPECT_FALSE(rig.segment->sliding()) << "from no highlight it appears in place";
    EXPECT_EQ(rig.segment->highlightRect(), rig.segment->segmentRect(1));

    // The segments share the width; the whole segment takes the click.
    EXPECT_NEAR(rig.segment->segmentRect(0).width(), (300 - 6 - 4) / 3.0, 1e-9);
    click(rig.segment.get(), rig.segment->segmentRect(2).topLeft() + QPointF(1, 1));
    EXPECT_EQ(rig.value, QStringLiteral("sub"));
    EXPECT_TRUE(rig.segment->sliding());
    // Read right after the click, while the highlight is still on its way from segment 1, so its
    // left edge must lie short of the target.
    const QRectF midway = *rig.segment->highlightRect();
    EXPECT_LT(midway.left(), rig.segment->segmentRect(2).left());
    ASSERT_TRUE(controls_test::spinUntil([&] { return !rig.segment->sliding(); }));
    EXPECT_EQ(rig.segment->highlightRect(), rig.segment->segmentRect(2));

    // The chosen segment again writes the same value again.
    click(rig.segment.get(), rig.segment->segmentRect(2).center());
    // One write for "post" and two for "sub". The control does not filter out a repeated choice.
    EXPECT_EQ(rig.writes, 3);
}

TEST(DorSegment, ReducedMotionMovesTheHighlightAtOnce)
{
    Rig rig;
    // The highlight needs a place to start from. With no matching value it would appear in place
    // anyway and the test would prove nothing about reduced motion.
    rig.value = QStringLiteral("pre");
    rig.segment->setReduceMotion(true);
    click(rig.segment.get(), rig.segment->segmentRect(2).center());
    EXPECT_FALSE(rig.segment->sliding());
    EXPECT_EQ(rig.segment->highlightRect(), rig.segment->segmentRect(2));
}

TEST(DorSegment, ArrowKeysMoveTheChoice)
{
    Rig rig;
    rig.segment->setReduceMotion(true);
    key(rig.segment.get(), Qt::Key_Right);
    EXPECT_EQ(rig.value, QStringLiteral("pre")) << "nothing chosen: the first";
    key(rig.segment.get(), Qt::Key_Right);
    key(rig.segment.get(), Qt::Key_Right);
    // The choice already went pre, post, sub, so this fourth press meets the end. It neither wraps
    // round to the first segment nor writes again.
    key(rig.segment.get(), Qt::Key_Right);
    EXPECT_EQ(rig.value, QStringLiteral("sub"));
    EXPECT_EQ(rig.writes, 3) << "no write past the end";
    key(rig.segment.get(), Qt::Key_Left);
    EXPECT_EQ(rig.value, QStringLiteral("post"));
}

TEST(DorSegment, ADisabledControlIgnoresClicksAndDims)
{
    Rig rig;
    rig.value = QStringLiteral("pre");
    // Taken while the control is enabled and with "pre" chosen, so the later picture differs only
    // by the disabled state.
    const QImage bright = rig.segment->grab().toImage();
    rig.segment->setEnabled(false);
    click(rig.segment.get(), rig.segment->segmentRect(1).center());
    key(rig.segment.get(), Qt::Key_Right);
    EXPECT_EQ(rig.value, QStringLiteral("pre"));
    // Either input would have written "post" on an enabled control. The count also rules out a
    // write of the same value, which the check of the value alone would miss.
    EXPECT_EQ(rig.writes, 0);
    const QImage dim = rig.segment->grab().toImage();
    // A point in the chosen segment, 9 pixels below its centre so that it keeps away from the
    // middle of the label.
    const QPoint in = rig.segment->segmentRect(0).center().toPoint() + QPoint(0, 9);
    EXPECT_NE(dim.pixel(in), bright.pixel(in)) << "drawn at 0.45 opacity";
}

TEST(DorSegment, AccessibleLabelsJoinTheTitle)
{
    Rig bare;
    EXPECT_EQ(bare.segment->accessibleLabel(1), QStringLiteral("Post"));
    Rig titled(QStringLiteral("Tap"));
    EXPECT_EQ(titled.segment->accessibleLabel(1), QStringLiteral("Tap · Post"));
    // There are only three segments. An index outside them gives an empty label, even with a title
    // set.
    EXPECT_EQ(titled.segment->accessibleLabel(7), QString());
}
