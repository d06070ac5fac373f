// The X-Touch settings in the user defaults and the layout library
// operations: what is read at start, what is stored, what survives a restart.
#include "ControllerFixture.h"

#include "l10n/L10n.h"
#include "surface/XTouchLayoutTitle.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

using XTouchSettingsTest = ControllerFixture;

const QString libraryKey = QStringLiteral("xtouchLibrary");
const QString rejectedKey = QStringLiteral("xtouchLibraryRejected");

// A settings file as it lies on disk, opened as at the next start.
std::unique_ptr<QSettings> settingsFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write("[General]\n" + text);
    file.close();
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

TEST_F(XTouchSettingsTest, StoredTextIsReadStrictly)
{
    struct Case {
        const char* line;
        bool enabled;
        XTouchProtocol protocol;
        int channel;
        const char* preferred;
    };
    const Case cases[] = {
        {"", true, XTouchProtocol::mc, 0, ""},
        {"xtouchEnabled=false", false, XTouchProtocol::mc, 0, ""},
        {"xtouchEnabled=true", true, XTouchProtocol::mc, 0, ""},
        {"xtouchEnabled=no", true, XTouchProtocol::mc, 0, ""},
        {"xtouchEnabled=0", true, XTouchProtocol::mc, 0, ""},
        {"xtouchProtocol=Standard", true, XTouchProtocol::standard, 0, ""},
        {"xtouchProtocol=standard", true, XTouchProtocol::mc, 0, ""},
        {"xtouchChannel=20", true, XTouchProtocol::mc, 20, ""},
        {"xtouchChannel=three", true, XTouchProtocol::mc, 0, ""},
        {"xtouchChannel=99999999999", true, XTouchProtocol::mc, std::numeric_limits<int>::max(), ""},
        {"xtouchDevice=X-TOUCH COMPACT MIDI 1", true, XTouchProtocol::mc, 0, "X-TOUCH COMPACT MIDI 1"},
        {"xtouchLibrary=@ByteArray(not json)", true, XTouchProtocol::mc, 0, ""},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        const auto file = settingsFile(dir.filePath(QStringLiteral("case%1.ini").arg(++n)), k.line);
        ASSERT_TRUE(file);
        store = file.get();
        make(false);
        EXPECT_EQ(c->enabled(), k.enabled);
        EXPECT_EQ(c->protocolMode(), k.protocol);
        EXPECT_EQ(c->channel(), k.channel);
        EXPECT_EQ(c->preferred(), QString::fromUtf8(k.preferred));
        EXPECT_EQ(c->library().layouts.size(), 1);
        c.reset();
    }
}

TEST_F(XTouchSettingsTest, SettingsAndLayoutsSurviveARestart)
{
    const QString path = dir.filePath(QStringLiteral("restart.ini"));
    auto first = std::make_unique<QSettings>(path, QSettings::IniFormat);
    store = first.get();
    make();
    c->setEnabled(false);
    c->setPreferred(QStringLiteral("X-TOUCH COMPACT"));
    c->setProtocolMode(XTouchProtocol::standard);
    c->setChannel(4);
    c->duplicateLayout();
    XTouchLayout edited = c->library().active();
    edited.layers[0].knobs[0].turn = XTouchBinding::make(XTouchAction::gain, QStringLiteral("selected"));
    c->updateLayout(edited);
    const XTouchLibrary library = c->library();
    c.reset();
    first->sync();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* line : {"xtouchEnabled=false", "xtouchProtocol=Standard", "xtouchChannel=4",
                             "xtouchDevice=X-TOUCH COMPACT"})
        EXPECT_TRUE(text.contains(line)) << line;

    first.reset();
    QSettings second(path, QSettings::IniFormat);
    store = &second;
    make();
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->preferred(), QStringLiteral("X-TOUCH COMPACT"));
    EXPECT_EQ(c->protocolMode(), XTouchProtocol::standard);
    EXPECT_EQ(c->channel(), 4);
    EXPECT_EQ(c->library(), library);
    EXPECT_EQ(c->surface().layout(), edited);
    EXPECT_EQ(c->surface().midiChannel(), 4);
    c.reset();
}

TEST_F(XTouchSettingsTest, UnreadableLibraryIsKeptAsideOnceBeforeItIsReplaced)
{
    const QByteArray future = R"({"version":2,"layouts":[],"selected":"x"})";
    settings->setValue(libraryKey, future);
    make();
    EXPECT_EQ(c->library().layouts.size(), 1);
    EXPECT_EQ(settings->value(rejectedKey).toByteArray(), future);
    EXPECT_FALSE(settings->contains(libraryKey)) << "moved aside, not copied";
    // The user is told, once.
    const std::optional<QString> notice = c->takeLibraryNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains(rejectedKey));
    EXPECT_FALSE(c->takeLibraryNotice());

    c->duplicateLayout();
    EXPECT_NE(settings->value(libraryKey).toByteArray(), future);
    EXPECT_EQ(settings->value(rejectedKey).toByteArray(), future);

    // A later unreadable library does not displace the copy kept first, and
    // the user hears that this one will be replaced.
    settings->setValue(libraryKey, QByteArray("not json"));
    make();
    EXPECT_EQ(settings->value(rejectedKey).toByteArray(), future);
    EXPECT_TRUE(c->takeLibraryNotice());

    // A readable library is taken as it is and nothing is set aside.
    settings->remove(rejectedKey);
    const XTouchLibrary two = c->library();
    settings->setValue(libraryKey, *two.encoded());
    make();
    EXPECT_EQ(c->library(), two);
    EXPECT_FALSE(settings->contains(rejectedKey));
    EXPECT_FALSE(c->takeLibraryNotice());
}

