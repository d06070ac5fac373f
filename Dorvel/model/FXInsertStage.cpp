/*
 * Stages picks by replacing the whole hash through setPicks, which is where observers are woken;
 * pick reads through the observed picks().
 */
#include "model/FXInsertStage.h"

FXInsertStage& FXInsertStage::shared()
{
    static FXInsertStage stage;
    return stage;
}

QString FXInsertStage::key(MixerFamily family, int slot, int side)
{
    return mixerFamilyRawValue(family) + u'|' + QString::number(slot) + u'|' + QString::number(side);
}

FXInsertStage::Pick FXInsertStage::pick(MixerFamily family, int slot, int side) const
{
    const Picks& all = picks();
    const auto it = all.constFind(key(family, slot, side));
    if (it == all.constEnd())
        return std::nullopt;
    // std::in_place fills the outer optional even when the stored one is empty, so "OFF" stays
    // distinct from nothing staged.
    return Pick(std::in_place, *it);
}

void FXInsertStage::stage(MixerFamily family, int slot, int side, const std::optional<Strip>& strip)
{
    Picks next = picks_.peek();
    next.insert(key(family, slot, side), strip);
    setPicks(std::move(next));
}

void FXInsertStage::clear(MixerFamily family, int slot, int side)
{
    const QString k = key(family, slot, side);
    if (!picks_.peek().contains(k))
        return;
    Picks next = picks_.peek();
    next.remove(k);
    setPicks(std::move(next));
}
