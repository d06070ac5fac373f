#include "assistant/panel/AIChatList.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIChatRows.h"
#include "assistant/panel/AIChatScrollBar.h"
#include "assistant/panel/AIPanelLook.h"
#include "assistant/panel/FailureLabel.h"
#include "assistant/panel/AISignInGuide.h"
#include "assistant/panel/AIVenueSetup.h"
#include "assistant/panel/MessageRow.h"
#include "l10n/L10n.h"
#include "runtime/Clock.h"
#include "model/GuiTask.h"
#include "look/Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How close to the end the list may stand and still count as at its end.
constexpr int endSlack = 8;

QWidget* chatWorkingLine(QWidget* parent, QLabel*& text, const QColor& ink)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new AIBusyIndicator(14, line));
    text = AIPanelLook::label(line, QString(), 12, QFont::Normal, ink);
    row->addWidget(text);
    row->addStretch(1);
    return line;
}

} // namespace

AIChatList::AIChatList(AIAssistant& ai, MixerModel& model, std::function<bool()> signedIn, BatchCard::Options cards,
                       QWidget* parent)
    : AIChatList(ai, model, std::move(signedIn), cards, AIPanelMotion {}, parent)
{
}

AIChatList::AIChatList(AIAssistant& ai, MixerModel& model, std::function<bool()> signedIn, BatchCard::Options cards,
                       AIPanelMotion motion, QWidget* parent)
    : QScrollArea(parent), ai_(&ai), model_(model), signedIn_(std::move(signedIn)), cards_(cards), motion_(motion),
      tracker_(this, [this] { refresh(); })
{
    build();
    refresh();
}

void AIChatList::build()
{
    setFrameShape(QFrame::NoFrame);
    // The list itself works no key and shows no focus: Tab goes to the
    // controls in it, and the wheel and its bar scroll it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new AIChatScrollBar);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);

    venue_ = new AIVenueSetup(*ai_, model_, content_);
    venueFade_.bind(venue_);
    column_->addWidget(venue_);

    greeting_ = new QWidget(content_);
    greetingFade_.bind(greeting_);
    auto* greet = new QVBoxLayout(greeting_);
    greet->setContentsMargins(0, 12, 0, 0);
    greet->setSpacing(8);
    greetingTitle_ = AIPanelLook::label(greeting_, QString(), 16, QFont::DemiBold, Theme::text);
    greet->addWidget(greetingTitle_);
    greetingHint_ = AIPanelLook::label(greeting_, QString(), 12, QFont::Normal, Theme::dim);
    greetingHint_->setWordWrap(true);
    greet->addWidget(greetingHint_);
    greetingButton_ = AIPanelLook::textButton(greeting_, QString(), 11.5, QFont::Normal, Theme::accent);
    connect(greetingButton_, &QPushButton::clicked, this, [this] {
        if (ai_ && !ai_->showVenueSetup())
            ai_->setShowVenueSetup(true);
    });
    greet->addWidget(greetingButton_);
    column_->addWidget(greeting_);

    guide_ = new AISignInGuide(*ai_, content_);
    column_->addWidget(guide_);

    rows_ = new AIChatRows(
        [this](const AIMessage& msg, QWidget* parent) { return new MessageRow(msg, *ai_, model_, cards_, parent); },
        content_);
    connect(rows_, &AIChatRows::placesChanged, this, &AIChatList::realizeSoon);
    column_->addWidget(rows_);

    QColor response = Qt::white;
    response.setAlphaF(0.65f);
    responseLine_ = chatWorkingLine(content_, responseText_, response);
    column_->addWidget(responseLine_);
    confirmLine_ = chatWorkingLine(content_, confirmText_, Theme::dim);
    column_->addWidget(confirmLine_);
    errorRow_ = new QWidget(content_);
    error_ = new FailureLabel(errorRow_);
    retry_ = AIPanelLook::smallButton(errorRow_, QString(), false);
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->retryFailed();
    });
    dismiss_ = AIPanelLook::smallButton(errorRow_, QString(), false);
    connect(dismiss_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->dismissError();
    });
    AIPanelLook::failureLayout(errorRow_, error_, { retry_, dismiss_ });
    column_->addWidget(errorRow_);
    column_->addStretch(1);
    setWidget(content_);
    // The column is filled with the panel's own colour, so it looks as if the
    // panel showed through, but a scroll can move what is drawn already and
    // paint only the strip that comes into view.
    QPalette fill = content_->palette();
    fill.setColor(QPalette::Window, Theme::panel);
    content_->setPalette(fill);
    content_->setAutoFillBackground(true);
    // The column grows at its bottom with every message: what is drawn
    // above stays where it is and only the new part is painted.
    content_->setAttribute(Qt::WA_StaticContents);

    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (settingScroll_)
            return;
        // Moved by the user (or clamped by a shrinking list).
        QScrollBar* b = verticalScrollBar();
        atEnd_ = b->value() >= b->maximum() - endSlack;
        realizeVisible();
    });
    // The user's own scrolling (wheel, drag, keys, page clicks) wins over a
    // glide in flight.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { scroll_.stop(); });
}

