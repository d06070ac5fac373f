/*
 * Builds the card's widgets once in the constructor and then keeps them current along two paths.
 * refresh() rereads the session's mode and file name and rewrites the texts and visibility, while
 * recount() samples the number of unsaved changes and goes on to refresh() only when it differs
 * from the last one. A timer drives recount() while the card is shown. Button clicks leave as
 * signals, so saving and closing are up to whoever connects to them.
 */
#include "topbar/OfflineCard.h"

#include "l10n/L10n.h"
#include "environment/OfflineControl.h"
#include "look/Theme.h"
#include "topbar/BarFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A one-line text shortened in the middle when it does not fit.
class MiddleElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text is held here rather than in QLabel::text(), so paintEvent() can shorten it afresh
    // for whatever width the layout gives; the tooltip keeps it whole.
    void setFullText(const QString& text)
    {
        full_ = text;
        setToolTip(text);
        // sizeHint() is measured from full_, so the layout has to ask again.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(full_) + 1, fontMetrics().height());
    }
    // A minimum of 20 lets a long file name give way instead of widening the card.
    QSize minimumSizeHint() const override { return QSize(20, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(full_, Qt::ElideMiddle, width()));
    }

private:
    QString full_;
};

QLabel* label(QWidget* parent, double size, QFont::Weight weight, const QColor& colour)
{
    auto* l = new QLabel(parent);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(BarFonts::sized(l->font(), size, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

OfflineCard::OfflineCard(MixerModel& model, OfflineControl& offline, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , offline_(offline)
{
    setObjectName(QStringLiteral("offline-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    badge_ = label(this, 11, QFont::Black, QColor::fromRgbF(0, 0, 0, 0.85f));
    badge_->setObjectName(QStringLiteral("offline-badge"));
    badge_->setFixedHeight(20);
    badge_->setContentsMargins(6, 0, 6, 0);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setAutoFillBackground(false);
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 5px; }")
                              .arg(Theme::band[0].name(QColor::HexRgb)));
    header->addWidget(badge_);
    auto* title = new MiddleElidedLabel(this);
    title->setObjectName(QStringLiteral("offline-title"));
    title->setFont(BarFonts::sized(title->font(), 14, QFont::Bold));
    title_ = title;
    header->addWidget(title_, 1);
    column->addLayout(header);

    note_ = label(this, 12, QFont::Normal, QColor::fromRgbF(1, 1, 1, 0.7f));
    note_->setWordWrap(true);
    column->addWidget(note_);
    changes_ = label(this, 12, QFont::DemiBold, Theme::solo);
    changes_->setObjectName(QStringLiteral("offline-changes"));
    column->addWidget(changes_);

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("offline-save"));
    new_ = new QPushButton(this);
    new_->setObjectName(QStringLiteral("offline-new"));
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("offline-close"));
    for (QPushButton* b : { save_, new_, close_ }) {
        // Enter in a surrounding dialog does not press one of these, and a click leaves the
        // keyboard focus where it was.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }
    buttons->addWidget(save_);
    buttons->addWidget(new_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    column->addLayout(buttons);

    connect(save_, &QPushButton::clicked, this, &OfflineCard::saveClicked);
    connect(new_, &QPushButton::clicked, this, &OfflineCard::newClicked);
    connect(close_, &QPushButton::clicked, this, &OfflineCard::closeClicked);

    timer_.setInterval(countInterval);
    connect(&timer_, &QTimer::timeout, this, &OfflineCard::recount);
    // Fills the texts before the first show; count_ is still 0, so the changes line starts hidden.
    refresh();
}

void OfflineCard::refresh()
{
    const bool demo = offline_.demo();
    badge_->setText(demo ? QStringLiteral("DEMO") : QStringLiteral("OFFLINE"));
    // The cast holds because the constructor puts a MiddleElidedLabel into title_; the header
    // knows it only as a QLabel.
    static_cast<MiddleElidedLabel*>(title_)->setFullText(offline_.fileName());
    note_->setText(demo ? L10n::text(QStringLiteral(
                              "데모 값으로 둘러보는 중입니다. 실제 믹서에는 영향을 주지 않으며, 변경은 데모를 닫으면 사라집니다."))
                        : L10n::text(QStringLiteral("오프라인 편집 중 — Save 로 저장, 실물에 넣을 땐 실물에 연결한 뒤 Load.")));
    save_->setText(L10n::text(QStringLiteral("저장…")));
    new_->setText(L10n::text(QStringLiteral("새로 편집·불러오기…")));
    close_->setText(demo ? L10n::text(QStringLiteral("데모 닫기")) : L10n::text(QStringLiteral("오프라인 닫기")));
    save_->setVisible(!demo);
    new_->setVisible(!demo);
    changes_->setText(L10n::text(QStringLiteral("저장 안 한 변경 {0}개"), count_));
    changes_->setVisible(!demo && count_ >= 1);
}

// With no session (port 0) or in a demo the count is 0 and the model is not walked. A change of
// mode that leaves the count equal, say from an unchanged document to a demo, does not reach
// refresh() from here, so it must be called for that separately.
void OfflineCard::recount()
{
    const int count = offline_.port() != 0 && !offline_.demo() ? offline_.changedCount(model_) : 0;
    if (count == count_)
        return;
    count_ = count;
    refresh();
}

void OfflineCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Counts at once, since the timer's first tick comes only 250 ms later.
    recount();
    timer_.start();
}

void OfflineCard::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

void OfflineCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::band[0];
    fill.setAlphaF(0.1f);
    QColor edge = Theme::band[0];
    edge.setAlphaF(0.4f);
    p.setBrush(fill);
    p.setPen(QPen(edge, 1));
    // Half a pixel of inset keeps the 1-pixel outline inside the widget; the radius of 7.5 along
    // its middle makes 8 at the outer edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}
