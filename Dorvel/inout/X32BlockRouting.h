#pragma once

#include <QScrollArea>
#include <QStringList>

class MixerModel;

// The X32 output block routing of some groups (AES50 A and B, the card, the
// local XLR outputs): per block of outputs, which block of signals feeds it.
class X32BlockRouting : public QScrollArea {
    Q_OBJECT
public:
    X32BlockRouting(MixerModel& model, QStringList groups, QWidget* parent = nullptr);

    // The section title of a group key, translated.
    static QString title(const QString& group);
    // The rows' labels of a group, in table order.
    static QStringList rowLabels(const QString& group);
    // The note's tooltip: the address pattern of the groups shown.
    static QString noteTip(const QStringList& groups);

    static constexpr int columns = 3;
};
