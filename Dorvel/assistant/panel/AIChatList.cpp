#include "assistant/panel/AIChatList.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIChatRows.h"
#include "assistant/panel/AIPanelLook.h"
#include "assistant/panel/AISignInGuide.h"
#include "assistant/panel/AIVenueSetup.h"
#include "assistant/panel/MessageRow.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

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
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    error_ = AIPanelLook::label(content_, QString(), 12, QFont::Normal, Theme::mute);
    error_->setWordWrap(true);
    column_->addWidget(error_);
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
        if (!settingScroll_)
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
    const bool venue = ai_->showVenueSetup();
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

    const bool placesMoved = rows_->setMessages(messages);
    rows_->setVisible(rows_->count() > 0);

    responseText_->setText(L10n::text("응답 생성 중…"));
    responseLine_->setVisible(running);
    confirmText_->setText(L10n::text("믹서 적용 확인 중…"));
    confirmLine_->setVisible(!running && applying);
    error_->setText(error ? L10n::display(*error) : QString());
    error_->setVisible(error.has_value());

    const int count = int(messages.size());
    if (lastCount_ >= 0 && count != lastCount_ && count > 0) {
        scrollTarget_ = messages.back().id;
        ++scrolls_;
        scrollPending_ = true;
        // The newest rows exist at once; the list moves once the layout
        // has placed them.
        buildAroundTarget();
        QTimer::singleShot(0, this, [this] { scrollToLast(); });
    } else if (placesMoved) {
        // A replaced message is drawn at once, where it stands.
        realizeVisible();
    }
    lastCount_ = count;
}

void AIChatList::buildAroundTarget()
{
    const int index = rows_->indexOf(scrollTarget_);
    if (index < 0)
        return;
    const int bottom = rows_->span(index).second;
    rows_->realize(QRect(0, bottom - viewport()->height(), rows_->width(), viewport()->height()));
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
    const int index = rows_->indexOf(scrollTarget_);
    if (index < 0)
        return verticalScrollBar()->value();
    const int bottom = rows_->y() + rows_->span(index).second;
    return bottom - viewport()->height();
}

void AIChatList::setScroll(int value)
{
    QScrollBar* bar = verticalScrollBar();
    settingScroll_ = true;
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    settingScroll_ = false;
}

void AIChatList::scrollToLast()
{
    scrollPending_ = false;
    if (rows_->indexOf(scrollTarget_) < 0)
        return;
    // The newest rows are built first, so the target is their real bottom.
    settle();
    buildAroundTarget();
    settle();
    scroll_.stop();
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
    realizeSoon();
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
