/*
 * Builds the sheet for editing one strip's display settings and drives it from opening to
 * confirmed close. Each control writes its edit into the draft and calls sync(), which refreshes
 * the controls from the draft, the message and the waiting flag. Apply lets the draft validate and
 * write, then starts a coroutine that polls the model until the console has echoed every written
 * value, the connection changes or the tests run out. While `waiting_` is set the sheet is locked,
 * and only the coroutine or dismiss() clears it.
 */
#include "strips/ChannelDisplayEditor.h"

#include "controls/Card.h"
#include "controls/ChannelIconView.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "strips/ChannelIconPicker.h"
#include "strips/DisplaySheetLook.h"
#include "strips/NameHeader.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

QString say(const char* source)
{
    return L10n::text(QString::fromUtf8(source));
}

// The header's preview: the displayed name on a wash of the chosen colour.
class PreviewPlate : public QWidget {
public:
    // Text and colour come through callbacks that are asked anew at each paint and size query, so
    // the plate keeps no copy that could go stale. Whoever changes the draft must call update(),
    // and updateGeometry() when the text may have changed, as sync() does.
    PreviewPlate(std::function<QString()> text, std::function<int64_t()> color, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), color_(std::move(color))
    {
        setObjectName(QStringLiteral("channel.display.preview"));
        setFixedHeight(32);
        setMaximumWidth(300);
    }
    QSize sizeHint() const override
    {
        // The extra 24 pixels are the 12 on each side that paintEvent() leaves free. A text 100
        // wide asks for 124; one of 290 stops at the limit of 300 and is fitted when drawn.
        const qreal w = FaceText::width(FaceText::font(14, QFont::DemiBold), text_()) + 24;
        return { int(std::ceil(std::min<qreal>(w, 300))), 32 };
    }
    QSize minimumSizeHint() const override { return { 40, 32 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor wash = Theme::strip(int(color_()));
        wash.setAlphaF(0.22f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, wash);
        FaceText::drawFitted(p, QRectF(rect()).adjusted(12, 0, -12, 0), text_(), FaceText::font(14, QFont::DemiBold),
                             Theme::text, Qt::AlignHCenter, 1.0);
    }

private:
    std::function<QString()> text_;
    std::function<int64_t()> color_;
};

// One colour sample; its face is the name plate's swatch.
class SwatchButton : public QAbstractButton {
public:
    SwatchButton(int color, std::function<bool()> current, QWidget* parent)
        : QAbstractButton(parent), color_(color), current_(std::move(current))
    {
        setObjectName(QStringLiteral("channel.color.") + QString::number(color));
        setAccessibleName(L10n::text(QStringLiteral("색상 {0}"), color));
        setFixedSize(27, 22);
        // A click on a swatch leaves the keyboard focus where it was, for example in a name field.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!isEnabled())
            p.setOpacity(0.45);
        // The face is fetched at twice the screen's pixel ratio and scaled down smoothly into the
        // button, less 2 pixels above and below.
        const QPixmap face = NameHeader::swatch(color_, current_(), devicePixelRatioF() * 2);
        p.drawPixmap(QRectF(0, 2, width(), height() - 4), face, QRectF(QPointF(0, 0), QSizeF(face.size())));
    }

private:
    int color_;
    std::function<bool()> current_;
};

// A small turning arc shown while the sheet waits for the console.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        timer_.setInterval(80);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Steps of 30 degrees every 80 ms make a full turn in 12 ticks, just under a second.
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs only while the widget is shown, so hiding it in sync() also stops the
    // repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::edge, 2));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        p.setPen(QPen(Theme::text, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The negative start
        // therefore turns the arc clockwise, and 90 * 16 spans a quarter of the circle.
        p.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 90 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// Returns a widget owned by `parent` and hands its layout back through `layout` for the caller to
// fill.
QWidget* column(QWidget* parent, int spacing, QVBoxLayout** layout)
{
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    *layout = v;
    return w;
}

} // namespace

