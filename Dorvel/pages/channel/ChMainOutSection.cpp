/*
 * Builds the card with a strip's main assignment, pan, automix, DCA and mute group blocks, and
 * keeps its group keys in step with the model. refresh() works out which blocks apply, calls
 * build() when the resulting Shape differs from the last one, then reads the pan, automix group
 * and group masks from the model and sets texts, lit states and opacity. Clicks go the other way:
 * clickAutomix() and clickGroup() write a new value computed from what the last refresh() stored,
 * and leave the lighting to the next refresh(). The assign keys and the pan control are handed
 * their addresses and are not updated here.
 */
#include "pages/channel/ChMainOutSection.h"

#include "console/MixerProfile.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/ValueText.h"
#include "controls/channel/ChCard.h"
#include "controls/channel/ChCircle.h"
#include "controls/channel/ChPanBowtie.h"
#include "controls/channel/ChSquareToggle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "strips/GroupMask.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Kind = Strip::Kind;

// The label has no parent until the layout that holds it is installed on a widget.
QLabel* mainOutLabel(const QString& text, double size, QFont::Weight weight, double alpha, bool digits = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(size, weight, digits));
    QColor ink = Theme::text;
    // Scales the opacity the theme colour already has instead of replacing it.
    ink.setAlphaF(ink.alphaF() * float(alpha));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    return label;
}

QLabel* mainOutTitle(const QString& text)
{
    return mainOutLabel(text, 13, QFont::DemiBold, 0.8);
}

