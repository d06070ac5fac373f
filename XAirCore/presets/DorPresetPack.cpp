/*
 * Turns the bytes of a preset pack into a DorPresetPack and back, and words the reason when
 * reading fails. readFile() bounds the file and hands its bytes to read(), which parses the JSON,
 * walks it with one Decoder, checks format, version and emptiness, and finally cuts the shown
 * texts. The Decoder's path is shared by the decode helpers: each pushes a key or index before
 * going down and pops it only on success, so after a failure whereItFailed() can tell the preset
 * and value from it. data() goes the other way and must name the same keys.
 */
#include "presets/DorPresetPack.h"

#include "console/ConsoleName.h"
#include "console/Human.h"
#include "console/ShownText.h"
#include "presets/PresetJson.h"
#include "runtime/RegularFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using PresetJson::Decoder;

// For notJSON the most specific sentence that the filled fields allow is taken: value with its
// text, then value alone, then preset alone, then the plain damaged file. detail never enters the
// sentence.
QString DorPresetPack::ReadError::description() const
{
    switch (kind) {
    case Kind::notJSON:
        // Filled in one pass, so that a name holding "{1}" stays as it is.
        if (!value.isEmpty() && !text.isEmpty())
            return Human::fill(QStringLiteral("프리셋 “{0}”의 값 {1}({2})을(를) 읽을 수 없어 파일을 열지 않았습니다."),
                               { preset, value, text });
        if (!value.isEmpty())
            return Human::fill(QStringLiteral("프리셋 “{0}”의 값 {1} 을(를) 읽을 수 없어 파일을 열지 않았습니다."), { preset, value });
        if (!preset.isEmpty()) {
            QString text = QStringLiteral("프리셋 “{0}”을(를) 읽을 수 없어 파일을 열지 않았습니다.");
            // Replaced once by position and length, so a "{0}" inside the preset's own name is
            // left as typed.
            return text.replace(text.indexOf(QStringLiteral("{0}")), 3, preset);
        }
        return QStringLiteral("프리셋 파일이 손상되어 읽지 못했습니다.");
    case Kind::newer:
        return QStringLiteral("더 새 판 형식(") + QString::number(version)
            + QStringLiteral(")입니다 — Dorvel을 업데이트하세요");
    case Kind::notPreset: return QStringLiteral("Dorvel 프리셋 파일(.dorvelpreset)이 아닙니다");
    case Kind::empty: return QStringLiteral("프리셋이 없는 파일입니다");
    case Kind::notRegular: return QStringLiteral("폴더 · 장치 · 파이프는 프리셋 파일로 열지 않습니다.");
    case Kind::tooLarge:
        static_assert(maximumFileBytes == 4 * 1024 * 1024, "the text names the limit");
        return QStringLiteral("프리셋 파일이 너무 큽니다(최대 4 MiB).");
    case Kind::unreadable: return QStringLiteral("프리셋 파일을 읽을 수 없습니다.");
    }
    // With no default above, a compiler can warn about a Kind without a case; this return only
    // serves a value outside the enumeration.
    return {};
}

DorPresetPack::DorPresetPack(QString id_, QString name_, QString maker_, QString version_, QString description_,
                             std::vector<DorPreset> presets_, std::optional<DorPresetLicense> license_)
    : id(std::move(id_))
    , name(std::move(name_))
    , maker(std::move(maker_))
    , version(std::move(version_))
    , description(std::move(description_))
    , presets(std::move(presets_))
    , license(std::move(license_))
{
}

