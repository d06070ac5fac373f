/*
 * Takes the typed request, keeps the field as tall as its text, and hands the text to the
 * assistant. Return and the send button both end in sendTyped(); an edit goes through
 * textEdited(), which updates the height, the send button and the draft callback. refresh() is the
 * tracker's callback and sets what depends on the assistant's state. textEdited() and refresh()
 * work out the send button's enabled state by the same rule, so a change to one must be made in
 * the other.
 */
#include "assistant/panel/AIRequestInput.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIPanelLook.h"
#include "assistant/panel/AISignInGuide.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The field's plate: well fill, and an edge that turns to the accent
// while the field has focus.
class RequestFieldFrame final : public QWidget {
public:
    explicit RequestFieldFrame(QWidget* parent) : QWidget(parent) {}
    void setFocused(bool focused)
    {
        if (focused_ == focused)
            return;
        focused_ = focused;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(plate, Theme::well);
        QColor border = focused_ ? Theme::accent : Theme::edge;
        if (focused_)
            border.setAlphaF(0.5f);
        p.setPen(QPen(border, 1));
        // Half a pixel inwards keeps the one-pixel pen wholly inside the plate. The radius shrinks
        // with it, from 8 to 7.5, so that the corners stay parallel.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }

private:
    bool focused_ = false;
};

} // namespace

AIRequestField::AIRequestField(QWidget* parent) : BoundedTextEdit(AIAssistant::requestLimit, parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(FaceText::font(13));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    // wantedHeight() counts text lines only, so a document margin would take height that it
    // doesn't allow for.
    document()->setDocumentMargin(0);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }").arg(Theme::text.name()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, Theme::faint);
    setPalette(palette);
}

// Adds up the laid-out lines of the blocks, so a wrapped paragraph counts as several; a block
// without lines yet counts as one. With a line spacing of 15.6, three lines give ceil(46.8) + 2 =
// 49, while seven are clamped to four and give ceil(62.4) + 2 = 65.
int AIRequestField::wantedHeight() const
{
    const qreal line = QFontMetricsF(font()).lineSpacing();
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, 4);
    return int(std::ceil(line * lines)) + 2;
}

void AIRequestField::keyPressEvent(QKeyEvent* event)
{
    // Key_Enter is the keypad's key. Only Shift is tested below, so Return with Ctrl or Alt
    // submits as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        // Return alone sends; an input method that is still composing keeps it.
        event->accept();
        // The text is left in place here; sendTyped() clears it once the assistant has taken it.
        emit submitted();
        return;
    }
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    BoundedTextEdit::keyPressEvent(event);
}

void AIRequestField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // A dynamic_cast, as the frame has no Q_OBJECT, which qobject_cast needs. A field with some
    // other parent just skips the edge.
    if (auto* frame = dynamic_cast<RequestFieldFrame*>(parentWidget()))
        frame->setFocused(true);
}

void AIRequestField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (auto* frame = dynamic_cast<RequestFieldFrame*>(parentWidget()))
        frame->setFocused(false);
}

