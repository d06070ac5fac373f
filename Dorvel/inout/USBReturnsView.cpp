/*
 * Lays out one card per input channel, eight to a line, with the strip name, a USB switch, a trim
 * knob and a return source menu. The constructor does all the work and the class keeps no state:
 * each switch, knob and menu is handed the model and its own address under the channel's prefix.
 * The channel count is taken from the profile once, when the view is built.
 */
#include "inout/USBReturnsView.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/Knob.h"
#include "inout/InOutParts.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/EnumMenu.h"
#include "tools/LitToggle.h"
#include "tools/UnknownNote.h"
#include "xair/IORouting.h"
#include "xair/XR18Choices.h"

#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

USBReturnsView::USBReturnsView(MixerModel& model, QWidget* parent)
    : QScrollArea(parent)
{
    QVBoxLayout* column = InOutParts::sheetColumn(this, 12);

    QGridLayout* grid = InOutParts::grid(columns, 8, 8);
    const int channels = model.profile().channels;
    // Guarded pointer for the name labels, which ask for the strip title later, when the model may
    // be gone; they then show an empty text.
    QPointer<MixerModel> m = &model;
    for (int i = 1; i <= channels; ++i) {
        const QString ch = QStringLiteral("/ch/") + XR18::two(i);
        auto* card = new Card(8);
        TestMark::set(card, { QStringLiteral("usb-return:") + QString::number(i) });
        QVBoxLayout* stack = card->column();
        stack->setSpacing(8);
        stack->addWidget(InOutParts::label(QStringLiteral("Ch ") + XR18::two(i), 12, QFont::Bold, Theme::text, 0,
                                           Qt::AlignCenter, true),
                         0, Qt::AlignHCenter);
        // White at 70 % opacity. The colour goes into a copy of the label's palette, so its other
        // roles stay as they were.
        QColor nameInk = Qt::white;
        nameInk.setAlphaF(0.7);
        auto* name = new InOutParts::LiveLabel([m, i] { return m ? m->stripTitle(Strip::ch(i)) : QString(); });
        name->setFont(ControlFonts::font(11, QFont::Medium));
        QPalette ink = name->palette();
        ink.setColor(QPalette::WindowText, nameInk);
        name->setPalette(ink);
        name->setAlignment(Qt::AlignCenter);
        stack->addWidget(name, 0, Qt::AlignHCenter);
        stack->addWidget(new LitToggle(model, QStringLiteral("USB"), ch + QStringLiteral("/preamp/rtnsw"), LitKey::amber, 26),
                         0, Qt::AlignHCenter);
        Knob::Options trim;
        trim.title = QStringLiteral("Trim");
        trim.color = Theme::accent;
        trim.size = 36;
        trim.resetTo = 0.5;
        stack->addWidget(new Knob(model, ch + QStringLiteral("/preamp/rtntrim"), trim), 0, Qt::AlignHCenter);
        // The note below tells the user that this address is not part of the full read and is
        // asked for when the window opens.
        stack->addWidget(new EnumMenu(model, ch + QStringLiteral("/config/rtnsrc"), IORouting::chReturnSources(), 92,
                                      IORouting::pretty),
                         0, Qt::AlignHCenter);
        // Channels start at 1 and grid places at 0. With 8 columns, 16 channels fill two lines.
        InOutParts::place(grid, columns, i - 1, card);
    }
    column->addLayout(grid);
    column->addWidget(new UnknownNote(
        L10n::text(QStringLiteral("USB = 아날로그 입력 대신 USB 리턴을 받음 · Trim = USB 리턴 트림 ±18 dB")),
        L10n::text(QStringLiteral("/ch/NN/preamp/rtnsw = 아날로그 입력 대신 USB 리턴을 받음 · rtntrim = USB 리턴 트림 ±18 dB · "
                                  "리턴 소스 /ch/NN/config/rtnsrc (U01~U18) 는 전체 읽기에 들지 않아 창을 열 때 물어 "
                                  "답이 올 때까지 읽는 중으로 보입니다."))));
}
