// The X32 bank of the strip row, the X32 user banks and the view choices
// that follow other choices.
#include "model/MixerModel.h"

#include "model/BankScroll.h"

void MixerModel::setBank(const X32Bank& bank)
{
    if (!bank_.set(bank))
        return;
    BankScroll::shared().reset();
    emit bankChanged();
}

void MixerModel::setUserBanks(std::vector<std::vector<Strip>> banks)
{
    const bool changed = userBanks_.set(std::move(banks));
    UserBankStore::save(settings_, userBanks_.peek());
    if (changed)
        emit userBanksChanged();
}

bool MixerModel::wireViewRules()
{
    connect(this, &MixerModel::workspaceBankChanged, this, [] { BankScroll::shared().reset(); });
    return true;
}
