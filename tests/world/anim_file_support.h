// anim_file_support.h: animation (.qma) files written byte by byte, the packed-entry rule written out
// independently, and a fixture over a temporary data folder whose fatal reports throw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assetlib/assetlib.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "world/config_support.h"  // FatalReport, ThrowOnFatal
#include "platform/platform.h"

namespace animtest {

using ::FatalReport;
using ::ThrowOnFatal;

using assetlib::Bytes;

// Unpacking as the file format defines it: bits 0-14 at bits 12-26, 0x38000000 added, bit 15 the sign.
inline float Unpack(std::uint16_t p) {
  std::uint32_t bits = (static_cast<std::uint32_t>(p & 0x7FFFu) << 12) + 0x38000000u;
  if (p & 0x8000u) bits |= 0x80000000u;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct QmaTrack {
  QmaTrack(std::int16_t part, std::int16_t second, std::string axes, std::int32_t format, std::vector<float> data,
           std::optional<int> size = std::nullopt, int cut = -1)
      : part(part), second(second), axes(std::move(axes)), format(format), data(std::move(data)), size(size), cut(cut) {}

  std::int16_t part, second;
  std::string axes;  // the three letters as written
  std::int32_t format;
  std::vector<float> data;  // the key data
  std::optional<int> size;  // the size field as written; none: the data's bytes
  int cut;                  // when >= 0, the file ends after this many of the track's bytes
};

struct QmaAnimation {
  std::optional<int> tracks;  // the track count as written; none: the tracks given
  std::int16_t keys = 1, word = 0;
  float value = 0.0f;
  std::int16_t word2 = 0, last = 0;
  std::vector<QmaTrack> trackList;
  int headerCut = -1;  // when >= 0, only this many bytes of the 14-byte header are written
  std::int32_t fileType = 4;
};

inline void PutF32(Bytes& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  assetlib::PutU32(out, bits);
}

inline Bytes QmaFile(const QmaAnimation& a) {
  Bytes out = assetlib::DBFileHeaderBytes(a.fileType, "anim", {1, 1, 0, 0});
  Bytes header;
  assetlib::PutI16(header, static_cast<std::int16_t>(a.tracks ? *a.tracks : static_cast<int>(a.trackList.size())));
  assetlib::PutI16(header, a.keys);
  assetlib::PutI16(header, a.word);
  PutF32(header, a.value);
  assetlib::PutI16(header, a.word2);
  assetlib::PutI16(header, a.last);
  if (a.headerCut >= 0) header.resize(static_cast<std::size_t>(a.headerCut));
  out.insert(out.end(), header.begin(), header.end());
  if (a.headerCut >= 0) return out;
  for (const QmaTrack& t : a.trackList) {
    Bytes track;
    assetlib::PutI16(track, t.part);
    assetlib::PutI16(track, t.second);
    assetlib::PutI16(track, static_cast<std::int16_t>(t.size ? *t.size : static_cast<int>(4 * t.data.size())));
    for (int i = 0; i < 3; ++i) assetlib::PutU8(track, static_cast<std::uint8_t>(i < static_cast<int>(t.axes.size()) ? t.axes[i] : 0));
    for (int i = 0; i < 5; ++i) assetlib::PutU8(track, 0xEE);  // not read
    assetlib::PutI32(track, t.format);
    for (float f : t.data) PutF32(track, f);
    if (t.cut >= 0) {
      track.resize(static_cast<std::size_t>(t.cut));
      out.insert(out.end(), track.begin(), track.end());
      return out;
    }
    out.insert(out.end(), track.begin(), track.end());
  }
  return out;
}

// A data root in a fresh folder with its AnimData folder; fatal reports throw FatalReport.
class AnimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedExit_ = GameApp.pExitCallback;
    savedRoot_ = GameApp.DataRoot;
    savedAnim_ = GameApp.AnimFolder;
    GameApp.Start(GameApp.hMainWnd, nullptr, ThrowOnFatal);
    GameApp.DataRoot = (folder.Root().string() + "/").c_str();
    GameApp.AnimFolder = (folder.Root().string() + "/AnimData").c_str();
  }
  void TearDown() override {
    GameApp.pExitCallback = savedExit_;
    GameApp.DataRoot = savedRoot_;
    GameApp.AnimFolder = savedAnim_;
  }

  void PutAnimation(const std::string& name, const QmaAnimation& a) const {
    const Bytes bytes = QmaFile(a);
    folder.Write("AnimData/" + name + ".qma", std::string(bytes.begin(), bytes.end()));
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  static std::string LastBox() {
    const auto& boxes = platform::MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }

  TempFolder folder;

 private:
  void (*savedExit_)() = nullptr;
  CRefString savedRoot_, savedAnim_;
};

}  // namespace animtest
