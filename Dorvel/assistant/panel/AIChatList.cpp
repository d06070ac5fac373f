#include "assistant/panel/AIChatList.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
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
    : QScrollArea(parent), ai_(&ai), model_(model), signedIn_(std::move(signedIn)), cards_(cards),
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
    column_->addWidget(venue_);

    greeting_ = new QWidget(content_);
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

    rowsBox_ = new QWidget(content_);
    rowsColumn_ = new QVBoxLayout(rowsBox_);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(8);
    column_->addWidget(rowsBox_);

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
    // The scroll area fills its widget by default; the panel shows through.
    content_->setAutoFillBackground(false);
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

    venue_->setVisible(venue);
    greetingTitle_->setText(L10n::text("무엇을 도와드릴까요?"));
    greetingHint_->setText(L10n::text("아래에 질문을 입력하면 바로 대화를 시작합니다."));
    greetingButton_->setText(L10n::text("현장 설정하기"));
    greeting_->setVisible(!venue && messages.empty() && signedIn);
    guide_->setVisible(!signedIn);

    syncRows(messages);
    rowsBox_->setVisible(!rows_.empty());

    responseText_->setText(L10n::text("응답 생성 중…"));
    responseLine_->setVisible(running);
    confirmText_->setText(L10n::text("믹서 적용 확인 중…"));
    confirmLine_->setVisible(!running && applying);
    error_->setText(error ? L10n::display(*error) : QString());
    error_->setVisible(error.has_value());

    const int count = int(messages.size());
    if (lastCount_ >= 0 && count != lastCount_ && count > 0) {
        // After the layout has placed the new row.
        QTimer::singleShot(0, this, [this] { scrollToLast(); });
    }
    lastCount_ = count;
}

void AIChatList::syncRows(const std::vector<AIMessage>& messages)
{
    // The common case, a streamed reply: the same lines in the same order,
    // at most the text of a few changed. Only those rows are touched.
    bool sameLines = rows_.size() == messages.size();
    for (size_t k = 0; sameLines && k < messages.size(); ++k) {
        const AIMessage& shown = rows_[k]->message();
        sameLines = shown.id == messages[k].id && shown.role == messages[k].role;
    }
    if (sameLines) {
        for (size_t k = 0; k < messages.size(); ++k) {
            if (rows_[k]->message().text != messages[k].text)
                rows_[k]->setMessage(messages[k]);
        }
        return;
    }

    QHash<QUuid, MessageRow*> kept;
    for (MessageRow* row : rows_)
        kept.insert(row->message().id, row);
    std::vector<MessageRow*> next;
    next.reserve(messages.size());
    for (const AIMessage& msg : messages) {
        MessageRow* row = kept.take(msg.id);
        if (row && row->message().role != msg.role) {
            row->deleteLater();
            row->hide();
            row = nullptr;
        }
        if (!row) {
            row = new MessageRow(msg, *ai_, model_, cards_, rowsBox_);
        } else if (row->message().text != msg.text) {
            row->setMessage(msg);
        }
        next.push_back(row);
    }
    for (MessageRow* gone : std::as_const(kept)) {
        gone->hide();
        gone->deleteLater();
    }
    while (rowsColumn_->count() > 0)
        delete rowsColumn_->takeAt(0);
    for (MessageRow* row : next) {
        rowsColumn_->addWidget(row);
        row->show();
    }
    rows_ = std::move(next);
}

void AIChatList::scrollToLast()
{
    if (rows_.empty())
        return;
    content_->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    MessageRow* last = rows_.back();
    const int bottom = last->mapTo(content_, QPoint(0, last->height())).y();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(bottom - viewport()->height(), bar->minimum(), bar->maximum()));
    ++scrolls_;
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
    add(rowsBox_, "messages");
    add(responseLine_, "response");
    add(confirmLine_, "confirm");
    add(error_, "error");
    return items;
}
