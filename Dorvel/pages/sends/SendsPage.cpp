/*
 * Picks and builds the body for a strip's sends: a matrix view, a card with a tap grid over send
 * columns, or a notice that there is nowhere to send. rebuild() condenses what the choice depends
 * on into a string key and replaces the body only when that key differs. The card works the same
 * way one level down, building its content again only when a resize yields a different Layout. The
 * static functions hold the address, text and colour rules that SendColumn uses too.
 */
#include "pages/sends/SendsPage.h"

#include "controls/ColumnClip.h"
#include "console/Law.h"
#include "controls/ControlDefaults.h"
#include "controls/NotHere.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/sends/AllChannelsKey.h"
#include "pages/sends/MatrixSendsView.h"
#include "pages/sends/SendColumn.h"
#include "pages/sends/TapGrid.h"
#include "pages/sends/TapNamesPane.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString sendsAllKey = QStringLiteral("sendsAllChannels");

// The sends card: the tap grid over the send columns, laid out for the
// space inside its margin and built again when that layout changes.
class SendsCard : public QWidget {
public:
    // The pan row choice is fixed for the card's life; when it changes, the page's key changes and
    // a new card is made.
    SendsCard(SendsPage& page, bool panRow) : page_(page), panRow_(panRow)
    {
        setObjectName(QStringLiteral("sendsCard"));
    }
    const std::optional<SendsPage::Layout>& layout() const { return built_; }

protected:
    // Content is first built here rather than in the constructor, because the layout needs the
    // card's real size. The 28 is the margin of 14 on both sides. A resize that yields the same
    // layout only moves the content.
    void resizeEvent(QResizeEvent*) override
    {
        const MixerProfile profile = page_.model().profile();
        const SendsPage::Layout layout = SendsPage::layoutFor(
            width() - 28, height() - 28, profile.buses + profile.fxSends, page_.gapW());
        if (!content_ || !built_ || !(*built_ == layout))
            build(layout);
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(card, Theme::panel);
        p.setPen(QPen(Theme::edge, 1));
        p.drawPath(card);
    }

private:
    void place()
    {
        if (!content_ || !built_)
            return;
        // Centred in the card's width; the rows take the full height.
        const double inner = width() - 28;
        // A card 1500 wide has 1472 inside; content 1400 wide leaves 72, so it starts at 14 + 36 =
        // 50. Content wider than the card starts at the margin.
        const int x = 14 + int(std::max(0.0, (inner - built_->W) / 2));
        content_->setGeometry(x, 14, int(std::ceil(built_->W)), std::max(0, height() - 28));
    }

    void build(const SendsPage::Layout& l)
    {
        built_ = l;
        if (content_) {
            // The old content is hidden and detached at once but deleted later, so code still
            // running inside it can return first.
            content_->hide();
            content_->setParent(nullptr);
            content_->deleteLater();
        }
        MixerModel& m = page_.model();
        const MixerProfile profile = m.profile();
        const Strip strip = page_.strip();
        content_ = new QWidget(this);
        auto* stack = new QVBoxLayout(content_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto* grid = new TapGrid(m, strip, page_.allChannels(), l.leftW, l.colW, page_.gapW(), l.rowH, l.narrow);
        // Six rows, one for each tap name, and 4 px more: 130 high with rows of 21, 118 with rows
        // of 19.
        grid->setFixedSize(int(std::ceil(l.W)), int(l.rowH * 6 + 4));
        stack->addWidget(grid);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("sendColumns"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        // The row adds no spacing of its own, because its columns must follow the same leftW, colW
        // and gap that the grid was given. Otherwise the taps would drift away from their sends.
        line->setSpacing(0);
        // The tap names stand over this column: scrolled past its left
        // edge, a pane at the view's edge holds them (TapNamesPane).
        auto* names = new QWidget;
        names->setObjectName(QStringLiteral("tapNames"));
        names->setFixedWidth(int(std::round(l.leftW)));
        line->addWidget(names);
        for (int n = 1; n <= profile.buses; ++n)
            line->addWidget(new SendColumn(m, strip, SendTarget::bus(n), panRow_, l.colW));
        line->addSpacing(int(std::round(page_.gapW())));
        for (int n = 1; n <= profile.fxSends; ++n)
            line->addWidget(new SendColumn(m, strip, SendTarget::fx(n), panRow_, l.colW));
        // The callback holds the page and not the card, since switching ends in a rebuild that
        // replaces this card together with the key.
        SendsPage* page = &page_;
        auto* all = new AllChannelsKey(page_.allChannels(), [page](bool on) { page->setAllChannels(on); });
        all->setFixedWidth(int(std::round(l.rightW)));
        line->addWidget(all, 0, Qt::AlignTop);
        stack->addWidget(row, 1);
        // Scrolled, a send shows whole or not at all, with its taps above.
        ColumnClip::watch(row);
        // Scrolled past the tap names, the rows of dots keep them.
        QPointer<TapGrid> taps = grid;
        QPointer<QWidget> room = names;
        QPointer<QWidget> body = content_;
        auto* pane = new TapNamesPane(content_, row, [taps, room, body] {
            TapNamesPane::Names names;
            // The guarded pointers turn null once their widgets are deleted; the pane then gets an
            // empty set of names.
            if (!taps || !room || !body)
                return names;
            names.font = taps->nameFont();
            names.ink = TapGrid::nameInk();
            // Positions are given in the coordinates of content_, the parent passed to the pane,
            // so the grid's own y is added to each rowY() below.
            names.left = room->mapTo(body, QPoint(0, 0)).x();
            for (int i = 0; i < 6; ++i) {
                names.texts.append(SendsPage::tapName(i));
                names.centres.append(taps->pos().y() + taps->rowY(i));
            }
            return names;
        });
        grid->setNamesPane(pane);
        content_->show();
    }

    SendsPage& page_;
    bool panRow_;
    std::optional<SendsPage::Layout> built_;
    QPointer<QWidget> content_;
};

} // namespace

SendsPage::SendsPage(MixerModel& model, const Strip& strip, double gapW, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), gapW_(gapW), tracker_(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("SendsPage"));
    rebuild();
}

