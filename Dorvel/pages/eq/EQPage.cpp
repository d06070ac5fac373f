/*
 * Builds the EQ page for one strip and keeps it in step with the mixer model. A strip change tears
 * down and rebuilds the controls while the curve is kept, and a strip with no EQ gets a notice
 * instead. Values read inside an ObservationScope bring their reader back when they change: sync()
 * decides between curve and graphic EQ, and the tabs and the row repaint. The band number lives in
 * the page, and setBand() passes it to curve, columns and bars. layoutParts() places everything
 * and fills the geometry that the row paints from, so it must run after each build or change of
 * view.
 */
#include "pages/eq/EQPage.h"

#include "controls/ControlDefaults.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/NotHere.h"
#include "controls/shared/PlainTip.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "look/CoveredPart.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/eq/EQBandParts.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/EQControls.h"
#include "pages/eq/EQCurve.h"
#include "pages/eq/MasterGEQ.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

constexpr int pageMargin = 12;
// Together with the gap of 10 under the curve this makes the 150 that layoutParts() takes off the
// height.
constexpr int rowHeight = 140;

// Added to the Pre tips only where a press is free to move the tap, because that changes the whole
// mixer and not just this screen.
QString pageHelpSuffix()
{
    return L10n::text(QStringLiteral(" — 믹서 전체 설정, 다른 기기 RTA 도 바뀜"));
}

} // namespace

// ---- overlay choice -------------------------------------------------------------

EQOverlayChoice& EQOverlayChoice::shared()
{
    // Allocated on the first call and never deleted, so a page destroyed late at exit can still
    // reach it.
    static EQOverlayChoice* instance = new EQOverlayChoice(ControlDefaults::shared().store());
    return *instance;
}

EQOverlayChoice::EQOverlayChoice(QSettings* store, QObject* parent) : QObject(parent), store_(store)
{
    // Without a store the two values keep their initial state and the choice lives only as long as
    // this object. A first run with an empty store shows the RTA and no spectrogram.
    if (store_) {
        showRTA_.set(store_->value(QStringLiteral("eqShowRTA"), true).toBool());
        showSpec_.set(store_->value(QStringLiteral("eqShowSpec"), false).toBool());
    }
}

void EQOverlayChoice::setShowRTA(bool on)
{
    // When set() returns false the call ends here, with nothing stored and no signal, so listeners
    // are not woken for a value they already have.
    if (!showRTA_.set(on))
        return;
    if (store_)
        store_->setValue(QStringLiteral("eqShowRTA"), on);
    emit changed();
}

void EQOverlayChoice::setShowSpec(bool on)
{
    if (!showSpec_.set(on))
        return;
    if (store_)
        store_->setValue(QStringLiteral("eqShowSpec"), on);
    emit changed();
}

// ---- the mode tabs ----------------------------------------------------------------

class EQModeTabs : public QWidget {
public:
    EQModeTabs(EQPage& page) : QWidget(&page), page_(page), tracker_(this, [this] { update(); })
    {
        setFixedWidth(26);
        setCursor(Qt::PointingHandCursor);
    }
    // Tab 0 spans 0 to 58 and tab 1 spans 62 to 120, which is why layoutParts() makes the widget
    // 120 high. A press in the gap of 4 between them hits neither.
    QRectF tabRect(int k) const { return QRectF(0, k * 62, 26, 58); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        for (int k = 0; k < 2; ++k)
            if (tabRect(k).contains(event->position()))
                page_.pressTab(k == 1);
    }
    void paintEvent(QPaintEvent*) override
    {
        // What is read from here on is what the tracker watches, so a new mode from the mixer
        // repaints the tabs without any connection.
        ObservationScope scope(tracker_);
        const QString mode = page_.strip_.base() + QStringLiteral("/eq/mode");
        MixerModel& m = page_.model_;
        const bool heard = m.known(mode);
        // v() is dereferenced only once the mode is known; before that the value counts as 0.
        const int value = heard ? int(m.box(mode).v()->asInt().value_or(0)) : 0;
        const bool graphic = page_.showGEQ();
        // Set while painting so that the tip changes together with the mode: it tells whether a
        // press writes to the mixer or only switches the view.
        setToolTip(PlainTip::of(heard ? L10n::text(QStringLiteral("믹서 EQ 모드 바꾸기 (eq/mode: PEQ · GEQ · TEQ)"))
                                      : L10n::text(QStringLiteral("보기만 바뀜 — 믹서 EQ 모드(eq/mode) 값을 아직 못 받음"))));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Mode 2 renames the second tab to TEQ. Any other value, or none yet, leaves it GEQ.
        const QString titles[2] = { QStringLiteral("PEQ"), heard && value == 2 ? QStringLiteral("TEQ") : QStringLiteral("GEQ") };
        for (int k = 0; k < 2; ++k) {
            const bool on = (k == 1) == graphic;
            const QRectF r = tabRect(k);
            QColor edge = Theme::accent;
            edge.setAlphaF(0.6f);
            p.setPen(QPen(on ? edge : Theme::line, 1));
            p.setBrush(on ? Theme::panel : Theme::bg);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.save();
            p.translate(r.center());
            // The origin is now the tab's centre, so after the quarter turn a 58 by 26 text box
            // around it covers the 26 by 58 tab exactly.
            p.rotate(90);
            QFont font = ControlFonts::font(12, QFont::Black);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
            p.setFont(font);
            p.setPen(on ? Theme::accent : Theme::dim);
            p.drawText(QRectF(-29, -13, 58, 26), Qt::AlignCenter, titles[k]);
            p.restore();
        }
    }

private:
    EQPage& page_;
    ObservationTracker tracker_;
};

