/*
 * Builds a form whose controls write their edits straight into the assistant's draft and which is
 * redrawn from that draft, so the draft decides what the form shows. build() makes and connects
 * the widgets, refresh() fills in what depends on state, and tracker_ runs refresh() again when
 * something read there changes. A control edits by copying the draft, setting one field and
 * storing the whole back. build() has to run before refresh(), which uses the widgets unchecked.
 * syncing_ marks text the form itself puts into the notes box, so that it is not taken for typing.
 */
#include "assistant/panel/AIVenueSetup.h"

#include "assistant/AIAssistant.h"
#include "console/Human.h"
#include "controls/KeyboardFocus.h"
#include "controls/WidgetRetire.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/BoundedTextEdit.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The plain text format keeps a caption that contains tags from being read as rich text, which
// QLabel would otherwise detect by itself.
QLabel* venueLabel(QWidget* parent, const QString& text, qreal size, QFont::Weight weight, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FaceText::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The fixed policy holds the button at its size hint, so the stretch beside it in the header takes
// the spare width. The caller sets the caption.
QPushButton* venueTextButton(QWidget* parent, qreal size, QFont::Weight weight, const QColor& colour)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(FaceText::font(size, weight));
    // HexArgb writes the colour as #AARRGGBB and so keeps its alpha, which the default form of
    // name() drops.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0; }")
                              .arg(colour.name(QColor::HexArgb)));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// One choice of event: label, and a check mark on the selected chip.
class VenueEventChip final : public QWidget {
public:
    VenueEventChip(AIVenueBrief::Event event, std::function<void()> pick, QWidget* parent)
        : QWidget(parent), event_(event), pick_(std::move(pick))
    {
        setFixedHeight(32);
        // Far below the 140 of sizeHint(), so a narrow panel can squeeze the two columns; the
        // label is then fitted into what is left.
        setMinimumWidth(10);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Reached by Tab, it shows its ring and Space or Return picks it.
        setFocusPolicy(Qt::TabFocus);
    }
    void setSelected(bool selected)
    {
        // refresh() calls this for each chip on each pass, so a chip whose state stays the same
        // must not ask for a repaint.
        if (selected_ == selected)
            return;
        selected_ = selected;
        // The check mark is painted rather than being a widget, so this description is what tells
        // assistive software about the selection.
        setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
        update();
    }
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return QSize(140, 32); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = selected_ ? Theme::accent : Theme::well;
        if (selected_)
            fill.setAlphaF(0.12f);
        QColor border = selected_ ? Theme::accent : Theme::edge;
        if (selected_)
            border.setAlphaF(0.65f);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(plate, fill);
        p.setPen(QPen(border, 1));
        // Half a point inwards, a 1-point pen falls wholly inside the widget instead of being
        // clipped at its edge. The radius shrinks by the same half, from 8 to 7.5, to stay
        // parallel to the plate.
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(inner, 7.5, 7.5);
        const QColor ink = selected_ ? Theme::accent : Theme::text;
        // Room for the mark and a gap before it. In a chip 140 wide the label gets 120 unselected
        // and 105 selected, ending at 115, while the mark is drawn from 119.5 to 130.
        const qreal markRoom = selected_ ? 10 + 5 : 0;
        FaceText::drawFitted(p, QRectF(10, 0, width() - 20 - markRoom, height()), AIVenueBrief::label(event_),
                             FaceText::font(12, QFont::DemiBold), ink);
        if (selected_) {
            const QPixmap mark = Icons::pixmap(QStringLiteral("checkmark"), 11, ink);
            p.drawPixmap(QRectF(width() - 10 - 10.5, (height() - 10.5) / 2, 10.5, 10.5), mark, QRectF(mark.rect()));
        }
        if (KeyboardFocus::reached(this))
            FaceText::focusRing(p, QRectF(rect()), 8);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // A held key picks once, as its repeats are passed on to the base class. Key_Enter is the
        // one on the number pad.
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() && pick_) {
            pick_();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The pick happens on release and inside the chip, so dragging off before letting go
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && pick_)
            pick_();
    }

private:
    AIVenueBrief::Event event_;
    std::function<void()> pick_;
    bool selected_ = false;
};

// The notes field's plate: well fill and a 1-point edge inside.
class VenueNotesFrame final : public QWidget {
public:
    explicit VenueNotesFrame(QWidget* parent) : QWidget(parent) {}

