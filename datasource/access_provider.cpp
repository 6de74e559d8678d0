#include "access_provider.h"

#include <stdexcept>

#include "access/access_file.h"
#include "ascii_case.h"
#include "snapshot_builder.h"

namespace velmora {
namespace {

// Passes the reader's rows to a snapshot as they are decoded.
class SnapshotSink : public access::RowSink {
public:
  explicit SnapshotSink(SnapshotBuilder& out) : out_(out) {}

  void Columns(const std::vector<access::ColumnInfo>& columns) override {
    for (const access::ColumnInfo& column : columns) out_.AddColumn(column.name);
  }
  void Row(std::span<const Value> values) override {
    for (const Value& value : values) out_.AppendValue(value);
    out_.EndRow();
  }

private:
  SnapshotBuilder& out_;
};

class AccessProvider : public Provider {
public:
  explicit AccessProvider(std::unique_ptr<access::AccessFile> file) : file_(std::move(file)) {}

  std::vector<TableListEntry> Tables() override {
    std::vector<TableListEntry> tables;
    for (access::CatalogEntry& entry : file_->Catalog()) {
      tables.push_back({std::move(entry.name), std::move(entry.tableType)});
    }
    return tables;
  }

  void ReadTable(const std::string& tableName, SnapshotBuilder& out) override {
    SnapshotSink sink(out);
    file_->ReadTable(tableName, sink);
  }

private:
  std::unique_ptr<access::AccessFile> file_;
};

// Jet checks the account before it touches the file. We read no workgroup information
// files, so a string naming one is refused rather than its accounts ignored.
void CheckAccount(const ConnectionProperties& properties, const LoginCredentials* login) {
  const auto workgroup = properties.Find("Jet OLEDB:System database");
  if (workgroup && !workgroup->empty()) {
    throw std::runtime_error("不支持工作组信息文件 '" + std::string(*workgroup) + "'");
  }
  const std::string_view user =
      login ? std::string_view(login->userName) : properties.Find("User ID").value_or("Admin");
  const std::string_view password =
      login ? std::string_view(login->password) : properties.Find("Password").value_or("");
  if (!EqualsIgnoringAsciiCase(user, "Admin") || !password.empty()) {
    throw std::runtime_error("帐户名或密码无效");
  }
}

}  // namespace

std::unique_ptr<Provider> OpenAccessProvider(const ProviderRequest& request) {
  const ConnectionProperties& properties = request.properties;
  CheckAccount(properties, request.login);
  const std::string_view password = properties.Find("Jet OLEDB:Database Password").value_or("");
  auto file = access::AccessFile::Open(std::string(properties.Find("Data Source").value_or("")), password);
  if (file->HasDatabasePassword() && !file->CheckDatabasePassword(password)) {
    throw std::runtime_error(access::kWrongPasswordMessage);
  }
  return std::make_unique<AccessProvider>(std::move(file));
}

}  // namespace velmora
