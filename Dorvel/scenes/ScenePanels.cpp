/*
 * Builds two editing panels for a picked slot: one for its recall scope, stored as a string of '+'
 * and '-', and one for its Safes, stored as bits in an integer. Both work on an optional edit held
 * by the sheet, not by the panel: while one exists it is shown, otherwise the value known to the
 * model is. Key presses replace that edit with a changed copy, saving writes it to the model and
 * clears it, and reverting only clears it. What is shown, lit or enabled is derived again from
 * sheet and model in refresh(), so the panels keep no second copy of the value.
 */
#include "scenes/ScenePanels.h"

#include "controls/Card.h"
#include "controls/EditRefusalTip.h"
#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "scenes/SceneSlots.h"
#include "scenes/ScenesSheet.h"

#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"
#include "xair/XR18Prefs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The panel's keys stand disabled while the console cannot take what they
// edit: a press on one says why.
void tellWhyDisabled(MixerModel& model, std::initializer_list<QWidget*> buttons, const std::vector<LitKey*>& keys)
{
    for (QWidget* button : buttons)
        EditRefusalTip::tellOnRefusedPress(button, model);
    for (LitKey* key : keys)
        EditRefusalTip::tellOnRefusedPress(key, model);
}

// The card the panel's content sits in, filling the panel.
QVBoxLayout* panelCard(QWidget* panel)
{
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(12, panel);
    outer->addWidget(card);
    // The stretch takes the spare height, so the card keeps to the top of the panel.
    outer->addStretch(1);
    return card->column();
}

// The panel's title with its "all" and "none" keys, which call the panel's
// setAll.
template <class Panel>
SectionTitle* panelTitleWithAll(Panel* panel, QPushButton*& all, QPushButton*& none)
{
    // The keys go back through the reference parameters, so the caller's members are set only once
    // this returns; anything that uses them, such as refresh(), has to run later.
    all = SceneLook::button(L10n::text(QStringLiteral("모두")), "all", panel);
    none = SceneLook::button(L10n::text(QStringLiteral("없음")), "none", panel);
    // The panel is the connection's context object, so the captured pointer is not used after the
    // panel is gone.
    QObject::connect(all, &QPushButton::clicked, panel, [panel] { panel->setAll(true); });
    QObject::connect(none, &QPushButton::clicked, panel, [panel] { panel->setAll(false); });
    auto* row = new QWidget(panel);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    box->addWidget(all);
    box->addWidget(none);
    return new SectionTitle(QString(), row, panel);
}

// The panel's bottom row: the edit's status, then "revert" and `saveText`,
// which call the panel's revert and save.
template <class Panel>
QHBoxLayout* panelStatusRow(Panel* panel, const QString& saveText, QLabel*& status, QPushButton*& revert,
                            QPushButton*& save)
{
    auto* row = new QHBoxLayout;
    status = SceneLook::text(QString(), 12, QFont::Normal, SceneLook::white(0.55), panel);
    status->setObjectName(QStringLiteral("status"));
    revert = SceneLook::button(L10n::text(QStringLiteral("변경 취소")), "revert", panel);
    save = SceneLook::button(saveText, "save", panel);
    QObject::connect(revert, &QPushButton::clicked, panel, &Panel::revert);
    QObject::connect(save, &QPushButton::clicked, panel, &Panel::save);
    row->addWidget(status);
    row->addStretch(1);
    row->addWidget(revert);
    row->addWidget(save);
    return row;
}

} // namespace

// ---- recall scope -----------------------------------------------------------