    // The box inside: while it has the keyboard, the frame shows the ring.
    void hold(QWidget* box)
    {
        box_ = box;
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        // The event is watched, not taken: returning true here would keep the box from handling
        // its own focus change.
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(plate, Theme::well);
        p.setPen(QPen(Theme::edge, 1));
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(inner, 7.5, 7.5);
        // A text box shows where the keyboard is however it came there.
        if (box_ && box_->hasFocus())
            FaceText::focusRing(p, QRectF(rect()), 8);
    }

private:
    // Clears itself if the box is destroyed before the frame, which is why the paint code tests it
    // first.
    QPointer<QWidget> box_;
};

// The start button: label, flexible space, arrow, on an accent plate.
class VenueStartButton final : public QPushButton {
public:
    explicit VenueStartButton(QWidget* parent) : QPushButton(parent)
    {
        setFixedHeight(36);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A stop of Tab only: held from a click it would send again on the
        // next Space.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A disabled button is the same drawing at 40 %, so plate, label and arrow fade together
        // without colours of their own.
        p.setOpacity(isEnabled() ? 1.0 : 0.4);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(plate, Theme::accent);
        const QFont f = FaceText::font(13, QFont::DemiBold);
        // The 18 is the arrow's 13 and a gap of 5. In a button 300 wide the label runs from 12 to
        // 270 and the arrow from 275 to 288.
        FaceText::drawFitted(p, QRectF(12, 0, width() - 24 - 18, height()), text(), f, Theme::bg);
        const QPixmap arrow = Icons::pixmap(QStringLiteral("arrow.right"), 13, Theme::bg);
        p.drawPixmap(QRectF(width() - 12 - 13, (height() - 13) / 2.0, 13, 13), arrow, QRectF(arrow.rect()));
        if (KeyboardFocus::reached(this)) {
            // The ring must not inherit the fading set for the plate.
            p.setOpacity(1.0);
            FaceText::focusRing(p, QRectF(rect()), 8, true);
        }
    }
};

} // namespace

// The assistant is kept in a QPointer and tested before use, so the form goes quiet when it is
// gone. The model is a plain reference and has to outlive the form.
AIVenueSetup::AIVenueSetup(AIAssistant& ai, MixerModel& model, QWidget* parent)
    : QWidget(parent), ai_(&ai), model_(model), tracker_(this, [this] { refresh(); })
{
    build();
    refresh();
    // The form's captions are set while it is built: a new language builds
    // it again (the draft lives in the assistant, so nothing typed is lost).
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, [this] {
        // Direct children are enough, since deeper widgets belong to them.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            WidgetRetire::later(child);
        // A widget holds one layout at a time: with the old one in place, the layout that build()
        // makes would not be installed.
        delete layout();
        // build() appends to this list. Left filled, the old chips would keep the first places and
        // refresh() would go on selecting them instead of the new ones.
        chips_.clear();
        build();
        refresh();
    });
}

// The order here is a contract: chips_[i] stands for chipEvents()[i] in build(), eventChip() and
// refresh(). An event added to the list gets a chip without further change.
const std::vector<AIVenueBrief::Event>& AIVenueSetup::chipEvents()
{
    static const std::vector<AIVenueBrief::Event> events { AIVenueBrief::Event::speech, AIVenueBrief::Event::ceremony,
                                                           AIVenueBrief::Event::wedding, AIVenueBrief::Event::band };
    return events;
}

// Finds the chip by the event's place in chipEvents(); an event that has no chip gives null.
QWidget* AIVenueSetup::eventChip(AIVenueBrief::Event event) const
{
    const auto& events = chipEvents();
    const auto at = std::find(events.begin(), events.end(), event);
    return at == events.end() ? nullptr : chips_[size_t(at - events.begin())];
}

