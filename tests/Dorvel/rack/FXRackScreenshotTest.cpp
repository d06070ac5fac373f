// Rack faces drawn offscreen in Korean and English: HALL on both LCD pages,
// PLAT, DLY, FAC2 on side B, a GEQ2 without art, a plate and a frozen
// thumbnail. With DORVEL_RACK_SHOTS naming a folder the pictures are
// written there for a look.
#include "Dorvel/model/RecordingModel.h"
#include "RackArtMaker.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "rack/FXRack.h"
#include "rack/RackResources.h"

#include <QDir>
#include <QVBoxLayout>

namespace {

// Draws whole racks into an offscreen host and grabs them as pictures, mostly to show that drawing
// finishes; the few checks cover paging and the chosen fallback. SetUp writes the art into a
// temporary folder and makes it the resource root, fill() feeds the model values for slots 1 to 5,
// and shot() hosts a rack, grabs it and lets it go again. Types are looked up by id, and an
// unknown id yields an empty type without failing.
FXType shotType(const QString& id)
{
    for (const FXType& t : FXTable::all())
        if (t.id == id)
            return t;
    return {};
}

class FXRackScreenshotTest : public RecordingModel {
protected:
    // The root is pointed at the folder after the art has been written, and the asserts end the
    // setup early, so no test body draws from an empty root.
    void SetUp() override
    {
        Theme::installFonts();
        RecordingModel::SetUp();
        ASSERT_TRUE(res.isValid());
        ASSERT_TRUE(RackArtMaker::writeShipped(res.path()));
        RackResources::setRoot(res.path());
    }
    // Root and language are global and would otherwise leak into the next test; the folder itself
    // goes when res is destroyed, after this.
    void TearDown() override
    {
        RackResources::setRoot(QString());
        L10n::setLanguage(AppLanguage::korean);
    }

    // Values of a slot as the console would report them.
    void fill(int slot, const FXType& type)
    {
        for (size_t p = 1; p <= type.params.size(); ++p) {
            const FXParam& param = type.params[p - 1];
            // List values are indexes: p modulo the item count, taking 2 when there is no list and
            // at least 1 so the modulo never divides by zero. Other values run from 0.15 to 0.85
            // in steps of 0.07 and start over at p 11, staying inside 0 to 1.
            if (param.isList())
                hear(FXTable::par(slot, int64_t(p)), OSC::Arg::i(int(p % std::max<qsizetype>(param.items ? param.items->size() : 2, 1))));
            else
                hear(FXTable::par(slot, int64_t(p)), OSC::Arg::f(float(0.15 + 0.07 * double(p % 11))));
        }
    }

    QImage shot(FXRack& rack, const QString& name)
    {
        QWidget host;
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, Theme::bg);
        host.setPalette(pal);
        rack.setParent(&host);
        rack.move(12, 12);
        host.resize(rack.width() + 24, rack.height() + 24);
        host.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage image = host.grab().toImage();
        // The caller owns the rack on its stack. Left as a child it would be deleted by the host
        // at the end of this function, and destroyed a second time by the caller.
        rack.setParent(nullptr);
        const QString folder = qEnvironmentVariable("DORVEL_RACK_SHOTS");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name + (L10n::language() == AppLanguage::english ? "-en" : "-ko") + ".png"));
        return image;
    }

    QTemporaryDir res;
};

TEST_F(FXRackScreenshotTest, FacesInBothLanguages)
{
    const FXType hall = shotType(QStringLiteral("HALL"));
    const FXType plat = shotType(QStringLiteral("PLAT"));
    const FXType dly = shotType(QStringLiteral("DLY"));
    const FXType fac2 = shotType(QStringLiteral("FAC2"));
    const FXType geq2 = shotType(QStringLiteral("GEQ2"));
    const FXType crs = shotType(QStringLiteral("CRS"));
    fill(1, hall);
    fill(2, plat);
    fill(3, dly);
    fill(4, fac2);
    fill(5, geq2);
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        {
            FXRack rack(*m, 1, hall, 360 * 180 / 560.0);
            const QImage first = shot(rack, QStringLiteral("rack-hall-1"));
            rack.setPage(1);
            const QImage second = shot(rack, QStringLiteral("rack-hall-2"));
            EXPECT_NE(first, second) << "the second page shows other names and values";
        }
        {
            // A slot the console has not reported yet: waiting texts.
            FXRack rack(*m, 6, hall, 120);
            shot(rack, QStringLiteral("rack-hall-waiting"));
        }
        {
            FXRack rack(*m, 2, plat, 120);
            shot(rack, QStringLiteral("rack-plat"));
        }
        {
            FXRack rack(*m, 3, dly, 120);
            shot(rack, QStringLiteral("rack-dly"));
        }
        {
            FXRack rack(*m, 4, fac2, 120);
            rack.setPage(1);
            shot(rack, QStringLiteral("rack-fac2-b"));
        }
        {
            FXRack rack(*m, 5, geq2, 120, 360.0);
            EXPECT_EQ(rack.current().fallback, FXRack::Fallback::geq);
            shot(rack, QStringLiteral("rack-geq2"));
        }
        {
            FXRack rack(*m, 1, crs, 60);
            EXPECT_EQ(rack.current().fallback, FXRack::Fallback::plate);
            shot(rack, QStringLiteral("rack-plate"));
        }
        {
            std::vector<double> stored;
            for (size_t i = 0; i < hall.params.size(); ++i)
                stored.push_back(0.1 * double(i % 10));
            // The stored list takes the place of live values, so slot 7 needs no fill().
            FXRack rack(*m, 7, hall, 60, 160.0, stored);
            shot(rack, QStringLiteral("rack-hall-thumb"));
        }
    }
}

} // namespace
