#include "shell/UnsentEditsNotice.h"

#include "assistant/panel/BatchRules.h"
#include "console/Human.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString colourText(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

QLabel* line(QWidget* parent, const QColor& colour, bool semibold)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(12);
    if (semibold)
        f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colourText(colour)));
    return l;
}

} // namespace

UnsentEditsNotice::UnsentEditsNotice(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(model), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("unsent-edits"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = line(this, Theme::solo, true);
    lines_ = line(this, Theme::text, false);
    column->addWidget(title_);
    column->addWidget(lines_);
    row->addLayout(column, 1);

    // Mouse keys only: a key that writes to the console never takes the
    // keyboard focus, so no stray Space or Return can press it.
    rewrite_ = new QPushButton(this);
    rewrite_->setObjectName(QStringLiteral("unsent-rewrite"));
    rewrite_->setFocusPolicy(Qt::NoFocus);
    keep_ = new QPushButton(this);
    keep_->setObjectName(QStringLiteral("unsent-keep"));
    keep_->setFocusPolicy(Qt::NoFocus);
    keep_->setFlat(true);
    keep_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; }")
                             .arg(colourText(Theme::dim)));
    row->addWidget(rewrite_, 0, Qt::AlignVCenter);
    row->addWidget(keep_, 0, Qt::AlignVCenter);
    connect(rewrite_, &QPushButton::clicked, this, [this] { model_.unsentEdits().rewrite(); });
    connect(keep_, &QPushButton::clicked, this, [this] { model_.unsentEdits().keepConsole(); });
    refresh();
}

QString UnsentEditsNotice::titleText() const
{
    return title_->text();
}

QStringList UnsentEditsNotice::lineTexts() const
{
    return lines_->text().isEmpty() ? QStringList() : lines_->text().split(QLatin1Char('\n'));
}

void UnsentEditsNotice::refresh()
{
    ObservationScope scope(tracker_);
    const std::vector<UnsentEdits::Edit>& offered = model_.unsentEdits().offered();
    if (offered.empty()) {
        setVisible(false);
        return;
    }
    const MixerProfile& profile = model_.profile();
    title_->setText(L10n::text(QStringLiteral("연결이 끊겨 믹서에 닿지 않은 변경 {0}개"), int(offered.size())));
    QStringList texts;
    for (const UnsentEdits::Edit& e : offered) {
        if (texts.size() == shownLines) {
            texts.append(L10n::text(QStringLiteral("외 {0}개"), int(offered.size()) - shownLines));
            break;
        }
        const QString wrote = Human::describe(e.address, e.wrote, {}, profile);
        const QString console = Human::describe(e.address, e.console, {}, profile);
        texts.append(L10n::text(QStringLiteral("{0}: {1} (믹서 {2})"), BatchRules::label(e.address, model_), wrote,
                                console));
    }
    lines_->setText(texts.join(QLatin1Char('\n')));
    rewrite_->setText(L10n::text(QStringLiteral("다시 쓰기")));
    keep_->setText(L10n::text(QStringLiteral("믹서 값 유지")));
    rewrite_->setToolTip(L10n::text(QStringLiteral("끊기기 전에 바꾼 값을 믹서에 다시 씀")));
    keep_->setToolTip(L10n::text(QStringLiteral("지금 믹서에 있는 값을 그대로 둠")));
    setVisible(true);
}

void UnsentEditsNotice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void UnsentEditsNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 10, 10);
    p.fillPath(shape, Theme::raised);
    QColor edge = Theme::solo;
    edge.setAlphaF(0.45);
    p.setPen(QPen(edge, 1));
    p.drawPath(shape);
}
