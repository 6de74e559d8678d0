// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora {

enum class ListingFormat { Html = 0, Asp = 1 };
enum class ListingStyle { Row = 0, Table = 1 };

// What the border width, cell spacing and cell padding may be set to, and what they start at.
inline constexpr int kTableNumberMin = 0;
inline constexpr int kTableNumberMax = 10;
inline constexpr int kTableNumberDefault = 1;

// What the page generator reads when it starts; gathered from the window's controls.
struct ListingOptions {
  ListingFormat format = ListingFormat::Html;
  ListingStyle style = ListingStyle::Row;
  int borderWidth = kTableNumberDefault;
  int cellSpacing = kTableNumberDefault;
  int cellPadding = kTableNumberDefault;
  std::string tableName;
  std::string connectionString;
  std::vector<std::string> shownFields;
};

}  // namespace velmora
