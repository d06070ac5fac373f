/*
 * Builds the feedback panel's widget tree once, lays it out in a single column and wires the
 * controls to the controller. User actions go straight to the controller or through a question,
 * and the panel keeps no copy of the settings. Changes come back by controller signals, the
 * observation tracker and language changes, which all end in schedule() and from there in one
 * refresh(). Wheel events over the two settings and resizes of the chip row are caught by an event
 * filter. The widgets must exist before the first refresh(), so the constructor builds, connects
 * and then refreshes.
 */
#include "pages/feedback/FeedbackPanel.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/PlainLabel.h"
#include "controls/HoldButton.h"
#include "controls/PanelClose.h"
#include "controls/SectionTitle.h"
#include "controls/geq/GEQFaceMeter.h"
#include "controls/geq/GEQStrip.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/feedback/FeedbackPEQ.h"
#include "pages/feedback/RTAView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Every label starts with empty text. Fixed titles get theirs straight after the call in build();
// the others stay empty until there is a state to show.
QLabel* fbLabel(double size, QFont::Weight weight, const QColor& colour, QWidget* parent = nullptr, bool digits = false)
{
    return PlainLabel::make(QString(), size, weight, colour, parent, digits);
}

// Scroll areas lie on the panel's own backdrop.
void fbClearBackground(QScrollArea* scroll)
{
    // QScrollArea::setWidget() turns auto-fill on for the body it is given, so the body is still
    // filled, but with the transparent Window colour it inherits from here. Without that role the
    // body would cover the panel's backdrop with a solid block.
    QPalette pal = scroll->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    scroll->setPalette(pal);
    scroll->viewport()->setAutoFillBackground(false);
}

} // namespace

// The detection switch: a lit key that flips detection when clicked.
class FeedbackPanel::DetectKey : public LitKey {
public:
    // The lit state is read from the controller through the callback, so the key has no on/off
    // state to keep in step. The lambda holds a reference, so the controller must outlive the key.
    // The click itself is connected in build().
    explicit DetectKey(FeedbackCore& fb)
        : LitKey(QStringLiteral("OFF"), std::function<bool()>([&fb] { return fb.enabled(); }), LitKey::red, 28, 13,
                 1.0, 7)
    {
        setFixedWidth(60);
    }
};

// The model and the controller are held by reference and must outlive the panel. The hub, clock
// and timer may be null and are handed on as they are to the parts that take them.
FeedbackPanel::FeedbackPanel(MixerModel& model, FeedbackCore& feedback, QWidget* parent, MeterHub* hub,
                             const Clock* clock, TaskTimer* timer)
    : QWidget(parent), m_(model), fb_(feedback), hub_(hub), clock_(clock), timer_(timer),
      tracker_(this, [this] { schedule(); })
{
    setObjectName(QStringLiteral("FeedbackPanel"));
    setFixedWidth(380);
    build();
    // The list deduces one pointer type for all its entries, so each signal here must have the
    // same signature. One that carries an argument needs a connect of its own.
    for (auto signal : { &FeedbackCore::enabledChanged, &FeedbackCore::targetChanged,
                         &FeedbackCore::notchBandsChanged, &FeedbackCore::settingsChanged,
                         &FeedbackCore::suggestionsChanged, &FeedbackCore::notchesChanged,
                         &FeedbackCore::geqCutsChanged, &FeedbackCore::logChanged, &FeedbackCore::wroteChanged,
                         &FeedbackCore::rtaReadyChanged })
        connect(&fb_, signal, this, [this] { schedule(); });
    // A question asked about one strip never lands on another.
    connect(&fb_, &FeedbackCore::targetChanged, this, [this] {
        // Runs in the signal itself rather than waiting for the queued refresh. The test is
        // whether a question is pending, not which mode it names: a pending pick of PEQ holds 0
        // and still counts.
        if (askMode_)
            dismissMode();
        if (askClear_)
            dismissClear();
    });
    // Called directly, so the panel has its content as soon as it is constructed instead of one
    // event loop turn later.
    refresh();
}

FeedbackPanel::~FeedbackPanel() = default;

QSize FeedbackPanel::sizeHint() const
{
    // The width repeats the fixed width set in the constructor; change both together.
    return QSize(380, 760);
}

