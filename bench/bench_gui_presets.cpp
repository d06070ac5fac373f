// What one click in the Presets sheet costs with large packs in the
// library: the sheet is shown at its size, a click goes to a pack row or a
// category row, and the figure is the GUI thread's time until the sheet has
// followed it (rebuilt what it rebuilds, freed what it dropped, painted).
// - BM_PresetPackClick/0: choosing a generated pack of 5,081 presets (from
//   the built-in pack, chosen again untimed between clicks);
// - BM_PresetPackClick/1: choosing a pack whose file holds a 3 MB name;
// - BM_PresetPackClick/2: choosing a pack of 5,081 presets each in a
//   category of its own (5,081 category rows);
// - BM_PresetCategoryClick: in the 5,081-preset pack, choosing one category
//   after another (those in view).
// A click should answer before a hand notices: the aim is under 50 ms.
#include "BenchAims.h"
#include "GuiBench.h"

#include "account/OmbrettAccount.h"
#include "model/MixerModel.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"

#include "presets/DorPresetCategory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int bigPresets = 5081;
const QString bigPackId = QStringLiteral("bench.big");
const QString namePackId = QStringLiteral("bench.name");
const QString categoriesPackId = QStringLiteral("bench.categories");

// The categories of the generated pack: the fixed ones and three of a
// maker's own.
QStringList benchCategories()
{
    QStringList list = DorPresetCategory::order();
    list << QStringLiteral("choir") << QStringLiteral("horns") << QStringLiteral("strings");
    return list;
}

DorPreset benchPreset(int i, const QStringList& categories)
{
    DorPreset p;
    p.id = QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0'));
    p.name = QStringLiteral("Preset %1 %2").arg(i).arg(i % 3 ? QStringLiteral("warm") : QStringLiteral("bright and present"));
    p.category = categories[i % categories.size()];
    // Some summaries take one line, some wrap to two and more.
    p.summary = i % 2 ? QStringLiteral("Low cut, gentle presence lift")
                      : QStringLiteral("A longer summary that wraps: low cut at 100 Hz, a wide cut in the mud, a lift "
                                       "at 4 kHz and a gentle compressor that keeps the level steady");
    p.sections = { QStringLiteral("eq"), QStringLiteral("dyn") };
    p.values[QStringLiteral("/eq/1/type")] = DorPresetValue::text(QStringLiteral("PEQ"));
    p.values[QStringLiteral("/eq/1/f")] = DorPresetValue::number(200 + i % 800);
    p.values[QStringLiteral("/eq/1/g")] = DorPresetValue::number(-3);
    p.values[QStringLiteral("/dyn/thr")] = DorPresetValue::number(-20);
    return p;
}

bool writeBenchPack(const QString& path, const DorPresetPack& pack)
{
    const auto bytes = pack.data();
    QFile f(path);
    return bytes && bytes.value().size() <= DorPresetPack::maximumFileBytes && f.open(QIODevice::WriteOnly)
        && f.write(bytes.value()) == bytes.value().size();
}

// Never opens a window.
class QuietDialogs : public PresetDialogs {
public:
    void alert(Style, const QString&, const QString&) override { }
    QStringList openPacks() override { return {}; }
    std::optional<QString> savePack(const QString&) override { return std::nullopt; }
};

struct Setup {
    QTemporaryDir dir;
    MixerModel model;
    std::unique_ptr<PresetLibrary> library;
    PresetUI ui;
    std::unique_ptr<PresetSheet> sheet;

    Setup()
    {
        const QStringList categories = benchCategories();
        std::vector<DorPreset> big;
        std::vector<DorPreset> own;
        for (int i = 0; i < bigPresets; ++i) {
            big.push_back(benchPreset(i, categories));
            own.push_back(benchPreset(i, { QStringLiteral("c%1").arg(i) }));
        }
        const bool written =
            writeBenchPack(dir.filePath(QStringLiteral("big.dorvelpreset")),
                           DorPresetPack(bigPackId, QStringLiteral("Five thousand"), QStringLiteral("Bench"),
                                         QStringLiteral("1.0"), QStringLiteral("generated"), std::move(big)))
            && writeBenchPack(dir.filePath(QStringLiteral("name.dorvelpreset")),
                              DorPresetPack(namePackId, QString(3 * 1024 * 1024, QLatin1Char('N')), QStringLiteral("Bench"),
                                            QStringLiteral("1.0"), QStringLiteral("a long name"),
                                            { benchPreset(0, categories), benchPreset(1, categories) }))
            && writeBenchPack(dir.filePath(QStringLiteral("categories.dorvelpreset")),
                              DorPresetPack(categoriesPackId, QStringLiteral("A category each"), QStringLiteral("Bench"),
                                            QStringLiteral("1.0"), QStringLiteral("generated"), std::move(own)));
        if (!written) {
            std::fprintf(stderr, "the bench packs could not be written\n");
            std::exit(1);
        }
        library = std::make_unique<PresetLibrary>(dir.path());
        if (!library->entry(bigPackId) || !library->entry(namePackId) || !library->entry(categoriesPackId)) {
            std::fprintf(stderr, "the bench packs were not read back\n");
            std::exit(1);
        }
        ui.setPackID(PresetLibrary::builtinPackId);
        sheet = std::make_unique<PresetSheet>(model, *library, ui, OmbrettAccount::shared(), std::make_shared<QuietDialogs>());
        sheet->show();
        settle();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void click(const QString& row)
    {
        auto* button = sheet->findChild<QAbstractButton*>(row);
        if (!button) {
            std::fprintf(stderr, "no row %s\n", qPrintable(row));
            std::exit(1);
        }
        button->click();
        settle();
    }
};

void BM_PresetPackClick(benchmark::State& state)
{
    Setup s;
    const QString packs[] = { bigPackId, namePackId, categoriesPackId };
    const QString pack = QStringLiteral("pack:") + packs[state.range(0)];
    for (auto _ : state) {
        s.click(pack);
        state.PauseTiming();
        s.click(QStringLiteral("pack:") + PresetLibrary::builtinPackId);
        state.ResumeTiming();
    }
}

void BM_PresetCategoryClick(benchmark::State& state)
{
    Setup s;
    s.click(QStringLiteral("pack:") + bigPackId);
    QStringList rows;
    for (const QAbstractButton* b : s.sheet->findChildren<QAbstractButton*>()) {
        if (b->objectName().startsWith(QLatin1String("category:")) && b->objectName() != QLatin1String("category:"))
            rows << b->objectName();
    }
    if (rows.size() < 2) {
        std::fprintf(stderr, "fewer than two category rows in view\n");
        std::exit(1);
    }
    int k = 0;
    for (auto _ : state)
        s.click(rows[k++ % rows.size()]);
}

} // namespace

BENCHMARK(BM_PresetPackClick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(0.25);
BENCHMARK(BM_PresetCategoryClick)->Unit(benchmark::kMillisecond)->MinTime(0.25);
DORVEL_AIM(BM_PresetPackClick, 50e-3);
DORVEL_AIM(BM_PresetCategoryClick, 50e-3);
