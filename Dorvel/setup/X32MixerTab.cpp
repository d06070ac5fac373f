/*
 * Lays out the mixer tab for X32 consoles as two cards, the clock, mutes and links on the left and
 * the console preferences on the right. Each control is built on the model and one console
 * address. The sample rate alone goes through ask_, with a question, before it is changed. The
 * whole tab is built once in the constructor from the model's profile, and links() and pairs()
 * turn that profile's channel counts into grids of link keys.
 */
#include "setup/X32MixerTab.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "setup/AudioMidiTab.h"
#include "setup/PrefChoice.h"
#include "setup/PrefMenu.h"
#include "setup/PrefToggle.h"
#include "setup/SetupSection.h"
#include "tools/LiveText.h"
#include "tools/ToolLayout.h"
#include "x32/X32Tools.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The profile is read here and not again, so the link keys fit the console known at this moment.
// Controls and the note at the bottom keep using the model, which must outlive the tab.
X32MixerTab::X32MixerTab(MixerModel& model, PrefAsk::Confirmer confirmer, QWidget* parent)
    : QWidget(parent)
    , ask_(model, std::move(confirmer))
{
    namespace P = X32::Prefs;
    setObjectName(QStringLiteral("X32MixerTab"));
    auto* cards = new QHBoxLayout(this);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    auto* left = new Card(16, this);
    left->setObjectName(QStringLiteral("X32MixerLinkCard"));
    left->setFixedWidth(520);
    left->column()->setSpacing(14);
    auto* right = new Card(16, this);
    right->setObjectName(QStringLiteral("X32MixerConsoleCard"));
    right->column()->setSpacing(14);
    cards->addWidget(left, 0);
    cards->addWidget(right, 1);
    const LitKey::Glow& amber = LitKey::amber;

    // Given a callback, this choice hands the picked index to ask_ together with the question for
    // that rate. Capturing this is sound because the choice sits inside the tab and goes with it.
    auto* rate = new PrefChoice(model, P::clockRate(), P::clockRates(),
                                [this](int i) { ask_.request(P::clockRate(), i, clockQuestion(i)); });
    left->column()->addWidget(SetupSection::section(
        QStringLiteral("Clock"), L10n::text(QStringLiteral("샘플레이트 · 클럭 — 바꾸면 소리가 잠깐 끊길 수 있음")),
        ToolLayout::row({ ToolLayout::fixedWidth(rate, 150), new PrefMenu(model, P::clockSource(), P::clockSources(), 130) },
                        14)));
    left->column()->addWidget(SetupSection::section(
        QStringLiteral("Mute System"), QString(),
        ToolLayout::row({ new PrefToggle(model, QStringLiteral("Hard Mutes"), P::hardMute(), amber),
                          new PrefToggle(model, QStringLiteral("DCA Groups"), P::dcaMute(), amber),
                          ToolLayout::fixedWidth(new PrefChoice(model, P::invertMutes(), P::muteModes()), 130) },
                        6)));
    // One key for each label and address that linkCfg() lists, so an entry added there appears
    // here without further work.
    QList<QWidget*> linkPrefs;
    for (const auto& [label, address] : P::linkCfg())
        linkPrefs << new PrefToggle(model, label, address, amber);
    left->column()->addWidget(SetupSection::section(
        QStringLiteral("Link Preferences"), L10n::text(QStringLiteral("스테레오 링크된 짝이 함께 움직일 것 (/config/linkcfg)")),
        ToolLayout::row(linkPrefs, 6)));
    const MixerProfile& profile = model.profile();
    left->column()->addWidget(SetupSection::section(QStringLiteral("Channel Link"), QStringLiteral("/config/chlink"),
                                                    links(model, QString(), profile.chLinkPairs(), QStringLiteral("chlink"))));
    // The channel keys above have no title in front of the pair; these four kinds share one
    // section, so each carries its own, as in "AUX 1-2".
    QWidget* others = ToolLayout::column(
        { links(model, QStringLiteral("AUX "), pairs(profile.auxInputs), QStringLiteral("auxlink")),
          links(model, QStringLiteral("FX "), pairs(profile.fxReturns), QStringLiteral("fxlink")),
          links(model, QStringLiteral("BUS "), profile.busLinkPairs(), QStringLiteral("buslink")),
          links(model, QStringLiteral("MTX "), pairs(profile.matrices), QStringLiteral("mtxlink")) },
        4);
    // Gives the four grids one minimum width, however many keys each holds. 488 is the card's 520
    // less twice the 16 passed to Card, so a change to either number has to be carried over. The
    // search is by the name links() sets and looks at direct children only.
    for (QWidget* grid : others->findChildren<QWidget*>(QStringLiteral("X32LinkGrid"), Qt::FindDirectChildrenOnly))
        grid->setMinimumWidth(488);
    left->column()->addWidget(SetupSection::section(QStringLiteral("Aux · FX · Bus · Matrix Link"), QString(), others));
    left->column()->addStretch(1);

    // Label and address side by side; the order here is the order in which the grid below receives
    // the keys.
    const std::pair<const char*, QString> switches[] = {
        { "Confirm General", P::confirmGeneral() },   { "Confirm Overwrite", P::confirmOverwrite() },
        { "Confirm Scene Load", P::confirmSceneLoad() }, { "Scene Advance", P::sceneAdvance() },
        { "Select follows Bank", P::selFollowsBank() }, { "Auto Select", P::autoSel() },
        { "Safe Master Levels", P::safeMaster() },     { "View Returns", P::viewRtn() },
    };
    QList<QWidget*> console;
    for (const auto& [title, address] : switches)
        console << new PrefToggle(model, QString::fromLatin1(title), address, amber);
    right->column()->addWidget(SetupSection::section(QStringLiteral("Console"),
                                                     L10n::text(QStringLiteral("콘솔 화면 동작 (/-prefs)")),
                                                     ToolLayout::grid(console, 2, 6, 6)));
    right->column()->addWidget(SetupSection::section(QStringLiteral("Show Control"),
                                                     L10n::text(QStringLiteral("Scene 화면이 다루는 것")),
                                                     new PrefChoice(model, P::showControl(), P::showControls())));
    right->column()->addWidget(SetupSection::section(
        QStringLiteral("Recorder Control"), L10n::text(QStringLiteral("USB · X-LIVE 카드")),
        ToolLayout::fixedWidth(new PrefChoice(model, P::recControl(), P::recControls()), 200)));
    // Takes up the spare height, so the sections stay at the top and the unread note sits at the
    // foot of the card.
    right->column()->addStretch(1);
    // Layout: the grid and the show-control choice take the card's width.
    for (QWidget* block : right->findChildren<QWidget*>(QStringLiteral("SetupSection"), Qt::FindDirectChildrenOnly))
        block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Counts the listed preferences the model does not know yet: each unknown address adds 1 and
    // each known one 0. The wording comes from AudioMidiTab, so both mixer tabs phrase the count
    // alike. The model is captured as a plain pointer by value, not as a reference to the
    // constructor's parameter.
    auto* unread = new LiveText([m = &model] {
        int missing = 0;
        for (const QString& a : P::all())
            missing += !m->known(a);
        return AudioMidiTab::unreadNote(missing);
    });
    unread->setObjectName(QStringLiteral("X32MixerUnread"));
    unread->setWordWrap(true);
    unread->setToolTip(L10n::text(QStringLiteral("세는 값: /-prefs/… 환경설정, /config/linkcfg, /config/mono — "
                                                 "링크 짝(/config/…link)은 세지 않음")));
    unread->setFont(ControlFonts::font(12));
    QPalette dim = unread->palette();
    dim.setColor(QPalette::WindowText, Theme::detail::white(0.55));
    unread->setPalette(dim);
    right->column()->addWidget(unread);
}

