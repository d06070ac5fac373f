/*
 * Condenses the state of the link and of the offline session into one button. refresh() reads
 * both, builds a complete Shown value, swaps it into shown_ and passes the picture's part on to
 * the child glyph. parts() computes the geometry from shown_, width_ and compact_; the size hint,
 * glyph placement, painting and tooltip hit test all use it, so they agree. The text goes through
 * the fitted() functions both when it is measured and when it is drawn.
 */
#include "topbar/ConnectionPill.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Icons.h"
#include "environment/OfflineControl.h"
#include "look/Theme.h"
#include "topbar/BarFonts.h"
#include "look/TestMark.h"

#include <QDir>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pillHeight = 46;
constexpr double margin = 3;
// Used both to build the glyph and to reserve its place in parts(), so the two can't drift apart.
constexpr double glyphWidth = 28;
constexpr double badgeHeight = 20;
const QColor systemRed = QColor::fromRgb(255, 69, 58);

QString testHelp()
{
    return L10n::text(QStringLiteral("에이전트 시험용 창 — 이 컴퓨터 안 가짜 믹서에만 붙음. 실제로 쓰는 창이 아님"));
}

} // namespace

// glyph_ must exist before refresh() runs, because refresh() sets its picture and position.
ConnectionPill::ConnectionPill(MixerModel& model, OfflineControl& offline, QWidget* parent)
    : QAbstractButton(parent)
    , model_(model)
    , offline_(offline)
    , tracker_(this, [this] { refresh(); })
{
    setFocusPolicy(Qt::NoFocus);
    glyph_ = new DeviceStatusGlyph(ConsoleGlyph::Kind::mixer, QString(), ConsoleGlyph::State::off, true, glyphWidth, this);
    TestMark::set(this, { QStringLiteral("toolbar-connection") });
    connect(&offline_, &OfflineControl::changed, this, &ConnectionPill::refresh);
    // The link's state shows at once, not a turn later: a quick sync's
    // reading step is seen too.
    connect(&model_, &MixerModel::statusChanged, this, &ConnectionPill::refresh);
    refresh();
}

const std::optional<QString>& ConnectionPill::pressName()
{
    static const std::optional<QString> name = []() -> std::optional<QString> {
        // Both variables must be set. One that is set but empty still counts, giving an empty name
        // that also suppresses the TEST badge.
        if (!qEnvironmentVariableIsSet("DORVEL_SNAPSHOT") || !qEnvironmentVariableIsSet("DORVEL_PRESS_NAME"))
            return std::nullopt;
        return qEnvironmentVariable("DORVEL_PRESS_NAME");
    }();
    return name;
}

void ConnectionPill::setLook(double width, bool compact)
{
    // The unchanged case returns early, so repeated calls during a layout pass don't ask for
    // another one.
    if (width == width_ && compact == compact_)
        return;
    width_ = width;
    compact_ = compact;
    // The gap affects where the picture sits when the TEST badge stands before it, so the glyph is
    // moved along with the look.
    placeGlyph();
    updateGeometry();
    update();
}

