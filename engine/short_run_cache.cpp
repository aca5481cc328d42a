/*
 * Instantiates both cache sizes explicitly, so all their members get compiled here.
 */
#include "short_run_cache.h"

namespace yamikaze::fast {

template class RunSlotCache<2, 13>;
template class RunSlotCache<4, 11>;

}  // namespace yamikaze::fast
