// The storage writer: a write's outcome reaches the loop only once the write
// has returned, writes keep the order they were asked in, and a write that
// throws comes back as a failure without stopping the ones after it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/SqliteStorage.h"
#include "server/StorageWriter.h"
#include "tests/support/temp_dir.h"

namespace td::server {
namespace {

struct WriterFixture {
  td::testing::TempDir dir;
  SqliteStorage shared{(dir.path() / "td.db").string()};
  asio::io_context loop;
  // Keeps run_for waiting for outcomes still on their way from the thread.
  asio::executor_work_guard<asio::io_context::executor_type> busy = asio::make_work_guard(loop);
  // `own`: a second connection on a thread of its own, else writes on the loop.
  std::unique_ptr<StorageWriter> Make(bool own) {
    return std::make_unique<StorageWriter>(
        loop, shared, own ? std::make_unique<SqliteStorage>((dir.path() / "td.db").string()) : nullptr);
  }
  void RunFor(double seconds) {
    loop.run_for(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
  }
};

TEST(StorageWriter, ToldOnTheLoopOnlyAfterTheWriteReturned) {
  WriterFixture f;
  auto writer = f.Make(true);
  std::promise<void> release;
  auto gate = release.get_future().share();
  std::atomic<bool> returned = false;
  bool told = false;
  std::thread::id toldOn;
  writer->Write(
      [&](Storage& db) {
        gate.wait();
        db.CreateDeviceAccount("device-kept", "hash", "Ann", {});
        returned = true;
      },
      [&](const std::optional<std::string>& error) {
        EXPECT_FALSE(error);
        EXPECT_TRUE(returned.load());
        told = true;
        toldOn = std::this_thread::get_id();
      });
  f.RunFor(0.2);
  EXPECT_FALSE(told) << "the outcome arrived while the write was still waiting";
  release.set_value();
  for (int i = 0; i < 100 && !told; ++i) f.RunFor(0.02);
  ASSERT_TRUE(told);
  EXPECT_EQ(toldOn, std::this_thread::get_id());
  EXPECT_TRUE(f.shared.FindDevice("device-kept"));
}

TEST(StorageWriter, WritesKeepTheirOrderAndAFailureIsReportedWithoutStoppingTheRest) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own thread" : "on the loop");
    WriterFixture f;
    auto writer = f.Make(own);
    std::vector<int> ran, told;
    std::vector<std::optional<std::string>> errors;
    for (int i = 0; i < 6; ++i) {
      writer->Write(
          [&ran, i](Storage& db) {
            ran.push_back(i);
            if (i == 2) throw StorageError("the database went away");
            db.CreateDeviceAccount("device-" + std::to_string(i), "hash", "Ann", {});
          },
          [&told, &errors, i](const std::optional<std::string>& error) {
            told.push_back(i);
            errors.push_back(error);
          });
    }
    for (int i = 0; i < 100 && told.size() < 6; ++i) f.RunFor(0.02);
    writer->Stop();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(told, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(errors[static_cast<size_t>(i)].has_value(), i == 2) << i;
    EXPECT_EQ(errors[2].value_or(""), "the database went away");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.shared.FindDevice("device-" + std::to_string(i)).has_value(), i != 2) << i;
  }
}

}  // namespace
}  // namespace td::server
