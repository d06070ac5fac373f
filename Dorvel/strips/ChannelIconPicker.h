#pragma once

#include "look/ChannelIcons.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class DorTypedSelect;
class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class TaskTimer;

// The icon part of the channel display editor: a category choice and a
// search field, a grid of the console's 74 icons filtered by both, and a
// status line naming the icon chosen. It holds no icon of its own: it reads
// the chosen number through `current` and reports clicks through `choose`.
class ChannelIconPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 6;
    static constexpr int cellHeight = 53;
    static constexpr double firstScrollDelay = 0.08;

    ChannelIconPicker(std::function<int64_t()> current, std::function<void(int)> choose, TaskTimer& timer,
                      QWidget* parent = nullptr);

    // Whether an entry passes the category ("전체" passes all) and the search
    // (empty; a name containing it, case-insensitively, in the shown
    // language; or exactly the entry's number). The search is not trimmed.
    static bool matches(const ChannelIcons::Entry& entry, const QString& category, const QString& search);
    // The numbers shown now, in table order.
    std::vector<int> shown() const;

    const QString& category() const { return category_; }
    void setCategory(const QString& category);
    QString search() const;
    void setSearch(const QString& search);

    // While the editor waits for the console: the choice, the search and
    // every cell are disabled; the grid still scrolls.
    void setLocked(bool locked);
    // The chosen number changed: cells and status line follow.
    void refresh();
    // Centres the chosen icon's cell; nothing moves when no cell has it.
    void scrollToCurrent();

    QScrollArea* grid() const { return scroll_; }
    QAbstractButton* cell(int id) const { return cells_.value(id); }
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void filter();

    std::function<int64_t()> current_;
    std::function<void(int)> choose_;
    TaskTimer& timer_;
    QString category_;
    DorTypedSelect* select_ = nullptr;
    QLineEdit* search_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* sheet_ = nullptr;
    QGridLayout* layout_ = nullptr;
    QHash<int, QAbstractButton*> cells_;
    QLabel* status_ = nullptr;
    bool shownOnce_ = false;
};