// Runs once, from the constructor. Only the RTA block and the log have a stretch in the column, so
// they share the spare height; once the RTA reaches its maximum of 150 the log takes the rest.
void FeedbackPanel::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Icons::pixmap(QStringLiteral("waveform.badge.exclamationmark"), 18, Theme::mute,
                                    devicePixelRatioF()));
    header->addWidget(symbol);
    QLabel* title = fbLabel(15, QFont::Bold, Theme::text, this);
    title->setText(QStringLiteral("Feedback"));
    header->addWidget(title);
    header->addStretch(1);
    auto* detect = new DetectKey(fb_);
    detect_ = detect;
    TestMark::set(detect, { QStringLiteral("fb detect") });
    connect(detect, &QAbstractButton::clicked, this, [this] { fb_.setEnabled(!fb_.enabled()); });
    header->addWidget(detect);
    // Closing goes through the controller's visible flag; the panel does not hide itself.
    header->addWidget(new PanelClose([this] { fb_.setVisible(false); }, this));
    column->addLayout(header);

    // Target picker.
    auto* targetRow = new QHBoxLayout;
    targetRow->setSpacing(8);
    // The current target is read from and written to the controller. The list of choices starts
    // empty, since the outputs and their titles are not known at this point.
    targetSelect_ = new DorTypedSelect(QString(), std::function<Strip()>([this] { return fb_.target(); }),
                                       std::function<void(const Strip&)>([this](const Strip& s) { fb_.setTarget(s); }),
                                       QList<std::pair<Strip, QString>> {}, this);
    targetSelect_->setFaceWidth(170);
    targetSelect_->setFaceHeight(28);
    targetSelect_->setFontSize(12);
    targetRow->addWidget(targetSelect_);
    targetRow->addStretch(1);
    column->addLayout(targetRow);

    // EQ: mode row, face, chips.
    auto* eq = new QVBoxLayout;
    eq->setSpacing(4);
    auto* modeRow = new QHBoxLayout;
    faceName_ = fbLabel(11, QFont::DemiBold, Theme::dim, this);
    modeRow->addWidget(faceName_);
    hint_ = fbLabel(10, QFont::Normal, Theme::faint, this);
    // The Ignored policy keeps a long hint's width out of the row's layout, so it takes what is
    // left, down to 40, and cannot push the mode selector out of the fixed-width panel.
    hint_->setMinimumWidth(40);
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    modeRow->addWidget(hint_, 1);
    modeSelect_ = new DorTypedSelect(QString(), std::function<int()>([this] {
                                         // A mode that is absent or not an integer reads as 0,
                                         // PEQ. Others are clamped while still 64 bits wide, so a
                                         // huge value cannot wrap when narrowed to int: 5 gives 2
                                         // and -1 gives 0.
                                         const QString a = fb_.target().base() + QStringLiteral("/eq/mode");
                                         const auto& v = m_.box(a).v();
                                         const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
                                         return n ? int(std::clamp<int64_t>(*n, 0, 2)) : 0;
                                     }),
                                     std::function<void(const int&)>([this](const int& mode) { pickMode(mode); }),
                                     QList<std::pair<int, QString>> { { 0, QStringLiteral("PEQ") },
                                                                      { 1, QStringLiteral("GEQ") },
                                                                      { 2, QStringLiteral("TEQ") } },
                                     this);
    modeSelect_->setFaceWidth(72);
    modeSelect_->setFaceHeight(24);
    modeSelect_->setFontSize(12);
    modeSelect_->setEnabledWhen([this] { return m_.canWrite(); });
    EditRefusalTip::tellOnRefusedPress(modeSelect_, m_, [select = modeSelect_] { return !select->active(); });
    TestMark::set(modeSelect_, { QStringLiteral("fb eq mode") });
    modeRow->addWidget(modeSelect_);
    eq->addLayout(modeRow);

    geq_ = new GEQStrip(this, hub_);
    geq_->setFixedHeight(140);
    // Mouse events pass through the strip, so its bands cannot be moved from here. Both faces have
    // the same height, which keeps the rows below in place whichever one is showing.
    geq_->setAttribute(Qt::WA_TransparentForMouseEvents);
    TestMark::set(geq_, { QStringLiteral("fb face geq") });
    eq->addWidget(geq_);
    peq_ = new FeedbackPEQ(this);
    peq_->setFixedHeight(140);
    TestMark::set(peq_, { QStringLiteral("fb face peq") });
    eq->addWidget(peq_);

    chipRow_ = new QWidget(this);
    auto* chipRowColumn = new QVBoxLayout(chipRow_);
    chipRowColumn->setContentsMargins(0, 0, 0, 0);
    chipRowColumn->setSpacing(4);
    auto* chipRowLayout = new QHBoxLayout;
    chipRowLayout->setContentsMargins(0, 0, 0, 0);
    chipRowLayout->setSpacing(5);
    chipRowColumn->addLayout(chipRowLayout);
    // Holds only a stretch at first and so adds no height. fitChipRow() moves the clear-all button
    // in here when the chips need the whole width, and the stretch keeps it at the right.
    chipUnder_ = new QHBoxLayout;
    chipUnder_->setContentsMargins(0, 0, 0, 0);
    chipUnder_->addStretch(1);
    chipRowColumn->addLayout(chipUnder_);
    chipBeside_ = chipRowLayout;
    auto* scroll = new QScrollArea(chipRow_);
    chipScroll_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The height without a scroll bar. fitChipRow() adds the bar's height to this same 22, so the
    // two must change together.
    scroll->setFixedHeight(22);
    scroll->setFocusPolicy(Qt::NoFocus);
    fbClearBackground(scroll);
    auto* chipsBody = new QWidget;
    chipsBody->setAutoFillBackground(false);
    chipLine_ = new QHBoxLayout(chipsBody);
    chipLine_->setContentsMargins(0, 1, 0, 1);
    chipLine_->setSpacing(5);
    chipLine_->addStretch(1);
    scroll->setWidget(chipsBody);
    chipRowLayout->addWidget(scroll, 1);
    clearAll_ = new HoldButton(L10n::text(QStringLiteral("노치 · 컷 모두 지우기")), 1.2, Theme::mute,
                               [this] { fb_.clearAll(); }, chipRow_, clock_, timer_);
    TestMark::set(clearAll_, { QStringLiteral("fb clear all") });
    chipRowLayout->addWidget(clearAll_);
    // The row's width is known only once it has been laid out, so eventFilter() runs fitChipRow()
    // on each resize.
    chipRow_->installEventFilter(this);
    eq->addWidget(chipRow_);
    column->addLayout(eq);

    // RTA.
    auto* rtaBlock = new QVBoxLayout;
    rtaBlock->setSpacing(4);
    auto* rtaRow = new QHBoxLayout;
    QLabel* rtaTitle = fbLabel(11, QFont::DemiBold, Theme::dim, this);
    rtaTitle->setText(QStringLiteral("RTA"));
    rtaRow->addWidget(rtaTitle);
    rtaRow->addStretch(1);
    rtaSource_ = fbLabel(10.5, QFont::Normal, Theme::faint, this);
    rtaRow->addWidget(rtaSource_);
    rtaBlock->addLayout(rtaRow);
    rta_ = new RTAView(m_, this, hub_);
    // Low enough that the panel, its log's scroll bar whole, fits the
    // drawer in the smallest window with the update notice above.
    rta_->setMinimumHeight(64);
    rta_->setMaximumHeight(150);
    rta_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    rtaBlock->addWidget(rta_, 1);
    column->addLayout(rtaBlock, 1);

    buildStatus(column);

    // Counts and actions.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    counts_ = fbLabel(11.5, QFont::DemiBold, Theme::dim, this);
    actions->addWidget(counts_);
    actions->addStretch(1);
    test_ = new QToolButton(this);
    test_->setPopupMode(QToolButton::InstantPopup);
    test_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    test_->setFont(ControlFonts::font(10)); // a small control beside the counts
    auto* menu = new QMenu(test_);
    // Each action copies its own frequency, as the loop variable is gone by the time the menu is
    // used.
    for (double hz : testTones()) {
        QAction* action = menu->addAction(Law::hzText(hz) + QStringLiteral(" Hz"));
        connect(action, &QAction::triggered, this, [this, hz] { fb_.testFeedback(hz); });
    }
    test_->setMenu(menu);
    TestMark::set(test_, { QStringLiteral("fb test") });
    actions->addWidget(test_);
    restore_ = new HoldButton(L10n::text(QStringLiteral("자동 EQ 전체 복원")), 1.2, Theme::mute,
                              [this] { fb_.undoAll(); }, this, clock_, timer_);
    TestMark::set(restore_, { QStringLiteral("fb restore") });
    actions->addWidget(restore_);
    column->addLayout(actions);

    // Log title and log.
    auto* logTitle = new QHBoxLayout;
    auto* logHeading = new SectionTitle(QString(), nullptr, this);
    L10n::follow(logHeading, [logHeading] { logHeading->setText(L10n::text(QStringLiteral("감지 기록"))); });
    logTitle->addWidget(logHeading);
    logTitle->addStretch(1);
    clearLog_ = new QPushButton(L10n::text(QStringLiteral("지우기")), this);
    clearLog_->setFont(ControlFonts::font(10));
    clearLog_->setFixedHeight(18);
    // Empties the controller's log, not the rows; the rows are only a picture of it.
    connect(clearLog_, &QPushButton::clicked, this, [this] { fb_.setLog({}); });
    logTitle->addWidget(clearLog_);
    column->addLayout(logTitle);
    auto* logScroll = new QScrollArea(this);
    logScroll->setFrameShape(QFrame::NoFrame);
    logScroll->setWidgetResizable(true);
    // Never lower than its scroll bar, which would be squeezed.
    logScroll->setMinimumHeight(std::max(40, logScroll->verticalScrollBar()->minimumSizeHint().height()));
    // Lines to read, nothing to work by keys: no Tab stop.
    logScroll->setFocusPolicy(Qt::NoFocus);
    // Shown even while the log is short, so the lines keep the same width when it grows past the
    // visible height.
    logScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fbClearBackground(logScroll);
    logBody_ = new QWidget;
    logBody_->setAutoFillBackground(false);
    logLines_ = new QVBoxLayout(logBody_);
    logLines_->setContentsMargins(0, 0, 0, 0);
    logLines_->setSpacing(3);
    logLines_->addStretch(1);
    logScroll->setWidget(logBody_);
    column->addWidget(logScroll, 1);
}

