/*
 * Lays out the automix controls of the sidebar and ties the group keys and Last Gate switches to
 * their console addresses. A click only asks the model to toggle an address; the lit state is read
 * back from the model through amixLit(), so the faces show the model's value and not the click.
 * refresh() adapts the card to the console family, marks values that are not known yet and passes
 * the selected strip to the reduction row; the tracker runs it again when something it read
 * changes. askLastGate() requests the lock values from the console, on the first show and on
 * status changes.
 */
#include "sidebar/AutoMixCard.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/FaceText.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "sidebar/AutoMixBank.h"
#include "sidebar/AutoMixGRRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString amixEnableAddress(const QString& group)
{
    return QStringLiteral("/config/amixenable/") + group;
}

QString amixLockAddress(const QString& group)
{
    return QStringLiteral("/config/amixlock/") + group;
}

// A value that is missing or cannot be read as an integer counts as off, and any non-zero integer
// as on. Off and unknown therefore look alike here; callers tell them apart with known() and dim
// the control.
bool amixLit(MixerModel& m, const QString& address)
{
    const std::optional<OSC::Arg>& v = m.box(address).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n && *n != 0;
}

QLabel* amixCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(12, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgbF(1, 1, 1, 0.75f).name(QColor::HexArgb)));
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return label;
}

// The Last Gate switch: a small square, sky blue with a dark centre when
// on, an outlined well when off; dimmed while the console has not said.
class LastGateSwitch final : public QAbstractButton {
public:
    // The button is not made checkable: it keeps no on/off state of its own, and paintEvent()
    // takes the state from the model each time.
    LastGateSwitch(MixerModel& model, QString address, QWidget* parent)
        : QAbstractButton(parent), model_(&model), address_(std::move(address))
    {
        setFixedSize(17, 17);
        setCursor(Qt::PointingHandCursor);
        // A console switch, like the console keys of both families: no stop
        // of Tab, so no Space typed later throws it.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!model_)
            return;
        // The value and its known state are both read inside the scope, so a change to either
        // calls update(), and the repaint that follows observes them afresh.
        ObservationScope scope(tracker_);
        const bool lit = amixLit(*model_, address_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(model_->known(address_) ? 1 : 0.4);
        const QRectF r(0, 0, 17, 17);
        QPainterPath face;
        face.addRoundedRect(r, 3, 3);
        p.fillPath(face, lit ? Theme::accent : Theme::well);
        if (lit) {
            QPainterPath inner;
            // The inset of 4.5 on each side leaves a centre 8 points square in the 17-point face.
            inner.addRoundedRect(r.adjusted(4.5, 4.5, -4.5, -4.5), 1.5, 1.5);
            p.fillPath(inner, QColor::fromRgbF(0, 0, 0, 0.7f));
        } else {
            QPainterPath edge;
            // Half a point of inset keeps the 1-point outline wholly inside the widget; the radius
            // shrinks by the same half, from 3 to 2.5.
            edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.55f), 1));
            p.drawPath(edge);
        }
    }

private:
    QPointer<MixerModel> model_;
    QString address_;
    ObservationTracker tracker_ { this, [this] { update(); } };
};

} // namespace

AutoMixCard::AutoMixCard(MixerModel& model, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model)
{
    setObjectName(QStringLiteral("AutoMixCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    auto* title = new QLabel(QStringLiteral("Auto Mix"), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(18);
    title->setFont(ControlFonts::font(13, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::text.name(QColor::HexArgb)));
    column->addWidget(title);

    auto* groups = new QHBoxLayout;
    groups->setSpacing(6);
    keys_[0] = amix(QStringLiteral("X"));
    keys_[1] = amix(QStringLiteral("Y"));
    groups->addWidget(keys_[0], 1);
    groups->addWidget(amixCaption(QStringLiteral("Active"), this), 0, Qt::AlignVCenter);
    groups->addWidget(keys_[1], 1);
    column->addLayout(groups);

    gateRow_ = new QWidget(this);
    auto* gates = new QHBoxLayout(gateRow_);
    gates->setContentsMargins(6, 0, 6, 0);
    gates->setSpacing(6);
    gates_[0] = lastGate(QStringLiteral("X"));
    gates_[1] = lastGate(QStringLiteral("Y"));
    // lastGate() creates the switch as a child of the card; adding it to this layout moves it
    // under gateRow_, so hiding the row hides the switch too.
    gates->addWidget(gates_[0]);
    gates->addStretch(1);
    gates->addWidget(amixCaption(QStringLiteral("Last Gate"), gateRow_));
    gates->addStretch(1);
    gates->addWidget(gates_[1]);
    column->addWidget(gateRow_);

    x32Note_ = new QLabel(this);
    L10n::follow(x32Note_, [note = x32Note_] { note->setText(L10n::text(QStringLiteral("채널 1–8"))); });
    x32Note_->setTextFormat(Qt::PlainText);
    x32Note_->setAlignment(Qt::AlignCenter);
    x32Note_->setFixedHeight(17);
    x32Note_->setFont(ControlFonts::font(11));
    x32Note_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::dim.name(QColor::HexArgb)));
    column->addWidget(x32Note_);

    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::edge.name(QColor::HexArgb)));
    column->addWidget(rule);

    // `hub` and `clock` may be null here: the row and the bank each fall back to the shared hub
    // and the hub's clock.
    row_ = new AutoMixGRRow(model, model.selected(), this, hub, clock);
    column->addWidget(row_);
    bank_ = new AutoMixBank(model, this, hub, clock);
    // The bank is the one item in the column with a stretch factor, so it takes the height left
    // over.
    column->addWidget(bank_, 1);

    connect(&model, &MixerModel::statusChanged, this, [this] { askLastGate(); });
    // Must follow the creation of the keys, switches, note and row, since it uses them without
    // null checks.
    refresh();
}

