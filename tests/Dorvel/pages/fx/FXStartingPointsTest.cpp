// The starting-point picker: the apply gate, the stepper, slot 5, the
// confirmation; and against the simulated XR18 demo a delay applied to
// slot 2 that the console holds.
#include "Dorvel/model/RecordingModel.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "pages/fx/FXStartingPointsPicker.h"
#include "sim/FakeXAir.h"

#include <QDir>
#include <QSpinBox>

namespace {

// Drives the preset picker from its gate to a finished apply. The gate opens once the model is
// connected and the slot's type and all its parameters have been received; requestApply() then
// only records a request, and confirm() starts it while dismiss() drops it. Most tests use a
// recorded model fed by hear(), so no console is needed. The last one runs the whole path against
// a simulated console and reads the new type back from there.
class FXStartingPointsTest : public RecordingModel {
protected:
    // Slot 1 reported as a hall reverb with every parameter.
    void reportHall(int slot)
    {
        hear(FXTable::typeAddress(slot), OSC::Arg::i(0));
        const std::optional<FXType> hall = FXTable::type(0);
        // Parameter addresses count from 1, so the loop runs up to and including the number of
        // parameters.
        for (size_t p = 1; p <= hall->params.size(); ++p)
            hear(FXTable::par(slot, int64_t(p)), OSC::Arg::f(0.5f));
    }
};

TEST_F(FXStartingPointsTest, TheButtonServesSlotsOneToFour)
{
    for (int slot = 1; slot <= 8; ++slot) {
        FXStartingPointsButton button(*m, slot);
        // A button can be made for each of the eight slots, but it is enabled for 1 to 4 only.
        EXPECT_EQ(button.isEnabled(), slot <= 4) << slot;
        EXPECT_EQ(button.text(), QStringLiteral("Presets"));
    }
}

TEST_F(FXStartingPointsTest, TheApplyGate)
{
    FXStartingPointsPicker picker(*m, 1);
    EXPECT_EQ(picker.selected(), QStringLiteral("hall-vocal")) << "the first preset";
    EXPECT_FALSE(picker.gate()) << "the slot's type and values not received";
    hear(FXTable::typeAddress(1), OSC::Arg::i(0));
    // The type alone isn't enough: with it the picker knows which parameters the slot has, and
    // each of them must have arrived too.
    EXPECT_FALSE(picker.gate()) << "parameters missing";
    reportHall(1);
    EXPECT_TRUE(picker.gate());
    hear(FXTable::par(1, 12), OSC::Arg::s(QStringLiteral("x")));
    EXPECT_TRUE(picker.gate()) << "any value counts as received";
    // gate() is worked out when asked, whereas the button is checked after a turn of the event
    // loop, which lets it catch up with the values heard.
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.applyButton()->isEnabled()) << "the key follows the gate";

    build(QStringLiteral("XR18"), false);
    FXStartingPointsPicker offline(*m, 1);
    EXPECT_FALSE(offline.gate()) << "not connected";
}

TEST_F(FXStartingPointsTest, StepperConfirmationAndCancel)
{
    reportHall(2);
    FXStartingPointsPicker picker(*m, 2);
    struct Case {
        double asked;
        double got;
    };
    // The tempo is held between 40 and 240 and loses its fraction: 30 becomes 40, 250 becomes 240,
    // and 97.9 becomes 97, not 98. The last case leaves 97 behind, which the check further down
    // relies on.
    for (const Case& c : { Case { 30, 40 }, Case { 250, 240 }, Case { 97.9, 97 } }) {
        picker.setBpm(c.asked);
        EXPECT_EQ(picker.bpm(), c.got) << c.asked;
    }
    picker.select(QStringLiteral("delay-quarter"));
    // The picker is never shown here, so isVisible() would be false for every child. isVisibleTo()
    // tells whether the stepper would appear if the picker did.
    EXPECT_TRUE(picker.stepper()->isVisibleTo(&picker)) << "a delay has a tempo";
    picker.select(QStringLiteral("chorus-wide"));
    EXPECT_FALSE(picker.stepper()->isVisibleTo(&picker)) << "no beats, no BPM line";
    EXPECT_EQ(picker.bpm(), 97) << "the tempo is kept";

    // The request keeps the slot and the preset chosen at this moment, and nothing is applied
    // until confirm().
    picker.requestApply();
    ASSERT_TRUE(picker.pending());
    EXPECT_EQ(picker.pending()->slot, 2);
    EXPECT_EQ(picker.pending()->preset.id, QStringLiteral("chorus-wide"));
    picker.dismiss();
    EXPECT_FALSE(picker.pending());
    EXPECT_FALSE(picker.applying());
    // dismiss() has cleared the request, so confirming now has nothing to start.
    picker.confirm();
    EXPECT_FALSE(picker.applying()) << "no request: nothing happens";
    picker.requestApply();
    picker.confirm();
    EXPECT_TRUE(picker.applying());
    EXPECT_EQ(picker.applyButton()->text(), QStringLiteral("Applying…"));
    EXPECT_FALSE(picker.applyButton()->isEnabled());
    // The running apply belongs to the slot and not to one picker, so a new picker for slot 2 is
    // held back as well, although every value has been received.
    FXStartingPointsPicker second(*m, 2);
    EXPECT_FALSE(second.gate()) << "the slot's apply runs";
}

