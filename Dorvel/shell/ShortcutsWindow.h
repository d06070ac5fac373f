#pragma once

#include "console/MixerProfile.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <vector>

class MixerModel;
class QVBoxLayout;

// The reference of the application's keys and mouse gestures, shown in the
// "shortcuts" window (Help ▸ 단축키, Ctrl+/). Only text: the keys themselves
// belong to the menus, the key filters and the pages.
namespace ShortcutsWindow {

struct Row {
    QString keys;   // the key or gesture, as shown
    QString what;   // what it does
    friend bool operator==(const Row&, const Row&) = default;
};

struct Section {
    QString title;
    std::vector<Row> rows;
};

// The six sections in the current language, built anew at each call. The
// table is the same for every profile.
std::vector<Section> sections(const MixerProfile& profile);

} // namespace ShortcutsWindow

// The window's content: a heading and the sections, 600 × 660, scrolling
// vertically. Rebuilds its texts when the language changes.
class ShortcutsView : public QScrollArea {
    Q_OBJECT
public:
    // `model` may be null: the table does not need one.
    explicit ShortcutsView(MixerModel* model, QWidget* parent = nullptr);

    void rebuild();

private:
    QPointer<MixerModel> model_;
};
