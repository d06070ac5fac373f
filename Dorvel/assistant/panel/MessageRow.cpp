#include "assistant/panel/MessageRow.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIPanelLook.h"
#include "assistant/panel/FailureLabel.h"
#include "assistant/panel/BatchRules.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "observation/Observation.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QPlainTextEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A wrapping plain-text label that lays its text out once per width: the
// rows' column asks every row for its height at each change, and a label
// otherwise lays the whole text out again for every answer.
class MeasuredLabel final : public QLabel {
public:
    explicit MeasuredLabel(QWidget* parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }
    // `text` cut to what a row shows; a long unbroken run gets break
    // chances, so that it is laid out in time proportional to its length.
    void setShownText(const QString& whole)
    {
        QString text = AIPanelLook::shown(whole);
        if (AIPanelLook::hasLongRun(text))
            text = AIPanelLook::wrappable(text, 8);
        if (text == this->text())
            return;
        heights_.clear();
        setText(text);
    }
    // A long text's hints come from the one layout per width: a label
    // would lay the whole text out again for each (for its minimum at no
    // width at all, a line per word), and a request of 10,000 characters
    // held the window for a noticeable moment at each.
    QSize sizeHint() const override
    {
        if (text().size() < longText)
            return QLabel::sizeHint();
        // The width a label gives a long wrapped text: 80 average characters.
        const int width = fontMetrics().averageCharWidth() * 80;
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override
    {
        if (text().size() < longText)
            return QLabel::minimumSizeHint();
        return QSize(fontMetrics().averageCharWidth() * 8, fontMetrics().height());
    }
    int heightForWidth(int width) const override
    {
        for (const auto& [w, h] : heights_)
            if (w == width)
                return h;
        const int h = QLabel::heightForWidth(width);
        if (heights_.size() >= 4)
            heights_.erase(heights_.begin());
        heights_.emplace_back(width, h);
        return h;
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            heights_.clear();
        QLabel::changeEvent(event);
    }

private:
    // Longer than any line of the column: its width is the column's.
    static constexpr qsizetype longText = 400;
    mutable std::vector<std::pair<int, int>> heights_;
};

// The user's words on an accent-tinted rounded plate.
class UserBubble final : public QWidget {
public:
    explicit UserBubble(QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        label = new MeasuredLabel(this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFont(FaceText::font(13));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Theme::text);
        label->setPalette(palette);
        column->addWidget(label);
    }
    MeasuredLabel* label = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        QColor fill = Theme::accent;
        fill.setAlphaF(0.22f);
        p.fillPath(plate, fill);
    }
};

} // namespace

// The error of a failed request that another request followed, with keys
// to send that request again and to dismiss the line. The send-again key
// shows while the request is kept and the tool is found, and works while
// no turn runs and no values are being confirmed.
class FailureLine final : public QWidget {
public:
    FailureLine(const AIMessage& msg, AIAssistant& ai, QWidget* parent)
        : QWidget(parent), id_(msg.id), ai_(&ai), tracker_(this, [this] { refresh(); })
    {
        label = new FailureLabel(this);
        retry = AIPanelLook::smallButton(this, QString(), false);
        connect(retry, &QPushButton::clicked, this, [this] {
            if (ai_)
                ai_->retryParked(id_);
        });
        dismiss = AIPanelLook::smallButton(this, QString(), false);
        connect(dismiss, &QPushButton::clicked, this, [this] {
            if (ai_)
                ai_->dismissParked(id_);
        });
        AIPanelLook::failureLayout(this, label, { retry, dismiss });
        text_ = msg.text;
        refresh();
    }

    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        refresh();
    }

    void refresh()
    {
        if (!ai_)
            return;
        ObservationScope scope(tracker_);
        // Read in the language of the moment: a switch redraws it at once.
        // A line made before its parts were kept reads as its text.
        label->setFailure(ai_->parkedFailure(id_).value_or(FailureText::stored(AIPanelLook::shown(text_))));
        const bool kept = ai_->parkedRequests().contains(id_);
        const bool found = AIAccount::canTakeRequests(ai_->currentEngine().account().state);
        retry->setText(L10n::text("다시 보내기"));
        retry->setToolTip(L10n::text("실패한 요청을 다시 보냅니다"));
        retry->setVisible(kept && found);
        retry->setEnabled(!ai_->running() && !ai_->isApplying());
        dismiss->setText(L10n::text("닫기"));
        dismiss->setToolTip(L10n::text("이 오류를 지웁니다"));
        dismiss->setVisible(kept);
    }

    FailureLabel* label = nullptr;
    QPushButton* retry = nullptr;
    QPushButton* dismiss = nullptr;

