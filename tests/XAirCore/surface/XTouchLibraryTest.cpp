/*
 * Checks the vocabulary, the default layout and the stored JSON form of the X-Touch layout
 * library. The loading tests start from one sample library, encode it, change a single place in
 * the JSON tree and load the result. Loading either gives back the whole library or reports a
 * rejection and returns a fresh default one. The texts and their order are compared literally,
 * because the raw texts are what the stored form contains.
 */
#include "surface/XTouchLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace {

using A = XTouchAction;
using Step = std::variant<const char*, int>;

// Replaces (or with no value, removes) the member at a path of keys and array positions.
QJsonValue edited(const QJsonValue& node, const std::vector<Step>& path, size_t at, const std::optional<QJsonValue>& to)
{
    // Qt's JSON containers are values, so each level edits its own copy and returns it, and the
    // caller stores that copy one level up. The tree passed in stays as it was. The path must not
    // be empty, and each step must fit the node it meets: a key for an object, a position for an
    // array.
    if (const auto* key = std::get_if<const char*>(&path[at])) {
        QJsonObject o = node.toObject();
        const QString k = QString::fromUtf8(*key);
        // Not yet at the last step: the member is replaced by its own edited copy. At the last
        // step, assigning to a key that does not exist adds it, which the test for further keys
        // relies on.
        if (at + 1 < path.size())
            o[k] = edited(o[k], path, at + 1, to);
        else if (to)
            o[k] = *to;
        else
            o.remove(k);
        return o;
    }
    // Array positions must exist, since neither the assignment nor the removal extends the array.
    // Removing shifts the later elements down by one.
    QJsonArray a = node.toArray();
    const int i = std::get<int>(path[at]);
    if (at + 1 < path.size())
        a[i] = edited(a[i], path, at + 1, to);
    else if (to)
        a[i] = *to;
    else
        a.removeAt(i);
    return a;
}

// Encodes the library and parses it again, giving a tree that edited can change. The optional from
// encoded is dereferenced without a test, so the library passed in must be one that encodes.
QJsonObject json(const XTouchLibrary& library)
{
    return QJsonDocument::fromJson(*library.encoded()).object();
}

QByteArray bytes(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A library of two layouts, the second selected, with a few non-default cells.
XTouchLibrary sample()
{
    // A new library already holds one default layout, so the appended one sits at position 1; the
    // paths in the tests below depend on that.
    XTouchLibrary library;
    // Quotes, a slash and Korean letters in the name make the round trip cover JSON escaping and
    // UTF-8.
    XTouchLayout second(QStringLiteral("무대 \"B\" / 둘째"));
    second.layers[1].knobs[3].encoding = XTouchEncoding::twosComplement;
    second.layers[1].knobs[3].turn = {A::send, QStringLiteral("/bus/2"), -7, true};
    // The index is 2^53 + 1, the smallest positive whole number a double cannot hold. It survives
    // storage only if it is kept as an integer throughout.
    second.layers[0].buttons[38] = {A::channel, QStringLiteral("bank:7"), 9007199254740993LL, false};
    library.layouts.append(second);
    // The selection is held as an id, not as a position, and must name a layout in the list, or
    // loading refuses the library.
    library.selected = second.id;
    return library;
}

} // namespace

