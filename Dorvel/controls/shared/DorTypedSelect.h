#pragma once

#include "observation/Observation.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>


// The application's drop-down: a small framed face showing the current
// choice's label and a triangle, with an optional title to its left. A
// click (or Space, Return or the down arrow while it has focus) pops up a
// menu of every option just below the face, the current one checked;
// choosing an item writes its value through the binding, whose owner decides
// what that means (a console write, a setting).
//
// The binding is read while the face paints, inside an observation scope:
// a getter that reads model cells repaints the face when they change.
//
//     auto* select = new DorTypedSelect(L10n::text("모드"),
//         std::function<int()>([&] { return model.i(address); }),
//         std::function<void(const int&)>([&](const int& v) { model.manualWrite(address, OSC::Arg::i(v)); }),
//         QList<std::pair<int, QString>> { { 0, L10n::text("끄기") }, { 1, L10n::text("켜기") } });
//
// Labels are shown as given (callers translate them).
class DorTypedSelect : public QWidget {
    Q_OBJECT

public:
    template<class T>
    DorTypedSelect(QString title, std::function<T()> get, std::function<void(const T&)> set,
              QList<std::pair<T, QString>> options, QWidget* parent = nullptr)
        : DorTypedSelect(std::move(title), parent)
    {
        binding_ = std::make_shared<Binding<T>>(Binding<T> { std::move(get), std::move(set) });
        bindingType_ = typeid(T);
        setOptions<T>(std::move(options));
    }

    // New options over the same binding (T as at construction).
    template<class T>
    void setOptions(QList<std::pair<T, QString>> options)
    {
        if (bindingType_ != std::type_index(typeid(T)))
            return;
        auto binding = std::static_pointer_cast<Binding<T>>(binding_);
        auto values = std::make_shared<std::vector<T>>();
        Choices choices;
        for (auto& [value, label] : options) {
            values->push_back(std::move(value));
            choices.labels.append(label);
        }
        choices.marks = [binding, values] {
            const T current = binding->get();
            std::vector<bool> marks;
            marks.reserve(values->size());
            for (const T& v : *values)
                marks.push_back(v == current);
            return marks;
        };
        choices.choose = [binding, values](int index) {
            if (index >= 0 && size_t(index) < values->size())
                binding->set((*values)[size_t(index)]);
        };
        setChoices(std::move(choices));
    }

    // Fixed face width; none lets the face take its content's width.
    void setFaceWidth(std::optional<qreal> width);
    void setFaceHeight(qreal height);
    void setFontSize(qreal size);
    // A new title (a view that follows the language sets it again).
    void setTitle(const QString& title);
    // False while the bound value has not been read yet: the face reads
    // "읽는 중…". The function form is read while painting (observed).
    void setValueAvailable(bool available);
    void setValueAvailable(std::function<bool()> available);
    // A condition for taking choices besides QWidget's own enabled state
    // (a console that is not ready, say). Read while painting (observed):
    // the face dims and closes while it is false.
    void setEnabledWhen(std::function<bool()> condition);

    QString title() const { return title_; }
    const QStringList& labels() const { return choices_.labels; }
    // What the face shows now.
    QString selectedTitle() const;
    QRectF faceRect() const;
    // Whether the menu opens now: enabled and the extra condition holds.
    bool active() const;
    bool hovered() const { return hovered_; }

    // Pops the menu up below the face; none while the control is not active.
    QMenu* open();
    // The menu while it is shown.
    QMenu* menu() const { return menu_ && menu_->isVisible() ? menu_.data() : nullptr; }

    QSize sizeHint() const override;
    // Its full size, unless its width policy lets it give way: then its
    // title and a face of at least 80 points, the face's text fitted to it.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template<class T>
    struct Binding {
        std::function<T()> get;
        std::function<void(const T&)> set;
    };
    struct Choices {
        QStringList labels;
        std::function<std::vector<bool>()> marks;
        std::function<void(int)> choose;
    };

    DorTypedSelect(QString title, QWidget* parent);
    void setChoices(Choices choices);
    void setHovered(bool hovered);
    bool available() const;
    qreal titleWidth() const;
    void relayout();
    // Repaints when the title or the enabled state a paint would show differs
    // from the one shown.
    void recheck();

    QString title_;
    std::shared_ptr<void> binding_;
    std::type_index bindingType_ = typeid(void);
    Choices choices_;
    std::optional<qreal> width_;
    qreal height_ = 28;
    qreal fontSize_ = 12;
    std::function<bool()> available_;
    std::function<bool()> enabledWhen_;
    bool hovered_ = false;
    bool pressed_ = false;
    QPointer<QMenu> menu_;
    QString shownTitle_;
    std::optional<bool> shownEnabled_;
    ObservationTracker tracker_;
};
