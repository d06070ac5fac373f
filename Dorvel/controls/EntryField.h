#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

#include <functional>

class ClickAwayWatcher;

// An inline text field that stands in for a value readout while the user
// types a value. The edit ends exactly once, by whichever comes first:
// Return, a click elsewhere in the window or the loss of focus commit the
// text as typed; Escape ends without committing. `ended` runs first (the
// owner puts its readout back), then `commit` with the text.
class EntryField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QFont font;
        QColor color;
        Qt::Alignment alignment = Qt::AlignCenter;
        std::function<void(const QString&)> commit;
        std::function<void()> ended;
    };

    EntryField(const QString& start, Options options, QWidget* parent = nullptr);

    bool editing() const { return editing_; }
    // Ends the edit (once), committing when `commit` is true.
    void finish(bool commit);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString start_;
    Options options_;
    bool editing_ = true;
    bool shown_ = false;
    ClickAwayWatcher* watcher_;
};
