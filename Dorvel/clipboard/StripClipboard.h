#pragma once

#include "clipboard/CopySection.h"
#include "console/Strip.h"
#include "observation/Observation.h"
#include "osc/OSC.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// The program's own clipboard of one strip's settings (not the system
// pasteboard): the values as the console last reported them, keyed relative
// to the strip ("/mix/fader", "/eq/1/g") plus the pseudo keys
// "#headamp/gain" and "#headamp/phantom". Nothing of it is saved. Reads are
// observed; each field notifies only when it changes. GUI thread only.
class StripClipboard : public QObject {
    Q_OBJECT

public:
    using Values = QMap<QString, OSC::Arg>; // ordered by key, as a paste writes them

    explicit StripClipboard(QObject* parent = nullptr);
    // The application's clipboard, made on first use.
    static StripClipboard& shared();

    // The strip the values were copied from; none before the first copy.
    std::optional<Strip> source() const { return source_.get(); }
    const Values& values() const { return values_.get(); }
    // The sections the copy was made with.
    const CopySections& sections() const { return sections_.get(); }
    // The headamp that fed the source strip at copy time.
    std::optional<int> headamp() const { return headamp_.get(); }

    // Replaces the whole clip.
    void take(const Strip& source, Values values, CopySections sections, std::optional<int> headamp);

signals:
    void changed();

private:
    Observed<std::optional<Strip>> source_;
    Observed<Values> values_;
    Observed<CopySections> sections_ { CopySectionText::allSet() };
    Observed<std::optional<int>> headamp_;
};
