// The preset readers given every class of path a user can hand them: each
// is read (with its count of presets) or refused at once with one sentence
// saying why.
#include "TestPaths.h"
#include "HostileFiles.h"

#include "presets/DorBuiltinPresets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A test file that will not open is reported under its name without stopping the caller, which
// goes on with empty bytes: an ASSERT cannot stand in a function that returns a value.
QByteArray presetData(const char* name)
{
    QFile f(DORVEL_TEST_DATA + QStringLiteral("/presets/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// `valid` with one more preset, named `name`, whose fader value is a list.
QByteArray withOddValue(const QByteArray& valid, const QString& name)
{
    // The Qt JSON getters hand out copies, so each changed level is written back: values into the
    // preset, the preset into the list, the list into the pack. Without one of these inserts the
    // change is lost.
    QJsonObject pack = QJsonDocument::fromJson(valid).object();
    QJsonArray presets = pack.value(QStringLiteral("presets")).toArray();
    QJsonObject odd = presets.at(0).toObject();
    odd.insert(QStringLiteral("id"), QStringLiteral("odd"));
    odd.insert(QStringLiteral("name"), name);
    QJsonObject values = odd.value(QStringLiteral("values")).toObject();
    values.insert(QStringLiteral("/ch/01/mix/fader"), QJsonArray { 1 });
    odd.insert(QStringLiteral("values"), values);
    presets.append(odd);
    pack.insert(QStringLiteral("presets"), presets);
    return QJsonDocument(pack).toJson();
}

// One sentence in the user's language: no decoder English, no stray space.
void expectSentence(const QString& text)
{
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.startsWith(QLatin1Char(' '))) << text.toStdString();
    // Words that a JSON decoder's own messages would bring in; finding one means such a message
    // leaked into the text shown to the user.
    for (const char* english : { "JSON", "Expected", "given data", "offset", "Index" })
        EXPECT_FALSE(text.contains(QLatin1String(english))) << text.toStdString();
}

// A refusal is checked by its kind and by the whole sentence, so a change of wording in the reader
// has to be made here too.
TEST(PresetFileClasses, APackIsReadOrRefusedWithItsReason)
{
    using Kind = DorPresetPack::ReadError::Kind;
    HostileFiles files;
    const QByteArray valid = presetData("valid.dorvelpreset");
    struct Case {
        const char* name;
        QString path;
        std::optional<Kind> refusal; // none: read
        QString reason;
    };
    // Padding the valid pack with maximumFileBytes spaces puts it over the limit by its own length
    // while it stays well-formed JSON, so size is the one ground for refusal. The long name is
    // quoted as 59 characters and an ellipsis, 60 in all. The unnamed preset is called #3 because
    // withOddValue appends it behind the two of the valid file, counting from one.
    const Case cases[] = {
        { "missing", files.missing(), Kind::unreadable, QStringLiteral("프리셋 파일을 읽을 수 없습니다.") },
        { "folder", files.folder(), Kind::notRegular, QStringLiteral("폴더 · 장치 · 파이프는 프리셋 파일로 열지 않습니다.") },
        { "endless device", HostileFiles::endless(), Kind::notRegular,
          QStringLiteral("폴더 · 장치 · 파이프는 프리셋 파일로 열지 않습니다.") },
        { "100 MB", files.huge(), Kind::tooLarge, QStringLiteral("프리셋 파일이 너무 큽니다(최대 4 MiB).") },
        { "just over 4 MiB",
          files.bytes(QStringLiteral("padded"), valid + QByteArray(int(DorPresetPack::maximumFileBytes), ' ')),
          Kind::tooLarge, QStringLiteral("프리셋 파일이 너무 큽니다(최대 4 MiB).") },
        { "empty", files.bytes(QStringLiteral("empty"), {}), Kind::notJSON,
          QStringLiteral("프리셋 파일이 손상되어 읽지 못했습니다.") },
        { "truncated", files.bytes(QStringLiteral("cut"), valid.left(valid.size() / 2)), Kind::notJSON,
          QStringLiteral("프리셋 파일이 손상되어 읽지 못했습니다.") },
        { "a value of the wrong kind", files.bytes(QStringLiteral("null"), presetData("null-value.dorvelpreset")),
          Kind::notJSON, QStringLiteral("프리셋 “p”의 값 /gate/on(null)을(를) 읽을 수 없어 파일을 열지 않았습니다.") },
        { "an odd value in a preset with a 100,000-character name",
          files.bytes(QStringLiteral("odd"), withOddValue(valid, QString(100000, QLatin1Char('n')))), Kind::notJSON,
          QStringLiteral("프리셋 “") + QString(59, QLatin1Char('n')) + QChar(0x2026)
              + QStringLiteral("”의 값 /ch/01/mix/fader([1])을(를) 읽을 수 없어 파일을 열지 않았습니다.") },
        { "an odd value in a preset with no name", files.bytes(QStringLiteral("unnamed"), withOddValue(valid, QString())),
          Kind::notJSON, QStringLiteral("프리셋 “#3”의 값 /ch/01/mix/fader([1])을(를) 읽을 수 없어 파일을 열지 않았습니다.") },
        { "another format", files.bytes(QStringLiteral("other"), presetData("format-other.dorvelpreset")),
          Kind::notPreset, QStringLiteral("Dorvel 프리셋 파일(.dorvelpreset)이 아닙니다") },
        { "valid", files.bytes(QStringLiteral("valid"), valid), std::nullopt, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pack = DorBuiltinPresets::readChannels(c.path);
        if (!c.refusal) {
            ASSERT_TRUE(pack.hasValue()) << pack.error().description().toStdString();
            EXPECT_FALSE(pack->presets.empty());
            continue;
        }
        // The error is read after this check. An ASSERT ends the whole test, so the rows behind a
        // failing one are not tried.
        ASSERT_FALSE(pack.hasValue());
        EXPECT_EQ(pack.error().kind, *c.refusal);
        EXPECT_EQ(pack.error().description().toStdString(), c.reason.toStdString());
        expectSentence(pack.error().description());
        // loadChannels must turn down the same path, giving no value where readChannels gives the
        // reason.
        EXPECT_FALSE(DorBuiltinPresets::loadChannels(c.path).has_value());
    }

    const QString fifo = files.fifo();
    // Opening a pipe for reading normally waits until someone opens it for writing, so a reader
    // that opened before checking the kind of file could hang here. That is why the pipe is kept
    // out of the table and read inside withinTime.
    HostileFiles::withinTime(fifo, [&] {
        const auto pack = DorBuiltinPresets::readChannels(fifo);
        ASSERT_FALSE(pack.hasValue());
        EXPECT_EQ(pack.error().kind, Kind::notRegular);
    });
}

// The effects list goes through much the same classes of path, but its error is the sentence
// itself, with no kind beside it, so the wording alone tells a damaged file from a device or one
// that is too large.
TEST(PresetFileClasses, AnFXListIsReadOrRefusedWithItsReason)
{
    HostileFiles files;
    const QByteArray valid = presetData("fx-valid.json");
    const QString damaged = QStringLiteral("FX 프리셋 파일이 손상되어 읽지 못했습니다.");
    const QString device = QStringLiteral("폴더 · 장치 · 파이프는 FX 프리셋 파일로 열지 않습니다.");
    const QString large = QStringLiteral("FX 프리셋 파일이 너무 큽니다(최대 4 MiB).");
    struct Case {
        const char* name;
        QString path;
        QString reason; // empty: read
        size_t count;
    };
    // A broken preset is not skipped: the list is refused with the same sentence as an empty or
    // half-length file.
    const Case cases[] = {
        { "missing", files.missing(), QStringLiteral("FX 프리셋 파일을 읽을 수 없습니다."), 0 },
        { "folder", files.folder(), device, 0 },
        { "endless device", HostileFiles::endless(), device, 0 },
        { "100 MB", files.huge(), large, 0 },
        { "empty", files.bytes(QStringLiteral("empty"), {}), damaged, 0 },
        { "truncated", files.bytes(QStringLiteral("cut"), valid.left(valid.size() / 2)), damaged, 0 },
        { "one broken preset", files.bytes(QStringLiteral("broken"), presetData("fx-broken.json")), damaged, 0 },
        { "valid", files.bytes(QStringLiteral("valid"), valid), {}, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = DorBuiltinPresets::readEffects(c.path);
        if (c.reason.isEmpty()) {
            ASSERT_TRUE(list.hasValue()) << list.error().toStdString();
            EXPECT_EQ(list->size(), c.count);
            continue;
        }
        ASSERT_FALSE(list.hasValue());
        EXPECT_EQ(list.error(), c.reason);
        expectSentence(list.error());
        // loadEffects has no way to give a reason, so a refusal shows as an empty list.
        EXPECT_TRUE(DorBuiltinPresets::loadEffects(c.path).empty());
    }

    const QString fifo = files.fifo();
    HostileFiles::withinTime(fifo, [&] { EXPECT_EQ(DorBuiltinPresets::readEffects(fifo).error(), device); });
}

} // namespace
