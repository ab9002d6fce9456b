#pragma once
// The page's read of the application: version, name, identifier, the kind of package (none: a
// program built from source) and the shell's version; listeners for the application's own
// events, of which none is raised on Linux.

#include <string>

#include "platform/linux/services/operation.h"

namespace dw::desktop {

class EventsService;

struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
};

class ApplicationService {
 public:
  ApplicationService(AppIdentity identity, EventsService& events)
      : identity_(std::move(identity)), events_(events) {}

  void add_to(OperationTable& table);

 private:
  const AppIdentity identity_;
  EventsService& events_;
};

}  // namespace dw::desktop
