#include "shell/AppSettingsView.h"

#include "assistant/panel/AICardStyle.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "controls/ControlFonts.h"
#include "controls/KeyboardFocus.h"
#include "controls/LanguageSettingsControls.h"
#include "controls/WidgetRetire.h"
#include "controls/shared/DorSegment.h"
#include "environment/AppHooks.h"
#include "look/Theme.h"
#include "strips/SidebarFXArt.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

const QString AppSettingsView::rackArtKey = QStringLiteral("rackArt");

namespace {

QLabel* note(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ControlFonts::note());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Theme::dim);
    label->setPalette(pal);
    return label;
}

// A titled row holding a control (the drop-down and segmented controls of
// the shared control kit are plain Qt controls here until that kit exists).
// A control whose labels need the whole width (the segmented choice in
// English) goes under its title instead.
QWidget* titled(const QString& title, QWidget* control, bool below = false)
{
    auto* row = new QWidget;
    QBoxLayout* layout = below ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    layout->addWidget(label);
    if (!below)
        layout->addStretch(1);
    layout->addWidget(control);
    return row;
}

QComboBox* select(const QList<std::pair<QString, QString>>& options, const QString& current, int width)
{
    auto* box = new QComboBox;
    for (const auto& [value, label] : options)
        box->addItem(label, value);
    box->setCurrentIndex(std::max(0, box->findData(current)));
    if (width > 0)
        box->setFixedWidth(width);
    box->setFixedHeight(28);
    QFont font = box->font();
    font.setPixelSize(12);
    box->setFont(font);
    return box;
}

// A grouped-form section: a small header over a card of rows.
QWidget* section(const QString& header, const QList<QWidget*>& rows)
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header);
        title->setTextFormat(Qt::PlainText);
        QFont font = title->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        QPalette pal = title->palette();
        pal.setColor(QPalette::WindowText, Theme::dim);
        title->setPalette(pal);
        layout->addWidget(title);
    }
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("settingsCard"));
    card->setStyleSheet(QStringLiteral("#settingsCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(Theme::panel.name(QColor::HexArgb), Theme::edge.name(QColor::HexArgb)));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->setSpacing(8);
    for (QWidget* row : rows)
        inner->addWidget(row);
    layout->addWidget(card);
    return block;
}

} // namespace

AppSettingsView::AppSettingsView(AppEnvironment& env, QSettings* settings, QWidget* parent)
    : QScrollArea(parent)
    , env_(env)
    , settings_(settings)
{
    setObjectName(QStringLiteral("AppSettingsView"));
    setFixedSize(480, 760);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, &AppSettingsView::rebuild);
    rebuild();
}

void AppSettingsView::keyPressEvent(QKeyEvent* event)
{
    // The cancel key closes the window, as it closes the program's sheets;
    // an open list takes it first (its popup has the keyboard then).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        window()->close();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

int AppSettingsView::cardStyle() const
{
    const int style = AICardStyle::of(settings_).value();
    return style == 2 ? 2 : 1;
}

QString AppSettingsView::rackArt() const
{
    return settings_ ? settings_->value(rackArtKey, QStringLiteral("original")).toString() : QStringLiteral("original");
}

void AppSettingsView::rebuild()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    column->addWidget(new LanguageSettingsSection);

    const ShellViews& views = env_.hooks.views;
    if (views.updateSettingsSection) {
        if (QWidget* updates = views.updateSettingsSection(env_))
            column->addWidget(updates);
    }
    if (views.xtouchSettingsSection) {
        if (QWidget* xtouch = views.xtouchSettingsSection(env_))
            column->addWidget(xtouch);
    }

    // FX rack artwork: only an edition with the maker's artwork offers it.
    if (env_.hooks.originalArt && env_.hooks.originalArt()) {
        QComboBox* art = select({ { QStringLiteral("original"), L10n::text(QStringLiteral("원본 (R-IRI-Vora)")) },
                                  { QStringLiteral("dorvel"), QStringLiteral("Dorvel") } },
                                rackArt(), 0);
        art->setObjectName(QStringLiteral("rackArtSelect"));
        connect(art, &QComboBox::activated, this, [this, art] {
            if (settings_)
                settings_->setValue(rackArtKey, art->currentData().toString());
            SidebarFXArt::rackArtChanged();
        });
        column->addWidget(section(
            L10n::text(QStringLiteral("FX 랙")),
            { titled(L10n::text(QStringLiteral("FX 랙 그림")), art),
              note(L10n::text(QStringLiteral("원본 = R-IRI-Vora 랙 그림(기본). Dorvel = 옛 명기 느낌으로 새로 그린 우리 판 — 노브 · 단추 자리는 같고 조작도 같음"))) }));
    }

    // AI batch cards.
    {
        const QString title = L10n::text(QStringLiteral("많이 바꿀 때 보기"));
        auto* segment = new DorSegment(
            title, std::function<int()>([this] { return cardStyle(); }),
            std::function<void(const int&)>([this](const int& value) {
                // Through the observed setting: cards on screen follow.
                AICardStyle::of(settings_).setValue(value);
            }),
            QList<std::pair<int, QString>> { { 1, L10n::text(QStringLiteral("항목별 요약")) },
                                             { 2, L10n::text(QStringLiteral("채널 한 줄 표")) } });
        segment->setObjectName(QStringLiteral("cardStyleSegment"));
        column->addWidget(section(
            QStringLiteral("AI"),
            { titled(title, segment, true),
              note(L10n::text(QStringLiteral("제안이 8개 넘을 때. 항목별 요약 = 같은 값은 한 줄로 묶고 다른 값은 전부 펼침, 채널 한 줄 표 = 채널마다 바뀌는 것을 한 줄에"))) }));
    }
    column->addStretch(1);
    // The keyboard stays where it was: on the same control of the new form
    // (the language list, after a language chosen by keys), which takes
    // the next key only if the keyboard had brought it to the old one.
    const QWidget* old = widget();
    const QWidget* focus = QApplication::focusWidget();
    const bool inOld = old && focus && old->isAncestorOf(focus);
    const QString focused = inOld ? focus->objectName() : QString();
    const bool byKeyboard = inOld && KeyboardFocus::reached(focus);
    // A new language comes from the list inside the old form, which is
    // still busy with its choice: the old form goes after the event.
    WidgetRetire::replace(this, form);
    if (QWidget* again = focused.isEmpty() ? nullptr : form->findChild<QWidget*>(focused))
        KeyboardFocus::handOver(again, byKeyboard);
}
