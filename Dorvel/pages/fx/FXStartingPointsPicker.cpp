/*
 * Lets the user pick a starting point for one FX slot, confirm it and hand it to the runner that
 * applies it, and provides the button that opens this picker. A click on a row sets the selection;
 * gate() then decides, from the model's state, whether Apply is open, and refresh() runs it under
 * the tracker so that a change in the model updates the button. Applying takes two steps:
 * requestApply() freezes the choice with the slot's context and revision, and confirm() passes
 * that frozen request to FXStartingPointRunner. The runner reports back through its finished
 * signal, which ends the applying state and shows the result.
 */
#include "pages/fx/FXStartingPointsPicker.h"

#include "controls/EditRefusalTip.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/FXStartingPointRunner.h"
#include "presets/DorBuiltinPresets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel* pickerLabel(const QString& text, double size, const QColor& colour, bool wrap = false)
{
    auto* label = new QLabel(text);
    // Plain text keeps signs such as "<" in a text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont font = label->font();
    // Pixel sizes are whole numbers, so a fractional size is rounded to the nearest.
    font.setPixelSize(int(std::lround(size)));
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// One starting point: its name left, its algorithm right, on a tinted
// rounded plate when selected.
class FXPresetRow : public QPushButton {
public:
    FXPresetRow(QString name, QString algorithm, QWidget* parent)
        : QPushButton(parent), name_(std::move(name)), algorithm_(std::move(algorithm))
    {
        // Checkable only so that isChecked() can carry the selection to the painting; the picker
        // decides which row is checked.
        setCheckable(true);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QColor tint = Theme::accent;
            tint.setAlphaF(0.2f);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        const QRectF inner = QRectF(rect()).adjusted(8, 0, -8, 0);
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(Theme::text);
        const QString algorithm = algorithm_;
        QFont small = f;
        small.setPixelSize(11);
        // The algorithm keeps its full width plus an 8-point gap, and the name is shortened to
        // what remains: in a row 380 wide the inner box is 364, so an algorithm of 60 leaves 296
        // for the name.
        const double right = QFontMetricsF(small).horizontalAdvance(algorithm) + 8;
        p.drawText(inner.adjusted(0, 0, -right, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(f).elidedText(name_, Qt::ElideRight, inner.width() - right));
        p.setFont(small);
        p.setPen(Theme::dim);
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, algorithm);
    }

private:
    QString name_;
    QString algorithm_;
};

// The confirmation's layer: the picker dimmed beneath it; a click there
// goes nowhere.
class ConfirmLayer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 150));
    }
    // Accepting stops the press here; an ignored one would travel on to the picker beneath.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// The confirmation's card, raised off the dimmed picker.
class ConfirmCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(shape, Theme::raised);
        p.strokePath(shape, QPen(Theme::edge, 1));
    }
};

} // namespace