// Pairs neighbours from 1 up to n: 6 gives "1-2", "3-4" and "5-6". An odd last one has no partner
// and is left out, so 5 gives two pairs, and 0 or 1 gives an empty list.
QStringList X32MixerTab::pairs(int n)
{
    QStringList out;
    for (int k = 1; k + 1 <= n; k += 2)
        out << QString::number(k) + QLatin1Char('-') + QString::number(k + 1);
    return out;
}

// Each pair's text serves twice, as the key's label and as the last part of its address. With the
// title "AUX " and the prefix "auxlink", the pair "1-2" is shown as "AUX 1-2" and stands for
// /config/auxlink/1-2. The pairs must therefore be spelled as the address needs them, not as would
// read best.
QWidget* X32MixerTab::links(MixerModel& model, const QString& title, const QStringList& pairs, const QString& prefix)
{
    QList<QWidget*> keys;
    for (const QString& p : pairs)
        keys << new PrefToggle(model, title + p, QStringLiteral("/config/") + prefix + QLatin1Char('/') + p,
                               LitKey::amber, 24, 10.5);
    QWidget* grid = ToolLayout::grid(keys, 8, 3, 3);
    // The constructor finds the grids again by this name to set their width, so the two places
    // must agree.
    grid->setObjectName(QStringLiteral("X32LinkGrid"));
    return grid;
}

// The index counts into clockRates(), the same list the choice is built from, so the question
// names the rate that was picked.
QString X32MixerTab::clockQuestion(int index)
{
    return L10n::text(QStringLiteral("샘플레이트를 {0} 로 바꿀까요? 소리가 잠깐 끊길 수 있음."),
                      X32::Prefs::clockRates().value(index));
}
