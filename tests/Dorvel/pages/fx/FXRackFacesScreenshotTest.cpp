// The FX page on both families with ten kinds of effect loaded in turn
// (reverb, delay, chorus, flanger, de-esser, limiter, compressor, exciter,
// guitar amp, pitch), and the type picker, in Korean and English: every face
// is drawn from its own art, none falls back to the plain plate. With
// DORVEL_FX_SHOTS naming a folder the pictures are written there.
#include "Dorvel/controls/ControlFixture.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "pages/fx/FXPage.h"
#include "pages/fx/FXPicker.h"
#include "rack/FXRack.h"

#include <QDir>
#include <QGridLayout>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace ControlEvents;

class FXRackFacesShots : public ControlFixture {
protected:
    void TearDown() override { L10n::setLanguage(AppLanguage::korean); }

    // The console's type number of an id in a slot, none when the slot
    // cannot load it.
    std::optional<int> typeValue(int slot, const QString& id) const
    {
        for (int v = 0; v < 100; ++v) {
            const std::optional<FXType> t = m->profile().fxType(slot, v);
            if (t && t->id == id)
                return v;
        }
        return std::nullopt;
    }

    void load(int slot, const QString& id)
    {
        const std::optional<int> value = typeValue(slot, id);
        ASSERT_TRUE(value) << id.toStdString();
        hear(FXTable::typeAddress(slot), OSC::Arg::i(*value));
        const std::optional<FXType> t = m->fxType(slot);
        ASSERT_TRUE(t);
        for (size_t k = 0; k < t->params.size(); ++k)
            hear(FXTable::par(slot, int(k) + 1),
                 t->params[k].isList() ? OSC::Arg::i(int(k % 2)) : OSC::Arg::f(float(0.2 + 0.055 * (k % 12))));
    }

    void save(QWidget& w, const QString& name)
    {
        w.show();
        settle();
        const QImage image = w.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // No face on the page shows the plain plate of a type without art.
        for (const FXRack* rack : w.findChildren<FXRack*>())
            EXPECT_EQ(rack->current().fallback, FXRack::Fallback::none) << rack->face().type.id.toStdString();
        const QString folder = qEnvironmentVariable("DORVEL_FX_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(name + (L10n::language() == AppLanguage::english ? "-en" : "-ko") + ".png"));
        }
    }
};

TEST_F(FXRackFacesShots, TenKindsOnBothFamiliesAndThePicker)
{
    const QStringList kinds { "ROOM", "3TAP", "CRS", "FLNG", "DES2", "LIM", "ULC2", "EXC", "AMP2", "PIT" };
    for (AppLanguage language : allAppLanguages) {
        L10n::setLanguage(language);
        for (const char* model : { "XR18", "X32" }) {
            build(QString::fromLatin1(model));
            for (qsizetype i = 0; i < kinds.size(); ++i) {
                // The kind in slot 1, three neighbours in the other cards.
                for (int slot = 1; slot <= 4; ++slot)
                    load(slot, kinds[(i + slot - 1) % kinds.size()]);
                m->setFxSlot(1);
                QWidget host;
                QPalette pal = host.palette();
                pal.setColor(QPalette::Window, Theme::bg);
                host.setPalette(pal);
                host.setAutoFillBackground(true);
                auto* page = new FXPage(*m, &host);
                host.resize(1400, 700);
                page->resize(host.size());
                save(host, QStringLiteral("fx-face-%1-%2").arg(QString::fromLatin1(model).toLower(), kinds[i].toLower()));
            }
        }
        build();
        load(2, QStringLiteral("DES2"));
        FXPicker picker(*m, 2, *typeValue(2, QStringLiteral("DES2")), [] {}, 900);
        save(picker, QStringLiteral("fx-face-picker"));
        // Further down the list: the other kinds.
        for (int part = 1; part <= 3; ++part) {
            picker.verticalScrollBar()->setValue(picker.verticalScrollBar()->maximum() * part / 3);
            save(picker, QStringLiteral("fx-face-picker-%1").arg(part));
        }
    }
}

// Every face but the graphic EQs' on one sheet, with stored values, for a
// look at the family as a whole.
TEST_F(FXRackFacesShots, EveryFaceOnOneSheet)
{
    build();
    QWidget host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Theme::bg);
    host.setPalette(pal);
    host.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&host);
    int n = 0;
    for (const FXType& t : FXTable::all()) {
        if (t.isGraphicEQ())
            continue;
        std::vector<double> values;
        for (size_t k = 0; k < t.params.size(); ++k)
            values.push_back(t.params[k].isList() ? double(k % 2) : 0.2 + 0.055 * double(k % 12));
        grid->addWidget(new FXRack(*m, 1, t, 150, 300.0, values, &host), n / 4, n % 4);
        ++n;
    }
    save(host, QStringLiteral("fx-face-sheet"));
}

} // namespace