// The initialisers depend on the member order in the header: the token needs the timer, and the
// draft takes the token into its context. The body must build all four parts before the first
// sync(), which uses their widgets without a null check; only the icon picker and the header icon
// may be missing.
ChannelDisplayEditor::ChannelDisplayEditor(MixerModel& model, const Strip& strip, QWidget* parent, TaskTimer* timer)
    : QDialog(parent), m_(model), timer_(timer ? *timer : TaskTimer::qt()), token_(timer_),
      draft_(model, strip, token_), x32_(model.profile().isX32()), seen_(model.transferContext())
{
    setObjectName(QStringLiteral("channel.display"));
    setWindowTitle(say("채널 표시"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, x32_ ? x32Height : xairHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::bg);
    palette.setColor(QPalette::WindowText, Theme::text);
    setPalette(palette);
    // QWidget::setStyle() does not take ownership, so the style shared by both buttons is parented
    // to the sheet to be freed with it.
    buttonStyle_ = new DorButtonStyle;
    buttonStyle_->setParent(this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    stack->addWidget(header());
    stack->addWidget(Card::divider(this));
    stack->addWidget(names());
    stack->addWidget(colors());
    if (x32_) {
        picker_ = new ChannelIconPicker([this] { return draft_.icon; },
                                        [this](int id) {
                                            draft_.icon = id;
                                            sync();
                                        },
                                        timer_, this);
        stack->addWidget(picker_, 1);
    } else {
        stack->addStretch(1);
    }
    stack->addWidget(footer());

    connect(&m_, &MixerModel::syncGenChanged, this, &ChannelDisplayEditor::connectionChanged);
    connect(&m_, &MixerModel::hostChanged, this, &ChannelDisplayEditor::connectionChanged);
    connect(&m_, &MixerModel::statusChanged, this, &ChannelDisplayEditor::connectionChanged);
    // Goes straight to sync(): scene loading may change whether Apply is available, but it is not
    // reported as a changed connection.
    connect(&m_, &MixerModel::sceneLoadingChanged, this, &ChannelDisplayEditor::sync);
    sync();
}

ChannelDisplayEditor::~ChannelDisplayEditor()
{
    // A wait in progress ends at its next turn and finds the sheet gone.
    token_.cancel();
}

QWidget* ChannelDisplayEditor::header()
{
    auto* row = new QWidget(this);
    // 38 points at the least; the title and its line below take a little
    // more with the Hangul font's taller lines.
    row->setMinimumHeight(38);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    if (x32_) {
        headerIcon_ = new ChannelIconView(int(draft_.icon), row);
        headerIcon_->setColor(Theme::accent);
        headerIcon_->setFixedSize(30, 30);
        h->addWidget(headerIcon_);
    }
    QVBoxLayout* titles = nullptr;
    QWidget* titleColumn = column(row, 3, &titles);
    titles->addWidget(DisplaySheetLook::label(say("채널 표시"), 18, Theme::text, QFont::DemiBold));
    const MixerProfile& profile = m_.profile();
    titles->addWidget(DisplaySheetLook::label(profile.label(draft_.strip) + QStringLiteral(" · ") + profile.model, 11,
                                              Theme::dim));
    h->addWidget(titleColumn);
    h->addStretch(1);
    preview_ = new PreviewPlate([this] { return shownName(); }, [this] { return draft_.color; }, row);
    h->addWidget(preview_);
    return row;
}

QWidget* ChannelDisplayEditor::names()
{
    names_ = new QWidget(this);
    auto* h = new QHBoxLayout(names_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    h->setAlignment(Qt::AlignTop);
    auto makeColumn = [&](const QString& title, QLineEdit* field, const QString& hint) {
        QVBoxLayout* v = nullptr;
        QWidget* c = column(names_, 5, &v);
        v->addWidget(DisplaySheetLook::label(title, 12, Theme::text, QFont::Medium));
        v->addWidget(field);
        v->addWidget(DisplaySheetLook::label(hint, 11, Theme::dim));
        h->addWidget(c, 1, Qt::AlignTop);
    };
    if (x32_) {
        alias_ = DisplaySheetLook::field(say("예: 메인 보컬"), QStringLiteral("channel.alias"));
        // The text is set before the signal is connected. The other way round, the first fill
        // would run sync() while `colors_` and the footer widgets are still null.
        alias_->setText(draft_.alias);
        connect(alias_, &QLineEdit::textChanged, this, [this](const QString& text) {
            draft_.alias = text;
            sync();
        });
        makeColumn(say("Dorvel 표시 이름"), alias_, say("한글 사용 가능 · 이 앱에만 표시"));
    }
    // A fixed example name, the same in every language.
    name_ = DisplaySheetLook::field(QStringLiteral("LEAD VOX"), QStringLiteral("channel.consoleName"));
    // Filled before connecting, for the same reason as the alias field.
    name_->setText(draft_.name);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        draft_.name = text;
        sync();
    });
    makeColumn(x32_ ? say("본체 이름") : say("채널 이름"), name_, x32_ ? say("영문·숫자·기호 최대 12자") : say("최대 12자"));
    return names_;
}

QWidget* ChannelDisplayEditor::colors()
{
    QVBoxLayout* v = nullptr;
    colors_ = column(this, 6, &v);
    v->addWidget(DisplaySheetLook::label(say("색상"), 12, Theme::text, QFont::Medium));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The count must match the range the draft accepts, 0 to 15.
    for (int i = 0; i < 16; ++i) {
        auto* swatch = new SwatchButton(i, [this, i] { return draft_.color == i; }, colors_);
        connect(swatch, &QAbstractButton::clicked, this, [this, i] {
            draft_.color = i;
            sync();
        });
        swatches_.push_back(swatch);
        row->addWidget(swatch);
    }
    row->addStretch(1);
    v->addLayout(row);
    return colors_;
}

QWidget* ChannelDisplayEditor::footer()
{
    QVBoxLayout* v = nullptr;
    QWidget* box = column(this, 8, &v);
    messageLine_ = DisplaySheetLook::label(QString(), 11, Theme::dim);
    messageLine_->setObjectName(QStringLiteral("channel.display.message"));
    // The fixed height keeps the controls from shifting when a longer message wraps onto a second
    // line.
    messageLine_->setFixedHeight(28);
    messageLine_->setWordWrap(true);
    messageLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    v->addWidget(messageLine_);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    spinner_ = new Spinner(box);
    row->addWidget(spinner_);
    waitText_ = DisplaySheetLook::label(say("본체 응답 확인 중…"), 12, Theme::text);
    row->addWidget(waitText_);
    row->addStretch(1);
    cancel_ = new QPushButton(say("취소"), box);
    cancel_->setObjectName(QStringLiteral("channel.display.cancel"));
    // Without this, Cancel would become the default button on receiving focus, and Enter would
    // press it instead of Apply.
    cancel_->setAutoDefault(false);
    cancel_->setStyle(buttonStyle_);
    connect(cancel_, &QPushButton::clicked, this, &ChannelDisplayEditor::reject);
    row->addWidget(cancel_);
    apply_ = new QPushButton(say("적용"), box);
    apply_->setObjectName(QStringLiteral("channel.display.apply"));
    apply_->setDefault(true);
    apply_->setStyle(buttonStyle_);
    connect(apply_, &QPushButton::clicked, this, &ChannelDisplayEditor::apply);
    EditRefusalTip::tellOnRefusedPress(apply_, m_);
    row->addWidget(apply_);
    v->addLayout(row);
    return box;
}

QString ChannelDisplayEditor::shownName() const
{
    if (!draft_.alias.isEmpty())
        return draft_.alias;
    if (!draft_.name.isEmpty())
        return draft_.name;
    return m_.profile().label(draft_.strip);
}

// An empty message brings back the standing hint about where names are saved.
void ChannelDisplayEditor::setMessage(const QString& message)
{
    message_ = message;
    sync();
}

void ChannelDisplayEditor::connectionChanged()
{
    const MixerModel::TransferContext now = m_.transferContext();
    // The signals can fire without the context having changed, and then the current message stays.
    // `seen_` moves on with each change, while the draft keeps the context it was opened under, so
    // Apply goes on being judged by that one.
    if (!(now == seen_)) {
        seen_ = now;
        message_ = say("연결 상태가 바뀌었습니다. 창을 다시 열어 주세요.");
    }
    sync();
}

// Can be called at any time after construction and as often as needed. It does not write to the
// name fields, whose textChanged handlers call it, so it neither recurses nor disturbs the cursor
// while the user types.
void ChannelDisplayEditor::sync()
{
    const bool editable = !waiting_;
    names_->setEnabled(editable);
    colors_->setEnabled(editable);
    for (QAbstractButton* swatch : swatches_)
        swatch->update();
    if (picker_) {
        picker_->setLocked(!editable);
        picker_->refresh();
    }
    if (headerIcon_)
        headerIcon_->setId(int(draft_.icon));
    // The plate's width follows the text, so the layout has to ask for its size hint again; a
    // repaint alone would keep the old width.
    preview_->updateGeometry();
    preview_->update();

    if (message_.isEmpty()) {
        messageLine_->setText(say("표시 이름은 작업 공간과 파일에 함께 저장됩니다."));
        messageLine_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::dim.name(QColor::HexArgb)));
    } else {
        messageLine_->setText(message_);
        messageLine_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::solo.name(QColor::HexArgb)));
    }
    spinner_->setVisible(waiting_);
    waitText_->setVisible(waiting_);
    cancel_->setEnabled(editable);
    // Tests the draft's own context, the same one ChannelDisplayDraft::apply() checks.
    apply_->setEnabled(editable && m_.acceptsTransfer(draft_.context));
}

