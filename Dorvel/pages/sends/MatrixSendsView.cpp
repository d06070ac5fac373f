/*
 * Builds a card with a grid of tap dots above one control column per matrix. A resize works out
 * the column width and calls build, which replaces the whole content tree, only if that width has
 * changed. After that the small widgets keep themselves current: each reads the model inside its
 * own observation scope and repaints or refreshes when those values change. Clicks on the on keys
 * and tap dots go straight to the model, so the view itself holds no send values.
 */
#include "pages/sends/MatrixSendsView.h"

#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/PanBar.h"
#include "controls/StripTitle.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/SendFader.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/TapDot.h"
#include "pages/sends/TapNamesPane.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor mtxAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Gives nothing both when the value has not arrived and when it has no integer form, so callers
// treat the two alike.
std::optional<int64_t> mtxInt(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    return v ? v->asInt() : std::nullopt;
}

// "Mtx M": lit yellow while the send is on; dimmed until the value is known
// but still clickable when the address exists.
class MtxOnKey : public QAbstractButton {
public:
    MtxOnKey(MixerModel& m, std::optional<QString> address, int M)
        : m_(&m), address_(std::move(address)), M_(M), tracker_(this, [this] { update(); })
    {
        setObjectName(QStringLiteral("mtxOn"));
        setFixedSize(76, 26);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(L10n::text(QStringLiteral("매트릭스 {0}(으)로 보내기 켜기 · 끄기 (…/mix/{1}/on)"), M, XR18::two(M)));
        connect(this, &QAbstractButton::clicked, this, [this] {
            // A missing address stops the condition before toggle, so that click does nothing; the
            // tip appears only when the model turns the toggle down.
            if (m_ && address_ && !m_->toggle(*address_))
                EditRefusalTip::tell(this, *m_);
        });
    }
    bool lit()
    {
        if (!m_ || !address_)
            return false;
        const std::optional<int64_t> n = mtxInt(*m_, *address_);
        return n && *n != 0;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scope has to cover both lit() and known(), so that the key repaints when its value
        // first arrives as well as when it changes.
        ObservationScope scope(tracker_);
        const bool on = lit();
        const bool known = m_ && address_ && m_->known(*address_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(known ? 1.0 : 0.45);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, on ? SendsPage::busYellow() : Theme::raised);
        p.setFont(ControlFonts::font(14, QFont::Bold));
        p.setPen(on ? QColor(0, 0, 0, 217) : mtxAlpha(Theme::text, 0.75));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Mtx ") + QString::number(M_));
    }

private:
    QPointer<MixerModel> m_;
    std::optional<QString> address_;
    int M_;
    ObservationTracker tracker_;
};

// A line of text read from the model while painting.
class MtxText : public QWidget {
public:
    MtxText(std::function<QString()> text, QFont font, QColor colour, int h)
        : text_(std::move(text)), font_(std::move(font)), colour_(colour), tracker_(this, [this] { update(); })
    {
        setFixedHeight(h);
    }
    QString shown()
    {
        // The scope wraps the callback, so whatever model values text_ reads become the ones that
        // trigger a repaint. The text is therefore read afresh on each paint and never stored.
        ObservationScope scope(tracker_);
        return text_();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QString text = shown();
        QPainter p(this);
        p.setFont(font_);
        p.setPen(colour_);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    }

private:
    std::function<QString()> text_;
    QFont font_;
    QColor colour_;
    ObservationTracker tracker_;
};

// The pan bar of a linked odd matrix, or empty space of the same height.
class MtxPanSlot : public QWidget {
public:
    MtxPanSlot(MixerModel& m, std::optional<QString> pan, QString link)
        : m_(&m), pan_(std::move(pan)), link_(std::move(link)), tracker_(this, [this] { refresh(); })
    {
        // The height is fixed even without a bar, so the level texts and faders of even and odd
        // columns stay in line.
        setFixedHeight(14);
        if (pan_) {
            bar_ = new PanBar(m, *pan_, this);
            bar_->setObjectName(QStringLiteral("mtxPan"));
        }
        // Nothing here reads the model while painting, so this first call is what starts the
        // observation; later calls come from the tracker.
        refresh();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Centres the bar, which is 52 wide: in a slot of 124 it starts at x 36.
        if (bar_)
            bar_->setGeometry((width() - 52) / 2, (height() - PanBar::barHeight) / 2, 52, PanBar::barHeight);
    }

private:
    void refresh()
    {
        if (!bar_ || !m_)
            return;
        ObservationScope scope(tracker_);
        const std::optional<int64_t> n = mtxInt(*m_, link_);
        // An unknown link counts as not linked and hides the bar.
        bar_->setVisible(n && *n != 0);
        const bool known = m_->known(*pan_);
        // The installed effect itself records that the bar is dimmed, so repeated refreshes
        // neither stack effects nor remove one twice. Setting a null effect makes Qt delete the
        // old one.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(bar_->graphicsEffect());
        if (!known && !effect) {
            effect = new QGraphicsOpacityEffect(bar_);
            effect->setOpacity(0.45);
            bar_->setGraphicsEffect(effect);
        } else if (known && effect) {
            bar_->setGraphicsEffect(nullptr);
        }
    }

