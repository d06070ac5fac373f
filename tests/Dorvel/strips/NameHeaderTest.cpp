// The name plate: what it shows for each colour and icon, the inline rename
// on both console families and every way of leaving it, and the colour
// swatch of the display editor.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "strips/ChannelDisplayEditor.h"
#include "strips/ChannelHeaderMenu.h"
#include "strips/NameHeader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

// The addresses of channel 1 that console() fills with starting values. The tests overwrite or
// forget them to set up a case, and name1 is also the address a rename must appear under in
// rec.sets.
const QString name1 = QStringLiteral("/ch/01/config/name");
const QString color1 = QStringLiteral("/ch/01/config/color");
const QString icon1 = QStringLiteral("/ch/01/config/icon");

// A level from 0 (black) to 1 (white). QColor compares stored components exactly, so the text
// colours expected of the plate are built from the same fractional levels rather than from rounded
// 0 to 255 values.
QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// Sends the press straight to the widget, whichever widget holds the focus. sendEvent returns
// after the handler has run, so a test can check the result of Return on the next line without
// settling.
void key(QWidget* w, int k, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Holds one header in a small window on a recording model. The members are public because the
// lambdas in EveryWayOutButReturnDiscardsTheText reach them through a NameHeaderTest reference,
// which protected access from the derived test class would not allow.
class NameHeaderTest : public RecordingModel {
public:
    using RecordingModel::m;

    // Builds the model, window and header afresh, so a loop can call it once per case. Each case
    // then starts with the name "Kick", colour 1 and icon 4 on channel 1. Pointers taken from the
    // previous window or header are dead after this call.
    void console(const char* model)
    {
        // The header goes first. It is a child of the window as well as owned by its own pointer,
        // so destroying the window first would delete the header and leave that pointer to delete
        // it a second time.
        header.reset();
        window.reset();
        build(QString::fromLatin1(model));
        hear(name1, OSC::Arg::s(QStringLiteral("Kick")));
        hear(color1, OSC::Arg::i(1));
        hear(icon1, OSC::Arg::i(4));
        window = std::make_unique<QWidget>();
        window->resize(200, 120);
        header = std::make_unique<NameHeader>(*m, Strip::ch(1), window.get());
        header->setGeometry(10, 10, 80, NameHeader::plateHeight);
        // The window owns this field. The raw pointer is good until the window is reset, and the
        // next console() call replaces it.
        other = new QLineEdit(window.get());
        other->setGeometry(10, 80, 100, 24);
        // The rename depends on keyboard focus, so the window has to be shown and active, and the
        // pending events handled, before a test touches the header.
        window->show();
        window->activateWindow();
        settle();
    }
    // Drops the widgets while the model they refer to still exists, in the same order as
    // console(): the header before its parent window.
    void TearDown() override
    {
        header.reset();
        window.reset();
    }
    // Starts a rename as the user does and waits for the field's focus.
    QLineEdit* rename()
    {
        doubleClick(header.get(), QPointF(40, 15));
        settle();
        return header->field();
    }
    // Sends a press and a release to the native window instead of to a widget, so Qt itself picks
    // the widget under pos as it would for a real click. The press lists the left button as held
    // and the release lists none, as Qt reports them.
    void windowClick(QPointF pos)
    {
        QWindow* handle = window->windowHandle();
        const QPointF global = window->mapToGlobal(pos);
        QMouseEvent down(QEvent::MouseButtonPress, pos, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, pos, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &up);
        settle();
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<NameHeader> header;
    QLineEdit* other = nullptr;
};

TEST_F(NameHeaderTest, PlateFollowsColourNameAndIcon)
{
    struct Case {
        const char* what;
        const char* model;
        int color;
        std::optional<QString> name; // none: the console sent no name
        std::optional<QString> alias;
        int icon;
        QColor fill;
        std::optional<QColor> border;
        QColor text;
        // An empty string means that the strip's own label from the console profile is expected.
        // The label depends on the model built for the case, so it is looked up after console().
        QString shown;
        std::optional<int> shownIcon;
        double size;
    };
    const QColor red = Theme::strip(1);
    // Colour 9 is colour 1 inverted: the red moves from the fill to the border and the text. The
    // size follows the icon, 11 when one is shown and 13 when none is, so the XR18 row expects 13
    // although the console reports icon 4.
    const Case cases[] = {
        { "off, unnamed: the label, dim", "X32", 0, std::nullopt, std::nullopt, 1, Qt::black, std::nullopt, grey(0.5),
          QString(), std::nullopt, 13 },
        { "off with an alias: light", "X32", 0, std::nullopt, QStringLiteral("Lead vocal"), 1, Qt::black, std::nullopt,
          grey(0.85), QStringLiteral("Lead vocal"), std::nullopt, 13 },
        { "red plate, dark text", "X32", 1, QStringLiteral("Kick"), std::nullopt, 4, red, std::nullopt,
          QColor::fromRgbF(0, 0, 0, 0.88f), QStringLiteral("Kick"), 4, 11 },
        { "inverted red", "X32", 9, QStringLiteral("Kick"), std::nullopt, 1, Qt::black, red, red, QStringLiteral("Kick"),
          std::nullopt, 13 },
        { "X Air shows no icon", "XR18", 2, QStringLiteral("Kick"), QStringLiteral("ignored"), 4, Theme::strip(2),
          std::nullopt, QColor::fromRgbF(0, 0, 0, 0.88f), QStringLiteral("Kick"), std::nullopt, 13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console(c.model);
        // console() has already reported "Kick". Without forgetting it, the cases with no name
        // would still show that name instead of the label or the alias.
        m->box(name1).forget();
        if (c.name)
            hear(name1, OSC::Arg::s(*c.name));
        hear(color1, OSC::Arg::i(c.color));
        hear(icon1, OSC::Arg::i(c.icon));
        if (c.alias)
            m->setChannelAliases({ { QStringLiteral("ch:1"), *c.alias } });
        // Nothing settles between the last change and this read, so face() must already reflect
        // the model's new values here.
        const NameHeader::Face f = header->face();
        EXPECT_EQ(f.fill, c.fill);
        EXPECT_EQ(f.border, c.border);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.name, c.shown.isEmpty() ? m->profile().label(Strip::ch(1)) : c.shown);
        EXPECT_EQ(f.icon, c.shownIcon);
        EXPECT_EQ(f.nameSize, c.size);
    }
    EXPECT_EQ(header->objectName(), QStringLiteral("channel-name:ch:1"));
}

TEST_F(NameHeaderTest, X32RenameSetsOnlyTheAlias)
{
    console("X32");
    // An alias that differs from the console's "Kick" shows which of the two the field starts
    // with.
    m->setChannelAliases({ { QStringLiteral("ch:1"), QStringLiteral("Kick drum") } });
    // Selecting another strip first gives the later check its meaning: channel 1 can then be
    // selected only because the rename selected it.
    m->setSelected(Strip::ch(2));
    QLineEdit* field = rename();
    ASSERT_TRUE(field);
    EXPECT_EQ(m->selected(), Strip::ch(1));
    EXPECT_TRUE(header->editing());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Kick drum"));
    // The menu is off for as long as the field is open and comes back once Return has ended the
    // rename.
    EXPECT_FALSE(header->menu()->enabled());

    // The spaces at both ends are to be trimmed, while those between the words stay. The Hangul
    // shows that an alias is not limited to ASCII.
    field->setText(QStringLiteral("  Kick inside 킥 드럼 "));
    key(field, Qt::Key_Return);
    EXPECT_FALSE(header->editing());
    EXPECT_TRUE(header->menu()->enabled());
    EXPECT_EQ(m->channelAliases().value(QStringLiteral("ch:1")), QStringLiteral("Kick inside 킥 드럼"));
    // On the X32 the new name lives in the model's aliases alone, so the record of writes to the
    // console must stay empty even after a successful rename.
    EXPECT_TRUE(rec.sets.empty());

    // Typing the console's own name removes the alias.
    field = rename();
    // An alias equal to the console's name would add nothing, so the entry is expected to
    // disappear rather than to hold "Kick".
    field->setText(QStringLiteral("Kick"));
    key(field, Qt::Key_Return);
    EXPECT_FALSE(m->channelAliases().contains(QStringLiteral("ch:1")));

    // 41 characters: the alert, and the alias stays as it was.
    field = rename();
    // One character over the limit of 40. The previous step removed the alias, so "as it was"
    // means that there is still no entry for ch:1.
    field->setText(QString(41, QLatin1Char('x')));
    key(field, Qt::Key_Return);
    settle();
    ASSERT_TRUE(header->alert());
    EXPECT_EQ(header->nameIssue(), L10n::text(QStringLiteral("표시 이름은 줄바꿈 없이 최대 40자로 입력해 주세요.")));
    EXPECT_EQ(header->alert()->informativeText(), *header->nameIssue());
    EXPECT_FALSE(m->channelAliases().contains(QStringLiteral("ch:1")));
    // Dismissing the alert must also clear the issue it was showing, or the next check would still
    // find the old text.
    header->alert()->reject();
    settle();
    EXPECT_FALSE(header->nameIssue());
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(NameHeaderTest, EveryWayOutButReturnDiscardsTheText)
{
    using Leave = std::function<void(NameHeaderTest&, QLineEdit*)>;
    struct Case {
        const char* what;
        Leave leave;
    };
    // The click lands at (150, 100), right of both the plate, which ends at x 90, and the second
    // field, which ends at x 110, so it hits neither. The other ways take the focus, the selection
    // or the link away without touching the field.
    const Case cases[] = {
        { "Escape", [](NameHeaderTest&, QLineEdit* f) { key(f, Qt::Key_Escape); } },
        { "a click elsewhere", [](NameHeaderTest& t, QLineEdit*) { t.windowClick(QPointF(150, 100)); } },
        { "the focus elsewhere", [](NameHeaderTest& t, QLineEdit*) { t.other->setFocus(Qt::MouseFocusReason); } },
        { "another strip selected", [](NameHeaderTest& t, QLineEdit*) { t.m->setSelected(Strip::ch(2)); } },
        { "the link lost", [](NameHeaderTest& t, QLineEdit*) { t.m->handleStatus(MixerModel::Status::lost, std::nullopt); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An XR18 is used because a rename there writes to the console. Text kept by mistake would
        // therefore show up in rec.sets, whereas on an X32 the record stays empty even when a
        // rename succeeds.
        console("XR18");
        QLineEdit* field = rename();
        ASSERT_TRUE(field && field->hasFocus());
        field->setText(QStringLiteral("Snare"));
        c.leave(*this, field);
        settle();
        EXPECT_FALSE(header->editing());
        // The field is read after the rename has ended, so it must be hidden and not deleted when
        // editing stops.
        EXPECT_TRUE(field->isHidden());
        EXPECT_EQ(m->s(name1), QStringLiteral("Kick"));
        EXPECT_TRUE(rec.sets.empty());
    }
}

TEST_F(NameHeaderTest, XAirRenameWritesTheConsoleNameHeldToTwelveCharacters)
{
    console("XR18");
    QLineEdit* field = rename();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("Kick"));
    // Characters as the user sees them: a skin-toned thumb is one.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    // Eleven syllables and the thumb make twelve characters, so the X is the thirteenth and is
    // cut. In UTF-16 the kept text is 11 + 4 = 15 units, which is why a limit counted in units
    // would cut it too early.
    field->setText(QStringLiteral("가나다라마바사아자차카") + thumb + QStringLiteral("X"));
    EXPECT_EQ(field->text(), QStringLiteral("가나다라마바사아자차카") + thumb);
    // The added space must not reach the console: the name written below ends with the thumb.
    field->setText(field->text() + QStringLiteral(" "));
    key(field, Qt::Key_Return);
    ASSERT_EQ(rec.sets.size(), 1u);
    EXPECT_EQ(rec.sets[0], std::make_pair(name1, OSC::Arg::s(QStringLiteral("가나다라마바사아자차카") + thumb)));

    // An unchanged name writes nothing.
    rec = RecordingLinkPort::Record {};
    field = rename();
    key(field, Qt::Key_Return);
    EXPECT_TRUE(rec.sets.empty());
}

TEST_F(NameHeaderTest, MenuOpensTheEditorWhichTheResetRulesClose)
{
    console("X32");
    // Starts on channel 3, so that the selection of channel 1 below is proven to come from opening
    // the editor.
    m->setSelected(Strip::ch(3));
    header->openDisplayEditor();
    settle();
    ASSERT_TRUE(header->displayEditor());
    EXPECT_TRUE(header->displayEditor()->isVisible());
    EXPECT_EQ(m->selected(), Strip::ch(1));

    // Selecting another strip closes the editor, just as it ends a rename.
    m->setSelected(Strip::ch(2));
    settle();
    EXPECT_FALSE(header->displayEditor());

    // While renaming there is no menu.
    rename();
    EXPECT_FALSE(header->menu()->popup(QPoint(0, 0)));
}

TEST(NameHeaderSwatch, OffColoursAreCrossedInvertedOnesFramed)
{
    // Takes a position in the swatch's own units and doubles it, because the picture is drawn at
    // scale 2: (10, 4) reads pixel (20, 8).
    const auto at = [](const QImage& img, double x, double y) { return img.pixelColor(int(x * 2), int(y * 2)); };
    // Allows a difference of less than 12 in each of red, green and blue, so that edge smoothing
    // does not fail a sample while the grey, black and white used here stay apart.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    };
    struct Case {
        int color;
        bool current;
        QColor centre;          // middle of the plate, off the diagonal
        QColor edge;            // on the plate's left edge
        bool crossed;           // grey on the diagonal near the lower left
        bool ring;              // white just outside the plate
    };
    const QColor lineGrey = grey(0.55);
    // Colours 0 and 8 are the plain and the inverted "off", and both are crossed; 8 also has a
    // coloured edge. The ring belongs to the current colour and not to inversion, which is why
    // only the last row expects it.
    const Case cases[] = {
        { 0, false, Qt::black, Qt::black, true, false },
        { 8, false, Qt::black, Theme::strip(8), true, false },
        { 1, false, Theme::strip(1), Theme::strip(1), false, false },
        { 9, true, Qt::black, Theme::strip(9), false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        const QImage img = NameHeader::swatch(c.color, c.current, 2.0).toImage();
        // 44 by 16 units at scale 2. The sample positions below depend on this size, so a mismatch
        // stops the test.
        ASSERT_EQ(img.size(), QSize(88, 32));
        // At x 10 the diagonal passes at y 11.75, so y 4 is well clear of it and shows the plain
        // fill.
        EXPECT_TRUE(near(at(img, 10, 4), c.centre));
        EXPECT_TRUE(near(at(img, 2.6, 8), c.edge));
        // The diagonal runs from the lower left (6, 13) to the upper right (38, 3).
        EXPECT_EQ(near(at(img, 6.5, 12.8), lineGrey), c.crossed);
        // The middle of the diagonal: (6 + 38) / 2 = 22 and (13 + 3) / 2 = 8. Comparing with
        // c.crossed also proves that the line is absent on the uncrossed swatches.
        EXPECT_EQ(near(at(img, 22, 8), lineGrey), c.crossed);
        EXPECT_EQ(near(at(img, 0.6, 8), Qt::white), c.ring);
    }
}

} // namespace