LitKey* AutoMixCard::amix(const QString& group)
{
    const QString address = amixEnableAddress(group);
    QPointer<MixerModel> m = model_;
    // The lit test holds a guarded pointer to the model, so the key reads as off once the model is
    // gone.
    auto* key = new LitKey(group, [m, address] { return m && amixLit(*m, address); }, LitKey::amber, 30, 14, 1, 0, this);
    connect(key, &QAbstractButton::clicked, this, [m, address, key] {
        // toggle() returning false means the edit was not taken; the tip then tells the user at
        // the key that was pressed.
        if (m && !m->toggle(address))
            EditRefusalTip::tell(key, *m);
    });
    L10n::follow(key, [key, group] { key->setToolTip(L10n::text(QStringLiteral("오토믹스 그룹 {0} 켜기"), group)); });
    return key;
}

QWidget* AutoMixCard::lastGate(const QString& group)
{
    const QString address = amixLockAddress(group);
    // Dereferences model_ unchecked, which holds because the constructor, where the model is a
    // reference, is the one caller.
    auto* gate = new LastGateSwitch(*model_, address, this);
    QPointer<MixerModel> m = model_;
    connect(gate, &QAbstractButton::clicked, this, [m, address, gate] {
        if (m && !m->toggle(address))
            EditRefusalTip::tell(gate, *m);
    });
    return gate;
}

void AutoMixCard::refresh()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    const bool x32 = m.profile().isX32();
    // The Last Gate row and the X32 note exclude each other: exactly one is shown for a given
    // profile.
    gateRow_->setVisible(!x32);
    x32Note_->setVisible(x32);
    const QString letters[2] = { QStringLiteral("X"), QStringLiteral("Y") };
    for (int k = 0; k < 2; ++k) {
        // Dims a group key until its enable value is known. The Last Gate switches do this for
        // themselves when they paint, so here they get only a tooltip.
        keys_[k]->setFaceOpacity(m.known(amixEnableAddress(letters[k])) ? 1 : 0.45);
        QString help = L10n::text(QStringLiteral("Last Gate {0} — 오토믹스 {1} 그룹에서 마지막으로 열린 채널을 열어 둠"),
                                  letters[k], letters[k]);
        if (!m.known(amixLockAddress(letters[k])))
            help += L10n::text(QStringLiteral(" · 믹서 답 없음"));
        gates_[k]->setToolTip(help);
    }
    // Costs nothing when the selection has not changed: setStrip() returns early for an equal
    // strip.
    row_->setStrip(m.selected());
}

void AutoMixCard::askLastGate()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    // An X32 is not asked because its Last Gate row is hidden. Without a connection nothing is
    // sent, and the next status change tries again.
    if (m.status() != MixerModel::Status::connected || m.profile().isX32())
        return;
    if (MixerLinkPort* link = m.link())
        link->ask({ amixLockAddress(QStringLiteral("X")), amixLockAddress(QStringLiteral("Y")) });
}

void AutoMixCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows do not ask again. The flag is set even if askLastGate() returned early for lack
    // of a connection, because the statusChanged connection covers that case.
    if (!shown_) {
        shown_ = true;
        askLastGate();
    }
}

void AutoMixCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, Theme::panel);
    QPainterPath edge;
    // The outline is inset by half its 1-point width so that it is not clipped at the card's edge,
    // with the radius reduced from 10 to 9.5 to match the fill.
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    p.setPen(QPen(Theme::edge, 1));
    p.drawPath(edge);
}
