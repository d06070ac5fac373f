/*
 * Shows an Updater's state as labels, a button, a spinner and a bar, and passes clicks back to it.
 * The constructor creates the widgets without texts; refresh() fills them in, once at the end of
 * construction and again on Updater::changed or from the tracker. The static functions title(),
 * note() and canInstall() work out wording and button role from the Updater they are given, so
 * they can be called without a widget. A click changes nothing here directly: install(), check()
 * or setAutoCheck() alters the updater, and the new state comes back through refresh().
 */
#include "updater/UpdateSettingsSection.h"

#include "account/AppEdition.h"
#include "account/SmallSpinner.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "updater/DevicePing.h"
#include "updater/StatisticsSharingPreference.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Kind = Updater::Phase::Kind;

// Plain text keeps markup in a release note literal, so "<b>" appears as typed. The colour is
// written as #AARRGGBB because the shorter form would drop the alpha of a translucent theme
// colour.
QLabel* settingsText(QWidget* parent, const QFont& font, const QColor& colour, bool wrap = false)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(wrap);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return l;
}

// Repeats the test made at the end of Updater::check(), because latest() also holds releases that
// were judged not newer or not runnable. With build 13 running, a stored release 13 gives false
// and 14 gives true if its minOS is met.
bool installableHere(const Updater& u)
{
    const auto latest = u.latest();
    return latest && latest->build > u.currentBuild() && Updater::osSupports(latest->minOS, u.os());
}

} // namespace

// A failure gets the same general heading as the section, through the return after the switch;
// what went wrong is told by note().
QString UpdateSettingsSection::title(const Updater& u)
{
    switch (u.phase().kind) {
    case Kind::idle:
        return L10n::text(QStringLiteral("업데이트 확인"));
    case Kind::checking:
        return L10n::text(QStringLiteral("확인하는 중…"));
    case Kind::upToDate:
        return L10n::text(QStringLiteral("최신 버전이에요"));
    case Kind::available:
        return L10n::text(QStringLiteral("새 버전 {0}이(가) 나왔어요"), u.latest() ? u.latest()->name() : QString());
    case Kind::downloading:
        return L10n::text(QStringLiteral("받는 중…"));
    case Kind::installing:
        return L10n::text(QStringLiteral("설치하고 다시 켜는 중…"));
    case Kind::failed:
        break;
    }
    return L10n::text(QStringLiteral("업데이트"));
}

// The first match wins: automated run, failure, offer, then the time of the last check. That time
// therefore also shows while idle, checking, up to date, downloading or installing, once a check
// has succeeded.
std::optional<QString> UpdateSettingsSection::note(const Updater& u)
{
    if (u.automated())
        return L10n::text(QStringLiteral("시험 · 캡처 모드에선 확인하지 않아요"));
    const Updater::Phase phase = u.phase();
    // Made in the language of its moment: shown in the language of now.
    if (phase.is(Kind::failed))
        return L10n::display(phase.message);
    if (phase.is(Kind::available))
        return L10n::text(QStringLiteral("행사가 끝난 뒤 누르세요 (Feedback 자동 · AI 적용 중엔 막힘). 끝나면 앱이 다시 켜져요"));
    // The default clock stores UTC, so the time is converted before it is shown.
    if (const auto at = u.checkedAt())
        return L10n::text(QStringLiteral("마지막 확인 {0}"), QLocale().toString(at->toLocalTime().time(), QLocale::ShortFormat));
    return std::nullopt;
}

// After a failure the button may still install: a failed download or check leaves the earlier
// offer in latest(), and it can be tried again without a new check. If nothing installable is
// stored, the button checks instead.
bool UpdateSettingsSection::canInstall(const Updater& u)
{
    const Updater::Phase phase = u.phase();
    if (phase.is(Kind::available))
        return true;
    if (phase.is(Kind::failed))
        return installableHere(u);
    return false;
}

// Hyphens go before the cut, so six real characters remain: "3f2a-91bc" becomes "3F2A91", where
// cutting first would leave five. The copy is needed because remove() edits the string in place.
QString UpdateSettingsSection::deviceNumber(const QString& deviceID)
{
    return QString(deviceID).remove(QLatin1Char('-')).left(6).toUpper();
}

