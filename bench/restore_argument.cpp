#include "restore_argument.h"

#include <fmt/format.h>

#include <random>

#include "core/datetime.h"
#include "synthetic_history.h"

namespace dw::bench {

namespace {

// Random version-4 ids, as the tracker writes them, from a fixed seed.
std::string seeded_uuid(std::mt19937_64& rng) {
  const uint64_t a = rng(), b = rng();
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xfff,
                     0x8000 | (b >> 48 & 0x3fff), b & 0xffffffffffff);
}

}  // namespace

const std::string& restore_argument_100k_events() {
  static const std::string text = [] {
    std::string apps;
    for (int i = 0; i < 60; ++i) {
      apps += (i ? "," : "") + std::string(R"({"appId":"app.)") + std::to_string(i) +
              R"(","processName":"proc)" + std::to_string(i) + R"(","displayName":"App )" +
              std::to_string(i) + R"(","iconPath":null,"iconData":null})";
    }
    std::mt19937_64 rng(7);
    std::string events;
    events.reserve(100000 * 260);
    for (int i = 0; i < 100000; ++i) {
      const DateTime start = kHistoryEnd.plus_seconds(-2 * (100000 - i));
      events += (i ? "," : "") + std::string(R"({"id":")") + seeded_uuid(rng) + R"(","tsStart":")" +
                to_json_text(start) + R"(","tsEnd":")" + to_json_text(start.plus_seconds(2)) +
                R"(","appId":"app.)" + std::to_string(i % 60) +
                R"(","windowTitleHash":null,"urlDomain":"example.com","pageTitle":"A page",)"
                R"("inputActive":true,"idle":false})";
    }
    return R"({"data":{"apps":[)" + apps + R"(],"events":[)" + events + "]}}";
  }();
  return text;
}

}  // namespace dw::bench
