// The two processes of a link benchmark, up to what each measures: this program starts a copy
// of itself as the other side, sends it the plain socket copy (the baseline), then listens
// for the link while the copy dials; each side then runs its own work on its end of the link.
#pragma once

#include <functional>

#include "support/link_end.h"

namespace kv_bench {

// Whether this copy was started as the other side.
bool IsLinkPeer(int argc, char** argv);

// The other side: takes the plain copy, dials the link and runs work on its (calling) end with
// the size this side sends. Returns the process's exit code.
int RunLinkPeer(char** argv, const std::function<void(Link_End& end, size_t size)>& work);

// This side: the plain copy of size bytes (its seconds in rawSeconds), then work on the
// answering end of the link; the other side has ended on return. false, with the reason
// printed, when the other side or a socket could not be had.
bool RunLinkSide(size_t size, double& rawSeconds, const std::function<void(Link_End&)>& work);
// The same, the work also given the other side's process (to watch its memory, say).
bool RunLinkSide(size_t size, double& rawSeconds, const std::function<void(Link_End&, HANDLE peer)>& work);

}  // namespace kv_bench
