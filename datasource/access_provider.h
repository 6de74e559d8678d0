#pragma once

#include <memory>

#include "provider_registry.h"

namespace velmora {

// Our stand-in for the Jet/ACE OLE DB provider: opens "Data Source" with our Access reader.
// Security as Jet has it without a workgroup file: only the user "Admin" with an empty
// password, and the file's database password from "Jet OLEDB:Database Password".
std::unique_ptr<Provider> OpenAccessProvider(const ProviderRequest& request);

}  // namespace velmora
