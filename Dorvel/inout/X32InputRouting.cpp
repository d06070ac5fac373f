/*
 * Paints a grid in which each row is a block of eight channels and each column an input block,
 * with one ring for the record set and one for the play set. The play_ flag picks which set a
 * click writes to; both sets are read and drawn regardless. A click goes to the model, and the
 * rings follow when the model's value changes and the tracker repaints the canvas. A row index is
 * a position in routingBlocks(), and a column index is the source value itself.
 */
#include "inout/X32InputRouting.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/DorSegment.h"
#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/EnumMenu.h"
#include "tools/LitPair.h"
#include "tools/UnknownNote.h"
#include "x32/X32Routing.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QColor x32PlayRingGrey()
{
    return QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1.0f);
}

// Column labels under one heading. The six-wide headings count channels up to 48 in eights; the
// others reuse the names of the channel blocks.
QStringList x32BlockLabels(int span)
{
    if (span == 6)
        return { "1-8", "9-16", "17-24", "25-32", "33-40", "41-48" };
    return X32::routingBlocks();
}

// The two rings of the legend and their labels.
class X32RoutingLegend final : public QWidget {
public:
    explicit X32RoutingLegend(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFont(ControlFonts::font(12, QFont::Medium));
        setFixedSize(sizeHint());
    }
    // Has to match paintEvent() step by step: ring 14, gap 6, text, then 16 to the next ring. The
    // 2 added at the end leave a little room at the right.
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        const qreal w = 14 + 6 + fm.horizontalAdvance(QStringLiteral("Record (IN)")) + 16 + 14 + 6
            + fm.horizontalAdvance(QStringLiteral("Play"));
        return QSize(int(std::ceil(w)) + 2, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF fm(font());
        qreal x = 0;
        const auto item = [&](const QColor& ring, const QString& text) {
            // A ring 14 across centred at x + 7 fills x to x + 14, and the text starts 6 further
            // on.
            InOutParts::gridRing(p, QPointF(x + 7, height() / 2.0), 14, ring);
            x += 20;
            p.setPen(Theme::dim);
            p.drawText(QRectF(x, 0, fm.horizontalAdvance(text) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += fm.horizontalAdvance(text) + 16;
        };
        item(Theme::accent, QStringLiteral("Record (IN)"));
        item(x32PlayRingGrey(), QStringLiteral("Play"));
    }
};

} // namespace

// The painted grid. Reads both sets' values, the status and the scene flag
// while it paints, so any of them repaints it.
class X32InputCanvas final : public QWidget {
public:
    explicit X32InputCanvas(X32InputRouting& page)
        : page_(page)
    {
        // The size comes from the X32 tables and the page's cell sizes and is set once, so the
        // page has to have stored those sizes before it creates the canvas.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const int columns = int(X32::routingIn().size());
        return QSize(int(std::ceil(page_.lw_ + columns * page_.cw_)),
                     int(std::ceil(2 * page_.rh_ + X32::routingBlocks().size() * page_.rh_)));
    }

    std::optional<std::pair<int, int>> hit(const QPointF& pos) const
    {
        return InOutParts::gridHit(pos, page_.lw_, page_.rh_, page_.cw_, int(X32::routingBlocks().size()),
                                   int(X32::routingIn().size()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!page_.model_)
            return;
        ObservationScope scope(watch_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::black);
        page_.cell(p, page_.cornerRect(), QStringLiteral("Source \\ Channel"), true);
        const auto heads = X32InputRouting::headings();
        qreal x = page_.lw_;
        for (int g = 0; g < heads.size(); ++g) {
            const int span = heads[g].second;
            page_.cell(p, page_.headingRect(g), heads[g].first, true);
            const QStringList labels = x32BlockLabels(span);
            for (int k = 0; k < span; ++k)
                page_.cell(p, QRectF(x + k * page_.cw_, page_.rh_, page_.cw_, page_.rh_), labels.value(k), false);
            x += span * page_.cw_;
        }
        const QStringList blocks = X32::routingBlocks();
        const QString edit = page_.play_ ? QStringLiteral("PLAY") : QStringLiteral("IN");
        for (int r = 0; r < blocks.size(); ++r)
            page_.row(p, r, blocks[r], edit);
        p.setOpacity(1);
        InOutParts::gridBorder(p, QRectF(rect()), page_.gridLine_);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !page_.model_)
            return;
        const auto at = hit(event->position());
        if (!at)
            return;
        const QString block = X32::routingBlocks().at(at->first);
        // The column goes out as the value unchanged. With Record chosen, a click on block 17-24
        // in column 6 writes 6 to "/config/routing/IN/17-24".
        const QString address = X32InputRouting::address(page_.play_ ? QStringLiteral("PLAY") : QStringLiteral("IN"), block);
        // The model's gate decides; an accepted write re-reads the head amps.
        refused_ = !page_.model_->programmaticWrite(address, OSC::Arg::i(at->second));
    }

