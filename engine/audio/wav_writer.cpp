/*
 * Streams 16-bit samples to a WAV file whose length is unknown until the end. The constructor
 * writes a header with zero sizes, Write appends samples and counts frames, and Close goes back to
 * put the real sizes in place. A failed write is remembered and reported by Close.
 */
#include "engine/audio/wav_writer.h"

#include <vector>

namespace engine {
namespace {

// Low byte first, as WAV requires, whatever the machine's byte order: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// The 44-byte header of a PCM WAV holding `dataBytes` of samples.
std::vector<uint8_t> Header(int rate, int channels, uint32_t dataBytes) {
  std::vector<uint8_t> h;
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  for (char c : {'R', 'I', 'F', 'F'}) h.push_back(static_cast<uint8_t>(c));
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  // 100 sample bytes give 136.
  Put32(h, 36 + dataBytes);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) h.push_back(static_cast<uint8_t>(c));
  Put32(h, 16);  // format chunk size
  Put16(h, 1);   // PCM
  Put16(h, static_cast<uint32_t>(channels));
  Put32(h, static_cast<uint32_t>(rate));
  // Bytes per second: 44100 Hz in stereo is 44100 x 4 = 176400.
  Put32(h, static_cast<uint32_t>(rate) * blockAlign);
  Put16(h, blockAlign);
  Put16(h, 16);  // bits per sample
  for (char c : {'d', 'a', 't', 'a'}) h.push_back(static_cast<uint8_t>(c));
  Put32(h, dataBytes);
  return h;
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate, int channels) : rate_(rate), channels_(channels) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return;
  std::vector<uint8_t> h = Header(rate_, channels_, 0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
}

void WavWriter::Write(const int16_t* samples, size_t frames) {
  if (!file_ || frames == 0) return;
  std::vector<uint8_t> bytes;
  bytes.reserve(frames * static_cast<size_t>(channels_) * 2);
  for (size_t i = 0; i < frames * static_cast<size_t>(channels_); ++i) Put16(bytes, static_cast<uint16_t>(samples[i]));
  failed_ = failed_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
  // Frames count even after a failed write, so a caller pacing itself by frames() does not ask for
  // them again.
  frames_ += static_cast<int64_t>(frames);
}

bool WavWriter::Close() {
  if (!file_) return !failed_;
  // A WAV's sizes are 32-bit: a longer recording keeps its samples but its
  // header says the most it can.
  const uint64_t bytes = static_cast<uint64_t>(frames_) * static_cast<uint64_t>(channels_) * 2;
  // The limit leaves room for the 36 that Header adds, which would otherwise wrap past 32 bits.
  const uint32_t dataBytes = bytes > 0xffffffffull - 36 ? 0xffffffffu - 36 : static_cast<uint32_t>(bytes);
  std::vector<uint8_t> h = Header(rate_, channels_, dataBytes);
  failed_ = failed_ || std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  // fclose stands first so that the file is closed even after an earlier failure; it can also
  // report errors from flushing buffered data.
  failed_ = std::fclose(file_) != 0 || failed_;
  file_ = nullptr;
  return !failed_;
}

}  // namespace engine