TEST(XTouchVocabulary, MenusOrdersAndTexts)
{
    // The raw texts are stored in libraries, so changing one here would make libraries saved with
    // the old text unreadable. The order of the list is checked too.
    QStringList raws;
    for (const auto a : A::allCases)
        raws << XTouchAction(a).rawValue();
    EXPECT_EQ(raws, (QStringList{"none", "pan", "gain", "send", "eqFrequency", "eqGain", "eqQ", "lowCut",
                                 "compressorThreshold", "mute", "solo", "select", "centerPan", "bank", "channel", "page",
                                 "nextPage", "previousPage"}));
    // Turning and pressing have separate lists. Both contain none, bank and channel; page is for
    // turning, while nextPage and previousPage are for pressing.
    QStringList rotations;
    for (const auto a : A::rotations)
        rotations << XTouchAction(a).rawValue();
    EXPECT_EQ(rotations, (QStringList{"none", "pan", "gain", "send", "eqFrequency", "eqGain", "eqQ", "lowCut",
                                      "compressorThreshold", "bank", "channel", "page"}));
    QStringList presses;
    for (const auto a : A::presses)
        presses << XTouchAction(a).rawValue();
    EXPECT_EQ(presses, (QStringList{"none", "mute", "solo", "select", "centerPan", "nextPage", "previousPage", "bank",
                                    "channel"}));
    // Filters the full list, so the expected texts keep its order. Bank, channel and page can be
    // turned as well but take no parameter.
    QStringList parameters;
    for (const auto a : A::allCases)
        if (XTouchAction(a).usesParameter())
            parameters << XTouchAction(a).rawValue();
    EXPECT_EQ(parameters, (QStringList{"pan", "gain", "send", "eqFrequency", "eqGain", "eqQ", "lowCut",
                                       "compressorThreshold"}));
    EXPECT_EQ(XTouchAction(A::page).title(), QStringLiteral("채널 설정 화면 전환 (Ctrl+1…0 순서)"));
    EXPECT_EQ(XTouchAction(A::none).title(), QStringLiteral("사용 안 함"));
    // Reading a raw text is exact, including its case, and an unknown text gives no value rather
    // than a default action.
    EXPECT_EQ(XTouchAction::fromRaw(QStringLiteral("Mute")), std::nullopt);
    EXPECT_EQ(XTouchAction::fromRaw(QStringLiteral("mute")), A::mute);

    // For encodings the raw value is the Korean display text itself, so rewording it changes the
    // stored form.
    EXPECT_EQ(XTouchEncoding(XTouchEncoding::absolute).rawValue(), QStringLiteral("절대값 (0…127)"));
    EXPECT_EQ(XTouchEncoding(XTouchEncoding::relative).rawValue(), QStringLiteral("상대값 (1 / 65)"));
    EXPECT_EQ(XTouchEncoding(XTouchEncoding::twosComplement).rawValue(), QStringLiteral("상대값 (1 / 127)"));
    // Three full stops are not the single ellipsis character, so this look-alike text is refused.
    EXPECT_EQ(XTouchEncoding::fromRaw(QStringLiteral("절대값 (0...127)")), std::nullopt);
    EXPECT_EQ(XTouchProtocol::fromRaw(QStringLiteral("Standard")), XTouchProtocol::standard);
    EXPECT_EQ(XTouchProtocol::fromRaw(QStringLiteral("MC")), XTouchProtocol::mc);
    EXPECT_EQ(XTouchProtocol::fromRaw(QStringLiteral("mc")), std::nullopt);
}

TEST(XTouchLayout, DefaultCells)
{
    const XTouchLayout layout(XTouchLayout::defaultName());
    ASSERT_TRUE(layout.isValid());
    const QString sel = QStringLiteral("selected");
    // Builds a target that names a position in the current bank, counted from 0, as opposed to the
    // selected strip.
    const auto bank = [](int n) { return QStringLiteral("bank:") + QString::number(n); };
    const XTouchBinding none{};
    struct Row {
        int knob;
        XTouchBinding aTurn, aPush, bTurn, bPush;
    };
    // The expected table is built by rule and names both layers, A being layers[0] and B
    // layers[1].
    std::vector<Row> rows;
    // The first eight encoders pan strips 0 to 7 on layer A. On layer B, pairs share an EQ band,
    // the even one for frequency and the odd one for gain: encoder 5 is the gain of band 5 / 2 =
    // 2.
    for (int k = 0; k < 8; ++k)
        rows.push_back({k, XTouchBinding::make(A::pan, bank(k)), XTouchBinding::make(A::centerPan, bank(k)),
                        XTouchBinding::make(k % 2 ? A::eqGain : A::eqFrequency, sel, k / 2), none});
    // Encoders 8 to 13 are sends 0 to 5 on layer A. On layer B, 8 to 11 are the Q of bands 0 to 3,
    // then 12 is the low cut and 13 the compressor threshold, both without an index.
    for (int k = 8; k < 14; ++k)
        rows.push_back({k, XTouchBinding::make(A::send, sel, k - 8), none,
                        k < 12 ? XTouchBinding::make(A::eqQ, sel, k - 8)
                               : XTouchBinding::make(k == 12 ? A::lowCut : A::compressorThreshold, sel),
                        none});
    rows.push_back({14, XTouchBinding::make(A::bank, sel), none, XTouchBinding::make(A::bank, sel), none});
    rows.push_back({15, XTouchBinding::make(A::page, sel), XTouchBinding::make(A::nextPage, sel),
                    XTouchBinding::make(A::page, sel), XTouchBinding::make(A::nextPage, sel)});
    for (const auto& r : rows) {
        const auto& a = layout.layers[0].knobs[r.knob];
        const auto& b = layout.layers[1].knobs[r.knob];
        EXPECT_EQ(a.turn, r.aTurn) << r.knob;
        EXPECT_EQ(a.push, r.aPush) << r.knob;
        EXPECT_EQ(b.turn, r.bTurn) << r.knob;
        EXPECT_EQ(b.push, r.bPush) << r.knob;
        EXPECT_EQ(a.encoding, XTouchEncoding::absolute);
        EXPECT_EQ(b.encoding, XTouchEncoding::absolute);
    }
    // The buttons are the same on both layers. They come in rows of eight: solo, mute, and then
    // two rows that both select, so button 19 and button 27 each select strip 3.
    for (const auto& layer : layout.layers) {
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(layer.buttons[b], XTouchBinding::make(A::solo, bank(b)));
            EXPECT_EQ(layer.buttons[8 + b], XTouchBinding::make(A::mute, bank(b)));
            EXPECT_EQ(layer.buttons[16 + b], XTouchBinding::make(A::select, bank(b)));
            EXPECT_EQ(layer.buttons[24 + b], XTouchBinding::make(A::select, bank(b)));
        }
        EXPECT_EQ(layer.buttons[32], none);
        EXPECT_EQ(layer.buttons[33], XTouchBinding::make(A::previousPage, sel));
        EXPECT_EQ(layer.buttons[34], XTouchBinding::make(A::nextPage, sel));
        // The layer has 39 buttons, 0 to 38; the last four are unassigned, like button 32.
        for (int b = 35; b < 39; ++b)
            EXPECT_EQ(layer.buttons[b], none);
    }
    // Each new layout gets an id of its own, even under the same name.
    EXPECT_NE(XTouchLayout(QStringLiteral("a")).id, XTouchLayout(QStringLiteral("a")).id);
}

