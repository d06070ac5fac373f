#pragma once

#include "console/MixerProfile.h"

#include <QString>

#include <optional>

// The main page tabs; the raw text is the page's identity in stored workspaces.
enum class Page { mixer, channel, input, gate, eq, comp, sends, main, fx, meter };

namespace Pages {
const std::vector<Page>& all();
QString rawValue(Page page);
std::optional<Page> fromRaw(const QString& raw);
QString title(Page page, const MixerProfile& profile);
QString symbol(Page page);
} // namespace Pages