FXStartingPointsPicker::FXStartingPointsPicker(MixerModel& m, int slot, QWidget* parent)
    : QWidget(parent), m_(&m), slot_(slot), presets_(DorBuiltinPresets::effects())
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::panel);
    setPalette(pal);
    setFixedSize(420, 490);
    // With no presets the selection stays unset; choice() then finds nothing and the detail part
    // is hidden.
    if (!presets_.empty())
        selected_ = presets_.front().id;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    QLabel* title = pickerLabel(QStringLiteral("FX ") + QString::number(slot) + QStringLiteral(" · Presets"), 16, Theme::text);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(pickerLabel(L10n::text(QStringLiteral("센드용 시작값 12개 · 입력 게인·페이더·센드·라우팅 유지")), 11, Theme::dim, true));

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    // Read once: the row names stay in the language in which the picker was opened.
    const bool english = L10n::language() == AppLanguage::english;
    for (const DorFXPreset& preset : presets_) {
        auto* row = new FXPresetRow(english ? preset.englishName : preset.name, preset.algorithm, list);
        row->setObjectName(QStringLiteral("fx preset ") + preset.id);
        // The id is captured by value, as the loop's reference is gone by the time of the click.
        connect(row, &QPushButton::clicked, this, [this, id = preset.id] { select(id); });
        rows->addWidget(row);
        // Rows and presets share their index, and rebuildDetail() counts on it.
        rows_.push_back(row);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    detail_ = new QWidget;
    auto* detail = new QVBoxLayout(detail_);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(10);
    summary_ = pickerLabel(QString(), 11, Theme::text, true);
    detail->addWidget(summary_);
    bpmRow_ = new QWidget;
    auto* bpmLine = new QHBoxLayout(bpmRow_);
    bpmLine->setContentsMargins(0, 0, 0, 0);
    bpmLine->addWidget(pickerLabel(QStringLiteral("BPM"), 12, Theme::text));
    stepper_ = new QSpinBox;
    // The range has to come before the value: a spin box starts with a maximum of 99 and would cut
    // 120 down to it.
    stepper_->setRange(40, 240);
    stepper_->setSingleStep(1);
    stepper_->setValue(120);
    // Connected after the starting value is set, because refresh() needs the Apply button and the
    // result label, which are made further down.
    connect(stepper_, &QSpinBox::valueChanged, this, [this](int v) {
        bpm_ = v;
        refresh();
    });
    bpmLine->addWidget(stepper_);
    bpmLine->addStretch(1);
    detail->addWidget(bpmRow_);
    detail->addWidget(pickerLabel(L10n::text(QStringLiteral("FX 종류와 파라미터가 바뀝니다. 현재 이 랙을 사용하는 채널에도 영향을 줍니다.")), 11,
                                  Theme::solo, true));
    auto* applyLine = new QHBoxLayout;
    resultLabel_ = pickerLabel(QString(), 11, Theme::dim, true);
    applyLine->addWidget(resultLabel_, 1);
    apply_ = new QPushButton(QStringLiteral("Apply…"));
    apply_->setObjectName(QStringLiteral("fx preset apply"));
    connect(apply_, &QPushButton::clicked, this, [this] { requestApply(); });
    if (m_)
        EditRefusalTip::tellOnRefusedPress(apply_, *m_);
    applyLine->addWidget(apply_);
    detail->addLayout(applyLine);
    column->addWidget(detail_);

    // The signal carries a slot number because the runner serves more than this slot; finished()
    // sorts out the others. With the picker as context, the connection ends when the picker is
    // deleted.
    connect(&FXStartingPointRunner::of(m), &FXStartingPointRunner::finished, this,
            [this](int s, const QString& text) { finished(s, text); });
    buildConfirmation();
    rebuildDetail();
    refresh();
}

// Builds the confirmation once, hidden and without texts; requestApply() fills them in for each
// request, so they are in the language of that moment.
void FXStartingPointsPicker::buildConfirmation()
{
    // The layer is a child outside the picker's layout, as it must cover everything; its geometry
    // is therefore set by hand in resizeEvent() and requestApply().
    box_ = new ConfirmLayer(this);
    box_->setObjectName(QStringLiteral("fx preset confirmation"));
    auto* around = new QVBoxLayout(box_);
    around->setContentsMargins(24, 24, 24, 24);
    around->addStretch(1);
    auto* card = new ConfirmCard(box_);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    boxTitle_ = pickerLabel(QString(), 14, Theme::text, true);
    QFont bold = boxTitle_->font();
    bold.setBold(true);
    boxTitle_->setFont(bold);
    column->addWidget(boxTitle_);
    boxMessage_ = pickerLabel(QString(), 12, Theme::dim, true);
    column->addWidget(boxMessage_);
    auto* keys = new QHBoxLayout;
    keys->setSpacing(8);
    keys->addStretch(1);
    boxCancel_ = new QPushButton(card);
    boxCancel_->setObjectName(QStringLiteral("fx preset cancel"));
    connect(boxCancel_, &QPushButton::clicked, this, [this] { dismiss(); });
    keys->addWidget(boxCancel_);
    boxApply_ = new QPushButton(card);
    boxApply_->setObjectName(QStringLiteral("fx preset confirm"));
    // The key that changes the console reads in the warning colour.
    QPalette warn = boxApply_->palette();
    warn.setColor(QPalette::ButtonText, Theme::mute);
    boxApply_->setPalette(warn);
    connect(boxApply_, &QPushButton::clicked, this, [this] { confirm(); });
    keys->addWidget(boxApply_);
    column->addLayout(keys);
    around->addWidget(card);
    around->addStretch(1);
    box_->hide();
}

void FXStartingPointsPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // box_ exists by now: Qt holds back the resize event of a widget not yet shown, so the fixed
    // size set in the constructor does not arrive before the layer is built.
    box_->setGeometry(rect());
}