// A row of widgets centred across the card.
QHBoxLayout* mainOutCentred(const std::vector<QWidget*>& widgets, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch(1);
    for (QWidget* w : widgets)
        row->addWidget(w, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}

// A gap of at least `least` points that shares the card's spare height with
// the others, so the blocks spread over the card.
void mainOutSpacer(QVBoxLayout* column, int least)
{
    column->addSpacerItem(new QSpacerItem(0, least, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace

ChMainOutSection::ChMainOutSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent)
    : ChSection(model, strip, lay, parent)
{
    sync();
}

// The braces fill the flags by position, so the order of the fields in Blocks matters here. A bus
// has the assign block on an X32 alone, and the main LR strip has just the pan block, titled
// "Balance".
ChMainOutSection::Blocks ChMainOutSection::blocks(const Strip& strip, const MixerProfile& profile)
{
    switch (strip.kind()) {
    case Kind::ch: return { true, true, profile.hasAutomix(strip), true, true };
    case Kind::fxrtn:
    case Kind::auxin:
    case Kind::aux: return { true, true, false, true, true };
    case Kind::bus: return { profile.isX32(), true, false, true, true };
    case Kind::fxsend: return { false, false, false, true, true };
    case Kind::lr: return { false, true, false, false, false };
    case Kind::dca:
    case Kind::mtx:
    case Kind::mono: return {};
    }
    return {};
}

// Goes by the same strip kinds as the assign block in blocks(), including the bus that qualifies
// on an X32 alone; a mixer without a mono bus answers no before the kind is looked at.
bool ChMainOutSection::hasMono(const Strip& strip, const MixerProfile& profile)
{
    if (!profile.hasMono)
        return false;
    switch (strip.kind()) {
    case Kind::ch:
    case Kind::fxrtn:
    case Kind::auxin:
    case Kind::aux: return true;
    case Kind::bus: return profile.isX32();
    default: return false;
    }
}

bool ChMainOutSection::hasMono() const
{
    return hasMono(strip(), model().profile());
}

int ChMainOutSection::muteKeysPerRow(int groups, double inner)
{
    // Six keys of 26 with five gaps of 5 need 6 * 26 + 25 = 181, so a narrower card wraps to rows
    // of three. Five groups use the same limit although they need 150. The result is at least 1,
    // because build() steps its loop by it.
    return groups >= 5 && inner < 181 ? 3 : std::max(groups, 1);
}

int ChMainOutSection::automixNext(int current, int g)
{
    // A strip is in one automix group at most: clicking the lit key gives 0, which is no group,
    // and clicking the other key replaces the current one. With Y (2) set, X gives 1 and Y gives
    // 0.
    return current == g ? 0 : g;
}

void ChMainOutSection::refresh()
{
    MixerModel& m = model();
    const MixerProfile& profile = m.profile();
    Shape s;
    s.strip = strip();
    s.lay = lay();
    s.blocks = blocks(strip(), profile);
    s.mono = s.blocks.assign && hasMono(strip(), profile);
    s.dcas = profile.dcas;
    s.muteGroups = profile.muteGroups;
    // Comes before the value updates below, which work on the keys that build() has just created.
    if (!built_ || *built_ != s)
        build(s);

    const QString base = strip().base();
    // The pointers and vectors filled by build() double as the test for whether a block is on the
    // card.
    if (panValue_) {
        const QString pan = base + QStringLiteral("/mix/pan");
        panValue_->setText(m.known(pan) ? ValueText::of(pan, m.f(pan), profile) : L10n::text(QStringLiteral("대기")));
    }
    if (!automix_.empty()) {
        const QString address = base + QStringLiteral("/automix/group");
        const bool known = m.known(address);
        // An unknown group is taken as 0, so neither key is lit, and the opacity of 0.45 tells it
        // apart from a known "no group". Key k stands for group k + 1.
        group_ = known ? m.i(address) : 0;
        for (size_t k = 0; k < automix_.size(); ++k) {
            automix_[k]->setLit(group_ == int(k) + 1);
            automix_[k]->setOpacity(known ? 1.0 : 0.45);
        }
    }
    if (!dcas_.empty()) {
        const QString address = base + QStringLiteral("/grp/dca");
        const bool known = m.known(address);
        // Kept as a member because clickGroup() flips one bit of this very mask; bit k belongs to
        // the key numbered k + 1.
        dcaMask_ = GroupMask::read(m, address);
        for (size_t k = 0; k < dcas_.size(); ++k) {
            dcas_[k]->setLit(GroupMask::has(dcaMask_, int(k)));
            dcas_[k]->setOpacity(known ? 1.0 : 0.45);
        }
    }
    if (!mutes_.empty()) {
        const QString address = base + QStringLiteral("/grp/mute");
        const bool known = m.known(address);
        muteMask_ = GroupMask::read(m, address);
        for (size_t k = 0; k < mutes_.size(); ++k) {
            mutes_[k]->setLit(GroupMask::has(muteMask_, int(k)));
            mutes_[k]->setFaceOpacity(known ? 1.0 : 0.45);
        }
    }
}

void ChMainOutSection::clickAutomix(int g)
{
    const QString address = strip().base() + QStringLiteral("/automix/group");
    // The write is tried first, and the tip appears on the clicked key if it is refused. The
    // bounds on g guard the index into automix_.
    if (!model().programmaticWrite(address, OSC::Arg::i(automixNext(group_, g))) && g >= 1
        && size_t(g) <= automix_.size())
        EditRefusalTip::tell(automix_[size_t(g - 1)], model());
}

void ChMainOutSection::clickGroup(bool dca, int n)
{
    const QString address = strip().base() + (dca ? QStringLiteral("/grp/dca") : QStringLiteral("/grp/mute"));
    // n counts from 1 while mask bits count from 0. The whole mask is written with one bit
    // flipped, so the strip's other groups carry over from the last refresh(). The test on n comes
    // after the write and guards the indexing below.
    if (GroupMask::writeFlipped(model(), address, dca ? dcaMask_ : muteMask_, n - 1) || n < 1)
        return;
    QWidget* key = nullptr;
    if (dca && size_t(n) <= dcas_.size())
        key = dcas_[size_t(n - 1)];
    else if (!dca && size_t(n) <= mutes_.size())
        key = mutes_[size_t(n - 1)];
    EditRefusalTip::tell(key, model());
}

void ChMainOutSection::build(const Shape& s)
{
    built_ = s;
    MixerModel& m = model();
    const QString base = s.strip.base();
    const bool small = compact(s.lay);
    auto* card = new ChCard(m, QStringLiteral("Main Out"), Page::main, s.lay.pad);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, small ? 0 : 4, 0, 0);
    column->setSpacing(0);
    // Everything that refers to the previous card is dropped before new blocks are made. A block
    // the new Shape leaves out then stays null or empty, and refresh() skips it instead of
    // reaching for old widgets.
    lr_ = mono_ = nullptr;
    panTitle_ = panValue_ = nullptr;
    bowtie_ = nullptr;
    automixRow_ = nullptr;
    automix_.clear();
    dcas_.clear();
    mutes_.clear();
    muteRows_.clear();
    dcaRows_.clear();

    if (s.blocks.assign) {
        const int keyH = small ? 22 : 26;
        lr_ = new ChSquareToggle(m, base + QStringLiteral("/mix/lr"), { QStringLiteral("LR"), {}, false },
                                 QColor::fromRgbF(1.0f, 0.5f, 0.25f), 36, keyH);
        column->addLayout(mainOutCentred({ lr_, mainOutLabel(QStringLiteral("Main Stereo"), 13, QFont::Medium, 0.85) }, 8));
        if (s.mono) {
            mono_ = new ChSquareToggle(m, base + QStringLiteral("/mix/mono"), { QStringLiteral("M/C"), {}, false },
                                       Theme::accent, 36, keyH);
            column->addSpacing(4);
            column->addLayout(
                mainOutCentred({ mono_, mainOutLabel(QStringLiteral("Mono/Center"), 13, QFont::Medium, 0.85) }, 8));
        }
        mainOutSpacer(column, small ? 2 : 6);
    }

    if (s.blocks.pan) {
        panTitle_ = mainOutTitle(s.strip.is(Kind::lr) ? QStringLiteral("Balance") : QStringLiteral("Panorama"));
        // Starts out empty; refresh() fills in the text right after build() returns.
        panValue_ = mainOutLabel(QString(), 13.5, QFont::DemiBold, 1, true);
        column->addLayout(mainOutCentred({ panTitle_, panValue_ }, 6));
        column->addSpacing(4);
        bowtie_ = new ChPanBowtie(m, base + QStringLiteral("/mix/pan"));
        // Leaves 8 on each side until the cap: an inner width of 160 gives 144, and from 186 on it
        // stays at 170.
        bowtie_->setFixedSize(int(std::lround(std::min(s.lay.inner - 16, 170.0))), small ? 24 : 38);
        column->addLayout(mainOutCentred({ bowtie_ }, 0));
        mainOutSpacer(column, small ? 2 : 6);
    }

    if (s.blocks.automix) {
        const double d = small ? 24 : 30;
        automixRow_ = new QWidget;
        std::vector<QWidget*> circles;
        // Group numbers double as positions: the key for group g has to be at automix_[g - 1],
        // which refresh() and clickAutomix() rely on. g is captured by value because the loop
        // variable is gone by the time of a click.
        for (int g : { 1, 2 }) {
            auto* circle = new ChCircle(g == 1 ? QStringLiteral("X") : QStringLiteral("Y"), false, Theme::accent, d,
                                        [this, g] { clickAutomix(g); });
            automix_.push_back(circle);
            circles.push_back(circle);
        }
        auto* circleLine = mainOutCentred(circles, 14);
        circleLine->setContentsMargins(0, 0, 0, 0);
        automixRow_->setLayout(circleLine);
        QLabel* title = mainOutTitle(QStringLiteral("Auto Mix"));
        // A compact card saves height by putting title and circles on one line; otherwise the
        // title sits above them.
        if (small) {
            column->addLayout(mainOutCentred({ title, automixRow_ }, 10));
            mainOutSpacer(column, 2);
        } else {
            column->addLayout(mainOutCentred({ title }, 0));
            column->addSpacing(4);
            column->addWidget(automixRow_);
            mainOutSpacer(column, 6);
        }
    }

    if (s.blocks.dca) {
        column->addLayout(mainOutCentred({ mainOutTitle(QStringLiteral("DCA Groups")) }, 0));
        column->addSpacing(4);
        // More than four DCAs need a second row, so the circles shrink to 24 even on a roomy card.
        const double d = small || s.dcas > 4 ? 24 : 30;
        // Rows of four, the last one taking what is left: eight DCAs give 4 and 4, six give 4 and
        // 2. Keys are added in number order, so dcas_[n - 1] is the key of DCA n.
        for (int start = 0; start < s.dcas; start += 4) {
            if (start > 0)
                column->addSpacing(s.dcas > 4 ? 4 : 6);
            std::vector<QWidget*> row;
            for (int n = start + 1; n <= std::min(start + 4, s.dcas); ++n) {
                auto* circle = new ChCircle(QString::number(n), false, Theme::solo, d, [this, n] { clickGroup(true, n); });
                dcas_.push_back(circle);
                row.push_back(circle);
            }
            dcaRows_.push_back(int(row.size()));
            column->addLayout(mainOutCentred(row, 8));
        }
        mainOutSpacer(column, small ? 2 : 6);
    }

    if (s.blocks.mute) {
        column->addLayout(mainOutCentred({ mainOutTitle(QStringLiteral("Mute Groups")) }, 0));
        column->addSpacing(4);
        const bool tight = small || s.muteGroups > 4;
        const int keyW = tight ? 26 : 30;
        const int keyH = tight ? 23 : 28;
        // With six groups and an inner width of 170 this is 3, giving keys 1 to 3 and 4 to 6; at
        // 181 or more all six share one row.
        const int perRow = muteKeysPerRow(s.muteGroups, s.lay.inner);
        for (int start = 0; start < s.muteGroups; start += perRow) {
            if (start > 0)
                column->addSpacing(5);
            std::vector<QWidget*> row;
            for (int n = start + 1; n <= std::min(start + perRow, s.muteGroups); ++n) {
                // The state callback is left empty because refresh() sets the lit state from the
                // mute mask.
                auto* key = new LitKey(QString::number(n), std::function<bool()>(), LitKey::red, keyH, 13, 1.0, 4);
                key->setFixedSize(keyW, keyH);
                connect(key, &QAbstractButton::clicked, this, [this, n] { clickGroup(false, n); });
                mutes_.push_back(key);
                row.push_back(key);
            }
            muteRows_.push_back(int(row.size()));
            // The gap of 5 and the key width of 26 are what the limit of 181 in muteKeysPerRow()
            // is made of; change them together.
            column->addLayout(mainOutCentred(row, s.muteGroups > 4 ? 5 : 8));
        }
    }
    // Also takes a share of the spare height, so the last block is not pushed against the lower
    // edge.
    mainOutSpacer(column, 0);
    card->content()->addLayout(column, 1);
    setCard(card);
}
