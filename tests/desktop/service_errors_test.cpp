// The page receives every error of the shell's services as one of a fixed set of English texts,
// and the README lists each of them.

#include "platform/linux/services/service_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/services/file_access_service.h"
#include "platform/linux/services/image_service.h"
#include "platform/linux/services/path_service.h"
#include "platform/linux/services/updater_service.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

TEST(ServiceErrors, EveryTextIsInTheReadme) {
  std::vector<std::string_view> texts(kServiceErrorTexts.begin(), kServiceErrorTexts.end());
  texts.insert(texts.end(), {
                                kPathNotAbsolute,
                                kPathNotPicked,
                                kPathNotFound,
                                kPathExists,
                                kNotAFile,
                                kNotAFolder,
                                kAccessDenied,
                                kFileTooLarge,
                                kNotUtf8Text,
                                kLineTooLong,
                                kUnknownLineReader,
                                kFileSystemFailed,
                                kImageDataNotBase64,
                                kImageSizeMismatch,
                                kImageTooLarge,
                                kImageNotDecodable,
                                kUnknownImage,
                                kUnknownBaseDirectory,
                                kBaseDirectoryUnavailable,
                                kCurrentFolderUnavailable,
                                kUpdatesOff,
                                kUpdateBuiltFromSource,
                                kUpdateKeyInvalid,
                                kUpdateAddressNotHttps,
                                kUpdateServerUnreachable,
                                kUpdateServerError,
                                kManifestInvalid,
                                kNoNewerVersion,
                                kVersionNotOffered,
                                kDownloadIncomplete,
                                kDownloadTooLarge,
                                kSignatureInvalid,
                                kSignatureOtherKey,
                                kDownloadNotSaved,
                            });
  const std::string readme = testing::read_file(DW_README);
  ASSERT_FALSE(readme.empty());
  for (std::string_view text : texts) {
    // Listed as "- `text`", one per line.
    EXPECT_NE(readme.find("- `" + std::string(text) + "`\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace dw::desktop