// Adds the state rows and the two settings to the column. The labels are left empty here; only
// ranges, steps and wiring are fixed.
void FeedbackPanel::buildStatus(QVBoxLayout* column)
{
    auto* block = new QVBoxLayout;
    block->setSpacing(6);
    auto* labelRow = new QHBoxLayout;
    labelRow->setSpacing(4);
    stateIcon_ = new QLabel(this);
    labelRow->addWidget(stateIcon_);
    stateLabel_ = fbLabel(11.5, QFont::DemiBold, Theme::dim, this);
    labelRow->addWidget(stateLabel_);
    labelRow->addStretch(1);
    block->addLayout(labelRow);
    auto* bigRow = new QHBoxLayout;
    bigRow->setSpacing(10);
    big_ = fbLabel(26, QFont::Black, Theme::mute, this, true);
    // The three texts have sizes 26, 13 and 11; aligning them by baseline makes them read as one
    // line.
    bigRow->addWidget(big_, 0, Qt::AlignBaseline);
    side_ = fbLabel(13, QFont::Bold, Theme::mute, this);
    bigRow->addWidget(side_, 0, Qt::AlignBaseline);
    more_ = fbLabel(11, QFont::Normal, Theme::dim, this);
    bigRow->addWidget(more_, 0, Qt::AlignBaseline);
    bigRow->addStretch(1);
    block->addLayout(bigRow);
    detail_ = fbLabel(11, QFont::Normal, Theme::dim, this);
    // A long reason grows downwards, as the panel's width is fixed.
    detail_->setWordWrap(true);
    block->addWidget(detail_);

    const QColor white75 = QColor::fromRgbF(1, 1, 1, 0.75f);
    sensitivityBox_ = new QWidget(this);
    auto* sens = new QVBoxLayout(sensitivityBox_);
    sens->setContentsMargins(0, 2, 0, 0);
    sens->setSpacing(2);
    sensitivityLabel_ = fbLabel(11.5, QFont::DemiBold, white75, sensitivityBox_);
    sens->addWidget(sensitivityLabel_);
    sensitivity_ = new QSlider(Qt::Horizontal, sensitivityBox_);
    // QSlider holds integers, so the position is the sensitivity in hundredths: the range is 6.00
    // to 20.00, and position 1250 is sent as 12.5. Code that places the slider must multiply by
    // 100.
    sensitivity_->setRange(600, 2000);
    sensitivity_->setFixedHeight(16);
    connect(sensitivity_, &QSlider::valueChanged, this, [this](int v) {
        if (sensitivity_->signalsBlocked())
            return;
        fb_.setSensitivity(float(v / 100.0));
    });
    sens->addWidget(sensitivity_);
    block->addWidget(sensitivityBox_);

    maxCutBox_ = new QWidget(this);
    auto* cut = new QVBoxLayout(maxCutBox_);
    cut->setContentsMargins(0, 0, 0, 0);
    cut->setSpacing(2);
    maxCutLabel_ = fbLabel(11.5, QFont::DemiBold, white75, maxCutBox_);
    cut->addWidget(maxCutLabel_);
    maxCut_ = new QSlider(Qt::Horizontal, maxCutBox_);
    // Whole numbers from -15, the deepest cut, at the left to -6 at the right. The page step is
    // set to 1 because QSlider's default of 10 would cross the whole range in one jump.
    maxCut_->setRange(-15, -6);
    maxCut_->setSingleStep(1);
    maxCut_->setPageStep(1);
    maxCut_->setFixedHeight(16);
    connect(maxCut_, &QSlider::valueChanged, this, [this](int v) { fb_.setMaxCut(v); });
    cut->addWidget(maxCut_);
    block->addWidget(maxCutBox_);

    // The wheel works over the whole box, label included. These six widgets must match the two
    // groups tested in eventFilter(); one missing there falls back to its own wheel handling.
    for (QWidget* w : { static_cast<QWidget*>(sensitivityBox_), static_cast<QWidget*>(sensitivity_),
                        static_cast<QWidget*>(sensitivityLabel_), static_cast<QWidget*>(maxCutBox_),
                        static_cast<QWidget*>(maxCut_), static_cast<QWidget*>(maxCutLabel_) })
        w->installEventFilter(this);
    column->addLayout(block);
}