    // A reason shown at the press would close with the release: it is
    // shown after it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The flag is cleared as it is read, before the model is checked, so a refused press leads
        // to one message at most.
        if (event->button() == Qt::LeftButton && std::exchange(refused_, false) && page_.model_)
            EditRefusalTip::tellAfterRelease(this, *page_.model_);
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            std::optional<QString> tip;
            if (const auto at = hit(help->pos()))
                tip = X32InputRouting::cellTip(X32::routingBlocks().at(at->first), at->second, page_.play_);
            // Off the cells tip stays empty; gridTip() is called all the same, and the event ends
            // here.
            InOutParts::gridTip(this, help, tip);
            return true;
        }
        return QWidget::event(event);
    }

private:
    X32InputRouting& page_;
    bool refused_ = false;
    ObservationTracker watch_ { this, [this] { update(); } };
};

X32InputRouting::X32InputRouting(MixerModel& model, qreal cw, qreal rh, qreal lw, QColor gridLine, QWidget* parent)
    : QScrollArea(parent)
    , model_(&model)
    , cw_(cw)
    , rh_(rh)
    , lw_(lw)
    , gridLine_(gridLine)
{
    InOutParts::sheetScroll(this);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    const QString blockTitle = L10n::text(QStringLiteral("채널 입력 블록"));
    heading->addWidget(InOutParts::label(blockTitle, 13, QFont::DemiBold, Theme::text));
    // The segment reads play_ through the first function and changes it through setPlay(), so
    // play_ stays the one place where this page keeps the choice.
    auto* segment = new DorSegment(blockTitle, std::function<bool()>([this] { return play_; }),
                                   std::function<void(const bool&)>([this](const bool& v) { setPlay(v); }),
                                   QList<std::pair<bool, QString>> { { false, QStringLiteral("Record (IN)") },
                                                                     { true, QStringLiteral("Play (PLAY)") } });
    segment->setFixedWidth(240);
    segment->setToolTip(
        L10n::text(QStringLiteral("USB · 카드 재생 때 쓰는 입력 묶음(PLAY)은 따로 — 어느 쪽이 쓰이는지는 Record/Play 스위치")));
    heading->addWidget(segment);
    heading->addStretch(1);
    column->addLayout(heading);

    canvas_ = new X32InputCanvas(*this);
    TestMark::set(canvas_, { QStringLiteral("x32-input-grid") });
    gridScroll_ = new QScrollArea;
    InOutParts::sheetScroll(gridScroll_);
    // The canvas keeps its fixed size and is scrolled sideways when the page is narrower. Up and
    // down, the outer page scrolls.
    gridScroll_->setWidgetResizable(false);
    gridScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    gridScroll_->setWidget(canvas_);
    // Tall enough for the grid and a horizontal scroll bar under it.
    gridScroll_->setFixedHeight(canvas_->height() + gridScroll_->horizontalScrollBar()->sizeHint().height());
    column->addWidget(gridScroll_);

    auto* aux = new QHBoxLayout;
    aux->setSpacing(14);
    aux->addWidget(InOutParts::label(QStringLiteral("Aux In Remap"), 13, QFont::DemiBold, Theme::text));
    auto* recAux = new EnumMenu(model, QStringLiteral("/config/routing/IN/AUX"), X32::routingAux(), 120);
    recAux->setToolTip(L10n::text(QStringLiteral("Record(IN) 쪽 Aux In 블록")));
    aux->addWidget(recAux);
    // This pair is bound to the mixer's own switch between the two sets. play_ above concerns only
    // which set is edited here, and setPlay() does not touch this switch.
    auto* sw = new LitPair(model, X32::routSwitch(), { QStringLiteral("Record"), QStringLiteral("Play") });
    sw->setFixedWidth(200);
    aux->addWidget(sw);
    auto* playAux = new EnumMenu(model, QStringLiteral("/config/routing/PLAY/AUX"), X32::routingAux(), 120);
    playAux->setToolTip(L10n::text(QStringLiteral("Play 쪽 Aux In 블록")));
    aux->addWidget(playAux);
    aux->addStretch(1);
    column->addLayout(aux);

    column->addWidget(new X32RoutingLegend);
    column->addWidget(new UnknownNote(
        L10n::text(QStringLiteral("칸을 누르면 그 채널 8개 묶음이 받는 입력 블록을 바꿉니다 (믹서 전체 소리가 바뀜 — 행사 중 주의).")),
        L10n::text(QStringLiteral("주소 /config/routing/IN|PLAY/1-8 … 25-32. 블록 소스 24가지: AN(로컬) · A(AES50-A) · "
                                  "B(AES50-B) · CARD · UIN(User In, 펌웨어 4.0~). Aux In 은 16가지. "
                                  "/config/routing/routswitch 는 REC/PLAY 중 쓰는 묶음"))));
    setWidget(content);
}

void X32InputRouting::setPlay(bool play)
{
    if (play_ == play)
        return;
    play_ = play;
    // Only the edited set changes, so nothing is sent to the mixer. play_ is a plain field that
    // the tracker does not see, so the repaint has to be asked for here.
    canvas_->update();
}

