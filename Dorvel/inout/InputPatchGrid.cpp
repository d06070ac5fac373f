/*
 * Paints a table of channels against input sources on one widget and turns a click on a cell into
 * a write of that source. columns() turns the profile into the columns, and sizing, painting, hit
 * testing, clicks and tooltips all go through it, so a position on screen means the same source in
 * each of them. Data flows in a circle: a press asks the model to write, and the ring moves when
 * the model's value changes and the tracker repaints the canvas. Channels count from 1, while rows
 * and columns in the grid geometry count from 0.
 */
#include "inout/InputPatchGrid.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/UnknownNote.h"
#include "xair/IORouting.h"
#include "xair/XR18Choices.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Width of the last column, which shows the current source as text. sizeHint(), the header and
// row() all add it after the source columns, so it has to stay one shared number.
constexpr qreal kPatchNowWidth = 84;

} // namespace

// The painted matrix. It reads the profile and every row's cell while it
// paints, so a value arriving or a new profile repaints it.
class InputPatchCanvas final : public QWidget {
public:
    explicit InputPatchCanvas(InputPatchGrid& grid)
        : QWidget(nullptr)
        , grid_(grid)
    {
        setMouseTracking(false);
    }

    QSize sizeHint() const override
    {
        if (!grid_.model_)
            return {};
        const MixerProfile& profile = grid_.model_->profile();
        const InputPatchGrid::Columns c = InputPatchGrid::columns(profile);
        // Label column, source columns, then the current-source column. The height is two header
        // rows plus one row per channel, so 16 channels need 18 row heights.
        const qreal w = grid_.lw_ + c.cols.size() * grid_.cw_ + kPatchNowWidth;
        const qreal h = 2 * grid_.rh_ + profile.channels * grid_.rh_;
        return QSize(int(std::ceil(w)), int(std::ceil(h)));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The channel and column under a point, if any.
    std::optional<std::pair<int, int>> hit(const QPointF& pos) const
    {
        if (!grid_.model_)
            return std::nullopt;
        const MixerProfile& profile = grid_.model_->profile();
        const InputPatchGrid::Columns c = InputPatchGrid::columns(profile);
        const auto at = InOutParts::gridHit(pos, grid_.lw_, grid_.rh_, grid_.cw_, profile.channels, int(c.cols.size()));
        if (!at)
            return std::nullopt;
        // gridHit() counts rows from 0 and channels start at 1, so the top row gives channel 1.
        // The second number stays a position in cols, not a source index.
        return std::make_pair(at->first + 1, at->second);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!grid_.model_)
            return;
        // The scope has to be open before the profile and the cells are read: the reads made under
        // it are what watch_ reacts to by repainting.
        ObservationScope scope(watch_);
        MixerModel& m = *grid_.model_;
        const MixerProfile& profile = m.profile();
        const InputPatchGrid::Columns c = InputPatchGrid::columns(profile);
        // A profile with other channels or sources changes the wanted size, and the layout has to
        // be told of it.
        if (sizeHint() != size())
            updateGeometry();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QSize full = sizeHint();
        p.fillRect(QRect(QPoint(0, 0), full), Qt::black);

        const qreal cw = grid_.cw_;
        const qreal rh = grid_.rh_;
        const qreal lw = grid_.lw_;
        grid_.corner(p, QRectF(0, 0, lw, 2 * rh));
        qreal x = lw;
        grid_.head(p, QRectF(x, 0, c.nAnalog * cw, rh), QStringLiteral("Analog Input"));
        x += c.nAnalog * cw;
        // Without usable line inputs the Line heading is left out and the blank one moves up next
        // to the analogue group.
        if (c.nLine >= 1) {
            grid_.head(p, QRectF(x, 0, c.nLine * cw, rh), QStringLiteral("Line"));
            x += c.nLine * cw;
        }
        grid_.head(p, QRectF(x, 0, cw, rh), QString());
        for (int k = 0; k < c.cols.size(); ++k)
            grid_.head(p, QRectF(lw + k * cw, rh, cw, rh), IORouting::columnLabel(c.names[c.cols[k]]));
        grid_.head(p, QRectF(lw + c.cols.size() * cw, 0, kPatchNowWidth, 2 * rh), L10n::text(QStringLiteral("지금")));
        for (int ch = 1; ch <= profile.channels; ++ch)
            grid_.row(p, 2 * rh + (ch - 1) * rh, ch, c);

        InOutParts::gridBorder(p, QRectF(QPointF(0, 0), QSizeF(full)), grid_.gridLine_);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !grid_.model_)
            return;
        const auto at = hit(event->position());
        if (!at)
            return;
        const InputPatchGrid::Columns c = InputPatchGrid::columns(grid_.model_->profile());
        // The position in cols is not the value to send. If sources 0 to 7 and 18 were the usable
        // ones, a click in column 8 would send 18.
        const int source = c.cols[at->second];
        // The model's gate decides: nothing goes out before the row's value
        // arrived, while not connected, or when the source is unchanged.
        refused_ = !grid_.model_->programmaticWrite(InputPatchGrid::address(at->first), OSC::Arg::i(source));
    }

    // A reason shown at the press would close with the release: it is
    // shown after it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // exchange() clears the flag as it reads it, so one refused press is explained once and a
        // later release does not repeat it.
        if (event->button() == Qt::LeftButton && std::exchange(refused_, false) && grid_.model_)
            EditRefusalTip::tellAfterRelease(this, *grid_.model_);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && grid_.model_) {
            auto* help = static_cast<QHelpEvent*>(event);
            std::optional<QString> tip;
            if (const auto at = hit(help->pos())) {
                const InputPatchGrid::Columns c = InputPatchGrid::columns(grid_.model_->profile());
                tip = QStringLiteral("Channel %1 \u2190 %2").arg(at->first).arg(c.names[c.cols[at->second]]);
            }
            // Off the cells tip stays empty and is still handed over. Returning true ends the
            // event here, so the base class does not handle it too.
            InOutParts::gridTip(this, help, tip);
            return true;
        }
        return QWidget::event(event);
    }

