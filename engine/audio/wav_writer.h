#pragma once
// Writes 16-bit PCM sound to a WAV file as it comes; the header's sizes are
// filled in when the file is closed.
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
 public:
  // Opens `path` for `rate` frames a second of `channels` interleaved
  // samples; ok() tells whether it opened.
  WavWriter(const std::string& path, int rate, int channels);
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool ok() const { return file_ != nullptr; }
  // Appends `frames` frames (frames x channels samples).
  void Write(const int16_t* samples, size_t frames);
  int64_t frames() const { return frames_; }
  // Fills in the header and closes the file; false when a write failed.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  int rate_, channels_;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine
