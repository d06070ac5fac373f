#pragma once

#include "osc/OSC.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The console's own scenes (100 in its show file) and its four preset
// libraries, as fixed addresses and address builders.
namespace X32 {

constexpr int sceneCount = 100;

QString sceneLoad();    // "/-action/goscene": loads the scene whose index is written
QString sceneCurrent(); // "/-show/prepos/current": index of the current scene
// Command addresses: first argument what ("scene" or a library's command
// word), second its 0-based index.
QString sceneSave();    // "/save"
QString sceneDelete();  // "/delete"
QString load();         // "/load"

// Safe mask of scene `scene` (numbered from 1; the console counts from 000).
QString sceneSafes(int64_t scene);
// (bit, name) of the safe mask bits.
const std::vector<std::pair<int, QString>>& safeBits();

// Whether the console's current-item index counts scenes: the show-control
// preference is present and 1 ("SCENES").
bool currentIsScene(std::optional<int64_t> showControl);

// One of the four preset libraries.
class Lib {
public:
    enum Case : uint8_t { ch, fx, r, mon };

    constexpr Lib(Case c) : case_(c) {}

    static constexpr int count = 100;
    static QList<Lib> allCases();
    // The library whose folder name is `rawValue` ("ch", "fx", "r", "mon").
    static std::optional<Lib> init(QStringView rawValue);

    Case value() const { return case_; }
    QString rawValue() const;
    QString title() const;
    // The word naming the library in "/save", "/delete" and "/load".
    QString command() const;

    // "/-libs/<raw>/NNN/<field>", NNN the entry number itself (from 001).
    QString path(int64_t entry, QStringView field) const;
    QString name(int64_t entry) const;
    QString hasData(int64_t entry) const;
    QString flags(int64_t entry) const;
    // name, hasdata (and flags for the channel library) of one entry.
    QStringList entryAddresses(int64_t entry) const;
    // The same of entries 1...100.
    QStringList addresses() const;

    friend bool operator==(Lib a, Lib b) { return a.case_ == b.case_; }

private:
    Case case_;
};

// The arguments of "/load", "/save" and "/delete" for entry `entry` (from 1)
// of `lib`; the console counts entries from 0. What is acted on: the
// channel library's strip by its select index (none: the console's own
// choice) with, on load, the recall scope mask; the effects library's FX
// slot (from 1); the other two libraries take nothing more.
OSC::Args libLoadArgs(Lib lib, int64_t entry, std::optional<int64_t> select, int scopeMask, int fxSlot);
OSC::Args libSaveArgs(Lib lib, int64_t entry, const QString& name, std::optional<int64_t> select, int fxSlot);
OSC::Args libDeleteArgs(Lib lib, int64_t entry);
// What the console's answer to a "/save" or "/delete" of `lib` says: true
// done, false refused; none when the answer is about something else.
std::optional<bool> libAnswer(Lib lib, const OSC::Args& args);

// Parts of a channel preset, in the order the channel library sheet shows them.
QStringList libChanScope();
// Names of the bits of a channel-library entry's "flags" value, bit 0 first.
QStringList libChanFlags();

} // namespace X32
