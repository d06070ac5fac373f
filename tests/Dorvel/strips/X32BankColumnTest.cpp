// The X32 bank column: its keys top to bottom, roomy and tight, what each
// key lights and does, the DCA spill grid and the user bank editor's key.
#include "Dorvel/controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"

#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/BankScroll.h"
#include "strips/X32BankColumn.h"
#include "strips/X32BankKey.h"
#include "strips/X32UserBankEditor.h"
#include "look/TestMark.h"

#include <memory>

using namespace controls_test;

namespace {

// Shows a bank column on an X32 model and drives it through its keys. Keys are found by their test
// marks inside the column's content, clicked directly, and judged by the model's bank, by which
// keys are lit and by where they lie. After a click or a model change settle() runs before the
// column is read. The column, the model, the shared bank scroll and the application language all
// carry state, so each test sets up what it relies on, and TearDown() drops the column and puts
// the language back.
class X32BankColumnTest : public RecordingModel {
protected:
    void SetUp() override
    {
        build(QStringLiteral("X32"));
        m->setBank(X32Bank::ch1_32());
    }
    // The language is set for the whole application and one test switches it to English. Other
    // tests here compare Korean texts, so it has to be Korean again.
    void TearDown() override
    {
        column.reset();
        L10n::setLanguage(AppLanguage::korean);
    }

    // A column whose inside (without its 6-point padding) is `inside` high.
    X32BankColumn& show(int inside)
    {
        // Each call replaces the column, so keys found in an earlier one are gone.
        column = std::make_unique<X32BankColumn>(*m);
        column->resize(X32BankColumn::columnWidth, inside + 2 * X32BankColumn::padding);
        column->show();
        settle();
        return *column;
    }

    QWidget* mark(const QString& name) { return TestMark::find(column->content(), name); }
    // Null when no widget has the mark or when the marked widget is not a bank key, which lets
    // tests check that a key is absent.
    X32BankKey* key(const QString& file)
    {
        return qobject_cast<X32BankKey*>(mark(QStringLiteral("channel-bank:") + file));
    }
    // Measured in the content's own coordinates, so the result does not depend on where the
    // content lies within the column.
    int top(QWidget* w) { return w->mapTo(column->content(), QPoint()).y(); }
    int left(QWidget* w) { return w->mapTo(column->content(), QPoint()).x(); }

    // The files of the bank keys lit now.
    QStringList lit()
    {
        QStringList out;
        for (X32BankKey* k : column->content()->findChildren<X32BankKey*>()) {
            // Hidden keys are left out, so a lit key that the user cannot see does not count.
            if (k->isVisibleTo(column.get()) && k->lit())
                out << k->bank().file();
        }
        return out;
    }

