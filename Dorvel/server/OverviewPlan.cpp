/*
 * Turns the mixer model into the overview's strip rows and its list of switched-on mute groups.
 * Both public calls run prepare first, which keeps the plan while the model and its profile are
 * unchanged and otherwise rebuilds it with pointers to the model's cells. Values are then read
 * through those pointers at each call, and a plain number's text is made again only when the
 * number differs. Matrix send switches, the mono level and the mute groups are looked up at first
 * need and stay in the plan from then on.
 */
#include "server/OverviewPlan.h"

#include "console/Human.h"
#include "control/ControlInfo.h"
#include "model/ChannelAliases.h"
#include "model/MixerModel.h"
#include "server/ControlServer.h"
#include "x32/X32Address.h"

#include <QJsonObject>

#include <bit>
#include <cstdint>

namespace {

// A value that has not come, or has no integer reading, counts as off; any non-zero number is on.
bool isOn(const ParamBox::Value& v)
{
    if (!v)
        return false;
    const auto n = v->asInt();
    return n && *n != 0;
}

bool positive(const ParamBox::Value& v)
{
    if (!v)
        return false;
    const auto f = v->asFloat();
    return f && *f > 0;
}

// The console's "on" switch reads 1 while the strip sounds.
QJsonValue muteOf(const ParamBox::Value& v)
{
    // An unknown switch must not read as false, which would claim that the strip sounds.
    if (!v)
        return QStringLiteral("?");
    const auto n = v->asInt();
    // Inverted: 1 gives false, 0 gives true, and a value without an integer reading counts as
    // muted.
    return !n || *n == 0;
}

// The same number, bit for bit (a float's sign of zero and its NaN included).
bool sameNumber(const OSC::Arg& a, const OSC::Arg& b)
{
    if (a.isInt() && b.isInt())
        return a.intValue() == b.intValue();
    // Plain == would take 0.0 and -0.0 for the same number, and would find a NaN different from
    // itself, so its text would be made again at every request.
    if (a.isFloat() && b.isFloat())
        return std::bit_cast<uint32_t>(a.floatValue()) == std::bit_cast<uint32_t>(b.floatValue());
    return false;
}

QString textOf(const ParamBox::Value& v) { return v && v->isString() ? v->text() : QString(); }

bool hasGroups(const Strip& s)
{
    // Strips of these four kinds get no /grp cells in prepare, so both group columns stay null for
    // them.
    return !s.is(Strip::Kind::dca) && !s.is(Strip::Kind::mtx) && !s.is(Strip::Kind::lr) && !s.is(Strip::Kind::mono);
}

// A decibel text without its unit, which the overview names once.
QString bareDB(QString text)
{
    if (text.endsWith(QLatin1String(" dB")))
        text.chop(3);
    return text;
}

} // namespace

OverviewPlan::Cell OverviewPlan::cell(MixerModel& model, const QString& address) const
{
    Cell c;
    c.box = &model.box(address);
    // For these addresses c.kind keeps its default and means nothing; text tests the flag before
    // it would use the kind.
    c.kindFollowsFX = address.startsWith(QLatin1String("/fx/"));
    if (!c.kindFollowsFX)
        c.kind = Human::spec(address, {}, model.profile()).kind;
    return c;
}

QString OverviewPlan::text(MixerModel& model, Cell& c, bool bare)
{
    if (c.kindFollowsFX) {
        const QString t = ControlServer::d(model, c.box->address());
        return bare ? bareDB(t) : t;
    }
    const ParamBox::Value& v = c.box->v();
    if (!v)
        return QStringLiteral("?");
    // The remembered text has its unit already cut or kept, and this test does not look at `bare`:
    // each cell must be asked for with the same `bare` every time, as strips does.
    if (c.shownValue && sameNumber(*c.shownValue, *v))
        return c.shown;
    QString t = Human::describeAs(c.box->address(), *v, c.kind, model.profile());
    if (bare)
        t = bareDB(std::move(t));
    if (v->isInt() || v->isFloat()) {
        c.shownValue = *v;
        c.shown = t;
    } else {
        c.shownValue.reset();
    }
    return t;
}

