// The ".dorvel" format: value records, sorted pretty output, the reading
// contract, the size limit and the proposed file name.
#include "HostileFiles.h"

#include "state/StateFileFormat.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Outcome = StateFileFormat::Read::Outcome;

// A record has a kind letter under "t" and the value under "v". Each storable kind is checked as
// an object, and the numbers also as text, because the way a number is printed decides whether it
// reads back as the same value.
TEST(StateFileFormat, RecordsKeepTheKindAndTheExactFloat)
{
    const auto f = StateFileFormat::record(OSC::Arg::f(0.5f));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->value(QLatin1String("t")).toString(), QStringLiteral("f"));
    EXPECT_EQ(f->value(QLatin1String("v")).toDouble(), 0.5);

    const auto tenth = StateFileFormat::record(OSC::Arg::f(0.1f));
    ASSERT_TRUE(tenth);
    EXPECT_EQ(tenth->value(QLatin1String("v")).toDouble(), double(0.1f));
    // The printed digits are those of the widened float. Writing plain 0.1 would look tidier, but
    // it would be a different double from the one in the record.
    const QByteArray text = StateFileFormat::serialise(QJsonObject { { QStringLiteral("x"), *tenth } });
    EXPECT_TRUE(text.contains("0.10000000149011612")) << text.toStdString();

    const auto i = StateFileFormat::record(OSC::Arg::i(-7));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->value(QLatin1String("t")).toString(), QStringLiteral("i"));
    // Keys are sorted, so "v" is the last entry of the record and has no comma after it. That is
    // why the number can be expected directly before the line break; the check after it rules out
    // a fraction such as "-7.0".
    const QByteArray itext = StateFileFormat::serialise(*i);
    EXPECT_TRUE(itext.contains("-7\n")) << itext.toStdString();
    EXPECT_FALSE(itext.contains("-7.")) << itext.toStdString();

    const auto s = StateFileFormat::record(OSC::Arg::s(QStringLiteral("보컬")));
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (QJsonObject { { QStringLiteral("t"), QStringLiteral("s") }, { QStringLiteral("v"), QStringLiteral("보컬") } }));

    // JSON has no way to write NaN or either infinity, and a blob has no kind letter. The result
    // is no record at all, so a caller must leave the address out.
    for (const OSC::Arg& none : { OSC::Arg::f(std::numeric_limits<float>::quiet_NaN()),
                                  OSC::Arg::f(std::numeric_limits<float>::infinity()),
                                  OSC::Arg::f(-std::numeric_limits<float>::infinity()), OSC::Arg::b("xyz") })
        EXPECT_FALSE(StateFileFormat::record(none));
}

TEST(StateFileFormat, OutputIsPrettyWithSortedKeysAtEveryLevelAndReadableText)
{
    QJsonObject inner;
    // The keys go in against the alphabet, "zeta" before "alpha" and "values" before "format", so
    // sorted output cannot be a leftover of the order of insertion.
    inner.insert(QStringLiteral("zeta"), 1);
    inner.insert(QStringLiteral("alpha"), QStringLiteral("보컬"));
    QJsonObject doc;
    doc.insert(QStringLiteral("values"), inner);
    doc.insert(QStringLiteral("format"), StateFileFormat::format);
    const QByteArray text = StateFileFormat::serialise(doc);
    EXPECT_LT(text.indexOf("\"format\""), text.indexOf("\"values\""));
    EXPECT_LT(text.indexOf("\"alpha\""), text.indexOf("\"zeta\""));
    // Two nested objects with two keys each take seven lines when indented, while compact output
    // would have no line break at all. The bound leaves room for small changes in layout.
    EXPECT_GT(text.count('\n'), 4);
    EXPECT_TRUE(text.contains(QStringLiteral("보컬").toUtf8())) << "Korean stays readable";
}

