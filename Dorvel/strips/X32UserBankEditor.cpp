/*
 * Edits one user bank through keys that hold no state of their own: each asks the model's banks
 * whether it is lit. A click runs toggle(), which changes a copy of the bank and passes it to
 * set(), and set() writes the full list of banks back to the model. check() rebuilds the key grids
 * when the profile or the language has changed, and on each run brings the count and the tips up
 * to date.
 */
#include "strips/X32UserBankEditor.h"

#include "controls/PlainLabel.h"
#include "controls/SectionTitle.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* label(const QString& text, qreal size, QFont::Weight weight, const QColor& colour)
{
    return PlainLabel::make(text, size, weight, colour);
}

bool contains(const std::vector<Strip>& list, const Strip& s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

} // namespace

std::vector<X32UserBankEditor::Section> X32UserBankEditor::sections(const MixerProfile& profile)
{
    using K = Strip::Kind;
    // The loops below fill these by position, so the order here and the indices 0 to 3 have to
    // change together.
    std::vector<Section> all {
        { QStringLiteral("Channels"), {} },
        { QStringLiteral("Aux In · FX Returns"), {} },
        { QStringLiteral("Mix Bus"), {} },
        { QStringLiteral("Matrix"), {} },
        { QStringLiteral("DCA"), profile.dcaStrips() },
    };
    for (const Strip& s : profile.inputs())
        all[s.is(K::ch) ? 0 : 1].strips.push_back(s);
    // A strip in this list that is neither a mix bus nor a matrix gets no key.
    for (const Strip& s : profile.busStrips()) {
        if (s.is(K::bus))
            all[2].strips.push_back(s);
        else if (s.is(K::mtx))
            all[3].strips.push_back(s);
    }
    std::vector<Section> out;
    for (Section& section : all) {
        if (!section.strips.empty())
            out.push_back(std::move(section));
    }
    return out;
}

X32UserBankEditor::X32UserBankEditor(MixerModel& model, int user, QWidget* parent)
    : QWidget(parent), model_(&model), user_(user), box_(new QVBoxLayout(this)), tracker_(this, [this] { check(); })
{
    setObjectName(QStringLiteral("X32UserBankEditor"));
    // The content is the panel's width; the inset lies around it.
    box_->setContentsMargins(inset, inset, inset, inset);
    box_->setSpacing(0);
    // 470 for the content and 16 at either side: 502.
    setFixedWidth(panelWidth + 2 * inset);
    check();
}

std::vector<Strip> X32UserBankEditor::bank()
{
    if (!model_)
        return {};
    const std::vector<std::vector<Strip>>& banks = model_->userBanks();
    // Users count from 1, so user 2 is banks[1]. A number below 1 or past the end gives an empty
    // bank.
    return user_ >= 1 && size_t(user_) <= banks.size() ? banks[size_t(user_ - 1)] : std::vector<Strip> {};
}

void X32UserBankEditor::set(std::vector<Strip> strips)
{
    if (!model_ || user_ < 1)
        return;
    std::vector<std::vector<Strip>> banks = model_->userBanks();
    // If the model holds no bank and user 2 is edited, the list grows to two and the first stays
    // empty.
    while (banks.size() < size_t(user_))
        banks.emplace_back();
    banks[size_t(user_ - 1)] = std::move(strips);
    model_->setUserBanks(std::move(banks));
}

void X32UserBankEditor::toggle(const Strip& strip)
{
    if (!model_)
        return;
    std::vector<Strip> picked = bank();
    // Removal takes out every copy of the strip, so one click turns the key off even if the stored
    // bank had it twice.
    if (contains(picked, strip))
        picked.erase(std::remove(picked.begin(), picked.end(), strip), picked.end());
    else
        picked.push_back(strip);
    // Console order, each strip once, only what this console has.
    std::vector<Strip> next;
    // Walking the profile's list rather than the picks settles both order and duplicates. A picked
    // strip the profile lacks is dropped from the bank by the next click on any key.
    for (const Strip& s : model_->profile().allStrips()) {
        if (contains(picked, s))
            next.push_back(s);
    }
    set(std::move(next));
}