namespace {

const QString kFormat = QStringLiteral("format");

// Only "channel" is required. The chain stops at the first failure and may leave out partly
// filled, so the caller must drop it then.
bool decodeChannel(Decoder& d, const QJsonValue& v, DorSceneLayout::Channel& out)
{
    QJsonObject o;
    return d.object(v, o)
        && d.integer(o, QStringLiteral("channel"), out.channel)
        && d.optString(o, QStringLiteral("name"), out.name)
        && d.optString(o, QStringLiteral("color"), out.color)
        && d.optString(o, QStringLiteral("preset"), out.preset)
        && d.optValueMap(o, QStringLiteral("sends"), out.sends);
}

// An absent scene is a success that leaves out empty. A present one must be an object with a
// "channels" array, and out is set only after the last channel has decoded, so a half-read scene
// never gets out. An empty array gives a scene without channels, which is not the same as no
// scene.
bool decodeScene(Decoder& d, const QJsonObject& preset, std::optional<DorSceneLayout>& out)
{
    out.reset();
    QJsonValue v;
    bool present = false;
    d.optMember(preset, QStringLiteral("scene"), v, present);
    if (!present)
        return true;
    d.push(QStringLiteral("scene"));
    QJsonObject o;
    QJsonValue channels;
    QJsonArray a;
    if (!d.object(v, o) || !d.member(o, QStringLiteral("channels"), channels))
        return false;
    d.push(QStringLiteral("channels"));
    if (!d.array(channels, a))
        return false;
    DorSceneLayout layout;
    layout.channels.reserve(size_t(a.size()));
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The early return below skips the pop on purpose of the error path: a bad third channel
        // leaves "scene", "channels" and index 2 on it.
        d.pushIndex(i);
        DorSceneLayout::Channel c;
        if (!decodeChannel(d, a.at(i), c))
            return false;
        layout.channels.push_back(std::move(c));
        d.pop();
    }
    d.pop();
    d.pop();
    out = std::move(layout);
    return true;
}

// Members are read in this fixed order, whatever their order in the file, so with several bad ones
// the first in the chain is reported. The opt calls and decodeScene() accept absence, the others
// need their member. A member not named here is not kept, and is gone once the pack is written
// again.
bool decodePreset(Decoder& d, const QJsonValue& v, DorPreset& p)
{
    QJsonObject o;
    return d.object(v, o)
        && d.string(o, QStringLiteral("id"), p.id)
        && d.string(o, QStringLiteral("name"), p.name)
        && d.string(o, QStringLiteral("category"), p.category)
        && d.string(o, QStringLiteral("summary"), p.summary)
        && d.optString(o, QStringLiteral("why"), p.why)
        && d.stringList(o, QStringLiteral("sections"), p.sections)
        && d.valueMap(o, QStringLiteral("values"), p.values)
        && d.optStringMap(o, QStringLiteral("notes"), p.notes)
        && d.optBool(o, QStringLiteral("stereo"), p.stereo)
        && decodeScene(d, o, p.scene)
        && d.optBool(o, QStringLiteral("preserveLevels"), p.preserveLevels);
}

// All four fields are optional, so an empty object still gives a license, only one without fields,
// and data() writes it back as an empty object. As in decodeScene(), out is filled last.
bool decodeLicense(Decoder& d, const QJsonObject& pack, std::optional<DorPresetLicense>& out)
{
    out.reset();
    QJsonValue v;
    bool present = false;
    d.optMember(pack, QStringLiteral("license"), v, present);
    if (!present)
        return true;
    d.push(QStringLiteral("license"));
    QJsonObject o;
    DorPresetLicense l;
    if (!(d.object(v, o)
          && d.optString(o, QStringLiteral("packId"), l.packId)
          && d.optString(o, QStringLiteral("purchaseToken"), l.purchaseToken)
          && d.optString(o, QStringLiteral("signature"), l.signature)
          && d.optString(o, QStringLiteral("account"), l.account)))
        return false;
    d.pop();
    out = std::move(l);
    return true;
}

// At most `limit` characters of a text, never splitting a surrogate pair:
// one that was longer ends in "…", so wherever it is shown it says it was cut.
void cap(QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return;
    // One place is kept for the ellipsis. With a limit of 200, a text of 201 UTF-16 units keeps
    // 199 and gains "…"; if unit 199 is the first half of a pair it goes too, and 199 remain in
    // all. The limit must be at least 2, or at(keep - 1) would reach before the start.
    qsizetype keep = limit - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    text += QChar(0x2026);
    // Truncating keeps the old capacity, so without this a name cut from megabytes would go on
    // holding them.
    text.squeeze();
}

