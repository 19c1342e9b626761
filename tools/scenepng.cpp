// scenepng.cpp: draws the arena scene (the drome, six dromers, the Rok and the goals) from the
// generated models through the software renderer into a headless 8-bit frame buffer, and writes it
// as a PNG in the generated palette's colours.
//   scenepng DATA_FOLDER OUT.png [WIDTH HEIGHT]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena_scene.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scenepng DATA_FOLDER OUT.png [WIDTH HEIGHT]\n");
    return 2;
  }
  const int width = argc > 4 ? std::atoi(argv[3]) : 640;
  const int height = argc > 4 ? std::atoi(argv[4]) : 480;
  if (width < 16 || height < 16 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "scenepng: a size of 16 to 4096 pixels a side, please\n");
    return 2;
  }
  platform::StartHeadless();
  int status = 0;
  {
    ArenaScene scene;
    std::string error;
    if (!scene.Load(argv[1], &error)) {
      std::fprintf(stderr, "scenepng: %s\n", error.c_str());
      status = 1;
    } else {
      scene.SetView(width, height);
      std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height, 0);
      scene.Draw(frame.data(), width);
      std::vector<std::uint32_t> pixels(frame.size());
      for (std::size_t i = 0; i < frame.size(); ++i) pixels[i] = ArenaScene::Rgb(frame[i]);
      if (!platform::WritePng(argv[2], width, height, pixels)) {
        std::fprintf(stderr, "scenepng: cannot write %s\n", argv[2]);
        status = 1;
      }
    }
  }
  platform::Stop();
  return status;
}