// Decides the rings of one cell. Record 5 and play 5 put a grey ring of 14 inside the accent ring
// of 22 at column 5; record 2 and play 5 put a grey one of 22 at column 5 and the accent one at
// column 2. A set without a value gives no ring.
X32InputRouting::Rings X32InputRouting::rings(std::optional<int64_t> record, std::optional<int64_t> play, int column)
{
    Rings r;
    if (play && *play == column)
        r.grey = record && *record == *play ? 14 : 22;
    r.accent = record && *record == column;
    return r;
}

// Painting and clicking both build their addresses here, with edit as "IN" or "PLAY", so the ring
// shown belongs to the value a click changes.
QString X32InputRouting::address(const QString& edit, const QString& block)
{
    return QStringLiteral("/config/routing/") + edit + QLatin1Char('/') + block;
}

// The spans add up to 4 + 6 + 6 + 4 + 4 = 24 columns. They have to agree with the length of
// routingIn(), which sets the canvas width and the number of cells per row.
QList<std::pair<QString, int>> X32InputRouting::headings()
{
    QList<std::pair<QString, int>> out;
    for (const char* name : { "Local", "AES50-A", "AES50-B", "Card", "User In" }) {
        const QString title = QString::fromLatin1(name);
        out.append({ title, title.startsWith(QLatin1String("AES50")) ? 6 : 4 });
    }
    return out;
}

QString X32InputRouting::cellTip(const QString& block, int column, bool play)
{
    return L10n::text(QStringLiteral("{0} ← {1} ({2} 쪽을 바꿈)"), QStringLiteral("Channel ") + block,
                      X32::routingIn().value(column), play ? QStringLiteral("Play") : QStringLiteral("Record"));
}

QRectF X32InputRouting::cellRect(int row, int column) const
{
    return InOutParts::gridCellRect(lw_, rh_, cw_, row, column);
}

// Adds the spans before the group: AES50-B is group 2 and starts 4 + 6 = 10 cells after the label
// column. A group past the end gets zero width, as value() then returns an empty pair.
QRectF X32InputRouting::headingRect(int group) const
{
    const auto heads = headings();
    qreal x = lw_;
    for (int g = 0; g < group && g < heads.size(); ++g)
        x += heads[g].second * cw_;
    return QRectF(x, 0, heads.value(group).second * cw_, rh_);
}

void X32InputRouting::cell(QPainter& p, const QRectF& r, const QString& text, bool bold) const
{
    InOutParts::gridCell(p, r, InOutParts::gridCellFill(), gridLine_);
    QFont font = ControlFonts::font(12, bold ? QFont::Bold : QFont::DemiBold);
    // One line that may shrink to 70 % to fit.
    const qreal room = r.width() - 4;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    // With 40 of room, a text 50 wide is scaled by 0.8, while one 100 wide stops at 0.7 instead of
    // 0.4. The test for natural > 0 keeps an empty text out of the division.
    if (natural > room && natural > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.7, room / natural));
    p.setFont(font);
    p.setPen(Theme::text);
    p.drawText(r, Qt::AlignCenter, text);
}

void X32InputRouting::row(QPainter& p, int index, const QString& block, const QString& edit) const
{
    MixerModel& m = *model_;
    const ParamBox::Value& recordValue = m.box(address(QStringLiteral("IN"), block)).v();
    const ParamBox::Value& playValue = m.box(address(QStringLiteral("PLAY"), block)).v();
    const std::optional<int64_t> record = recordValue ? recordValue->asInt() : std::nullopt;
    const std::optional<int64_t> play = playValue ? playValue->asInt() : std::nullopt;
    // Asks about the set a click would change, so the row's opacity follows the Record or Play
    // choice while the rings show both sets.
    const bool editedKnown = m.box(address(edit, block)).v().has_value();
    const bool canWrite = m.status() == MixerModel::Status::connected && !m.sceneLoading();
    const qreal rowAlpha = rowOpacity(editedKnown, canWrite);

    p.save();
    // setOpacity() replaces the earlier value instead of multiplying with it, so the two factors
    // are multiplied by hand. The label's factor depends on the record value alone, whichever set
    // is edited, and the next call drops it for the cells.
    p.setOpacity(rowAlpha * labelOpacity(record.has_value()));
    cell(p, QRectF(0, 2 * rh_ + index * rh_, lw_, rh_), QStringLiteral("Channel ") + block, true);
    p.setOpacity(rowAlpha);
    const int columns = int(X32::routingIn().size());
    for (int c = 0; c < columns; ++c) {
        const QRectF r = cellRect(index, c);
        InOutParts::gridCell(p, r, Qt::black, gridLine_);
        const Rings look = rings(record, play, c);
        if (look.grey)
            InOutParts::gridRing(p, r.center(), *look.grey, x32PlayRingGrey());
        if (look.accent)
            InOutParts::gridRing(p, r.center(), 22, Theme::accent);
    }
    p.restore();
}
