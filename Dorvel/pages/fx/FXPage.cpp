/*
 * Keeps the FX page in step with the model. refresh() reads the console type, selected slot and
 * view choice under the tracker, compares them with what was last built, and replaces the key
 * column or the content where they differ. body() makes the content, either X32 columns or,
 * through detail(), a CardRow over a parameter panel. The keys write to the model alone; the page
 * then changes through refresh(). refresh() must store the new state before it calls body(), which
 * reads it from the members.
 */
#include "pages/fx/FXPage.h"

#include "controls/ColumnClip.h"
#include "controls/ProxyHost.h"
#include "controls/shared/LitKey.h"
#include "environment/AutomatedRun.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "model/MixerModel.h"
#include "pages/fx/FXParamsPanel.h"
#include "pages/fx/FXSlotCard.h"
#include "pages/fx/X32FXColumn.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double fxCardBand = 108;
constexpr double fxKeyWidth = 64;

// A key face clipped to a rounded rectangle of radius 8.
class FXPageKeyClip : public QWidget {
public:
    explicit FXPageKeyClip(LitKey* key, QWidget* parent) : QWidget(parent), key_(key)
    {
        // The key arrives without a parent, and from here on the clip owns it.
        key->setParent(this);
        setFixedSize(int(fxKeyWidth), 36);
        key->setGeometry(rect());
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        key_->setGeometry(rect());
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        // A mask works in whole pixels. It cuts the key's drawing at the corners and also keeps
        // clicks there from reaching it.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    LitKey* key_;
};

} // namespace

// The card row: the cards at their design width, 10 apart, centred in a
// frame W / s wide, then everything scaled by s so the row fills the band.
// Scaled, the cards live in a graphics scene (that is how Qt draws live
// widgets smaller and maps input back into them); at full size they are
// plain children, which repaint far less.
class FXPage::CardRow : public ProxyView {
public:
    // inner_ starts without a parent because its place changes: host() puts it either straight
    // into the viewport or behind a proxy in the scene. The cards become children of inner_ and
    // are deleted with it.
    CardRow(std::vector<FXSlotCard*> cards, bool x32, QWidget* parent)
        : ProxyView(parent), cards_(std::move(cards)), x32_(x32), scene_(new QGraphicsScene(this)), inner_(new QWidget)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTransformationAnchor(QGraphicsView::NoAnchor);
        setResizeAnchor(QGraphicsView::NoAnchor);
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
        viewport()->setAutoFillBackground(false);
        setScene(scene_);
        inner_->setAttribute(Qt::WA_TranslucentBackground);
        inner_->setAutoFillBackground(false);
        for (FXSlotCard* card : cards_)
            card->setParent(inner_);
        setFixedHeight(int(fxCardBand));
        setMinimumWidth(0);
        host(true);
    }
    ~CardRow() override
    {
        // The proxy has to let go of inner_ first, so that the delete below is the one that frees
        // it. The scene, a child of this view, is taken down later by the base class.
        if (proxy_)
            proxy_->setWidget(nullptr);
        delete inner_;
    }
    double scale() const { return FXPage::cardScale(width(), int(cards_.size()), x32_); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QGraphicsView::resizeEvent(event);
        const int n = int(cards_.size());
        if (n == 0)
            return;
        // Four X32 cards need 4 · 270 + 3 · 10 = 1110. At width 700 the scale is about 0.63 and
        // the row fills the frame; at width 1300 it is 1 and the cards start at x0 = 95.
        const double s = scale();
        // The band is 108 high, or what the cards' text needs in this
        // program's fonts when that is more (only near full size).
        int need = 0;
        for (FXSlotCard* card : cards_)
            need = std::max(need, card->minimumSizeHint().height());
        const int band = int(std::ceil(std::max(fxCardBand, need * s)));
        // The new height can bring another resize event. The scale depends on the width alone, so
        // that pass arrives at the same band and this test ends the loop.
        if (height() != band)
            setFixedHeight(band);
        // This may swap the proxy in or out, so it has to run before the branch on proxy_ below.
        host(s >= 1.0);
        const double c = x32_ ? 270 : 258;
        const double natural = c * n + 10 * (n - 1);
        // The frame is in unscaled units: 700 by 108 at scale 0.63 becomes about 1110 by 171, and
        // the view's transform brings it back to 700 by 108.
        const QSizeF frame(width() / s, band / s);
        const double x0 = std::max(0.0, (frame.width() - natural) / 2);
        for (int i = 0; i < n; ++i)
            cards_[size_t(i)]->setGeometry(QRectF(x0 + i * (c + 10), 0, c, frame.height()).toRect());
        if (proxy_) {
            proxy_->resize(frame);
            scene_->setSceneRect(QRectF(QPointF(0, 0), frame));
            setTransform(QTransform::fromScale(s, s));
        } else {
            inner_->setGeometry(QRect(QPoint(0, 0), frame.toSize()));
            scene_->setSceneRect(QRectF(QPointF(0, 0), frame));
            setTransform(QTransform());
        }
    }