private:
    InputPatchGrid& grid_;
    bool refused_ = false;
    ObservationTracker watch_ { this, [this] { update(); } };
};

InputPatchGrid::InputPatchGrid(MixerModel& model, qreal cw, qreal rh, qreal lw, QColor gridLine, QWidget* parent)
    : QScrollArea(parent)
    , model_(&model)
    , cw_(cw)
    , rh_(rh)
    , lw_(lw)
    , gridLine_(gridLine)
{
    InOutParts::sheetScroll(this);
    setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    canvas_ = new InputPatchCanvas(*this);
    column->addWidget(canvas_, 0, Qt::AlignLeft);

    const MixerProfile& profile = model.profile();
    const QString help = L10n::text(
        QStringLiteral("입력 소스 /ch/NN/config/insrc. 번호 순서(IN 1~16 · LINE 17 · 18 · Off = 0~18) {0}: 입력 {1}개(마이크 {2} · 라인 {3}){4}"),
        profile.model, profile.micPreamps + profile.lineInputs, profile.micPreamps, profile.lineInputs,
        profile.auxIn ? QStringLiteral(" + Aux In") : QString());
    column->addWidget(new UnknownNote(L10n::text(QStringLiteral("칸을 누르면 그 채널의 입력 소스를 바꿉니다.")), help));
    setWidget(content);
    // The canvas is the context object, so the connection ends with it and the lambda does not run
    // on a deleted canvas.
    connect(&model, &MixerModel::profileChanged, canvas_, [this] { canvas_->updateGeometry(); });
}

// names keeps the full source list so that an index into it stays the source number, while cols
// lists just the usable ones in rising order. That order lets the header draw each group as one
// span. A usable index 18 gets a column but raises neither count.
InputPatchGrid::Columns InputPatchGrid::columns(const MixerProfile& profile)
{
    Columns c;
    c.names = profile.insrcNames();
    for (int i = 0; i < c.names.size(); ++i) {
        if (!profile.insrcUsable(i))
            continue;
        c.cols << i;
        if (i < 16)
            ++c.nAnalog;
        else if (i == 16 || i == 17)
            ++c.nLine;
    }
    return c;
}

