#pragma once

#include "fx/FXTable.h"
#include "sim/FakeXAir.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

// Checks every value a client writes to the simulated console against what the
// console was seeded with. The simulator stores any write, so without this an
// end-to-end run would not notice a client that writes an address no console
// has, or a value of the wrong type. A write is sound when its address was
// seeded (or is one of the few the console fills on command) and the value
// has that type, or when it is a parameter of the FX type its slot holds at
// that moment (float, or int for a choice).
//
// The audit watches through the console's write-loss hook; a test that loses
// writes on purpose hands its predicate to `setLoss` instead.
class SimWriteAudit {
public:
    explicit SimWriteAudit(FakeXAir& console) : console_(console), state_(std::make_shared<State>())
    {
        state_->profile = console.profile();
        state_->seeded = console.allValues();
        // Addresses a console has beyond its sync list, which the simulator
        // fills only when a command sets them.
        const FakeXAir::Values beyond = console.profile().isX32()
            ? FakeXAir::Values { { QStringLiteral("/-show/prepos/current"), OSC::Arg::i(0) },
                                 { QStringLiteral("/-stat/rtasource"), OSC::Arg::i(0) } }
            : FakeXAir::Values { { QStringLiteral("/-snap/name"), OSC::Arg::s(QString()) },
                                 { QStringLiteral("/-snap/index"), OSC::Arg::i(0) },
                                 { QStringLiteral("/-stat/rta/source"), OSC::Arg::i(0) } };
        for (auto it = beyond.cbegin(); it != beyond.cend(); ++it) {
            if (!state_->seeded.contains(it.key()))
                state_->seeded.insert(it.key(), it.value());
        }
        console.setDropWhere([state = state_](const QString& address, const OSC::Arg& value) {
            const std::lock_guard<std::mutex> hold(state->lock);
            state->check(address, value);
            return state->loss ? state->loss(address, value) : false;
        });
    }
    ~SimWriteAudit() { console_.setDropWhere({}); }
    SimWriteAudit(const SimWriteAudit&) = delete;
    SimWriteAudit& operator=(const SimWriteAudit&) = delete;

    // Writes the console should lose on purpose; empty loses none.
    void setLoss(FakeXAir::DropPredicate loss)
    {
        const std::lock_guard<std::mutex> hold(state_->lock);
        state_->loss = std::move(loss);
    }

    // One line per unsound write: the wire address and what is wrong with it.
    QStringList strays() const
    {
        const std::lock_guard<std::mutex> hold(state_->lock);
        return state_->strays;
    }
    int writes() const
    {
        const std::lock_guard<std::mutex> hold(state_->lock);
        return state_->writes;
    }

private:
    struct State {
        std::mutex lock;
        MixerProfile profile;
        FakeXAir::Values seeded;
        QHash<int, int64_t> fxTypes; // FX type values written during the run
        FakeXAir::DropPredicate loss;
        QStringList strays;
        int writes = 0;

        static QString typeName(const OSC::Arg& v)
        {
            return v.isString() ? QStringLiteral("string") : v.isInt() ? QStringLiteral("int")
                : v.isFloat() ? QStringLiteral("float") : QStringLiteral("blob");
        }

        // The type an FX parameter address takes; none when it names no
        // parameter of the slot's current FX type.
        std::optional<OSC::Arg::Type> fxParamType(const QString& address) const
        {
            const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (parts.size() != 4 || parts[0] != QLatin1String("fx") || parts[2] != QLatin1String("par"))
                return std::nullopt;
            bool slotOk = false;
            bool paramOk = false;
            const int slot = parts[1].toInt(&slotOk);
            const int param = parts[3].toInt(&paramOk);
            if (!slotOk || !paramOk || param < 1)
                return std::nullopt;
            int64_t type = 0;
            if (fxTypes.contains(slot))
                type = fxTypes.value(slot);
            else if (const auto it = seeded.constFind(FXTable::typeAddress(slot)); it != seeded.cend())
                type = it->asInt().value_or(0);
            const auto index = profile.fxTableIndex(slot, type);
            const auto fx = index ? FXTable::type(*index) : std::nullopt;
            if (!fx || size_t(param) > fx->params.size())
                return std::nullopt;
            return fx->params[size_t(param - 1)].isList() ? OSC::Arg::Type::i : OSC::Arg::Type::f;
        }

        void check(const QString& address, const OSC::Arg& value)
        {
            ++writes;
            const auto it = seeded.constFind(address);
            if (it != seeded.cend()) {
                if (it->type() != value.type())
                    strays << address + QStringLiteral(": ") + typeName(value) + QStringLiteral(" written, seeded ")
                            + typeName(*it);
            } else if (const auto type = fxParamType(address)) {
                if (*type != value.type())
                    strays << address + QStringLiteral(": ") + typeName(value)
                            + QStringLiteral(" written to an FX parameter");
            } else {
                strays << address + QStringLiteral(": not an address of this console");
            }
            if (address.startsWith(QLatin1String("/fx/")) && address.endsWith(QLatin1String("/type"))) {
                const QStringList parts = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
                if (const auto n = value.asInt(); n && parts.size() == 3)
                    fxTypes.insert(parts[1].toInt(), *n);
            }
        }
    };

    FakeXAir& console_;
    std::shared_ptr<State> state_;
};
