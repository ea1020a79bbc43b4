#include "engine/platform/billing_client.h"

namespace vt {

// No platform this project builds for has a billing service: Android builds are not made here, and
// their adapter would be returned from this function.
std::unique_ptr<BillingClient> BillingClient::platform() { return nullptr; }

}  // namespace vt
