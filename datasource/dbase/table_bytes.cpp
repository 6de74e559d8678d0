// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbase/table_bytes.h"

namespace velmora::dbase {

TableBytes TableBytes::Open(const std::string& path) { return TableBytes(access::FileBytes::Map(path)); }

TableBytes TableBytes::Copy(std::span<const std::uint8_t> bytes) { return TableBytes(access::FileBytes::Copy(bytes)); }

}  // namespace velmora::dbase