// Texts that are shown are cut where they are read: a name of megabytes
// would cost every list and label that draws it, and no person writes one.
// A name goes through the one name rule (no control, direction or
// line-break character, everything else kept); a longer text keeps its
// lines but no direction control can turn it round on screen.
void capName(QString& text)
{
    // Cutting comes first, so the cleaning only has to scan a bounded text.
    cap(text, DorPresetPack::maximumNameChars);
    text = ConsoleName::cleaned(text);
}

void capText(QString& text)
{
    cap(text, DorPresetPack::maximumTextChars);
    text = ShownText::neutralised(text);
}

// Changes the pack in place, so a pack that was read and is written again carries the cut texts.
// It runs as the last step of read(), when no check can refuse the pack any more.
void capTexts(DorPresetPack& pack)
{
    capName(pack.name);
    capName(pack.maker);
    capName(pack.version);
    capText(pack.description);
    for (DorPreset& preset : pack.presets) {
        capName(preset.name);
        capName(preset.category);
        capText(preset.summary);
        if (preset.why)
            capText(*preset.why);
    }
}

// The pack's own fields are decoded before the presets, so a fault there is the one reported. The
// format is only taken as text here; read() judges its value, the version and an empty list once
// the whole pack has decoded.
bool decodePack(Decoder& d, const QJsonValue& root, DorPresetPack& p)
{
    QJsonObject o;
    if (!(d.object(root, o)
          && d.string(o, kFormat, p.format)
          && d.integer(o, QStringLiteral("formatVersion"), p.formatVersion)
          && d.string(o, QStringLiteral("id"), p.id)
          && d.string(o, QStringLiteral("name"), p.name)
          && d.string(o, QStringLiteral("maker"), p.maker)
          && d.string(o, QStringLiteral("version"), p.version)
          && d.string(o, QStringLiteral("description"), p.description)))
        return false;
    QJsonValue presets;
    QJsonArray a;
    if (!d.member(o, QStringLiteral("presets"), presets))
        return false;
    d.push(QStringLiteral("presets"));
    if (!d.array(presets, a))
        return false;
    p.presets.clear();
    p.presets.reserve(size_t(a.size()));
    for (qsizetype i = 0; i < a.size(); ++i) {
        d.pushIndex(i);
        DorPreset preset;
        if (!decodePreset(d, a.at(i), preset))
            return false;
        p.presets.push_back(std::move(preset));
        d.pop();
    }
    // Back to the pack's level first: the license is a member beside "presets", not inside it.
    d.pop();
    return decodeLicense(d, o, p.license);
}

// An absent value leaves its key out instead of writing null. An empty text is still written, so
// the two stay apart when the file is read again.
template <class T>
void putOptional(QJsonObject& o, const QString& key, const std::optional<T>& v)
{
    if (v)
        o.insert(key, *v);
}