LitKey* X32UserBankEditor::keyFor(const Strip& strip) const
{
    for (const auto& [s, key] : keys_) {
        if (s == strip)
            return key;
    }
    return nullptr;
}

QString X32UserBankEditor::countText() const
{
    return count_ ? count_->text() : QString();
}

void X32UserBankEditor::check()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    // This scope stays open to the end, so the bank and the display names read below are observed
    // as well as the shape.
    ObservationScope scope(tracker_);
    const Shape shape { m.profile(), L10n::language() };
    if (!shape_ || !(*shape_ == shape)) {
        shape_ = shape;
        // Has to come before the lines below: it creates count_ and fills keys_, which they use.
        rebuild();
    }
    // The count and the key help follow the bank and the names.
    std::vector<Strip> distinct;
    // A stored bank may repeat a strip, and set() does not filter; a bank of three entries with
    // two alike counts as 2.
    for (const Strip& s : bank()) {
        if (!contains(distinct, s))
            distinct.push_back(s);
    }
    count_->setText(L10n::text(QStringLiteral("{0}개"), int(distinct.size())));
    for (const auto& [strip, key] : keys_) {
        if (!key)
            continue;
        const QString name = m.displayName(strip);
        // A strip without a name shows its label from the profile.
        key->setToolTip(PlainTip::of(name.isEmpty() ? m.profile().label(strip) : name));
    }
}

void X32UserBankEditor::rebuild()
{
    MixerModel& m = *model_;
    const MixerProfile& profile = m.profile();
    if (body_) {
        box_->removeWidget(body_);
        // The count label, the clear button and the keys go with the body, so count_, clear_ and
        // keys_ are all set anew below.
        delete body_;
    }
    keys_.clear();
    body_ = new QWidget(this);
    body_->setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(label(L10n::text(QStringLiteral("User {0} 뱅크 고르기"), user_), 15, QFont::Bold, Theme::text));
    count_ = label(QString(), 12, QFont::Normal, Theme::dim);
    header->addWidget(count_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    clear_ = new QPushButton(L10n::text(QStringLiteral("비우기")));
    auto* look = new DorButtonStyle;
    // setStyle() does not take ownership; as a child of the button the style is deleted with it.
    look->setParent(clear_);
    clear_->setStyle(look);
    connect(clear_, &QPushButton::clicked, this, [this] { set({}); });
    header->addWidget(clear_);
    column->addLayout(header);

    QPointer<MixerModel> model = model_;
    const int user = user_;
    for (const Section& section : sections(profile)) {
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        block->addWidget(new SectionTitle(section.title));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(4);
        grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        for (size_t k = 0; k < section.strips.size(); ++k) {
            const Strip strip = section.strips[k];
            // The lambda looks the bank up at each call, with the same bounds as bank(), and
            // captures the model and the number rather than the editor.
            auto* key = new LitKey(profile.label(strip), std::function<bool()>([model, user, strip] {
                                       if (!model)
                                           return false;
                                       const auto& banks = model->userBanks();
                                       return user >= 1 && size_t(user) <= banks.size()
                                              && contains(banks[size_t(user - 1)], strip);
                                   }),
                                   LitKey::amber, 24, 10.5, 1, 0);
            // Eight keys of 52 and seven gaps of 4 make 444, which fits the content width of 470.
            key->setFixedWidth(keyWidth);
            connect(key, &QAbstractButton::clicked, this, [this, strip] { toggle(strip); });
            // With eight columns, k = 10 goes to row 1, column 2.
            grid->addWidget(key, int(k) / gridColumns, int(k) % gridColumns);
            keys_.emplace_back(strip, key);
        }
        block->addLayout(grid);
        column->addLayout(block);
    }

    auto* note = label(L10n::text(QStringLiteral("이 컴퓨터에만 저장됩니다 (믹서에는 User 뱅크 주소가 없음).")), 11.5,
                       QFont::Normal, Theme::dim);
    note->setWordWrap(true);
    column->addWidget(note);
    box_->addWidget(body_);
}

void X32UserBankEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Fills the inset too, which body_ does not cover.
    p.fillRect(rect(), Theme::bg);
}
