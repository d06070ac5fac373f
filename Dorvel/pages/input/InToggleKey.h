#pragma once

#include "pages/input/InKey.h"

#include <QPointer>
#include <QString>

#include <functional>

class MixerModel;

// A lamp key that switches one integer address on and off (a column's on
// key, the low-cut and insert keys): its icon is drawn in the lamp's ink,
// a click toggles the address (a program write, not undoable). Until the
// console has reported the value the key takes no clicks and is dimmed to
// 45 %.
class InToggleKey : public InKey {
    Q_OBJECT
public:
    using Icon = std::function<void(QPainter&, const QRectF&, const QColor& ink)>;

    InToggleKey(MixerModel& model, QString address, Icon icon, QSize size, const QColor& color,
                QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    bool lit() const { return lit_; }

protected:
    void refresh() override;

private:
    QPointer<MixerModel> model_;
    QString address_;
    Icon icon_;
    QColor color_;
    bool lit_ = false;
};