void AIChatList::refresh()
{
    if (!ai_)
        return;
    ObservationScope scope(tracker_);
    // A work folder the AI tools will not start in stands before everything
    // else: the panel says only that and what to do (the sign-in guide), not
    // what the questionnaire would wait for.
    const bool refused = ai_->currentEngine().account().state == AIAccount::State::refused;
    const bool venue = ai_->showVenueSetup() && !refused;
    const bool signedIn = signedIn_ && signedIn_();
    const std::vector<AIMessage>& messages = ai_->messages();
    const bool running = ai_->running();
    const bool applying = ai_->isApplying();
    const std::optional<QString>& error = ai_->lastError();

    // What comes or goes with the questionnaire's opening or closing fades.
    const bool fade = lastSetup_ && *lastSetup_ != venue;
    lastSetup_ = venue;
    venueFade_.setShown(venue, fade, motion_);
    greetingTitle_->setText(L10n::text("무엇을 도와드릴까요?"));
    greetingHint_->setText(L10n::text("아래에 질문을 입력하면 바로 대화를 시작합니다."));
    greetingButton_->setText(L10n::text("현장 설정하기"));
    greetingFade_.setShown(!venue && messages.empty() && signedIn, fade, motion_);
    guide_->setVisible(!signedIn);

    // More lines while the list is on its way to the newest one (a flood):
    // the rows and their cards hold still until it moves, once a frame. A
    // flood that changes lines on screen (a new proposal turning an older
    // card into a note) would otherwise move and redraw the screen for
    // every message.
    const bool holding = scrollPending_;
    if (holding)
        rows_->putOffCards();
    const bool placesMoved = !holding && matchRows();

    StatusShown status;
    status.response = running;
    status.confirm = !running && applying;
    status.note = running ? ai_->turnNote() : std::nullopt;
    status.error = error;
    // A tool that is not where it was cannot take the request: the key
    // comes back once the tool is found again.
    status.retry = error && ai_->failedRequest() && !running
        && AIAccount::canTakeRequests(ai_->currentEngine().account().state);
    QString working = L10n::text("응답 생성 중…");
    if (status.note)
        working += QStringLiteral(" · ") + L10n::display(*status.note);
    responseText_->setText(working);
    responseLine_->setVisible(status.response);
    confirmText_->setText(L10n::text("믹서 적용 확인 중…"));
    confirmLine_->setVisible(status.confirm);
    error_->setFailure(ai_->lastFailure());
    errorRow_->setVisible(error.has_value());
    retry_->setText(L10n::text("다시 보내기"));
    retry_->setToolTip(L10n::text("실패한 요청을 다시 보냅니다"));
    retry_->setVisible(status.retry);
    retry_->setEnabled(!applying);
    dismiss_->setText(L10n::text("닫기"));
    dismiss_->setToolTip(L10n::text("이 오류를 지웁니다"));
    dismiss_->setVisible(error && !running);

    const int count = int(messages.size());
    const bool countChanged = lastCount_ >= 0 && count != lastCount_ && count > 0;
    // A status line that came or changed while the list stood at its end.
    const bool statusMoved = lastStatus_ && *lastStatus_ != status && statusLine() && atEnd_;
    lastStatus_ = status;
    if (countChanged || statusMoved) {
        scrollTarget_ = count > 0 ? messages.back().id : QUuid();
        scrollToStatus_ = statusLine() != nullptr;
        ++scrolls_;
        // The newest rows exist at once (unless a move is already on its
        // way, which builds them); the list moves once the layout has
        // placed them.
        if (!scrollPending_)
            buildAroundTarget();
        askScroll();
    } else if (placesMoved) {
        // A replaced message is drawn at once, where it stands.
        realizeVisible();
    }
    lastCount_ = count;
}

