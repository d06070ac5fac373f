#include "shell/UnsentEditsNotice.h"

#include "assistant/panel/BatchRules.h"
#include "console/ConsoleName.h"
#include "console/Human.h"
#include "controls/ColumnClip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor edgeColour()
{
    QColor edge = Theme::solo;
    edge.setAlphaF(0.45);
    return edge;
}

// A console as the user knows it: its name, model and firmware.
QString consoleText(const MixerInfo& info)
{
    const QString kind = info.version.isEmpty() ? info.model : info.model + QLatin1Char(' ') + info.version;
    return info.name.isEmpty() ? kind : info.name + QStringLiteral(" (") + kind + QLatin1Char(')');
}

} // namespace

UnsentEditsNotice::UnsentEditsNotice(MixerModel& model, QWidget* parent)
    : NoticeBar(edgeColour(), parent), model_(model), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("unsent-edits"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    lines()->setSpacing(2);
    title_ = line(this, Theme::solo, true);
    // Naming two consoles makes a long title: it wraps rather than widen
    // the window.
    title_->setWordWrap(true);
    lines_ = line(nullptr, Theme::text);
    lines_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every edit is listed; past a few lines the list scrolls (wheel or
    // bar) rather than counting the rest unseen.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("unsent-list"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll_->setWidget(lines_);
    // Scrolled a step, a line shows whole or not at all.
    ColumnClip::watchUnits(lines_, [this] {
        ColumnClip::Units units;
        const qsizetype count = lineTexts().size();
        // The lines stand from the top, each as tall as the list's lines are
        // on average (a Hangul line stands taller than the font says).
        const double tall = count > 0 ? double(lines_->sizeHint().height()) / double(count) : 0;
        for (qsizetype k = 0; k < count; ++k)
            units.down.append({ k * tall, (k + 1) * tall });
        return units;
    });
    lines()->addWidget(title_);
    lines()->addWidget(scroll_);

    // Tab reaches both keys; nothing else hands them the keyboard, so no
    // stray Space or Return presses a key that writes to the console.
    rewrite_ = addKey(QStringLiteral("unsent-rewrite"), true);
    keep_ = addKey(QStringLiteral("unsent-keep"), false);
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
    // Another console answering in the old one's place is the cause, not
    // the loss: the edits were for a console that is no longer there.
    const UnsentEdits& unsent = model_.unsentEdits();
    const std::optional<MixerInfo>& instead = unsent.answeredInstead();
    const std::optional<MixerInfo>& madeFor = unsent.madeFor();
    if (instead && madeFor)
        title_->setText(L10n::text(
            QStringLiteral("연결이 끊긴 사이 다른 믹서 {0}이(가) 대신 응답함: {1}에 하려던 변경 {2}개를 쓰지 않았습니다"),
            consoleText(*instead), consoleText(*madeFor), int(offered.size())));
    else
        title_->setText(L10n::text(QStringLiteral("연결이 끊겨 믹서에 닿지 않은 변경 {0}개"), int(offered.size())));
    // A value with no text of its own (a name left empty) says so in words.
    const auto shown = [&](const QString& address, const std::optional<OSC::Arg>& value) {
        const QString text = Human::describe(address, value, {}, profile);
        return text.isEmpty() && ConsoleName::isName(address, profile) ? L10n::text(QStringLiteral("빈 이름")) : text;
    };
    QStringList texts;
    for (const UnsentEdits::Edit& e : offered)
        texts.append(L10n::text(QStringLiteral("{0}: {1} (믹서: {2})"), BatchRules::label(e.address, model_),
                                shown(e.address, e.wrote), shown(e.address, e.console)));
    lines_->setText(texts.join(QLatin1Char('\n')));
    // As tall as its lines, up to `shownLines` of them. The lines' own
    // height counts: Hangul drawn from its fallback font stands taller than
    // the label's font says.
    const int count = int(offered.size());
    const int tall = lines_->sizeHint().height();
    const int visible = std::min(count, int(shownLines));
    scroll_->setFixedHeight((tall * visible + count - 1) / count + 4);
    scroll_->setVerticalScrollBarPolicy(offered.size() > shownLines ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    rewrite_->setText(L10n::text(QStringLiteral("다시 쓰기")));
    keep_->setText(L10n::text(QStringLiteral("믹서 값 유지")));
    rewrite_->setToolTip(instead && madeFor
                             ? L10n::text(QStringLiteral("끊기기 전에 바꾼 값을 지금 응답하는 믹서 {0}에 씀"),
                                          consoleText(*instead))
                             : L10n::text(QStringLiteral("끊기기 전에 바꾼 값을 믹서에 다시 씀")));
    keep_->setToolTip(L10n::text(QStringLiteral("지금 믹서에 있는 값을 그대로 둠")));
    setVisible(true);
}

void UnsentEditsNotice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
