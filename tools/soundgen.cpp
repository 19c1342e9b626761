// soundgen.cpp: synthesises every sound the sound list names and the music tracks.
// Usage: soundgen SNDFILES_LST DATA_FOLDER. Writes DATA_FOLDER/Sounds/<name>.wav for each sound line of
// the list (its length in milliseconds; the voice chosen by its group, varied by its number) and
// DATA_FOLDER/Music/track01.wav .. track10.wav. Everything is 22050 Hz and comes from fixed seeds, so
// the same list always gives the same files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assetlib/assetlib.h"

namespace {

using assetlib::Bytes;

constexpr double kPi = 3.14159265358979323846;
using assetlib::Resonator;
constexpr std::uint32_t kRate = 22050;
constexpr int kTracks = 10;
constexpr double kTrackSeconds = 20.0;

struct Sound {
  int index;
  std::string name;
  int length;  // milliseconds
  int group;
};

// A small generator of our own, so the files do not depend on the library's.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  double Next() {  // -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// A fast attack and a decay to the end.
double Envelope(double t, double length, double attack = 0.005) {
  if (t < attack) return t / attack;
  return std::max(0.0, 1.0 - (t - attack) / std::max(length - attack, 1e-3));
}

// One voice per kind of sound; samples -1..1. Loops (group 666) keep a steady level so that they join.
std::vector<double> Voice(const Sound& s) {
  // The length in whole samples, and in seconds of exactly those samples.
  const std::size_t n = static_cast<std::size_t>(std::lround(s.length / 1000.0 * kRate));
  const double seconds = static_cast<double>(n) / kRate;
  std::vector<double> out(n);
  Noise noise(static_cast<std::uint32_t>(s.index + 1));
  const double pitch = 1.0 + (s.index % 7) * 0.09;
  const int kind = s.group == 666 ? 100 : s.group == 777 ? 101 : s.group;
  Resonator low(300 * pitch, 400, kRate), mid(900 * pitch, 600, kRate), f1(700 * pitch, 90, kRate),
      f2(1200 * pitch, 120, kRate);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = Envelope(t, seconds);
    double v = 0;
    switch (kind) {
      case 0:  // crowd: coloured noise swelling
      case 13:
        v = 3.0 * low.Step(noise.Next()) * (0.5 + 0.5 * std::sin(kPi * t / seconds));
        break;
      case 1:  // hits and thuds: a falling sine with a click
      case 11:
      case 6:
        v = std::sin(2 * kPi * (120 * pitch) * t * (1.0 - 0.4 * t / seconds)) * env * env +
            (t < 0.01 ? noise.Next() * (1 - t / 0.01) : 0);
        break;
      case 3:  // whistles: a trilled high tone
        v = 0.6 * std::sin(2 * kPi * (2100 * pitch + 60 * std::sin(2 * kPi * 28 * t)) * t) * std::min(1.0, env * 4);
        break;
      case 10:  // chimes: two bell partials
      case 14:
        v = (0.6 * std::sin(2 * kPi * 880 * pitch * t) + 0.3 * std::sin(2 * kPi * 2.76 * 880 * pitch * t)) *
            std::exp(-4 * t / seconds);
        break;
      case 12: {  // announcer: a buzz through two vowel formants, in syllables
        const double syllable = std::fmod(t * 5.0, 1.0);
        const double f0 = (140 - 30 * t / seconds) * pitch;
        const double buzz = std::fmod(t * f0, 1.0) * 2 - 1;
        v = 2.0 * (f1.Step(buzz) + 0.6 * f2.Step(buzz)) * std::sin(kPi * syllable) * std::min(1.0, env * 3);
        break;
      }
      case 100: {  // loops: a hum with a slow beat, every partial a whole number of cycles long, so the end joins the start
        auto whole = [seconds](double hz) { return std::max(1.0, std::round(hz * seconds)) / seconds; };
        v = (0.45 * std::sin(2 * kPi * whole(110 * pitch) * t) + 0.25 * std::sin(2 * kPi * whole(165 * pitch) * t) +
             0.12 * std::sin(2 * kPi * whole(440 * pitch) * t)) *
            (0.8 + 0.2 * std::sin(2 * kPi * t / seconds));
        break;
      }
      case 101:  // the front end's clicks and pips
        v = std::sin(2 * kPi * (1200 + 400 * (s.index % 3)) * t) * std::exp(-12 * t / seconds);
        break;
      default:  // sweeps: the frequency rising or falling by the group
        v = 0.7 * std::sin(2 * kPi * (300 + 90 * kind) * pitch * t * (1 + ((kind & 1) ? 0.8 : -0.3) * t / seconds)) * env +
            0.2 * mid.Step(noise.Next()) * env;
        break;
    }
    out[i] = std::clamp(v * 0.8, -1.0, 1.0);
  }
  return out;
}