UpdateSettingsSection::UpdateSettingsSection(Updater& updater, QWidget* parent)
    : QWidget(parent), updater_(updater)
{
    setObjectName(QStringLiteral("UpdateSettingsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    header_ = new QLabel(this);
    QFont hf = header_->font();
    hf.setBold(true);
    header_->setFont(hf);
    column->addWidget(header_);

    auto* versionRow = new QHBoxLayout;
    versionLabel_ = new QLabel(this);
    version_ = settingsText(this, font(), Theme::dim);
    versionRow->addWidget(versionLabel_);
    versionRow->addStretch(1);
    versionRow->addWidget(version_);
    column->addLayout(versionRow);

    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A wrapped note keeps clear of the key beside it in either language.
    texts->setContentsMargins(0, 0, 12, 0);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    note_ = settingsText(this, ControlFonts::note(), Theme::dim, true);
    texts->addWidget(title_);
    texts->addWidget(note_);
    stateRow->addLayout(texts, 1);
    spinner_ = new SmallSpinner(14, Theme::dim, this);
    stateRow->addWidget(spinner_, 0, Qt::AlignVCenter);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(90);
    bar_->setFixedHeight(6);
    stateRow->addWidget(bar_, 0, Qt::AlignVCenter);
    action_ = new QPushButton(this);
    // The role is decided at the moment of the click by the same canInstall() that refresh() uses
    // for the label. A check started here is not quiet, so its failure is shown.
    connect(action_, &QPushButton::clicked, this, [this] {
        if (canInstall(updater_))
            updater_.install();
        else
            updater_.check(false);
    });
    stateRow->addWidget(action_, 0, Qt::AlignVCenter);
    column->addLayout(stateRow);

    notes_ = new QWidget(this);
    notesColumn_ = new QVBoxLayout(notes_);
    notesColumn_->setContentsMargins(0, 0, 0, 0);
    notesColumn_->setSpacing(3);
    column->addWidget(notes_);

    // Other editions get neither widget, and autoCheck_ stays null, which refresh() has to test.
    // The box is set before its signal is connected, so the starting value is not written back as
    // a choice.
    if (AppEdition::isPublic(updater_.info())) {
        autoCheck_ = new QCheckBox(this);
        autoCheck_->setChecked(updater_.autoCheck());
        connect(autoCheck_, &QCheckBox::toggled, this, [this](bool on) { updater_.setAutoCheck(on); });
        column->addWidget(autoCheck_);
        sharing_ = new StatisticsSharingPreference(this);
        column->addWidget(sharing_);
    }
    device_ = settingsText(this, ControlFonts::font(11), Theme::faint);
    device_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(device_);
    // refresh() must come after all widgets exist, since it uses them without null tests,
    // autoCheck_ excepted.
    connect(&updater_, &Updater::changed, this, [this] { refresh(); });
    refresh();
}

// Rewrites every text from the current state, whichever change caused the call, so it must stay
// repeatable. The scope is tied to tracker_, whose callback is this same method.
void UpdateSettingsSection::refresh()
{
    ObservationScope scope(tracker_);
    (void)L10n::language();
    const Updater::Phase phase = updater_.phase();
    header_->setText(L10n::text(QStringLiteral("업데이트")));
    versionLabel_->setText(L10n::text(QStringLiteral("지금 버전")));
    QString version = updater_.currentVersion() + QStringLiteral(" (") + QString::number(updater_.currentBuild())
        + QLatin1Char(')');
    if (!AppEdition::isPublic(updater_.info()))
        version += L10n::text(QStringLiteral(" · 내부판"));
    version_->setText(version);

    title_->setText(title(updater_));
    const std::optional<QString> n = note(updater_);
    note_->setText(n.value_or(QString()));
    note_->setVisible(n.has_value());
    spinner_->setVisible(phase.is(Kind::checking) || phase.is(Kind::installing));
    bar_->setVisible(phase.is(Kind::downloading));
    // Adding a half rounds to the nearest percent: 0.29 * 100.0 comes out just under 29, and a
    // bare conversion to int would show 28.
    bar_->setValue(int(phase.fraction * 100.0 + 0.5));

    const bool install = canInstall(updater_);
    action_->setText(install ? L10n::text(QStringLiteral("지금 설치")) : L10n::text(QStringLiteral("지금 확인")));
    action_->setDefault(install);
    // An installable release keeps the button enabled; the other conditions only hold back the
    // check.
    action_->setEnabled(install
                        || !(updater_.automated() || phase.is(Kind::checking) || phase.is(Kind::installing)));

    // Release notes of an offer, one line each, as the network sent them.
    while (QLayoutItem* item = notesColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto latest = updater_.latest();
    // Notes may be absent or an empty list, and both hide the block. A failure hides them too,
    // even when the button still offers the install.
    const bool showNotes = phase.is(Kind::available) && latest && latest->notes && !latest->notes->isEmpty();
    if (showNotes) {
        for (const QString& line : *latest->notes) {
            QLabel* l = settingsText(notes_, ControlFonts::note(), Theme::dim, true);
            l->setText(QStringLiteral("· ") + line);
            notesColumn_->addWidget(l);
        }
    }
    notes_->setVisible(showNotes);
    if (autoCheck_) {
        autoCheck_->setText(L10n::text(QStringLiteral("자동으로 확인")));
        // Setting the box from the updater must not emit toggled, which would call setAutoCheck()
        // and store a value nobody chose.
        const QSignalBlocker quiet(autoCheck_);
        autoCheck_->setChecked(updater_.autoCheck());
    }
    // The device id is asked for only when the row is going to show it.
    const bool deviceShown = DevicePing::eligible() && DevicePing::sharing();
    device_->setVisible(deviceShown);
    if (deviceShown)
        device_->setText(L10n::text(QStringLiteral("기기 번호 {0}"), deviceNumber(DevicePing::deviceID())));
}
