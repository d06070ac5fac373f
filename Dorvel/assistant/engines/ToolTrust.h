#pragma once

#include "assistant/AIShared.h"
#include "control/ControlFile.h"
#include "l10n/L10n.h"
#include "observation/Observation.h"

#include <QString>

#include <optional>

// Whether an engine's tool may be run from where it was found
// (AIShared::toolRefusal), judged at each step that starts it: a file that
// someone else may change is never run as the user. While it may not, the
// refusal is what the panel shows under the account `refused`. GUI thread.
class ToolTrust {
public:
    // Judges `path`; true when it may be run.
    bool judge(const QString& path)
    {
        problem_.set(AIShared::toolRefusal(path));
        return !problem_.peek().has_value();
    }
    std::optional<ControlInfo::Problem> refusal() const { return problem_.get(); }
    // The failure line of a request that did not start for it, redrawn in
    // the language of the moment.
    FailureText line() const
    {
        const std::optional<ControlInfo::Problem>& problem = problem_.peek();
        return problem ? AIShared::problemFailure(*problem) : FailureText();
    }

private:
    Observed<std::optional<ControlInfo::Problem>> problem_;
};