private:
    QUuid id_;
    QString text_;
    QPointer<AIAssistant> ai_;
    ObservationTracker tracker_;
};

// ---- MarkdownReply ---------------------------------------------------------------

MarkdownReply::MarkdownReply(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    document_.setDocumentMargin(0);
    document_.setIndentWidth(16);
    document_.setDefaultFont(FaceText::font(13));
    document_.setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(Theme::accent.name()));
}

QString MarkdownReply::markdownSource(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('~'), QStringLiteral("\\~"));
    return escaped;
}

void MarkdownReply::setReply(const QString& text)
{
    if (text == text_ && !document_.isEmpty())
        return;
    text_ = text;
    // No HTML: an AI reply never becomes markup of its own.
    const QString shown = AIPanelLook::shown(text);
    QTextOption option = document_.defaultTextOption();
    option.setWrapMode(AIPanelLook::hasLongRun(shown) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    document_.setDefaultTextOption(option);
    document_.setMarkdown(markdownSource(shown),
                          QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    // Links in the accent colour (the importer takes the platform's link
    // blue, unreadable on the dark panel).
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(&document_);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(Theme::accent);
            cursor.mergeCharFormat(format);
        }
    }
    document_.setTextWidth(width() > 0 ? width() : -1);
    heights_.clear();
    updateGeometry();
    update();
}

bool MarkdownReply::opens(const QString& href)
{
    const QUrl url(href);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void MarkdownReply::copy() const
{
    if (QClipboard* clipboard = QApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text_);
    }
}

int MarkdownReply::heightForWidth(int width) const
{
    // Layouts ask every row of a long chat for its height whenever one row
    // changes, and each answer lays the whole text out again: answers are
    // kept until the text changes.
    for (const auto& [w, h] : heights_)
        if (w == width)
            return h;
    const qreal old = document_.textWidth();
    if (old != width)
        document_.setTextWidth(width);
    const int h = int(std::ceil(document_.size().height()));
    if (old != width)
        document_.setTextWidth(old);
    if (heights_.size() >= 4)
        heights_.erase(heights_.begin());
    heights_.emplace_back(width, h);
    return h;
}

QSize MarkdownReply::sizeHint() const
{
    return QSize(300, heightForWidth(300));
}

void MarkdownReply::resizeEvent(QResizeEvent* event)
{
    document_.setTextWidth(width());
    QWidget::resizeEvent(event);
}

void MarkdownReply::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Theme::text);
    context.palette.setColor(QPalette::Link, Theme::accent);
    document_.documentLayout()->draw(&p, context);
}

void MarkdownReply::mouseMoveEvent(QMouseEvent* event)
{
    const QString href = document_.documentLayout()->anchorAt(event->position());
    setCursor(opens(href) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MarkdownReply::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString href = document_.documentLayout()->anchorAt(event->position());
    if (opens(href))
        QDesktopServices::openUrl(QUrl(href));
}

void MarkdownReply::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(L10n::text("복사"), this, [this] { copy(); });
    menu.exec(event->globalPos());
}

// ---- MessageRow --------------------------------------------------------------------

MessageRow::MessageRow(const AIMessage& msg, AIAssistant& ai, MixerModel& model, QWidget* parent)
    : MessageRow(msg, ai, model, BatchCard::Options {}, parent)
{
}

MessageRow::MessageRow(const AIMessage& msg, AIAssistant& ai, MixerModel& model, BatchCard::Options options,
                       QWidget* parent)
    : QWidget(parent), msg_(msg), ai_(&ai), model_(model), options_(options)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    build();
}

