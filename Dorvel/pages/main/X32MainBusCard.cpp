/*
 * Shows the panning mode, the link key and the way to the matrix sends, without keeping a copy of
 * the console's values. Both refresh() methods read the model inside an observation scope, so a
 * change in what they read runs them again through the tracker. Clicks go the other way: they ask
 * the model to write, and a refused write brings up a tip at the key. The lit and selected looks
 * follow the model's value, not the click itself.
 */
#include "pages/main/X32MainBusCard.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "pages/main/MainTitles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A function-local static, built on first use and returned by reference, so repeated reads make no
// new string.
const QString& monoModeAddress()
{
    static const QString a = QStringLiteral("/config/mono/mode");
    return a;
}

const QString& monoLinkAddress()
{
    static const QString a = QStringLiteral("/config/mono/link");
    return a;
}

// One panning-mode key: a ring with a dot when selected, and its label.
class PanModeKey : public QAbstractButton {
public:
    // The key holds no state of its own: both callbacks are asked at each paint, so its owner has
    // to call update() when their answers change.
    PanModeKey(const QString& label, std::function<bool()> selected, std::function<double()> opacity, QWidget* parent)
        : QAbstractButton(parent), selected_(std::move(selected)), opacity_(std::move(opacity))
    {
        setText(label);
        setMinimumSize(120, 28);
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Panning Mode · ") + label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity_());
        // A stroke of 1.4 reaches 0.7 beyond its path, so this inset makes the ring fill a 16 by
        // 16 box centred in the height. At height 28 the path starts at y = 6.7.
        const QRectF ring(0.7, (height() - 16) / 2.0 + 0.7, 14.6, 14.6);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        if (selected_()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::accent);
            // Leaves a dot 14.6 - 4.6 = 10 across inside the ring.
            p.drawEllipse(ring.adjusted(2.3, 2.3, -2.3, -2.3));
        }
        QColor ink = Theme::text;
        ink.setAlphaF(ink.alphaF() * 0.85f);
        p.setPen(ink);
        p.setFont(ControlFonts::font(13, QFont::Medium));
        p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    std::function<bool()> selected_;
    std::function<double()> opacity_;
};

QLabel* busCardNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ControlFonts::font(12));
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.55f);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    return label;
}

} // namespace

// ---- X32PanModeKeys -------------------------------------------------------------

X32PanModeKeys::X32PanModeKeys(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), tracker_(this, [this] { refresh(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    title_ = new SubTitle(QStringLiteral("Panning Mode"), this);
    column->addWidget(title_);
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the callbacks outlive the loop. It is both the key's
        // index and the number written as the mode, so LR + Mono writes 0 and LCR writes 1.
        auto* key = new PanModeKey(i == 0 ? QStringLiteral("LR + Mono") : QStringLiteral("LCR"),
                                   [this, i] { return selected(i); }, [this] { return opacity_; }, this);
        TestMark::set(key, { QStringLiteral("pan-mode:") + QString::number(i) });
        connect(key, &QAbstractButton::clicked, this, [this, i, key] {
            if (model_ && !model_->programmaticWrite(monoModeAddress(), OSC::Arg::i(i)))
                EditRefusalTip::tell(key, *model_);
        });
        // Disabled while the console cannot take the mode: a press says why.
        EditRefusalTip::tellOnRefusedPress(key, model);
        column->addWidget(key, 0, Qt::AlignLeft);
        keys_.push_back(key);
    }
    L10n::follow(this, [this] {
        setToolTip(L10n::text(QStringLiteral("메인 모노 방식 (/config/mono/mode) — LCR 이면 M/C 가 가운데 스피커")));
    });
    refresh();
}

// A missing value and one that is no integer both end as 0, so LR + Mono shows as selected until a
// mode arrives.
int64_t X32PanModeKeys::mode() const
{
    if (!model_)
        return 0;
    const ParamBox::Value& v = model_->box(monoModeAddress()).v();
    return v ? v->asInt().value_or(0) : 0;
}

bool X32PanModeKeys::selected(int index) const
{
    return mode() == index;
}

void X32PanModeKeys::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    // The scope has to open before the first read: a value read outside it would not bring
    // refresh() back when it changes.
    ObservationScope scope(tracker_);
    const bool known = m.known(monoModeAddress());
    // When known is false the other two are not read and so not watched. That is enough, as known
    // turning true runs this again and reads them.
    const bool usable = known && m.status() == MixerModel::Status::connected && !m.sceneLoading();
    mode(); // watched: the keys redraw when it changes
    for (QAbstractButton* key : keys_) {
        key->setEnabled(usable);
        key->update();
    }
    // May follow the update() calls above, since update() only queues a paint and the keys ask for
    // the opacity when it runs.
    opacity_ = known ? 1.0 : 0.45;
    title_->setOpacity(opacity_);
}