void ConnectionPill::refresh()
{
    using Status = MixerModel::Status;
    using State = ConsoleGlyph::State;
    ObservationScope scope(tracker_);
    MixerModel& m = model_;
    const bool offline = offline_.port() != 0;
    const Status status = m.status();
    const std::optional<MixerInfo>& info = m.info();
    // Writes not confirmed within a second count as well as those given up.
    const int unconfirmed = m.unconfirmedCount();
    const bool poor = m.linkPoor();

    // Collected in a local value first, so that it can be compared with what is on display before
    // replacing it.
    Shown s;
    if (offline) {
        const QString file = offline_.fileName();
        s.text = status == Status::connected ? file : L10n::text(QStringLiteral("여는 중 · {0}"), file);
    } else {
        switch (status) {
        case Status::off:
            s.text = L10n::text(QStringLiteral("연결 안 됨"));
            break;
        case Status::connecting:
            s.text = L10n::text(QStringLiteral("찾는 중 · {0}"), m.host());
            break;
        case Status::syncing: {
            // Cut towards zero: 0.999 reads 99 %.
            const double fraction = m.syncProgress();
            // The finite check comes first because NaN passes through std::clamp, and converting
            // it to int is undefined. NaN and infinity read 0, and a fraction of 1.5 reads 100.
            const int percent = std::isfinite(fraction) ? int(std::trunc(std::clamp(fraction, 0.0, 1.0) * 100)) : 0;
            s.text = L10n::text(QStringLiteral("읽는 중 {0}%"), percent);
            break;
        }
        case Status::connected:
            // Unconfirmed writes take precedence over a poor link, and both take precedence over
            // the console's name.
            if (unconfirmed > 0) {
                // The count first: a narrow pill keeps only the leading part,
                // worded shorter rather than cut before "unconfirmed".
                s.text = poor ? L10n::text(QStringLiteral("쓰기 미확인 {0}개 · 연결 불안정"), unconfirmed)
                              : L10n::text(QStringLiteral("쓰기 미확인 {0}개"), unconfirmed);
                if (poor)
                    s.shorter << L10n::text(QStringLiteral("쓰기 미확인 {0}개"), unconfirmed);
                // The wordings go from longest to shortest: fitted() takes the first that fits,
                // and textRoom() measures the last. With a poor link there are three forms
                // counting the full text, otherwise two.
                s.shorter << L10n::text(QStringLiteral("미확인 {0}개"), unconfirmed);
            } else if (poor) {
                s.text = L10n::text(QStringLiteral("연결 불안정"));
            } else {
                // The name set for screenshots wins over the console's own; the model after the
                // separator still comes from info.
                const QString name = pressName() ? *pressName() : info ? info->name : QString();
                s.text = name + QStringLiteral(" · ") + (info ? info->model : QString());
            }
            break;
        case Status::lost:
            s.text = L10n::text(QStringLiteral("끊김 · 다시 붙는 중"));
            break;
        }
    }

    // A demo is an offline session too, so it has to be tested before the general offline case.
    if (offline && offline_.demo()) {
        s.help = L10n::text(QStringLiteral("데모 — 실물 믹서와 연결 안 됨"));
    } else if (offline) {
        const std::optional<QString> url = offline_.url();
        s.help = L10n::text(QStringLiteral("오프라인 편집: {0} — 실물 믹서와 연결 안 됨"),
                            url ? QDir::toNativeSeparators(*url) : QString());
    } else if (info) {
        s.help = info->name + QStringLiteral(" · ") + info->model + QStringLiteral(" · ") + info->ip
            + QStringLiteral(" · fw ") + info->version;
    } else {
        s.help = L10n::text(QStringLiteral("믹서 연결"));
    }
    if (!offline && status == Status::connected) {
        // The narrow top bar hides the text: the tooltip still says why the
        // picture warns.
        if (poor)
            s.help += QStringLiteral("\n")
                + L10n::text(QStringLiteral("연결 불안정 — 지난 10초 동안 믹서에 보낸 요청의 4분의 1 이상이 답을 못 받음"));
        if (unconfirmed > 0)
            s.help += QStringLiteral("\n")
                + L10n::text(QStringLiteral("쓰기 미확인 {0}개 — 1초 안에 믹서가 확인하지 않은 변경"), unconfirmed);
    }

    // Even in a test run the badge stays away while a screenshot name is in force.
    s.test = MixerModel::testMode() && !pressName();
    if (offline)
        s.badge = offline_.demo() ? QStringLiteral("DEMO") : QStringLiteral("OFFLINE");

    // A lost link counts as known even without info, so the picture and title are still chosen as
    // for a known console.
    const bool known = info.has_value() || status == Status::lost;
    const MixerProfile& profile = m.profile();
    s.kind = ConsoleGlyph::kind(profile, known);
    s.title = ConsoleGlyph::title(profile, known);
    switch (status) {
    case Status::off:
        s.state = State::off;
        break;
    case Status::connecting:
    case Status::syncing:
        s.state = State::working;
        break;
    case Status::connected:
        // Warns under the same two conditions that replace the name in the status text.
        s.state = unconfirmed > 0 || poor ? State::warning : State::connected;
        break;
    case Status::lost:
        s.state = State::lost;
        break;
    }

    // Compares just the fields that parts() turns into widths; help, picture and state can change
    // without moving anything. It has to run before the move below, which overwrites shown_ and
    // empties s.
    const bool resized
        = s.text != shown_.text || s.shorter != shown_.shorter || s.test != shown_.test || s.badge != shown_.badge;
    shown_ = std::move(s);
    setToolTip(shown_.help);
    setAccessibleName(L10n::text(QStringLiteral("믹서 연결 · ")) + shown_.text);
    glyph_->setArtwork(shown_.kind);
    glyph_->setTitle(shown_.title);
    glyph_->setState(shown_.state);
    // Comes after shown_ is replaced, since parts() reads the new badges to find the lead place.
    placeGlyph();
    if (resized)
        updateGeometry();
    update();
}

