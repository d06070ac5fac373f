/*
 * Builds the column of console keys and picks one of three forms for it by the height at hand.
 * check() reads the profile, the language and which buses have names under the tracker; when these
 * differ from the stored shape, measure() builds both forms just to learn their heights, then
 * place(true) builds the body that is shown. A resize enters at place(false), which reuses the
 * measured heights and builds anew only when another form is due. For a new shape measure() has to
 * run before place(), or the form would be chosen by the old heights.
 */
#include "strips/X32SelectPanel.h"

#include "controls/ColumnClip.h"
#include "controls/Card.h"
#include "controls/EditRefusalTip.h"
#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "strips/ClearSoloButton.h"
#include "strips/X32SelectKeys.h"
#include "look/TestMark.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

X32SelectPanel::X32SelectPanel(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), box_(new QVBoxLayout(this)), tracker_(this, [this] { check(); })
{
    setObjectName(QStringLiteral("X32SelectPanel"));
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(0);
    // The panel's own height picks the form: the form shown must not hold
    // the panel at its size.
    box_->setSizeConstraint(QLayout::SetNoConstraint);
    // shape_ is still empty here, so this first call gets past the comparison, measures and
    // places: body_ is set when the constructor returns.
    check();
}

X32TalkKey* X32SelectPanel::talkKey(const QString& channel)
{
    return new X32TalkKey(*model_, channel);
}

X32MainKey* X32SelectPanel::mainKey(bool mono)
{
    return new X32MainKey(*model_, mono);
}

X32BusKey* X32SelectPanel::busKey(int n, bool compact)
{
    return new X32BusKey(*model_, n, compact);
}

X32DcaKey* X32SelectPanel::dcaKey(int n, qreal height)
{
    return new X32DcaKey(*model_, n, height);
}

// The keys come without a parent. The caller has to put each into a layout, whose widget then owns
// it, as panel() does.
std::vector<LitKey*> X32SelectPanel::muteKeys(qreal height)
{
    std::vector<LitKey*> out;
    // Both lambdas hold this guarded pointer: should a key outlive the model, it reads as unlit
    // and a click does nothing.
    QPointer<MixerModel> model = model_;
    for (const int g : model_->profile().muteGroupNumbers()) {
        const QString address = QStringLiteral("/config/mute/") + QString::number(g);
        auto* key = new LitKey(QString::number(g), std::function<bool()>([model, address] {
                                   // A group whose value is not known yet shows unlit, the same as
                                   // one whose value is 0.
                                   return model && model->known(address) && model->i(address) != 0;
                               }),
                               LitKey::red, height, 13, 1, 0);
        key->setMinimumWidth(16);
        key->setToolTip(L10n::text(QStringLiteral("뮤트 그룹 {0}"), g));
        TestMark::set(key, { QStringLiteral("x32-mute-group:") + QString::number(g) });
        // With the key as context object the connection ends with the key, so the plain key
        // pointer in the lambda is valid whenever it runs.
        connect(key, &QAbstractButton::clicked, key, [model, address, key] {
            if (model && !model->toggle(address))
                EditRefusalTip::tell(key, *model);
        });
        out.push_back(key);
    }
    return out;
}

namespace {

// A section title as high as its capitals' ink, not the font's line box
// (tall for the CJK fonts the program draws with).
SectionTitle* compactTitle(const QString& text)
{
    auto* title = new SectionTitle(text);
    auto* caption = title->findChild<QLabel*>();
    // The ink depends on the very letters and the label's font, so both come from the label
    // itself. An ink height of 9, say, gives a title of 11.
    const int ink = caption->fontMetrics().tightBoundingRect(caption->text()).height();
    caption->setFixedHeight(ink + 2);
    title->setFixedHeight(ink + 2);
    return title;
}

} // namespace

