// The drop-down: what the face says, which items the menu marks, choosing,
// opening by mouse and keyboard, the disabled and compact faces, an extra
// enabled condition, and repainting when the bound value changes.
#include "../ControlsSupport.h"

#include "controls/shared/DorMenuFace.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "observation/Observation.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

using controls_test::click;
using controls_test::key;
using controls_test::settle;

namespace {

using Options = QList<std::pair<int, QString>>;

// Binds a select to a plain integer. The callbacks hold this Rig's address, so it must not be
// moved, and a change made directly to the value is seen the next time the select reads it.
struct Rig {
    int value = 1;
    std::unique_ptr<DorTypedSelect> select;

    explicit Rig(Options options, QString title = QStringLiteral("Mode"))
    {
        select = std::make_unique<DorTypedSelect>(std::move(title), std::function<int()>([this] { return value; }),
                                             std::function<void(const int&)>([this](const int& v) { value = v; }),
                                             std::move(options));
        // Laid out at its natural size, so that the title and the face have their real places when
        // the tests click on them.
        select->resize(select->sizeHint());
        select->show();
    }
    // The check marks in menu order, which is the order of the options, so the result can be
    // compared with a list written by hand.
    std::vector<bool> marks(QMenu* menu) const
    {
        std::vector<bool> out;
        for (QAction* a : menu->actions())
            out.push_back(a->isChecked());
        return out;
    }
};

// The value 1 appears twice on purpose: the face has to settle for one label, while the menu marks
// both items.
const Options abc { { 0, QStringLiteral("A") }, { 1, QStringLiteral("B") }, { 1, QStringLiteral("B too") }, { 2, QStringLiteral("C") } };

} // namespace

TEST(DorTypedSelect, TheFaceShowsTheChoiceOrWhyThereIsNone)
{
    // The language is shared by the whole program, so it is set before the first title is read,
    // and the loop goes back to Korean for the next case.
    L10n::setLanguage(AppLanguage::korean);
    struct Case {
        const char* name;
        Options options;
        int value;
        bool available;
        QString korean;
        QString english;
    };
    // The last case has a matching option and still shows the reading text, so a value not yet
    // available outranks a match.
    const Case cases[] = {
        { "first of equal values", abc, 1, true, QStringLiteral("B"), QStringLiteral("B") },
        { "no matching option", abc, 7, true, QStringLiteral("선택하세요"), QStringLiteral("Choose") },
        { "no options", {}, 0, true, QStringLiteral("선택하세요"), QStringLiteral("Choose") },
        { "value not read yet", abc, 1, false, QStringLiteral("읽는 중…"), QStringLiteral("Reading…") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.options);
        rig.value = c.value;
        rig.select->setValueAvailable(c.available);
        EXPECT_EQ(rig.select->selectedTitle(), c.korean);
        L10n::setLanguage(AppLanguage::english);
        // The same select is asked again after the switch, so its title must be worked out when
        // asked and not kept from construction.
        EXPECT_EQ(rig.select->selectedTitle(), c.english);
        L10n::setLanguage(AppLanguage::korean);
    }
}

TEST(DorTypedSelect, TheMenuMarksEveryMatchingItemAndChoosingWritesTheBinding)
{
    Rig rig(abc);
    QMenu* menu = rig.select->open();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("B"));
    // The bound value is 1, so both items that carry it are marked, at positions 1 and 2.
    EXPECT_EQ(rig.marks(menu), (std::vector<bool> { false, true, true, false }));
    EXPECT_GE(menu->minimumWidth(), int(rig.select->faceRect().width()));
    // Position 3 carries the value 2, so this also shows that the option's value is written and
    // not its position.
    menu->actions()[3]->trigger();
    EXPECT_EQ(rig.value, 2);
    menu->close();

    // Not read yet: the menu still opens and marks the bound value.
    rig.select->setValueAvailable(false);
    menu = rig.select->open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(rig.marks(menu), (std::vector<bool> { false, false, false, true }));
    menu->close();

    rig.value = 9;
    menu = rig.select->open();
    // The bound value 9 matches no option, so nothing is marked, not even a default item.
    EXPECT_EQ(rig.marks(menu), (std::vector<bool>(4, false)));
    menu->close();

    // With no options the menu still opens, just without items; open() returns null only when the
    // select is not active.
    Rig empty({});
    menu = empty.select->open();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->actions().isEmpty());
    menu->close();
}