bool AIChatList::matchRows()
{
    // Only what changed since the rows were last matched is touched; a
    // transcript that lost lines or was set anew is walked.
    const uint64_t revision = ai_->transcriptRevision();
    const std::optional<std::vector<QUuid>> edited
        = rowsRevision_ ? ai_->transcriptEditsSince(*rowsRevision_) : std::nullopt;
    const bool placesMoved = edited ? rows_->applyEdits(ai_->messages(), *edited) : rows_->setMessages(ai_->messages());
    rowsRevision_ = revision;
    rows_->setVisible(rows_->count() > 0);
    return placesMoved;
}

QWidget* AIChatList::statusLine() const
{
    for (QWidget* line : { errorRow_, confirmLine_, responseLine_ }) {
        if (line->isVisibleTo(content_))
            return line;
    }
    return nullptr;
}

std::optional<int> AIChatList::targetBottom()
{
    if (scrollToStatus_) {
        if (QWidget* line = statusLine())
            return line->geometry().bottom() + 1 - rows_->y();
    }
    const int index = rows_->indexOf(scrollTarget_);
    if (index < 0)
        return std::nullopt;
    return rows_->span(index).second;
}

void AIChatList::buildAroundTarget()
{
    const std::optional<int> bottom = targetBottom();
    if (!bottom || rows_->count() == 0)
        return;
    rows_->realize(QRect(0, *bottom - viewport()->height(), rows_->width(), viewport()->height()));
}

void AIChatList::settle()
{
    // New rows lay themselves out first, then ask the column to measure
    // them again, then the column asks the list: a few rounds.
    for (int k = 0; k < 3; ++k) {
        content_->layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void AIChatList::realizeSoon()
{
    if (realizeQueued_)
        return;
    realizeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        realizeQueued_ = false;
        realizeVisible();
    });
}

void AIChatList::realizeVisible()
{
    // Rows where the list stands now are not wanted when it is about to
    // move to the newest message.
    if (scrollPending_ || !rows_->isVisibleTo(this) || rows_->count() == 0)
        return;
    const QRect visible(rows_->mapFrom(viewport(), QPoint(0, 0)), viewport()->size());
    const int grownAbove = rows_->realize(visible);
    if (grownAbove != 0) {
        // Rows measured above the screen: keep what is shown where it was.
        settle();
        scrollFrom_ += grownAbove;
        setScroll(verticalScrollBar()->value() + grownAbove);
    }
}

int AIChatList::lastTarget()
{
    const std::optional<int> bottom = targetBottom();
    if (!bottom)
        return verticalScrollBar()->value();
    return rows_->y() + *bottom - viewport()->height();
}

void AIChatList::setScroll(int value)
{
    QScrollBar* bar = verticalScrollBar();
    settingScroll_ = true;
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    settingScroll_ = false;
}

