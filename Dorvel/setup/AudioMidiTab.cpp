/*
 * Lays out the setup page for clock, link, mute, USB and MIDI preferences as two cards, built once
 * in the constructor. Clock rate and USB mode changes go through ask_ together with a question,
 * while a MIDI key writes the shared bit mask to the model directly. The toggles are handed the
 * model and an address of their own. What shows whether values have arrived, the note at the
 * bottom and the fading of the MIDI grid, asks the model through small functions instead of
 * keeping a copy.
 */
#include "setup/AudioMidiTab.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "setup/PrefChoice.h"
#include "setup/PrefToggle.h"
#include "setup/SetupSection.h"
#include "tools/LiveText.h"
#include "tools/ToolLayout.h"
#include "xair/XR18Prefs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The MIDI switches' labels, bit 0 first; the pass-through bit is drawn
// with an arrow.
QStringList audioMidiBitLabels()
{
    // A label's place in the list is its bit number in midiGrid, so entries may be renamed here
    // but not moved or removed.
    QStringList names = XR18Prefs::midiBits();
    // The arrow label goes to bit 6, which exists only in a list of seven or more; a shorter one
    // passes unchanged.
    if (names.size() >= 7)
        names[6] = QStringLiteral("USB ↔ DIN");
    return names;
}

QWidget* audioMidiToggleRow(const QList<QWidget*>& keys, int spacing)
{
    return ToolLayout::row(keys, spacing);
}

} // namespace

// The model must outlive the tab: the note and the MIDI keys hold a plain pointer to it.
AudioMidiTab::AudioMidiTab(MixerModel& model, PrefAsk::Confirmer confirmer, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , ask_(model, std::move(confirmer))
{
    setObjectName(QStringLiteral("AudioMidiTab"));
    auto* cards = new QHBoxLayout(this);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);

    auto* first = new Card(16, this);
    first->setObjectName(QStringLiteral("AudioMidiClockCard"));
    first->setFixedWidth(470);
    first->column()->setSpacing(14);
    auto* second = new Card(16, this);
    second->setObjectName(QStringLiteral("AudioMidiConsoleCard"));
    second->column()->setSpacing(14);
    cards->addWidget(first);
    // The first card has a fixed width, so the stretch of 1 gives all spare width to this one.
    cards->addWidget(second, 1);

    const LitKey::Glow& amber = LitKey::amber;
    // The index `i` serves twice: it is the value requested for the address, and it picks the rate
    // named in the question. The order of clockRates must therefore match the console's numbering.
    auto* rate = new PrefChoice(model, XR18Prefs::clockRate(), XR18Prefs::clockRates(), [this](int i) {
        ask_.request(XR18Prefs::clockRate(), i, clockQuestion(i));
    });
    first->column()->addWidget(SetupSection::section(
        QStringLiteral("Clock Rate"), L10n::text(QStringLiteral("샘플레이트 — 바꾸면 소리가 잠깐 끊길 수 있음")), rate));
    first->column()->addWidget(SetupSection::section(
        QStringLiteral("Safe Levels"), QString(),
        new PrefToggle(model, QStringLiteral("Mute outputs at power cycle"), XR18Prefs::powerOnMute(), LitKey::red)));

    // counted walks the same linkCfg list, so a switch added there is both shown here and included
    // in the unread note.
    QList<QWidget*> links;
    for (const XR18Prefs::LinkSwitch& link : XR18Prefs::linkCfg())
        links << new PrefToggle(model, link.label, link.address, amber);
    first->column()->addWidget(SetupSection::section(QStringLiteral("Link Preferences"),
                                                     L10n::text(QStringLiteral("스테레오 링크된 짝이 함께 움직일 것")),
                                                     audioMidiToggleRow(links, 6)));

    // The pair's text is the label and also the end of the address: a pair "1-2" would give
    // /config/chlink/1-2. The profile must spell it the way the address does.
    QList<QWidget*> chLinks;
    for (const QString& pair : model.profile().chLinkPairs())
        chLinks << new PrefToggle(model, pair, QStringLiteral("/config/chlink/") + pair, amber, 26, 11);
    first->column()->addWidget(SetupSection::section(QStringLiteral("Channel Link"),
                                                     L10n::text(QStringLiteral("스테레오 짝 (/config/chlink)")),
                                                     audioMidiToggleRow(chLinks, 4)));
    // Here only the label gets the "BUS " prefix; the address takes the bare pair.
    QList<QWidget*> busLinks;
    for (const QString& pair : model.profile().busLinkPairs())
        busLinks << new PrefToggle(model, QStringLiteral("BUS ") + pair, QStringLiteral("/config/buslink/") + pair,
                                   amber, 26, 11);
    first->column()->addWidget(SetupSection::section(QStringLiteral("Bus Link"), QStringLiteral("/config/buslink"),
                                                     audioMidiToggleRow(busLinks, 4)));
    first->column()->addStretch(1);

    // A display only: its state function returns false, no click is connected, and it is dimmed
    // and takes no focus. The tooltip tells the user that this program keeps to the Mute display.
    auto* onKeys = new LitKey(QStringLiteral("Channel ON buttons"), [] { return false; }, amber, 28, 10, 1, 0);
    onKeys->setToolTip(L10n::text(QStringLiteral("원본 화면 표시 설정(Mute 단추를 ON 단추로) — 이 앱은 Mute 표시 고정")));
    onKeys->setFaceOpacity(0.35);
    onKeys->setFocusPolicy(Qt::NoFocus);
    second->column()->addWidget(SetupSection::section(
        QStringLiteral("Mute System"), QString(),
        audioMidiToggleRow({ new PrefToggle(model, QStringLiteral("Hard Mutes"), XR18Prefs::hardMute(), amber),
                             new PrefToggle(model, QStringLiteral("DCA Groups"), XR18Prefs::dcaMute(), amber), onKeys },
                           6)));
    auto* usb = new PrefChoice(model, XR18Prefs::usbMode(), XR18Prefs::usbModes(), [this](int i) {
        ask_.request(XR18Prefs::usbMode(), i, usbQuestion(i));
    });
    second->column()->addWidget(SetupSection::section(
        QStringLiteral("USB Interface"), L10n::text(QStringLiteral("바꾸면 USB 오디오 장치가 다시 잡힘")), usb));
    second->column()->addWidget(SetupSection::section(QStringLiteral("MIDI Config"), QString(), midiGrid()));
    second->column()->addStretch(1);

    // Each unknown address adds 1, as the bool converts to an int. The function captures the model
    // and not the tab, so counted and unreadNote have to stay static.
    auto* note = new LiveText([m = &model_] {
        int missing = 0;
        for (const QString& a : counted())
            missing += !m->known(a);
        return unreadNote(missing);
    });
    note->setObjectName(QStringLiteral("AudioMidiUnread"));
    note->setWordWrap(true);
    note->setFont(ControlFonts::font(12));
    QPalette dim = note->palette();
    dim.setColor(QPalette::WindowText, Theme::detail::white(0.55));
    note->setPalette(dim);
    second->column()->addWidget(note);
}

