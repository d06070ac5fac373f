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
    // A null result lets the caller stop at its assertion instead of running a case on a file that
    // was never written.
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    // QSettings keeps keys without a group under [General] in an INI file, so the line given here
    // is found by its bare key.
    file.write("[General]\n" + text);
    // Closing flushes the text to disk before QSettings opens the same path.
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
    // Each line departs from the defaults in one key. Only the exact word "false" switches the
    // bridge off, so "no" and "0" leave it on. The protocol word is case-sensitive. A channel that
    // is no number gives 0, one beyond the int range is held at the largest int, and 20 is kept as
    // it stands.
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
        // A new file name for each case keeps values of an earlier case out of the next one.
        const auto file = settingsFile(dir.filePath(QStringLiteral("case%1.ini").arg(++n)), k.line);
        ASSERT_TRUE(file);
        // store only borrows the pointer. The file belongs to this loop pass, which is why the
        // controller is reset at its end, before the file goes.
        store = file.get();
        make(false);
        EXPECT_EQ(c->enabled(), k.enabled);
        EXPECT_EQ(c->protocolMode(), k.protocol);
        EXPECT_EQ(c->channel(), k.channel);
        EXPECT_EQ(c->preferred(), QString::fromUtf8(k.preferred));
        // Holds for the unreadable library as well: the controller falls back to a single layout.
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
    // The copy is changed so that it differs from the layout it came from. Otherwise a restart
    // that lost the edit would still compare equal.
    edited.layers[0].knobs[0].turn = XTouchBinding::make(XTouchAction::gain, QStringLiteral("selected"));
    c->updateLayout(edited);
    // Taken by value, because the controller is destroyed on the next line.
    const XTouchLibrary library = c->library();
    c.reset();
    // Writes pending values out, since the check below reads the file itself and not the settings
    // object.
    first->sync();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The raw text is checked because the spelling is the stored format: the protocol is written
    // as "Standard", the one form the strict reading accepts.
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
    // The surface has to run the restored layout and channel too, not just the library and the
    // settings hold them.
    EXPECT_EQ(c->surface().layout(), edited);
    EXPECT_EQ(c->surface().midiChannel(), 4);
    c.reset();
}

// Reads the whole file for a byte-by-byte comparison. A file that cannot be opened gives an empty
// array.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A library this version cannot read (a newer version's, say) stays under
// its key as it was stored, start after start, so going back to that
// version finds it; the default layouts are used meanwhile, and the user is
// told at each start. Only changing the layouts here writes over it.
TEST_F(XTouchSettingsTest, AnUnreadableLibraryIsLeftUntouchedAcrossStarts)
{
    QByteArray large = R"({"version":2,"layouts":[{"name":")";
    // Grows the name past 400 KiB. The repeated text holds a backslash, which the INI format must
    // escape, so the stored form differs from the plain text.
    while (large.size() < 400 * 1024)
        large += "기본 공연 배치 \\ ";
    large += R"("}],"selected":"x"})";
    const struct {
        const char* what;
        // A QVariant, because a byte array and a string are written differently in an INI file,
        // and both forms have to survive.
        QVariant stored;
    } cases[] = {
        { "a newer version's library", QByteArray(R"({"version":2,"layouts":[],"selected":"x"})") },
        { "a large library stored as text", QString::fromUtf8(large) },
        { "bytes that are no library", QByteArray("not json") },
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = dir.filePath(QStringLiteral("unreadable%1.ini").arg(++n));
        {
            // The inner scope ends the writing object, which saves the file, before its bytes are
            // read as the reference.
            QSettings first(path, QSettings::IniFormat);
            first.setValue(libraryKey, k.stored);
        }
        const QByteArray before = fileBytes(path);
        // Starts 1 and 2 change no layout and must leave the file identical. Start 3 duplicates a
        // layout, which is the one step that may replace the stored library.
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(start);
            QSettings file(path, QSettings::IniFormat);
            store = &file;
            make();
            EXPECT_EQ(c->library().layouts.size(), 1);
            EXPECT_EQ(c->library().active().name, XTouchLayout::defaultName());
            // Taking the notice also clears it, so the second call returns false until the next
            // start raises it again.
            EXPECT_TRUE(c->takeLibraryNotice());
            EXPECT_FALSE(c->takeLibraryNotice()) << "told once a start";
            if (start == 3) {
                c->duplicateLayout();
                EXPECT_EQ(file.value(libraryKey).toByteArray(), *c->library().encoded());
            }
            // The order matters: the controller goes first, then the file is synced so its bytes
            // can be compared, and store is cleared because the settings object dies with this
            // pass.
            c.reset();
            file.sync();
            store = nullptr;
            if (start < 3) {
                EXPECT_EQ(fileBytes(path), before);
            }
        }
    }
}

