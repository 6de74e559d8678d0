// SPDX-License-Identifier: GPL-3.0-or-later
// Loads pages in a real browser, headless, and gives back the document each one built, in
// the browser's own serialization.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The program's path when PATH has it.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

// One browser run per page: --dump-dom prints the document once the page has loaded.
// `scratch` is an empty folder for the profile. Throws with the browser's last words when
// it fails.
std::vector<std::string> DumpDomInChromium(const std::filesystem::path& chromium, const std::vector<std::string>& urls,
                                           const std::filesystem::path& scratch);

// One browser run for all pages, driven by firefox_dump_dom.mjs under Node.
std::vector<std::string> DumpDomInFirefox(const std::filesystem::path& node, const std::filesystem::path& script,
                                          const std::filesystem::path& firefox, const std::vector<std::string>& urls,
                                          const std::filesystem::path& scratch);