// Expects a widget without a layout and an empty chips_. Texts that depend on state, such as the
// skip button's caption and the hint, are left empty here, so refresh() has to follow.
void AIVenueSetup::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->addWidget(venueLabel(this, L10n::text("오늘 현장"), 20, QFont::Bold, Theme::text));
    header->addStretch(1);
    skip_ = venueTextButton(this, 11.5, QFont::Medium, Theme::accent);
    // One handler serves both captions that refresh() gives this button, skipping the form and
    // closing it.
    connect(skip_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->setShowVenueSetup(false);
    });
    header->addWidget(skip_);
    column->addLayout(header);

    auto* intro = venueLabel(this, L10n::text("몇 가지만 알려주세요. 현재 설정과 측정값부터 확인합니다."), 12.5, QFont::Normal,
                             Theme::dim);
    intro->setWordWrap(true);
    column->addWidget(intro);

    // Captures by reference, which is fine because it is called only while build() runs.
    const auto section = [&](const char* title, QWidget* control) {
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        box->addWidget(venueLabel(this, L10n::text(title), 11.5, QFont::DemiBold, Theme::dim));
        box->addWidget(control);
        column->addLayout(box);
    };

    auto* grid = new QWidget(this);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(6);
    int k = 0;
    for (AIVenueBrief::Event event : chipEvents()) {
        // The chip does not select itself. It stores the event in the draft, and refresh() then
        // moves the selection, so two chips cannot both appear picked.
        auto* chip = new VenueEventChip(event, [this, event] {
            if (!ai_)
                return;
            AIVenueBrief draft = ai_->venueDraft();
            draft.event = event;
            ai_->setVenueDraft(draft);
        }, grid);
        chips_.push_back(chip);
        // Two columns, filled row by row: the third chip, k = 2, goes to row 1, column 0.
        gridLayout->addWidget(chip, k / 2, k % 2);
        ++k;
    }
    section("어떤 행사인가요?", grid);

    using B = AIVenueBrief;
    // The segments keep these two lambdas after build() has returned, so they are captured by
    // value there. With the assistant gone, a default brief still gives the segments something to
    // show.
    const auto draftOf = [this] { return ai_ ? ai_->venueDraft() : AIVenueBrief(); };
    const auto store = [this](AIVenueBrief draft) {
        if (ai_)
            ai_->setVenueDraft(std::move(draft));
    };
    // The getter reads the draft anew and the setter starts from a fresh copy, so a choice here
    // keeps what was set meanwhile through the other controls.
    auto* space = new DorSegment(
        L10n::text("공간"), std::function<B::Space()>([draftOf] { return draftOf().space; }),
        std::function<void(const B::Space&)>([draftOf, store](const B::Space& v) {
            B d = draftOf();
            d.space = v;
            store(d);
        }),
        QList<std::pair<B::Space, QString>> { { B::Space::unknown, B::label(B::Space::unknown) },
                                              { B::Space::indoor, B::label(B::Space::indoor) },
                                              { B::Space::outdoor, B::label(B::Space::outdoor) } },
        this);
    section("공간", space);
    auto* reverb = new DorSegment(
        L10n::text("울림"), std::function<B::Reverb()>([draftOf] { return draftOf().reverb; }),
        std::function<void(const B::Reverb&)>([draftOf, store](const B::Reverb& v) {
            B d = draftOf();
            d.reverb = v;
            store(d);
        }),
        QList<std::pair<B::Reverb, QString>> { { B::Reverb::unknown, B::label(B::Reverb::unknown) },
                                               { B::Reverb::low, B::label(B::Reverb::low) },
                                               { B::Reverb::high, B::label(B::Reverb::high) } },
        this);
    section("직접 느끼는 울림", reverb);
    // Unlike space and reverberation, this question has no "unknown" choice; the overview takes
    // the first place instead.
    auto* goal = new DorSegment(
        L10n::text("먼저 확인할 것"), std::function<B::Goal()>([draftOf] { return draftOf().goal; }),
        std::function<void(const B::Goal&)>([draftOf, store](const B::Goal& v) {
            B d = draftOf();
            d.goal = v;
            store(d);
        }),
        QList<std::pair<B::Goal, QString>> { { B::Goal::overview, B::label(B::Goal::overview) },
                                             { B::Goal::speech, B::label(B::Goal::speech) },
                                             { B::Goal::feedback, B::label(B::Goal::feedback) } },
        this);
    section("먼저 확인할 것", goal);

    auto* frame = new VenueNotesFrame(this);
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(9, 9, 9, 9);
    // A paste of any size enters only as much as the notes may hold (in
    // characters of up to several units each); the exact cut follows.
    auto* notes = new BoundedTextEdit(qsizetype(AIVenueBrief::detailsLimit) * 8, frame);
    notes_ = notes;
    // A note holds no tabs: Tab goes on to the next control.
    notes_->setTabChangesFocus(true);
    notes_->setFrameShape(QFrame::NoFrame);
    notes_->setFont(FaceText::font(12));
    notes_->setPlaceholderText(L10n::text("예: 핀마이크 2개, 무대 모니터 있음, 뒤쪽 말소리가 잘 안 들려요"));
    notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }").arg(Theme::text.name()));
    notes_->document()->setDocumentMargin(0);
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    notes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rounded up so that the last line is not clipped. A spacing of 14.2 counts as 15, which lets
    // the box be 34 to 49 high, two to three lines, before it scrolls. The zero document margin
    // above keeps this sum true.
    const int line = int(std::ceil(QFontMetricsF(notes_->font()).lineSpacing()));
    notes_->setMinimumHeight(line * 2 + 4);
    notes_->setMaximumHeight(line * 3 + 4);
    // Fires for text set by the program as well, hence the syncing_ test in notesEdited().
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { notesEdited(); });
    frameColumn->addWidget(notes_);
    frame->hold(notes_);
    section("장비나 상황을 더 알려주세요 (선택)", frame);
    notesNote_ = venueLabel(this, QString(), 10.5, QFont::Normal, Theme::mute);
    notesNote_->setWordWrap(true);
    // Hidden until something is cut; its text comes from refresh().
    notesNote_->hide();
    column->addWidget(notesNote_);
    connect(notes, &BoundedTextEdit::overLimit, notesNote_, &QWidget::show);

    start_ = new VenueStartButton(this);
    start_->setText(L10n::text("현장 확인하고 제안받기"));
    connect(start_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->submitVenue();
    });
    column->addWidget(start_);

    hint_ = venueLabel(this, QString(), 10.5, QFont::Normal, Theme::faint);
    hint_->setWordWrap(true);
    column->addWidget(hint_);
}