// Without a value the row keeps the defaults, waiting and dimmed. A value inside the name list
// shows its name, and is ringed only if that source has a column. With 19 names, a value of 40
// shows "#40" and gets no ring.
InputPatchGrid::RowLook InputPatchGrid::rowLook(std::optional<int64_t> current, const Columns& columns, bool canWrite)
{
    RowLook look;
    if (!current) {
        look.label = L10n::text(QStringLiteral("대기"));
        return look;
    }
    look.waiting = false;
    const bool named = *current >= 0 && *current < columns.names.size();
    look.label = named ? columns.names[int(*current)] : QStringLiteral("#") + QString::number(*current);
    if (named && columns.cols.contains(int(*current)))
        look.ring = int(*current);
    look.opacity = canWrite ? 1.0 : 0.6;
    return look;
}

// row() reads and mousePressEvent() writes through this one address, so a click and the ring it
// leads to concern the same value.
QString InputPatchGrid::address(int ch)
{
    return QStringLiteral("/ch/") + XR18::two(ch) + QStringLiteral("/config/insrc");
}

QRectF InputPatchGrid::cellRect(int ch, int column) const
{
    return InOutParts::gridCellRect(lw_, rh_, cw_, ch - 1, column);
}

void InputPatchGrid::head(QPainter& p, const QRectF& r, const QString& title) const
{
    InOutParts::gridCell(p, r, InOutParts::gridCellFill(), gridLine_);
    if (title.isEmpty())
        return;
    p.setFont(ControlFonts::font(12, QFont::Bold));
    p.setPen(Theme::text);
    p.drawText(r, Qt::AlignCenter, title);
}

void InputPatchGrid::corner(QPainter& p, const QRectF& r) const
{
    p.fillRect(r, Qt::black);
    p.setPen(QPen(QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f), 1));
    p.drawLine(r.topLeft(), r.bottomRight());
    InOutParts::gridCellFrame(p, r, gridLine_);
}

void InputPatchGrid::row(QPainter& p, qreal y, int ch, const Columns& columns) const
{
    MixerModel& m = *model_;
    const ParamBox::Value& value = m.box(address(ch)).v();
    const std::optional<int64_t> current = value ? value->asInt() : std::nullopt;
    const bool canWrite = m.status() == MixerModel::Status::connected && !m.sceneLoading();
    const RowLook look = rowLook(current, columns, canWrite);

    // The opacity covers the whole row; save() and restore() keep it from reaching the next row
    // and the border.
    p.save();
    p.setOpacity(look.opacity);
    const QRectF labelRect(0, y, lw_, rh_);
    InOutParts::gridCell(p, labelRect, InOutParts::gridCellFill(), gridLine_);
    p.setFont(ControlFonts::font(12.5, QFont::Bold));
    p.setPen(look.waiting ? Theme::faint : Theme::text);
    p.drawText(labelRect, Qt::AlignCenter, QStringLiteral("Channel %1").arg(ch));

    for (int k = 0; k < columns.cols.size(); ++k) {
        const QRectF cell = cellRect(ch, k);
        InOutParts::gridCell(p, cell, Qt::black, gridLine_);
        // Compares source numbers, not column positions. An empty ring equals no number, so a
        // waiting row gets none.
        if (look.ring == columns.cols[k])
            InOutParts::gridRing(p, cell.center(), 22, Theme::accent);
    }

    const QRectF now(lw_ + columns.cols.size() * cw_, y, kPatchNowWidth, rh_);
    InOutParts::gridCell(p, now, InOutParts::gridCellFill(), gridLine_);
    p.setFont(ControlFonts::font(11, QFont::DemiBold, true));
    p.setPen(look.waiting ? Theme::faint : Theme::dim);
    p.drawText(now, Qt::AlignCenter, look.label);
    p.restore();
}
