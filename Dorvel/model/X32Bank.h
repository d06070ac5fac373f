#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <vector>

class MixerModel;
struct MixerProfile;
class Strip;

// The bank an X32-family console's strip row shows: a DCA spill, a user
// bank, or one of the six fixed banks. Two banks are equal when their kind
// and number are equal (the number only means something for dca and user).
struct X32Bank {
    enum class Kind : uint8_t { dca, user, ch1_32, ch1_16dca, ch17_32dca, auxFX, busMtx, all };

    Kind kind = Kind::ch1_32;
    int64_t number = 0;

    static X32Bank dca(int64_t n) { return { Kind::dca, n }; }
    static X32Bank user(int64_t n) { return { Kind::user, n }; }
    static X32Bank ch1_32() { return { Kind::ch1_32, 0 }; }
    static X32Bank ch1_16dca() { return { Kind::ch1_16dca, 0 }; }
    static X32Bank ch17_32dca() { return { Kind::ch17_32dca, 0 }; }
    static X32Bank auxFX() { return { Kind::auxFX, 0 }; }
    static X32Bank busMtx() { return { Kind::busMtx, 0 }; }
    static X32Bank all() { return { Kind::all, 0 }; }

    // The six banks without a number, in key order.
    static const std::vector<X32Bank>& fixed();

    bool hasNumber() const { return kind == Kind::dca || kind == Kind::user; }

    // The key caption ("1-32", "1-16\nDCA", "User 2", "3").
    QString title() const;
    // What the bank shows, in the user's language.
    QString help() const;
    // The bank's name in workspace files and screenshot names ("1-16DCA",
    // "User1", "DCA3").
    QString file() const;
    // The bank a stored slug names: a fixed bank's slug on any console,
    // "User1"/"User2", "DCA" and one of the profile's DCA numbers; anything
    // else (letter case counts) is the "1-32" bank.
    static X32Bank saved(const QString& file, const MixerProfile& profile);
    // The strips of the bank on the model's console, in display order. The
    // DCA spill reads each candidate's "/grp/dca" cell (observed; a cell is
    // made for an address never heard).
    std::vector<Strip> strips(MixerModel& model) const;

    friend bool operator==(const X32Bank& a, const X32Bank& b)
    {
        return a.kind == b.kind && (!a.hasNumber() || a.number == b.number);
    }
};

inline size_t qHash(const X32Bank& bank, size_t seed = 0)
{
    return qHashMulti(seed, int(bank.kind), bank.hasNumber() ? bank.number : 0);
}