void FeedbackPanel::fitChipRow()
{
    // The clear-all button stands beside the chips while they all fit whole
    // there, else on its own line under them: a chip's × is never hidden
    // under it or cut at the row's edge.
    auto* body = chipLine_->parentWidget();
    // The width left for chips next to the button. With a row of 352, a spacing of 5 and a button
    // of 120 this is 227: chips needing 200 stay beside it, 300 send the button under, and 400
    // also bring the scroll bar.
    const int beside = chipRow_->width() - chipBeside_->spacing() - clearAll_->sizeHint().width();
    const bool under = body && body->sizeHint().width() > beside;
    QBoxLayout* want = under ? chipUnder_ : chipBeside_;
    // The button moves only when it is in the other line. A move can change the row's height and
    // so cause another resize and another call; as the choice rests on widths alone, that call
    // finds nothing to do and the layout settles.
    if (want->indexOf(clearAll_) < 0) {
        (under ? chipBeside_ : chipUnder_)->removeWidget(clearAll_);
        want->addWidget(clearAll_);
    }
    // More chips than the whole row holds scroll under a shown bar, so the
    // last ones never end cut at the edge with nothing saying there are more.
    const bool overflow = body && under && body->sizeHint().width() > chipRow_->width();
    const Qt::ScrollBarPolicy policy = overflow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Touched only on a change, for the same reason. The height grows by the bar's own height so
    // that the bar does not cover the chips.
    if (chipScroll_->horizontalScrollBarPolicy() != policy) {
        chipScroll_->setHorizontalScrollBarPolicy(policy);
        chipScroll_->setFixedHeight(22 + (overflow ? chipScroll_->horizontalScrollBar()->sizeHint().height() : 0));
    }
}