void OverviewPlan::prepare(MixerModel& model)
{
    // model_ turns null when its model is deleted, so a new model at the same address is not
    // mistaken for the old one, whose cells the rows point to.
    if (model_ == &model && profile_ == model.profile())
        return;
    model_ = &model;
    profile_ = model.profile();
    const MixerProfile& profile = *profile_;
    rows_.clear();
    muteGroups_.clear();

    const std::vector<SendTarget> targets = profile.sendTargets();
    // The cells are found in the order a reading of every address finds
    // them, so that a model meeting an address for the first time here
    // lists it where it always did.
    for (const Strip& s : profile.allStrips()) {
        Row r;
        r.strip = s;
        r.key = ControlInfo::key(s);
        const QString b = s.base();
        const bool dca = s.is(Strip::Kind::dca);
        r.consoleName = &model.box(b + QStringLiteral("/config/name"));
        r.fader = cell(model, b + (dca ? QStringLiteral("/fader") : QStringLiteral("/mix/fader")));
        r.on = &model.box(b + (dca ? QStringLiteral("/on") : QStringLiteral("/mix/on")));
        if (s.hasPan())
            r.pan = cell(model, b + QStringLiteral("/mix/pan"));
        if (const auto soloSwitch = profile.solo(s))
            r.solo = &model.box(*soloSwitch);
        if (hasGroups(s)) {
            r.dca = cell(model, b + QStringLiteral("/grp/dca"));
            r.muteGroups = cell(model, b + QStringLiteral("/grp/mute"));
        }
        for (const SendTarget& t : targets) {
            if (const auto level = s.send(t))
                r.sends.push_back(Send { t.label(), cell(model, *level), std::nullopt, nullptr });
        }
        if (profile.isX32()) {
            for (int n = 1; n <= profile.matrices; ++n) {
                if (const auto level = X32::mtxSend(s, n))
                    r.sends.push_back(Send { QStringLiteral("Mtx ") + QString::number(n), cell(model, *level),
                                             X32::mtxSendOn(s, n), nullptr });
            }
            r.mono = &model.box(b + QStringLiteral("/mix/mono"));
            r.mlevelAddress = b + QStringLiteral("/mix/mlevel");
            // Only the kind is set. Calling cell here would look the box up at once, while strips
            // wants it only after the mono switch reads on.
            r.mlevel.kind = Human::spec(r.mlevelAddress, {}, profile).kind;
        }
        rows_.push_back(std::move(r));
    }
    for (int n : profile.muteGroupNumbers())
        muteGroups_.emplace_back(n, nullptr);
}

QJsonArray OverviewPlan::strips(MixerModel& model)
{
    prepare(model);
    // The order here is the order of the reply's columns; `count` must stay last, since it sizes
    // the row.
    enum Column { id, name, consoleName, fader, mute, pan, solo, dcaColumn, muteGroups, sendsColumn, level, count };
    const bool x32 = profile_->isX32();
    QJsonArray strips;
    for (Row& r : rows_) {
        // Each value starts as null, so a column left unwritten below still holds its place and
        // the later ones do not shift.
        QJsonValue row[count];
        row[id] = r.key;
        row[name] = model.displayName(r.strip, *r.consoleName);
        row[consoleName] = textOf(r.consoleName->v());
        row[fader] = text(model, r.fader, true);
        row[mute] = muteOf(r.on->v());
        if (r.pan)
            row[pan] = text(model, *r.pan, false);
        if (r.solo && r.solo->v())
            row[solo] = isOn(r.solo->v());
        if (r.dca) {
            row[dcaColumn] = text(model, *r.dca, false);
            row[muteGroups] = text(model, *r.muteGroups, false);
        }
        QJsonObject sends;
        for (Send& send : r.sends) {
            if (!positive(send.level.box->v()))
                continue;
            if (send.onAddress) {
                if (!send.on)
                    send.on = &model.box(*send.onAddress);
                const ParamBox::Value& onValue = send.on->v();
                // Only a received "off" hides the send; while the switch is unknown, the level
                // alone decides.
                if (onValue && !isOn(onValue))
                    continue;
            }
            sends.insert(send.label, text(model, send.level, true));
        }
        if (x32 && isOn(r.mono->v())) {
            if (!r.mlevel.box)
                r.mlevel.box = &model.box(r.mlevelAddress);
            if (r.mlevel.box->v())
                sends.insert(QStringLiteral("M/C"), text(model, r.mlevel, true));
        }
        if (!sends.isEmpty())
            row[sendsColumn] = sends;
        // Sent as a text rounded to a whole number: -18.4 becomes "-18".
        if (const auto now = ControlServer::currentLevel(model, r.strip))
            row[level] = QString::number(double(*now), 'f', 0);
        QJsonArray cells;
        for (QJsonValue& c : row)
            cells.append(std::move(c));
        strips.append(cells);
    }
    return strips;
}

QJsonArray OverviewPlan::muteGroupsOn(MixerModel& model)
{
    prepare(model);
    QJsonArray on;
    for (auto& [n, box] : muteGroups_) {
        // The reference makes this assignment land in the plan, so the address text is built once
        // for each group.
        if (!box)
            box = &model.box(QStringLiteral("/config/mute/") + QString::number(n));
        if (isOn(box->v()))
            on.append(n);
    }
    return on;
}