void ChannelDisplayEditor::apply()
{
    if (waiting_)
        return;
    const MixerModel::TransferItems changes = draft_.changes();
    // Read before the writes go out, so that even an answer arriving at once counts as later than
    // Apply.
    const double started = m_.now();
    if (const std::optional<QString> refusal = draft_.apply(m_)) {
        setMessage(*refusal);
        return;
    }
    if (changes.empty()) {
        // Nothing the console has to answer (only the alias, or nothing).
        done(Accepted);
        return;
    }
    // Set before the task starts, because confirm() tests once before its first pause and may
    // clear the flag right away. Setting it afterwards could leave the sheet locked with no task
    // to release it.
    waiting_ = true;
    message_.clear();
    sync();
    startTask(confirm(QPointer<ChannelDisplayEditor>(this), QPointer<MixerModel>(&m_), draft_.context, changes,
                      started, token_));
}

// One address without a matching answer keeps the wait going. An empty list would pass at once,
// but apply() closes the sheet before starting a wait for one.
bool ChannelDisplayEditor::confirmed(MixerModel& model, const MixerModel::TransferItems& changes, double started)
{
    for (const auto& [address, value] : changes) {
        const ParamBox& cell = model.box(address);
        // Only what the console reported after Apply counts.
        if (cell.heardAt < started || !cell.heard || !(*cell.heard == value))
            return false;
    }
    return true;
}

