/*
 * Shows which strips use one FX slot's insert and lets the user change them, through an Insert
 * key, two drop-downs and a note. refresh() reads the model within an observation scope and fills
 * one Side record per drop-down; the SideMenu faces paint from these records and buildMenu() makes
 * the entries from them. Gestures run the other way: choose() and pressInsert() ask EditRefusalTip
 * first, then hand the request to the model together with the FXInsertStage. They don't touch the
 * displayed state themselves, which is written in refresh() alone.
 */
#include "rack/FXInsertBar.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/FaceText.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/FXInsertStage.h"
#include "model/MixerModel.h"
#include "controls/KeyboardFocus.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Scales the alpha the colour already has instead of replacing it: alpha 0.5 faded by 0.8 gives
// 0.4.
QColor insertBarFade(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

} // namespace

// One side's drop-down: the face the bar paints and a menu built when it opens.
class FXInsertBar::SideMenu : public QToolButton {
public:
    SideMenu(FXInsertBar& bar, int side, double width) : QToolButton(&bar), bar_(bar), side_(side)
    {
        setFixedSize(int(std::lround(width)), 22);
        // InstantPopup opens the menu on the press itself, so a refusal has to be caught in
        // mousePressEvent, before the base class sees it.
        setPopupMode(QToolButton::InstantPopup);
        setMenu(new QMenu(this));
        // Entries are made at opening from the bar's latest Side, so refresh() need not rebuild
        // them; a menu already open keeps the entries it was opened with.
        connect(menu(), &QMenu::aboutToShow, this, [this] { bar_.buildMenu(side_); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The record is read at paint time and not copied, which is why refresh() must call
        // update() after replacing it.
        const Side& s = bar_.side(side_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the 1-wide outline on pixels and keeps it inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 5, 5);
        p.fillPath(shape, Theme::raised);
        // A dashed accent outline marks a pick that is staged.
        QPen edge(s.staged ? insertBarFade(Theme::accent, 0.8) : Theme::edge, 1);
        if (s.staged)
            edge.setDashPattern({ 3, 2 });
        p.strokePath(shape, edge);

        // Set after the frame is drawn, so a locked side dims its arrow and title but not its
        // plate.
        if (!isEnabled())
            p.setOpacity(0.5);
        const QPixmap arrow = Icons::pixmap(QStringLiteral("arrowtriangle.down.fill"), 9, QColor::fromRgbF(1, 1, 1, 0.6f),
                                            devicePixelRatioF());
        // At a width of 150 the arrow spans 133 to 142, which leaves the title 8 to 129, a width
        // of 121.
        const QRectF arrowAt(width() - 8 - 9, (height() - 9) / 2.0, 9, 9);
        p.drawPixmap(arrowAt.topLeft(), arrow);
        // The title shrinks to 80 % before it is cut.
        const QRectF textAt(8, 0, arrowAt.left() - 4 - 8, height());
        QFont font = ControlFonts::font(12, QFont::DemiBold);
        const double natural = QFontMetricsF(font).horizontalAdvance(s.title);
        // A title twice as wide as its space would need factor 0.5, is held at 0.8 (size 9.6) and
        // is then elided.
        if (natural > textAt.width())
            font = ControlFonts::font(12 * std::max(0.8, textAt.width() / natural), QFont::DemiBold);
        p.setFont(font);
        p.setPen(s.titleColour);
        p.drawText(textAt, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(s.title, Qt::ElideRight, textAt.width()));
        if (KeyboardFocus::reached(this)) {
            p.setOpacity(1);
            FaceText::focusRing(p, QRectF(rect()), 5);
        }
    }

    // While the console cannot take an insert the menu stays shut, and the
    // release says why.
    void mousePressEvent(QMouseEvent* event) override
    {
        // Keeping the press from QToolButton is what holds the menu shut; the flag lets the
        // matching release know that it belongs to a refused press.
        if (event->button() == Qt::LeftButton && bar_.model_ && bar_.model_->editRefusal()) {
            refusedPress_ = true;
            event->accept();
            return;
        }
        QToolButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The exchange clears the flag while testing it, so one refused press is answered once and
        // the next ordinary release reaches the base class.
        if (event->button() == Qt::LeftButton && std::exchange(refusedPress_, false)) {
            if (bar_.model_)
                EditRefusalTip::tellAfterRelease(this, *bar_.model_);
            event->accept();
            return;
        }
        QToolButton::mouseReleaseEvent(event);
    }

private:
    FXInsertBar& bar_;
    int side_;
    bool refusedPress_ = false;
};

FXInsertBar::FXInsertBar(MixerModel& model, int slot, bool vertical, double menuWidth, FXInsertStage& stage,
                         QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , slot_(slot)
    , vertical_(vertical)
    , menuWidth_(menuWidth)
    , stage_(stage)
    , tracker_(this, [this] { refresh(); })
{
    QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(vertical ? 6 : 8);
    const Qt::Alignment align = vertical ? Qt::AlignLeft : Qt::AlignVCenter;

    key_ = new LitKey(QStringLiteral("Insert"), [this] { return on_; }, LitKey::amber, 24, 11.5, 1, 0, this);
    if (!vertical)
        key_->setFixedWidth(70);
    connect(key_, &QAbstractButton::clicked, this, &FXInsertBar::pressInsert);
    EditRefusalTip::tellOnRefusedPress(key_, model);
    box->addWidget(key_, 0, align);

    for (int side = 0; side < 2; ++side) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* letter = new QLabel(this);
        letter->setTextFormat(Qt::PlainText);
        letter->setFont(ControlFonts::font(11, QFont::Bold, true));
        letter->setFixedWidth(12);
        QPalette pal = letter->palette();
        pal.setColor(QPalette::WindowText, insertBarFade(Theme::text, 0.7));
        letter->setPalette(pal);
        letters_[side] = letter;
        menus_[side] = new SideMenu(*this, side, menuWidth);
        row->addWidget(letter, 0, Qt::AlignVCenter);
        row->addWidget(menus_[side], 0, Qt::AlignVCenter);
        box->addLayout(row);
        box->setAlignment(row, align);
    }

    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    note_->setFont(ControlFonts::font(11, QFont::DemiBold));
    QPalette pal = note_->palette();
    pal.setColor(QPalette::WindowText, Theme::accent);
    note_->setPalette(pal);
    box->addWidget(note_, 0, align);
    // In a row the stretch takes the spare width, so the controls stay together at the left.
    if (!vertical)
        box->addStretch(0);
    // Has to come last, since it writes to the key, letters, menus and note made above.
    refresh();
}

FXInsertBar::~FXInsertBar() = default;

QString FXInsertBar::more(int count)
{
    return L10n::text(QStringLiteral("+{0}곳"), count);
}

QString FXInsertBar::noteText() const
{
    return extra_ > 0 ? more(extra_) : QString();
}

QString FXInsertBar::noteHelp() const
{
    return noteHelp_;
}

// Joins up to three parts: the insert label, the user's name where it adds something, and the
// insert the strip is on at present if that belongs to another slot.
QString FXInsertBar::itemTitle(const Strip& strip)
{
    MixerModel& m = *model_;
    QString text = m.fxInsertLabel(strip);
    const QString label = m.profile().label(strip);
    QString name = m.displayName(strip);
    // An empty name becomes the label, which the next test then drops as a repeat.
    if (name.isEmpty())
        name = label;
    if (!name.isEmpty() && name != text && name != label)
        text += QStringLiteral(" · ") + name;
    const QString base = strip.base();
    const int sel = m.i(base + QStringLiteral("/insert/sel"));
    const QStringList list = m.profile().insertNames(strip);
    // Index 0 and indexes past the list add nothing. A strip on "FX2A" gets no suffix in slot 2's
    // bar, but in slot 3's bar it reads "(지금 FX2A)".
    if (m.i(base + QStringLiteral("/insert/on")) != 0 && sel >= 1 && sel < list.size()
        && !list[sel].startsWith(QStringLiteral("FX") + QString::number(slot_)))
        text += L10n::text(QStringLiteral(" (지금 {0})"), list[sel]);
    return text;
}

void FXInsertBar::refresh()
{
    if (!model_)
        return;
    // Model reads made while this scope lives are the ones tracker_ watches, and its callback is
    // this method; a read moved above this line would no longer bring a refresh.
    ObservationScope scope(tracker_);
    MixerModel& m = *model_;
    const std::vector<MixerModel::FXInsertUser> users = m.fxInsertUsers(slot_);
    on_ = !users.empty();
    // Both sides are looked up before the loop because each side needs to know what the other
    // shows.
    const std::optional<Strip> shown[2] = { m.fxInsertShown(slot_, 0, stage_), m.fxInsertShown(slot_, 1, stage_) };

    extra_ = 0;
    QStringList helpParts;
    for (const MixerModel::FXInsertUser& u : users) {
        // With three users and two of them in the menus, extra_ is 1 and the note reads "+1곳". The
        // help text still lists all three.
        if (u.strip != shown[0] && u.strip != shown[1])
            ++extra_;
        helpParts << m.fxInsertLabel(u.strip) + u' ' + u.side;
    }
    noteHelp_ = helpParts.join(QStringLiteral(" · "));

    const MixerFamily family = m.profile().family;
    for (int side = 0; side < 2; ++side) {
        Side s;
        s.shown = shown[side];
        const std::optional<Strip>& other = shown[1 - side];
        // Only side 1 can lock: a stereo insert shown on side 0 uses the whole slot, so nothing is
        // left to choose for side 1.
        s.locked = side == 1 && !s.shown && shown[0] && m.fxInsertIsStereo(*shown[0], slot_);
        s.staged = stage_.pick(family, slot_, side).has_value();
        const std::optional<Strip> live = m.fxInsertLive(slot_, side);
        for (const Strip& strip : m.fxInsertCandidates(slot_, side)) {
            // Leaves out the strip shown on the other side, so the menus don't offer one strip for
            // both. When the other side is empty the comparison is false and nothing is skipped.
            if (strip == other)
                continue;
            s.strips.push_back(strip);
            s.items << itemTitle(strip);
        }
        s.title = s.locked ? L10n::text(QStringLiteral("대기")) : m.fxInsertLabel(s.shown);
        // Accent means that the shown strip is also the live one; otherwise a shown strip gets
        // 0.92 text and an empty side 0.55.
        if (s.shown && live && *s.shown == *live)
            s.titleColour = Theme::accent;
        else
            s.titleColour = insertBarFade(Theme::text, s.shown ? 0.92 : 0.55);
        const QString sideName = m.fxInsertSideName(side);
        if (s.locked) {
            s.help = L10n::text(QStringLiteral("스테레오 인서트(버스 · LR)는 FX {0}을(를) 통째로 씀"), slot_);
        } else if (!on_) {
            s.help = L10n::text(QStringLiteral("FX {0} {1} 쪽 채널 고르기 — Insert 를 누를 때 걸림"), slot_, sideName);
            if (s.staged)
                s.help += L10n::text(QStringLiteral(" (고름 · 아직 안 걸림)"));
        } else {
            s.help = L10n::text(QStringLiteral("FX {0} {1} 쪽 채널 — Insert 켜짐: 고르면 바로 옮김"), slot_, sideName);
        }
        // Stored before the widgets are touched, as the lines below and the menu's next paint read
        // it from sides_.
        sides_[size_t(side)] = std::move(s);

        letters_[side]->setText(sideName);
        menus_[side]->setEnabled(!sides_[size_t(side)].locked);
        menus_[side]->setToolTip(PlainTip::of(sides_[size_t(side)].help));
        menus_[side]->update();
    }

    key_->setLit(on_);
    // The key is off limits only when the insert is off and neither side shows a strip, as there
    // is then nothing to switch either way.
    key_->setEnabled(on_ || shown[0] || shown[1]);
    key_->setToolTip(on_ ? L10n::text(QStringLiteral("누르면 FX {0} 인서트 빼기 (…/insert/on 0, 고른 채널은 남음)"), slot_)
                         : L10n::text(QStringLiteral("누르면 고른 채널에 FX {0} 인서트 걸기 — 그때 소리가 바뀜"), slot_));
    note_->setVisible(extra_ > 0);
    note_->setText(noteText());
    note_->setToolTip(PlainTip::of(noteHelp_));
}

void FXInsertBar::buildMenu(int side)
{
    QMenu* menu = menus_[side]->menu();
    menu->clear();
    const Side& s = sides_[size_t(side)];
    QAction* off = menu->addAction(L10n::text(QStringLiteral("OFF")));
    // An empty optional is how choose() is told "OFF".
    connect(off, &QAction::triggered, this, [this, side] { choose(side, std::nullopt); });
    for (size_t k = 0; k < s.strips.size(); ++k) {
        // Menu texts read '&' as a shortcut mark; names are shown as typed.
        QString text = s.items[int(k)];
        text.replace(u'&', QStringLiteral("&&"));
        QAction* item = menu->addAction(text);
        // The strip is copied into the handler because refresh() may replace the Side while the
        // menu is open; an index taken now could then mean another strip.
        const Strip strip = s.strips[k];
        connect(item, &QAction::triggered, this, [this, side, strip] { choose(side, strip); });
    }
}

// While the console cannot take the insert's switches nothing is picked or
// staged: the control says why and keeps what it shows.
void FXInsertBar::choose(int side, const std::optional<Strip>& strip)
{
    // Asked again although the press was checked: the console's state may change while the menu is
    // open, and the menu can also be opened without the mouse.
    if (model_ && !EditRefusalTip::tell(menus_[side], *model_))
        model_->fxInsertPick(slot_, side, strip, stage_);
}

void FXInsertBar::pressInsert()
{
    if (model_ && !EditRefusalTip::tell(key_, *model_))
        model_->fxInsertToggle(slot_, stage_);
}