// ---- the controls row: frames, labels, RTA source ----------------------------------

class EQControlsRow : public QWidget {
public:
    EQControlsRow(EQPage& page) : QWidget(&page), page_(page), tracker_(this, [this] { update(); }) {}
    // This and the two fields below are written by EQPage::layoutParts(); painting and the tooltip
    // only read them.
    EQPage::RowLayout layout;
    double labelsX = 0;
    QRectF sourceRect;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ObservationScope scope(tracker_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A column hidden, or blanked by a drawer, takes its frame with it.
        for (BandColumn* c : page_.columns_) {
            if (!c->isHidden() && !CoveredPart::blanked(c))
                c->paintFrame(p);
        }
        p.setFont(ControlFonts::font(12, QFont::Medium));
        QColor ink = Theme::text;
        ink.setAlphaF(0.7f);
        p.setPen(ink);
        const char* labels[] = { "Mode", "Gain", "Freq", "Qual" };
        // The lines are 29 apart, 24 high with a gap of 5, after the 4 the row adds on top. They
        // start at 33, 62, 91 and 120, so the last ends at 144, level with the bottom of the
        // columns.
        for (int k = 0; k < 4; ++k)
            p.drawText(QRectF(labelsX, 4 + 29 * (k + 1), 44, 24), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(labels[k]));
        // The RTA source is named beside the RTA key and goes with it (a
        // drawer that blanks the key leaves no name standing alone).
        const QWidget* rta = page_.rtaKey_;
        const bool rtaShown = rta && !rta->isHidden() && !CoveredPart::blanked(rta);
        // In the narrow layout there is no room for the name, and sync() puts it into the RTA
        // key's tip instead.
        if (layout.wide && !sourceRect.isEmpty() && rtaShown) {
            const std::optional<QString> name = page_.model_.rtaSourceName();
            const bool fb = page_.feedback_.enabled();
            if (name) {
                QString text = *name;
                if (fb)
                    text += L10n::text(QStringLiteral(" · 하울링"));
                QColor c = Theme::accent;
                c.setAlphaF(0.8f);
                p.setPen(c);
                p.setFont(ControlFonts::font(11, QFont::DemiBold));
                p.drawText(sourceRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, int(sourceRect.width())));
            }
        }
    }
    // The row paints its columns' frames: one shown or hidden gains or
    // loses its frame, which reaches past the column (a drawer that blanks
    // a column repaints the row itself).
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // These two events report a child's own show or hide even while the row itself is not
        // visible. They arrive because build() installs the row as event filter on each column.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            update();
        return QWidget::eventFilter(watched, e);
    }
    bool event(QEvent* e) override
    {
        // QWidget::event() shows whatever tip is set at that moment, so the text is chosen first
        // and the event passed on afterwards.
        if (e->type() == QEvent::ToolTip && layout.wide) {
            const auto* help = static_cast<QHelpEvent*>(e);
            if (sourceRect.contains(help->pos()) && page_.model_.rtaSourceName()) {
                const QString tip = L10n::text(QStringLiteral("RTA 소스"))
                    + (page_.feedback_.enabled() ? L10n::text(QStringLiteral(" — Feedback 활성화 시 대상 출력으로 고정"))
                                                 : L10n::text(QStringLiteral(" — 선택 스트립 연동")));
                setToolTip(PlainTip::of(tip));
            } else {
                // Cleared so that the source's tip does not turn up over other parts of the row.
                setToolTip(QString());
            }
        }
        return QWidget::event(e);
    }

