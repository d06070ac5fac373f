/*
 * Sets up a shared fader editor for one effect slot and fills the whole widget with it. The static
 * helpers derive the bank count, heading and colour from the effect type, and the constructor
 * passes their results on together with the rules that turn a bank and band into a parameter
 * address.
 */
#include "pages/fx/GraphicEQBank.h"

#include "controls/geq/GEQFaceEditor.h"
#include "fx/FXTable.h"

#include <QVBoxLayout>

#include <algorithm>

int GraphicEQBank::banks(const FXType& type)
{
    // The floor of 32 keeps a short or empty parameter list at one bank; 64 parameters give 2.
    return std::max(int(type.params.size()), 32) / 32;
}

QString GraphicEQBank::title(const FXType& type)
{
    const int count = int(type.params.size());
    if (type.id.startsWith(QLatin1String("TEQ")))
        return count > 32 ? QStringLiteral("DUAL TRUEQ") : QStringLiteral("STEREO TRUEQ");
    return count <= 32 ? QStringLiteral("STEREO GRAPHIC EQ") : QStringLiteral("DUAL GRAPHIC EQ");
}

QColor GraphicEQBank::accent(const FXType& type)
{
    if (type.id.startsWith(QLatin1String("TEQ")))
        return QColor::fromRgbF(1.0f, 0.7f, 0.35f);
    return QColor::fromRgbF(0.55f, 0.85f, 1.0f);
}

GraphicEQBank::GraphicEQBank(MixerModel& model, int slot, const FXType& type, QWidget* parent) : QWidget(parent)
{
    GEQFaceEditor::Options o;
    o.banks = banks(type);
    // Bands count from 0 and parameters from 1: bank 1, band 0 is parameter 33, and that bank's
    // master is 64.
    o.band = [slot](int bank, int band) { return FXTable::par(slot, bank * 32 + band + 1); };
    o.master = [slot](int bank) { return FXTable::par(slot, bank * 32 + 32); };
    o.title = title(type);
    o.accent = accent(type);
    o.meter = GEQFace::Meter::fx(slot);
    editor_ = new GEQFaceEditor(model, std::move(o), this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(editor_);
}
