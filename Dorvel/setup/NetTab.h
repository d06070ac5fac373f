#pragma once

#include "xair/XR18Prefs.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The pieces of the network tab of an X Air network block that others rely
// on: the dotted-address parser, the labelled row and the help card.
class NetTab {
public:
    // The four numbers 0…255 of a dotted IPv4 text; none unless the text
    // (spaces and tabs trimmed at both ends) is exactly four such parts.
    static std::optional<QList<int>> octets(const QString& text);
    // A row: the label as written, 110 points wide, then the control. A row
    // whose value has not arrived is faint and takes no input.
    static QWidget* field(const QString& label, bool known, QWidget* content, QWidget* parent = nullptr);
    // The card of notes beside the block's form.
    static QWidget* helpCard(XR18Prefs::Net net, QWidget* parent = nullptr);
};