private:
    EQPage& page_;
    ObservationTracker tracker_;
};

// ---- the page ------------------------------------------------------------------------

EQPage::EQPage(MixerModel& model, FeedbackCore& feedback, const Strip& strip, QWidget* parent, MeterHub* hub,
               EQBandPower* power, EQOverlayChoice* overlay)
    : QWidget(parent)
    , model_(model)
    , feedback_(feedback)
    , hub_(hub)
    , power_(power ? *power : EQBandPower::shared())
    , overlay_(overlay ? *overlay : EQOverlayChoice::shared())
    , strip_(strip)
    , tracker_(this, [this] { sync(); })
{
    setObjectName(QStringLiteral("EQPage"));
    // keepRTA() returns at once while feedback is on, so only switching feedback off points the
    // RTA at this strip again.
    connect(&feedback_, &FeedbackCore::enabledChanged, this, [this] {
        if (hasEQ())
            keepRTA();
        if (row_)
            row_->update();
        if (preCheck_)
            preCheck_->update();
    });
    // The choice can be shared between pages, so the curve follows the signal and not the key that
    // was pressed here.
    connect(&overlay_, &EQOverlayChoice::changed, this, [this] {
        if (curve_)
            curve_->setOverlay(overlay_.showRTA(), overlay_.showSpec());
    });
    build();
}

EQPage::~EQPage() = default;

QWidget* EQPage::tab(int k) const
{
    // One widget paints both tabs, so either index gives the same pointer, which is null when the
    // strip has no tabs.
    Q_UNUSED(k);
    return tabs_;
}

bool EQPage::hasTabs() const
{
    return !model_.profile().isX32() && (strip_.is(Strip::Kind::bus) || strip_.is(Strip::Kind::lr));
}

// A known mode from the mixer decides, and any value but 0 is graphic. The view picked by hand,
// geqView_, counts only until the mode is known.
bool EQPage::showGEQ()
{
    if (!hasTabs())
        return false;
    const QString mode = strip_.base() + QStringLiteral("/eq/mode");
    if (model_.known(mode))
        return model_.box(mode).v()->asInt().value_or(0) != 0;
    return geqView_;
}

// Splits the row into band columns and a right-hand block; 36 is three gaps of 12. For 1000 and 6
// bands, a is 740 and 740 - 480 = 260 is wide: the right block gets 250 and each column floor(484
// / 6) = 80. For 800, a is 540, only 60 would be left, so the block shrinks to 86 and the columns
// get floor(448 / 6) = 74.
EQPage::RowLayout EQPage::rowLayout(double width, int bands)
{
    const int n = std::max(bands, 1);
    const double a = width - 150 - 44 - 36 - 6 * (n - 1);
    RowLayout out;
    out.wide = a - 80 * n >= 250;
    out.right = out.wide ? std::min(std::max(a - 150 * n, 250.0), 400.0) : 86;
    out.column = std::clamp(std::floor((a - out.right - 6) / n), 70.0, 150.0);
    return out;
}

void EQPage::setBand(int band)
{
    if (band_ == band)
        return;
    // Stored before the parts are told, so a call that comes back with the same number ends at the
    // check above.
    band_ = band;
    if (curve_)
        curve_->setBand(band);
    for (BandColumn* c : columns_)
        c->setSelected(c->band() == band);
    // The bars need a band the strip has, so the number is capped at its band count, as in
    // build().
    if (bars_)
        bars_->setBand(strip_, std::min(strip_.eqBands(), band));
    if (row_)
        row_->update();
}

void EQPage::setStrip(const Strip& strip)
{
    if (strip_ == strip)
        return;
    const bool hadEQ = hasEQ();
    strip_ = strip;
    // Must come before build(), which assigns new parts to the same pointers and would leave the
    // old ones on screen.
    clearParts();
    build();
    if (!hasEQ())
        return;
    if (hadEQ) {
        // A strip with fewer bands than the picked number starts over at band 1.
        if (strip_.eqBands() < band_)
            setBand(1);
    }
}

