#pragma once

#include <string>
#include <vector>

namespace velmora {

enum class ListingFormat { Html = 0, Asp = 1 };
enum class ListingStyle { Row = 0, Table = 1 };

// What the page generator reads when it starts; gathered from the window's controls.
struct ListingOptions {
  ListingFormat format = ListingFormat::Html;
  ListingStyle style = ListingStyle::Row;
  int borderWidth = 1;
  int cellSpacing = 1;
  int cellPadding = 1;
  std::string tableName;
  std::string connectionString;
  std::vector<std::string> shownFields;
};

}  // namespace velmora
