// scenepng.cpp: pictures drawn by the software renderer from the generated data.
//   scenepng DATA_FOLDER OUT.png [WIDTH HEIGHT]
//     the arena scene (the drome, six dromers, the Rok and the goals) from a fixed main camera.
//   scenepng --frames N [--camera track|watch|trajectory] [--skate] [--anim ASSEMBLY] DATA_FOLDER OUT_FOLDER
//     a match loaded from the data folder as the game loads it, run N frames on the headless clock,
//     each frame as the main camera shows it written as OUT_FOLDER/frame-NNNNNN.png. The camera
//     tracks the controlled dromer (track), looks past it at the Rok (watch) or slides beside the arena
//     watching the Rok (trajectory); --skate makes the controlled dromer skate a loop; --anim plays that
//     animation assembly (an AA_ name of AnimAssm.txt) on it, again each time it ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arena_scene.h"
#include "match_view.h"
#include "platform/platform.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: scenepng DATA_FOLDER OUT.png [WIDTH HEIGHT]\n"
               "       scenepng --frames N [--camera track|watch|trajectory] [--skate] [--anim ASSEMBLY] DATA_FOLDER "
               "OUT_FOLDER\n");
  return 2;
}

int DrawArena(const char* data, const char* out, int width, int height) {
  ArenaScene scene;
  std::string error;
  if (!scene.Load(data, &error)) {
    std::fprintf(stderr, "scenepng: %s\n", error.c_str());
    return 1;
  }
  scene.SetView(width, height);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height, 0);
  scene.Draw(frame.data(), width);
  std::vector<std::uint32_t> pixels(frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) pixels[i] = ArenaScene::Rgb(frame[i]);
  if (!platform::WritePng(out, width, height, pixels)) {
    std::fprintf(stderr, "scenepng: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

int ShowMatch(const char* data, const char* out, int frames, CameraWatching kind, bool skate, const char* anim) {
  std::error_code made;
  std::filesystem::create_directories(out, made);
  if (made) {
    std::fprintf(stderr, "scenepng: cannot make %s: %s\n", out, made.message().c_str());
    return 1;
  }
  MatchView view;
  std::string error;
  if (!view.Load(data, kind, &error)) {
    std::fprintf(stderr, "scenepng: %s\n", error.c_str());
    return 1;
  }
  CModel* dromer = view.Scene().GetModel(view.Scene().nControlledId);
  const int assembly = anim && pAnimLibrary ? pAnimLibrary->FindAssemblyIndex(anim) : -1;
  if (anim && assembly < 0) {
    std::fprintf(stderr, "scenepng: no animation assembly %s in AnimAssm.txt\n", anim);
    return 1;
  }
  for (int n = 1; n <= frames; ++n) {
    if (skate) view.SkateControlledDromer();
    if (anim && dromer && dromer->pAnimController && dromer->pAnimController->GetState() == 0 &&
        !PlayAssembly(dromer, assembly)) {
      std::fprintf(stderr, "scenepng: %s does not play on the controlled dromer\n", anim);
      return 1;
    }
    view.Frame();
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", n);
    const std::string path = std::string(out) + name;
    if (!platform::WritePng(path.c_str(), MatchView::kWidth, MatchView::kHeight, view.Colours())) {
      std::fprintf(stderr, "scenepng: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--frames") == 0) {
    if (argc < 5) return Usage();
    char* end = nullptr;
    const long frames = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || frames < 1 || frames > 100000) {
      std::fprintf(stderr, "scenepng: --frames takes a whole number from 1 to 100000\n");
      return 2;
    }
    CameraWatching kind = CameraWatching::Track;
    bool skate = false;
    const char* anim = nullptr;
    int at = 3;
    for (; at < argc - 2; ++at) {
      if (std::strcmp(argv[at], "--skate") == 0) {
        skate = true;
      } else if (std::strcmp(argv[at], "--anim") == 0 && at + 1 < argc - 2) {
        anim = argv[++at];
      } else if (std::strcmp(argv[at], "--camera") == 0 && at + 1 < argc - 2) {
        const char* name = argv[++at];
        if (std::strcmp(name, "track") == 0) {
          kind = CameraWatching::Track;
        } else if (std::strcmp(name, "watch") == 0) {
          kind = CameraWatching::Watch;
        } else if (std::strcmp(name, "trajectory") == 0) {
          kind = CameraWatching::Trajectory;
        } else {
          std::fprintf(stderr, "scenepng: --camera takes track, watch or trajectory\n");
          return 2;
        }
      } else {
        return Usage();
      }
    }
    if (at != argc - 2) return Usage();
    platform::StartHeadless();
    int status = ShowMatch(argv[argc - 2], argv[argc - 1], static_cast<int>(frames), kind, skate, anim);
    platform::Stop();
    return status;
  }

  if (argc < 3) return Usage();
  const int width = argc > 4 ? std::atoi(argv[3]) : 640;
  const int height = argc > 4 ? std::atoi(argv[4]) : 480;
  if (width < 16 || height < 16 || width > 4096 || height > 4096) {
    std::fprintf(stderr, "scenepng: a size of 16 to 4096 pixels a side, please\n");
    return 2;
  }
  platform::StartHeadless();
  int status = DrawArena(argv[1], argv[2], width, height);
  platform::Stop();
  return status;
}
