// The question asked before a bridged pair is split. Un-bridging does more
// than drop the bridge (the model decides what: the two outputs may become
// empty, lose their input routing and their phase), so the user reads what
// will happen before it does.
#pragma once

#include <string>

namespace controller {

class UiServices;

// The question's text, in the current language, for pair `pair` (outputs
// 2 × pair + 1 and 2 × pair + 2 as the user counts them).
std::string UnbridgeQuestion(UiServices& ui, int pair);

}  // namespace controller