TEST(XTouchLibrary, DefaultAndActive)
{
    // The flag starts as true, so the check below also proves that load writes it on success.
    // Nothing stored, as on a first start, is not a rejection.
    bool rejected = true;
    const auto library = XTouchLibrary::load(std::nullopt, &rejected);
    EXPECT_FALSE(rejected);
    ASSERT_EQ(library.layouts.size(), 1);
    EXPECT_EQ(library.version, 1);
    EXPECT_EQ(library.layouts[0].name, QStringLiteral("기본 공연 배치"));
    EXPECT_TRUE(library.layouts[0].isValid());
    EXPECT_EQ(library.selected, library.layouts[0].id);
    // Two default libraries differ because their layouts carry different ids, so a test has to
    // compare against the same object or a copy.
    EXPECT_NE(XTouchLibrary(), XTouchLibrary());

    XTouchLibrary two = sample();
    EXPECT_EQ(two.active(), two.layouts[1]);
    // A selection that matches no layout makes active fall back to the first one. Loading is
    // stricter and rejects such a library.
    two.selected = QUuid::createUuid();
    EXPECT_EQ(two.active(), two.layouts[0]);
}

TEST(XTouchLibrary, RoundTripAndStoredForm)
{
    const XTouchLibrary library = sample();
    bool rejected = true;
    EXPECT_EQ(XTouchLibrary::load(library.encoded(), &rejected), library);
    EXPECT_FALSE(rejected);

    const QByteArray stored = *library.encoded();
    EXPECT_FALSE(stored.contains('\n'));
    const QJsonObject o = json(library);
    // Ids are stored in upper case without braces, whereas QUuid writes lower case; hence the
    // conversion in the expected text.
    EXPECT_EQ(o[QStringLiteral("selected")].toString(), library.layouts[1].id.toString(QUuid::WithoutBraces).toUpper());
    const QJsonObject knob = o["layouts"][1]["layers"][1]["knobs"][3].toObject();
    EXPECT_EQ(knob["encoding"].toString(), QStringLiteral("상대값 (1 / 127)"));
    EXPECT_EQ(knob["turn"].toObject(), (QJsonObject{{"action", "send"}, {"target", "/bus/2"}, {"index", -7}, {"fine", true}}));
    // The number is checked in the raw bytes, because reading it as a double would round it to
    // 9007199254740992 and hide a loss.
    EXPECT_TRUE(stored.contains("\"index\":9007199254740993"));

    // A workspace embeds a layout in the same form.
    EXPECT_EQ(XTouchLayout::fromJson(library.layouts[1].toJson()), library.layouts[1]);
}

