#include "access/access_file.h"

namespace velmora::access {

class Database {};

AccessFile::AccessFile(std::unique_ptr<Database> database) : database_(std::move(database)) {}
AccessFile::~AccessFile() = default;

std::unique_ptr<AccessFile> AccessFile::Open(const std::string& path) {
  throw AccessError("不可识别的数据库格式 '" + path + "'。");
}

std::unique_ptr<AccessFile> AccessFile::OpenBytes(std::span<const std::uint8_t>, std::string displayName) {
  throw AccessError("不可识别的数据库格式 '" + displayName + "'。");
}

bool AccessFile::HasDatabasePassword() const { return false; }
bool AccessFile::CheckDatabasePassword(std::string_view) const { return false; }
std::vector<CatalogEntry> AccessFile::Catalog() const { return {}; }
void AccessFile::ReadTable(std::string_view, RowSink&) const {}

}  // namespace velmora::access
