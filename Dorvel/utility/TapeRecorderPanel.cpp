/*
 * Shows and drives a mixer's USB tape transport: a painted status row, two rows of keys and, on
 * the xair family, a file list. The model's boxes are the shared state. While the panel is shown,
 * poll() keeps asking the link for the tape and USB values; the status row and the panel watch the
 * boxes they read and update when those change. A key writes its code to the tape state and lights
 * by what the model holds, not by the click. Showing the panel starts the poll, and hiding or
 * destroying it cancels it.
 */
#include "utility/TapeRecorderPanel.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/SectionTitle.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "tools/ToolLayout.h"
#include "utility/USBFileList.h"
#include "utility/USBRecorder.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The one address here that is written as well as read; the keys send their codes to it.
const QString tapeState = QStringLiteral("/-stat/tape/state");
const QString tapeFile = QStringLiteral("/-stat/tape/file");
const QString tapeElapsed = QStringLiteral("/-stat/tape/etime");
const QString tapeRemaining = QStringLiteral("/-stat/tape/rtime");
const QString tapeMounted = QStringLiteral("/-stat/usbmounted");
const QString tapeUsbPath = QStringLiteral("/-stat/usb/path");
const QString tapeUsbCount = QStringLiteral("/-stat/usb/count");

// State 0 is both the default and STOP, so known has to be asked as well. The paused states count
// with their running ones: 3 is still recording and 1 still playing.
struct TapeNow {
    bool known = false;
    int state = 0;
    bool recording() const { return known && (state == 3 || state == 4); }
    bool playing() const { return known && (state == 1 || state == 2); }
};

// A value that is missing, not an integer or too large for int becomes 0. The range is tested
// before the cast because narrowing could turn it into a real code: 4294967300 would become 4,
// RECORD.
TapeNow tapeNow(MixerModel& m)
{
    TapeNow t;
    t.known = m.known(tapeState);
    const ParamBox::Value& v = m.box(tapeState).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    t.state = n && *n >= INT_MIN && *n <= INT_MAX ? int(*n) : 0;
    return t;
}

QFont tapeFont(const QFont&, qreal size, QFont::Weight weight, bool figures)
{
    return ControlFonts::font(size, weight, figures);
}

// The status row: lamp, state and file, times.
class TapeStatusRow : public QWidget {
public:
    explicit TapeStatusRow(MixerModel& m) : model_(&m), watch_(this, [this] { update(); })
    {
        setObjectName(QStringLiteral("TapeStatus"));
        setFixedHeight(58);
        setToolTip(PlainTip::of(L10n::text(QStringLiteral("지난 시간 · 남은 시간"))));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!model_)
            return;
        // Boxes read from here on are watched, and a change in one of them calls update().
        // Anything read before the scope would not bring a repaint.
        ObservationScope scope(watch_);
        MixerModel& m = *model_;
        const TapeNow t = tapeNow(m);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::edge, 1));
        p.setBrush(Theme::well);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

        // Red covers recording and its pause, the on colour playing and its pause. Stop, both
        // winding states and an unknown state get the dim lamp without a halo.
        const QColor lamp = t.recording() ? LitKey::red.mid : (t.playing() ? Theme::on : Theme::detail::white(0.25));
        const QRectF dot(14, height() / 2.0 - 6, 12, 12);
        if (t.recording() || t.playing()) {
            QColor halo = lamp;
            halo.setAlphaF(0.35f);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(dot.adjusted(-4, -4, 4, 4));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(lamp);
        p.drawEllipse(dot);

        const qreal textLeft = dot.right() + 10;
        const QString elapsed = USBRecorder::time(m.box(tapeElapsed).v());
        const QString remaining = QStringLiteral("-") + USBRecorder::time(m.box(tapeRemaining).v());
        const QFont big = tapeFont(font(), 15, QFont::DemiBold, true);
        const QFont small = tapeFont(font(), 11.5, QFont::Medium, true);
        // The times take the width of the wider one and the text gets the rest. In a row 400 wide
        // with times of 60, right is 386 and textLeft 36, which leaves 280 for the text. The floor
        // of 10 below keeps a very narrow row from giving a negative width.
        const qreal timesWidth = std::max(QFontMetricsF(big).horizontalAdvance(elapsed),
                                          QFontMetricsF(small).horizontalAdvance(remaining));
        const qreal right = width() - 14;
        p.setFont(big);
        p.setPen(Theme::text);
        p.drawText(QRectF(right - timesWidth, 8, timesWidth, 22), Qt::AlignRight | Qt::AlignVCenter, elapsed);
        p.setFont(small);
        p.setPen(Theme::detail::white(0.55));
        p.drawText(QRectF(right - timesWidth, 31, timesWidth, 18), Qt::AlignRight | Qt::AlignVCenter, remaining);

        const qreal textWidth = std::max<qreal>(10, right - timesWidth - 10 - textLeft);
        const QFont state = tapeFont(font(), 18, QFont::Bold, true);
        p.setFont(state);
        p.setPen(Theme::text);
        p.drawText(QRectF(textLeft, 5, textWidth, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   TapeRecorderPanel::stateText(m));
        const QFont file = tapeFont(font(), 11.5, QFont::Medium, false);
        p.setFont(file);
        p.setPen(Theme::detail::white(0.6));
        p.drawText(QRectF(textLeft, 32, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(file).elidedText(TapeRecorderPanel::fileText(m), Qt::ElideMiddle, int(textWidth)));
    }

private:
    QPointer<MixerModel> model_;
    ObservationTracker watch_;
};

} // namespace

