#pragma once
// The advertisement download and link resolution threads. Each works on a
// ZYNAdRequest that its starter made and polls; only the starter frees it,
// with ZYNFreeAdRequest, once the worker is done with it.
#include <cstdint>

#include "frontend/ad_request.h"

extern "C" {

// Thread body: fetches http://host + data into a temporary file below the
// install path, following redirects (at most five) and using and filling
// the cache as the request's flags say; the status tells how it ended.
unsigned ZYNGetAdvertisement(void* request);
// Thread body: asks the service where the address really leads (following
// one redirect) and makes that address the result.
unsigned ZYNResolveUrl(void* request);
// A new request for host and path with a ZYNResolveUrl thread working on
// it; null when the texts do not fit or the thread can't be started.
ZYNAdRequest* ZYNRequestURLResolution(const char* host, const char* path);
// Waits until the request's worker (when one was started) is done with it,
// then frees it.
void ZYNFreeAdRequest(ZYNAdRequest* request);

}  // extern "C"

constexpr int32_t kAdMaxRedirects = 5;
constexpr uint32_t kAdThreadStack = 32768;
