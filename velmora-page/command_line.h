// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "listing_options.h"

namespace velmora {

// Wrong use of the command line: the message names what is wrong; the caller adds the usage line.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class PageAction { WritePage, ListTables, ListFields, ShowHelp, ShowVersion };

struct PageCommandOptions {
  PageAction action = PageAction::WritePage;
  // Exactly one of the two names the data source.
  std::optional<std::string> connectionString;
  std::optional<std::string> connectionFile;
  // Set: ask for this user's password before opening, as the login box does.
  std::optional<std::string> loginUser;
  // The table of the page, or the one --list-fields names.
  std::string table;
  // Empty: every field of the table in its order.
  std::vector<std::string> fields;
  ListingFormat format = ListingFormat::Html;
  ListingStyle style = ListingStyle::Row;
  int border = 1;
  int spacing = 1;
  int padding = 1;
  // Unset: standard output.
  std::optional<std::string> outputFile;
  bool quiet = false;
};

// Reads the arguments after the program name; throws UsageError.
PageCommandOptions ParseCommandLine(std::span<const std::string_view> arguments);

// The one line of usage shown after a usage error, and the whole help text.
std::string_view UsageLine();
std::string_view HelpText();

}  // namespace velmora
