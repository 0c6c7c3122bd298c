// An interrupt or termination signal turned into the window's close action.
#pragma once

namespace pc::interno {

// Called by the backends where they poll or wait: true once per signal
// received since the last call.
bool senal_de_cierre();

}  // namespace pc::interno
