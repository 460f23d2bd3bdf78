#pragma once
// The server's durable writes, off the event loop: a thread of its own with
// its own storage connection takes them in the order they were asked, so the
// loop keeps relaying while a commit waits on the database. Each write comes
// back to the loop with its outcome; a write that threw is reported as not
// made. Without a storage of its own (the embedded SQLite file, whose
// commits are local and quick) the writes run on the loop itself, in order
// all the same, and their outcome still arrives through the loop.
#include <asio.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/Storage.h"

namespace td::server {

class StorageWriter {
 public:
  // `own` null: writes go to `shared` on the loop.
  StorageWriter(asio::io_context& loop, Storage& shared, std::unique_ptr<Storage> own);
  ~StorageWriter();
  StorageWriter(const StorageWriter&) = delete;
  StorageWriter& operator=(const StorageWriter&) = delete;

  // Runs `work` against the storage, then `done` on the loop: no error when
  // the work returned, the storage's reason when it threw.
  void Write(std::function<void(Storage&)> work, std::function<void(const std::optional<std::string>& error)> done);

  // Waits for the writes already asked for; later ones are refused.
  void Stop();

 private:
  asio::io_context& loop_;
  Storage& shared_;
  std::unique_ptr<Storage> own_;
  std::unique_ptr<asio::thread_pool> thread_;  // one thread: writes keep their order
};

}  // namespace td::server
