/*
 * Creates the dots as child widgets once, at construction, and paints the names and joining lines
 * around them. x() and rowY() are the shared geometry: dots, lines and the spans handed to
 * ColumnClip derive from them, so a change there moves them together. The dots come from the
 * profile read in the constructor, while painting reads the profile afresh. The left names are
 * drawn either here or by the pane given to setNamesPane(), depending on whether that pane is
 * hidden.
 */
#include "pages/sends/TapGrid.h"

#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/CoveredPart.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/TapDot.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TapGrid::TapGrid(MixerModel& model, const Strip& strip, bool allChannels, double leftW, double colW, double gapW,
                 double rowH, bool narrow, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), allChannels_(allChannels), leftW_(leftW), colW_(colW),
      gapW_(gapW), rowH_(rowH), narrow_(narrow)
{
    setObjectName(QStringLiteral("tapGrid"));
    L10n::follow(this, [this] {
        setToolTip(L10n::text(QStringLiteral(
            "센드 탭 지점 (…/mix/MM/tap): 보내는 신호를 채널의 어느 지점에서 떼어 낼지 고름 — Sub Group 을 고르면 "
            "센드 레벨 자리에 서브그룹 넣기 키가 나옴")));
    });
    const MixerProfile profile = model.profile();
    const double r = dotRadius();
    for (const SendTarget& target : profile.sendTargets()) {
        // FX sends stop at index 4; the i <= 4 tests in nameSpans() and paintEvent() rest on the
        // same limit and must change with it.
        const int rows = target.kind() == SendTarget::Kind::fx ? 5 : 6;
        const std::optional<QString> address = SendsPage::tap(strip, target, profile);
        for (int i = 0; i < rows; ++i) {
            MixerModel* m = &model;
            const Strip s = strip;
            // Strip and target are captured by value, since the references are gone by the time a
            // click comes.
            auto* dot = new TapDot(model, address, i, r,
                                   [m, s, target, i, allChannels] { SendsPage::chooseTap(*m, s, target, i, allChannels); },
                                   this);
            // Rows closer than a dot's margin share it: each dot takes only its
            // own row's height, so neighbours' click areas never overlap.
            const QSize size(dot->sizeHint().width(), std::min(dot->sizeHint().height(), int(std::floor(rowH_))));
            dot->setFixedSize(size);
            // The centre is what gets placed: with rowH 21 and radius 8 a dot is 24 × 21, so row
            // 0, centred at 12.5, starts at 2.
            dot->move(int(std::round(x(target) - size.width() / 2.0)), int(std::round(rowY(i) - size.height() / 2.0)));
        }
    }
    // Scrolled, the tap names show whole or give way whole: they are drawn
    // over the first send's column, so that column goes with them (scrolled
    // past them, the page keeps them in sight in a pane of their own).
    ColumnClip::watchUnits(this, [this] {
        ColumnClip::Units units;
        for (const auto& [from, to] : nameSpans())
            units.across.append({ from, to });
        // Scrolled down, a row of taps shows whole with its name or not at all.
        for (int i = 0; i < 6; ++i)
            units.down.append({ rowY(i) - rowH_ / 2, rowY(i) + rowH_ / 2 });
        return units;
    });
}

QFont TapGrid::nameFont() const
{
    return ControlFonts::font(narrow_ ? 12.5 : 14, QFont::Medium);
}

QColor TapGrid::nameInk()
{
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.86f);
    return ink;
}

double TapGrid::namesEnd() const
{
    // With leftW 118, colW 124 and radius 8 the first bus is centred at 180, so the names end at
    // 164, 8 units clear of its ring.
    return std::max(0.0, x(SendTarget::bus(1)) - dotRadius() - 8);
}

double TapGrid::fxNamesStart() const
{
    const int fxSends = model_ ? model_->profile().fxSends : 0;
    // Zero stands for "no FX block", not for a position; callers check fxSends before they use the
    // result.
    return fxSends > 0 ? x(SendTarget::fx(fxSends)) + dotRadius() + 8 : 0;
}

// `pane` must not be null, as it is dereferenced here. The filter is needed because the pane's
// showing or hiding changes what this grid has to paint.
void TapGrid::setNamesPane(QWidget* pane)
{
    pane_ = pane;
    pane->installEventFilter(this);
}

