/*
 * Passes each write through Attempt, which turns an exception into text, and posts the outcome to
 * the loop. Whether thread_ exists decides where the work runs.
 */
#include "server/StorageWriter.h"

#include <exception>

namespace td::server {

StorageWriter::StorageWriter(asio::io_context& loop, Storage& shared, std::unique_ptr<Storage> own)
    : loop_(loop), shared_(shared), own_(std::move(own)) {
  if (own_) thread_ = std::make_unique<asio::thread_pool>(1);
}

StorageWriter::~StorageWriter() { Stop(); }

void StorageWriter::Stop() {
  // Joining lets queued writes finish; the pool's destructor alone would abandon those not
  // started.
  if (thread_) thread_->join();
}

namespace {

std::optional<std::string> Attempt(const std::function<void(Storage&)>& work, Storage& storage) {
  try {
    work(storage);
    return std::nullopt;
  } catch (const StorageError& e) {
    return std::string(e.what());
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace

void StorageWriter::Write(std::function<void(Storage&)> work,
                          std::function<void(const std::optional<std::string>& error)> done) {
  if (!thread_) {
    auto error = Attempt(work, shared_);
    // Posted, not called, so `done` never runs inside Write.
    asio::post(loop_, [done = std::move(done), error = std::move(error)] { done(error); });
    return;
  }
  // The job uses own_ and loop_ through `this`, so both must outlive it.
  asio::post(*thread_, [this, work = std::move(work), done = std::move(done)]() mutable {
    auto error = Attempt(work, *own_);
    asio::post(loop_, [done = std::move(done), error = std::move(error)] { done(error); });
  });
}

}  // namespace td::server