    std::unique_ptr<X32BankColumn> column;
};

TEST_F(X32BankColumnTest, KeysTopToBottomRoomyAndTight)
{
    struct Case {
        int inside;
        bool tight;
        const char* user1;
        const char* spill;
        int spacing;
    };
    // 470 is the lowest roomy height and 469 the highest tight one, which pins the switch to a
    // single point.
    const Case cases[] = {
        { 640, false, "User 1", "DCA\nSpill", 5 },
        { 470, false, "User 1", "DCA\nSpill", 5 },
        { 469, true, "U1", "Spill", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        X32BankColumn& col = show(c.inside);
        EXPECT_EQ(col.tight(), c.tight);
        EXPECT_EQ(col.width(), 70);

        QWidget* heading = mark(QStringLiteral("channel-bank-heading"));
        ASSERT_NE(heading, nullptr);
        EXPECT_FALSE(heading->toolTip().isEmpty());
        // The fixed banks in their order, then User 1 and 2, then the label and the spill keys.
        int y = top(heading);
        // y holds the top of the item before, so every key has to lie strictly below its
        // predecessor, beginning with the heading.
        for (const X32Bank& bank : X32Bank::fixed()) {
            X32BankKey* k = key(bank.file());
            ASSERT_NE(k, nullptr) << bank.file().toStdString();
            EXPECT_GT(top(k), y);
            y = top(k);
            EXPECT_EQ(k->text(), bank.title());
            if (c.tight) {
                EXPECT_EQ(k->height(), 26);
            } else {
                EXPECT_GE(k->height(), 28);
                EXPECT_LE(k->height(), 44);
            }
        }
        X32BankKey* u1 = key(QStringLiteral("User1"));
        X32BankKey* u2 = key(QStringLiteral("User2"));
        ASSERT_TRUE(u1 && u2);
        EXPECT_EQ(u1->text(), QString::fromUtf8(c.user1));
        EXPECT_GT(top(u1), y);
        if (c.tight) {
            EXPECT_EQ(top(u1), top(u2)); // side by side
            EXPECT_LT(left(u1), left(u2));
            EXPECT_EQ(u1->height(), 24);
        } else {
            EXPECT_GT(top(u2), top(u1));
            EXPECT_GE(u1->height(), 22);
            EXPECT_LE(u1->height(), 36);
        }
        // The gap between two neighbouring keys: top of the second, less top of the first, less
        // the first one's height. In the tight layout a key 26 high must be followed by one 28
        // further down.
        EXPECT_EQ(top(key(QStringLiteral("1-16DCA"))) - top(key(QStringLiteral("1-32"))) - key(QStringLiteral("1-32"))->height(),
                  c.spacing);

        QWidget* spill = mark(QStringLiteral("channel-bank-spill"));
        ASSERT_NE(spill, nullptr);
        // The line break in the label is for the eye only; the accessible name has a space there,
        // as in "DCA Spill".
        EXPECT_EQ(spill->accessibleName(), QString::fromUtf8(c.spill).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        EXPECT_GT(top(spill), top(u2));
        EXPECT_EQ(key(QStringLiteral("DCA1"))->height(), c.tight ? 21 : 24);
        EXPECT_GT(top(key(QStringLiteral("DCA1"))), top(spill));
        // Nothing for the workspace order or the editor here.
        EXPECT_EQ(col.workspaceKey(), nullptr);
        EXPECT_EQ(col.editKey(), nullptr);
    }
}

TEST_F(X32BankColumnTest, SpillGridInPairsWithMarksAndHelp)
{
    for (const char* console : { "X32", "XR18" }) {
        SCOPED_TRACE(console);
        build(QString::fromUtf8(console));
        show(640);
        const int dcas = m->profile().dcas;
        ASSERT_EQ(dcas, QStringLiteral("X32") == QString::fromUtf8(console) ? 8 : 4);
        // Walks the grid a row at a time: 1 and 2, 3 and 4, and so on. That makes four rows on the
        // X32 and two on the XR18.
        for (int n = 1; n <= dcas; n += 2) {
            X32BankKey* a = key(QStringLiteral("DCA%1").arg(n));
            X32BankKey* b = key(QStringLiteral("DCA%1").arg(n + 1));
            ASSERT_TRUE(a && b) << n;
            EXPECT_EQ(top(a), top(b));
            EXPECT_LT(left(a), left(b));
            EXPECT_EQ(a->width(), b->width());
            // The first pair has no DCA row above it to compare with.
            if (n > 1) {
                EXPECT_GT(top(a), top(key(QStringLiteral("DCA%1").arg(n - 2))));
            }
        }
        // The grid ends with the console's last DCA: there is no DCA9 on the X32 and no DCA5 on
        // the XR18.
        EXPECT_EQ(key(QStringLiteral("DCA%1").arg(dcas + 1)), nullptr);
    }
    build(QStringLiteral("X32"));
    show(640);
    X32BankKey* five = key(QStringLiteral("DCA5"));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->objectName(), QStringLiteral("channel-bank:DCA5"));
    EXPECT_EQ(five->text(), QStringLiteral("5"));
    EXPECT_EQ(five->toolTip(), QStringLiteral("DCA 5 에 든 스트립만 (스필)"));
    L10n::setLanguage(AppLanguage::english);
    settle();
    // The key is looked up again after the language change, so the check does not rely on the old
    // pointer still being the key on show.
    EXPECT_EQ(key(QStringLiteral("DCA5"))->toolTip(), QStringLiteral("Only the strips in DCA 5 (spill)"));
}

TEST_F(X32BankColumnTest, BankKeysLightAndPress)
{
    show(640);
    // Compares the whole list, so exactly one key may be lit.
    EXPECT_EQ(lit(), QStringList { QStringLiteral("1-32") });

    key(QStringLiteral("BusMtx"))->click();
    EXPECT_EQ(m->bank(), X32Bank::busMtx());
    settle();
    EXPECT_EQ(lit(), QStringList { QStringLiteral("BusMtx") });

    key(QStringLiteral("DCA3"))->click();
    EXPECT_EQ(m->bank(), X32Bank::dca(3));
    settle();
    EXPECT_EQ(lit(), QStringList { QStringLiteral("DCA3") });

    // The bank already shown: no model change, but the rows still start over.
    BankScroll& scroll = BankScroll::shared();
    // An offset other than 0, so that a return to the start can be seen.
    scroll.setX(300);
    const int64_t revision = scroll.revision();
    int bankChanges = 0;
    QObject::connect(m.get(), &MixerModel::bankChanged, [&] { ++bankChanges; });
    key(QStringLiteral("DCA3"))->click();
    EXPECT_EQ(bankChanges, 0);
    // The revision must grow although the bank stays the same; it marks the request to start over,
    // which bankChanged does not announce here.
    EXPECT_GT(scroll.revision(), revision);
    EXPECT_EQ(scroll.x(), 0);
    // Nothing of it reached the console.
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(X32BankColumnTest, WorkspaceOrderKey)
{
    m->setWorkspaceChannels({ Strip::ch(1), Strip::ch(5), Strip::bus(2) });
    show(640);
    LitKey* mine = column->workspaceKey();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->text(), QStringLiteral("내 채널"));
    EXPECT_EQ(mine->glow(), LitKey::amber);
    EXPECT_GT(top(mine), top(mark(QStringLiteral("channel-bank-heading"))));
    EXPECT_LT(top(mine), top(key(QStringLiteral("1-32"))));

    mine->click();
    settle();
    EXPECT_TRUE(m->workspaceBank());
    EXPECT_TRUE(mine->isLit());
    // lit() looks at bank keys alone. While the workspace order is shown none of them may be lit,
    // though the model still remembers its bank.
    EXPECT_TRUE(lit().isEmpty());

    // The key works as a toggle: a second click goes back to the 1-32 bank that was shown before.
    mine->click();
    settle();
    EXPECT_FALSE(m->workspaceBank());
    EXPECT_FALSE(mine->isLit());
    EXPECT_EQ(lit(), QStringList { QStringLiteral("1-32") });

    // A bank key leaves the workspace order.
    mine->click();
    settle();
    key(QStringLiteral("BusMtx"))->click();
    settle();
    EXPECT_FALSE(m->workspaceBank());
    EXPECT_EQ(lit(), QStringList { QStringLiteral("BusMtx") });

    // No workspace order: no key.
    m->setWorkspaceChannels({});
    settle();
    EXPECT_EQ(column->workspaceKey(), nullptr);
    // Checked by its mark as well as by the accessor, so no leftover key can remain in the
    // content.
    EXPECT_EQ(mark(QStringLiteral("channel-bank:workspace")), nullptr);
}

// Choosing a user bank brings the "Edit" key into room kept for it: the
// key under every point stays the same, so a second click lands where the
// user aimed.
TEST_F(X32BankColumnTest, KeysStayUnderThePointerWhenAUserBankIsChosen)
{
    // Three roomy heights and two tight ones, since the room for the key has to be kept in both
    // layouts.
    for (const int inside : { 820, 640, 480, 469, 420 }) {
        SCOPED_TRACE(inside);
        m->setBank(X32Bank::ch1_32());
        X32BankColumn& col = show(inside);
        // The global centre of each visible key with the bank it stands for, taken before any user
        // bank is chosen.
        std::vector<std::pair<QPoint, QString>> before;
        for (X32BankKey* k : col.content()->findChildren<X32BankKey*>()) {
            if (k->isVisibleTo(&col))
                before.push_back({ k->mapToGlobal(k->rect().center()), k->bank().file() });
        }
        // Without this an empty or short list would let the loops below pass with little or
        // nothing checked.
        ASSERT_GT(before.size(), 8u);
        // The Edit key appears with User1, stays for User2 and goes again with 1-32, so its coming
        // and its going are both covered.
        for (const QString& user : { QStringLiteral("User1"), QStringLiteral("User2"), QStringLiteral("1-32") }) {
            key(user)->click();
            settle();
            for (const auto& [at, file] : before) {
                const QPoint inColumn = col.mapFromGlobal(at);
                // In a low column some keys can lie outside its visible rectangle, where no
                // pointer could click them.
                if (!col.rect().contains(inColumn))
                    continue;
                X32BankKey* now = nullptr;
                // Looks for whichever key covers the point now instead of following the old
                // pointers, because what counts is where a second click would land.
                for (X32BankKey* k : col.content()->findChildren<X32BankKey*>()) {
                    if (k->isVisibleTo(&col) && QRect(k->mapToGlobal(QPoint()), k->size()).contains(at))
                        now = k;
                }
                ASSERT_NE(now, nullptr) << file.toStdString() << " after " << user.toStdString();
                EXPECT_EQ(now->bank().file(), file) << "after " << user.toStdString();
            }
        }
    }
}

TEST_F(X32BankColumnTest, EditKeyOpensTheUserBankEditor)
{
    show(640);
    EXPECT_EQ(column->editKey(), nullptr);
    key(QStringLiteral("User2"))->click();
    settle();
    LitKey* edit = column->editKey();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
    EXPECT_GT(top(edit), top(key(QStringLiteral("User2"))));
    EXPECT_LT(top(edit), top(key(QStringLiteral("DCA1"))));
    EXPECT_EQ(edit->toolTip(), QStringLiteral("User 2 뱅크에 넣을 스트립 고르기"));
    EXPECT_FALSE(edit->isLit());

    edit->click();
    settle();
    EXPECT_EQ(column->editUser(), 2);
    EXPECT_TRUE(edit->isLit());
    // A QPointer turns null when its widget is deleted, so the later checks hold whether closing
    // hides the popover or destroys it.
    QPointer<QWidget> popover = column->editorPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    auto* editor = popover->findChild<X32UserBankEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->user(), 2);
    // Beside the key, to its right (the window reaches past it by its shadow).
    EXPECT_GE(editor->mapToGlobal(QPoint(0, 0)).x(), edit->mapToGlobal(QPoint(edit->width(), 0)).x());

    // Dismissed: the key darkens.
    popover->close();
    settle();
    EXPECT_FALSE(popover && popover->isVisible());
    EXPECT_EQ(column->editorPopover(), nullptr);
    EXPECT_EQ(column->editUser(), std::nullopt);
    // The key itself stays, since User 2 is still the bank shown; only its light goes out with the
    // editor.
    EXPECT_FALSE(column->editKey()->isLit());

    // Open again, then another bank takes the key and its editor away.
    column->editKey()->click();
    settle();
    popover = column->editorPopover();
    ASSERT_TRUE(popover);
    key(QStringLiteral("All"))->click();
    settle(50);
    EXPECT_EQ(column->editKey(), nullptr);
    EXPECT_FALSE(popover && popover->isVisible());
    // The edited user is cleared along with the key, so coming back to a user bank does not find
    // an editor still marked as open.
    EXPECT_EQ(column->editUser(), std::nullopt);
}

} // namespace
