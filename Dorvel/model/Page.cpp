/*
 * Keeps one table that ties each page to its stored text and its symbol name, and answers lookups
 * in both directions from it. Going from a page indexes the table by the enum's value; going from
 * text searches it row by row.
 */
#include "model/Page.h"

#include <array>

namespace {
struct PageRow {
    Page page;
    const char* raw;
    const char* symbol;
};

const std::array<PageRow, 10>& rows()
{
    // Rows must stand in the order of the enum: rawValue and symbol index by size_t(page), so
    // Page::gate, value 3, reads the fourth row.
    static const std::array<PageRow, 10> table { {
        { Page::mixer, "Mixer", "slider.vertical.3" },
        { Page::channel, "Channel", "rectangle.split.3x1" },
        { Page::input, "Input", "arrow.down.to.line.compact" },
        { Page::gate, "Gate", "door.left.hand.open" },
        { Page::eq, "EQ", "waveform.path.ecg" },
        { Page::comp, "Comp", "arrow.down.right.and.arrow.up.left" },
        { Page::sends, "Sends", "arrow.triangle.branch" },
        { Page::main, "Main", "speaker.wave.2" },
        { Page::fx, "FX", "sparkles" },
        { Page::meter, "Meter", "chart.bar.fill" },
    } };
    return table;
}
} // namespace

const std::vector<Page>& Pages::all()
{
    static const std::vector<Page> pages = [] {
        std::vector<Page> v;
        for (const PageRow& r : rows())
            v.push_back(r.page);
        return v;
    }();
    return pages;
}

QString Pages::rawValue(Page page)
{
    return QString::fromLatin1(rows()[size_t(page)].raw);
}

std::optional<Page> Pages::fromRaw(const QString& raw)
{
    // The match is exact, case included: "EQ" gives Page::eq, "eq" gives nothing.
    for (const PageRow& r : rows()) {
        if (raw == QLatin1String(r.raw))
            return r.page;
    }
    return std::nullopt;
}

QString Pages::title(Page page, const MixerProfile&)
{
    return rawValue(page);
}

QString Pages::symbol(Page page)
{
    return QString::fromLatin1(rows()[size_t(page)].symbol);
}