TEST(DorTypedSelect, OpensFromTheFaceAndTheKeyboardButNotWhenDisabled)
{
    Rig rig(abc);
    settle(10);
    // Two pixels from the left edge is on the title, which is not part of the clickable face.
    click(rig.select.get(), QPointF(2, rig.select->height() / 2.0)); // on the title
    EXPECT_FALSE(rig.select->menu());
    click(rig.select.get(), rig.select->faceRect().center());
    ASSERT_TRUE(rig.select->menu());
    // The expected corner is worked out as whole pixels: the left edge is cut and the bottom
    // rounded up before the gap of 4 is added.
    const QPoint under = rig.select->mapToGlobal(QPoint(int(rig.select->faceRect().left()),
                                                        int(std::ceil(rig.select->faceRect().bottom())) + 4));
    EXPECT_EQ(rig.select->menu()->pos(), under) << "left-aligned, 4 below the face";
    rig.select->menu()->close();
    settle(10);

    for (int code : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Down }) {
        key(rig.select.get(), code);
        ASSERT_TRUE(rig.select->menu()) << code;
        rig.select->menu()->close();
        // Lets the closed menu go before the next key. A menu still held from the last round would
        // satisfy the next assertion without any key having worked.
        settle(10);
    }

    rig.select->setEnabled(false);
    // Calling open() directly is refused too, so the check is not only in the mouse and key
    // handling.
    EXPECT_FALSE(rig.select->open());
    click(rig.select.get(), rig.select->faceRect().center());
    EXPECT_FALSE(rig.select->menu());
}

TEST(DorTypedSelect, AnExtraConditionClosesItAndIsWatchedWhilePainting)
{
    // Declared before the Rig, because the condition holds a reference to it and the select must
    // be gone first.
    Observed<bool> ready(false);
    Rig rig(abc);
    rig.select->setEnabledWhen([&] { return ready.get(); });
    settle(20);
    // Kept as the dimmed look, to compare with the picture taken once the condition holds.
    const QImage closed = rig.select->grab().toImage();
    EXPECT_FALSE(rig.select->active());
    EXPECT_FALSE(rig.select->open());
    key(rig.select.get(), Qt::Key_Space);
    click(rig.select.get(), rig.select->faceRect().center());
    EXPECT_FALSE(rig.select->menu());

    // Created only after the first paints have settled, so what it counts comes from the change of
    // the condition.
    controls_test::PaintCounter counter;
    // Nothing tells the select to update. The repaint has to come from the value it read through
    // the condition.
    ready.set(true);
    settle(20);
    EXPECT_GE(counter.paintsOf(rig.select.get()), 1) << "the condition is observed";
    EXPECT_NE(rig.select->grab().toImage(), closed) << "no longer dimmed";
    EXPECT_TRUE(rig.select->active());
    QMenu* menu = rig.select->open();
    ASSERT_TRUE(menu);
    menu->close();

    // The condition is still true here, so active() needs both: the condition and the widget's
    // enabled state.
    rig.select->setEnabled(false);
    EXPECT_FALSE(rig.select->active()) << "the widget's own state still counts";
}

TEST(DorTypedSelect, AWatchedChangeThatLeavesTheFaceAsItWasRepaintsNothing)
{
    // Enabled while a load stays low, as the AI panel's select is while the
    // assistant has nothing to confirm: every proposal changes what it reads.
    Observed<int> load(0);
    Rig rig(abc);
    // The condition reads the number but yields only true or false. For 1 to 4 the answer stays
    // true, and at 20 it turns false.
    rig.select->setEnabledWhen([&] { return load.get() < 10; });
    settle(20);
    controls_test::PaintCounter counter;
    for (int k = 1; k < 5; ++k) {
        load.set(k);
        // Settled after each step, so a repaint caused by any one of the changes would have run
        // before the count is read.
        settle(5);
    }
    EXPECT_EQ(counter.paintsOf(rig.select.get()), 0);
    load.set(20);
    settle(20);
    EXPECT_GE(counter.paintsOf(rig.select.get()), 1) << "dimmed now";
    EXPECT_FALSE(rig.select->active());
}

