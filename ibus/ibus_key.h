#pragma once

#include <ibus.h>

#include "composer.h"

namespace yamikaze::ibus {

// An ibus key press as the composer reads it.
ime::Key KeyOfIbus(guint keyval, guint modifiers);

}  // namespace yamikaze::ibus
