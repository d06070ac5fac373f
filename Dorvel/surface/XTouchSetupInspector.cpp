// The X-Touch tab's editor of the picked control: the labels the picture
// shows, the inspector beside the picture and the editor of one binding.
#include "surface/XTouchSetupTab.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/shared/DorToggleFace.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "surface/XTouchController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using Part = XTouchPicturePart;

QLabel* xtInspectorText(double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text keeps characters such as "<" in a name from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ControlFonts::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A box that runs its `follow` whenever something it read there changed.
class XTouchFollowingBox : public QWidget {
public:
    explicit XTouchFollowingBox(QWidget* parent = nullptr) : QWidget(parent) {}

    void follow(std::function<void()> update)
    {
        // Runs at once, so the box has its first state before it is shown and its reads are noted
        // from the start. What the update uses must exist by then.
        update_ = std::move(update);
        run();
    }

private:
    void run()
    {
        // The scope has to be open before update_ is called, because only what is read inside it
        // can bring about the next run. A value read outside and captured would go stale.
        ObservationScope scope(tracker_);
        if (update_)
            update_();
    }

    std::function<void()> update_;
    // Declared after update_ and so destroyed before it. The box's child widgets go later still,
    // in QWidget's destructor, so a late change cannot run an update on rows already deleted.
    ObservationTracker tracker_{this, [this] { run(); }};
};

DorTypedSelect* xtBindingSelect(DorTypedSelect* select, const QString& name)
{
    select->setObjectName(name);
    select->setFaceHeight(28);
    select->setFontSize(12);
    // In the inspector's column a long choice gives way: its text is
    // fitted to the face and ends in an ellipsis.
    select->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    LayoutMarks::markElides(select);
    // Handing back the same pointer lets a select be created and styled in one expression.
    return select;
}

bool xtTargetShown(XTouchAction action)
{
    // Actions without a parameter get a target row only when they are named here; a new one that
    // acts on a channel has to be added.
    return action.usesParameter() || action == XTouchAction::mute || action == XTouchAction::solo
        || action == XTouchAction::select || action == XTouchAction::centerPan;
}

bool xtEqAction(XTouchAction action)
{
    return action == XTouchAction::eqFrequency || action == XTouchAction::eqGain || action == XTouchAction::eqQ;
}

} // namespace

QString XTouchSetupTab::controlLabel(const XTouchPicturePart& part) const
{
    const QString title = part.title();
    // Faders and layer keys have no binding to name, so their title is the whole label.
    if (!part.is(Part::Kind::knob) && !part.is(Part::Kind::button))
        return title;
    const XTouchLayout layout = activeLayout();
    // The layer or the control may lie outside what the layout holds, for instance when its lists
    // are shorter than the device. The label then falls back to the plain title.
    if (editLayer_ < 0 || editLayer_ >= layout.layers.size())
        return title;
    // Refers into the local copy of the layout, so it must not outlive this call.
    const XTouchLayer& layer = layout.layers.at(editLayer_);
    std::optional<XTouchAction> action;
    if (part.is(Part::Kind::knob) && part.n >= 0 && part.n < layer.knobs.size())
        action = layer.knobs.at(part.n).turn.action;
    else if (part.is(Part::Kind::button) && part.n >= 0 && part.n < layer.buttons.size())
        action = layer.buttons.at(part.n).action;
    if (!action)
        return title;
    return title + QStringLiteral(" · ") + L10n::display(action->title());
}

QList<std::pair<QString, QString>> XTouchSetupTab::targetOptions() const
{
    // The first text of each pair is what a binding stores, the second what the list shows. Bank
    // places are stored from 0 and shown from 1: k = 2 gives "bank:2", shown as number 3.
    QList<std::pair<QString, QString>> options{{QStringLiteral("selected"), L10n::text(QStringLiteral("현재 선택 채널"))}};
    for (int k = 0; k < 8; ++k)
        options.append({QStringLiteral("bank:") + QString::number(k), L10n::text(QStringLiteral("현재 뱅크 {0}번"), k + 1)});
    const MixerProfile& profile = m_.profile();
    const QString fixed = L10n::text(QStringLiteral(" 고정"));
    for (const Strip& strip : profile.allStrips())
        options.append({strip.base(), profile.label(strip) + fixed});
    return options;
}