TEST(DorTypedSelect, FaceLayoutAndAccessibility)
{
    // The limit is inclusive: a face width of 90 is compact and 90.5 is not. Without a fixed width
    // a face is never compact.
    EXPECT_TRUE((DorMenuFace { {}, 90.0 }).compact());
    EXPECT_FALSE((DorMenuFace { {}, 90.5 }).compact());
    EXPECT_FALSE((DorMenuFace { {}, std::nullopt }).compact());
    // The two measures are taken from either side of the limit: margin 6 for a compact face,
    // spacing 8 for a normal one.
    EXPECT_EQ((DorMenuFace { {}, 90.0 }).margin(), 6);
    EXPECT_EQ((DorMenuFace { {}, 90.5 }).spacing(), 8);

    Rig titled(abc);
    EXPECT_GT(titled.select->faceRect().left(), 8) << "the title sits left of the face";
    EXPECT_EQ(titled.select->accessibleName(), QStringLiteral("Mode"));
    Rig bare(abc, QString());
    // Without a title the face starts at the very left and takes up the room the title would need.
    EXPECT_EQ(bare.select->faceRect().left(), 0);
    // Makes the select paint once before its name and tip are read. With no title, both carry the
    // chosen label.
    bare.select->grab();
    EXPECT_EQ(bare.select->accessibleName(), QStringLiteral("B"));
    EXPECT_EQ(bare.select->toolTip(), QStringLiteral("B"));

    bare.select->setFaceWidth(140);
    // With no title the whole width hint is the face width, so 140 comes back unchanged.
    EXPECT_EQ(bare.select->sizeHint().width(), 140);
    EXPECT_EQ(bare.select->sizeHint().height(), 28);
}

TEST(DorTypedSelect, LabelsAreShownAsWritten)
{
    // One label looks like markup and the other holds an ampersand, which Qt gives a special
    // meaning in tool tips and in menu texts. The value 1 puts the first label on the face.
    Rig rig(Options { { 1, QStringLiteral("<b>Vox</b>") }, { 2, QStringLiteral("Drums & Bass") } });
    rig.select->grab();
    EXPECT_TRUE(rig.select->toolTip().contains(QStringLiteral("&lt;b&gt;Vox&lt;/b&gt;"))) << "not read as markup";
    QMenu* menu = rig.select->open();
    ASSERT_TRUE(menu);
    // Qt derives the icon text from the action's text with mnemonic markers removed, so the
    // ampersand survives only if it was escaped when the action was made.
    EXPECT_EQ(menu->actions()[1]->iconText(), QStringLiteral("Drums & Bass")) << "no mnemonic swallowed the ampersand";
    menu->close();
}

TEST(DorTypedSelect, RepaintsWhenTheBoundValueChanges)
{
    Observed<int> cell(0);
    // The write callback is left empty because nothing is chosen in this test; only the reading
    // side is exercised.
    DorTypedSelect select(QString(), std::function<int()>([&] { return cell.get(); }), std::function<void(const int&)>(),
                     QList<std::pair<int, QString>> { { 0, QStringLiteral("Off") }, { 1, QStringLiteral("On") } });
    select.resize(select.sizeHint());
    select.show();
    settle(20);
    controls_test::PaintCounter counter;
    // Only the cell changes. The select must notice by itself, since its read callback went
    // through the observed cell.
    cell.set(1);
    settle(20);
    EXPECT_GE(counter.paintsOf(&select), 1);
    EXPECT_EQ(select.toolTip(), QStringLiteral("On"));
}