// Static, with every argument taken by value, so the coroutine holds its own copies and reaches
// the sheet and the model only through pointers that turn null when these are destroyed. Each
// round tests and then pauses 0.05 s; the 50th pause ends the wait, about 2.5 s after Apply.
GuiTask<void> ChannelDisplayEditor::confirm(QPointer<ChannelDisplayEditor> self, QPointer<MixerModel> model,
                                            MixerModel::TransferContext context, MixerModel::TransferItems changes,
                                            double started, TaskToken token)
{
    int count = 0;
    for (;;) {
        if (!self || !model)
            co_return;
        // Comes before the value test, so that values read over a changed connection cannot pass
        // as the answer to these writes.
        if (!model->acceptsTransfer(context)) {
            self->endWait(say("연결 상태가 바뀌었습니다. 현재 값을 확인해 주세요."));
            co_return;
        }
        if (confirmed(*model, changes, started)) {
            self->finishConfirmed();
            co_return;
        }
        co_await pause(token, confirmInterval);
        // A sheet closed from outside ends its wait without a word.
        if (!self || self->dismissed_)
            co_return;
        if (++count >= confirmTests) {
            self->endWait(say("본체 응답을 확인하지 못했습니다. 창을 닫고 현재 값을 확인해 주세요."));
            co_return;
        }
    }
}

void ChannelDisplayEditor::endWait(const QString& message)
{
    // Cleared first, because setMessage() runs sync(), which unlocks the controls according to
    // this flag.
    waiting_ = false;
    setMessage(message);
}

void ChannelDisplayEditor::finishConfirmed()
{
    // Cleared before done(), so code that reacts to the dialog's finished signal no longer sees a
    // wait.
    waiting_ = false;
    done(Accepted);
}

void ChannelDisplayEditor::dismiss()
{
    // Set before the cancel, so that confirm() finds it on waking and returns without putting up a
    // message.
    dismissed_ = true;
    token_.cancel();
    waiting_ = false;
    // Calls done() directly instead of going through reject(). A sheet that is not visible only
    // has its wait ended and emits no result.
    if (isVisible())
        done(Rejected);
}

void ChannelDisplayEditor::reject()
{
    // Escape, Cancel and the window's close do nothing while the console is
    // being asked.
    if (waiting_)
        return;
    QDialog::reject();
}

void ChannelDisplayEditor::closeEvent(QCloseEvent* event)
{
    // Refusing the event here keeps the window open; the base class handler runs only when no wait
    // is in progress.
    if (waiting_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