private:
    void host(bool direct)
    {
        // Moving the cards between the two hosts happens just when the scale crosses 1. The
        // starting value -1 matches neither, so the constructor's first call goes through.
        if (hosted_ == int(direct))
            return;
        hosted_ = int(direct);
        ProxyHost::host(inner_, viewport(), scene_, proxy_, direct);
    }

    std::vector<FXSlotCard*> cards_;
    bool x32_;
    QGraphicsScene* scene_;
    QWidget* inner_;
    QGraphicsProxyWidget* proxy_ = nullptr;
    int hosted_ = -1; // 1 direct, 0 through the proxy
};

FXPage::FXPage(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("FXPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The layout has to exist by now, since refresh() and body() insert into it.
    refresh();
}

std::vector<int> FXPage::bankSlots(int slot, int fxSlots)
{
    // With 8 slots, slot 6 gives 5 to 8. With 4 slots it gives an empty list, because the upper
    // bank has nothing to show.
    const int first = slot < 5 ? 1 : 5;
    std::vector<int> out;
    for (int k = first; k < first + 4; ++k)
        if (k <= fxSlots)
            out.push_back(k);
    return out;
}

double FXPage::cardScale(double width, int count, bool x32)
{
    // Written as !(width > 0) so that a NaN width is caught along with zero and negative ones.
    // Otherwise four 258-wide cards need 1062: a width of 531 gives 0.5 and a width of 2000 is
    // held at 1.
    if (count <= 0 || !(width > 0))
        return 1;
    const double c = x32 ? 270 : 258;
    const double natural = c * count + 10 * (count - 1);
    const double s = width / natural;
    if (std::isnan(s))
        return 1;
    return std::min(s, 1.0);
}

double FXPage::shownScale() const
{
    return row_ ? row_->scale() : 1;
}

LitKey* FXPage::bankKey(int first) const
{
    return bankKeys_[first < 5 ? 0 : 1];
}

LitKey* FXPage::viewKey(bool detail) const
{
    return viewKeys_[detail ? 1 : 0];
}

void FXPage::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    bool x32 = false;
    bool detail = true;
    std::vector<int> slotList;
    int panelSlot = 0;
    {
        // What is read inside this block is what the page observes. The view choice is read just
        // for an X32, and the scope closes before any widget is built, so reads made by new
        // children do not count as the page's own.
        ObservationScope scope(tracker_);
        x32 = m.profile().isX32();
        panelSlot = m.fxSlot();
        if (x32) {
            slotList = bankSlots(panelSlot, m.profile().fxSlots);
            detail = m.viewChoices().fxDetail();
        } else {
            slotList = m.profile().fxSlotNumbers();
        }
    }
    const bool rebuildContent = !built_ || x32 != x32_ || detail != detail_ || slotList != shown_;
    // Moving from slot 2 to 3 leaves the bank's list unchanged, yet the detail view needs a new
    // panel. In the column view the same move rebuilds nothing; moving from 3 to 6 changes the
    // list and rebuilds either view.
    const bool rebuildPanel = detail && panelSlot != panelSlot_;
    if (!rebuildContent && !rebuildPanel)
        return;
    // Both flags compare against the old state, so they must be worked out before the members are
    // overwritten. The fade is for a switch between the two views, not for the first build or a
    // change of console type.
    const bool fade = built_ && x32 == x32_ && detail != detail_;
    const bool keysChange = !built_ || x32 != x32_;
    built_ = true;
    x32_ = x32;
    detail_ = detail;
    shown_ = slotList;
    panelSlot_ = panelSlot;

    if (keysChange) {
        if (keys_) {
            layout()->removeWidget(keys_);
            keys_->deleteLater();
            keys_ = nullptr;
            // The keys go with their column, so these are cleared to make bankKey() and viewKey()
            // return null instead of a deleted key.
            bankKeys_[0] = bankKeys_[1] = viewKeys_[0] = viewKeys_[1] = nullptr;
        }
        if (x32)
            static_cast<QHBoxLayout*>(layout())->insertWidget(0, bankKeys(), 0, Qt::AlignTop);
    }
    if (rebuildContent || rebuildPanel) {
        body();
        if (fade && !reduceMotion_ && !AutomatedRun::active()) {
            auto* effect = new QGraphicsOpacityEffect(content_);
            content_->setGraphicsEffect(effect);
            auto* anim = new QPropertyAnimation(effect, "opacity", content_);
            anim->setDuration(160);
            anim->setStartValue(0.0);
            anim->setEndValue(1.0);
            anim->setEasingCurve(QEasingCurve::OutCubic);
            // The lambda keeps its own copy of the pointer, as content_ may already name a newer
            // widget when the fade ends. With that widget as context, the connection ends if it is
            // deleted first. Clearing the effect also deletes it.
            connect(anim, &QPropertyAnimation::finished, content_, [c = content_] { c->setGraphicsEffect(nullptr); });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
}

// Replaces the whole content, even when just the panel's slot changed.
void FXPage::body()
{
    if (content_) {
        layout()->removeWidget(content_);
        content_->hide();
        // Deletion waits for the event loop, because a widget inside the old content may have
        // caused this change and still be on the call stack. Hiding it first keeps it from showing
        // beside the new content.
        content_->deleteLater();
        content_ = nullptr;
    }
    // These point at children of the old content and would dangle once it is deleted.
    row_ = nullptr;
    panel_ = nullptr;
    columns_.clear();
    cards_.clear();
    if (!x32_ || detail_) {
        content_ = detail(shown_, x32_);
    } else {
        content_ = new QWidget(this);
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        for (int slot : shown_) {
            auto* column = new X32FXColumn(*model_, slot, content_);
            column->setObjectName(QStringLiteral("fx-column:") + QString::number(slot));
            column->setMinimumSize(0, 0);
            // Ignoring the width hints, together with equal stretch, gives the columns equal
            // widths whatever their contents ask for.
            column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
            columns_.push_back(column);
            row->addWidget(column, 1);
        }
        ColumnClip::watch(content_);
    }
    layout()->addWidget(content_);
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(content_, 1);
    // A child added to a window already on screen starts hidden, so it has to be shown explicitly.
    content_->show();
}

QWidget* FXPage::bankKeys()
{
    keys_ = new QWidget(this);
    keys_->setFixedWidth(int(fxKeyWidth));
    auto* v = new QVBoxLayout(keys_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    struct BankRow {
        int first;
        const char* title;
        const char* help;
    };
    static const BankRow banks[] = {
        { 1, "FX1-4", "FX 1~4 — 버스로 보내 리턴으로 받는 FX (리버브 · 딜레이 …)" },
        { 5, "FX5-8", "FX 5~8 — 채널 · 버스에 끼우는 인서트 FX (EQ · 다이내믹 …)" },
    };
    for (const BankRow& b : banks) {
        const int first = b.first;
        auto* key = new LitKey(
            QString::fromUtf8(b.title),
            [this, first] {
                const int slot = model_ ? model_->fxSlot() : 1;
                return first <= slot && slot < first + 4;
            },
            LitKey::amber, 36, 12, 1, 0);
        L10n::follow(key, [key, help = b.help] { key->setToolTip(L10n::text(QString::fromUtf8(help))); });
        TestMark::set(key, { QStringLiteral("fx-navigation:bank:") + QString::number(first) });
        connect(key, &QAbstractButton::clicked, this, [this, first] {
            if (!model_)
                return;
            const int slot = model_->fxSlot();
            // Pressing the bank that already holds the slot changes nothing; otherwise a press on
            // the second bank would move the selection from slot 6 back to 5.
            if (first <= slot && slot < first + 4)
                return;
            model_->setFxSlot(first);
        });
        bankKeys_[first < 5 ? 0 : 1] = key;
        v->addWidget(new FXPageKeyClip(key, keys_));
    }
    // Adds 2 to the layout's spacing of 6, which sets the view keys 8 apart from the bank keys.
    v->addSpacing(8 - 6);
    struct ViewRow {
        bool flag;
        const char* title;
        const char* help;
    };
    static const ViewRow views[] = {
        { false, "4칸", "네 칸 조작부를 나란히 (원본 FX1-4 · FX5-8 화면)" },
        { true, "상세", "고른 칸의 파라미터 전부 (노브 · 랙)" },
    };
    for (const ViewRow& r : views) {
        const bool flag = r.flag;
        // The text is left empty here because the callback below sets it in the current language.
        auto* key = new LitKey(
            QString(), [this, flag] { return model_ && model_->viewChoices().fxDetail() == flag; }, LitKey::amber, 36,
            12, 1, 0);
        L10n::follow(key, [key, title = r.title, help = r.help] {
            key->setText(L10n::text(QString::fromUtf8(title)));
            key->setToolTip(L10n::text(QString::fromUtf8(help)));
        });
        TestMark::set(key, { QStringLiteral("fx-navigation:detail:") + (flag ? QStringLiteral("true")
                                                                              : QStringLiteral("false")) });
        connect(key, &QAbstractButton::clicked, this, [this, flag] {
            if (model_)
                model_->viewChoices().setFxDetail(flag);
        });
        viewKeys_[flag ? 1 : 0] = key;
        v->addWidget(new FXPageKeyClip(key, keys_));
    }
    v->addStretch(1);
    return keys_;
}

// The cards are made without a parent, and CardRow takes them over. It gets a copy of the list, so
// cards_ can keep the same pointers for cards(). The panel takes the height left under the row.
QWidget* FXPage::detail(const std::vector<int>& slotList, bool x32)
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    std::vector<FXSlotCard*> cards;
    for (int slot : slotList)
        cards.push_back(new FXSlotCard(*model_, slot));
    row_ = new CardRow(cards, x32, w);
    cards_ = cards;
    v->addWidget(row_);
    panel_ = new FXParamsPanel(*model_, panelSlot_, w);
    v->addWidget(panel_, 1);
    return w;
}
