// recording_hud.h: a HUD that writes down every call of the shot camera's, the pass indicator's and the
// logos' operations, and tells of a shot-camera window the test chooses (a surface of its own, or a
// rectangle of the frame). Installed as the one HUD for its lifetime.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/Hud.h"

class RecordingHud : public CHud {
 public:
  RecordingHud() : saved_(pHud) { pHud = this; }
  ~RecordingHud() override { pHud = saved_; }
  RecordingHud(const RecordingHud&) = delete;
  RecordingHud& operator=(const RecordingHud&) = delete;

  void Draw(int) override {}
  void DrawText(int, HDC) override {}
  CDDSurface* GetShotCameraSurface() override { return pWindow; }
  void GetShotCameraSize(int* width, int* height) override {
    if (width) *width = nWidth;
    if (height) *height = nHeight;
  }
  void GetShotCameraPos(int* x, int* y) override {
    if (x) *x = nX;
    if (y) *y = nY;
  }
  void ShowShotCamera() override { calls.push_back("ShowShotCamera"); }
  void SetShotPower(float percent) override {
    char text[40];
    std::snprintf(text, sizeof text, "SetShotPower %g", static_cast<double>(percent));
    calls.push_back(text);
  }
  void ShowShotPower() override { calls.push_back("ShowShotPower"); }
  void SetReticleKind(int picture) override { calls.push_back("SetReticleKind " + std::to_string(picture)); }
  void GetReticleSize(int* width, int* height) override {
    calls.push_back("GetReticleSize");
    CHud::GetReticleSize(width, height);
  }
  void SetReticlePos(int x, int y) override {
    calls.push_back("SetReticlePos " + std::to_string(x) + " " + std::to_string(y));
  }
  void GetMarkerSize(int* width, int* height) override {
    if (width) *width = nIndicatorWidth;
    if (height) *height = nIndicatorHeight;
  }
  void SetMarker(int x) override { calls.push_back("SetMarker " + std::to_string(x)); }
  void ShowMarker() override { calls.push_back("ShowMarker"); }
  void SetHomeLogo(const char* picture) override { calls.push_back(std::string("SetHomeLogo ") + picture); }
  void SetAwayLogo(const char* picture) override { calls.push_back(std::string("SetAwayLogo ") + picture); }

  // How many times a call was made.
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  std::vector<std::string> calls;
  CDDSurface* pWindow = nullptr;  // the window surface; none: the window is a rectangle of the frame
  int nWidth = 0, nHeight = 0, nX = 0, nY = 0;
  int nIndicatorWidth = 0, nIndicatorHeight = 0;  // the pass indicator's strip

 private:
  CHud* saved_;
};