SendsPage::~SendsPage() = default;

void SendsPage::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    strip_ = strip;
    // The key does not name the strip, so two strips of the same form can share one. Clearing it
    // forces a new body for the new strip.
    builtFor_.clear();
    rebuild();
}

const QStringList& SendsPage::tapNames()
{
    static const QStringList names { QStringLiteral("Input"),      QStringLiteral("Pre EQ"),
                                     QStringLiteral("Post EQ"),    QStringLiteral("Pre Fader"),
                                     QStringLiteral("Post Fader"), QStringLiteral("Sub Group") };
    return names;
}

QString SendsPage::tapName(int index)
{
    // An index outside 0 to 5 gives the nearest end of the list instead of failing in at().
    return tapNames().at(std::clamp(index, 0, 5));
}

// On an X32 an even bus uses the tap of the odd bus before it, so bus 4 answers with the address
// of bus 3. FX sends and other mixers keep their own.
std::optional<QString> SendsPage::tap(const Strip& strip, const SendTarget& target, const MixerProfile& profile)
{
    if (profile.isX32() && target.kind() == SendTarget::Kind::bus && target.number() % 2 == 0)
        return strip.sendTap(SendTarget::bus(target.number() - 1));
    return strip.sendTap(target);
}

std::optional<QString> SendsPage::sendOn(const Strip& strip, const SendTarget& target, const MixerProfile& profile)
{
    if (!profile.isX32())
        return std::nullopt;
    const std::optional<QString> level = strip.send(target);
    if (!level || !level->endsWith(QStringLiteral("/level")))
        return std::nullopt;
    // Cuts the five letters of "level" and keeps the slash, so an address ending in "/level" ends
    // in "/on".
    return level->left(level->size() - 5) + QStringLiteral("on");
}

QColor SendsPage::busYellow()
{
    return QColor::fromRgbF(0.98f, 0.86f, 0.24f);
}

QColor SendsPage::fxBlue()
{
    return QColor::fromRgbF(0.22f, 0.45f, 1.0f);
}

QString SendsPage::levelText(double v)
{
    // Minus infinity as every other level in the program writes it.
    return Law::faderText(Law::faderDB(v)) + QStringLiteral(" dB");
}

// With all set, the list is the profile's inputs, and the strip passed in counts only if it is
// among them. The even bus is redirected as in tap(), so that the write reaches the address the
// reads use.
void SendsPage::chooseTap(MixerModel& model, const Strip& strip, const SendTarget& target, int value, bool all)
{
    const MixerProfile profile = model.profile();
    const std::vector<Strip> strips = all ? profile.inputs() : std::vector<Strip> { strip };
    SendTarget written = target;
    if (profile.isX32() && target.kind() == SendTarget::Kind::bus && target.number() % 2 == 0)
        written = SendTarget::bus(target.number() - 1);
    for (const Strip& s : strips) {
        const std::optional<QString> address = s.sendTap(written);
        // A tap the console has not reported yet is left alone.
        if (!address || !model.known(*address))
            continue;
        model.programmaticWrite(*address, OSC::Arg::i(value));
    }
}

