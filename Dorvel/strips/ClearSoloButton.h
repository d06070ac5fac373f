#pragma once

#include "controls/shared/LitKey.h"

#include <QPointer>
#include <QStringList>

class MixerModel;

// The key that clears every solo of the console at once. It lights while
// any strip is soloed; a press writes 0 to each solo switch that is on, in
// strip order, and nothing else. It is never disabled: while the console
// cannot take the writes the model's write gate drops them, and the key
// says why.
class ClearSoloButton : public LitKey {
    Q_OBJECT
public:
    // `title` is shown as given.
    ClearSoloButton(MixerModel& model, QString title, QWidget* parent = nullptr);

    // The solo switches of every strip of the console, in strip order.
    QStringList soloAddresses() const;
    // Writes 0 to every solo switch that is on.
    void clearSolos();

    static constexpr qreal keyHeight = 30;
    static constexpr qreal keyFontSize = 13;

private:
    bool anySolo();

    QPointer<MixerModel> model_;
};
