#include "pages/fx/FXParamsPanel.h"

#include "controls/ControlFonts.h"
#include "controls/Knob.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/KeyText.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/FXInsertStage.h"
#include "model/MixerModel.h"
#include "rack/FXImage.h"
#include "rack/FXRack.h"
#include "pages/fx/FXMeter.h"
#include "pages/fx/FXParamControl.h"
#include "pages/fx/FXStartingPointsPicker.h"
#include "pages/fx/FXTap.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/GraphicEQBank.h"
#include "rack/FXInsertBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include <cmath>

namespace {

constexpr double paramsMeterWidth = 40;
constexpr double paramsGap = 8;
constexpr double paramsRackGap = 14;
constexpr double paramsCell = 76;
constexpr double paramsRowGap = 10;
// The smallest knob face a parameter row gives way to.
constexpr double minimumKnob = 16;

QLabel* paramsHeaderLabel(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(size, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

std::optional<FXParamsPanel::Layout> FXParamsPanel::layout(double w, double h, int count, double a, double labels,
                                                          double widest)
{
    if (!(h > 0) || !(w > 0))
        return std::nullopt;
    Layout l;
    l.k = std::min(h / 140, 1.0);
    l.W = w / l.k;
    l.H = h / l.k;
    // A title wider than a column would be drawn smaller than its
    // neighbours'.
    l.cell = std::max(paramsCell, std::ceil(widest) / l.k);
    const double column = l.cell + paramsGap;
    int c0 = count == 0 ? 1 : std::min(count, 3);
    double fit = (l.W - 96 - 14 - (c0 * column + (c0 - 1) * 8)) / a;
    // A parameter row out of sight needs scrolling to be read: the rack
    // gives the grid the columns that show every row, as long as it keeps
    // 64 points. A row needs at least a knob of `minimumKnob` and its two
    // lines, which are drawn unscaled.
    const double rowNeed = (minimumKnob + labels) / l.k;
    const int rowsShown = std::max(int(std::floor((l.H - 2 + 10) / (rowNeed + 10))), 1);
    const int needed = (count + rowsShown - 1) / rowsShown;
    bool makesRoom = false;
    if (needed > c0) {
        // A point to spare, so that rounding to pixels keeps the columns.
        const double room = (l.W - 96 - 14 - (needed * column - paramsGap) - 1) / a;
        if (room >= 64) {
            c0 = needed;
            fit = room;
            makesRoom = true;
        }
    }
    l.rack = makesRoom ? std::min({ fit, l.H - 2, 190.0 }) : std::max(std::min({ fit, l.H - 2, 190.0 }), 72.0);
    l.rackWidth = a * l.rack;
    l.cols = std::max(int(std::floor((l.W - l.rackWidth - 96 - 14 + paramsGap) / column)), 1);
    l.rows = std::max(int(std::ceil(double(count) / l.cols)), 1);
    const double extra = std::max(0.0, labels - 40);
    l.rowHeight = std::max(std::min((l.H - 4 - (l.rows - 1) * 10) / l.rows, 80.0 + extra), 58.0 + extra);
    l.knob = std::max(std::min(l.rowHeight - 40 - extra, 40.0), 26.0);
    return l;
}

double FXParamsPanel::aspect(const std::optional<FXType>& type)
{
    if (!type)
        return 3.6;
    // The picture the face shows (sprite art or photograph), read without drawing.
    const QImage image = FXImage(type, 1).picture();
    if (image.isNull() || image.width() <= 0)
        return 3.6;
    return double(image.width()) / std::max(image.height(), 1);
}

// The rack block and the parameter grid, laid out for the size it gets.
class FXParamsPanel::RackGrid : public QWidget {
public:
    RackGrid(MixerModel& model, int slot, FXType type, QWidget* parent)
        : QWidget(parent), model_(model), slot_(slot), type_(std::move(type)), aspect_(FXParamsPanel::aspect(type_))
    {
        in_ = new FXMeter(slot, false, true, this);
        out_ = new FXMeter(slot, true, true, this);
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        // The parameters take the keyboard, not the area around them.
        scroll_->setFocusPolicy(Qt::NoFocus);
        // Parameters below the fold, or beside it when the vertical bar takes
        // the last cell's room, are reached with a shown bar.
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll_->viewport()->setAutoFillBackground(false);
        content_ = new QWidget;
        content_->setAutoFillBackground(false);
        scroll_->setWidget(content_);
        setMinimumSize(0, 0);
        for (const FXParam& p : type_.params) {
            if (FXParamControl::kind(p) == FXParamControl::Kind::knob)
                widest_ = std::max(widest_, Knob::titleWidth(FXParamControl::label(p)));
        }
    }

    const std::optional<Layout>& last() const { return last_; }
    const std::vector<FXParamControl*>& controls() const { return controls_; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        last_ = FXParamsPanel::layout(width(), height(), int(type_.params.size()), aspect_, Knob::labelsHeight(), widest_);
        const bool shown = last_.has_value();
        for (QWidget* w : { static_cast<QWidget*>(in_), static_cast<QWidget*>(out_), static_cast<QWidget*>(scroll_) })
            w->setVisible(shown);
        if (rack_)
            rack_->setVisible(shown);
        if (!shown)
            return;
        const Layout& l = *last_;
        const double k = l.k;
        auto px = [k](double v) { return int(std::lround(v * k)); };
        in_->setGeometry(0, 0, px(paramsMeterWidth), px(l.rack));
        // The live rack face, its controls bound to the slot's parameters.
        const double rackHeight = l.rack * k;
        if (!rack_ || rackHeight_ != rackHeight) {
            delete rack_;
            rack_ = new FXRack(model_, slot_, type_, rackHeight, l.rackWidth * k, std::nullopt, this);
            rack_->show();
            rackHeight_ = rackHeight;
        }
        const double rackX = paramsMeterWidth + paramsGap;
        rack_->setGeometry(px(rackX), 0, px(l.rackWidth), px(l.rack));
        const double outX = rackX + l.rackWidth + paramsGap;
        out_->setGeometry(px(outX), 0, px(paramsMeterWidth), px(l.rack));
        const double gridX = outX + paramsMeterWidth + paramsRackGap;
        const double gridW = std::max(0.0, l.W - gridX);
        scroll_->setGeometry(px(gridX), 0, px(gridW), px(l.H));

        // The knob shrinks with the block; its title and value lines keep
        // their size, so a row is never shorter than the knob and its lines.
        // Scaled, the rows the layout fits would then need more than the
        // block: the knob gives way (down to 16 points) so that every row's
        // values show without scrolling.
        const double labels = Knob::labelsHeight();
        const double perRow = (px(l.H) - px(2) - (l.rows - 1) * px(paramsRowGap)) / double(l.rows);
        double knob = std::round(l.knob * k);
        if (knob + labels > perRow && perRow - labels >= minimumKnob)
            knob = std::floor(perRow - labels);
        const int rowPx = std::max(std::min(px(l.rowHeight), int(std::floor(perRow))), int(std::ceil(knob + labels)));
        if (knob != knob_) {
            for (FXParamControl* c : controls_)
                delete c;
            controls_.clear();
            for (size_t i = 0; i < type_.params.size(); ++i) {
                const int n = int(i) + 1;
                auto* control = new FXParamControl(model_, FXTable::par(slot_, n), type_.params[i], knob, content_);
                TestMark::set(control, { QStringLiteral("fx-parameter:") + QString::number(slot_) + u':' + QString::number(n) });
                control->show();
                controls_.push_back(control);
            }
            knob_ = knob;
        }
        const int rowGap = px(paramsRowGap);
        // A grid taller than the block scrolls, its bar taking from the width;
        // where the columns then no longer fit at their least width, the grid
        // takes fewer columns and more rows rather than cut the last column.
        const int gridWpx = px(gridW);
        const int count = int(controls_.size());
        int cols = l.cols;
        int rows = l.rows;
        int gridH = 0;
        double cellsW = 0;
        for (;;) {
            rows = std::max(1, (count + cols - 1) / cols);
            gridH = px(2) + rows * rowPx + (rows - 1) * rowGap;
            const int bar = gridH > px(l.H) ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
            cellsW = std::max(0, gridWpx - bar) / k;
            if (cols <= 1 || cols * l.cell + (cols - 1) * paramsGap <= cellsW + 1e-6)
                break;
            --cols;
        }
        const double cell = std::max(l.cell, (cellsW - (cols - 1) * paramsGap) / cols);
        for (size_t i = 0; i < controls_.size(); ++i) {
            const int row = int(i) / cols;
            const int col = int(i) % cols;
            controls_[i]->setGeometry(px(col * (cell + paramsGap)), px(2) + row * (rowPx + rowGap), px(cell), rowPx);
        }
        content_->resize(std::max(px(cellsW), px(cols * cell + (cols - 1) * paramsGap)), gridH);
    }

private:
    MixerModel& model_;
    int slot_;
    FXType type_;
    double aspect_;
    double widest_ = 0;
    FXMeter* in_;
    FXMeter* out_;
    FXRack* rack_ = nullptr;
    double rackHeight_ = 0;
    QScrollArea* scroll_;
    QWidget* content_;
    double knob_ = -1;
    std::vector<FXParamControl*> controls_;
    std::optional<Layout> last_;
};

FXParamsPanel::FXParamsPanel(MixerModel& model, int slot, QWidget* parent)
    : Card(14, parent), model_(&model), slot_(slot), tracker_(this, [this] { refresh(); })
{
    column()->setSpacing(10);
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(paramsHeaderLabel(L10n::text(QStringLiteral("FX {0}"), slot),
                                     14, QFont::Bold, Theme::accent, header_));
    name_ = paramsHeaderLabel(QString(), 14, QFont::DemiBold, Theme::text, header_);
    row->addWidget(name_);
    row->addStretch(1);
    tap_ = new FXTapButton(model, slot, header_);
    tap_->setFixedWidth(64);
    row->addWidget(tap_);
    starting_ = new FXStartingPointsButton(model, slot, header_);
    row->addWidget(starting_);
    insert_ = new FXInsertBar(model, slot, false, 92, FXInsertStage::shared(), header_);
    row->addWidget(insert_);
    L10n::follow(header_, [header = header_] {
        header->setToolTip(KeyText::native(L10n::text(QStringLiteral("노브 · 막대: 위아래로 끌기 · ⌥ 미세 · 두 번 눌러 가운데"))));
    });
    column()->addWidget(header_);
    refresh();
}

FXParamsPanel::~FXParamsPanel() = default;

std::vector<FXParamControl*> FXParamsPanel::controls() const
{
    return grid_ ? grid_->controls() : std::vector<FXParamControl*> {};
}

const std::optional<FXParamsPanel::Layout>& FXParamsPanel::lastLayout() const
{
    static const std::optional<Layout> none;
    return grid_ ? grid_->last() : none;
}

void FXParamsPanel::refresh()
{
    if (!model_)
        return;
    std::optional<FXType> type;
    {
        ObservationScope scope(tracker_);
        type = model_->fxType(slot_);
        model_->needFX(slot_);
    }
    name_->setText(type ? type->name : QString());
    tap_->setVisible(FXTap::timeParam(type).has_value());
    if (built_ && type == type_)
        return;
    type_ = type;
    built_ = true;
    rebuild();
}

void FXParamsPanel::rebuild()
{
    delete body_;
    body_ = nullptr;
    grid_ = nullptr;
    if (!type_)
        return;
    if (type_->isGraphicEQ()) {
        body_ = new GraphicEQBank(*model_, slot_, *type_, this);
    } else {
        grid_ = new RackGrid(*model_, slot_, *type_, this);
        body_ = grid_;
    }
    body_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column()->addWidget(body_, 1);
}