AIRequestInput::AIRequestInput(AIAssistant& ai, std::function<void(const QString&)> drafted, QWidget* parent)
    : QWidget(parent), ai_(&ai), drafted_(std::move(drafted)), tracker_(this, [this] { refresh(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    column->addLayout(row);
    limitNote_ = AIPanelLook::label(this, QString(), 11, QFont::Normal, Theme::mute);
    limitNote_->setWordWrap(true);
    limitNote_->hide();
    column->addWidget(limitNote_);
    blockedNote_ = AIPanelLook::label(this, QString(), 11, QFont::Normal, Theme::mute);
    blockedNote_->setWordWrap(true);
    blockedNote_->setObjectName(QStringLiteral("aiInputBlocked"));
    blockedNote_->hide();
    column->addWidget(blockedNote_);

    auto* frame = new RequestFieldFrame(this);
    frame_ = frame;
    auto* inside = new QHBoxLayout(frame);
    inside->setContentsMargins(9, 9, 9, 9);
    field_ = new AIRequestField(frame);
    inside->addWidget(field_);
    connect(field_, &AIRequestField::overLimit, limitNote_, &QWidget::show);
    row->addWidget(frame, 1, Qt::AlignVCenter);
    connect(field_, &AIRequestField::submitted, this, &AIRequestInput::sendTyped);
    // textEdited() uses send_, which is made further down, so nothing may change the field's text
    // before then.
    connect(field_, &QPlainTextEdit::textChanged, this, &AIRequestInput::textEdited);

    stop_ = new AIIconButton(QStringLiteral("stop.fill"), 14, Theme::text, QSize(26, 30), this);
    connect(stop_, &QAbstractButton::clicked, this, [this] {
        if (ai_)
            ai_->stop();
    });
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    send_ = new AIIconButton(QStringLiteral("arrow.up.circle.fill"), 24, Theme::accent, QSize(30, 30), this);
    connect(send_, &QAbstractButton::clicked, this, &AIRequestInput::sendTyped);
    row->addWidget(send_, 0, Qt::AlignVCenter);
    field_->setFixedHeight(field_->wantedHeight());
    refresh();
}

QString AIRequestInput::text() const
{
    return field_->toPlainText();
}

void AIRequestInput::setText(const QString& text)
{
    // Equal text leaves the field alone, so a draft passed out through drafted_ can be written
    // back without disturbing the typing.
    if (field_->toPlainText() == text)
        return;
    field_->setBoundedText(text);
}

void AIRequestInput::textEdited()
{
    if (field_->beingCut())
        return; // the cut changes the text again
    if (field_->document()->isEmpty())
        limitNote_->hide();
    field_->setFixedHeight(field_->wantedHeight());
    send_->setEnabled(!blocked() && !field_->toPlainText().trimmed().isEmpty());
    if (drafted_)
        drafted_(field_->toPlainText());
}

// False once the assistant is gone, so callers that need it must check ai_ themselves.
bool AIRequestInput::blocked() const
{
    return ai_ && !AIAccount::canTakeRequests(ai_->currentEngine().account().state);
}

void AIRequestInput::sendTyped()
{
    // The text stays until the tool is there to take it.
    if (!ai_ || blocked())
        return;
    // When send() returns false the text stays for another try. Clearing fires textChanged, so
    // textEdited() then hides the limit note, shrinks the field, disables the send button and
    // passes on an empty draft.
    if (ai_->send(field_->toPlainText()))
        field_->clear();
}

void AIRequestInput::refresh()
{
    if (!ai_)
        return;
    ObservationScope scope(tracker_);
    const bool running = ai_->running();
    // Busy also covers applying after a response has ended: the send button then shows its queue
    // symbol, while the stop button, tied to `running` alone, is hidden.
    const bool busy = running || ai_->isApplying();
    field_->setPlaceholderText(busy ? L10n::text("추가 요청을 입력하세요") : L10n::text("현장 상황을 더 설명하거나 질문하세요"));
    stop_->setVisible(running);
    limitNote_->setText(L10n::text(QStringLiteral("요청은 {0}자까지라 넘는 부분은 넣지 않음"),
                                   QString::number(AIAssistant::requestLimit)));
    stop_->setToolTip(L10n::text("응답과 대기 요청 모두 멈춤"));
    send_->setSymbol(busy ? QStringLiteral("clock.arrow.circlepath") : QStringLiteral("arrow.up.circle.fill"));
    const QString sendTip = busy ? L10n::text("대기열에 추가") : L10n::text("보내기");
    send_->setToolTip(sendTip);
    send_->setAccessibleName(sendTip);
    const AIAccount::State state = ai_->currentEngine().account().state;
    const std::optional<ControlInfo::Problem> refusal = ai_->currentEngine().refusal();
    // Set in every state but seen only when blocked. Any state other than refused gets the text
    // about a missing tool; a refusal is split by needsRestart(), as in the sign-in guide, so both
    // ask for the same thing: a restart or another check.
    blockedNote_->setText(state != AIAccount::State::refused
                              ? L10n::text("AI 도구가 이 컴퓨터에 없어 보낼 수 없음. 설치하고 다시 찾기를 누르면 보낼 수 있습니다")
                          : refusal && AISignInGuide::needsRestart(*refusal)
                              ? L10n::text("AI 도구가 쓸 폴더를 믿을 수 없어 보낼 수 없음. 위처럼 DORVEL_CONTROL_DIR 를 지정한 셸에서 "
                                           "Dorvel 과 AI 도구를 다시 시작하면 보낼 수 있습니다")
                              : L10n::text("AI 도구가 있는 곳을 믿을 수 없어 보낼 수 없음. 고친 뒤 다시 확인을 누르면 보낼 수 있습니다"));
    blockedNote_->setVisible(blocked());
    // The text is trimmed first, so spaces and line breaks alone leave the button off.
    send_->setEnabled(!blocked() && !field_->toPlainText().trimmed().isEmpty());
}