TEST(StateFileFormat, TheDocumentCarriesFormatVersionAndUTCTime)
{
    // The time carries 450 milliseconds, which must not show up: the expected text ends at whole
    // seconds with a "Z" for UTC.
    const QDateTime at(QDate(2024, 3, 9), QTime(21, 5, 7, 450), Qt::UTC);
    const QJsonObject doc = StateFileFormat::document(QJsonObject {}, QJsonObject {}, at);
    EXPECT_EQ(doc.value(QLatin1String("format")).toString(), QStringLiteral("dorvel-state"));
    EXPECT_EQ(doc.value(QLatin1String("version")).toInteger(), 1);
    EXPECT_EQ(doc.value(QLatin1String("savedAt")).toString(), QStringLiteral("2024-03-09T21:05:07Z"));
    // Both objects are passed in empty and must still be written as objects, because a file
    // without a "values" object is refused when it is read.
    EXPECT_TRUE(doc.value(QLatin1String("mixer")).isObject());
    EXPECT_TRUE(doc.value(QLatin1String("values")).isObject());
}

TEST(StateFileFormat, ReadingContract)
{
    struct Case {
        const char* text;
        Outcome outcome;
        int64_t version;
    };
    // Only a whole number above 1 makes a file newer. A missing version, 0, the text "2" and 1.5
    // are all read as version 1. "values" must be an object, so an array or a missing key is
    // refused, as are a wrapped document, one that lacks its last brace and empty input.
    const Case cases[] = {
        { R"({"format": "dorvel-state", "values": {}})", Outcome::ok, 1 },
        { R"({"format": "dorvel-state", "version": 1, "values": {}})", Outcome::ok, 1 },
        { R"({"format": "dorvel-state", "version": 0, "values": {}})", Outcome::ok, 1 },
        { R"({"format": "dorvel-state", "version": "2", "values": {}})", Outcome::ok, 1 },
        { R"({"format": "dorvel-state", "version": 1.5, "values": {}})", Outcome::ok, 1 },
        { R"({"format": "dorvel-state", "version": 2, "values": {}})", Outcome::newer, 2 },
        { R"({"format": "dorvel-state", "version": 17, "values": {}, "extra": [1]})", Outcome::newer, 17 },
        { R"({"format": "dorvel-state", "values": []})", Outcome::notState, 1 },
        { R"({"format": "dorvel-state"})", Outcome::notState, 1 },
        { R"({"format": "other", "values": {}})", Outcome::notState, 1 },
        { R"([{"format": "dorvel-state", "values": {}}])", Outcome::notState, 1 },
        { R"({"format": "dorvel-state", "values": {})", Outcome::notState, 1 },
        { "", Outcome::notState, 1 },
    };
    for (const Case& c : cases) {
        const StateFileFormat::Read r = StateFileFormat::read(QByteArray(c.text));
        EXPECT_EQ(r.outcome, c.outcome) << c.text;
        // The version is compared for newer files alone; in the other rows that column has no
        // effect.
        if (c.outcome == Outcome::newer) {
            EXPECT_EQ(r.fileVersion, c.version) << c.text;
        }
    }
}