Bytes Pcm16(const std::vector<double>& samples, int channels = 1) {
  Bytes out;
  for (std::size_t i = 0; i < samples.size(); ++i)
    for (int c = 0; c < channels; ++c) {
      // Stereo: the second channel a little softer, so the two can be told apart.
      const double v = samples[i] * (c == 0 ? 1.0 : 0.7);
      assetlib::PutI16(out, static_cast<std::int16_t>(std::lround(v * 32000)));
    }
  return out;
}

Bytes Pcm8(const std::vector<double>& samples) {
  Bytes out;
  for (double v : samples) out.push_back(static_cast<std::uint8_t>(std::lround(128 + v * 120)));
  return out;
}

// 8-bit mono for the odd groups, 16-bit stereo for the front end, 16-bit mono otherwise.
Bytes SoundFile(const Sound& s) {
  const std::vector<double> samples = Voice(s);
  if (s.group == 777) return assetlib::WaveFile(2, kRate, 16, Pcm16(samples, 2));
  if (s.group < 15 && (s.group & 1)) return assetlib::WaveFile(1, kRate, 8, Pcm8(samples));
  return assetlib::WaveFile(1, kRate, 16, Pcm16(samples));
}

// A track: a bass and a melody over four chords, its key, tempo and tune taken from its number.
Bytes Track(int number) {
  const std::size_t n = static_cast<std::size_t>(kTrackSeconds * kRate);
  std::vector<double> out(n);
  Noise tune(static_cast<std::uint32_t>(1000 + number));
  const double root = 110.0 * std::pow(2.0, (number * 5 % 12) / 12.0);
  const double beat = 60.0 / (96 + number * 6);
  static const int kChords[4] = {0, 5, 7, 3};
  static const int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
  std::vector<int> melody(64);
  for (int& step : melody) step = static_cast<int>((tune.Next() + 1) * 3.5) % 7;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const int beatIndex = static_cast<int>(t / beat);
    const double inBeat = t - beatIndex * beat;
    const int chord = kChords[(beatIndex / 4) % 4];
    const double bassHz = root * std::pow(2.0, chord / 12.0) / 2;
    const double noteHz = root * 2 * std::pow(2.0, (chord + kScale[melody[static_cast<std::size_t>(beatIndex) % 64]]) / 12.0);
    double v = 0.35 * std::sin(2 * kPi * bassHz * t) * std::exp(-2 * inBeat / beat);
    v += 0.25 * std::sin(2 * kPi * noteHz * t) * std::exp(-3 * inBeat / beat);
    v += 0.08 * std::sin(2 * kPi * noteHz * 1.5 * t) * std::exp(-5 * inBeat / beat);
    // Fade in and out so the end of one track and the start of the next meet quietly.
    const double edge = std::min({1.0, t / 0.5, (kTrackSeconds - t) / 1.0});
    out[i] = v * edge;
  }
  return assetlib::WaveFile(1, kRate, 16, Pcm16(out));
}

// The sound lines of the list: after the header, every line not beginning with '#' that carries a
// name, a length and a group (the game's own reading passes over the others too).
bool ReadList(const char* path, std::vector<Sound>* sounds) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Sound s{static_cast<int>(sounds->size()), "", 0, 0};
    if (fields >> s.name >> s.length >> s.group) sounds->push_back(s);
  }
  return true;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
  return assetlib::WriteMadeFile("soundgen", path.string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundgen SNDFILES_LST DATA_FOLDER\n");
    return 2;
  }
  std::vector<Sound> sounds;
  if (!ReadList(argv[1], &sounds)) {
    std::fprintf(stderr, "soundgen: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path root = argv[2];
  for (const Sound& s : sounds)
    if (!Write(root / "Sounds" / (s.name + ".wav"), SoundFile(s))) return 1;
  for (int track = 1; track <= kTracks; ++track) {
    char name[16];
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    if (!Write(root / "Music" / name, Track(track))) return 1;
  }
  return 0;
}
