#include "platform/linux/services/operation_table.h"

#include "core/log.h"
#include "core/log_targets.h"

namespace dw::desktop {

Result<void> read_arguments(const RecordReader& reader, const Json& args) {
  if (!args.is_object()) return service_error(kInvalidArguments);
  auto read = reader.read(args);
  if (read.ok()) return read;
  log::debug(kShellLogTarget, "页面操作的参数无效: {}", read.error());
  return service_error(kInvalidArguments);
}

Result<std::string> read_text_argument(const Json& args, std::string_view key) {
  std::string text;
  DW_CHECK(read_arguments(RecordReader("arguments").required(key, text), args));
  return text;
}

}  // namespace dw::desktop
