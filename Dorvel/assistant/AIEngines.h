#pragma once

#include "assistant/AIEngine.h"
#include "assistant/AIProvider.h"

#include <memory>

class AIAssistant;

namespace AIEngines {
// The engine the assistant makes for a provider when it is given no factory.
std::unique_ptr<AIEngine> make(AIProvider provider, AIAssistant& assistant);
} // namespace AIEngines