SceneScopePanel::SceneScopePanel(ScenesSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    setObjectName(QStringLiteral("scopePanel"));
    QVBoxLayout* column = panelCard(this);
    column->setSpacing(10);
    title_ = panelTitleWithAll(this, all_, none_);
    column->addWidget(title_);
    // Both grids share one run of bit numbers: channels start at 0 and parameters follow at the
    // number of channel names. With 16 channel names, for example, the first parameter key would
    // be bit 16. The order of the two name lists therefore has to match the order of characters in
    // the stored string.
    column->addWidget(scopeGrid(QStringLiteral("Channel Selection"), XR18Prefs::scopeChannels(), 0, 6));
    column->addWidget(scopeGrid(QStringLiteral("Parameter Selection"), XR18Prefs::scopeParams(),
                                int(XR18Prefs::scopeChannels().size()), 4));
    column->addLayout(
        panelStatusRow(this, L10n::text(QStringLiteral("Recall Scope 저장")), status_, revert_, save_));
    // Runs after both grids and both rows exist, because it takes the finished key pointers. The
    // revert key is left out: dropping an edit does not depend on what the console can take.
    tellWhyDisabled(sheet_.model(), { all_, none_, save_ }, keys_);
    refresh();
}

// Gives exactly scopeLength bits whatever the text's length: characters beyond that are ignored
// and missing ones count as off. Only '+' means on, so "+-+" sets bits 0 and 2 and leaves the rest
// off.
std::vector<bool> SceneScopePanel::parseScope(const QString& text)
{
    std::vector<bool> bits(size_t(XR18Prefs::scopeLength), false);
    for (int k = 0; k < XR18Prefs::scopeLength && k < text.size(); ++k)
        bits[size_t(k)] = text[k] == QLatin1Char('+');
    return bits;
}

// The inverse of parseScope, one character per bit in the same order: on, off, on becomes "+-+".
QString SceneScopePanel::scopeText(const std::vector<bool>& bits)
{
    QString text;
    for (const bool on : bits)
        text += on ? QLatin1Char('+') : QLatin1Char('-');
    return text;
}

// Adds one titled block of keys, filled row by row. With 4 columns the key at i = 5 lands in row
// 1, column 1, and stands for bit offset + 5. The keys are also appended to keys_, through which
// refresh() enables and dims both blocks together.
QWidget* SceneScopePanel::scopeGrid(const QString& title, const QStringList& names, int offset, int columns)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(SceneLook::text(title, 12.5, QFont::DemiBold, SceneLook::white(0.75), box));
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    for (int i = 0; i < names.size(); ++i) {
        const int bit = offset + i;
        auto* key = new LitKey(
            names[i],
            [this, bit] {
                // Asks for the scope on each call instead of storing a lit state, so an edit and a
                // received value light the key the same way. With no scope to show, or one too
                // short for this bit, the key is unlit.
                const std::optional<std::vector<bool>> shown = shownScope();
                return shown && size_t(bit) < shown->size() && (*shown)[size_t(bit)];
            },
            LitKey::amber, 24, 11, 1, 0, box);
        key->setObjectName(QStringLiteral("scope:") + QString::number(bit));
        connect(key, &QAbstractButton::clicked, this, [this, bit] { toggle(bit); });
        grid->addWidget(key, i / columns, i % columns);
        keys_.push_back(key);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    grids_.push_back(box);
    return box;
}

// Returns none while the model does not know the address, which keeps "not received" apart from a
// received scope with everything off.
std::optional<std::vector<bool>> SceneScopePanel::mixerScope() const
{
    const QString address = XR18Prefs::snapScope(sheet_.pick());
    MixerModel& m = sheet_.model();
    if (!m.known(address))
        return std::nullopt;
    return parseScope(m.s(address));
}

// The edit wins over the mixer's value, so a value arriving during editing does not replace what
// the user has set.
std::optional<std::vector<bool>> SceneScopePanel::shownScope() const
{
    if (sheet_.scope())
        return sheet_.scope();
    return mixerScope();
}

// Needs a received scope to start from, a ready sheet and a named slot; an empty slot name counts
// as nothing to edit.
bool SceneScopePanel::editable() const
{
    return mixerScope().has_value() && sheet_.ready() && !sheet_.slotName(sheet_.pick()).isEmpty();
}

bool SceneScopePanel::unsaved() const
{
    const std::optional<std::vector<bool>>& edit = sheet_.scope();
    // Compares a vector with an optional: with no received scope the two count as different, so an
    // edit is then unsaved. An edit toggled back to the mixer's value counts as unchanged.
    return edit && *edit != mixerScope();
}