    QPointer<MixerModel> m_;
    std::optional<QString> pan_;
    QString link_;
    PanBar* bar_ = nullptr;
    ObservationTracker tracker_;
};

} // namespace

MatrixSendsView::MatrixSendsView(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip)
{
    setObjectName(QStringLiteral("MatrixSendsView"));
    setToolTip(L10n::text(QStringLiteral("매트릭스 센드")));
}

double MatrixSendsView::columnWidth(double W, int matrices)
{
    // 118 is the width of the name column on the left. With six matrices, W = 600 gives (600 -
    // 138) / 6 = 77, and W = 900 gives 127, which is capped at 124. The inner maximum prevents a
    // division by zero, the outer one a width below 1.
    return std::max(1.0, std::min((W - 118 - 20) / std::max(matrices, 1), 124.0));
}

void MatrixSendsView::resizeEvent(QResizeEvent*)
{
    if (!model_)
        return;
    // 28 is the left and right margin of 14 that the content gets below.
    const double colW = columnWidth(width() - 28, model_->profile().matrices);
    // A change of height alone keeps the widgets. So does any widening once the cap is reached,
    // which for six matrices is from a view width of 910.
    if (!content_ || !builtW_ || *builtW_ != colW)
        build(colW);
    content_->setGeometry(rect().adjusted(14, 14, -14, -14));
}

void MatrixSendsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(card, Theme::panel);
    p.setPen(QPen(Theme::edge, 1));
    p.drawPath(card);
}

void MatrixSendsView::build(double colW)
{
    builtW_ = colW;
    if (content_) {
        // The old tree leaves the view at once but is destroyed later from the event loop, as this
        // can run in the middle of a resize event. content_ is then pointed at the new tree.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    MixerModel& m = *model_;
    const int matrices = m.profile().matrices;
    content_ = new QWidget(this);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    // Tap grid.
    auto* tapRow = new QWidget;
    auto* tapLine = new QHBoxLayout(tapRow);
    tapLine->setContentsMargins(0, 0, 0, 0);
    tapLine->setSpacing(0);
    auto* names = new QWidget;
    names->setFixedWidth(118);
    auto* nameStack = new QVBoxLayout(names);
    nameStack->setContentsMargins(0, 0, 12, 0);
    nameStack->setSpacing(0);
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(SendsPage::tapName(i));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The cells of the dots use the same height of 21 and also have no spacing, which is what
        // keeps each name beside its row.
        label->setFixedHeight(21);
        label->setFont(ControlFonts::font(14, QFont::Medium));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, mtxAlpha(Theme::text, 0.86));
        label->setPalette(palette);
        nameStack->addWidget(label);
    }
    tapLine->addWidget(names);
    for (int M = 1; M <= matrices; ++M) {
        auto* dots = new QWidget;
        dots->setObjectName(QStringLiteral("mtxTaps"));
        // The width is cut to whole pixels just as in column(), so the dots stand over their
        // matrix: 101.67 becomes 101 in both places.
        dots->setFixedWidth(int(colW));
        auto* dotStack = new QVBoxLayout(dots);
        dotStack->setContentsMargins(0, 0, 0, 0);
        dotStack->setSpacing(0);
        // Matrices 3 and 4 both resolve to the tap of 3, so their dots show and write the same
        // address.
        const std::optional<QString> tap = X32::mtxSendTap(strip_, tapPartner(M));
        for (int i = 0; i < 6; ++i) {
            MixerModel* model = &m;
            auto* dot = new TapDot(m, tap, i, 8, [model, tap, i] {
                // The row number is itself the value written; without a tap address a click does
                // nothing.
                if (tap)
                    model->programmaticWrite(*tap, OSC::Arg::i(i));
            });
            // The dot's margin is shared with the rows above and below.
            dot->setFixedSize(dot->sizeHint().width(), 21);
            auto* cell = new QWidget;
            cell->setFixedHeight(21);
            auto* cellLine = new QHBoxLayout(cell);
            cellLine->setContentsMargins(0, 0, 0, 0);
            cellLine->addWidget(dot, 0, Qt::AlignCenter);
            dotStack->addWidget(cell);
        }
        tapLine->addWidget(dots);
    }
    // The stretch takes the spare width in this row, and another does so in the columns below, so
    // both stay packed to the left and aligned.
    tapLine->addStretch(1);
    stack->addWidget(tapRow);

    // Columns.
    auto* columns = new QWidget;
    auto* columnLine = new QHBoxLayout(columns);
    columnLine->setContentsMargins(0, 0, 0, 0);
    columnLine->setSpacing(0);
    auto* title = new QWidget;
    title->setFixedWidth(118);
    auto* titleStack = new QVBoxLayout(title);
    titleStack->setContentsMargins(0, 0, 0, 0);
    titleStack->setSpacing(6);
    titleStack->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    titleStack->addWidget(new StripTitle(m, strip_), 0, Qt::AlignLeft);
    auto* arrow = new QLabel(QStringLiteral("→ Matrix"));
    arrow->setTextFormat(Qt::PlainText);
    arrow->setFont(ControlFonts::font(13, QFont::DemiBold));
    QPalette arrowPalette = arrow->palette();
    arrowPalette.setColor(QPalette::WindowText, mtxAlpha(Theme::text, 0.7));
    arrow->setPalette(arrowPalette);
    titleStack->addWidget(arrow, 0, Qt::AlignLeft);
    columnLine->addWidget(title);
    for (int M = 1; M <= matrices; ++M)
        columnLine->addWidget(column(M, colW));
    columnLine->addStretch(1);
    stack->addWidget(columns, 1);
    // Scrolled, a matrix's taps and column show whole or not at all.
    ColumnClip::watch(tapRow);
    ColumnClip::watch(columns);
    // Scrolled past the tap names, the rows of dots keep them.
    QPointer<QWidget> nameColumn = names;
    // The callback outlives this function, and a rebuild discards these widgets, so it holds
    // guarded pointers and returns an empty result once either is gone.
    QPointer<QWidget> page = content_;
    new TapNamesPane(content_, columns, [nameColumn, page] {
        TapNamesPane::Names out;
        if (!nameColumn || !page)
            return out;
        out.left = nameColumn->mapTo(page, QPoint(0, 0)).x();
        for (QLabel* label : nameColumn->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Positions are given in the coordinates of the content widget. A label 21 high at y
            // 21 has its centre at 31.5.
            const QPoint at = label->mapTo(page, QPoint(0, 0));
            out.texts.append(label->text());
            out.centres.append(at.y() + label->height() / 2.0);
            // The labels share one font and colour, so it does not matter that the last one wins.
            out.font = label->font();
            out.ink = label->palette().color(QPalette::WindowText);
        }
        return out;
    });
    content_->setGeometry(rect().adjusted(14, 14, -14, -14));
    // Qt leaves a child hidden if it is added to a parent that is already visible, so a rebuilt
    // tree must be shown explicitly.
    content_->show();
}