TEST_F(FXStartingPointsTest, PickerShots)
{
    Theme::installFonts();
    reportHall(2);
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // The language is global to the process. It is set back to Korean after the loop, because
        // later tests compare texts in it.
        L10n::setLanguage(language);
        FXStartingPointsPicker picker(*m, 2);
        picker.select(QStringLiteral("delay-dotted-eighth"));
        picker.show();
        QCoreApplication::processEvents();
        const QImage image = picker.grab().toImage();
        // The size must be the same in both languages, however long the texts are. The image
        // counts device pixels, so 420 x 490 also presumes one pixel a point.
        EXPECT_EQ(image.size(), QSize(420, 490));
        const QString folder = qEnvironmentVariable("DORVEL_RACK_SHOTS");
        // Pictures are written only when the environment names a folder; an ordinary run just
        // checks the size.
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QStringLiteral("fx-presets-") + (language == AppLanguage::english ? "en" : "ko") + ".png"));
    }
    L10n::setLanguage(AppLanguage::korean);
}

TEST(FXStartingPointsSimTest, ADelayOnSlotTwoReachesTheConsole)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("XR18");
    options.meters = false;
    options.demo = true;
    FakeXAir::Created created = FakeXAir::create(options);
    ASSERT_TRUE(created.server) << created.errorText.toStdString();
    std::unique_ptr<FakeXAir> sim = std::move(created.server);
    auto m = std::make_unique<MixerModel>(MixerModel::Options {});
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false));
    ASSERT_TRUE(waitSynced(*m));
    ASSERT_TRUE(waitFor([&] { return m->known(FXTable::typeAddress(2)); }));
    const std::optional<FXType> hall = m->fxType(2);
    ASSERT_TRUE(hall);
    QStringList addresses;
    for (size_t p = 1; p <= hall->params.size(); ++p)
        addresses << FXTable::par(2, int64_t(p));
    // The gate needs every parameter of the slot's present type, so they are asked for here, and
    // the answers are awaited below before applying.
    m->link()->ask(addresses);
    {
        // The button and its picker live in a scope of their own, so that they are gone before the
        // model they refer to is reset.
        FXStartingPointsButton button(*m, 2);
        button.open();
        FXStartingPointsPicker* picker = button.picker();
        ASSERT_TRUE(picker);
        picker->select(QStringLiteral("delay-quarter"));
        // Applying is requested only once the answers have opened the gate.
        ASSERT_TRUE(waitFor([&] { return picker->gate(); }));
        picker->requestApply();
        ASSERT_TRUE(picker->pending());
        picker->confirm();
        ASSERT_TRUE(waitFor([&] { return !picker->applying(); }));
        EXPECT_FALSE(picker->result().isEmpty());
        EXPECT_TRUE(picker->applyButton()->text() == QStringLiteral("Apply…"));
        // The type is read from the console and not from the model, which could already show a
        // value that had not arrived there.
        const std::optional<OSC::Arg> type = sim->appValue(FXTable::typeAddress(2));
        ASSERT_TRUE(type && type->asInt());
        EXPECT_EQ(*type->asInt(), 10) << "the console holds the delay";
        EXPECT_TRUE(picker->result().startsWith(QStringLiteral("FX 2"))) << picker->result().toStdString();
    }
    m.reset();
}

} // namespace