// An earlier version moved a library it could not read out of its key: it
// goes back there, unless the layouts were changed since.
TEST_F(XTouchSettingsTest, ALibraryAnEarlierStartSetAsideGoesBack)
{
    const QByteArray future = R"({"version":2,"layouts":[],"selected":"x"})";
    // The library key itself is still unset here, which is what allows the set-aside bytes to move
    // back.
    settings->setValue(rejectedKey, future);
    make();
    EXPECT_EQ(settings->value(libraryKey).toByteArray(), future);
    EXPECT_FALSE(settings->contains(rejectedKey));
    // Moving the bytes back does not make them readable, so the default layout is in use and the
    // notice is raised.
    EXPECT_EQ(c->library().layouts.size(), 1);
    EXPECT_TRUE(c->takeLibraryNotice());

    const XTouchLibrary changed = c->library();
    // Now the library key holds a readable library. It wins, the set-aside bytes stay where they
    // are, and there is nothing to tell the user.
    settings->setValue(libraryKey, *changed.encoded());
    settings->setValue(rejectedKey, future);
    make();
    EXPECT_EQ(c->library(), changed);
    EXPECT_EQ(settings->value(rejectedKey).toByteArray(), future);
    EXPECT_FALSE(c->takeLibraryNotice());
}

TEST_F(XTouchSettingsTest, LayoutEditsKeepTheLibraryWhole)
{
    make();
    const XTouchLayout first = c->library().active();
    c->deleteLayout();
    EXPECT_EQ(c->library().layouts.size(), 1) << "the last layout stays";

    const AppLanguage language = L10n::language();
    // The suffix of a copy's name comes from the language at the moment of copying, so Korean is
    // set just for that call.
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
    // Duplicating selects the newest copy, so the selection is moved back to the middle layout by
    // setting an edited library.
    three.selected = copy.id;
    c->setLibrary(three);
    c->deleteLayout();
    ASSERT_EQ(c->library().layouts.size(), 2);
    EXPECT_EQ(c->library().layouts[0].id, first.id);
    EXPECT_NE(c->library().layouts[1].id, copy.id);
    EXPECT_EQ(c->library().selected, first.id);

    // Layouts that do not fit, and libraries the store would refuse, change nothing.
    const XTouchLibrary before = c->library();
    // Keeps a known id but lacks a layer, so it is refused for its shape. The next layout is
    // refused for its unknown id instead.
    XTouchLayout broken = first;
    broken.layers.removeLast();
    c->updateLayout(broken);
    c->updateLayout(XTouchLayout(QStringLiteral("unknown id")));
    XTouchLibrary empty = before;
    empty.layouts.clear();
    c->setLibrary(empty);
    XTouchLibrary twice = before;
    // Puts the same id into the library twice, which would leave a selection by id ambiguous.
    twice.layouts.append(before.layouts[0]);
    c->setLibrary(twice);
    EXPECT_EQ(c->library(), before);
}

TEST_F(XTouchSettingsTest, BuiltInLayoutNameReadsInTheLanguageShownUntilRenamed)
{
    make();
    const QString builtIn = c->library().active().name;
    ASSERT_EQ(builtIn, XTouchLayout::defaultName());
    // Only a stored name equal to the built-in one is translated. "기본 공연 배치 2" merely begins with
    // it and is shown as it stands.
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
    // English was still set when the copy was made. Its name is stored text from then on, so
    // switching to Korean does not change it.
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(c->library().active().name, QStringLiteral("Default performance layout copy"));
    EXPECT_EQ(c->library().layouts[0].name, builtIn) << "the built-in layout keeps its stored name";
}

TEST_F(XTouchSettingsTest, WorkspaceLayoutIsAdoptedUnderItsOwnIdentity)
{
    plug(xtouch());
    make();
    // The layout brings its own id, which is not in the library yet, so it is added beside the
    // default one and selected: one entry becomes two.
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
    // Released before the next attempt, so the invalid layout is refused for itself and not
    // because of the held fader.
    play({0x90, MCU::faderTouch, 0x00});
    XTouchLayout invalid;
    // Given a proper id, so the id is not what makes this layout invalid.
    invalid.id = QUuid::createUuid();
    c->useWorkspaceLayout(invalid);
    // Two entries also show that the layout offered during the touch was dropped, not kept back
    // until the release.
    EXPECT_EQ(c->library().layouts.size(), 2);
    EXPECT_EQ(c->library().selected, workspace.id);
}

} // namespace
