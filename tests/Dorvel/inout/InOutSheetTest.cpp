// The In/Out sheet's frame and its X Air pages on a connected model over a
// recording link: which tabs each console offers, which one opens first,
// how the selection falls back when the console changes, and what the
// input grid and routing lists show and send.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "inout/InOutSheet.h"
#include "inout/InputPatchGrid.h"
#include "inout/RoutingList.h"
#include "l10n/L10n.h"
#include "tools/EnumMenu.h"
#include "tools/UnknownNote.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QMenu>

#include <memory>

namespace {

using namespace ControlEvents;
using Tab = InOutSheet::Tab;

// Drives the sheet with a model whose outgoing messages are recorded: a test builds a model for
// one console, opens the sheet or a single page on it, feeds values with report() or hear(),
// clicks, and then compares the recorded writes and the state of the widgets. Column lists and row
// looks come from static functions and are tested without a fixture. The capture tab and the tab
// variable are shared by the whole process and decide the first page. The console description made
// here is what reconnectAs() hands to the model to change its type under an open sheet.
MixerInfo inOutInfo(const QString& model)
{
    return { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), model, QStringLiteral("1.0") };
}

class InOutSheetTest : public ControlFixture {
protected:
    void TearDown() override
    {
        // Both settings outlive a test. A leftover would change the page on which the next test's
        // sheet opens.
        InOutSheet::captureTab.reset();
        qunsetenv("DORVEL_INOUT_TAB");
    }
    // The console changes model while the sheet stays open.
    void reconnectAs(const QString& model)
    {
        // The statuses run in the order of a real connection. The first carries no console
        // description; the next two carry the new model, from which the sheet has to rebuild its
        // tabs.
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, inOutInfo(model));
        m->handleStatus(MixerModel::Status::connected, inOutInfo(model));
        settle();
    }
    static QStringList titles(const InOutSheet& sheet)
    {
        QStringList out;
        for (QAbstractButton* b : sheet.tabButtons())
            out << b->text();
        return out;
    }
    // One flag per tab button in button order, so comparing the whole list also proves that no
    // second tab is lit.
    static QList<bool> checked(const InOutSheet& sheet)
    {
        QList<bool> out;
        for (QAbstractButton* b : sheet.tabButtons())
            out << b->isChecked();
        return out;
    }
    QList<std::pair<QString, OSC::Arg>> sets() const { return { rec.sets.begin(), rec.sets.end() }; }
};

TEST_F(InOutSheetTest, TabsFollowTheConsole)
{
    struct Case {
        const char* model;
        QStringList titles;
    };
    // Order counts as well as content. The X32 types offer 13 tabs and the XR18 six; the XR16 and
    // XR12 keep three, without the USB and Ultranet tabs.
    const Case cases[] = {
        { "X32", { "Inputs", "Ch Source", "AES50", "Card", "XLR Out", "Out 1-16", "Out Delay", "Aux Out", "Ultranet",
                   "iQ Setup", QString::fromUtf8("AES \u00B7 Rec"), "User In", "User Out" } },
        { "X32RACK", { "Inputs", "Ch Source", "AES50", "Card", "XLR Out", "Out 1-16", "Out Delay", "Aux Out", "Ultranet",
                       "iQ Setup", QString::fromUtf8("AES \u00B7 Rec"), "User In", "User Out" } },
        { "XR18", { "Input", "USB Returns", "USB Sends", "Ultranet", "Aux Out", "Main/Phones" } },
        { "XR16", { "Input", "Aux Out", "Main/Phones" } },
        { "XR12", { "Input", "Aux Out", "Main/Phones" } },
    };
    for (const Case& c : cases) {
        build(QString::fromUtf8(c.model));
        // The sheet lives for one pass only, so it is gone before the next build() sets up another
        // model.
        InOutSheet sheet(*m);
        EXPECT_EQ(titles(sheet), c.titles) << c.model;
        EXPECT_EQ(sheet.width(), m->profile().isX32() ? 1180 : 1000) << c.model;
        EXPECT_EQ(sheet.height(), 760);
    }
}