// A name is read up to its cap, in whole characters; a hundred huge names
// are cut where the library is read, not where a menu shows them.
TEST(XTouchLibrary, NamesAreCutWhereTheLibraryIsRead)
{
    // The cap is taken from the class, so the cases follow if the limit changes.
    const QString cap(XTouchLayout::maximumNameLength, QLatin1Char('a'));
    const QString emoji = QStringLiteral("\U0001F3A4"); // two UTF-16 units
    // In the last case one letter less than the cap is followed by two emoji. The read name keeps
    // one of them: the cap is met in characters, although the string is one UTF-16 unit longer
    // than the cap.
    const struct {
        const char* name;
        QString stored;
        QString read;
    } cases[] = {
        { "at the cap", cap, cap },
        { "one past", cap + QLatin1Char('b'), cap },
        { "ten thousand", QString(10001, QLatin1Char('x')), QString(XTouchLayout::maximumNameLength, QLatin1Char('x')) },
        { "a pair not split", cap.left(XTouchLayout::maximumNameLength - 1) + emoji + emoji,
          cap.left(XTouchLayout::maximumNameLength - 1) + emoji },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XTouchLayout layout(c.stored);
        const std::optional<XTouchLayout> read = XTouchLayout::fromJson(layout.toJson());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name, c.read);
    }

    XTouchLibrary many;
    // The default layout is removed first, so that the loop ends at exactly the largest allowed
    // number.
    many.layouts.clear();
    for (int i = 0; i < XTouchLibrary::maximumLayouts; ++i)
        many.layouts.append(XTouchLayout(QString(10001, QLatin1Char('n'))));
    // Clearing also removed the layout that was selected, and without a new selection the load
    // would be rejected for that reason instead.
    many.selected = many.layouts[0].id;
    bool rejected = true;
    const XTouchLibrary read = XTouchLibrary::load(many.encoded(), &rejected);
    EXPECT_FALSE(rejected);
    ASSERT_EQ(read.layouts.size(), XTouchLibrary::maximumLayouts);
    // These names are plain ASCII, so UTF-16 units and characters are the same count here.
    for (const XTouchLayout& layout : read.layouts)
        EXPECT_EQ(layout.name.size(), XTouchLayout::maximumNameLength);
}

