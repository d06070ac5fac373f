/*
 * Classifies a preset as a scene solely by its category.
 */
#include "presets/DorPreset.h"

#include "presets/DorPresetCategory.h"

bool DorPreset::isScene() const
{
    return category == DorPresetCategory::scene;
}