// Steps through the odd buses, so six buses mean the pairs 1-2, 3-4 and 5-6. Stopping at the first
// match is enough for a tracked caller: the flag that made the answer true has been read, and so
// have those before it.
bool SendsPage::panRowNeeded(MixerModel& model, const Strip& strip)
{
    const int buses = model.profile().buses;
    for (int n = 1; n < buses; n += 2) {
        const QString link = QStringLiteral("/config/buslink/") + QString::number(n) + QLatin1Char('-')
            + QString::number(n + 1);
        const ParamBox::Value& v = model.box(link).v();
        const std::optional<int64_t> on = v ? v->asInt() : std::nullopt;
        if (on && *on != 0 && strip.sendPan(SendTarget::bus(n)))
            return true;
    }
    return false;
}

SendsPage::Form SendsPage::formFor(const Strip& strip, const MixerProfile& profile)
{
    // Matrices are tested first, so a bus or main strip gets the matrix view even if it also has
    // sends.
    if (profile.matrices >= 1
        && (strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::lr) || strip.is(Strip::Kind::mono)))
        return Form::matrix;
    for (const SendTarget& target : profile.sendTargets()) {
        if (strip.send(target))
            return Form::sends;
    }
    return Form::none;
}

// With w 1472, 20 columns and a gap of 10, the sides take 118 + 128 and each column gets 1216 / 20
// = 60.8, so W is 1472 again. Once the limit of 124 applies, W is smaller than w and the card
// centres the content. The inner max avoids a division by zero.
SendsPage::Layout SendsPage::layoutFor(double w, double h, int columns, double gapW)
{
    Layout l;
    l.narrow = w < 1180;
    l.leftW = l.narrow ? 92 : 118;
    l.rightW = l.narrow ? 104 : 128;
    l.colW = std::max(1.0, std::min((w - l.leftW - l.rightW - gapW) / std::max(columns, 1), 124.0));
    l.W = l.rightW + gapW + l.leftW + columns * l.colW;
    l.rowH = h > 330 ? 21 : 19;
    return l;
}

QSettings* SendsPage::store()
{
    return ControlDefaults::shared().store();
}

bool SendsPage::allChannels() const
{
    QSettings* s = store();
    // Without a store or a saved value the choice is off.
    return s && s->value(sendsAllKey, false).toBool();
}

void SendsPage::setAllChannels(bool on)
{
    if (QSettings* s = store())
        s->setValue(sendsAllKey, on);
    // The grid takes the choice when it is built.
    builtFor_.clear();
    // Queued because the call comes from a key inside the body that is about to be replaced. With
    // the page as context object, the call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void SendsPage::rebuild()
{
    Form form;
    QString key;
    {
        // The scope covers only the reads that form the key. The body is built after it closes, so
        // what the new widgets read while being built does not become a reason to rebuild the
        // page.
        ObservationScope scope(tracker_);
        const MixerProfile& profile = model_.profile();
        form = formFor(strip_, profile);
        // The key holds the form, model, bus count and FX count, separated by bars. The sends form
        // adds "pan" or "flat", which is read back below when the card is made.
        key = QString::number(int(form)) + QLatin1Char('|') + profile.model + QLatin1Char('|')
            + QString::number(profile.buses) + QLatin1Char('|') + QString::number(profile.fxSends);
        if (form == Form::sends)
            key += panRowNeeded(model_, strip_) ? QStringLiteral("|pan") : QStringLiteral("|flat");
    }
    if (body_ && key == builtFor_)
        return;
    builtFor_ = key;
    form_ = form;
    if (body_) {
        // Not deleted at once: the change may come from inside the old body.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    switch (form) {
    case Form::matrix:
        body_ = new MatrixSendsView(model_, strip_);
        break;
    case Form::sends:
        body_ = new SendsCard(*this, key.endsWith(QStringLiteral("|pan")));
        break;
    case Form::none:
        body_ = new NotHere(L10n::text(QStringLiteral("{0} 에서 보낼 곳이 없습니다"), model_.profile().label(strip_)));
        break;
    }
    // The new body gets its parent here, and Qt keeps a child added to a visible parent hidden
    // until show(). It is placed first, so it appears at its full size.
    body_->setParent(this);
    placeBody();
    body_->show();
}

void SendsPage::placeBody()
{
    // The body fills the page; setting its geometry is also what leads a SendsCard to lay out its
    // content.
    if (body_)
        body_->setGeometry(rect());
}

void SendsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBody();
}

// Paints nothing, since the body covers the whole page.
void SendsPage::paintEvent(QPaintEvent*)
{
}
