/*
 * Gives a send destination its display name and its receiving strip. In both switches main breaks
 * out to the final return, which ignores the number.
 */
#include "console/SendTarget.h"

#include "console/Strip.h"

QString SendTarget::label() const
{
    switch (kind_) {
    case Kind::bus: return QStringLiteral("Bus ") + QString::number(n_);
    case Kind::fx: return QStringLiteral("FX ") + QString::number(n_);
    case Kind::main: break;
    }
    return QStringLiteral("Main LR");
}

Strip SendTarget::strip() const
{
    switch (kind_) {
    case Kind::bus: return Strip::bus(n_);
    case Kind::fx: return Strip::fxsend(n_);
    case Kind::main: break;
    }
    return Strip::lr();
}