void ConnectionPill::placeGlyph()
{
    // The picture sits in the lead place unless the offline badge takes it.
    glyph_->setVisible(!shown_.badge);
    const QRectF lead = parts().lead;
    // The lead is 46 high, so its middle lies at 23: a glyph 40 high would go to y = 3. The shift
    // to the left lets the widget start captionOverhang before the lead.
    glyph_->move(int(std::lround(lead.left() - DeviceStatusGlyph::captionOverhang)), int(std::lround(lead.center().y() - glyph_->height() / 2.0)));
}

// Shortens step by step. "Front Hall Desk · X32" is tried whole, then as "Front Hall Desk", "Front
// Hall" and "Front"; if even that is too wide, "Front" is elided in its middle.
QString ConnectionPill::fitted(const QString& text, const QFontMetricsF& metrics, double room)
{
    const auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; };
    if (room <= 0)
        return QString();
    if (fits(text))
        return text;
    static const QString dot = QStringLiteral(" · ");
    QStringList parts = text.split(dot);
    while (parts.size() > 1) {
        parts.removeLast();
        const QString shorter = parts.join(dot);
        if (fits(shorter))
            return shorter;
    }
    QStringList words = parts.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (words.size() > 1) {
        words.removeLast();
        const QString shorter = words.join(QLatin1Char(' '));
        if (fits(shorter))
            return shorter;
    }
    // Skipping empty parts can leave no words when the first part is blank; the part itself then
    // stands in, so first() is not called on an empty list.
    const QString word = words.isEmpty() ? parts.first() : words.first();
    return metrics.elidedText(word, Qt::ElideMiddle, room);
}

QString ConnectionPill::fitted(const QStringList& forms, const QFontMetricsF& metrics, double room)
{
    // A single form follows the rule of dropping parts and words. value(0) yields an empty string
    // for an empty list.
    if (forms.size() < 2)
        return fitted(forms.value(0), metrics, room);
    if (room <= 0)
        return QString();
    for (const QString& form : forms) {
        if (metrics.horizontalAdvance(form) <= room)
            return form;
    }
    // The last form is cut at its end, so the count at its start goes last.
    return metrics.elidedText(forms.last(), Qt::ElideRight, room);
}

QString ConnectionPill::drawnText() const
{
    return width_ > 0 ? fitted(forms(), QFontMetricsF(textFont()), textRoom()) : QString();
}

namespace {
// A warning's shortest wording is given the few points it needs past the
// room ("12 unconfirmed"), rather than losing the word that says what the
// count counts.
constexpr double warningExtra = 24;
} // namespace

double ConnectionPill::textRoom() const
{
    if (width_ <= 0 || shown_.shorter.isEmpty())
        return width_;
    const double shortest = std::ceil(QFontMetricsF(textFont()).horizontalAdvance(shown_.shorter.last()));
    // With width_ 100, a shortest wording of 115 gets 115, one of 140 gets 124, and one of 80 gets
    // 100, since the room never falls below width_.
    return std::clamp(shortest, width_, width_ + warningExtra);
}

QFont ConnectionPill::textFont() const
{
    return BarFonts::sized(font(), 13, QFont::DemiBold);
}