// The missing value is tested first, so it is reported even while an edit exists.
QString SceneScopePanel::status() const
{
    if (!mixerScope())
        return L10n::text(QStringLiteral("Recall Scope 미수신"));
    if (!unsaved())
        return L10n::text(QStringLiteral("켠 항목만 리콜"));
    return L10n::text(QStringLiteral("Recall Scope 변경 미저장"));
}

// The first toggle starts from the mixer's scope and later ones from the edit, so presses add up.
// The whole vector is handed back to the sheet, since the edit is replaced and not changed in
// place.
void SceneScopePanel::toggle(int bit)
{
    if (!editable())
        return;
    std::vector<bool> bits = sheet_.scope() ? *sheet_.scope()
                                            : mixerScope().value_or(std::vector<bool>(size_t(XR18Prefs::scopeLength)));
    if (bit >= 0 && size_t(bit) < bits.size())
        bits[size_t(bit)] = !bits[size_t(bit)];
    sheet_.setScope(bits);
}

void SceneScopePanel::setAll(bool on)
{
    if (editable())
        sheet_.setScope(std::vector<bool>(size_t(XR18Prefs::scopeLength), on));
}

void SceneScopePanel::revert()
{
    sheet_.setScope(std::nullopt);
}

// The conditions run in order: the write is tried only for an editable scope that differs from the
// mixer's, and the refusal tip only after the write returned false. The edit is kept when that tip
// reports true. An edit equal to the mixer's value is cleared without a write.
void SceneScopePanel::save()
{
    const std::optional<std::vector<bool>> edit = sheet_.scope();
    // A scope the console cannot take now stays on screen, unsaved.
    if (edit && editable() && unsaved()
        && !sheet_.model().programmaticWrite(XR18Prefs::snapScope(sheet_.pick()), OSC::Arg::s(scopeText(*edit)))
        && EditRefusalTip::tell(save_, sheet_.model()))
        return;
    sheet_.setScope(std::nullopt);
}

void SceneScopePanel::refresh()
{
    // Opened before the first read, so that the reads below fall within the tracker's scope; a
    // value read above this line would not be covered.
    ObservationScope scope(tracker_);
    title_->setText(sheet_.slotLabel(sheet_.pick()) + QStringLiteral(" Recall Scope"));
    const bool canEdit = editable();
    const bool changed = unsaved();
    all_->setEnabled(canEdit);
    none_->setEnabled(canEdit);
    // Dimming follows whether there is anything to show, not whether it can be edited: a received
    // scope on a sheet that is not ready stays at full strength with its keys disabled.
    const bool shown = shownScope().has_value();
    for (LitKey* key : keys_) {
        key->setEnabled(canEdit);
        key->setFaceOpacity(shown ? 1.0 : 0.45);
    }
    status_->setText(status());
    SceneLook::setColour(status_, changed || (!mixerScope() && sheet_.scope()) ? Theme::solo : SceneLook::white(0.55));
    // Reverting needs only a difference, while saving also needs an editable slot, so an edit can
    // still be dropped when it cannot be written.
    revert_->setEnabled(changed);
    save_->setEnabled(canEdit && changed);
}

// ---- X32 scene and safes ------------------------------------------------------

