#pragma once
// Text and file helpers that are safe inside a signal handler: no allocation, no locks, only
// async-signal-safe system calls. The panic path and the exit markers share them, so a record
// written from a crash reads exactly like one written in calm.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dw::sigsafe {

// Appends into caller-provided memory; what does not fit is cut at a UTF-8 boundary.
class Buffer {
 public:
  Buffer(char* data, size_t capacity) : data_(data), capacity_(capacity) {}
  void append(std::string_view text);
  void append(char c) { append(std::string_view(&c, 1)); }
  void append_uint(uint64_t value);
  void append_int(int64_t value);
  std::string_view view() const { return {data_, size_}; }
  void clear() { size_ = 0; }
  // NUL-terminated view, for system calls (the terminator does not count in the size).
  const char* c_str();

 private:
  char* data_;
  size_t capacity_;
  size_t size_ = 0;
};

template <size_t N>
class FixedBuffer : public Buffer {
 public:
  FixedBuffer() : Buffer(storage_, N) {}

 private:
  char storage_[N];
};

// Quoted JSON string: \" \\ \b \f \n \r \t, other control characters as \u00xx; the rest as is.
template <class Out>
void append_json_string(Out& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.append('"');
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* escape = nullptr;
    switch (c) {
      case '"':
        escape = "\\\"";
        break;
      case '\\':
        escape = "\\\\";
        break;
      case '\b':
        escape = "\\b";
        break;
      case '\f':
        escape = "\\f";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\r':
        escape = "\\r";
        break;
      case '\t':
        escape = "\\t";
        break;
      default:
        break;
    }
    if (!escape && c >= 0x20) continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (escape) {
      out.append(std::string_view(escape));
    } else {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(std::string_view(u, sizeof u));
    }
  }
  out.append(text.substr(run));
  out.append('"');
}

// 2025-03-01T08:15:30.123+00:00: the fraction with 3, 6 or 9 digits, the fewest that hold it,
// or none when zero.
void append_rfc3339_utc(Buffer& out, int64_t seconds, uint32_t nanos);
// 2025-03-01T08:15:30Z
void append_utc_seconds(Buffer& out, int64_t seconds);
// The current UTC time from the real-time clock.
void now_utc(int64_t& seconds, uint32_t& nanos);

bool write_all(int fd, std::string_view data);
// Writes `data` to `tmp_path` and renames it over `path` (0666 before the umask).
bool replace_file(const char* path, const char* tmp_path, std::string_view data);
// Appends to `path`, creating it (0666 before the umask).
bool append_file(const char* path, std::string_view data);
// The thread id, for naming and lock ownership.
int current_tid();
// Sleeps about `ms` milliseconds.
void sleep_ms(int ms);

}  // namespace dw::sigsafe