// Serves for measuring in parts() and for painting; the letter spacing adds to the measured width,
// so both must use this one font.
QFont ConnectionPill::badgeFont() const
{
    QFont f = BarFonts::sized(font(), 11, QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}

// Lays the parts out from left to right with x as a cursor. Without badges or text and not
// compact, the picture takes 3 to 31, the chevron starts at 31 + 8 = 39, and the width is 39 + 10
// + 3 = 52.
ConnectionPill::Parts ConnectionPill::parts(bool reserve) const
{
    Parts p;
    const double gap = compact_ ? 6 : 8;
    const QFontMetricsF badge(badgeFont());
    const double badgeY = (pillHeight - badgeHeight) / 2;
    double x = margin;
    auto place = [&](double w, double top, double h) {
        const QRectF r(x, top, w, h);
        // Each placed part adds its trailing gap, so a part that is left out leaves no double gap
        // behind.
        x += w + gap;
        return r;
    };
    if (shown_.test)
        p.test = place(badge.horizontalAdvance(QStringLiteral("TEST")) + 12, badgeY, badgeHeight);
    if (shown_.badge)
        p.lead = place(badge.horizontalAdvance(*shown_.badge) + 12, badgeY, badgeHeight);
    else
        p.lead = place(glyphWidth, 0, pillHeight);
    if (width_ > 0 && reserve) {
        // The largest value textRoom() can return, so no warning needs more than what is reserved.
        p.text = place(width_ + warningExtra, 0, pillHeight);
    } else if (width_ > 0) {
        const QFontMetricsF metrics(textFont());
        const double room = textRoom();
        const double natural = std::ceil(metrics.horizontalAdvance(fitted(forms(), metrics, room)));
        // Rounding up can pass a fractional room: in 100.4, a text of 100.2 rounds to 101 and is
        // held to 100.4.
        p.text = place(std::min(natural, room), 0, pillHeight);
    }
    // The chevron is centred in this height: at 15 beside the picture, at 23 beside a badge.
    p.chevron = QRectF(x, 0, 10, shown_.badge ? pillHeight : 30);
    p.width = x + 10 + margin;
    return p;
}

int ConnectionPill::reservedWidth() const
{
    // With the text hidden, this equals the normal width, because parts() then ignores the reserve
    // flag.
    return int(std::ceil(parts(true).width));
}

QSize ConnectionPill::sizeHint() const
{
    return QSize(int(std::ceil(parts().width)), int(pillHeight));
}

void ConnectionPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity dims what is drawn here; the picture is a child widget that paints
    // itself.
    if (isDown())
        p.setOpacity(0.7);
    const Parts at = parts();

    auto badge = [&](const QRectF& r, const QString& word, const QColor& fill, const QColor& ink) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 5, 5);
        p.setFont(badgeFont());
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, word);
    };
    if (shown_.test)
        badge(at.test, QStringLiteral("TEST"), systemRed, Qt::white);
    if (shown_.badge)
        badge(at.lead, *shown_.badge, Theme::band[0], QColor::fromRgbF(0, 0, 0, 0.85f));

    if (width_ > 0) {
        const QFont f = textFont();
        p.setFont(f);
        p.setPen(Theme::text);
        // Fits the text again, into the rectangle sized for it. The extra half point keeps a
        // rounding difference from picking a shorter form than the one measured.
        const QString shown = fitted(forms(), QFontMetricsF(f), at.text.width() + 0.5);
        p.drawText(at.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    const int side = 10;
    const QPixmap chevron = Icons::pixmap(QStringLiteral("chevron.down"), side, QColor::fromRgbF(1, 1, 1, 0.55f),
                                          devicePixelRatioF());
    p.drawPixmap(QPointF(at.chevron.center().x() - side / 2.0, at.chevron.center().y() - side / 2.0), chevron);
}

bool ConnectionPill::event(QEvent* event)
{
    // The TEST badge explains itself; the rest of the pill names the console.
    if (event->type() == QEvent::ToolTip && shown_.test) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Tests against the same rectangle that paintEvent() fills. Returning true keeps the base
        // class from showing the pill's general tooltip instead.
        if (parts().test.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), testHelp(), this);
            return true;
        }
    }
    return QAbstractButton::event(event);
}