std::optional<int> MessageRow::batchNumber(const QString& text)
{
    const std::optional<long long> n = BatchRules::number(text);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

void MessageRow::build()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    card_ = nullptr;
    failure_ = nullptr;
    reply_ = nullptr;
    whole_ = nullptr;
    label_ = nullptr;
    content_ = nullptr;
    if (!ai_)
        return;
    const QString& role = msg_.role;
    if (role == QLatin1String("user")) {
        row->addStretch(1);
        auto* bubble = new UserBubble(this);
        bubble->label->setShownText(msg_.text);
        label_ = bubble->label;
        content_ = bubble;
        row->addWidget(bubble, 0);
    } else if (role == QLatin1String("proposal")) {
        if (const std::optional<int> batch = batchNumber(msg_.text)) {
            card_ = new BatchCard(*batch, *ai_, model_, options_, this);
            card_->setNear(near_);
            content_ = card_;
            row->addWidget(card_, 1);
        }
    } else if (role == QLatin1String("failure")) {
        failure_ = new FailureLine(msg_, *ai_, this);
        label_ = failure_->label;
        content_ = failure_;
        row->addWidget(failure_, 1);
    } else if (role == QLatin1String("tool")) {
        QColor faint = QColor(255, 255, 255);
        faint.setAlphaF(0.5f);
        auto* icon = new QLabel(this);
        icon->setPixmap(Icons::pixmap(QStringLiteral("wrench.adjustable"), 12, faint));
        row->addWidget(icon, 0, Qt::AlignTop);
        label_ = new MeasuredLabel(this);
        label_->setFont(FaceText::font(11.5, QFont::Medium));
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, faint);
        label_->setPalette(palette);
        // The program's own notices follow a switch of language, however
        // they were made; a tool's name stays as it came.
        L10n::follow(label_, [this] { showNotice(); });
        content_ = label_;
        row->addWidget(label_, 1);
    } else {
        auto* box = new QWidget(this);
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        reply_ = new MarkdownReply(box);
        stack->addWidget(reply_);
        // A reply longer than a row lays out is read whole in a window of
        // its own, which lays out only what it shows.
        whole_ = AIPanelLook::textButton(box, QString(), 11.5, QFont::Normal, Theme::accent);
        whole_->setObjectName(QStringLiteral("wholeReply"));
        connect(whole_, &QPushButton::clicked, this, &MessageRow::showWholeReply);
        stack->addWidget(whole_, 0, Qt::AlignLeft);
        L10n::follow(whole_, [this] { showReply(); });
        content_ = box;
        row->addWidget(box, 1);
    }
}

void MessageRow::showReply()
{
    if (!reply_ || !whole_)
        return;
    // An answer cut short is marked in the language of the moment.
    const QString text = AIAssistant::shownText(msg_);
    reply_->setReply(text);
    const bool cut = text.size() > AIPanelLook::shownLimit;
    whole_->setVisible(cut);
    if (cut)
        whole_->setText(L10n::text(QStringLiteral("답 전체 읽기 ({0}자)"), text.size()));
}

void MessageRow::showNotice()
{
    if (auto* measured = dynamic_cast<MeasuredLabel*>(label_); measured && msg_.role == QLatin1String("tool"))
        measured->setShownText(L10n::display(msg_.text));
}

void MessageRow::showWholeReply()
{
    if (!reply_)
        return;
    auto* sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("wholeReplySheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(L10n::text(QStringLiteral("AI 답 전체")));
    auto* stack = new QVBoxLayout(sheet);
    auto* text = new QPlainTextEdit(sheet);
    text->setObjectName(QStringLiteral("wholeReplyText"));
    text->setReadOnly(true);
    text->setFont(FaceText::font(13));
    // As received, as plain text: nothing in it becomes markup.
    text->setPlainText(AIAssistant::shownText(msg_));
    stack->addWidget(text, 1);
    auto* keys = new QHBoxLayout;
    keys->addStretch(1);
    auto* close = AIPanelLook::smallButton(sheet, L10n::text("닫기"), true);
    connect(close, &QPushButton::clicked, sheet, &QDialog::accept);
    keys->addWidget(close);
    stack->addLayout(keys);
    const QSize room = window()->size();
    sheet->resize(std::min(760, std::max(420, room.width() - 80)), std::min(680, std::max(320, room.height() - 80)));
    sheet->open();
}

void MessageRow::setNear(bool near)
{
    near_ = near;
    if (card_)
        card_->setNear(near);
}

void MessageRow::setMessage(const AIMessage& msg)
{
    const bool sameForm = msg.role == msg_.role && (msg.role != QLatin1String("proposal") || msg.text == msg_.text);
    if (!sameForm && card_ && msg.role == QLatin1String("proposal")) {
        // Another batch on the same card.
        if (const std::optional<int> batch = batchNumber(msg.text)) {
            msg_ = msg;
            card_->setBatch(*batch);
            return;
        }
    }
    msg_ = msg;
    if (!sameForm) {
        build();
        return;
    }
    if (reply_)
        showReply();
    else if (failure_)
        failure_->setText(msg.text);
    else if (msg.role == QLatin1String("tool"))
        showNotice();
    else if (auto* measured = dynamic_cast<MeasuredLabel*>(label_))
        measured->setShownText(msg.text);
}

QPushButton* MessageRow::retryButton() const
{
    return failure_ ? failure_->retry : nullptr;
}

QPushButton* MessageRow::dismissButton() const
{
    return failure_ ? failure_->dismiss : nullptr;
}