// A large unreadable library, stored as text by another version or by
// hand, is set aside as that same text: the settings file does not grow.
TEST_F(XTouchSettingsTest, ALargeLibrarySetAsideKeepsItsFormAndTheFileItsSize)
{
    QByteArray text = R"({"version":2,"layouts":[{"name":")";
    while (text.size() < 400 * 1024)
        text += "기본 공연 배치 \\ ";
    text += R"("}],"selected":"x"})";
    const QString path = dir.filePath(QStringLiteral("large.ini"));
    auto file = settingsFile(path, "xtouchLibrary=\"" + text + "\"\n");
    ASSERT_TRUE(file);
    const QVariant before = file->value(libraryKey);
    ASSERT_EQ(before.typeId(), QMetaType::QString);
    const qint64 sizeBefore = QFileInfo(path).size();
    store = file.get();
    make(false);
    file->sync();
    EXPECT_EQ(c->library().layouts.size(), 1);
    EXPECT_EQ(file->value(rejectedKey), before);
    EXPECT_LE(QFileInfo(path).size(), sizeBefore + 1024);
    c.reset();
    // The next start finds nothing more to set aside.
    make(false);
    file->sync();
    EXPECT_EQ(file->value(rejectedKey), before);
    EXPECT_LE(QFileInfo(path).size(), sizeBefore + 1024);
    c.reset();
    store = nullptr;
}

TEST_F(XTouchSettingsTest, LayoutEditsKeepTheLibraryWhole)
{
    make();
    const XTouchLayout first = c->library().active();
    c->deleteLayout();
    EXPECT_EQ(c->library().layouts.size(), 1) << "the last layout stays";

    const AppLanguage language = L10n::language();
    L10n::setLanguage(AppLanguage::korean);
    c->duplicateLayout();
    L10n::setLanguage(language);
    const XTouchLayout copy = c->library().active();
    EXPECT_EQ(copy.name, first.name + QStringLiteral(" 복사"));
    EXPECT_NE(copy.id, first.id);
    EXPECT_EQ(c->library().selected, copy.id);
    EXPECT_EQ(c->surface().layout(), copy);

    // Three layouts, the second selected: it goes and the first is selected.
    c->duplicateLayout();
    XTouchLibrary three = c->library();
    three.selected = copy.id;
    c->setLibrary(three);
    c->deleteLayout();
    ASSERT_EQ(c->library().layouts.size(), 2);
    EXPECT_EQ(c->library().layouts[0].id, first.id);
    EXPECT_NE(c->library().layouts[1].id, copy.id);
    EXPECT_EQ(c->library().selected, first.id);

    // Layouts that do not fit, and libraries the store would refuse, change nothing.
    const XTouchLibrary before = c->library();
    XTouchLayout broken = first;
    broken.layers.removeLast();
    c->updateLayout(broken);
    c->updateLayout(XTouchLayout(QStringLiteral("unknown id")));
    XTouchLibrary empty = before;
    empty.layouts.clear();
    c->setLibrary(empty);
    XTouchLibrary twice = before;
    twice.layouts.append(before.layouts[0]);
    c->setLibrary(twice);
    EXPECT_EQ(c->library(), before);
}

TEST_F(XTouchSettingsTest, BuiltInLayoutNameReadsInTheLanguageShownUntilRenamed)
{
    make();
    const QString builtIn = c->library().active().name;
    ASSERT_EQ(builtIn, XTouchLayout::defaultName());
    const struct {
        AppLanguage language;
        QString stored;
        QString shown;
    } cases[] = {
        { AppLanguage::korean, builtIn, builtIn },
        { AppLanguage::english, builtIn, QStringLiteral("Default performance layout") },
        // A name the user gave is data, Korean or not.
        { AppLanguage::english, QStringLiteral("기본 공연 배치 2"), QStringLiteral("기본 공연 배치 2") },
        { AppLanguage::english, QStringLiteral("Church"), QStringLiteral("Church") },
    };
    for (const auto& k : cases) {
        L10n::setLanguage(k.language);
        EXPECT_EQ(XTouchLayoutTitle::shown(k.stored), k.shown) << k.stored.toStdString();
    }

    // A copy made in English is named as the user saw the layout.
    c->duplicateLayout();
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(c->library().active().name, QStringLiteral("Default performance layout copy"));
    EXPECT_EQ(c->library().layouts[0].name, builtIn) << "the built-in layout keeps its stored name";
}

TEST_F(XTouchSettingsTest, WorkspaceLayoutIsAdoptedUnderItsOwnIdentity)
{
    plug(xtouch());
    make();
    XTouchLayout workspace(QStringLiteral("Sunday service"));
    c->useWorkspaceLayout(workspace);
    ASSERT_EQ(c->library().layouts.size(), 2);
    EXPECT_EQ(c->library().selected, workspace.id);

    // Applying the same workspace again replaces its entry.
    workspace.layers[1].buttons[0] = XTouchBinding::make(XTouchAction::mute, QStringLiteral("selected"));
    c->useWorkspaceLayout(workspace);
    ASSERT_EQ(c->library().layouts.size(), 2);
    EXPECT_EQ(c->library().active(), workspace);
    EXPECT_EQ(c->surface().layout(), workspace);

    // Not while a fader is held, and never an invalid layout.
    play({0x90, MCU::faderTouch, 0x7F});
    c->useWorkspaceLayout(XTouchLayout(QStringLiteral("held")));
    play({0x90, MCU::faderTouch, 0x00});
    XTouchLayout invalid;
    invalid.id = QUuid::createUuid();
    c->useWorkspaceLayout(invalid);
    EXPECT_EQ(c->library().layouts.size(), 2);
    EXPECT_EQ(c->library().selected, workspace.id);
}

} // namespace
