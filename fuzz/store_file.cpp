// Fuzzes the store file's reading with the store's records: the input as the store file read through
// read_store_file (the load's first step), then validated. A store that reads is written as the indented
// store text when it can be, and that text reads back and writes again to the same text.

#include "codec/records/app_storage_data_codec.h"
#include "input_file.h"
#include "store/app_store.h"

using namespace sonvira;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string path = fuzz::write_input_file(data, size, "json");
  const store::StoreIo io = store::system_store_io();
  const auto read = store::read_store_file(io, path);
  if (!read) {
    fuzz::check(!store::storage_error_message(read.error()).empty());
    return 0;
  }
  if (!*read) return 0;  // blank: no store
  const codec::AppStorageData& stored = **read;
  if (auto valid = store::AppStoreFormat::validate(stored); !valid) {
    fuzz::check(!store::storage_error_message(valid.error()).empty());
  }
  const auto written = store::AppStoreFormat::write(stored);
  fuzz::check(written.has_value() == codec::store_text_can_be_written(stored));
  if (!written) return 0;
  const auto again = store::AppStoreFormat::read(*written);
  fuzz::check(again.has_value());
  const auto rewritten = store::AppStoreFormat::write(*again);
  fuzz::check(rewritten.has_value() && *rewritten == *written);
  return 0;
}
