// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// The four operations the page generator needs of an opened table. Errors are thrown as
// exceptions carrying the component's own message; the generator lets them pass.
class RecordSource {
public:
  virtual ~RecordSource() = default;
  virtual std::int64_t RecordCount() = 0;
  virtual void First() = 0;
  // The current record's value of the named field as text (empty for null). The view stays
  // valid until the next call on this source.
  virtual std::string_view FieldText(std::string_view fieldName) = 0;
  virtual void Next() = 0;
};

}  // namespace velmora
