#pragma once

#include <memory>
#include <string_view>

#include "connection_string.h"
#include "provider.h"

namespace velmora {

// The provider a connection string names: its "Provider" key, or ADO's default, the ODBC
// bridge "MSDASQL", when it has none (so "Driver=…" and "DSN=…" strings reach ODBC).
std::string_view ProviderName(const ConnectionProperties& properties);

// Opens the named provider's database. `login` is what the login dialog gathered, or null
// without a login prompt. Throws "Provider cannot be found. It may not be properly
// installed." for a provider we do not have, otherwise the provider's own message.
std::unique_ptr<Provider> OpenProvider(const ConnectionProperties& properties,
                                       const LoginCredentials* login);

}  // namespace velmora
