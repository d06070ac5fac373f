#pragma once

#include "observation/Observation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

class QVariantAnimation;

// A segmented control: picks one value out of a short list. The segments
// share the row's width; the chosen one carries a raised highlight that
// slides to a newly clicked segment (a short spring; at once with reduced
// motion). Left and right arrows move the choice while it has focus.
//
// The binding is read while painting, inside an observation scope, like
// DorTypedSelect's. The title is not shown; it prefixes the segments'
// accessible labels.
class DorSegment : public QWidget {
    Q_OBJECT

public:
    template<class T>
    DorSegment(QString title, std::function<T()> get, std::function<void(const T&)> set,
               QList<std::pair<T, QString>> options, QWidget* parent = nullptr)
        : DorSegment(std::move(title), parent)
    {
        auto binding = std::make_shared<std::pair<std::function<T()>, std::function<void(const T&)>>>(std::move(get),
                                                                                                          std::move(set));
        auto values = std::make_shared<std::vector<T>>();
        QStringList labels;
        for (auto& [value, label] : options) {
            values->push_back(std::move(value));
            labels.append(label);
        }
        selectedIndex_ = [binding, values]() -> std::optional<int> {
            const T current = binding->first();
            for (size_t k = 0; k < values->size(); ++k) {
                if ((*values)[k] == current)
                    return int(k);
            }
            return std::nullopt;
        };
        choose_ = [binding, values](int index) { binding->second((*values)[size_t(index)]); };
        labels_ = labels;
    }
    ~DorSegment() override;

    // The index of the segment whose value equals the binding's, if any.
    std::optional<int> selected() const;
    // Picks segment `index` as a click does (nothing while disabled).
    void click(int index);

    const QStringList& labels() const { return labels_; }
    QString title() const { return title_; }
    // "title · label", or the label alone without a title.
    QString accessibleLabel(int index) const;
    QRectF segmentRect(int index) const;
    // Where the highlight is drawn now (mid-slide while animating); none
    // when no segment is chosen.
    std::optional<QRectF> highlightRect() const;
    bool sliding() const;

    // The highlight moves at once when set (the platform offers no
    // reduce-motion flag to follow; the settings can set it).
    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
    bool reduceMotion() const { return reduceMotion_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal margin = 3;
    static constexpr qreal spacing = 2;
    static constexpr qreal segmentHeight = 26;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    DorSegment(QString title, QWidget* parent);
    int segmentAt(const QPointF& point) const;
    void pick(int index);

    QString title_;
    QStringList labels_;
    std::function<std::optional<int>()> selectedIndex_;
    std::function<void(int)> choose_;
    bool reduceMotion_ = false;
    int pressed_ = -1;
    QVariantAnimation* slide_ = nullptr;
    std::optional<int> slideTarget_;
    ObservationTracker tracker_;
};
