#include "build_listing.h"

#include <charconv>
#include <string>
#include <vector>

#include "html_escape.h"
#include "vbscript_literal.h"

namespace velmora {
namespace {

constexpr std::string_view kCrLf = "\r\n";

void AppendLine(PageText& out, std::string_view line) {
  out.Append(line);
  out.Append(kCrLf);
}

void AppendNumber(PageText& out, int value) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void AppendTableOpening(PageText& out, const ListingOptions& options) {
  out.Append("<TABLE BORDER=");
  AppendNumber(out, options.borderWidth);
  out.Append(" CELLSPACING=");
  AppendNumber(out, options.cellSpacing);
  out.Append(" CELLPADDING=");
  AppendNumber(out, options.cellPadding);
  AppendLine(out, " >");
  AppendLine(out, "<tbody>");
}

void AppendRecordsetOpening(PageText& out, const ListingOptions& options) {
  AppendLine(out, R"(<% Dim rs : Set rs = Server.CreateObject("ADODB.Recordset") %>)");
  out.Append("<% rs.open \"");
  AppendVbsStringContent(out, options.tableName);
  out.Append("\",\"");
  AppendVbsStringContent(out, options.connectionString);
  AppendLine(out, "\" %>");
}

// The script placeholder that writes one field when the page is served; the same text for
// every record, so it is made once per field.
std::string AspPlaceholder(std::string_view fieldName) {
  PageText text;
  text.Append("<%=Server.HTMLEncode(rs(\"");
  AppendVbsStringContent(text, fieldName);
  text.Append("\") & \"\")%>");
  return std::string(text.View());
}

}  // namespace

PageText BuildListing(const ListingOptions& options, RecordSource& records,
                      const ListingProgress& progress) {
  const bool asp = options.format == ListingFormat::Asp;
  const bool table = options.style == ListingStyle::Table;

  std::vector<std::string> placeholders;
  if (asp) {
    placeholders.reserve(options.shownFields.size());
    for (const auto& name : options.shownFields) placeholders.push_back(AspPlaceholder(name));
  }
  // Text around one field's value: row style puts it alone on an indented line, table style
  // wraps it in a cell; a script placeholder sits two spaces deeper in row style.
  const std::string_view fieldPrefix =
      table ? "  <td>\r\n   " : (asp ? "      " : "    ");
  const std::string_view fieldSuffix = table ? "\r\n  </td>\r\n" : "\r\n";

  PageText out;
  AppendLine(out, "<HEAD>");
  AppendLine(out, "<TITLE>Velmora之向导页</TITLE>");
  AppendLine(out, "</HEAD>");
  AppendLine(out, "<BODY>");
  if (asp) AppendRecordsetOpening(out, options);
  AppendLine(out, "<FONT SIZE=3>");
  if (table) {
    AppendTableOpening(out, options);
  } else {
    AppendLine(out, "<HR>");
  }

  records.First();
  const std::int64_t recordCount = records.RecordCount();
  for (std::int64_t i = 0; i < recordCount; ++i) {
    if (progress) progress(i);
    if (table) AppendLine(out, " <tr>");
    for (std::size_t f = 0; f < options.shownFields.size(); ++f) {
      out.Append(fieldPrefix);
      if (asp) {
        out.Append(placeholders[f]);
      } else {
        AppendHtmlEscaped(out, records.FieldText(options.shownFields[f]));
      }
      out.Append(fieldSuffix);
    }
    AppendLine(out, table ? " </tr>" : "<HR>");
    if (asp) AppendLine(out, " <% rs.movenext %>");
    records.Next();
  }

  if (table) {
    AppendLine(out, "</tbody>");
    AppendLine(out, "</table>");
  }
  AppendLine(out, "</FONT>");
  if (asp) AppendLine(out, "<% rs.close %>");
  AppendLine(out, "</BODY>");
  out.Append("</HTML>");
  return out;
}

}  // namespace velmora
