/*
 * Checks a store that collects fader geometries and writes them as indented JSON. A record is kept
 * under "device:address", and a write puts everything held so far into "<name>.geometry.json" in
 * the given folder. The store adds up between writes, so the order of record and write calls
 * decides what a file contains. Real temporary folders are used, and the text is compared byte for
 * byte.
 */
#include "controls/FaderGeometryAudit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Only width and travel vary; the fixed numbers come back in the expected JSON, so a change here
// must be made there too.
FaderGeo geoOf(double w, double travel)
{
    FaderGeo g;
    g.w = w;
    g.h = 320;
    g.capW = 34;
    g.capH = 56.5;
    g.top = 28;
    g.travel = travel;
    g.trackX = 23;
    return g;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    // A file that can't be opened reads as empty, so a missing file fails the comparison instead
    // of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FaderGeometryAudit, OnOnlyForExactlyOne)
{
    EXPECT_TRUE(FaderGeometryAudit::switchedOn(QByteArray("1")));
    // The match is on the exact byte "1": unset, empty, padded and truthy-looking values all leave
    // the switch off.
    for (const std::optional<QByteArray>& off : std::initializer_list<std::optional<QByteArray>> {
             std::nullopt, QByteArray(""), QByteArray("0"), QByteArray("true"), QByteArray("01"), QByteArray(" 1"),
             QByteArray("1 ") })
        EXPECT_FALSE(FaderGeometryAudit::switchedOn(off)) << (off ? off->constData() : "unset");
}

TEST(FaderGeometryAudit, FileHoldsEverythingRecordedSortedWithSlashesEscaped)
{
    QTemporaryDir dir;
    FaderGeometryAudit::Store store(true);
    // Nothing recorded yet: no file.
    store.write(dir.path(), QStringLiteral("Empty"));
    // The empty address makes this record count for nothing, so the second write still has nothing
    // to save.
    store.record(QStringLiteral("XR18"), std::nullopt, geoOf(60, 200)); // no meter strip: never kept
    store.write(dir.path(), QStringLiteral("Empty"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Empty.geometry.json"))));

    store.record(QStringLiteral("XR18"), QStringLiteral("/ch/02"), geoOf(60, 200));
    store.record(QStringLiteral("XR18"), QStringLiteral("/ch/01"), geoOf(50, 180));
    store.record(QStringLiteral("XR18"), QStringLiteral("/ch/01"), geoOf(61.5, 190)); // the last report wins
    store.write(dir.path(), QStringLiteral("Mixer"));
    const QByteArray first = read(dir.filePath(QStringLiteral("Mixer.geometry.json")));
    EXPECT_EQ(first,
              "{\n"
              "    \"XR18:\\/ch\\/01\": {\n"
              "        \"capHeight\": 56.5,\n"
              "        \"capWidth\": 34,\n"
              "        \"height\": 320,\n"
              "        \"top\": 28,\n"
              "        \"trackX\": 23,\n"
              "        \"travel\": 190,\n"
              "        \"width\": 61.5\n"
              "    },\n"
              "    \"XR18:\\/ch\\/02\": {\n"
              "        \"capHeight\": 56.5,\n"
              "        \"capWidth\": 34,\n"
              "        \"height\": 320,\n"
              "        \"top\": 28,\n"
              "        \"trackX\": 23,\n"
              "        \"travel\": 200,\n"
              "        \"width\": 60\n"
              "    }\n"
              "}\n");

    // A later file keeps what the earlier one held, plus what came since.
    store.record(QStringLiteral("X32"), QStringLiteral("/bus/01"), geoOf(40, 150));
    store.write(dir.path(), QStringLiteral("Sends"));
    // Parsed keys come back sorted whatever the file's order, so this checks which entries exist;
    // the byte comparison above covers the order.
    const QJsonObject second = QJsonDocument::fromJson(read(dir.filePath(QStringLiteral("Sends.geometry.json")))).object();
    EXPECT_EQ(second.keys(), (QStringList { "X32:/bus/01", "XR18:/ch/01", "XR18:/ch/02" }));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("Mixer.geometry.json"))), first);

    // A folder that does not exist: no file, no complaint.
    store.write(dir.filePath(QStringLiteral("missing")), QStringLiteral("Main"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/Main.geometry.json"))));
}

TEST(FaderGeometryAudit, SwitchedOffKeepsAndWritesNothing)
{
    QTemporaryDir dir;
    FaderGeometryAudit::Store store(false);
    store.record(QStringLiteral("XR18"), QStringLiteral("/ch/01"), geoOf(60, 200));
    store.write(dir.path(), QStringLiteral("Mixer"));
    // Shows that record itself drops the geometry, not just that write skips the file.
    EXPECT_TRUE(store.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
