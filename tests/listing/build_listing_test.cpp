#include <gtest/gtest.h>

#include "build_listing.h"

namespace velmora {
namespace {

class NoRecords : public RecordSource {
public:
  std::int64_t RecordCount() override { return 0; }
  void First() override {}
  std::string_view FieldText(std::string_view) override { return {}; }
  void Next() override {}
};

TEST(BuildListing, EmptyRowStyleHtml) {
  NoRecords records;
  ListingOptions options;
  PageText page = BuildListing(options, records, {});
  EXPECT_EQ(page.View(),
            "<HEAD>\r\n<TITLE>Velmora之向导页</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<FONT SIZE=3>\r\n"
            "<HR>\r\n</FONT>\r\n</BODY>\r\n</HTML>");
}

}  // namespace
}  // namespace velmora