// Carries typing into the draft, cut to the limit first, so the draft does not receive more from
// here than a brief may hold.
void AIVenueSetup::notesEdited()
{
    if (syncing_ || !ai_)
        return;
    QString text = notes_->toPlainText();
    // Counted in graphemes, so a character built of several code units is kept or dropped whole.
    const QString cut = Human::leftGraphemes(text, AIVenueBrief::detailsLimit);
    // The note about the cut stays while the user goes on editing and leaves once the box is
    // empty.
    if (text.isEmpty())
        notesNote_->hide();
    if (cut != text) {
        notesNote_->show();
        text = cut;
        // setPlainText() emits textChanged at once. The flag makes that nested call return, and
        // the cut text is stored a single time, below.
        syncing_ = true;
        notes_->setPlainText(text);
        // setPlainText() puts the cursor at the start, where the next key typed would land.
        notes_->moveCursor(QTextCursor::End);
        syncing_ = false;
    }
    AIVenueBrief draft = ai_->venueDraft();
    draft.details = text;
    ai_->setVenueDraft(draft);
}

bool AIVenueSetup::signedIn() const
{
    if (!ai_)
        return false;
    return ai_->currentEngine().account().state == AIAccount::State::signedIn;
}

// signedIn() comes first and is false without an assistant. A request under way or an apply in
// progress closes the button too, so the venue is not submitted on top of either.
bool AIVenueSetup::startOpen() const
{
    return signedIn() && model_.status() == MixerModel::Status::connected && !model_.sceneLoading() && ai_
        && !ai_->running() && !ai_->isApplying();
}

// Names the first obstacle in the order the user has to clear them: account, then mixer. While a
// request runs or changes are applied, the ordinary last line stays, although startOpen() is
// false.
QString AIVenueSetup::hint() const
{
    if (!signedIn())
        return L10n::text("AI 계정을 연결하면 시작할 수 있습니다.");
    if (model_.status() != MixerModel::Status::connected || model_.sceneLoading())
        return L10n::text("믹서 연결·동기화 후 시작할 수 있습니다.");
    return L10n::text("모르는 항목은 그대로 두셔도 됩니다. 설명은 앱을 종료하면 초기화됩니다.");
}

void AIVenueSetup::refresh()
{
    if (!ai_)
        return;
    // Opened before the first read of state, because what is read while it lives is what brings
    // the next refresh().
    ObservationScope scope(tracker_);
    const AIVenueBrief& draft = ai_->venueDraft();
    // With a brief already in force there is nothing left to skip, so the button becomes a plain,
    // dimmer "close".
    const bool active = ai_->activeVenue().has_value();
    skip_->setText(active ? L10n::text("닫기") : L10n::text("오늘의 현장 설정 건너뛰기"));
    skip_->setFont(active ? FaceText::font(13) : FaceText::font(11.5, QFont::Medium));
    skip_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0; }")
                             .arg((active ? Theme::dim : Theme::accent).name(QColor::HexArgb)));
    skip_->adjustSize();
    // The cast holds because build() puts nothing but VenueEventChip into chips_; the header
    // cannot name that class, which is local to this file.
    for (size_t i = 0; i < chips_.size(); ++i)
        static_cast<VenueEventChip*>(chips_[i])->setSelected(chipEvents()[i] == draft.event);
    // After typing, the draft already equals the box. Setting the text regardless would throw the
    // cursor back to the start at each key.
    if (notes_->toPlainText() != draft.details) {
        syncing_ = true;
        notes_->setPlainText(draft.details);
        syncing_ = false;
    }
    start_->setEnabled(startOpen());
    hint_->setText(hint());
    // Sets the words alone; notesEdited() and the box's overLimit signal decide whether they are
    // seen.
    notesNote_->setText(L10n::text(QStringLiteral("메모는 {0}자까지라 넘는 부분은 넣지 않음"), QString::number(AIVenueBrief::detailsLimit)));
}
