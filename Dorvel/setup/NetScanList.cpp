/*
 * Lists the networks the console reported and starts new scans. scan() sends the action and queues
 * timed requests; the answers land in the model's cells, not here. refresh() reads the connection
 * state and the network count under an observation scope, matches the number of rows to the count,
 * and runs again when one of them changes. Each row reads its own slot's cells while painting and
 * repaints itself in the same way. The draft's name and the time of the last scan are reached
 * through the hooks.
 */
#include "setup/NetScanList.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/SectionTitle.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "xair/XR18Prefs.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Tied to the 3.0 s entry in scan(): that timer redraws the list when this time is up. With a
// longer value here, that redraw would come too early and the button could go on showing the busy
// label.
constexpr double scanBusySeconds = 3.0;

// The integer view of a cell; 0 without one.
int scanInt(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    if (!v)
        return 0;
    const std::optional<int64_t> n = v->asInt();
    // Clamped before narrowing, so 5000000000 becomes 2147483647 instead of an unrelated number. A
    // value with no integer form counts as 0.
    return n ? int(std::clamp<int64_t>(*n, INT32_MIN, INT32_MAX)) : 0;
}

// One found network, drawn from the cells of its slot.
class ScanRow : public QWidget {
public:
    ScanRow(MixerModel& m, int slot, std::function<QString()> ssid, std::function<void(const QString&)> pick,
            QWidget* parent)
        : QWidget(parent)
        , m_(m)
        , slot_(slot)
        , ssid_(std::move(ssid))
        , pick_(std::move(pick))
    {
        setObjectName(QStringLiteral("scan-row %1").arg(slot));
        setFixedHeight(30);
        setCursor(Qt::PointingHandCursor);
    }

    QString name() { return m_.s(XR18Prefs::network(slot_, QStringLiteral("ssid"))); }
    int strength() { return scanInt(m_, XR18Prefs::network(slot_, QStringLiteral("strength"))); }
    bool locked() { return scanInt(m_, XR18Prefs::network(slot_, QStringLiteral("flags"))) != 0; }
    // A slot without a name never matches, even while the draft's name is empty too. Two slots
    // with the same name are both highlighted.
    bool chosen()
    {
        const QString n = name();
        return !n.isEmpty() && ssid_ && n == ssid_();
    }
    QString label()
    {
        const QString n = name();
        return n.isEmpty() ? L10n::text(QStringLiteral("대기")) : n;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Must come before the first cell is read: cells read inside the scope are tied to
        // tracker_, whose callback repaints the row when one changes.
        ObservationScope scope(tracker_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        QColor fill = chosen() ? Theme::accent : Theme::raised;
        if (chosen())
            fill.setAlphaF(0.22);
        p.fillPath(plate, fill);

        qreal x = 10;
        const int level = strength();
        drawWifi(p, QRectF(x, (height() - 16) / 2.0, 16, 16), NetScanList::fill(level));
        x += 16 + 8;
        const QFont digits = ControlFonts::font(11, QFont::Medium, true);
        const QString number = QString::number(level);
        const qreal numberW = QFontMetricsF(digits).horizontalAdvance(number);
        const qreal right = width() - 10 - numberW - 8;
        const bool lock = locked();
        // Room for the lock is set aside before the name is shortened. In a 240 wide row with a 14
        // wide number, `right` is 208 and the name starts at 34, which leaves 174, or about 151
        // with a lock.
        const qreal lockW = lock ? 11 * 4.0 / 3.0 + 8 : 0;
        const QFont nameFont = ControlFonts::font(12.5, QFont::DemiBold);
        const qreal room = std::max<qreal>(0, right - x - lockW);
        const QString shown = QFontMetricsF(nameFont).elidedText(label(), Qt::ElideRight, room);
        p.setFont(nameFont);
        p.setPen(Theme::text);
        p.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Moves on by the width of the text as drawn, so the lock sits right behind a short name
        // instead of at the far edge.
        x += QFontMetricsF(nameFont).horizontalAdvance(shown) + 8;
        if (lock) {
            const qreal side = 11 * 4.0 / 3.0;
            p.drawPixmap(QRectF(x, (height() - side) / 2, side, side),
                         Icons::pixmap(QStringLiteral("lock.fill"), int(std::ceil(side)), Theme::dim, devicePixelRatioF()),
                         QRectF());
        }
        p.setFont(digits);
        p.setPen(Theme::faint);
        p.drawText(QRectF(width() - 10 - numberW, 0, numberW + 1, height()), Qt::AlignRight | Qt::AlignVCenter, number);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Read at the moment of the press, so the name picked is the slot's current one. A slot
        // still waiting for its name ignores the press.
        const QString n = name();
        if (!n.isEmpty() && pick_)
            pick_(n);
    }

private:
    // A dot and three arcs; the share `fill` of them lit from the dot out.
    static void drawWifi(QPainter& p, const QRectF& box, double fill)
    {
        // Four parts, rounded to the nearest: strength 50 fills 0.625, times 4 is 2.5, which
        // rounds to 3 and lights the dot and two arcs. Below 10 nothing is lit.
        const int lit = int(std::lround(fill * 4));
        const QPointF base(box.center().x(), box.bottom() - 2);
        QColor dark = Theme::accent;
        dark.setAlphaF(0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(lit >= 1 ? Theme::accent : dark);
        p.drawEllipse(base, 1.8, 1.8);
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k <= 3; ++k) {
            const qreal r = 1.8 + k * 4.0;
            // The dot is the first part, so arc k needs k + 1 lit parts.
            QPen pen(lit >= k + 1 ? Theme::accent : dark, 2.0);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree: this starts at 45° and spans 90°, so
            // the arc is centred straight above the dot.
            p.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        }
    }

    MixerModel& m_;
    int slot_;
    std::function<QString()> ssid_;
    std::function<void(const QString&)> pick_;
    ObservationTracker tracker_ { this, [this] { update(); } };
};

} // namespace

