#pragma once
// Building the per-connection totals of the activity events (activity_totals.h,
// app_usage_totals.h) from every event. At ten years of history one scan takes most of a second,
// and no command or tracking pass may wait that long for the connection. So, on a file in WAL
// mode, they are built off the lock: readers of the file beside the program's connection scan
// one state of it in parallel (WAL readers never block the writer), then, under the lock, the
// rows the connection wrote meanwhile are taken out as they were and put back as they are, and
// the totals are installed with their triggers. In memory, or when that fails, they are built
// under the lock.

#include <functional>

#include "core/result.h"
#include "storage/database.h"
#include "storage/event_totals_scan.h"
#include "storage/statement.h"

namespace dw {

// Starts a build in the background when the totals are not current and the file allows it;
// returns at once. The setup routine calls it, so that the first command finds them ready.
// `before_scan` runs on the build's thread once the readers hold their state of the file (tests
// write meanwhile).
void start_event_totals(Database& db, std::function<void()> before_scan = {});

// The connection lock, taken once the totals are current, or once a background build could not
// make them so (whoever reads them then builds them under the lock). For commands that read them.
Database::Conn lock_with_event_totals(Database& db);

// Drops the totals, for a write of so many events that their triggers would cost more than a
// build afterwards (start_event_totals). The caller holds the connection.
Result<void> drop_event_totals(Database::Conn& conn);

// Scans every event on the connection and installs the totals; the scan answers even when they
// could not be kept. The caller holds the connection.
Result<EventTotalsScan> build_event_totals(Database::Conn& conn);

// Runs `read` (a freshness check, a build, reads of the totals) in one read transaction, so that
// all of it sees one state of the file. What a build installed is kept when `read` succeeds; a
// failed commit loses only that. When it fails everything is rolled back.
template <class Read>
auto in_one_read(Database::Conn& conn, Read read) -> decltype(read()) {
  DW_TRY(Transaction tx, Transaction::begin(conn));
  auto result = read();
  if (result.ok()) (void)tx.commit();
  return result;
}

// For tests: runs on the building thread, under the lock, right before a build installs the
// totals (another connection commits meanwhile). Empty: nothing runs.
void set_event_totals_install_hook(std::function<void()> hook);

}  // namespace dw