const LitKey::Glow TapeRecorderPanel::Glow::green {
    QColor::fromRgbF(0.70f, 1.00f, 0.72f), QColor::fromRgbF(0.32f, 0.82f, 0.42f),
    QColor::fromRgbF(0.12f, 0.50f, 0.20f), QColor::fromRgbF(0.02f, 0.16f, 0.04f)
};

// ---- key ----------------------------------------------------------------------------

TapeRecorderPanel::Key::Key(MixerModel& model, const QString& title, const QString& symbol, std::function<int()> code,
                            std::function<bool()> lit, const LitKey::Glow& glow, QWidget* parent)
    : LitKey(QString(), std::move(lit), glow, 56, 14, 1, 0, parent)
    , caption_(title)
    , symbol_(symbol)
    , code_(std::move(code))
{
    setObjectName(QStringLiteral("TapeKey ") + title);
    // Also the name keyNamed() searches by, so it has to stay equal to the title.
    setAccessibleName(title);
    // code_ is called at the click and not when the key is made, because the code for PAUSE
    // depends on the state at that moment.
    connect(this, &QAbstractButton::clicked, this, [m = QPointer<MixerModel>(&model), this] {
        if (!m)
            return;
        // The write gate drops it unless connected, the state received and
        // the code new; a console that cannot take it is named.
        if (!m->programmaticWrite(tapeState, OSC::Arg::i(code_())))
            EditRefusalTip::tell(this, *m);
    });
}

void TapeRecorderPanel::Key::paintEvent(QPaintEvent* event)
{
    LitKey::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(faceOpacity());
    const QColor ink = isLit() ? glow().ink : Theme::detail::white(0.7);
    const QIcon icon = Icons::icon(symbol_, ink);
    const QFont title = tapeFont(font(), 11, QFont::Bold, false);
    const qreal titleH = QFontMetricsF(title).height();
    // Icon, gap and title are centred as one block. In a key 56 high with a title of 14, total is
    // 36 and top is 10, so the title starts at 32.
    const qreal total = 18 + 4 + titleH;
    const qreal top = (height() - total) / 2;
    icon.paint(&p, QRect(int(width() / 2.0 - 9), int(top), 18, 18));
    p.setFont(title);
    p.setPen(ink);
    p.drawText(QRectF(0, top + 22, width(), titleH), Qt::AlignCenter, caption_);
}

// ---- panel --------------------------------------------------------------------------