// The form is returned without a parent and no member keeps its keys, so it can be built any
// number of times: measure() throws its copies away, place() hands its own to the layout or the
// scroll area.
QWidget* X32SelectPanel::panel(bool compact)
{
    MixerModel& m = *model_;
    const MixerProfile profile = m.profile();

    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 3 : 7);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    LitKey* tops[] { new ClearSoloButton(m, QStringLiteral("Clear Solo")), talkKey(QStringLiteral("A")),
                     talkKey(QStringLiteral("B")) };
    for (LitKey* key : tops) {
        if (compact)
            key->setKeyHeight(24);
        // Only the first key, Clear Solo, has a stretch: it takes the spare width, and the
        // talkback keys stay as narrow as they ask to be.
        top->addWidget(key, key == tops[0] ? 1 : 0);
    }
    column->addLayout(top);

    // The compact form keeps every title and key whole on a laptop's
    // sidebar, also below the update notice: it packs the cards and rows
    // tighter instead.
    auto* sends = new Card(compact ? 4 : 8);
    sends->column()->setSpacing(compact ? 2 : 5);
    if (!compact)
        sends->column()->addWidget(new SectionTitle(QStringLiteral("Sends on Fader")));
    auto* mains = new QHBoxLayout;
    mains->setSpacing(5);
    for (const bool mono : { false, true }) {
        if (mono && !profile.hasMono)
            continue;
        X32MainKey* key = mainKey(mono);
        key->setFixedHeight(compact ? 20 : 26);
        mains->addWidget(key);
    }
    sends->column()->addLayout(mains);
    auto* buses = new QGridLayout;
    buses->setHorizontalSpacing(5);
    buses->setVerticalSpacing(compact ? 1 : 4);
    buses->setColumnStretch(0, 1);
    buses->setColumnStretch(1, 1);
    // Two buses a row, the odd one at the left: n = 5 lands in row 2 with bus 6 beside it. With an
    // odd number of buses the last row has its left key only.
    for (int n = 1, row = 0; n <= profile.buses; n += 2, ++row) {
        buses->addWidget(busKey(n, compact), row, 0);
        if (n + 1 <= profile.buses)
            buses->addWidget(busKey(n + 1, compact), row, 1);
    }
    sends->column()->addLayout(buses);
    column->addWidget(sends);
    // Spare height gathers here, which keeps the sends at the top and the DCA and mute group cards
    // at the bottom.
    column->addStretch(1);

    const std::vector<int> dcas = profile.dcaNumbers();
    if (!compact) {
        auto* dcaCard = new Card(8);
        dcaCard->column()->setSpacing(5);
        dcaCard->column()->addWidget(new SectionTitle(QStringLiteral("DCA · Select")));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(4);
        for (int c = 0; c < 4; ++c)
            grid->setColumnStretch(c, 1);
        // Four keys a row: k = 5 goes to row 1, column 1. The compact form below puts all of them
        // in a single row instead.
        for (size_t k = 0; k < dcas.size(); ++k)
            grid->addWidget(dcaKey(dcas[k], 24), int(k / 4), int(k % 4));
        dcaCard->column()->addLayout(grid);
        column->addWidget(dcaCard);

        auto* muteCard = new Card(8);
        muteCard->column()->setSpacing(5);
        muteCard->column()->addWidget(new SectionTitle(QStringLiteral("Mute Groups")));
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (LitKey* key : muteKeys(26))
            row->addWidget(key);
        muteCard->column()->addLayout(row);
        column->addWidget(muteCard);
    } else {
        // One card, each row under its own title: the titles keep the DCA
        // keys and the mute group keys from reading as one grid.
        auto* card = new Card(4);
        card->column()->setSpacing(3);
        card->column()->addWidget(compactTitle(QStringLiteral("DCA · Select")));
        auto* dcaRow = new QHBoxLayout;
        dcaRow->setSpacing(3);
        for (const int n : dcas)
            dcaRow->addWidget(dcaKey(n, 20));
        card->column()->addLayout(dcaRow);
        card->column()->addSpacing(2);
        card->column()->addWidget(compactTitle(QStringLiteral("Mute Groups")));
        auto* muteRow = new QHBoxLayout;
        muteRow->setSpacing(4);
        for (LitKey* key : muteKeys(20))
            muteRow->addWidget(key);
        card->column()->addLayout(muteRow);
        column->addWidget(card);
    }
    return root;
}

void X32SelectPanel::check()
{
    if (!model_)
        return;
    Shape shape;
    {
        // The scope ends before measure() and place(), so what the keys read from the model while
        // they are built is not observed through it.
        ObservationScope scope(tracker_);
        shape.profile = model_->profile();
        shape.language = L10n::language();
        // Only whether a name exists counts, not its text: changing one name to another leaves the
        // shape equal and the keys standing, while clearing a name or giving a first one rebuilds
        // them.
        for (int n = 1; n <= shape.profile.buses; ++n)
            shape.named.push_back(!model_->displayName(Strip::bus(n)).isEmpty());
    }
    if (shape_ && *shape_ == shape)
        return;
    shape_ = shape;
    measure();
    place(true);
    // sizeHint() and minimumSizeHint() draw on the heights and the body just replaced, so the
    // layout around the panel has to ask again.
    updateGeometry();
}

void X32SelectPanel::measure()
{
    for (const bool compact : { false, true }) {
        // Each candidate is deleted at the end of its turn. It was never shown or placed, so
        // nothing else holds it.
        std::unique_ptr<QWidget> candidate(panel(compact));
        heights_[compact ? 1 : 0] = candidate->sizeHint().height();
    }
}

void X32SelectPanel::place(bool force)
{
    if (!model_)
        return;
    const int room = height();
    // An exact fit counts as fitting. With heights of 400 and 300, a room of 400 gives the normal
    // form, 350 the compact one and 250 the scrolling one.
    const Form pick = heights_[0] <= room ? Form::normal : heights_[1] <= room ? Form::compact : Form::scrolling;
    // Noted even when the body stays, so that resizeEvent() compares with the height last judged,
    // not the one last built for.
    placedHeight_ = room;
    // A forced call goes on even if the form is the same: the shape has changed, and the keys in
    // the old body no longer match it.
    if (!force && pick == form_ && body_)
        return;
    form_ = pick;
    if (body_) {
        // A resize may arrive while the old body is still being shown (its
        // layout resizes the panel): it goes once control is back in the loop.
        box_->removeWidget(body_);
        // Until the deferred deletion the old body is still a child of the panel; hidden, it does
        // not show along with its successor.
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    if (pick == Form::scrolling) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidgetResizable(true);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        QWidget* inner = panel(true);
        inner->setAutoFillBackground(false);
        // The keys keep the height their lines need and the bar shows the
        // rest, rather than the area squeezing them to fit.
        inner->setMinimumHeight(heights_[1]);
        scroll->setWidget(inner);
        // Scrolled a step, no key shows in part.
        ColumnClip::watchPieces(scroll);
        body_ = scroll;
    } else {
        body_ = panel(pick == Form::compact);
    }
    box_->addWidget(body_);
}

void X32SelectPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A change of width alone cannot alter the choice of form, so it is left to the layout.
    if (event->size().height() != placedHeight_)
        place(false);
}

QSize X32SelectPanel::sizeHint() const
{
    // The height asked for is the normal form's, whichever form stands: a panel now compact is
    // thus given the room to return to normal when there is some.
    return QSize(body_ ? body_->sizeHint().width() : 176, heights_[0]);
}

QSize X32SelectPanel::minimumSizeHint() const
{
    // The low minimum lets the panel shrink below the compact height, which is where the scrolling
    // form takes over.
    return QSize(body_ ? body_->minimumSizeHint().width() : 120, 60);
}
