/*
 * Builds sixteen rows of speaker settings, in which the choices of the last menu depend on the
 * speaker value of the same row. Each row hands the model and its output number to an IQModelSlot,
 * which reads the speaker address under a tracker, looks up the list through modelsFor() and
 * replaces its child widget when the list changes. The other three menus take the same choices in
 * every row.
 */
#include "inout/X32IQSetup.h"

#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "observation/Observation.h"
#include "tools/EnumMenu.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"
#include "x32/X32Routing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The sound-model slot of one output: a menu of the models of the speaker
// set now, or "대기" while there are none. Built again when the speaker
// changes.
class IQModelSlot final : public QWidget {
public:
    IQModelSlot(MixerModel& model, int output)
        : model_(&model)
        , output_(output)
    {
        setFixedWidth(104);
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(0, 0, 0, 0);
        refresh();
    }

private:
    void refresh()
    {
        if (!model_)
            return;
        QStringList models;
        {
            // The scope ends before any widget is built, so that reads made while a menu is
            // constructed do not become triggers of this slot.
            ObservationScope scope(watch_);
            const ParamBox::Value& v = model_->box(X32::IQ::address(output_, QStringLiteral("speaker"))).v();
            models = X32IQSetup::modelsFor(v ? v->asInt() : std::nullopt);
        }
        // models_ starts empty, so the test for shown_ is what lets the first run build the
        // waiting label. After that, a change between speakers with equal lists keeps the same
        // widget.
        if (shown_ && models == models_)
            return;
        models_ = models;
        delete shown_;
        if (models.isEmpty()) {
            shown_ = InOutParts::label(L10n::text(QStringLiteral("대기")), 11.5, QFont::Normal, Theme::faint, 104);
        } else {
            shown_ = new EnumMenu(*model_, X32::IQ::address(output_, QStringLiteral("model")), models, 104);
        }
        row_->addWidget(shown_);
    }

    QPointer<MixerModel> model_;
    int output_;
    QHBoxLayout* row_;
    QPointer<QWidget> shown_;
    QStringList models_;
    // Being initialised with the members, it is ready when the constructor body runs refresh() for
    // the first time.
    ObservationTracker watch_ { this, [this] { refresh(); } };
};

} // namespace

X32IQSetup::X32IQSetup(MixerModel& model, QWidget* parent)
    : QScrollArea(parent)
{
    QVBoxLayout* column = InOutParts::sheetColumn(this, 12);

    QGridLayout* grid = InOutParts::grid(2, 10, 6);
    for (int n = 1; n <= 16; ++n) {
        auto* row = new ToolRow;
        TestMark::set(row, { QStringLiteral("iq-row:") + QString::number(n) });
        row->add(InOutParts::label(QStringLiteral("P16 %1").arg(n), 12.5, QFont::Bold, Theme::text, 56,
                                   Qt::AlignLeft | Qt::AlignVCenter, true));
        row->add(new EnumMenu(model, X32::IQ::address(n, QStringLiteral("group")), X32::IQ::groups(), 66));
        row->add(new EnumMenu(model, X32::IQ::address(n, QStringLiteral("speaker")), X32::IQ::speakers(), 86));
        row->add(new EnumMenu(model, X32::IQ::address(n, QStringLiteral("eq")), X32::IQ::eqs(), 92));
        row->add(new IQModelSlot(model, n));
        InOutParts::place(grid, 2, n - 1, row);
    }
    column->addLayout(grid);
    column->addWidget(new UnknownNote(
        L10n::text(QStringLiteral("Ultranet 에 붙은 Turbosound iQ 스피커 설정 (묶음 A · B · 종류 · EQ · 소리 모델). iQ 가 없으면 none 그대로 둡니다.")),
        L10n::text(QStringLiteral("/outputs/p16/NN/iQ/group (OFF · A · B) · speaker (none · iQ8 … iQ18B) · eq (Linear · Live · "
                                  "Speech · Playback · User) · model (종류마다 목록)"))));
}

QStringList X32IQSetup::modelsFor(std::optional<int64_t> speaker)
{
    const std::vector<QStringList>& models = X32::IQ::models();
    // An unread value counts as 0 and gets the first list. The range is checked while the number
    // is still signed, since -1 cast to size_t would be a huge index.
    const int64_t s = speaker.value_or(0);
    if (s < 0 || s >= int64_t(models.size()))
        return {};
    return models[size_t(s)];
}