bool TapGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pane_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        update();
    return QWidget::eventFilter(watched, event);
}

QList<QPair<double, double>> TapGrid::nameSpans() const
{
    const QFontMetricsF metrics(nameFont());
    double widest = 0;
    double widestFx = 0;
    for (int i = 0; i < 6; ++i) {
        const double w = metrics.horizontalAdvance(SendsPage::tapName(i));
        widest = std::max(widest, w);
        if (i <= 4)
            widestFx = std::max(widestFx, w);
    }
    // The pane holds the left names while it shows.
    QList<QPair<double, double>> spans;
    // isHidden() asks for the pane's own state, so a pane that is out of sight only because an
    // ancestor is hidden still counts as holding the names.
    if (!pane_ || pane_->isHidden())
        spans.append({ namesEnd() - widest, namesEnd() });
    if (model_ && model_->profile().fxSends > 0)
        spans.append({ fxNamesStart(), std::min(double(width()), fxNamesStart() + widestFx) });
    return spans;
}

double TapGrid::x(const SendTarget& target) const
{
    const int buses = model_ ? model_->profile().buses : 0;
    switch (target.kind()) {
    case SendTarget::Kind::bus:
        // Numbers start at 1, so taking off half a column lands on the centre: with leftW 118 and
        // colW 124, bus 2 is at 118 + 1.5 × 124 = 304.
        return leftW_ + (double(target.number()) - 0.5) * colW_;
    case SendTarget::Kind::fx:
        // FX columns follow all buses and the gap: six buses and a gap of 10 put FX 1 at 118 + 744
        // + 10 + 62 = 934.
        return leftW_ + colW_ * buses + gapW_ + (double(target.number()) - 0.5) * colW_;
    case SendTarget::Kind::main:
        break;
    }
    return 0;
}

double TapGrid::rowY(int row) const
{
    // Rows count from 0 below 2 units of room: at rowH 21, row 0 is centred at 12.5 and row 5 at
    // 117.5.
    return (row + 0.5) * rowH_ + 2;
}

void TapGrid::paintEvent(QPaintEvent*)
{
    if (!model_)
        return;
    const MixerProfile profile = model_->profile();
    const double r = dotRadius();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(nameFont());
    // A tap's name the drawer would cut is left out whole.
    const QRect covered = CoveredPart::of(this);
    const QFontMetricsF metrics(p.font());
    const QColor ink = nameInk();
    QColor line(Qt::white);
    line.setAlphaF(0.2f);
    const double leftEnd = namesEnd();
    const double fxNames = fxNamesStart();
    for (int i = 0; i < 6; ++i) {
        const double y = std::round(2 * rowY(i)) / 2 + 0.25;
        const QString name = SendsPage::tapName(i);
        p.setPen(ink);
        if ((!pane_ || pane_->isHidden())
            && CoveredPart::liesClear(covered, QRectF(leftEnd - metrics.horizontalAdvance(name), y - 10, metrics.horizontalAdvance(name), 20)))
            p.drawText(QRectF(0, y - 10, leftEnd, 20), Qt::AlignRight | Qt::AlignVCenter, name);
        p.setPen(QPen(line, 1));
        for (int k = 1; k < profile.buses; ++k) {
            // A line keeps 8 units off both rings: between centres 180 and 304 with radius 8 it
            // runs from 196 to 288. At that radius, columns 32 wide or less leave no room and get
            // no line.
            const double from = x(SendTarget::bus(k)) + r + 8;
            const double to = x(SendTarget::bus(k + 1)) - r - 8;
            if (from < to)
                p.drawLine(QPointF(from, y), QPointF(to, y));
        }
        if (i <= 4 && profile.fxSends > 0) {
            for (int k = 1; k < profile.fxSends; ++k) {
                const double from = x(SendTarget::fx(k)) + r + 8;
                const double to = x(SendTarget::fx(k + 1)) - r - 8;
                if (from < to)
                    p.drawLine(QPointF(from, y), QPointF(to, y));
            }
            p.setPen(ink);
            if (CoveredPart::liesClear(covered, QRectF(fxNames, y - 10, metrics.horizontalAdvance(name), 20)))
                p.drawText(QRectF(fxNames, y - 10, std::max(0.0, width() - fxNames), 20),
                           Qt::AlignLeft | Qt::AlignVCenter, name);
        }
    }
}
