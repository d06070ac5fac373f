#pragma once

#include "model/Observation.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMenu;

// The face of a drop-down: a fixed width (none: as wide as its content),
// its height and the point size of its text.
struct DorSelectStyle {
    std::optional<double> width;
    double height = 28;
    double fontSize = 12;
};

// The one drop-down of the program. Closed, a small framed face shows the
// label of the current choice and a down triangle; a click pops up a menu
// with one item per option just below the face, the current one checked.
// Choosing an item writes the option's value through the binding; what
// that does is the owner's business. Values are QVariants compared with ==,
// so integers, texts and enumerations all serve.
//
// The binding, the availability and the enabled test are read while the
// face paints, inside the control's observation scope: a binding that reads
// model cells repaints the face when they change.
class DorSelect : public QWidget {
    Q_OBJECT
public:
    using Option = std::pair<QVariant, QString>;

    struct Binding {
        std::function<QVariant()> get;
        std::function<void(const QVariant&)> set;
    };

    using Style = DorSelectStyle;

    DorSelect(QString title, Binding selection, std::vector<Option> options, Style style = {},
              QWidget* parent = nullptr);

    // False while the bound value has not been read yet (face reads "읽는 중…").
    void setValueAvailable(std::function<bool()> available) { available_ = std::move(available); update(); }
    // An extra condition for the control to be enabled, besides QWidget's own.
    void setEnabledWhen(std::function<bool()> condition) { enabledWhen_ = std::move(condition); update(); }
    void setOptions(std::vector<Option> options);

    const QString& title() const { return title_; }
    const std::vector<Option>& options() const { return options_; }
    // "읽는 중…" while unavailable, else the first matching option's label,
    // else "선택하세요" (both translated).
    QString selectedTitle() const;
    bool available() const;
    bool active() const;
    // A face of 90 points or less is compact (3 pt spacing, 6 pt margin).
    static bool compact(const std::optional<double>& width);

    // A fresh menu of the options, at least `minimumWidth` wide, the items
    // whose value equals the binding's checked; choosing one sets it.
    QMenu* makeMenu(double minimumWidth);
    // Pops the menu up 4 points below the face's left edge; nothing while
    // disabled. The menu deletes itself when it closes.
    QMenu* open();
    // The face's rectangle in the control's coordinates.
    QRectF faceRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double titleWidth() const;
    double naturalFaceWidth() const;

    QString title_;
    Binding binding_;
    std::vector<Option> options_;
    Style style_;
    std::function<bool()> available_;
    std::function<bool()> enabledWhen_;
    bool hover_ = false;
    ObservationTracker tracker_;
};