// The mirror of decodePreset(): a member added to one must be added to the other, or it is lost
// between saving and loading. The order of the inserts has no effect, as QJsonObject keeps its
// keys sorted.
QJsonObject encodePreset(const DorPreset& p)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), p.id);
    o.insert(QStringLiteral("name"), p.name);
    o.insert(QStringLiteral("category"), p.category);
    o.insert(QStringLiteral("summary"), p.summary);
    putOptional(o, QStringLiteral("why"), p.why);
    o.insert(QStringLiteral("sections"), QJsonArray::fromStringList(p.sections));
    o.insert(QStringLiteral("values"), PresetJson::toJson(p.values));
    // Notes that are present but empty are written as an empty object, which keeps them apart from
    // absent notes.
    if (p.notes) {
        QJsonObject notes;
        for (const auto& [k, text] : *p.notes)
            notes.insert(k, text);
        o.insert(QStringLiteral("notes"), notes);
    }
    putOptional(o, QStringLiteral("stereo"), p.stereo);
    if (p.scene) {
        QJsonArray channels;
        for (const DorSceneLayout::Channel& c : p.scene->channels) {
            QJsonObject co;
            co.insert(QStringLiteral("channel"), c.channel);
            putOptional(co, QStringLiteral("name"), c.name);
            putOptional(co, QStringLiteral("color"), c.color);
            putOptional(co, QStringLiteral("preset"), c.preset);
            if (c.sends)
                co.insert(QStringLiteral("sends"), PresetJson::toJson(*c.sends));
            channels.append(co);
        }
        o.insert(QStringLiteral("scene"), QJsonObject{{QStringLiteral("channels"), channels}});
    }
    putOptional(o, QStringLiteral("preserveLevels"), p.preserveLevels);
    return o;
}

// A text from the file cut for a message: a name of any length stays
// one readable line.
QString shortened(const QString& text)
{
    constexpr qsizetype longest = 60;
    if (text.size() <= longest)
        return text;
    // The same rule as in cap(), on a copy: a text of 61 units becomes 59 and "…", or 58 and "…"
    // when the cut would split a surrogate pair.
    qsizetype n = longest - 1;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QChar(0x2026);
}

// The decoding failure, naming the preset and the value it stopped at
// when it stopped inside one.
DorPresetPack::ReadError whereItFailed(const QJsonValue& root, const PresetJson::DecodeError& error)
{
    const QStringList& path = error.path;
    const QString indexMark = QStringLiteral("Index ");
    // Any other path stopped in the pack's own fields, in the license or at the presets array as a
    // whole, so there is no preset to name.
    if (path.size() < 2 || path[0] != QStringLiteral("presets") || !path[1].startsWith(indexMark))
        return DorPresetPack::ReadError::notJSON(error.shortDescription());
    bool ok = false;
    // An array step stands in the path as "Index 2"; the number behind the mark counts from 0.
    const qsizetype index = path[1].mid(indexMark.size()).toLongLong(&ok);
    if (!ok)
        return DorPresetPack::ReadError::notJSON(error.shortDescription());
    // Looked up in the raw JSON, because the preset that failed never reached the pack. A step
    // that meets the wrong type gives an empty or undefined value instead of failing, so even a
    // preset that is no object gets through here and is then called by its number: index 2 becomes
    // "#3". A blank name counts as none.
    const QJsonValue name = root.toObject().value(QStringLiteral("presets")).toArray().at(index).toObject().value(QStringLiteral("name"));
    const QString preset = name.isString() && !name.toString().trimmed().isEmpty() ? shortened(name.toString())
                                                                                  : QStringLiteral("#") + QString::number(index + 1);
    QString value;
    QString text;
    // The path reads "presets", index, "values", key, so the fourth part is the key of the bad
    // value. A fault in another member, such as the notes, names the preset alone.
    if (path.size() >= 4 && path[2] == QStringLiteral("values")) {
        value = shortened(path[3]);
        // The value as the file writes it: a text in quotes, anything else
        // as its JSON.
        const QJsonValue written = root.toObject()
                                       .value(QStringLiteral("presets"))
                                       .toArray()
                                       .at(index)
                                       .toObject()
                                       .value(QStringLiteral("values"))
                                       .toObject()
                                       .value(path[3]);
        if (written.isString()) {
            text = QStringLiteral("“") + shortened(written.toString()) + QStringLiteral("”");
        } else if (!written.isUndefined()) {
            // QJsonDocument takes only an array or an object, so the value is wrapped in an array
            // and the two brackets are cut off again: [true] becomes true. A key that is not in
            // the file leaves text empty, and description() then uses its shorter sentence.
            const QByteArray json = QJsonDocument(QJsonArray { written }).toJson(QJsonDocument::Compact);
            text = shortened(QString::fromUtf8(json.mid(1, json.size() - 2)));
        }
    }
    return DorPresetPack::ReadError::notJSON(error.shortDescription(), preset, value, text);
}

} // namespace