TEST_F(InOutSheetTest, FirstTabTakesTheCaptureTabThenAnExactRawValue)
{
    struct Case {
        std::optional<Tab> capture;
        const char* env; // null: unset
        Tab first;
    };
    // The capture tab wins over the variable. The variable counts only when it equals a raw value
    // to the letter, middle dot included; otherwise the sheet starts on Input.
    const Case cases[] = {
        { std::nullopt, nullptr, Tab::input },
        { std::nullopt, "AES \u00B7 Rec", Tab::aesRec },
        { std::nullopt, "USB Sends", Tab::usbSends },
        { std::nullopt, "usbSends", Tab::input },      // a case name, not a raw value
        { std::nullopt, "aes \u00B7 rec", Tab::input }, // other letter case
        { std::nullopt, "AES . Rec", Tab::input },
        { std::nullopt, "", Tab::input },
        { Tab::ultranet, "AES \u00B7 Rec", Tab::ultranet },
    };
    for (const Case& c : cases) {
        InOutSheet::captureTab = c.capture;
        // A null entry has to remove the variable, because an earlier pass may have set it.
        if (c.env)
            qputenv("DORVEL_INOUT_TAB", QByteArray(c.env));
        else
            qunsetenv("DORVEL_INOUT_TAB");
        EXPECT_EQ(InOutSheet::firstTab(), c.first) << (c.env ? c.env : "(unset)");
    }
    // The round trip also keeps raw values unique: if two tabs shared one, fromRaw() could return
    // only one of them and the other would fail here.
    for (Tab tab : InOutSheet::allCases())
        EXPECT_EQ(InOutSheet::fromRaw(InOutSheet::rawValue(tab)), tab);
}

TEST_F(InOutSheetTest, AnOfferedFirstTabOpensItsPageAndAnUnofferedOneShowsTheInputGrid)
{
    // "Main Out" is the raw value, while the button of the same tab reads "Main/Phones" on this
    // console. Raw values and titles are separate texts, and the variable takes the raw value.
    qputenv("DORVEL_INOUT_TAB", QByteArray("Main Out"));
    build(QStringLiteral("XR18"));
    {
        InOutSheet sheet(*m);
        EXPECT_EQ(sheet.tab(), Tab::mainOut);
        EXPECT_NE(qobject_cast<RoutingList*>(sheet.page()), nullptr);
        EXPECT_EQ(checked(sheet), (QList<bool> { false, false, false, false, false, true }));
    }
    qputenv("DORVEL_INOUT_TAB", QByteArray("AES \u00B7 Rec"));
    InOutSheet sheet(*m);
    // The XR18 has no such tab, yet tab() keeps the requested value. The page falls back to the
    // input grid and no button is lit, so tab() alone does not tell which page is showing.
    EXPECT_EQ(sheet.tab(), Tab::aesRec);
    EXPECT_NE(qobject_cast<InputPatchGrid*>(sheet.page()), nullptr);
    EXPECT_FALSE(checked(sheet).contains(true));
    // A click brings the three back in step: the tab, its page and the one lit button. Index 1 is
    // USB Returns in the XR18's row.
    sheet.tabButtons().at(1)->click();
    EXPECT_EQ(sheet.tab(), Tab::usbReturns);
    EXPECT_EQ(checked(sheet), (QList<bool> { false, true, false, false, false, false }));
}

TEST_F(InOutSheetTest, AChangeOfConsoleFallsBackToInputOnlyWhenTheTabIsGone)
{
    struct Case {
        const char* from;
        Tab tab;
        const char* to;
        Tab after;
        int width;
    };
    // Ultranet and Aux Out exist on both consoles of their rows and survive. The other three tabs
    // are missing on the new console and give way to Input. The last row also crosses to the X32
    // family, so the width must grow from 1000 to 1180.
    const Case cases[] = {
        { "X32", Tab::chSource, "XR18", Tab::input, 1000 },
        { "X32", Tab::ultranet, "XR18", Tab::ultranet, 1000 },
        { "XR18", Tab::usbSends, "XR12", Tab::input, 1000 },
        { "XR18", Tab::auxOut, "XR12", Tab::auxOut, 1000 },
        { "XR18", Tab::mainOut, "X32", Tab::input, 1180 },
    };
    for (const Case& c : cases) {
        build(QString::fromUtf8(c.from));
        // Held by pointer so that it can be destroyed at the end of the pass, before build()
        // replaces the model it was given.
        auto sheet = std::make_unique<InOutSheet>(*m);
        sheet->setTab(c.tab);
        reconnectAs(QString::fromUtf8(c.to));
        EXPECT_EQ(sheet->tab(), c.after) << c.from << " → " << c.to;
        EXPECT_EQ(sheet->width(), c.width) << c.from << " → " << c.to;
        // The buttons must have been rebuilt for the new profile, not only the selection.
        EXPECT_EQ(InOutSheet::tabs(m->profile()).size(), sheet->tabButtons().size());
        sheet.reset();
    }
}

