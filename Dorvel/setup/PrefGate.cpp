/*
 * Combines four conditions; a null model is tested first and reads as closed.
 */
#include "setup/PrefGate.h"

#include "model/MixerModel.h"

bool PrefGate::open(MixerModel* model, const QString& address)
{
    return model && model->known(address) && model->status() == MixerModel::Status::connected
        && !model->sceneLoading();
}