QWidget* AudioMidiTab::midiGrid()
{
    const QString address = XR18Prefs::midiConfig();
    MixerModel* m = &model_;
    QList<QWidget*> cells;
    const QStringList names = audioMidiBitLabels();
    for (int bit = 0; bit < names.size(); ++bit) {
        // The shift binds before the &: with a mask of 5, bit 2 gives 5 >> 2 = 1 and is lit, bit 1
        // gives 2 & 1 = 0 and is dark. Before the mask has arrived, all keys are dark.
        auto* key = new DorToggleFace(
            names[bit], [m, address, bit] { return m->known(address) && (m->i(address) >> bit & 1); }, 28, 11.5, true);
        key->setObjectName(QStringLiteral("MidiBit%1").arg(bit));
        // The XOR flips this key's bit and keeps the others: with a mask of 5, bit 1 sends 7 and
        // bit 0 sends 4. The mask is read at the click, so changes received since the page was
        // built are not undone.
        connect(key, &QAbstractButton::clicked, key, [m, address, bit, key] {
            // One bit of the last received mask; the model refuses the write
            // until the mask has arrived.
            if (!m->programmaticWrite(address, OSC::Arg::i(m->i(address) ^ (1 << bit))))
                EditRefusalTip::tell(key, *m);
        });
        cells << key;
    }
    QWidget* grid = ToolLayout::grid(cells, 3, 6, 6);
    grid->setObjectName(QStringLiteral("AudioMidiGrid"));
    grid->setToolTip(address);
    // All the keys share one address, so the grid fades as a whole until that value is known.
    ToolLayout::fade(grid, [m, address] { return m->known(address) ? 1.0 : 0.45; });
    return grid;
}

// The MIDI mask counts as one value however many keys it fills. Channel and bus link pairs are not
// part of the count.
QStringList AudioMidiTab::counted()
{
    QStringList out { XR18Prefs::clockRate(), XR18Prefs::powerOnMute(), XR18Prefs::usbMode(),
                      XR18Prefs::midiConfig(), XR18Prefs::hardMute(), XR18Prefs::dcaMute() };
    for (const XR18Prefs::LinkSwitch& link : XR18Prefs::linkCfg())
        out << link.address;
    return out;
}

QString AudioMidiTab::unreadNote(int missing)
{
    if (missing <= 0)
        return QString();
    return L10n::text(QStringLiteral("믹서에서 못 읽은 값 {0}개(흐림) — 받은 값만 바꿀 수 있음."), missing);
}

// An index outside the list puts an empty text into the question, as QList::value returns a
// default instead of failing.
QString AudioMidiTab::clockQuestion(int index)
{
    return L10n::text(QStringLiteral("샘플레이트를 {0} 로 바꿀까요? 소리가 잠깐 끊길 수 있음."),
                      XR18Prefs::clockRates().value(index));
}

QString AudioMidiTab::usbQuestion(int index)
{
    return L10n::text(QStringLiteral("USB 오디오를 {0} 로 바꿀까요? 이 컴퓨터의 USB 오디오가 다시 잡힘."),
                      XR18Prefs::usbModes().value(index));
}