NetScanList::NetScanList(MixerModel& model, Hooks hooks, TaskTimer* timer, QWidget* steps, QWidget* parent)
    : QWidget(parent)
    , m_(model)
    , hooks_(std::move(hooks))
    , timer_(timer ? timer : &TaskTimer::qt())
{
    setObjectName(QStringLiteral("scanList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(12, this);
    outer->addWidget(card);
    QVBoxLayout* column = card->column();
    column->setSpacing(8);
    scan_ = new QPushButton(card);
    scan_->setObjectName(QStringLiteral("scan-button"));
    // Keeps Enter in a surrounding dialog from starting a scan.
    scan_->setAutoDefault(false);
    connect(scan_, &QPushButton::clicked, this, &NetScanList::scan);
    EditRefusalTip::tellOnRefusedPress(scan_, m_);
    auto* heading = new SectionTitle(QString(), scan_, card);
    column->addWidget(heading);
    auto* rows = new QWidget(card);
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    column->addWidget(rows);
    empty_ = new QLabel(card);
    empty_->setObjectName(QStringLiteral("scan-empty"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setWordWrap(true);
    empty_->setFont(ControlFonts::font(11.5));
    QPalette faint = empty_->palette();
    faint.setColor(QPalette::WindowText, Theme::faint);
    empty_->setPalette(faint);
    column->addWidget(empty_);
    hint_ = new QLabel(card);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setFont(ControlFonts::font(12));
    QPalette soft = hint_->palette();
    soft.setColor(QPalette::WindowText, Theme::detail::white(0.55));
    hint_->setPalette(soft);
    column->addWidget(hint_);
    column->addSpacing(4);
    column->addWidget(Card::divider(card));
    column->addSpacing(4);
    if (steps) {
        // The card becomes the parent and so the owner of `steps`.
        steps->setParent(card);
        column->addWidget(steps);
    }
    column->addStretch(1);
    heading->setObjectName(QStringLiteral("scan-heading"));
    // Kept as a plain QWidget pointer; refresh() casts it back to SectionTitle, so no other type
    // may be stored here.
    headingTitle_ = heading;
    // Has to come last, as it uses the heading, button, row layout and both labels set up above.
    refresh();
}

// 40 gives 0.5, 80 and more give 1, and a negative strength gives 0.
double NetScanList::fill(int strength)
{
    return std::clamp(strength / 80.0, 0.0, 1.0);
}

void NetScanList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They do not ask the console again.
    if (event->spontaneous())
        return;
    readResults();
    refresh();
}

// Without a link nothing is asked, and the rows go on showing the cells the model already has.
void NetScanList::readResults()
{
    if (MixerLinkPort* link = m_.link())
        link->ask(XR18Prefs::networkAddresses());
}

void NetScanList::scan()
{
    // This can be called without a click, so the disabled state that refresh() sets has to be
    // checked here as well.
    if (!scan_->isEnabled())
        return;
    m_.action(XR18Prefs::wlanScan(), 1);
    // Stored before the refresh() at the end, which needs it to show the busy label at once.
    // Without this hook and its reader the label stays "찾기".
    if (hooks_.setScanAt)
        hooks_.setScanAt(m_.now());
    // The reads outlive the tab: they hold the model, not the list, and do
    // nothing once it is gone. The one at 3 s also redraws the list, if it
    // is still there, so the button's label returns to "찾기".
    QPointer<MixerModel> model(&m_);
    QPointer<NetScanList> self(this);
    // Nothing cancels earlier timers, so a second press during a scan adds three more reads.
    for (double delay : { 1.5, 3.0, 5.0 }) {
        timer_->after(delay, [model, self, delay] {
            if (model && model->link())
                model->link()->ask(XR18Prefs::networkAddresses());
            // The exact comparison works because `delay` is an unchanged copy of the literal in
            // the list above.
            if (self && delay == 3.0)
                self->refresh();
        });
    }
    refresh();
}

QStringList NetScanList::rowNames() const
{
    QStringList out;
    // The cast holds because refresh() is the only place that fills rows_, and it adds nothing but
    // ScanRow objects.
    for (QWidget* w : rows_)
        out << static_cast<ScanRow*>(w)->label();
    return out;
}

QWidget* NetScanList::row(int index) const
{
    // value() gives null for an index out of range, which highlighted() and locked() turn into
    // false.
    return rows_.value(index);
}

bool NetScanList::highlighted(int index) const
{
    QWidget* w = row(index);
    return w && static_cast<ScanRow*>(w)->chosen();
}

bool NetScanList::locked(int index) const
{
    QWidget* w = row(index);
    return w && static_cast<ScanRow*>(w)->locked();
}

void NetScanList::refresh()
{
    ObservationScope scope(tracker_);
    const bool open = m_.status() == MixerModel::Status::connected && !m_.sceneLoading();
    static_cast<SectionTitle*>(headingTitle_)->setText(L10n::text(QStringLiteral("주변 WiFi")));
    const std::optional<double> at = hooks_.scanAt ? hooks_.scanAt() : std::nullopt;
    // After a scan at 10.0 the label is busy at 12.9 and back to normal at 13.0.
    scan_->setText(at && m_.now() - *at < scanBusySeconds ? L10n::text(QStringLiteral("찾는 중…"))
                                                         : L10n::text(QStringLiteral("찾기")));
    scan_->setEnabled(open);

    const QString countAddress = XR18Prefs::networksCount();
    const bool counted = m_.known(countAddress);
    const int n = std::min(scanInt(m_, countAddress), XR18Prefs::networkSlots);
    // An unknown, zero or negative count gives no rows, and a count above networkSlots was already
    // cut to it.
    const int want = counted && n > 0 ? n : 0;
    // Rows are removed and added at the end only, so the row at index i always shows slot i + 1.
    while (rows_.size() > want)
        delete rows_.takeLast();
    while (rows_.size() < want) {
        auto* row = new ScanRow(m_, int(rows_.size()) + 1, hooks_.ssid, hooks_.pick, rowsLayout_->parentWidget());
        rowsLayout_->addWidget(row);
        rows_ << row;
    }
    // The draft's name comes from a hook, so rows that stay are repainted here for their highlight
    // to follow it.
    for (QWidget* w : rows_)
        w->update();
    empty_->setVisible(want == 0);
    empty_->setText(open ? L10n::text(QStringLiteral("'찾기'를 누르면 믹서가 주변 WiFi 를 찾음"))
                         : L10n::text(QStringLiteral("연결 뒤 사용")));
    hint_->setText(L10n::text(QStringLiteral("누르면 SSID 칸에 들어감. 숫자 = 세기, 자물쇠 = 보안.")));
}
