#pragma once

#include "setup/PrefAsk.h"

#include <QWidget>

class MixerModel;

// The console preferences of an X Air console: sample rate and USB audio
// mode (both asked first), power-on mute, link preferences, channel and bus
// links, mute system and the MIDI bits. Every control reads and writes one
// console address; a note counts the values not read yet.
class AudioMidiTab : public QWidget {
    Q_OBJECT
public:
    // `confirmer` answers the questions (tests); none shows the dialog.
    explicit AudioMidiTab(MixerModel& model, PrefAsk::Confirmer confirmer = {}, QWidget* parent = nullptr);

    // The addresses the note counts: clock rate, power-on mute, USB mode,
    // MIDI, hard mute, DCA mute and the four link preferences.
    static QStringList counted();
    // The note for `missing` values not read: empty when none is.
    static QString unreadNote(int missing);
    // The question before writing entry `index` of the clock rates or USB modes.
    static QString clockQuestion(int index);
    static QString usbQuestion(int index);

    const PrefAsk& ask() const { return ask_; }

private:
    QWidget* midiGrid();

    MixerModel& model_;
    PrefAsk ask_;
};