QWidget* XTouchSetupTab::inspector()
{
    auto* box = new XTouchFollowingBox;
    box->setObjectName(QStringLiteral("xtouch-inspector"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A copy, so the box stays with the control it was built for. A new pick gets a new box from
    // showInspector().
    const Part part = selected_;
    // Captures by reference and is therefore only for use inside this function, unlike the
    // functions handed to the editors below.
    const auto twoTexts = [&](const QString& first, const QString& second) {
        QLabel* a = xtInspectorText(13, QFont::Normal, Theme::text, box);
        a->setText(first);
        QLabel* b = xtInspectorText(12, QFont::Normal, Theme::dim, box);
        b->setText(second);
        column->addWidget(a);
        column->addWidget(b);
    };
    switch (part.kind) {
    case Part::Kind::knob: {
        const int n = part.n;
        // A knob has separate bindings for turning and pushing, each with its own editor. The last
        // argument offers the turn editor the rotation actions and the push editor the press
        // actions.
        column->addWidget(bindingEditor(L10n::text(QStringLiteral("돌렸을 때")),
                                        edit<XTouchBinding>([this, n](XTouchLayout& l) -> XTouchBinding* {
                                            // The knob is fixed when the editor is built, but
                                            // editLayer_ is read at each call. The bounds are
                                            // checked each time because the layout may have
                                            // changed since; null stands for a binding that is not
                                            // there.
                                            if (editLayer_ < 0 || editLayer_ >= l.layers.size()
                                                || n >= l.layers[editLayer_].knobs.size())
                                                return nullptr;
                                            // Points into the layout passed in, so it is good only
                                            // while that layout is.
                                            return &l.layers[editLayer_].knobs[n].turn;
                                        }),
                                        true));
        column->addWidget(Card::divider(box));
        column->addWidget(bindingEditor(L10n::text(QStringLiteral("눌렀을 때")),
                                        edit<XTouchBinding>([this, n](XTouchLayout& l) -> XTouchBinding* {
                                            if (editLayer_ < 0 || editLayer_ >= l.layers.size()
                                                || n >= l.layers[editLayer_].knobs.size())
                                                return nullptr;
                                            // Same path as above but to the push binding, so the
                                            // two editors do not overwrite each other's settings.
                                            return &l.layers[editLayer_].knobs[n].push;
                                        }),
                                        false));
        break;
    }
    case Part::Kind::button: {
        const int n = part.n;
        column->addWidget(bindingEditor(L10n::text(QStringLiteral("눌렀을 때")),
                                        edit<XTouchBinding>([this, n](XTouchLayout& l) -> XTouchBinding* {
                                            if (editLayer_ < 0 || editLayer_ >= l.layers.size()
                                                || n >= l.layers[editLayer_].buttons.size())
                                                return nullptr;
                                            // A button holds a single binding directly, without
                                            // the turn and push pair of a knob.
                                            return &l.layers[editLayer_].buttons[n];
                                        }),
                                        false));
        break;
    }
    case Part::Kind::fader:
        // Faders and layer keys have nothing to assign here, so they get two lines of explanation
        // in place of an editor.
        twoTexts(part.n == 8 ? L10n::text(QStringLiteral("앱 오른쪽 마스터를 조절합니다."))
                             : L10n::text(QStringLiteral("현재 뱅크의 {0}번째 채널을 조절합니다."), part.n + 1),
                 L10n::text(QStringLiteral("Sends on Fader를 켜면 해당 센드 레벨을 따릅니다. 페이더 역할은 A/B에서 "
                                           "동일하게 유지됩니다.")));
        break;
    case Part::Kind::layer:
        twoTexts(L10n::text(QStringLiteral("레이어 {0}의 배치를 편집합니다."), part.n == 0 ? QStringLiteral("A") : QStringLiteral("B")),
                 L10n::text(QStringLiteral("장비도 바꾸려면 위의 ‘장비에 {0} 적용’을 누르세요."),
                            part.n == 0 ? QStringLiteral("A") : QStringLiteral("B")));
        break;
    }
    QLabel* hint = xtInspectorText(11.5, QFont::Normal, Theme::dim, box);
    hint->setObjectName(QStringLiteral("xtouch-mode-hint"));
    hint->setText(
        L10n::text(QStringLiteral("위의 ‘방식’을 ‘사용자 지정’으로 바꾸면 이 배치를 사용할 수 있습니다.")));
    column->addWidget(hint);
    // Shown only while the protocol mode is mc. The mode is read inside follow(), so the hint
    // comes and goes without a rebuild. The label already has the box as its parent, so showing it
    // does not open a window.
    box->follow([this, hint] { hint->setVisible(x_.protocolMode() == XTouchProtocol::mc); });
    return box;
}

QWidget* XTouchSetupTab::bindingEditor(const QString& title, Binding<XTouchBinding> binding, bool rotation)
{
    auto* box = new XTouchFollowingBox;
    box->setObjectName(QStringLiteral("xtouch-binding-editor"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    // The getters, setters and the follow function below all outlive this call and share this one
    // binding, which lives until the last of them is gone.
    auto b = std::make_shared<Binding<XTouchBinding>>(std::move(binding));
    // Each row writes its own field; the others go back as they were stored.
    const auto field = [b](auto change) {
        return [b, change](const auto& value) {
            // The binding is read again at the moment of writing, not when the row was built.
            // Choosing a new action and then a new target therefore keeps the new action, along
            // with the index and fine.
            XTouchBinding next = b->get();
            change(next, value);
            b->set(next);
        };
    };

    QLabel* heading = xtInspectorText(13, QFont::Bold, Theme::text, box);
    heading->setObjectName(QStringLiteral("binding-title"));
    heading->setText(title);
    column->addWidget(heading);

    using Action = XTouchAction::Value;
    QList<std::pair<Action, QString>> actions;
    // Turning and pressing allow different actions, and the list is settled here once for the
    // editor's lifetime.
    if (rotation) {
        for (const Action a : XTouchAction::rotations)
            actions.append({a, L10n::display(XTouchAction(a).title())});
    } else {
        for (const Action a : XTouchAction::presses)
            actions.append({a, L10n::display(XTouchAction(a).title())});
    }
    auto* action = xtBindingSelect(
        new DorTypedSelect(L10n::text(QStringLiteral("기능")), std::function<Action()>([b] { return Action(b->get().action); }),
                           std::function<void(const Action&)>(field([](XTouchBinding& x, const Action& v) { x.action = v; })),
                           actions, box),
        QStringLiteral("binding-action"));

    auto* target = xtBindingSelect(
        new DorTypedSelect(L10n::text(QStringLiteral("대상")), std::function<QString()>([b] { return b->get().target; }),
                           std::function<void(const QString&)>(
                               field([](XTouchBinding& x, const QString& v) { x.target = v; })),
                           QList<std::pair<QString, QString>>{}, box),
        QStringLiteral("binding-target"));

    QList<std::pair<int64_t, QString>> bands;
    // Six bands, stored from 0 to 5 and shown as 1 to 6.
    for (int k = 0; k < 6; ++k)
        bands.append({k, QString::number(k + 1)});
    auto* band = xtBindingSelect(
        new DorTypedSelect(L10n::text(QStringLiteral("EQ 밴드")), std::function<int64_t()>([b] { return b->get().index; }),
                           std::function<void(const int64_t&)>(
                               field([](XTouchBinding& x, const int64_t& v) { x.index = v; })),
                           bands, box),
        QStringLiteral("binding-band"));

    // Writes the same index field as the band row. An index of 2 means band 3 for an EQ action and
    // the third send for the send action, and the number stays as it is when the action changes.
    // The two rows are not shown together.
    auto* send = xtBindingSelect(
        new DorTypedSelect(L10n::text(QStringLiteral("센드")), std::function<int64_t()>([b] { return b->get().index; }),
                           std::function<void(const int64_t&)>(
                               field([](XTouchBinding& x, const int64_t& v) { x.index = v; })),
                           QList<std::pair<int64_t, QString>>{}, box),
        QStringLiteral("binding-send"));

    auto* fine = new DorToggleFace(L10n::text(QStringLiteral("천천히 조절")), [b] { return b->get().fine; }, 22, 11,
                                   false, box);
    fine->setObjectName(QStringLiteral("binding-fine"));
    connect(fine, &QAbstractButton::clicked, box, [b] {
        // Flips the stored value, not the face of the toggle, so a change made elsewhere is not
        // undone by the click.
        XTouchBinding next = b->get();
        next.fine = !next.fine;
        b->set(next);
    });

    // The casts give the list one element type; the loop could not deduce it from different
    // pointer types.
    for (QWidget* row : {static_cast<QWidget*>(action), static_cast<QWidget*>(target), static_cast<QWidget*>(band),
                         static_cast<QWidget*>(send), static_cast<QWidget*>(fine)})
        column->addWidget(row, 0, Qt::AlignLeft);

    // Taken by copy for the function below, which may run after selected_ has moved on to another
    // control.
    const Part part = selected_;
    // What the lists were last given. They are shared pointers because the function keeps them
    // from one run to the next and its own copies are const.
    auto shownTargets = std::make_shared<QList<std::pair<QString, QString>>>();
    auto shownSends = std::make_shared<QList<std::pair<int64_t, QString>>>();
    box->follow([=, this] {
        // Reading the binding inside follow() ties the rows to it, so a new action changes at once
        // which rows are visible.
        const XTouchBinding stored = b->get();
        const XTouchAction a = stored.action;

        target->setVisible(xtTargetShown(a));
        QList<std::pair<QString, QString>> targets = targetOptions();
        // A layout can name a channel this mixer does not have. The stored target is then added as
        // an extra option, so the list can show it and the binding is left as it was.
        if (std::none_of(targets.begin(), targets.end(), [&](const auto& o) { return o.first == stored.target; }))
            targets.append({stored.target, L10n::text(QStringLiteral("이 믹서에 없는 대상"))});
        // The function runs after any change it has read, so the options are replaced only when
        // they differ. The first run passes, since the list has at least the selected channel and
        // eight bank places.
        if (targets != *shownTargets) {
            *shownTargets = targets;
            target->setOptions<QString>(targets);
        }

        band->setVisible(xtEqAction(a));

        send->setVisible(a == XTouchAction::send);
        QList<std::pair<int64_t, QString>> sends;
        const std::vector<SendTarget> to = m_.profile().sendTargets();
        for (size_t k = 0; k < to.size(); ++k)
            sends.append({int64_t(k), to[k].label()});
        // With four sends a stored index of 5 gets an extra entry of value 5. With no sends at
        // all, any index falls in here, so the list is not empty even then.
        if (stored.index < 0 || stored.index >= int64_t(to.size()))
            sends.append({stored.index, L10n::text(QStringLiteral("이 믹서에 없는 센드"))});
        if (sends != *shownSends) {
            *shownSends = sends;
            send->setOptions<int64_t>(sends);
        }

        // Slow adjustment is offered only for turning a knob that sends relative steps. A knob
        // whose encoding is not known counts as absolute, which hides the toggle.
        const bool relativeKnob = part.is(Part::Kind::knob)
            && knobEncoding(part.n).value_or(XTouchEncoding::absolute) != XTouchEncoding::absolute;
        fine->setVisible(rotation && a.usesParameter() && relativeKnob);
    });
    // Has no parent yet; the inspector's column takes it over when it is added.
    return box;
}

void XTouchSetupTab::showInspector()
{
    // Everything the box fixes while it is built belongs in this key: the control, the layer and
    // the language of its texts. Changes to the binding itself are left out, as follow() brings
    // them into the existing box.
    const std::tuple<Part, int, int> key{selected_, editLayer_, int(L10n::language())};
    // Keeping the box when the key is equal means an open list or the focus in it is not lost to
    // an unrelated refresh.
    if (inspectorKey_ == key)
        return;
    inspectorKey_ = key;
    if (inspector_) {
        // Hidden at once because deleteLater() waits for the event loop, and the old box would
        // otherwise stand beside the new one until then. Deleting it directly could destroy a
        // widget whose own signal led here.
        inspector_->hide();
        inspector_->deleteLater();
    }
    inspector_ = inspector();
    // Adding it to the layout gives the new box its parent, and with that its owner.
    inspectorPlace_->addWidget(inspector_);
}