// Parts are hidden at once but deleted later, since the change of strip may have started in an
// event handler of one of them. Their pointers are emptied so that nothing reaches a part awaiting
// deletion. The curve is left alone, and build() uses it again.
void EQPage::clearParts()
{
    const auto drop = [](auto*& w) {
        if (w) {
            w->hide();
            w->deleteLater();
            w = nullptr;
        }
    };
    for (BandColumn* c : columns_) {
        c->hide();
        c->deleteLater();
    }
    columns_.clear();
    drop(eqKey_);
    drop(resetKey_);
    drop(rtaKey_);
    drop(preCheck_);
    drop(specCheck_);
    drop(lowCut_);
    drop(bars_);
    drop(row_);
    drop(tabs_);
    if (notHere_) {
        notHere_->hide();
        notHere_->deleteLater();
        notHere_.clear();
    }
    if (geq_) {
        geq_->hide();
        geq_->deleteLater();
        geq_.clear();
    }
    // Lets the next build or show point the RTA at the new strip.
    contentShown_ = false;
}

void EQPage::build()
{
    // The curve is only hidden here, so its history is still there when a strip with an EQ
    // follows.
    if (!hasEQ()) {
        if (curve_)
            curve_->hide();
        notHere_ = new NotHere(L10n::text(QStringLiteral("{0} 에는 EQ 가 없습니다"), model_.profile().label(strip_)), this);
        notHere_->show();
        layoutParts();
        return;
    }
    const QString base = strip_.base();
    MixerModel& m = model_;
    if (!curve_) {
        curve_ = new EQCurve(m, strip_, this, hub_, &power_);
        curve_->setSurround(Theme::panel); // the card it sits on
        curve_->setBand(band_);
        curve_->setOverlay(overlay_.showRTA(), overlay_.showSpec());
        L10n::follow(curve_, [curve = curve_] {
            curve->setToolTip(PlainTip::of(
                L10n::text(QStringLiteral("손잡이 끌기 = 주파수 · 게인, 누르기 = 밴드 고르기, 두 번 = 게인 0, 스크롤 = 고른 밴드 Q"))));
        });
        TestMark::set(curve_, { QStringLiteral("eq curve") });
        connect(curve_, &EQCurve::bandPicked, this, [this](int b) { setBand(b); });
    } else {
        curve_->setStrip(strip_);
    }
    // Comes first because it is the parent of the keys, checks, columns and bars below, and the
    // event filter of the columns.
    row_ = new EQControlsRow(*this);
    // base is captured by value, so a key stays tied to the strip it was built for even after
    // strip_ changes. m names the model itself, so capturing it by reference stays valid after
    // build() returns.
    eqKey_ = new EQKey(
        QStringLiteral("EQ"),
        [&m, base] {
            const ParamBox::Value& v = m.box(base + QStringLiteral("/eq/on")).v();
            return v && v->asInt().value_or(0) != 0;
        },
        Theme::accent, [&m, base] { return m.known(base + QStringLiteral("/eq/on")); },
        [this, &m, base] {
            if (!m.toggle(base + QStringLiteral("/eq/on")))
                EditRefusalTip::tell(eqKey_, m);
        },
        row_);
    // Its state is constantly false, so it never lights up. The gain of band 1 stands for the
    // whole strip when asking whether values have arrived.
    resetKey_ = new EQKey(
        QStringLiteral("RESET"), [] { return false; }, Theme::mute,
        [&m, base] { return m.known(base + QStringLiteral("/eq/1/g")); },
        [this] {
            // The refusal is asked for before anything is written, and a true answer ends the
            // press with all gains untouched.
            if (!EditRefusalTip::tell(resetKey_, model_))
                EQBandPower::reset(model_, strip_);
        },
        row_);
    resetKey_->setHelp([] { return L10n::text(QStringLiteral("전체 밴드 게인 0 dB (주파수 · Q · 필터 타입은 유지)")); });
    if (strip_.is(Strip::Kind::ch))
        lowCut_ = new LowCut(m, strip_, row_);
    const int n = strip_.eqBands();
    // Bands count from 1. If band_ is beyond this strip's last band, no column starts out selected
    // until setStrip() goes back to band 1.
    for (int b = 1; b <= n; ++b) {
        columns_.push_back(new BandColumn(m, strip_, b, band_ == b, [this, b] { setBand(b); }, row_, &power_));
        columns_.back()->installEventFilter(row_);
    }
    // A press only flips the shared choice; the curve hears of it through changed(), and the RTA
    // source stays as it is.
    rtaKey_ = new EQKey(
        QStringLiteral("RTA"), [this] { return overlay_.showRTA(); }, Theme::accent, {},
        [this] { overlay_.setShowRTA(!overlay_.showRTA()); }, row_);
    // The cases go in order: no value yet, then the two with feedback on, then the two with it
    // off. With feedback on, POST is held and PRE can only be pressed back to POST.
    preCheck_ = new EQCheck(
        QStringLiteral("Pre"),
        [this] {
            const std::optional<bool> pre = model_.rtaPre();
            const bool fb = feedback_.enabled();
            EQCheck::State s;
            if (!pre) {
                s = { false, false, false, L10n::text(QStringLiteral("RTA 측정 위치 — 믹서 값을 아직 못 받음")) };
            } else if (fb && !*pre) {
                s = { false, false, false,
                      L10n::text(QStringLiteral(
                          "Feedback 자동 감지 중: RTA 를 POST(EQ 뒤)로 둬야 노치 효과가 RTA 에 보여서 PRE 로는 못 바꿈")) };
            } else if (fb) {
                s = { true, true, true,
                      L10n::text(QStringLiteral(
                          "지금 PRE(EQ 앞) — Feedback 자동 감지는 POST 가 필요(노치가 RTA 에 안 보임). 누르면 POST")) };
            } else if (*pre) {
                s = { true, true, false, L10n::text(QStringLiteral("RTA = PRE(EQ 앞). 끄면 POST(EQ 뒤)")) + pageHelpSuffix() };
            } else {
                s = { false, true, false, L10n::text(QStringLiteral("RTA = POST(EQ 뒤). 켜면 PRE(EQ 앞)")) + pageHelpSuffix() };
            }
            return s;
        },
        [this] { pressPre(); }, row_);
    TestMark::set(preCheck_, { QStringLiteral("eq pre") });
    specCheck_ = new EQCheck(
        QStringLiteral("Spec"),
        [this] {
            return EQCheck::State { overlay_.showSpec(), true, false,
                                    L10n::text(QStringLiteral(
                                        "스펙트로그램 — RTA 를 시간 × 주파수 색 지도로 (위 = 지금, 아래로 흘러감, 약 8초). 화면 표시만")) };
        },
        [this] {
            const bool on = !overlay_.showSpec();
            overlay_.setShowSpec(on);
            // The spectrogram is drawn from the RTA, so turning it on turns the RTA on too.
            // Turning it off leaves the RTA as it was.
            if (on)
                overlay_.setShowRTA(true);
        },
        row_);
    TestMark::set(specCheck_, { QStringLiteral("eq spec") });
    bars_ = new SelectedBandBars(m, strip_, std::min(n, band_), row_);
    if (hasTabs())
        tabs_ = new EQModeTabs(*this);
    // clearParts() has dropped the graphic EQ, so sync() starts from the curve view and makes a
    // new one if this strip's mode asks for it.
    shownGEQ_ = false;
    // Only direct children, so that the parts inside them keep their own visibility. This has to
    // precede layoutParts(), which hides the bars again in the narrow layout.
    for (QWidget* w : row_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->show();
    row_->show();
    if (tabs_)
        tabs_->show();
    // Settles which view is shown before the layout. It lays out by itself only when the view
    // changes, hence the separate call after it.
    sync();
    layoutParts();
    // A page already on screen gets no show event for its new content, so the work of showEvent()
    // is done here.
    if (isVisible()) {
        contentShown_ = true;
        keepRTA();
    }
}

// Runs from build(), from pressTab() and whenever a value read in the scope changes. The scope
// ends before any part is made, so what MasterGEQ reads while being built does not become a
// trigger for the page.
void EQPage::sync()
{
    bool graphic = false;
    QString rtaHelp;
    {
        ObservationScope scope(tracker_);
        graphic = hasEQ() && showGEQ();
        if (rtaKey_) {
            rtaHelp = L10n::text(QStringLiteral("EQ 그래프에 RTA 표시 — 측정 소스는 바꾸지 않음"));
            const RowLayout l = rowLayout(cardRect().width() - 2 * pageMargin, strip_.eqBands());
            if (!l.wide)
                if (const std::optional<QString> name = model_.rtaSourceName())
                    rtaHelp += L10n::text(QStringLiteral(" — 지금 ")) + *name;
        }
    }
    if (rtaKey_)
        rtaKey_->setToolTip(PlainTip::of(rtaHelp));
    // The second test makes the graphic EQ when the flag already says graphic but the widget is
    // gone.
    if (graphic != shownGEQ_ || (graphic && !geq_)) {
        shownGEQ_ = graphic;
        if (graphic && !geq_)
            geq_ = new MasterGEQ(model_, feedback_, strip_, this, hub_);
        if (!graphic && geq_) {
            geq_->hide();
            geq_->deleteLater();
            geq_.clear();
        }
        layoutParts();
    }
}

QRect EQPage::cardRect() const
{
    // The tabs take 26 plus a gap of 6 at the right edge, so a page 1000 wide leaves a card of
    // 968.
    const int tabsRoom = hasTabs() && hasEQ() ? 26 + 6 : 0;
    return QRect(0, 0, std::max(0, width() - tabsRoom), height());
}

void EQPage::layoutParts()
{
    if (notHere_) {
        notHere_->setGeometry(rect());
        return;
    }
    const QRect card = cardRect();
    // QRect::right() is the last pixel inside, hence the + 1. For a page 1000 wide it is 967, so
    // the tabs start at 974 and end at 1000.
    if (tabs_)
        tabs_->setGeometry(card.right() + 1 + 6, (height() - 120) / 2, 26, 120);
    const bool graphic = shownGEQ_;
    if (geq_) {
        geq_->setGeometry(card);
        geq_->setVisible(graphic);
    }
    if (curve_)
        curve_->setVisible(!graphic);
    if (row_)
        row_->setVisible(!graphic);
    update();
    // The curve view's geometry is skipped while it is hidden; sync() lays out again when it comes
    // back.
    if (graphic || !curve_ || !row_)
        return;
    const int W = std::max(0, card.width() - 2 * pageMargin);
    const int H = std::max(0, card.height() - 2 * pageMargin);
    // For a page 500 high, H is 476 and the curve gets 326. The row then starts at 344 and its
    // columns at 348, ending at 488, the lower margin. Once H is below 240 the curve stays at 90
    // and the row runs past that margin.
    const int curveH = std::max(H - 150, 90);
    curve_->setGeometry(pageMargin, pageMargin, W, curveH);
    // The row reaches 4 pt above and below its 140 so the band frames fit.
    row_->setGeometry(pageMargin, pageMargin + curveH + 10 - 4, W, rowHeight + 8);
    const int n = strip_.eqBands();
    const RowLayout l = rowLayout(W, n);
    row_->layout = l;
    const int y0 = 4;
    eqKey_->setGeometry(0, y0, 58, 24);
    resetKey_->setGeometry(64, y0, 80, 24);
    if (lowCut_)
        lowCut_->move(0, y0 + 29);
    row_->labelsX = 150 + 12;
    int x = 150 + 12 + 44 + 12;
    for (BandColumn* c : columns_) {
        c->setGeometry(x, y0, int(l.column), rowHeight);
        x += int(l.column) + 6;
    }
    // x stands one column gap past the last column: the 6 takes that back and the 12 sets the
    // wider gap before the right block.
    const int right = x - 6 + 12;
    if (l.wide) {
        const int R = int(l.right);
        const QSize pre = preCheck_->sizeHint(), spec = specCheck_->sizeHint();
        // Placed from the right edge leftwards: Spec, Pre, then the RTA key. The source name gets
        // what is left, ending 8 before the key, and max() keeps its width from going negative.
        int rx = right + R;
        rx -= spec.width();
        specCheck_->setGeometry(rx, y0 + 3, spec.width(), 18);
        rx -= 8 + pre.width();
        preCheck_->setGeometry(rx, y0 + 3, pre.width(), 18);
        rx -= 8 + 56;
        rtaKey_->setGeometry(rx, y0, 56, 24);
        row_->sourceRect = QRectF(right, y0, std::max(0, rx - 8 - right), 24);
        // Four bars of 24 with three gaps of 5 make 111, so the block ends level with the columns.
        bars_->setGeometry(right, y0 + 29, R, 24 * 4 + 15);
        bars_->show();
    } else {
        // An empty rectangle keeps the row from painting the source name.
        row_->sourceRect = QRectF();
        rtaKey_->setGeometry(right, y0, std::max(56, rtaKey_->sizeHint().width()), 24);
        preCheck_->setGeometry(right, y0 + 32, preCheck_->sizeHint().width(), 18);
        specCheck_->setGeometry(right, y0 + 58, specCheck_->sizeHint().width(), 18);
        bars_->hide();
    }
    row_->update();
}

// Points the RTA at this strip without moving its tap: the second argument is true only when the
// tap is known to be POST. While feedback is on the source is left to it.
void EQPage::keepRTA()
{
    if (feedback_.enabled())
        return;
    const std::optional<bool> pre = model_.rtaPre();
    model_.setRTASource(strip_, pre.has_value() && !*pre);
}

void EQPage::pressTab(bool graphic)
{
    const QString mode = strip_.base() + QStringLiteral("/eq/mode");
    const bool heard = model_.known(mode);
    const int64_t value = heard ? model_.box(mode).v()->asInt().value_or(0) : 0;
    geqView_ = graphic;
    bool refused = false;
    if (graphic) {
        // Writes only when the mode is 0, so pressing the second tab on a strip in TEQ (2) does
        // not turn it into GEQ (1). An unknown mode is not written at all, and just the view
        // changes.
        if (heard && value == 0)
            refused = !model_.setInt(mode, 1);
    } else if (heard && value != 0) {
        refused = !model_.setInt(mode, 0);
    }
    // Called by hand because geqView_ is a plain member whose change wakes no tracker.
    sync();
    if (tabs_)
        tabs_->update();
    // The view follows the tab; the console's mode stays until it can be written.
    if (refused)
        EditRefusalTip::tell(tabs_, model_);
}

void EQPage::pressPre()
{
    // Where the RTA measures is the console's setting.
    if (EditRefusalTip::tell(preCheck_, model_))
        return;
    const std::optional<bool> pre = model_.rtaPre();
    // An unknown tap counts as not PRE, so the press asks for PRE.
    const bool next = !(pre && *pre);
    const MixerProfile& prof = model_.profile();
    if (prof.isX32() && feedback_.enabled()) {
        // Detection keeps the RTA on its own strip: only the tap moves.
        const QString address = prof.rtaSourceAddress();
        // Without the current value there is no source to keep, so nothing is written.
        if (!model_.known(address))
            return;
        const int64_t current = model_.box(address).v()->asInt().value_or(0);
        // One number holds source and tap, with 98 added for POST. From 103 the source is 5, and
        // going to PRE writes 5; from 5, going to POST writes 103.
        const int64_t source = current >= 98 ? current - 98 : current;
        model_.setInt(address, source + (next ? 0 : 98));
        return;
    }
    model_.setRTAPre(next, strip_);
}

void EQPage::paintEvent(QPaintEvent*)
{
    // The notice and the graphic EQ fill the area themselves, so the card is drawn only behind the
    // curve and its controls.
    if (notHere_ || shownGEQ_ || !curve_)
        return;
    // Drawn once per size and copied after that.
    const QRect card = cardRect();
    const qreal dpr = devicePixelRatioF();
    // Size and pixel ratio are both compared, so moving to a screen with another scale draws the
    // card afresh.
    if (cardPicture_.size() != card.size() * dpr || cardPicture_.devicePixelRatio() != dpr) {
        cardPicture_ = QImage(card.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        cardPicture_.setDevicePixelRatio(dpr);
        // A new QImage holds undefined pixels; clearing it makes the corners outside the rounded
        // card transparent.
        cardPicture_.fill(0);
        QPainter c(&cardPicture_);
        c.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), QSizeF(card.size()));
        c.setPen(Qt::NoPen);
        c.setBrush(Theme::panel);
        c.drawRoundedRect(r, 10, 10);
        c.setBrush(Qt::NoBrush);
        c.setPen(QPen(Theme::edge, 1));
        // Half a pixel inwards puts the 1 wide line wholly inside the picture, and the radius
        // shrinks by the same half to stay concentric with the fill.
        c.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
    QPainter p(this);
    p.drawImage(card.topLeft(), cardPicture_);
}

void EQPage::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void EQPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Happens once per built strip: hiding the page and showing it again does not take the RTA
    // back from a source chosen in the meantime.
    if (!contentShown_ && hasEQ()) {
        contentShown_ = true;
        keepRTA();
    }
}
