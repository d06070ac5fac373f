#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "link/Fifo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the link reads once it is connected, and how fast. UDP loses
// datagrams, and a change notice the console sends once is never sent again,
// so the console's picture is kept true by reading it again, not by trusting
// notices: what is on screen is read again in a round-robin every couple of
// seconds, everything else of the family's list in the background within
// about a minute, and after a silence of the console what is on screen
// first, then the whole list, all under one budget of reads a second. The
// first full read at connect is the link's own burst and not paced here.
// Pure bookkeeping on the link's queue, with the link's clock's times.
class LinkReader {
public:
    // The one list of what a family's console is read for: every address
    // the mirror holds.
    static QStringList familyAddresses(const MixerProfile& profile);
    // The same list in the order a full read goes: the faces of every strip
    // first, then everything of the focus strip and the mains, then the rest.
    static QStringList readingOrder(const MixerProfile& profile, const Strip& focus);

    // The pace of every read once connected (re-reads, asks, keep-alives and
    // renewals alike), and the most that can leave in any one second: the
    // pace plus what may have been saved up while there was less to read.
    static constexpr double readsPerSecond = 280;
    static constexpr double burst = 36;
    static constexpr int readBound = 320;
    // Kept in the budget for the keep-alive, the probes and the renewals
    // (the subscription and up to seven meter streams), which never wait:
    // they spend only what the paced reads leave, so no second goes past
    // the bound.
    static constexpr double reserve = 12;
    // Each address on screen is read again within this time; everything else
    // of the family's list within restEvery.
    static constexpr double screenEvery = 2.0;
    static constexpr double restEvery = 60.0;
    // The most of the pace what is on screen takes: a screen larger than
    // the pace reads in screenEvery stretches its cycle, and the program's
    // own reads (confirmations, a sheet's questions) and the background
    // always keep the rest.
    static constexpr double screenShare = 0.6;
    // An address written this recently is not read again: its confirmation
    // is the write path's business, and an answer overtaken by the next
    // write would show an old value for a moment.
    static constexpr double quietAfterWrite = 1.0;
    // A re-read whose answer has not come after this long counts as missed
    // for the link's quality.
    static constexpr double answerWithin = 1.0;

    // A new connection or console: the budget full, nothing outstanding.
    void reset(double t);
    void adopt(const MixerProfile& profile, const Strip& focus);
    void setFocus(const MixerProfile& profile, const Strip& focus);
    // What the program reads beyond the family's list (effect parameters of
    // the types in use, the tools' addresses): in the background cycle too.
    void setExtra(const MixerProfile& profile, const Strip& focus, const QStringList& addresses);
    // What is on screen now; read again continuously.
    void setScreen(const QStringList& addresses);
    // How long a whole background cycle takes (restEvery unless a test
    // counting single reads slows it down).
    void setRestPeriod(double seconds) { restPeriod_ = seconds; }
    const QStringList& screen() const { return screen_; }
    const QStringList& order() const { return order_; }
    // Whether the background cycle reads `address`: the family's list and
    // what was added to it.
    bool reads(const QString& address) const { return listed_.contains(address); }

    // The budget: refilled by the clock, spent by every read.
    void refill(double t);
    // Reads the budget allows now, keeping a few for keep-alives.
    int available() const;
    void spend(int reads) { tokens_ -= reads; }

    // After a silence: what is on screen again from its start at once, then
    // the whole list from its start, at the budget's pace.
    void afterSilence();
    bool catchingUp() const { return catchUp_; }

    // Sends the re-reads due now, at most `reads` of them (reduced by what
    // was sent). `skip` names an address not to read now. What is on screen
    // goes before every other read of the link; the rest after them.
    using Skip = std::function<bool(const QString&)>;
    using Send = std::function<void(const QString&)>;
    void tickScreen(double t, int& reads, const Skip& skip, const Send& send);
    void tickRest(double t, int& reads, const Skip& skip, const Send& send);

    // The link's quality counts every re-read once: answered when its answer
    // comes within answerWithin, missed otherwise.
    // True when `address` was re-read and waits for its answer.
    bool answered(const QString& address);
    // Reports each re-read that went unanswered: its address and when it
    // left. Forgets them.
    void expire(double t, const std::function<void(const QString& address, double sent)>& missed);
    // Forgets every re-read in flight: what went missing in a silence is the
    // silence's, not one miss each.
    void forgetInFlight();

private:
    struct InFlight {
        QString address;
        double sent = 0;
    };
    void sent(const QString& address, double t);

    QStringList order_;
    QSet<QString> listed_; // order_'s addresses, to look one up
    QStringList extra_;
    QStringList screen_;
    qsizetype screenCursor_ = 0;
    qsizetype restCursor_ = 0;
    double screenCredit_ = 0;
    double restCredit_ = 0;
    double restPeriod_ = restEvery;
    bool catchUp_ = false;
    double lastScreenTick_ = 0;
    double lastRestTick_ = 0;
    double tokens_ = burst;
    double lastRefill_ = 0;
    QHash<QString, double> inFlight_;
    Fifo<InFlight> inFlightOrder_;
};

// The order of a full read: the faces of every strip first (names, colours,
// faders, on switches, pans, solos, icons), then everything of the focus strip
// and the main strips, then the rest in list order.
namespace SyncReadOrder {
QStringList addresses(const QStringList& list, const MixerProfile& profile, const Strip& focus);
}