TapeRecorderPanel::TapeRecorderPanel(MixerModel& model, TaskTimer* timer, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , timer_(timer)
    , watch_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("TapeRecorderPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(12, this);
    card->setToolTip(QStringLiteral("/-stat/tape/state 0 STOP · 1 PLAY PAUSE · 2 PLAY · 3 REC PAUSE · 4 RECORD · 5 FF · 6 REW"));
    outer->addWidget(card);
    // The content has its own widget so that the fade set below covers all of it but not the card
    // behind.
    column_ = new QWidget;
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    card->column()->addWidget(column_);

    column->addWidget(new SectionTitle(L10n::text(QStringLiteral("USB 녹음기"))));
    column->addWidget(new TapeStatusRow(model));

    MixerModel* m = &model;
    // The states are copied into a vector because the array behind an initializer_list is gone
    // once the call ends, while the test runs later. An unknown state lights no key, not even
    // STOP, whose code is the default 0.
    const auto is = [m](std::initializer_list<int> states) {
        return std::function<bool()>([m, states = std::vector<int>(states)] {
            const TapeNow t = tapeNow(*m);
            return t.known && std::find(states.begin(), states.end(), t.state) != states.end();
        });
    };
    const auto fixed = [](int c) { return std::function<int()>([c] { return c; }); };
    const LitKey::Glow& amber = LitKey::amber;
    // Writes 3 while recording or already paused in it, so the take stays a recording, and 1 in
    // any other state.
    Key* pause = key(QStringLiteral("PAUSE"), QStringLiteral("pause.fill"),
                     [m] { return tapeNow(*m).recording() ? 3 : 1; }, is({ 1, 3 }), amber);
    QWidget* first = ToolLayout::row({ key(QStringLiteral("REW"), QStringLiteral("backward.fill"), fixed(6), is({ 6 }), amber),
                                       key(QStringLiteral("PLAY"), QStringLiteral("play.fill"), fixed(2), is({ 2 }), Glow::green),
                                       pause },
                                     6, false, false);
    // REC stays lit in state 3, so a paused recording shows REC and PAUSE together. A paused
    // playback, state 1, lights PAUSE alone.
    QWidget* second = ToolLayout::row(
        { key(QStringLiteral("REC"), QStringLiteral("record.circle.fill"), fixed(4), is({ 3, 4 }), LitKey::red),
          key(QStringLiteral("STOP"), QStringLiteral("stop.fill"), fixed(0), is({ 0 }), amber),
          key(QStringLiteral("FF"), QStringLiteral("forward.fill"), fixed(5), is({ 5 }), amber) },
        6, false, false);
    for (QWidget* keyRow : { first, second }) {
        for (Key* k : keyRow->findChildren<Key*>())
            k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(keyRow);
    }

    list_ = new USBFileList(model);
    column->addWidget(list_, 1);
    x32Note_ = ToolLayout::label(L10n::text(QStringLiteral("X32 USB 목록은 콘솔 · 원본 앱에서")), 12, QFont::Normal,
                                 Theme::detail::white(0.5));
    column->addWidget(x32Note_);
    column->addStretch(0);
    ToolLayout::fade(column_, [m] { return m->known(tapeState) ? 1.0 : 0.5; });
    // The first run picks the list or the note and starts the watching that later calls refresh()
    // again.
    refresh();
}

// The loop is not owned by the panel, so it is told to stop here in case no hide event came first.
TapeRecorderPanel::~TapeRecorderPanel()
{
    stopPoll();
}

TapeRecorderPanel::Key* TapeRecorderPanel::key(const QString& title, const QString& symbol, std::function<int()> code,
                                               std::function<bool()> lit, const LitKey::Glow& glow)
{
    auto* k = new Key(*model_, title, symbol, std::move(code), std::move(lit), glow);
    keys_ << k;
    // The help text is the state the key writes, as the console names it.
    k->setToolTip(XR18::tapeStates().value(k->code()));
    return k;
}

TapeRecorderPanel::Key* TapeRecorderPanel::keyNamed(const QString& title) const
{
    for (Key* k : keys_) {
        if (k->accessibleName() == title)
            return k;
    }
    return nullptr;
}

void TapeRecorderPanel::refresh()
{
    if (!model_)
        return;
    // Calling code() inside the scope makes the tape state a watched value too, through PAUSE.
    // When recording starts, its tip changes from the text for 1 to the text for 3.
    ObservationScope scope(watch_);
    const bool xair = model_->profile().family == MixerFamily::xair;
    list_->setVisible(xair);
    x32Note_->setVisible(!xair);
    // PAUSE names what it will write.
    for (Key* k : keys_)
        k->setToolTip(XR18::tapeStates().value(k->code()));
}

QString TapeRecorderPanel::stateText(MixerModel& model)
{
    // The range is tested before indexing, so a code beyond the table falls back to the idle text,
    // as an unknown state does.
    const TapeNow t = tapeNow(model);
    if (t.known && t.state >= 0 && t.state < XR18::tapeStates().size())
        return XR18::tapeStates()[t.state];
    return L10n::text(QStringLiteral("대기"));
}

QString TapeRecorderPanel::fileText(MixerModel& model)
{
    const QString name = USBRecorder::fileName(model.box(tapeFile).v());
    return name.isEmpty() ? L10n::text(QStringLiteral("파일 없음")) : name;
}

void TapeRecorderPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A token means a loop is already running, and a second show event must not start another.
    if (token_ || !model_)
        return;
    token_ = timer_ ? TaskToken(*timer_) : TaskToken();
    startTask(poll(model_, *token_));
}

void TapeRecorderPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopPoll();
}

void TapeRecorderPanel::stopPoll()
{
    if (token_) {
        // The loop sees the cancel when it next gets to its top. Dropping the token lets the next
        // show start a new loop, which begins with nothing listed and so asks for the entries
        // again.
        token_->cancel();
        token_.reset();
    }
}

// The model pointer and the token are taken by value, as the coroutine goes on after showEvent()
// has returned.
GuiTask<void> TapeRecorderPanel::poll(QPointer<MixerModel> model, TaskToken token)
{
    int listed = -1;           // the count last asked for (-1: none answered yet)
    QString listedPath;        // the folder last asked for
    std::optional<int64_t> lastMount;
    for (;;) {
        if (token.cancelled() || !model)
            co_return;
        // Good only until the next co_await: the model can be destroyed during a pause, so the
        // pointer is tested again after it.
        MixerModel& m = *model;
        // The family is read on each pass. For x32 just the tape values are asked, with no USB
        // entries.
        if (m.profile().family == MixerFamily::x32) {
            if (MixerLinkPort* link = m.link())
                link->ask({ tapeState, tapeFile, tapeElapsed, tapeRemaining });
            co_await pause(token, 2.0);
            continue;
        }
        // The request is not awaited, so the values read below may still be those of an earlier
        // pass.
        if (MixerLinkPort* link = m.link())
            link->ask({ tapeMounted, tapeState, tapeFile, tapeElapsed, tapeRemaining, tapeUsbPath, tapeUsbCount });
        const ParamBox::Value& countValue = m.box(tapeUsbCount).v();
        const std::optional<int64_t> counted = countValue ? countValue->asInt() : std::nullopt;
        // A missing or negative count becomes 0, and 200 is the most entries asked for: a count of
        // 250 lists the first 200.
        const int count = counted && *counted > 0 ? int(std::min<int64_t>(*counted, 200)) : 0;
        const ParamBox::Value& pathValue = m.box(tapeUsbPath).v();
        const QString path = pathValue && pathValue->isString() ? pathValue->text() : QString();
        const ParamBox::Value& mountValue = m.box(tapeMounted).v();
        const std::optional<int64_t> mount = mountValue ? mountValue->asInt() : std::nullopt;
        // A stick pulled (the count through 0) or swapped (the mount state
        // changed) lists anew even with the same count and folder.
        if (listed > 0 && (count == 0 || (lastMount && mount != lastMount)))
            listed = 0;
        // A missing reading does not erase the last known one, so the comparison above still has
        // something to go by.
        if (mount)
            lastMount = mount;
        // After a reset listed is 0, so the same count asks again: 5 files, then 0, then 5 gives
        // two requests.
        if (count > 0 && (count != listed || path != listedPath)) {
            QStringList entries;
            entries.reserve(2 * count);
            // Entries count from 1 and are padded to three digits, so a count of 2 asks for type
            // and name under 001 and 002, four addresses in all.
            for (int n = 1; n <= count; ++n) {
                const QString base = QStringLiteral("/-stat/usb/%1/").arg(n, 3, 10, QLatin1Char('0'));
                entries << base + QStringLiteral("type") << base + QStringLiteral("name");
            }
            if (MixerLinkPort* link = m.link())
                link->ask(entries);
            listed = count;
            listedPath = path;
        }
        // Asks quickly until a count has been answered, then settles to one pass every two
        // seconds.
        co_await pause(token, listed >= 0 ? 2.0 : 0.4);
        if (!model)
            co_return;
        // An answered count of 0 is an empty listing and ends the quick passes; a count not yet
        // known keeps them going. If a larger count arrived during the pause, the next pass finds
        // it different from 0 and lists it.
        if (listed == -1 && count == 0 && model->known(tapeUsbCount))
            listed = 0;
    }
}
