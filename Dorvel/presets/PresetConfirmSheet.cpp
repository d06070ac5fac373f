/*
 * Asks the user to confirm a mixer preset before its values go to one strip, or to a stereo pair.
 * The constructor records the connection context and headamp numbers, ticks the sections found in
 * the preset, builds the widgets and ends with refresh(). The setters behind the checkboxes change
 * pick_, pair_ or includePhantom_ and call refresh(), which plans again through the model and
 * rewrites the texts, the change list and the Apply state. applyNow() compares the recorded
 * context with the present one, plans once more and hands the result to the model.
 */
#include "presets/PresetConfirmSheet.h"

#include "clipboard/CopySection.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/RoundedPlate.h"
#include "controls/WidgetRetire.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetRows.h"

#include "xair/XR18Choices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Sets the order of the section checkboxes through have(). A section that is not named here gets
// no checkbox and is not in pick_ when the sheet opens.
const char* const confirmSectionOrder[] = { "input", "gate", "eq", "dyn", "insert", "main", "sends", "groups" };

QCheckBox* confirmBox(const QString& text, double size, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setFont(ControlFonts::font(size));
    return box;
}

} // namespace

// The level-keeping case comes first and touches only "input"; other sections of such a preset get
// their usual label. A raw name that CopySectionText does not know is shown as it stands.
QString PresetConfirmSheet::sectionLabel(const QString& section, bool keepsLevels, bool delay)
{
    if (keepsLevels && section == QLatin1String("input"))
        return QStringLiteral("Input (Low Cut)");
    if (const std::optional<CopySection> known = CopySectionText::fromRaw(section))
        return CopySectionText::label(*known, delay);
    return section;
}

