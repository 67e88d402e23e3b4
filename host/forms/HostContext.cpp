/*
 * Keeps the one process-wide context pointer; SetCurrent returns the previous one so a caller can
 * restore it.
 */
#include "HostContext.h"

namespace {

const HostContext* current = nullptr;

} // namespace

const HostContext* HostContext::Current() {
    return current;
}

const HostContext* HostContext::SetCurrent(const HostContext* context) {
    const HostContext* previous = current;
    current = context;
    return previous;
}