X32ScenePanel::X32ScenePanel(ScenesSheet& sheet, QWidget* parent)
    : QWidget(parent)
    , sheet_(sheet)
{
    setObjectName(QStringLiteral("x32Panel"));
    QVBoxLayout* column = panelCard(this);
    column->setSpacing(12);

    auto* selectionRow = new QWidget(this);
    auto* selectionBox = new QHBoxLayout(selectionRow);
    selectionBox->setContentsMargins(0, 0, 0, 0);
    selectionBox->setSpacing(10);
    selectionBox->addWidget(SceneLook::text(L10n::text(QStringLiteral("선택 씬(콘솔)")), 13, QFont::DemiBold, SceneLook::white(0.75),
                                      selectionRow));
    selection_ = SceneLook::text(QString(), 15, QFont::Bold, Theme::on, selectionRow, true);
    selection_->setObjectName(QStringLiteral("selection"));
    mode_ = SceneLook::text(QString(), 11.5, QFont::Normal, Theme::solo, selectionRow);
    mode_->setObjectName(QStringLiteral("mode"));
    selectionBox->addWidget(selection_);
    selectionBox->addWidget(mode_);
    selectionBox->addStretch(1);
    selectionRow->setToolTip(L10n::text(
        QStringLiteral("콘솔에서 선택한 씬 번호 — 리콜 완료 상태를 뜻하지 않음 (/-show/prepos/current). Show "
                       "Control(/-prefs/show_control)이 SCENES 일 때만 씬 번호")));
    column->addWidget(selectionRow);

    title_ = panelTitleWithAll(this, all_, none_);
    column->addWidget(title_);

    grid_ = new QWidget(this);
    auto* grid = new QGridLayout(grid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Counts keys for the grid position, apart from the bit number, so the layout has no gaps even
    // if the bit numbers do. The fifth key, i = 4, goes to row 2, column 0.
    int i = 0;
    for (const auto& [safeBit, name] : X32::safeBits()) {
        // A copy: structured bindings cannot be captured under clang 14.
        const auto bit = safeBit;
        // The mask tests the shown value, while toggle() takes the bit number. Bit 3 gives mask 8,
        // so a value of 10 (binary 1010) lights the keys of bits 1 and 3.
        const int mask = 1 << bit;
        auto* key = new LitKey(
            name, [this, mask] { return (shownSafes().value_or(0) & mask) != 0; }, LitKey::amber, 28, 12, 1, 0, grid_);
        key->setObjectName(QStringLiteral("safe:") + QString::number(bit));
        connect(key, &QAbstractButton::clicked, this, [this, bit] { toggle(bit); });
        grid->addWidget(key, i / 2, i % 2);
        keys_.push_back(key);
        ++i;
    }
    column->addWidget(grid_);

    column->addLayout(panelStatusRow(this, L10n::text(QStringLiteral("Safes 저장")), status_, revert_, save_));
    tellWhyDisabled(sheet_.model(), { all_, none_, save_ }, keys_);
    refresh();
}

bool X32ScenePanel::received() const
{
    return sheet_.model().known(X32::sceneSafes(sheet_.pick()));
}

// Returns 0 both for "no Safes set" and for "not received"; where the difference matters,
// received() has to be asked as well.
int X32ScenePanel::heard() const
{
    return received() ? sheet_.model().i(X32::sceneSafes(sheet_.pick())) : 0;
}

// The edit comes first, then the received value. None means there is nothing to show, which
// refresh() displays dimmed, unlike a received 0.
std::optional<int> X32ScenePanel::shownSafes() const
{
    if (sheet_.safes())
        return sheet_.safes();
    if (received())
        return heard();
    return std::nullopt;
}

// Slot 1 is scene 00, which has no Safes, so editing starts at slot 2. A true result also implies
// a received value, which is why save() may compare with heard() directly.
bool X32ScenePanel::editable() const
{
    return received() && sheet_.pick() >= 2 && sheet_.ready() && !sheet_.slotName(sheet_.pick()).isEmpty();
}

bool X32ScenePanel::unsaved() const
{
    // An edit with no received value counts as unsaved even if it is 0, because the 0 from heard()
    // would then only be a placeholder.
    const std::optional<int>& edit = sheet_.safes();
    return edit && (!received() || *edit != heard());
}

QString X32ScenePanel::status() const
{
    // Tested before the received check, so that slot 1 is not reported as waiting for a value it
    // does not have.
    if (sheet_.pick() == 1)
        return L10n::text(QStringLiteral("씬 00 은 Safes 가 없습니다"));
    if (!received())
        return L10n::text(QStringLiteral("Safes 미수신"));
    if (!unsaved())
        return L10n::text(QStringLiteral("켠 항목은 리콜에서 제외"));
    return L10n::text(QStringLiteral("Safes 변경 미저장"));
}

// A current slot below 1 means there is no scene to name, and the waiting text is shown instead.
QString X32ScenePanel::selection() const
{
    const int current = sheet_.currentSlot();
    if (current < 1)
        return L10n::text(QStringLiteral("대기"));
    return sheet_.slotLabel(current) + QStringLiteral("  ") + sheet_.slotName(current);
}

// Gives a note only once the mode is known and is not the scene mode, so nothing is claimed before
// the console's value has arrived. An index outside the list of modes is shown as "?".
std::optional<QString> X32ScenePanel::modeNote() const
{
    MixerModel& m = sheet_.model();
    if (!m.known(X32::Prefs::showControl()) || sheet_.sceneMode())
        return std::nullopt;
    const QStringList modes = X32::Prefs::showControls();
    const int index = m.i(X32::Prefs::showControl());
    const QString mode = index >= 0 && index < modes.size() ? modes[index] : QStringLiteral("?");
    return L10n::text(QStringLiteral("콘솔이 {0} 모드"), mode);
}

void X32ScenePanel::toggle(int bit)
{
    // Exclusive or flips the one bit and leaves the others: with 5 (binary 101), toggling bit 1
    // gives 7, and toggling it again gives 5.
    if (editable())
        sheet_.setSafes(shownSafes().value_or(0) ^ (1 << bit));
}

void X32ScenePanel::setAll(bool on)
{
    if (editable())
        sheet_.setSafes(on ? allSafes : 0);
}

void X32ScenePanel::revert()
{
    sheet_.setSafes(std::nullopt);
}

// Follows the scope panel's save: the write is skipped when nothing differs, and the edit survives
// only if the write returned false and the tip reported true.
void X32ScenePanel::save()
{
    const std::optional<int> edit = sheet_.safes();
    // Safes the console cannot take now stay on screen, unsaved.
    if (edit && editable() && *edit != heard()
        && !sheet_.model().programmaticWrite(X32::sceneSafes(sheet_.pick()), OSC::Arg::i(*edit))
        && EditRefusalTip::tell(save_, sheet_.model()))
        return;
    sheet_.setSafes(std::nullopt);
}

void X32ScenePanel::refresh()
{
    ObservationScope scope(tracker_);
    selection_->setText(selection());
    const std::optional<QString> note = modeNote();
    mode_->setVisible(note.has_value());
    mode_->setText(note.value_or(QString()));
    title_->setText(sheet_.slotLabel(sheet_.pick()) + QStringLiteral(" Safes"));
    const bool canEdit = editable();
    all_->setEnabled(canEdit);
    none_->setEnabled(canEdit);
    // Slot 1 is dimmed even if a value is known for it, since it has no Safes to show.
    const bool dim = !shownSafes() || sheet_.pick() == 1;
    for (LitKey* key : keys_) {
        key->setEnabled(canEdit);
        key->setFaceOpacity(dim ? 0.45 : 1.0);
    }
    grid_->setToolTip(L10n::text(
        QStringLiteral("{0} — 켠 Safes 항목은 씬 리콜에서 제외되어 현재 설정 유지 (비트 1 Talkback · 2 Effects · 3 Mix "
                       "Buses · 4 Chan Process · 5 Configuration · 6 Preamp · 7 Output Patch · 8 Routing I/O)"),
        X32::sceneSafes(sheet_.pick())));
    status_->setText(status());
    const bool changed = unsaved();
    SceneLook::setColour(status_, changed ? Theme::solo : SceneLook::white(0.55));
    // Unlike saving, this does not need an editable slot: an edit whose mixer value is not known
    // can still be dropped.
    revert_->setEnabled(sheet_.safes().has_value() && !(received() && *sheet_.safes() == heard()));
    // canEdit is tested first and implies a received value, so heard() is a real value in this
    // comparison and not its 0 for "not received".
    save_->setEnabled(canEdit && sheet_.safes().has_value() && *sheet_.safes() != heard());
}