TEST_F(InOutSheetTest, EscapeAndTheCloseButtonCloseTheSheet)
{
    for (int way = 0; way < 2; ++way) {
        InOutSheet sheet(*m);
        sheet.show();
        bool closed = false;
        // QDialog emits finished however it is dismissed, so one flag serves for the key and for
        // the button. Both are delivered directly, and the flag can be checked without waiting.
        QObject::connect(&sheet, &QDialog::finished, [&] { closed = true; });
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&sheet, &esc);
        } else {
            sheet.closeButton()->click();
        }
        EXPECT_TRUE(closed) << way;
    }
}

TEST(InputPatchGridColumns, FollowTheModelsInputs)
{
    struct Case {
        const MixerProfile* profile;
        QStringList heads;
        int nAnalog;
        int nLine;
    };
    // The XR18 has 16 analog and 2 line inputs plus Off, 19 columns in all; the XR12 has 12 plus
    // Off, 13 in all. Off is counted in neither nAnalog nor nLine.
    const Case cases[] = {
        { &MixerProfile::xr18(),
          { "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18",
            "Off" },
          16, 2 },
        { &MixerProfile::xr12(), { "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "Off" }, 12, 0 },
    };
    for (const Case& c : cases) {
        const InputPatchGrid::Columns cols = InputPatchGrid::columns(*c.profile);
        QStringList heads;
        // cols holds indexes into names, not a running count. A model can so leave out columns
        // while the remaining ones keep the source numbers that the console uses.
        for (int i : cols.cols)
            heads << IORouting::columnLabel(cols.names[i]);
        EXPECT_EQ(heads, c.heads) << c.profile->model.toStdString();
        EXPECT_EQ(cols.nAnalog, c.nAnalog);
        EXPECT_EQ(cols.nLine, c.nLine);
    }
}

TEST(InputPatchGridRows, ShowWaitingRingedAndUnknownSources)
{
    // The expected texts are Korean, and the language is a global setting that another test may
    // have changed.
    L10n::setLanguage(AppLanguage::korean);
    const InputPatchGrid::Columns xr18 = InputPatchGrid::columns(MixerProfile::xr18());
    const InputPatchGrid::Columns xr12 = InputPatchGrid::columns(MixerProfile::xr12());
    using Look = InputPatchGrid::RowLook;
    struct Case {
        const char* what;
        std::optional<int64_t> current;
        const InputPatchGrid::Columns* cols;
        bool canWrite;
        Look look;
    };
    // A look holds the waiting flag, the ringed source, the text and the opacity. Sources count
    // from 0, so 4 is IN 5. A source without a column gets no ring but keeps a text: its name if
    // it has one, as 16 does on the XR12, or else the bare number, as with #25. The opacity falls
    // to 0.6 while the value is unread or writing is held back.
    const Case cases[] = {
        { "not yet read", std::nullopt, &xr18, true, { true, std::nullopt, QStringLiteral("대기"), 0.6 } },
        { "patched to Off", 18, &xr18, true, { false, 18, QStringLiteral("OFF"), 1.0 } },
        { "IN 5", 4, &xr18, true, { false, 4, QStringLiteral("IN 5"), 1.0 } },
        { "during a scene load", 4, &xr18, false, { false, 4, QStringLiteral("IN 5"), 0.6 } },
        { "past the list", 25, &xr18, true, { false, std::nullopt, QStringLiteral("#25"), 1.0 } },
        { "negative", -1, &xr18, true, { false, std::nullopt, QStringLiteral("#-1"), 1.0 } },
        { "a line input without its column", 16, &xr12, true, { false, std::nullopt, QStringLiteral("LINE 17"), 1.0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputPatchGrid::rowLook(c.current, *c.cols, c.canWrite), c.look) << c.what;
}

TEST_F(InOutSheetTest, AGridCellPatchesItsSourceOnceTheRowIsRead)
{
    InputPatchGrid grid(*m, 40, 30, 116, Qt::gray);
    grid.resize(1000, 700);
    grid.show();
    settle();
    QWidget* canvas = grid.canvas();
    // Two heading lines and 16 channel rows of 30 each: 540.
    EXPECT_EQ(canvas->height(), 2 * 30 + 16 * 30);
    // The label column of 116, 19 source columns of 40 and a further 84: 960.
    EXPECT_EQ(canvas->width(), 116 + 19 * 40 + 84);
    // The first argument of cellRect() is the channel number itself, 7 for /ch/07. The second
    // counts from 0 and is the value sent, so column 4 writes 4.
    const QString ch7 = QStringLiteral("/ch/07/config/insrc");

    click(canvas, grid.cellRect(7, 4).center()); // not read yet: the gate drops it
    EXPECT_EQ(writes(ch7), 0);

    // With this value the row counts as read, which opens it for writing, and its ring moves to
    // column 6.
    report(ch7, OSC::Arg::i(6));
    click(canvas, grid.cellRect(7, 6).center()); // the ringed cell: unchanged, nothing sent
    EXPECT_EQ(writes(ch7), 0);
    click(canvas, grid.cellRect(7, 4).center()); // IN 5
    ASSERT_EQ(writes(ch7), 1);
    EXPECT_EQ(rec.sets.back(), std::make_pair(ch7, OSC::Arg::i(4)));
}

TEST_F(InOutSheetTest, RoutingListsOfferWhatTheModelDelivers)
{
    struct Case {
        const char* model;
        const char* id;
        int rows;
        int columns;
        int taps;
        QString firstLabel;
        QString lastLabel;
        bool usbOffered;
    };
    // The USB and Aux lists end with Main R and offer no USB source. On the XR18 the Ultranet and
    // main lists do offer USB; the XR12's main list ends with Monitor instead. The main lists have
    // no tap menus at all.
    const Case cases[] = {
        { "XR18", "usb", 18, 2, 18, QStringLiteral("Ch 01"), QStringLiteral("Main R"), false },
        { "XR18", "p16", 16, 2, 16, QStringLiteral("Ch 01"), QStringLiteral("USB 18"), true },
        { "XR18", "main", 2, 1, 0, QStringLiteral("Main LR"), QStringLiteral("USB 17/18"), true },
        { "XR12", "aux", 2, 1, 2, QStringLiteral("Ch 01"), QStringLiteral("Main R"), false },
        { "XR12", "main", 2, 1, 0, QStringLiteral("Main LR"), QStringLiteral("Monitor"), false },
    };
    for (const Case& c : cases) {
        build(QString::fromUtf8(c.model));
        IORouting::Group group;
        for (const IORouting::Group& g : IORouting::groups(m->profile())) {
            if (g.id == QLatin1String(c.id))
                group = g;
        }
        auto list = std::make_unique<RoutingList>(*m, group);
        // 16 and 18 rows are split over two columns, 2 rows stay in one.
        EXPECT_EQ(RoutingList::columnCount(group.count), c.columns) << c.model << c.id;
        int sources = 0;
        int taps = 0;
        for (EnumMenu* menu : list->findChildren<EnumMenu*>()) {
            // The address tells the two kinds of menu apart: a source ends in /src, and whatever
            // else is found counts as a tap.
            if (menu->address().endsWith(QLatin1String("/src"))) {
                ++sources;
                EXPECT_EQ(menu->labels().first(), c.firstLabel) << c.model << c.id;
                EXPECT_EQ(menu->labels().last(), c.lastLabel) << c.model << c.id;
                const bool usb = std::any_of(menu->labels().begin(), menu->labels().end(), [](const QString& l) {
                    return l.startsWith(QLatin1String("USB "));
                });
                EXPECT_EQ(usb, c.usbOffered) << c.model << c.id;
            } else {
                ++taps;
                EXPECT_EQ(menu->labels().size(), 11);
            }
        }
        // The counts also guard the checks inside the loop, which would pass unseen if the list
        // had built no menus.
        EXPECT_EQ(sources, c.rows) << c.model << c.id;
        EXPECT_EQ(taps, c.taps) << c.model << c.id;
        list.reset();
    }
}

TEST_F(InOutSheetTest, TheFirstRoutingNoteGoesOnceOneSourceArrives)
{
    // The position in groups() matters here: index 2 must be the Aux group, or the row looked up
    // below does not exist.
    const IORouting::Group aux = IORouting::groups(m->profile())[2];
    RoutingList list(*m, aux);
    list.show();
    settle();
    // isVisible() is true only when the parents are shown too, so the list has to be shown before
    // this check means anything.
    EXPECT_TRUE(list.unreadNote()->isVisible());
    QWidget* row = nullptr;
    for (QWidget* w : list.findChildren<QWidget*>()) {
        // Rows carry their address in the object name, which is how a single one is found without
        // a public accessor.
        if (w->objectName() == QStringLiteral("routing-row:/routing/aux/04/src"))
            row = w;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->toolTip().contains(QLatin1String("= #")));
    // One answer among several outputs is enough: the note belongs to the whole list and goes with
    // the first source, even though the other rows are still waiting.
    hear(QStringLiteral("/routing/aux/04/src"), OSC::Arg::i(3));
    settle();
    EXPECT_FALSE(list.unreadNote()->isVisible());
    EXPECT_TRUE(row->toolTip().contains(QLatin1String("/routing/aux/04/src = #3")));
}

} // namespace