// The checks run from the most basic to the most specific: syntax, structure, format name,
// version, presets. The first that fails decides the message, so a later one may rely on those
// before it. allowingEmpty lifts only the last.
DorExpected<DorPresetPack, DorPresetPack::ReadError> DorPresetPack::read(const QByteArray& bytes, bool allowingEmpty)
{
    PresetJson::DecodeError parseError;
    const std::optional<QJsonValue> root = PresetJson::parse(bytes, &parseError);
    if (!root)
        return ReadError::notJSON(parseError.shortDescription());

    Decoder d;
    DorPresetPack pack;
    if (!decodePack(d, *root, pack)) {
        // Any JSON object that does not call itself a preset file is "not a preset",
        // however broken the rest of it is.
        if (root->isObject()) {
            const QJsonValue format = root->toObject().value(kFormat);
            if (!format.isString() || format.toString() != formatName)
                return ReadError::notPreset();
        }
        return whereItFailed(*root, d.error());
    }
    if (pack.format != formatName)
        return ReadError::notPreset();
    // Only a higher number is refused: with 1 as the current version, 2 gives newer(2), while 1 or
    // less passes and stays in the pack as read.
    if (pack.formatVersion > currentFormatVersion)
        return ReadError::newer(pack.formatVersion);
    if (pack.presets.empty() && !allowingEmpty)
        return ReadError::empty();
    capTexts(pack);
    return pack;
}

// The size limit goes to the file reader, so an oversized file is refused before any JSON work.
// Bytes that arrive are judged by read() alone.
DorExpected<DorPresetPack, DorPresetPack::ReadError> DorPresetPack::readFile(const QString& path, bool allowingEmpty)
{
    const RegularFile::Read file = RegularFile::read(path, maximumFileBytes);
    switch (file.refusal) {
    case RegularFile::Refusal::none:
        return read(file.bytes, allowingEmpty);
    case RegularFile::Refusal::notRegular:
        return ReadError::file(ReadError::Kind::notRegular);
    case RegularFile::Refusal::tooLarge:
        return ReadError::file(ReadError::Kind::tooLarge);
    // A missing file gets the same answer as an unreadable one, through the return behind the
    // switch.
    case RegularFile::Refusal::missing:
    case RegularFile::Refusal::unreadable:
        break;
    }
    return ReadError::file(ReadError::Kind::unreadable);
}

// Format and version are written as the pack holds them, not reset to the current ones. Nothing is
// checked or cut here; the one failure comes from the JSON writer, and its text is handed on in
// WriteError.
DorExpected<QByteArray, DorPresetPack::WriteError> DorPresetPack::data() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), format);
    o.insert(QStringLiteral("formatVersion"), formatVersion);
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("maker"), maker);
    o.insert(QStringLiteral("version"), version);
    o.insert(QStringLiteral("description"), description);
    QJsonArray list;
    for (const DorPreset& p : presets)
        list.append(encodePreset(p));
    o.insert(QStringLiteral("presets"), list);
    if (license) {
        QJsonObject lo;
        putOptional(lo, QStringLiteral("packId"), license->packId);
        putOptional(lo, QStringLiteral("purchaseToken"), license->purchaseToken);
        putOptional(lo, QStringLiteral("signature"), license->signature);
        putOptional(lo, QStringLiteral("account"), license->account);
        o.insert(QStringLiteral("license"), lo);
    }
    QString error;
    std::optional<QByteArray> bytes = PresetJson::write(o, &error);
    if (!bytes)
        return WriteError{error};
    // Dereferencing the moved optional gives an rvalue, so the bytes are moved into the result and
    // not copied.
    return *std::move(bytes);
}
