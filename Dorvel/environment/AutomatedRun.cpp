#include "environment/AutomatedRun.h"

#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"

bool AutomatedRun::active()
{
    // MixerModel::testMode covers the three variables (DORVEL_SNAPSHOT among
    // them); the test programs mark themselves with a linked-in symbol.
    return MixerModel::testMode() || LanguageSettings::testRunnerLoaded();
}