// ---- X32MainBusCard -------------------------------------------------------------

X32MainBusCard::X32MainBusCard(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { refresh(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // A strip without a name of its own is titled with the profile's label.
    QString name = model.displayName(strip);
    if (name.isEmpty())
        name = model.profile().label(strip);
    column->addWidget(new MainTitle(name, this));

    auto* row = new QHBoxLayout;
    row->setSpacing(40);
    modes_ = new X32PanModeKeys(model, this);
    row->addWidget(modes_, 0, Qt::AlignTop);

    auto* linkColumn = new QVBoxLayout;
    linkColumn->setSpacing(6);
    linkColumn->addWidget(new SubTitle(L10n::text(QStringLiteral("M/C 링크")), this));
    // This callback is a constant; refresh() sets the lit state from the reported link instead.
    link_ = new LitKey(QStringLiteral("Link"), [] { return false; }, LitKey::amber, 32, 13, 1, 4, this);
    link_->setFixedWidth(72);
    link_->setToolTip(L10n::text(QStringLiteral("M/C 를 메인 LR 페이더와 같이 (/config/mono/link)")));
    connect(link_, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(monoLinkAddress()))
            EditRefusalTip::tell(link_, *model_);
    });
    linkColumn->addWidget(link_, 0, Qt::AlignLeft);
    linkColumn->addStretch(1);
    row->addLayout(linkColumn);

    auto* matrixColumn = new QVBoxLayout;
    matrixColumn->setSpacing(6);
    matrixColumn->addWidget(new SubTitle(QStringLiteral("Matrix"), this));
    matrix_ = new LitKey(L10n::text(QStringLiteral("Sends 탭에서")), [] { return false; }, LitKey::amber, 32, 12, 1, 4, this);
    matrix_->setFixedWidth(110);
    matrix_->setToolTip(L10n::text(QStringLiteral("{0} → 매트릭스 1~6 센드는 Sends 탭"), model.profile().label(strip)));
    connect(matrix_, &QAbstractButton::clicked, this, [this] {
        if (model_ && model_->page() != Page::sends)
            model_->setPage(Page::sends);
    });
    matrixColumn->addWidget(matrix_, 0, Qt::AlignLeft);
    matrixColumn->addStretch(1);
    row->addLayout(matrixColumn);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(busCardNote(L10n::text(QStringLiteral("마스터 처리는 EQ · Dyn 탭 (X32 그래픽 EQ = FX 5~8 인서트)")), this));
    column->addStretch(1);
    refresh();
}

void X32MainBusCard::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    ObservationScope scope(tracker_);
    const bool known = m.known(monoLinkAddress());
    const ParamBox::Value& v = m.box(monoLinkAddress()).v();
    // Lit needs a known, present and nonzero value, so a link not reported yet shows dimmed and
    // unlit. A value that is no integer counts as off.
    link_->setLit(known && v && v->asInt().value_or(0) != 0);
    link_->setFaceOpacity(known ? 1.0 : 0.45);
}
