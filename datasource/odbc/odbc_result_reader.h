#pragma once

#include "odbc_handle.h"
#include "snapshot_builder.h"

namespace velmora {

// Hands the executed statement's result set to `out`: the column names, then every row, each
// value by its SQL type. Fixed-size values are bound and fetched in blocks when every column is
// fixed-size; character and binary values are read whole with SQLGetData (bound buffers cut
// them at the size the driver declares). `getDataExtensions` is the driver's
// SQL_GETDATA_EXTENSIONS. The statement serves this one read: it keeps pointers into the
// reader and must be freed afterwards.
void ReadOdbcResult(const OdbcHandle& statement, SQLUINTEGER getDataExtensions, SnapshotBuilder& out);

}  // namespace velmora
