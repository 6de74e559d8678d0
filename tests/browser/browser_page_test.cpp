// SPDX-License-Identifier: GPL-3.0-or-later
// Pages made over the window's road, put on a loopback web server that sends them as an
// ordinary server sends a saved page (text/html, no charset), loaded in headless Chromium and
// Firefox; what each browser built must be the template with every value in its place, shown
// as text, whatever the value holds.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser_dom.h"
#include "browser_pages.h"
#include "loopback_page_server.h"
#include "serialized_dom.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "velmora-browser-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const { return path_; }

private:
  fs::path path_;
};

// The elements the template alone makes, in document order.
std::vector<std::string> TemplateElements(const BrowserPage& page) {
  std::vector<std::string> names{"html", "head", "meta", "title", "body", "font"};
  const std::size_t records = page.records.size();
  if (page.style == velmora::ListingStyle::Row) {
    names.insert(names.end(), records + 1, "hr");
  } else {
    names.insert(names.end(), {"table", "tbody"});
    for (const auto& values : page.records) {
      names.push_back("tr");
      names.insert(names.end(), values.size(), "td");
    }
  }
  return names;
}

// What each record shows: table style one collapsed text per cell, row style the block's text
// between two rules, which is its values' lines collapsed into one.
std::vector<std::vector<std::string>> ShownRecords(const BrowserPage& page, const DomNode& document) {
  std::vector<std::vector<std::string>> shown;
  if (page.style == velmora::ListingStyle::Table) {
    for (const DomNode* row : ElementsNamed(document, "tr")) {
      std::vector<std::string>& cells = shown.emplace_back();
      for (const DomNode* cell : ElementsNamed(*row, "td")) cells.push_back(CollapseWhiteSpace(TextContent(*cell)));
    }
    return shown;
  }
  std::optional<std::string> block;  // none before the first rule
  for (const DomNode& child : ElementsNamed(document, "font").at(0)->children) {
    if (child.kind == DomNode::Kind::Element && child.name == "hr") {
      if (block) shown.push_back({CollapseWhiteSpace(*block)});
      block = "";
    } else if (child.kind == DomNode::Kind::Text) {
      if (block) *block += child.text;
      else EXPECT_EQ(CollapseWhiteSpace(child.text), "") << "text before the first rule";
    }
  }
  EXPECT_EQ(CollapseWhiteSpace(block.value_or("")), "") << "text after the last rule";
  return shown;
}

std::vector<std::vector<std::string>> ExpectedRecords(const BrowserPage& page) {
  std::vector<std::vector<std::string>> expected;
  for (const auto& values : page.records) {
    std::vector<std::string>& record = expected.emplace_back();
    for (const std::string& value : values) record.push_back(CollapseWhiteSpace(value));
    if (page.style == velmora::ListingStyle::Table) continue;
    std::string block;
    for (const std::string& value : record) {
      if (value.empty()) continue;
      block += (block.empty() ? "" : " ") + value;
    }
    record = {block};
  }
  return expected;
}

// Pages of a thousand records: the first difference says more than a truncated print of both.
template <typename Item>
bool ExpectSameSequence(const std::vector<Item>& shown, const std::vector<Item>& expected, const char* what) {
  const std::size_t common = std::min(shown.size(), expected.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (shown[i] == expected[i]) continue;
    ADD_FAILURE() << what << " " << i + 1 << " is\n  " << ::testing::PrintToString(shown[i]) << "\nexpected\n  "
                  << ::testing::PrintToString(expected[i]);
    return false;
  }
  EXPECT_EQ(shown.size(), expected.size()) << what << "s";
  return shown.size() == expected.size();
}

void CheckPage(const BrowserPage& page, const std::string& dom) {
  SCOPED_TRACE(page.fileName);
  const DomNode document = ParseSerializedDom(dom);
  // Read as UTF-8 only if the page says so, and no value may have set it.
  const std::vector<const DomNode*> titles = ElementsNamed(document, "title");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(TextContent(*titles[0]), "Velmora之向导页");

  std::vector<std::string> elements;
  for (const DomNode* element : Elements(document)) elements.push_back(element->name);
  // Only the template's elements, in its order: no value added one or broke the table.
  if (!ExpectSameSequence(elements, TemplateElements(page), "element")) return;
  ExpectSameSequence(ShownRecords(page, document), ExpectedRecords(page), "record");
}

using Loader = std::function<std::vector<std::string>(const std::vector<std::string>& urls, const fs::path& scratch)>;

void LoadAndCheckEveryPage(const Loader& load) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "pages";
  fs::create_directories(folder);
  const std::vector<BrowserPage> pages = WriteBrowserPages(folder);
  std::vector<std::string> doms;
  {
    LoopbackPageServer server(folder);
    std::vector<std::string> urls;
    for (const BrowserPage& page : pages) urls.push_back(server.UrlOf(page.fileName));
    doms = load(urls, scratch.Path());
  }
  ASSERT_EQ(doms.size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) CheckPage(pages[i], doms[i]);
}

TEST(BrowserPageTest, Chromium) {
  const auto chromium = FindProgram("chromium-headless-shell");
  if (!chromium) GTEST_SKIP() << "skipped: chromium-headless-shell not found (Debian package chromium-headless-shell)";
  LoadAndCheckEveryPage([&](const std::vector<std::string>& urls, const fs::path& scratch) {
    return DumpDomInChromium(*chromium, urls, scratch);
  });
}

TEST(BrowserPageTest, Firefox) {
  const auto firefox = FindProgram("firefox-esr");
  if (!firefox) GTEST_SKIP() << "skipped: firefox-esr not found (Debian package firefox-esr)";
  const auto node = FindProgram("node");
  if (!node) GTEST_SKIP() << "skipped: node not found, which drives Firefox";
  LoadAndCheckEveryPage([&](const std::vector<std::string>& urls, const fs::path& scratch) {
    return DumpDomInFirefox(*node, VELMORA_FIREFOX_DUMP_DOM, *firefox, urls, scratch);
  });
}

}  // namespace
