// The ibus engine ヤミカゼ (当て字): one per input context, each over its own
// composer. It hands every key press to the composer and shows what the
// composer gives back: the preedit, and commits.
#pragma once

#include <ibus.h>

namespace yamikaze::ibus {

// The engine's GObject type, registered on the first call.
GType EngineType();

}  // namespace yamikaze::ibus