bool FeedbackPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Not consumed: the event goes on to the base class below and the row still handles its own
    // resize.
    if (watched == chipRow_ && event->type() == QEvent::Resize)
        fitChipRow();
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint d = wheel->angleDelta();
        // Vertical movement wins; horizontal is used only when there is none, with its sign
        // turned. A delta of (0, 120) steps up and (120, 0) steps down. The size does not matter,
        // as the wheel helpers go by the sign.
        const double steps = d.y() != 0 ? d.y() : -d.x();
        const bool sens = watched == sensitivityBox_ || watched == sensitivity_ || watched == sensitivityLabel_;
        const bool cut = watched == maxCutBox_ || watched == maxCut_ || watched == maxCutLabel_;
        if (sens || cut) {
            // An event with no movement changes nothing but is still consumed below, so the slider
            // never applies its own wheel step on top of this one.
            if (steps != 0) {
                if (sens)
                    fb_.setSensitivity(sensitivityWheel(fb_.sensitivity(), steps));
                else
                    fb_.setMaxCut(maxCutWheel(fb_.maxCut(), steps));
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FeedbackPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Many texts here are plain strings fetched when set, so they have to be read again in the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        schedule();
}

void FeedbackPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen 1 wide is centred on its path. Inset by half a pixel, the edge covers whole pixels,
    // from 0 to 1 at the left, instead of being half cut off by the widget's border.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::edge, 1));
    p.setBrush(Theme::panel);
    p.drawRoundedRect(r, 12, 12);
}

// The way to ask for a refresh after a change. As refresh() reads everything again, one run
// answers any number of requests made in the same turn.
void FeedbackPanel::schedule()
{
    turn_.request();
}