// Gives a copy, or nothing when no preset has the selected id.
std::optional<DorFXPreset> FXStartingPointsPicker::choice() const
{
    for (const DorFXPreset& p : presets_)
        if (p.id == selected_)
            return p;
    return std::nullopt;
}

void FXStartingPointsPicker::select(const QString& id)
{
    selected_ = id;
    rebuildDetail();
    refresh();
}

void FXStartingPointsPicker::setBpm(double bpm)
{
    // Limits to the spin box's range and drops the fraction: 300 becomes 240 and 99.7 becomes 99.
    stepper_->setValue(int(std::clamp(bpm, 40.0, 240.0)));
    // An unchanged value sends no signal, so bpm_ is taken over here as well.
    bpm_ = stepper_->value();
}

void FXStartingPointsPicker::rebuildDetail()
{
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setChecked(presets_[i].id == selected_);
    const std::optional<DorFXPreset> c = choice();
    detail_->setVisible(c.has_value());
    if (!c)
        return;
    summary_->setText(c->summary);
    // The tempo counts only for presets with a beat value; for the rest the row is hidden.
    bpmRow_->setVisible(c->beats.has_value());
}

// True only if applying could start now. The tests run in order and stop at the first that fails,
// so under the tracker only the reads made so far are observed; that is enough, since the answer
// cannot turn true before one of them changes.
bool FXStartingPointsPicker::gate() const
{
    if (!m_)
        return false;
    MixerModel& m = *m_;
    // applying_ is a plain field and not observed, so whoever changes it has to call refresh().
    if (m.status() != MixerModel::Status::connected || m.sceneLoading() || applying_)
        return false;
    // The runner may still be busy with this slot from a picker that has since been closed, which
    // applying_ cannot know.
    if (FXStartingPointRunner::of(m).running(slot_))
        return false;
    const std::optional<DorFXPreset> c = choice();
    // The preset must resolve for this console, slot and tempo, so a change of BPM can open or
    // close the gate.
    if (!c || !c->resolve(m.profile(), slot_, bpm_))
        return false;
    const ParamBox::Value& typeValue = m.box(FXTable::typeAddress(slot_)).v();
    const std::optional<int64_t> current = typeValue ? typeValue->asInt() : std::nullopt;
    // A type value that has not arrived, or is not an integer, is passed as 0.
    if (!m.fxReadyForStateLoad(slot_, current.value_or(0)))
        return false;
    const std::optional<FXType> type = m.fxType(slot_);
    if (!type)
        return false;
    // Parameters are numbered from 1. A single one without a value keeps the gate shut, so
    // applying waits until the whole present state of the effect is known.
    for (size_t i = 1; i <= type->params.size(); ++i)
        if (!m.box(FXTable::par(slot_, int64_t(i))).v())
            return false;
    return true;
}

// Renews the Apply button and the result text. The model is read inside the scope and the widgets
// are changed after it, so that nothing the widgets read while changing becomes an observed read.
void FXStartingPointsPicker::refresh()
{
    bool open = false;
    QString result;
    {
        ObservationScope scope(tracker_);
        open = gate();
        result = L10n::displayStored(result_);
    }
    apply_->setEnabled(open);
    apply_->setText(applying_ ? QStringLiteral("Applying…") : QStringLiteral("Apply…"));
    resultLabel_->setText(result);
}