TEST(XTouchLibrary, LoadingIsStrictAndAllOrNothing)
{
    const XTouchLibrary library = sample();
    const QJsonObject good = json(library);
    // Giving the second layout this id creates a duplicate, which would make the selection by id
    // ambiguous.
    const QString firstId = good["layouts"][0]["id"].toString();
    using V = std::optional<QJsonValue>;
    struct Case {
        const char* name;
        std::vector<Step> path;
        V to; // none: remove the member
    };
    // Each row breaks one thing in an otherwise valid tree. Removing position 15 leaves 15 of 16
    // encoders, and removing one button leaves 38 of 39. The index 1e19 is whole but larger than a
    // signed 64-bit integer, whose limit is about 9.2e18.
    const Case rejectedCases[] = {
        {"version 2", {"version"}, QJsonValue(2)},
        {"version as text", {"version"}, QJsonValue("1")},
        {"version not whole", {"version"}, QJsonValue(1.5)},
        {"selected names no layout", {"selected"}, QJsonValue(QUuid::createUuid().toString(QUuid::WithoutBraces))},
        {"selected missing", {"selected"}, V()},
        {"two layouts share an id", {"layouts", 1, "id"}, QJsonValue(firstId)},
        {"no layouts", {"layouts"}, QJsonValue(QJsonArray())},
        {"15 encoders", {"layouts", 0, "layers", 1, "knobs", 15}, V()},
        {"38 buttons", {"layouts", 1, "layers", 0, "buttons", 0}, V()},
        {"one layer", {"layouts", 1, "layers", 1}, V()},
        {"encoding by case name", {"layouts", 0, "layers", 0, "knobs", 2, "encoding"}, QJsonValue("absolute")},
        {"encoding with three dots", {"layouts", 0, "layers", 0, "knobs", 2, "encoding"}, QJsonValue("절대값 (0...127)")},
        {"action with a capital", {"layouts", 0, "layers", 0, "buttons", 9, "action"}, QJsonValue("Mute")},
        {"fine missing", {"layouts", 1, "layers", 1, "knobs", 0, "push", "fine"}, V()},
        {"fine as a number", {"layouts", 1, "layers", 1, "knobs", 0, "push", "fine"}, QJsonValue(0)},
        {"index not whole", {"layouts", 0, "layers", 0, "buttons", 1, "index"}, QJsonValue(0.5)},
        {"index too large", {"layouts", 0, "layers", 0, "buttons", 1, "index"}, QJsonValue(1e19)},
        {"index null", {"layouts", 0, "layers", 0, "buttons", 1, "index"}, QJsonValue(QJsonValue::Null)},
        {"target missing", {"layouts", 0, "layers", 0, "buttons", 1, "target"}, V()},
        {"name missing", {"layouts", 0, "name"}, V()},
        {"id in braces", {"layouts", 1, "id"}, QJsonValue(library.layouts[1].id.toString())},
        {"id without hyphens", {"layouts", 1, "id"}, QJsonValue(library.layouts[1].id.toString(QUuid::Id128))},
        {"push not an object", {"layouts", 0, "layers", 0, "knobs", 0, "push"}, QJsonValue("none")},
    };
    // Every row edits the unchanged good tree, so the faults do not add up. The flag starts as
    // false, the opposite of what is expected.
    for (const auto& c : rejectedCases) {
        const QJsonObject broken = edited(good, c.path, 0, c.to).toObject();
        bool rejected = false;
        const auto loaded = XTouchLibrary::load(bytes(broken), &rejected);
        EXPECT_TRUE(rejected) << c.name;
        ASSERT_EQ(loaded.layouts.size(), 1) << c.name;
        EXPECT_EQ(loaded.layouts[0].name, XTouchLayout::defaultName()) << c.name;
        // A new id shows that the result is a fresh default and not the remains of the broken
        // library, even where only the second layout was damaged.
        EXPECT_NE(loaded.layouts[0].id, library.layouts[0].id) << c.name;
        EXPECT_EQ(loaded.selected, loaded.layouts[0].id) << c.name;
    }
    // Stored bytes that are empty count as rejected, unlike an absent value. The list also covers
    // broken JSON and JSON whose top level is not an object.
    for (const QByteArray& junk : {QByteArray(), QByteArray("{"), QByteArray("[]"), QByteArray("null")}) {
        bool rejected = false;
        EXPECT_EQ(XTouchLibrary::load(junk, &rejected).layouts.size(), 1);
        EXPECT_TRUE(rejected) << junk.toStdString();
    }

    // A library beyond its caps is not acceptable: it would hold the start-up
    // and the memory of the whole program.
    const auto withLayouts = [&](qsizetype n) {
        // The library starts with its default layout, and the loop fills it up to n. The selection
        // stays on that first layout, so it remains valid and the number of layouts alone decides
        // the outcome.
        XTouchLibrary big;
        while (big.layouts.size() < n)
            big.layouts.append(XTouchLayout(QStringLiteral("L") + QString::number(big.layouts.size())));
        return big;
    };
    struct Size {
        const char* name;
        std::optional<QByteArray> stored;
        bool accepted;
    };
    // The last row appends spaces to a valid library. Trailing white space is legal JSON, so the
    // size is the one reason left to refuse it.
    const Size sizes[] = {
        {"as many layouts as allowed", withLayouts(XTouchLibrary::maximumLayouts).encoded(), true},
        {"one layout more", withLayouts(XTouchLibrary::maximumLayouts + 1).encoded(), false},
        {"bytes beyond the limit", *library.encoded() + QByteArray(XTouchLibrary::maximumBytes, ' '), false},
    };
    for (const Size& c : sizes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.stored);
        bool refused = false;
        const XTouchLibrary loaded = XTouchLibrary::load(c.stored, &refused);
        EXPECT_EQ(refused, !c.accepted);
        // A refused library is replaced by the default with its single layout; it is not cut down
        // to the allowed number.
        EXPECT_EQ(loaded.layouts.size(), c.accepted ? XTouchLibrary::maximumLayouts : 1);
    }

    // Accepted: lower-case ids, whole numbers written with a fraction, further keys.
    const QString lower = library.layouts[1].id.toString(QUuid::WithoutBraces).toLower();
    // The id and the selection below are changed to lower case together, so they still name the
    // same layout.
    QJsonObject variant = edited(good, {"layouts", 1, "id"}, 0, QJsonValue(lower)).toObject();
    variant = edited(variant, {"selected"}, 0, QJsonValue(lower)).toObject();
    variant = edited(variant, {"version"}, 0, QJsonValue(1.0)).toObject();
    variant = edited(variant, {"layouts", 0, "layers", 0, "buttons", 1, "extra"}, 0, QJsonValue(true)).toObject();
    variant[QStringLiteral("note")] = QStringLiteral("kept aside");
    bool rejected = true;
    // Comparing with the original library shows that the letter case of an id does not matter and
    // that keys the loader does not know are ignored at both levels.
    EXPECT_EQ(XTouchLibrary::load(bytes(variant), &rejected), library);
    EXPECT_FALSE(rejected);
}
