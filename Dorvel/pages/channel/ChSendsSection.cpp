/*
 * Works out which sends a strip has, sizes their rows and builds one bar for each. refresh()
 * gathers strip, layout, console kind and send lists into a Shape and calls build() only when it
 * differs from the last one built. build() fills a SendRowsColumn, which places its rows itself on
 * each resize, and hands the finished card to setCard().
 */
#include "pages/channel/ChSendsSection.h"

#include "console/MixerProfile.h"
#include "controls/channel/ChCard.h"
#include "controls/channel/ChSendBar.h"
#include "controls/channel/ChTitle.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/SendsPage.h"
#include "x32/X32Address.h"

#include <algorithm>
#include <cmath>

namespace {

// The rows of the sends card, placed by hand from the top: each keeps its
// height; a row that would not fit whole below the card's edge is hidden
// rather than squeezed or cut.
class SendRowsColumn : public QWidget {
public:
    SendRowsColumn(double spacing, QWidget* parent) : QWidget(parent), spacing_(spacing) {}

    // Takes the row as a child but does not place it. Placing waits for the next resize, so the
    // rows go in before the column gets its size.
    void add(QWidget* row, double height, double topPadding)
    {
        row->setParent(this);
        rows_.push_back({ row, height, topPadding });
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        double y = 0;
        for (size_t k = 0; k < rows_.size(); ++k) {
            const Item& item = rows_[k];
            if (k > 0)
                y += spacing_;
            y += item.topPadding;
            // Rounds from the running sum, so rounding errors do not build up: rows of 12.4 with a
            // spacing of 2 start at 0, 14 and 29.
            const QRect r(0, int(std::lround(y)), width(), int(std::lround(item.height)));
            item.row->setGeometry(r);
            // QRect::bottom() is top + height - 1, so a row that ends exactly on the edge still
            // shows: at 88 and 12 high, its bottom is 99 in a height of 100.
            item.row->setVisible(r.bottom() < height());
            y += item.height;
        }
    }

private:
    struct Item {
        QWidget* row;
        double height;
        double topPadding;
    };
    double spacing_;
    std::vector<Item> rows_;
};

} // namespace

ChSendsSection::ChSendsSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent)
    : ChSection(model, strip, lay, parent)
{
    sync();
}

ChSendsSection::Lists ChSendsSection::lists(const Strip& strip, const MixerProfile& profile)
{
    Lists out;
    for (int n = 1; n <= profile.buses; ++n) {
        if (const std::optional<QString> a = strip.send(SendTarget::bus(n)))
            out.bus.push_back({ n, *a });
    }
    for (int n : MixerProfile::nums(profile.fxSends)) {
        if (const std::optional<QString> a = strip.send(SendTarget::fx(n)))
            out.fx.push_back({ n, *a });
    }
    for (int n : MixerProfile::nums(profile.matrices)) {
        if (const std::optional<QString> a = X32::mtxSend(strip, n))
            out.mtx.push_back({ n, *a });
    }
    return out;
}

QString ChSendsSection::title(const Lists& lists, const MixerProfile& profile)
{
    if (!lists.mtx.empty())
        return QStringLiteral("Matrix Sends");
    return profile.isX32() ? QStringLiteral("Mix Bus Sends") : QStringLiteral("Aux Bus Sends");
}

double ChSendsSection::spacing(const ChLayout& lay)
{
    return lay.height < 460 ? 2 : 5;
}

double ChSendsSection::rowHeight(const ChLayout& lay, const Lists& lists)
{
    const int total = int(lists.bus.size() + lists.fx.size() + lists.mtx.size());
    const double available = lay.height - 2 * lay.pad - 24 - (lists.fx.empty() ? 0 : 24) - 4
        - (total - 1) * spacing(lay);
    // Height 400, pad 10 and 16 bus sends leave 400 - 20 - 24 - 4 - 30 = 322, so 20.1 a row. With
    // no sends the division is skipped, and a negative remainder is clamped to 12.
    const double perRow = total < 2 ? available : available / total;
    return std::clamp(perRow, 12.0, 26.0);
}

void ChSendsSection::refresh()
{
    Shape s;
    s.strip = strip();
    s.lay = lay();
    const MixerProfile& profile = model().profile();
    s.x32 = profile.isX32();
    s.lists = lists(strip(), profile);
    // Strip and layout are part of the shape, so a change of either builds a new card; send levels
    // are not part of it.
    if (!built_ || *built_ != s)
        build(s);
}

void ChSendsSection::build(const Shape& s)
{
    built_ = s;
    MixerModel& m = model();
    cardTitle_ = title(s.lists, m.profile());
    auto* card = new ChCard(m, cardTitle_, Page::sends, s.lay.pad);
    const double gap = spacing(s.lay);
    const double rowH = rowHeight(s.lay, s.lists);
    auto* column = new SendRowsColumn(gap, card);
    // The old bars belong to the old card, which setCard() deletes, so only the pointers are
    // dropped here.
    bars_.clear();
    fxHeading_ = nullptr;
    for (const auto& [n, address] : s.lists.bus) {
        auto* bar = new ChSendBar(m, n, address, SendTarget::bus(n), Theme::solo, rowH);
        bar->setOnAddress(SendsPage::sendOn(s.strip, SendTarget::bus(n), m.profile()));
        bars_.push_back(bar);
        column->add(bar, rowH, 0);
    }
    for (const auto& [n, address] : s.lists.mtx) {
        auto* bar = new ChSendBar(m, n, address, SendTarget::main(), Theme::band[2], rowH, Strip::mtx(n));
        bar->setOnAddress(X32::mtxSendOn(s.strip, n));
        bars_.push_back(bar);
        column->add(bar, rowH, 0);
    }
    if (!s.lists.fx.empty()) {
        fxHeading_ = new ChTitle(m, QStringLiteral("Effect Sends"), Page::sends);
        column->add(fxHeading_, fxHeading_->sizeHint().height(), 2);
        for (const auto& [n, address] : s.lists.fx) {
            auto* bar = new ChSendBar(m, n, address, SendTarget::fx(n), Theme::band[1], rowH);
            bars_.push_back(bar);
            column->add(bar, rowH, 0);
        }
    }
    card->content()->addWidget(column, 1);
    setCard(card);
}