TEST(StateFileFormat, EveryClassOfFileIsReadOrRefusedWithItsReason)
{
    using Reason = StateFileFormat::Read::Reason;
    HostileFiles files;
    // This one good document is also the basis of the oversized and the truncated file, so those
    // two differ from a readable file in just the one property under test.
    const QByteArray valid = R"({"format": "dorvel-state", "values": {"/ch/01/mix/fader": {"t": "f", "v": 0.5}}})";
    // One character beyond the limit. The letter is plain ASCII, so the conversion to Latin-1
    // below keeps the length.
    const QString longModel = QString(StateFileFormat::maximumIdentityChars + 1, QLatin1Char('X'));
    struct Case {
        const char* name;
        QString path;
        Outcome outcome;
        Reason reason;
    };
    // The oversized file only has spaces added, which JSON allows at the end, so size is the sole
    // reason to refuse it. The truncated one stops after 30 bytes, inside the key "values". The
    // two files with channel 17 differ only in the model: without one the outcome is unknownModel,
    // with X32 it is read.
    const Case cases[] = {
        { "missing", files.missing(), Outcome::notState, Reason::missing },
        { "folder", files.folder(), Outcome::notState, Reason::notRegular },
        { "endless device", HostileFiles::endless(), Outcome::notState, Reason::notRegular },
        { "100 MB", files.huge(), Outcome::notState, Reason::tooLarge },
        { "just over the limit", files.bytes(QStringLiteral("big"), valid + QByteArray(int(StateFileFormat::maximumBytes), ' ')),
          Outcome::notState, Reason::tooLarge },
        { "empty", files.bytes(QStringLiteral("empty"), {}), Outcome::notState, Reason::damaged },
        { "truncated", files.bytes(QStringLiteral("cut"), valid.left(30)), Outcome::notState, Reason::damaged },
        { "other format", files.bytes(QStringLiteral("other"), R"({"format": "other", "values": {}})"),
          Outcome::notState, Reason::otherFormat },
        { "model text too long",
          files.bytes(QStringLiteral("long"), R"({"format": "dorvel-state", "values": {}, "mixer": {"model": ")"
                                                   + longModel.toLatin1() + R"("}})"),
          Outcome::notState, Reason::identityTooLong },
        { "X32 values without a model",
          files.bytes(QStringLiteral("x32"), R"({"format": "dorvel-state", "values": {"/ch/17/mix/fader": {"t": "f", "v": 0.5}}})"),
          Outcome::unknownModel, Reason::none },
        { "X32 values with their model",
          files.bytes(QStringLiteral("x32model"), R"({"format": "dorvel-state", "mixer": {"model": "X32"},)"
                                                       R"( "values": {"/ch/17/mix/fader": {"t": "f", "v": 0.5}}})"),
          Outcome::ok, Reason::none },
        { "newer", files.bytes(QStringLiteral("newer"), R"({"format": "dorvel-state", "version": 2, "values": {}})"),
          Outcome::newer, Reason::none },
        { "valid", files.bytes(QStringLiteral("ok"), valid), Outcome::ok, Reason::none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateFileFormat::Read r = StateFileFormat::readFile(c.path);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.reason, c.reason);
        // A refused file must have a text to show for its reason. The other outcomes carry no
        // reason, so nothing is asked of their text.
        if (c.outcome == Outcome::notState) {
            EXPECT_FALSE(StateFileFormat::reasonText(r.reason).isEmpty());
        }
    }

    // A FIFO is refused at once: nothing waits for a writer.
    const QString fifo = files.fifo();
    // Opening a FIFO for reading normally blocks until something opens it for writing. The time
    // limit turns such a wait into a failure instead of a test run that hangs.
    HostileFiles::withinTime(fifo, [&] {
        const StateFileFormat::Read r = StateFileFormat::readFile(fifo);
        EXPECT_EQ(r.outcome, Outcome::notState);
        EXPECT_EQ(r.reason, Reason::notRegular);
    });
}

TEST(StateFileFormat, ProposedNamesAreSafeFileNames)
{
    // Built in local time, so the expected "0705" holds in whatever time zone the test runs.
    const QDateTime at(QDate(2024, 3, 9), QTime(7, 5), Qt::LocalTime);
    struct Case {
        QString base;
        QString expected;
    };
    // Slashes and backslashes become hyphens, leading dots go, and control and direction
    // characters vanish. "../../etc" thus becomes "-..-etc": just the dots at the very start are
    // removed. The fallback is chosen after this cleaning, which is why "..." and a base of
    // control characters end up as XR18 just like an empty one.
    const Case cases[] = {
        { QStringLiteral("FOH/Main"), QStringLiteral("FOH-Main-20240309-0705.dorvel") },
        { QStringLiteral("Stage\\Left"), QStringLiteral("Stage-Left-20240309-0705.dorvel") },
        { QStringLiteral("..hidden"), QStringLiteral("hidden-20240309-0705.dorvel") },
        { QStringLiteral("../../etc"), QStringLiteral("-..-etc-20240309-0705.dorvel") },
        { QStringLiteral("A\nB\tC") + QChar(0x202E) + QChar(0), QStringLiteral("ABC-20240309-0705.dorvel") },
        { QStringLiteral("보컬 믹서"), QStringLiteral("보컬 믹서-20240309-0705.dorvel") },
        { QString(), QStringLiteral("XR18-20240309-0705.dorvel") },
        { QStringLiteral("..."), QStringLiteral("XR18-20240309-0705.dorvel") },
        { QStringLiteral("\u0001\u0002"), QStringLiteral("XR18-20240309-0705.dorvel") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateFileFormat::proposedName(c.base, QStringLiteral("XR18"), at), c.expected)
            << c.base.toStdString();
}

} // namespace
