#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class InKey;
class MixerModel;
class QPainter;

// An on/off key bound to one integer address, its icon drawn on a 46 × 36
// lamp and a label beside it (48 V, polarity, stereo link...). A click
// toggles the address (a program write, not undoable). Until the console
// has reported the value the key takes no clicks and the row is dimmed;
// without an address the key is unlit and inert.
class IconKey : public QWidget {
    Q_OBJECT
public:
    using Icon = std::function<void(QPainter&, const QRectF&, const QColor& ink)>;

    IconKey(MixerModel& model, QString label, std::optional<QString> address, const QColor& color, QString help,
            Icon icon, QWidget* parent = nullptr);

    InKey* key() const { return key_; }
    bool known() const { return known_; }
    bool lit() const { return lit_; }
    double rowOpacity() const { return known_ ? 1.0 : 0.5; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class IconKeyFace;
    void refresh();

    QPointer<MixerModel> model_;
    QString label_;
    std::optional<QString> address_;
    QColor color_;
    Icon icon_;
    InKey* key_;
    bool known_ = false;
    bool lit_ = false;
};