void FXStartingPointsPicker::paintEvent(QPaintEvent*)
{
    // Open over the page, a thin edge sets the picker off what lies below.
    if (!isWindow())
        return;
    QPainter p(this);
    p.setPen(QPen(Theme::edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FXStartingPointsPicker::requestApply()
{
    const std::optional<DorFXPreset> c = choice();
    // Asked again at the press; the button's state shows only the last refresh.
    if (!c || !m_ || !gate())
        return;
    // All that the apply needs is fixed here, the transfer context and the slot's revision
    // included, so that what runs is what the user was asked about, even if the selection or tempo
    // changes meanwhile.
    pending_ = Request { *c, bpm_, slot_, m_->transferContext(), m_->fxRevision(slot_) };
    boxTitle_->setText(L10n::text(QStringLiteral("FX {0}에 프리셋을 적용할까요?"), pending_->slot));
    boxMessage_->setText(L10n::text(QStringLiteral("종류·파라미터만 변경합니다. 센드·리턴 페이더·입력 게인·패칭은 유지합니다.")));
    boxApply_->setText(L10n::text(QStringLiteral("적용")));
    boxCancel_->setText(L10n::text(QStringLiteral("취소")));
    box_->setGeometry(rect());
    box_->show();
    box_->raise();
    // Focus starts on Cancel, so a stray press of the space bar does not change the console.
    boxCancel_->setFocus();
}

void FXStartingPointsPicker::dismiss()
{
    // Without a pending request confirm() does nothing, so a cancelled one cannot run later.
    pending_.reset();
    box_->hide();
}

void FXStartingPointsPicker::confirm()
{
    if (!pending_ || !m_)
        return;
    // Copied before pending_ is cleared, since the copy is what start() receives below. Clearing
    // it also makes a second confirm() return at once.
    const Request request = *pending_;
    pending_.reset();
    box_->hide();
    // Set before start(), because finished() drops a result that arrives while it is false. The
    // refresh in between closes the button and shows "Applying…".
    applying_ = true;
    refresh();
    FXStartingPointRunner::of(*m_).start(request.preset, request.slot, request.bpm, request.context, request.revision);
}

void FXStartingPointsPicker::finished(int slot, const QString& text)
{
    // Skips results for other slots, and those for this slot that another picker asked for.
    if (slot != slot_ || !applying_)
        return;
    applying_ = false;
    result_ = text; // kept in Korean, shown in the language of the moment
    refresh();
}

FXStartingPointsButton::FXStartingPointsButton(MixerModel& m, int slot, QWidget* parent)
    : QPushButton(QStringLiteral("Presets"), parent), m_(&m), slot_(slot)
{
    L10n::follow(this, [this] { setToolTip(L10n::text(QStringLiteral("FX 1–4 · 리버브/딜레이/모듈레이션 시작값 12개"))); });
    // For slots above 4 the button stays visible but disabled, and open() then returns at once.
    setEnabled(slot <= 4);
    connect(this, &QPushButton::clicked, this, [this] { open(); });
}

// Works in global coordinates, as the picker is a window of its own.
QPoint FXStartingPointsButton::placement(const QSize& size) const
{
    // Below the key, its left edge on the key's; moved left, or above the
    // key, as far as it takes to stay whole inside the window (and the
    // screen), since a key near the right edge would push it off.
    const QRect key(mapToGlobal(QPoint(0, 0)), this->size());
    QRect room(window()->mapToGlobal(QPoint(0, 0)), window()->size());
    if (const QScreen* s = screen())
        room = room.intersected(s->availableGeometry());
    int x = key.left();
    // QRect's right() is the last pixel inside, hence the + 1. With a room from 0 to 1200, a key
    // at 900 and a picker 420 wide, 1320 is too far and x becomes 780. A room narrower than the
    // picker keeps x at its left edge.
    if (x + size.width() > room.right() + 1)
        x = std::max(room.left(), room.right() + 1 - size.width());
    int y = key.bottom() + 1;
    // Above the key only if the whole height fits there: a key at 700, 24 high, in a room of 900
    // would put a picker of 490 from 724 to 1214, so it goes to 210. Where neither side has room
    // it stays below.
    if (y + size.height() > room.bottom() + 1 && key.top() - size.height() >= room.top())
        y = key.top() - size.height();
    return { x, y };
}

void FXStartingPointsButton::open()
{
    if (!m_ || !isEnabled())
        return;
    if (picker_)
        picker_->close();
    // Each opening starts afresh: first preset, 120 BPM, no result. The
    // picker belongs to the window, not to this key: a page that rebuilds
    // its slot when the slot's type changes (as the apply does) would take
    // the picker, and the result it shows, with the key.
    picker_ = new FXStartingPointsPicker(*m_, slot_, window());
    // The popup flag turns the child widget into a window, so placement() can give it global
    // coordinates and a click outside closes it.
    picker_->setWindowFlags(Qt::Popup);
    // Closing deletes the picker, and its selection, tempo and result with it. A run already
    // handed to the runner does not depend on it.
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    // The size is final before showing, as the constructor fixes it, so the place can be worked
    // out first.
    picker_->move(placement(picker_->size()));
    picker_->show();
}