// Stacks the on key, pan slot, level text, fader and name. Everything but the fader has a fixed
// height, so the fader takes the rest and the parts line up across columns. It needs a live model;
// resizeEvent checks that before build gets here.
QWidget* MatrixSendsView::column(int M, double colW) const
{
    MixerModel& m = *model_;
    auto* col = new QWidget;
    col->setObjectName(QStringLiteral("mtxColumn"));
    col->setFixedWidth(int(std::max(colW, 1.0)));
    auto* stack = new QVBoxLayout(col);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    stack->addWidget(new MtxOnKey(m, X32::mtxSendOn(strip_, M), M), 0, Qt::AlignHCenter);
    // For M = 3 this gives /config/mtxlink/3-4. For an even M the address names no pair, but it is
    // not read either, because the slot then has no pan bar and refresh returns early.
    const QString link = QStringLiteral("/config/mtxlink/") + QString::number(M) + QLatin1Char('-')
        + QString::number(M + 1);
    auto* pan = new MtxPanSlot(m, M % 2 == 1 ? X32::mtxSendPan(strip_, M) : std::nullopt, link);
    pan->setFixedWidth(int(std::max(colW, 1.0)));
    stack->addWidget(pan);
    const std::optional<QString> level = X32::mtxSend(strip_, M);
    MixerModel* model = &m;
    auto* text = new MtxText(
        [model, level]() -> QString {
            if (!level)
                return {};
            // Three cases are kept apart: no address shows nothing, an address without a known
            // value shows the waiting text, and only a known value is formatted as a level.
            if (!model->known(*level))
                return L10n::text(QStringLiteral("대기"));
            const ParamBox::Value& v = model->box(*level).v();
            return SendsPage::levelText(v ? double(v->asFloat().value_or(0)) : 0.0);
        },
        ControlFonts::font(15, QFont::DemiBold, true), Theme::text, 24);
    text->setObjectName(QStringLiteral("mtxLevel"));
    stack->addWidget(text);
    auto* fader = new SendFader(m, level);
    fader->setFixedWidth(int(std::max(colW, 1.0)));
    stack->addWidget(fader, 1);
    const Strip matrix = Strip::mtx(M);
    auto* name = new MtxText(
        [model, matrix, M] {
            // The name is read while painting, so a renamed matrix shows up without a rebuild; an
            // empty name falls back to its number.
            const QString shown = model->displayName(matrix);
            return shown.isEmpty() ? QStringLiteral("Mtx ") + QString::number(M) : shown;
        },
        ControlFonts::font(13, QFont::Medium), mtxAlpha(Theme::text, 0.8), 18);
    name->setObjectName(QStringLiteral("mtxName"));
    stack->addWidget(name);
    return col;
}