// The preset and pack name are moved into members, so the body has to read preset_ and packName_,
// not the parameters. State is settled before the widgets, because the checkboxes take their first
// ticks from it.
PresetConfirmSheet::PresetConfirmSheet(MixerModel& model, PresetLibrary& library, DorPreset preset, QString packName,
                                       Strip strip, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , library_(library)
    , preset_(std::move(preset))
    , packName_(std::move(packName))
    , strip_(strip)
{
    setObjectName(QStringLiteral("PresetConfirmSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(520);

    // What the sheet was opened for; a later difference makes it stale.
    openedContext_ = model_.transferContext();
    // Only a stereo preset looks for a partner. Without one there is no pair checkbox, and
    // targets() holds just strip_.
    if (preset_.stereo == true)
        partner_ = model_.presetPartner(strip_);
    std::vector<Strip> candidates { strip_ };
    if (partner_)
        candidates.push_back(*partner_);
    // The partner's headamp is recorded even if the pair starts unticked, so contextValid() has
    // something to compare with when the user ticks it later. A strip without a headamp gets no
    // entry.
    for (const Strip& c : candidates) {
        if (const std::optional<int> head = model_.headamp(c))
            openedHeadamps_.insert(c, *head);
    }
    // Starts with the same sections whose boxes are ticked below; the two must agree, since
    // setting the ticks there does not call setPick().
    for (const QString& s : have())
        pick_.insert(s);
    // The pair starts ticked when the model reports the strip as linked, and the user can still
    // change it.
    if (partner_)
        pair_ = model_.presetLinked(strip_);

    const bool keepsLevels = preset_.preserveLevels == true;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    // A name of any length stays inside the sheet: one line each, cut with
    // "…", the whole text in the tooltip.
    const auto line = [this](qreal size, QFont::Weight weight, const QColor& colour) {
        auto* label = new PresetLineLabel(QString(), this);
        // While this attribute is on, Qt delivers no mouse events to the label, so its tooltip
        // could not appear.
        label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        label->setFont(ControlFonts::font(size, weight));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        return label;
    };
    title_ = line(17, QFont::Bold, Theme::text);
    title_->setObjectName(QStringLiteral("title"));
    subtitle_ = line(11.5, QFont::Normal, Theme::dim);
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    header->addWidget(title_);
    header->addWidget(subtitle_);
    column->addLayout(header);

    auto* options = new QVBoxLayout;
    options->setSpacing(6);
    for (const QString& s : have()) {
        QCheckBox* box = confirmBox(sectionLabel(s, keepsLevels, model_.profile().hasInputDelay(strip_)), 13, this);
        box->setObjectName(QStringLiteral("section:") + s);
        // Ticked before the signal is connected. The other way round, toggled would run setPick()
        // and refresh() while summary_ and the other widgets below are still null.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this, s](bool on) { setPick(s, on); });
        sectionBoxes_[s] = box;
        options->addWidget(box);
    }
    if (partner_) {
        pairBox_ = confirmBox(L10n::text(QStringLiteral("짝 채널 {0} 도 같이 (스테레오 음원)"), partner_->longLabel()), 13,
                              this);
        pairBox_->setObjectName(QStringLiteral("pair"));
        pairBox_->setChecked(pair_);
        connect(pairBox_, &QCheckBox::toggled, this, [this](bool on) { setPair(on); });
        options->addWidget(pairBox_);
    }
    // The 48V choice is offered only if the preset keeps levels and carries a phantom value. The
    // box starts unticked, in step with includePhantom_ being false.
    const auto phantom = preset_.values.find(DorPresetPlanner::headampPhantom);
    if (keepsLevels && phantom != preset_.values.end()) {
        phantomBox_ = confirmBox(L10n::text(QStringLiteral("48V 제안도 적용 · 전원이 필요한 마이크/DI인지 확인")), 12, this);
        phantomBox_->setObjectName(QStringLiteral("phantom"));
        connect(phantomBox_, &QCheckBox::toggled, this, [this](bool on) { setIncludePhantom(on); });
        options->addWidget(phantomBox_);
        // A value that is not a boolean counts as "off" here, so the note then takes the
        // switch-off wording.
        const bool suggestsOn = phantom->second.isBool() && phantom->second.boolValue();
        QLabel* note = PresetRows::text(
            L10n::text(suggestsOn
                           ? QStringLiteral("48V 켜기 제안: 콘덴서 마이크·팬텀 전원 DI에 필요합니다. 기기를 확인한 뒤 선택하세요.")
                           : QStringLiteral("48V 끄기 제안: 무선 수신기·라인 입력 기준입니다. 팬텀 전원 기기라면 선택하지 마세요.")),
            11, QFont::Normal, Theme::solo, this);
        note->setObjectName(QStringLiteral("phantomNote"));
        note->setWordWrap(true);
        options->addWidget(note);
    }
    column->addLayout(options);

    auto* summaryBlock = new QVBoxLayout;
    summaryBlock->setSpacing(3);
    summary_ = PresetRows::text(QString(), 11.5, QFont::Normal, Theme::dim, this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summaryBlock->addWidget(summary_);
    warnings_ = new QVBoxLayout;
    warnings_->setSpacing(3);
    summaryBlock->addLayout(warnings_);
    skips_ = PresetRows::text(QString(), 11, QFont::Normal, Theme::dim, this);
    skips_->setObjectName(QStringLiteral("skipped"));
    skips_->setWordWrap(true);
    summaryBlock->addWidget(skips_);
    column->addLayout(summaryBlock);

    listWell_ = new RoundedPlate(6, Theme::well, this); // the change list's well
    listWell_->setFixedHeight(170);
    auto* wellBox = new QVBoxLayout(listWell_);
    wellBox->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(listWell_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because the scroll area takes ownership in setWidget(). The rows that
    // refresh() builds are children of this widget.
    auto* listContent = new QWidget;
    listContent->setAutoFillBackground(false);
    rows_ = new QVBoxLayout(listContent);
    rows_->setContentsMargins(8, 8, 8, 8);
    rows_->setSpacing(2);
    scroll->setWidget(listContent);
    listContent->setAutoFillBackground(false); // setWidget turns it on; the sheet's colour shows through
    wellBox->addWidget(scroll);
    column->addWidget(listWell_);

    QLabel* undoNote = PresetRows::text(
        L10n::text(QStringLiteral("적용 뒤 창 아래 '되돌리기'로 한 번 되돌릴 수 있습니다. 행사 중이면 쓰지 마세요.")), 11,
        QFont::Normal, Theme::dim, this);
    undoNote->setWordWrap(true);
    column->addWidget(undoNote);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Push buttons in a QDialog are auto-default, so a focused Cancel would take the Enter key.
    // With that off, Enter stays with Apply, the default button.
    cancel->setAutoDefault(false);
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setAutoDefault(false);
    apply_->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PresetConfirmSheet::applyNow);
    EditRefusalTip::tellOnRefusedPress(apply_, model_);
    buttons->addWidget(cancel);
    buttons->addWidget(apply_);
    column->addLayout(buttons);

    // Comes last because refresh() writes to the title, summary, list and Apply button without
    // checking them for null.
    refresh();
}

// Collects the section of each value key into a set, so many keys of one section count once, then
// picks them out in confirmSectionOrder. Keys for eq, input and eq again give "input", "eq".
QStringList PresetConfirmSheet::have() const
{
    std::set<QString> found;
    for (const auto& [key, value] : preset_.values)
        found.insert(DorPresetPlanner::section(key));
    QStringList list;
    for (const char* s : confirmSectionOrder) {
        if (found.count(QString::fromLatin1(s)))
            list.append(QString::fromLatin1(s));
    }
    return list;
}

// strip_ is always first and the partner, if included, second. refresh() relies on this when it
// uses list[1] as the partner.
std::vector<Strip> PresetConfirmSheet::targets() const
{
    std::vector<Strip> list { strip_ };
    if (pair_ && partner_)
        list.push_back(*partner_);
    return list;
}

// Gives one plan per target, in the order of targets(), so that refresh() can match them by index.
// Nothing is cached: each call asks the model again with the current picks and 48V choice.
std::vector<DorPresetPlanner::Plan> PresetConfirmSheet::plans() const
{
    std::vector<DorPresetPlanner::Plan> list;
    for (const Strip& t : targets())
        list.push_back(model_.presetPlan(preset_, pick_, t, includePhantom_));
    return list;
}

// Only the strips now targeted have their headamps compared, so a change on the partner does not
// matter while the pair is unticked. With no recorded context the answer is false.
bool PresetConfirmSheet::contextValid() const
{
    if (!openedContext_ || !(*openedContext_ == model_.transferContext()))
        return false;
    for (const Strip& t : targets()) {
        const auto opened = openedHeadamps_.constFind(t);
        // A missing entry becomes an empty optional. No headamp then and none now counts as equal,
        // while gaining or losing one makes the sheet stale.
        const std::optional<int> was = opened == openedHeadamps_.constEnd() ? std::nullopt : std::optional<int>(*opened);
        if (was != model_.headamp(t))
            return false;
    }
    return true;
}

// Only suffixes starting with "#" are headamp items. Headamp 7 is looked for as "/07/"; the
// slashes keep the digits from matching inside a longer part of the address. A strip without a
// headamp matches nothing.
bool PresetConfirmSheet::isHead(const DorPresetPlanner::Item& item, const Strip& strip) const
{
    if (!item.suffix.startsWith(QLatin1Char('#')))
        return false;
    const std::optional<int> head = model_.headamp(strip);
    return head && item.address.contains(QLatin1Char('/') + XR18::two(*head) + QLatin1Char('/'));
}

// Gathers skips under their reason and names at most three labels for each. Four skips for one
// reason give "why (a, b, c …)", and exactly three give no "…". Sorting happens after translation,
// so the order follows the displayed text.
QStringList PresetConfirmSheet::skipGroups(const std::vector<DorPresetPlanner::Skip>& skipped)
{
    std::vector<QString> whys;
    std::map<QString, QStringList> bySuffix;
    for (const DorPresetPlanner::Skip& s : skipped) {
        if (!bySuffix.count(s.why))
            whys.push_back(s.why);
        bySuffix[s.why].append(s.suffix);
    }
    QStringList groups;
    for (const QString& why : whys) {
        const QStringList& suffixes = bySuffix[why];
        QStringList labels;
        for (qsizetype i = 0; i < std::min<qsizetype>(3, suffixes.size()); ++i)
            labels.append(DorPresetPlanner::label(suffixes[i]));
        groups.append(L10n::display(why) + QStringLiteral(" (") + labels.join(QStringLiteral(", "))
                      + (suffixes.size() > 3 ? QStringLiteral(" …") : QString()) + QLatin1Char(')'));
    }
    groups.sort();
    return groups;
}

// Names the preset and its targets, as in "Preset → A · B" for a pair. applyNow() passes the same
// text to the model, so a change here also changes what the model receives.
QString PresetConfirmSheet::title() const
{
    QStringList labels;
    for (const Strip& t : targets())
        labels.append(t.longLabel());
    return preset_.name + QStringLiteral(" → ") + labels.join(QStringLiteral(" · "));
}

// Serves both the checkbox signal and direct calls. A direct call that changes the tick makes the
// box emit toggled and enter here again; by then box and value agree, so it goes no deeper, and
// refresh() simply runs twice.
void PresetConfirmSheet::setPick(const QString& section, bool on)
{
    if (on)
        pick_.insert(section);
    else
        pick_.remove(section);
    // The count() test comes first because operator[] on a map would insert a null entry for an
    // unknown section.
    if (QCheckBox* box = sectionBoxes_.count(section) ? sectionBoxes_[section] : nullptr; box && box->isChecked() != on)
        box->setChecked(on);
    refresh();
}

void PresetConfirmSheet::setPair(bool on)
{
    pair_ = on;
    if (pairBox_ && pairBox_->isChecked() != on)
        pairBox_->setChecked(on);
    refresh();
}

void PresetConfirmSheet::setIncludePhantom(bool on)
{
    includePhantom_ = on;
    if (phantomBox_ && phantomBox_->isChecked() != on)
        phantomBox_->setChecked(on);
    refresh();
}

// Rebuilds the whole display from current state instead of patching it, so it can be called at any
// time after construction.
void PresetConfirmSheet::refresh()
{
    // Has to be open before the first model read below, since the reads made under it are what
    // tracker_ follows to call refresh() again.
    ObservationScope scope(tracker_);
    // The staleness test compares the connection quietly; read what it
    // depends on so the sheet follows it.
    (void)model_.syncGen();
    (void)model_.host();
    const std::vector<Strip> list = targets();
    title_->setFullText(title());
    QString sub = packName_;
    const QString shownName = model_.displayName(strip_);
    if (!shownName.isEmpty())
        sub += QStringLiteral(" · ") + strip_.longLabel() + QStringLiteral(" = ") + shownName;
    subtitle_->setFullText(sub);
    // The 48V box can be used only while the input section is picked. Disabling it leaves its tick
    // and includePhantom_ unchanged, so the choice is still there when input is picked again.
    if (phantomBox_)
        phantomBox_->setEnabled(pick_.contains(QStringLiteral("input")));

    const std::vector<DorPresetPlanner::Plan> all = plans();
    std::vector<std::pair<Strip, DorPresetPlanner::Item>> items;
    int unchanged = 0;
    std::vector<DorPresetPlanner::Skip> skipped;
    // A set, so a warning raised by both strips of a pair appears once.
    std::set<QString> warnings;
    for (size_t i = 0; i < all.size(); ++i) {
        // all[i] belongs to list[i], because plans() walks the same targets() with nothing changed
        // in between. Items, unchanged counts and skips add up over both strips: 6 changes on one
        // and 5 on the other show as 11.
        for (const DorPresetPlanner::Item& item : all[i].items)
            items.emplace_back(list[i], item);
        unchanged += all[i].unchanged;
        skipped.insert(skipped.end(), all[i].skipped.begin(), all[i].skipped.end());
        for (const QString& w : all[i].warnings())
            warnings.insert(w);
    }

    QString line = L10n::text(QStringLiteral("바뀌는 값 {0}개"), qsizetype(items.size()));
    if (unchanged > 0)
        line += L10n::text(QStringLiteral(" · 이미 같은 값 {0}개"), unchanged);
    line += L10n::text(preset_.preserveLevels == true
                           ? QStringLiteral(" · 입력 게인 · 페이더 · 라우팅 유지 · 컴프 보정 게인 포함 · 48V는 선택")
                           : QStringLiteral(" · 이름 · 색 · 입력 소스 · 페이더 · 센드는 그대로"));
    summary_->setText(line);

    WidgetRetire::clear(warnings_);
    warningTexts_.clear();
    for (const QString& w : warnings) {
        // Keeps the planner's own text, while the label shows it translated.
        warningTexts_.append(w);
        QLabel* warning = PresetRows::text(QStringLiteral("⚠︎ ") + L10n::display(w), 11.5, QFont::DemiBold, Theme::mute, this);
        warning->setWordWrap(true);
        warnings_->addWidget(warning);
    }

    skips_->setVisible(!skipped.empty());
    if (!skipped.empty())
        skips_->setText(L10n::text(QStringLiteral("건너뜀 {0}개: "), qsizetype(skipped.size()))
                        + skipGroups(skipped).join(QStringLiteral(" · ")));

    // Old rows must go before new ones are added, or each refresh would lengthen the list.
    // rowLabels_ is emptied with them to stay in step with the rows.
    WidgetRetire::clear(rows_);
    rowLabels_.clear();
    listWell_->setVisible(!items.empty());
    QWidget* host = rows_->parentWidget();
    for (const auto& [owner, item] : items) {
        QString label = DorPresetPlanner::label(item.suffix);
        if (list.size() > 1) {
            // With two targets each row needs its strip's name. Headamp items are matched by
            // headamp number as well as by the strip's base address, and whatever matches neither
            // is labelled as the partner's. The added slash stops a base from matching a longer
            // one that begins with the same characters.
            const bool own = item.address.startsWith(strip_.base() + QLatin1Char('/')) || isHead(item, strip_);
            label = (own ? strip_ : list[1]).longLabel() + QLatin1Char(' ') + label;
        }
        rowLabels_.append(label);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        QLabel* name = PresetRows::text(label, 11.5, QFont::Normal,
                                        item.suffix == DorPresetPlanner::headampPhantom ? Theme::mute : Theme::text,
                                        host);
        name->setFixedWidth(170);
        QLabel* old = PresetRows::text(item.oldText, 11, QFont::Medium, Theme::faint, host, true);
        old->setFixedWidth(90);
        old->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel* arrow = PresetRows::text(QStringLiteral("→"), 9, QFont::Normal, Theme::faint, host);
        QLabel* now = PresetRows::text(item.newText, 11, QFont::DemiBold, Theme::text, host, true);
        row->addWidget(name);
        row->addWidget(old);
        row->addWidget(arrow);
        row->addWidget(now, 1);
        rows_->addLayout(row);
    }
    // Takes up the spare height, so a short list stays at the top of the well.
    rows_->addStretch(1);

    // The sheet is as tall as its wrapped texts and the list need at 520.
    if (QLayout* column = layout()) {
        // Lays out the changed texts and hidden parts before measuring. Wrapped labels make the
        // height depend on the width, hence the height-for-width query. The minimum is a floor: a
        // need of 410 against a minimum of 430 gives 430.
        column->activate();
        const int h = column->hasHeightForWidth() ? column->totalHeightForWidth(520) : column->totalSizeHint().height();
        setFixedSize(520, std::max(h, column->totalMinimumSize().height()));
    }

    // Apply also stays off when the preset would change nothing, for example when the values
    // already match, and while a scene is loading or the library is running.
    apply_->setEnabled(!items.empty() && model_.status() == MixerModel::Status::connected && !model_.sceneLoading()
                       && !library_.running() && contextValid());
}

void PresetConfirmSheet::applyNow()
{
    // Checked again because the button's state dates from the last refresh() and this method can
    // also be called directly. When stale, nothing is sent and the sheet stays open.
    if (!contextValid())
        return;
    // Plans afresh at this moment instead of reusing the plans behind the displayed list.
    model_.applyPreset(title(), plans());
    accept();
}

void PresetConfirmSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::panel);
}