void AIChatList::askScroll()
{
    // A move already asked for goes to the newest target.
    if (scrollPending_)
        return;
    scrollPending_ = true;
    const double wait = lastScrollAt_ + AIPanelMotion::frameSeconds - motion_.clockOrSystem().now();
    if (wait <= 0) {
        QTimer::singleShot(0, this, [this] { scrollToLast(); });
        return;
    }
    // A flood of new lines (an AI tool proposing thousands of changes)
    // moves the list once a frame, to the newest line of that moment: what
    // scrolls past in between is never drawn.
    motion_.timerOrQt().after(wait, [list = QPointer<AIChatList>(this)] {
        if (list)
            list->scrollToLast();
    });
}

void AIChatList::scrollToLast()
{
    if (!std::exchange(scrollPending_, false))
        return;
    lastScrollAt_ = motion_.clockOrSystem().now();
    if (ai_)
        matchRows();
    if (!targetBottom())
        return;
    // The newest rows are built first, so the target is their real bottom.
    settle();
    buildAroundTarget();
    settle();
    scroll_.stop();
    // The list is headed for the end; the user's next scroll decides again.
    atEnd_ = true;
    if (!motion_.animate) {
        setScroll(lastTarget());
        realizeVisible();
        return;
    }
    scrollFrom_ = verticalScrollBar()->value();
    scroll_.start(motion_, AIPanelMotion::scrollSeconds, &AIPanelMotion::easeInOut, [this](double f) {
        setScroll(int(std::lround(scrollFrom_ + (lastTarget() - scrollFrom_) * f)));
        realizeVisible();
    });
}

void AIChatList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Rows wrap anew at another width and the column's height changes: a
    // list at its newest line stays there.
    if (atEnd_)
        holdEnd_.request();
    realizeSoon();
}

void AIChatList::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Opened, or opened again, at the newest line: what the engineer comes
    // back to read (the answer, or the failure under it).
    atEnd_ = true;
    holdEnd_.request();
}

void AIChatList::holdEnd()
{
    if (!ai_ || !atEnd_ || scroll_.running() || scrollPending_)
        return;
    // Nothing said yet (the questionnaire alone is read from its top), or
    // the keyboard at work in the list (a key brought into view stays).
    if (ai_->messages().empty() && !statusLine())
        return;
    if (QWidget* focus = QApplication::focusWidget(); focus && content_->isAncestorOf(focus))
        return;
    standAtEnd();
}

void AIChatList::standAtEnd()
{
    if (!ai_)
        return;
    matchRows();
    settle();
    // The rows the end of the list shows are built and measured first, as
    // for a glide to the newest message, so the end is their real end.
    const std::vector<AIMessage>& messages = ai_->messages();
    if (!messages.empty() && rows_->isVisibleTo(this)) {
        scrollTarget_ = messages.back().id;
        scrollToStatus_ = statusLine() != nullptr;
        for (int k = 0; k < 2; ++k) {
            buildAroundTarget();
            settle();
        }
    }
    setScroll(verticalScrollBar()->maximum());
    atEnd_ = true;
    realizeVisible();
    setScroll(verticalScrollBar()->maximum());
}

std::vector<MessageRow*> AIChatList::rows() const
{
    return rows_->built();
}

MessageRow* AIChatList::row(const QUuid& id) const
{
    return rows_->row(id);
}

QStringList AIChatList::shownItems() const
{
    QStringList items;
    const auto add = [&](QWidget* w, const char* name) {
        if (w->isVisibleTo(content_))
            items << QString::fromLatin1(name);
    };
    add(venue_, "venue");
    add(greeting_, "greeting");
    add(guide_, "guide");
    add(rows_, "messages");
    add(responseLine_, "response");
    add(confirmLine_, "confirm");
    add(error_, "error");
    return items;
}
