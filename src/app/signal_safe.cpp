#include "app/signal_safe.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace dw::sigsafe {

void Buffer::append(std::string_view text) {
  if (size_ >= capacity_) return;
  size_t room = capacity_ - size_ - 1;  // one byte kept for c_str()
  size_t n = text.size();
  if (n > room) {
    n = room;
    // Do not leave half a character behind.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  for (size_t i = 0; i < n; ++i) data_[size_ + i] = text[i];
  size_ += n;
}

void Buffer::append_uint(uint64_t value) {
  char digits[24];
  size_t n = 0;
  do {
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  append(std::string_view(digits + sizeof digits - n, n));
}

void Buffer::append_int(int64_t value) {
  if (value < 0) {
    append('-');
    append_uint(static_cast<uint64_t>(-(value + 1)) + 1);
  } else {
    append_uint(static_cast<uint64_t>(value));
  }
}

const char* Buffer::c_str() {
  if (capacity_ == 0) return "";
  data_[size_ < capacity_ ? size_ : capacity_ - 1] = '\0';
  return data_;
}

namespace {

struct Civil {
  int64_t year;
  unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
Civil to_civil(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rem = seconds % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Civil c;
  c.day = doy - (153 * mp + 2) / 5 + 1;
  c.month = mp < 10 ? mp + 3 : mp - 9;
  c.year = static_cast<int64_t>(yoe) + era * 400 + (c.month <= 2 ? 1 : 0);
  c.hour = static_cast<unsigned>(rem / 3600);
  c.minute = static_cast<unsigned>(rem % 3600 / 60);
  c.second = static_cast<unsigned>(rem % 60);
  return c;
}

void append_padded(Buffer& out, uint64_t value, int width) {
  char digits[20];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(std::string_view(digits, static_cast<size_t>(width)));
}

void append_date_time(Buffer& out, int64_t seconds) {
  const Civil c = to_civil(seconds);
  if (c.year >= 0 && c.year <= 9999) {
    append_padded(out, static_cast<uint64_t>(c.year), 4);
  } else {
    out.append_int(c.year);
  }
  out.append('-');
  append_padded(out, c.month, 2);
  out.append('-');
  append_padded(out, c.day, 2);
  out.append('T');
  append_padded(out, c.hour, 2);
  out.append(':');
  append_padded(out, c.minute, 2);
  out.append(':');
  append_padded(out, c.second, 2);
}

}  // namespace

void append_rfc3339_utc(Buffer& out, int64_t seconds, uint32_t nanos) {
  append_date_time(out, seconds);
  if (nanos != 0) {
    out.append('.');
    if (nanos % 1000000 == 0) {
      append_padded(out, nanos / 1000000, 3);
    } else if (nanos % 1000 == 0) {
      append_padded(out, nanos / 1000, 6);
    } else {
      append_padded(out, nanos, 9);
    }
  }
  out.append("+00:00");
}

void append_utc_seconds(Buffer& out, int64_t seconds) {
  append_date_time(out, seconds);
  out.append('Z');
}

void now_utc(int64_t& seconds, uint32_t& nanos) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  seconds = ts.tv_sec;
  nanos = static_cast<uint32_t>(ts.tv_nsec);
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool replace_file(const char* path, const char* tmp_path, std::string_view data) {
  int fd = ::open(tmp_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  bool written = write_all(fd, data);
  if (::close(fd) != 0) written = false;
  if (!written || ::rename(tmp_path, path) != 0) {
    ::unlink(tmp_path);
    return false;
  }
  return true;
}

bool append_file(const char* path, std::string_view data) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = write_all(fd, data);
  ::close(fd);
  return written;
}

int current_tid() { return static_cast<int>(::syscall(SYS_gettid)); }

void sleep_ms(int ms) {
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace dw::sigsafe
