/*
 * Shows the assistant's queue of waiting requests and turns clicks into calls that change it. The
 * constructor builds the fixed parts and registers refresh() as the tracker's callback; refresh()
 * reads the queue and the assistant's state inside the tracker's scope and writes the texts. Rows
 * are built anew only when the ids or texts differ from those last shown. A click changes no row
 * itself: it calls the assistant, and the rows follow in refresh().
 */
#include "assistant/panel/AIQueuedRequests.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIPanelLook.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One waiting request's plate: the well fill with rounded corners.
class QueuedRequestPlate final : public QWidget {
public:
    explicit QueuedRequestPlate(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(plate, Theme::well);
    }
};

// The request text cut to two lines, the second ending in an ellipsis.
QString queuedTwoLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // Line breaks become spaces, since one left in the text would add lines beyond the two.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (metrics.horizontalAdvance(flat) <= width)
        return flat;
    // Grows the first line one character at a time, so the loop ends after one line's width
    // however long the request is. The break may fall inside a word.
    int cut = 0;
    while (cut < flat.size() && metrics.horizontalAdvance(flat.left(cut + 1)) <= width)
        ++cut;
    // Only the rest is elided: with room for 20 characters a line, a text of 50 shows its first
    // 20, then about 19 more and the ellipsis.
    return flat.left(cut) + QLatin1Char('\n') + metrics.elidedText(flat.mid(cut), Qt::ElideRight, width);
}

} // namespace

AIQueuedRequests::AIQueuedRequests(AIAssistant& ai, QWidget* parent)
    : QWidget(parent), ai_(&ai), tracker_(this, [this] { refresh(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* clock = new QLabel(this);
    clock->setPixmap(Icons::pixmap(QStringLiteral("clock"), 12, Theme::dim, devicePixelRatioF()));
    header->addWidget(clock);
    count_ = AIPanelLook::label(this, QString(), 11.5, QFont::DemiBold, Theme::dim);
    header->addWidget(count_);
    header->addStretch(1);
    cancelAll_ = AIPanelLook::textButton(this, QString(), 11, QFont::Normal, Theme::dim);
    connect(cancelAll_, &QPushButton::clicked, this, [this] {
        if (!ai_)
            return;
        // A snapshot: removing changes the queue under the loop.
        const std::vector<AIQueuedRequest> snapshot = ai_->queuedRequests();
        for (const AIQueuedRequest& request : snapshot)
            ai_->removeQueuedRequest(request.id);
    });
    header->addWidget(cancelAll_);
    column->addLayout(header);

    status_ = AIPanelLook::label(this, QString(), 10.5, QFont::Normal, Theme::faint);
    status_->setWordWrap(true);
    column->addWidget(status_);

    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->viewport()->setAutoFillBackground(false);
    listBox_ = new QWidget;
    listBox_->setAutoFillBackground(false);
    listColumn_ = new QVBoxLayout(listBox_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(5);
    // The stretch stays last, as rebuild() inserts each row at its index in front of it, and it
    // keeps a short list at the top.
    listColumn_->addStretch(1);
    list_->setWidget(listBox_);
    listBox_->setAutoFillBackground(false);
    column->addWidget(list_);
    setAccessibleName(L10n::text("대기 요청"));
    refresh();
}

void AIQueuedRequests::rebuild(const std::vector<AIQueuedRequest>& requests)
{
    // Deleting the plate deletes its child label and buttons and takes it out of the layout, which
    // leaves only the stretch there for the new rows.
    for (Row& row : rows_)
        delete row.row;
    rows_.clear();
    // Comes to 232 pixels. The text is cut before the row is laid out, so the label's own width
    // can't be used, and a change to the row's margins or buttons has to be carried over here.
    const int textWidth = 352 - 16 - 6 * 2 - 22 - 70;
    for (size_t k = 0; k < requests.size(); ++k) {
        const AIQueuedRequest& request = requests[k];
        Row row;
        row.id = request.id;
        row.row = new QueuedRequestPlate(listBox_);
        auto* line = new QHBoxLayout(row.row);
        line->setContentsMargins(8, 5, 8, 5);
        line->setSpacing(6);
        row.text = AIPanelLook::label(row.row, QString(), 12, QFont::Normal, Theme::text);
        row.text->setText(queuedTwoLines(request.text, row.text->font(), textWidth));
        row.text->setToolTip(request.text);
        // With Ignored, a long text doesn't widen the row; the label takes the room the buttons
        // leave.
        row.text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(row.text, 1);
        row.sendNow = AIPanelLook::textButton(row.row, L10n::text("지금 보내기"), 10.5, QFont::DemiBold, Theme::accent);
        row.sendNow->setToolTip(
            L10n::text("현재 응답을 멈추고 이 요청을 먼저 보냅니다. 적용 중인 값은 확인을 마칠 때까지 기다립니다."));
        // The lambdas keep the id and not the index, as positions shift when earlier requests
        // leave the queue.
        const QUuid id = request.id;
        connect(row.sendNow, &QPushButton::clicked, this, [this, id] {
            if (ai_)
                ai_->sendQueuedNow(id);
        });
        line->addWidget(row.sendNow);
        row.remove = new AIIconButton(QStringLiteral("xmark"), 10, Theme::dim, QSize(22, 24), row.row);
        row.remove->setToolTip(L10n::text("대기 취소"));
        connect(row.remove, &QAbstractButton::clicked, this, [this, id] {
            if (ai_)
                ai_->removeQueuedRequest(id);
        });
        line->addWidget(row.remove);
        listColumn_->insertWidget(int(k), row.row);
        rows_.push_back(row);
    }
}

void AIQueuedRequests::refresh()
{
    if (!ai_)
        return;
    ObservationScope scope(tracker_);
    const std::vector<AIQueuedRequest>& requests = ai_->queuedRequests();
    const bool applying = ai_->isApplying();
    const bool error = ai_->lastError().has_value();

    std::vector<std::pair<QUuid, QString>> shown;
    for (const AIQueuedRequest& request : requests)
        shown.emplace_back(request.id, request.text);
    // Skipping an unchanged list keeps the row widgets alive when only the applying or error state
    // has changed.
    if (shown != shown_) {
        shown_ = shown;
        rebuild(requests);
    }
    count_->setText(L10n::text(QStringLiteral("대기 요청 {0}개"), QString::number(requests.size())));
    cancelAll_->setText(L10n::text("모두 취소"));
    cancelAll_->adjustSize();
    status_->setText(error      ? L10n::text("보류됨 · 지금 보내기를 눌러 다시 시작하세요")
                     : applying ? L10n::text("적용 확인이 끝나면 순서대로 보냅니다")
                                : L10n::text("응답이 끝나면 순서대로 보냅니다"));
    // Comes after the rebuild, so that new rows take the state too.
    for (Row& row : rows_)
        row.sendNow->setEnabled(!applying);
    // Room for at most three rows of 44 pixels: two requests give 88, five give 132, none gives 0.
    list_->setFixedHeight(44 * int(std::min<size_t>(requests.size(), 3)));
}
