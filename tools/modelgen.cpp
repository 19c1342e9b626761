// modelgen.cpp: writes every model file (.qmm) and material list (.mat) of the data set, the same in
// both model folders (Mdlshd for the shaded path, Mdltxt for the textured one: no model names a texture
// yet). Low-polygon geometric shapes, coloured on the base palette's ramp bases (basepalette.h).
// Usage: modelgen MODELS_FOLDER [--preview PREVIEW_FOLDER]
// With --preview, each model is also drawn as a PNG (four views) with the game's face test, and the
// arena as a whole from the main camera's start point; faces that the game would cull but that are
// seen from outside show in magenta.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "assetlib/ModelWriter.h"
#include "basepalette.h"
#include "dromerframe.h"
#include "drome_shape.h"
#include "teamtable.h"
#include "platform/platform.h"

namespace {

using assetlib::Bytes;
using assetlib::ModelComponent;
using assetlib::ModelMaterial;
using assetlib::ModelMaterials;
using assetlib::ModelPolygon;
using assetlib::QmmModel;
using assetlib::Vec3;

constexpr double kPi = 3.14159265358979323846;

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Unit(Vec3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1.0f / l) : a;
}
float Fl(double v) { return static_cast<float>(v); }

// ---- the palette's ramp bases, by what they show ----
enum Ramp : int {
  kIce = 32, kBoards = 48, kStands = 64, kNeon = 80,       // arena, 16 steps
  kBrass = 96, kOrange = 112,                              // objects, 16 steps
  kTeamMain = 128, kTeamLight = 136, kTeamTrim = 144, kTeamStripe = 152,  // home team; away is +32
  kAwayMain = 160,                                         // the away twin, fixed (the south goal)
  kRokLime = 192, kViolet = 200, kGrey = 208, kSkin = 216, kGreen = 224, kPink = 232,  // 8 steps
  kShadowColour = basepalette::kShadow,                    // unshaded: drawn as it stands
};

ModelMaterial Mat(const std::string& name, int colour, float ambient = 0.35f, float diffuse = 0.65f,
                  float emittance = 0.0f, int backFace = -1) {
  static const std::vector<assetlib::Rgb> colours = basepalette::Colours();
  ModelMaterial m;
  m.name = name;
  m.colour = colour;
  m.ambient = ambient;
  m.diffuse = diffuse;
  m.emittance = emittance;
  m.backFace = static_cast<std::int16_t>(backFace);
  const int length = basepalette::RampLength(colour);
  m.rgb = colours[static_cast<std::size_t>(length ? colour + length - 1 : colour)];
  m.ramp = length;
  return m;
}

ModelMaterials List(const std::string& file, std::vector<ModelMaterial> materials) {
  ModelMaterials list;
  list.fileName = file;
  list.materials = std::move(materials);
  return list;
}

// ---- a component's geometry under construction ----
class Mesh {
 public:
  explicit Mesh(bool shareVertices = true) : share_(shareVertices) {}

  // Frame applied to the points given from now on: p -> axes * p + origin (axes a proper rotation).
  void SetFrame(Vec3 x, Vec3 y, Vec3 z, Vec3 origin) {
    ax_ = x;
    ay_ = y;
    az_ = z;
    origin_ = origin;
  }
  void ResetFrame() { SetFrame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}); }

  // A planar convex polygon, turned so that its face looks along `outward` (given in the local frame).
  void Poly(std::vector<Vec3> points, int material, Vec3 outward) {
    Vec3 n{0, 0, 0};  // Newell's normal: sound for any convex polygon
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Vec3& a = points[i];
      const Vec3& b = points[(i + 1) % points.size()];
      n = n + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    if (Dot(n, outward) < 0) std::reverse(points.begin(), points.end());
    // A polygon laid on a curved surface is not flat: it goes in as a fan of triangles.
    const Vec3 unit = Unit(n);
    bool flat = true;
    for (const Vec3& v : points) flat = flat && std::fabs(Dot(v - points[0], unit)) < 0.005f;
    if (!flat && points.size() > 3) {
      for (std::size_t i = 1; i + 1 < points.size(); ++i) Poly({points[0], points[i], points[i + 1]}, material, outward);
      return;
    }
    ModelPolygon p;
    p.material = static_cast<std::uint8_t>(material);
    for (const Vec3& v : points) p.indices.push_back(Vertex(Apply(v)));
    c_.polygons.push_back(std::move(p));
  }
  // Faces out from a point inside the solid.
  void Face(const std::vector<Vec3>& points, int material, Vec3 inside) {
    Vec3 centre{0, 0, 0};
    for (const Vec3& v : points) centre = centre + v;
    centre = centre * (1.0f / static_cast<float>(points.size()));
    Poly(points, material, centre - inside);
  }

  ModelComponent Finish(int slot, std::uint8_t flags) {
    ModelComponent c = c_;
    c.slot = static_cast<std::int16_t>(slot);
    c.flags = flags;
    assetlib::FillNormals(c);
    assetlib::FillBounds(c);
    return c;
  }
  bool Empty() const { return c_.polygons.empty(); }

 private:
  Vec3 Apply(Vec3 p) const { return ax_ * p.x + ay_ * p.y + az_ * p.z + origin_; }
  std::int16_t Vertex(Vec3 p) {
    if (share_) {
      auto key = std::make_tuple(p.x, p.y, p.z);
      auto found = index_.find(key);
      if (found != index_.end()) return found->second;
      index_[key] = static_cast<std::int16_t>(c_.vertices.size());
    }
    c_.vertices.push_back(p);
    return static_cast<std::int16_t>(c_.vertices.size() - 1);
  }

  bool share_;
  ModelComponent c_;
  std::map<std::tuple<float, float, float>, std::int16_t> index_;
  Vec3 ax_{1, 0, 0}, ay_{0, 1, 0}, az_{0, 0, 1}, origin_{0, 0, 0};
};

// ---- solids, every face looking outward ----
void Box(Mesh& m, Vec3 lo, Vec3 hi, int material, int topMaterial = -1) {
  const Vec3 in = (lo + hi) * 0.5f;
  auto P = [&](int i) { return Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; };
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (int f = 0; f < 6; ++f)
    m.Face({P(faces[f][0]), P(faces[f][1]), P(faces[f][2]), P(faces[f][3])},
           f == 5 && topMaterial >= 0 ? topMaterial : material, in);
}

// Two unit vectors across the axis d.
void Across(Vec3 d, Vec3& u, Vec3& v) {
  const Vec3 helper = std::fabs(d.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  u = Unit(Cross(helper, d));
  v = Cross(d, u);
}

// A frustum of a regular n-gon from a (radius ra) to b (radius rb), with its caps.
void Prism(Mesh& m, Vec3 a, Vec3 b, float ra, float rb, int sides, int material, int capMaterial = -1,
           float phase = 0.0f, bool capA = true, bool capB = true) {
  const Vec3 d = Unit(b - a);
  Vec3 u, v;
  Across(d, u, v);
  const Vec3 in = (a + b) * 0.5f;
  std::vector<Vec3> ringA, ringB;
  for (int i = 0; i < sides; ++i) {
    const double t = phase + 2 * kPi * i / sides;
    const Vec3 dir = u * Fl(std::cos(t)) + v * Fl(std::sin(t));
    ringA.push_back(a + dir * ra);
    ringB.push_back(b + dir * rb);
  }
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    m.Face({ringA[i], ringA[j], ringB[j], ringB[i]}, material, in);
  }
  const int cap = capMaterial >= 0 ? capMaterial : material;
  if (capA) m.Poly(ringA, cap, d * -1.0f);
  if (capB) m.Poly(ringB, cap, d);
}

// An ellipsoid of rings x segments cells; the material of each cell from colour(ring, segment).
template <typename Colour>
void Ellipsoid(Mesh& m, Vec3 c, Vec3 r, int segments, int rings, Colour colour) {
  auto P = [&](int ring, int seg) {
    const double psi = kPi * ring / rings, theta = 2 * kPi * seg / segments;
    return Vec3{c.x + Fl(r.x * std::sin(psi) * std::cos(theta)), c.y + Fl(r.y * std::sin(psi) * std::sin(theta)),
                c.z + Fl(r.z * std::cos(psi))};
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int seg = 0; seg < segments; ++seg) {
      const int next = (seg + 1) % segments;
      std::vector<Vec3> pts;
      if (ring == 0) pts = {P(0, 0), P(1, seg), P(1, next)};
      else if (ring == rings - 1) pts = {P(ring, seg), P(ring, next), P(rings, 0)};
      else pts = {P(ring, seg), P(ring, next), P(ring + 1, next), P(ring + 1, seg)};
      m.Face(pts, colour(ring, seg), c);
    }
}

// A four-sided spike from a base square around `at` (facing along d) to its tip.
void Spike(Mesh& m, Vec3 at, Vec3 d, float base, float length, int material) {
  Vec3 u, v;
  Across(d, u, v);
  const Vec3 tip = at + d * length;
  const Vec3 q[4] = {at + u * base, at + v * base, at - u * base, at - v * base};
  const Vec3 in = at + d * (length * 0.25f);
  for (int i = 0; i < 4; ++i) m.Face({q[i], q[(i + 1) % 4], tip}, material, in);
}

// ---- models ----
struct PartSpec {
  int parent;  // -1 for the root (the first part)
  Vec3 offset;
  std::vector<Mesh> lods;  // one mesh per level of detail (empty meshes make no component)
  std::uint8_t flags = assetlib::kComponentSort;
};

struct ModelSpec {
  std::string name;
  std::vector<PartSpec> parts;
  std::array<float, 5> lodDistances{0, 0, 0, 0, 0};
  int lodCount = 1;
  Vec3 rotation;
  ModelMaterials materials;
  bool hasShadow = false;
  assetlib::ModelShadow shadow;
};

QmmModel Assemble(const ModelSpec& spec) {
  QmmModel model;
  model.name = spec.name;
  model.rotation = spec.rotation;
  model.lodDistances = spec.lodDistances;
  model.materials = spec.materials;
  model.hasShadow = spec.hasShadow;
  model.shadow = spec.shadow;
  for (std::size_t i = 0; i < spec.parts.size(); ++i) {
    assetlib::ModelPart part;
    part.linkId = static_cast<std::int16_t>(i);
    part.offset = spec.parts[i].offset;
    for (std::size_t k = 0; k < spec.parts.size(); ++k)
      if (spec.parts[k].parent == static_cast<int>(i)) part.children.push_back(static_cast<std::int16_t>(k));
    model.parts.push_back(part);
  }
  for (int lod = 0; lod < spec.lodCount; ++lod) {
    assetlib::ModelLod out;
    for (std::size_t i = 0; i < spec.parts.size(); ++i) {
      const PartSpec& part = spec.parts[i];
      Mesh mesh = part.lods[std::min<std::size_t>(static_cast<std::size_t>(lod), part.lods.size() - 1)];
      if (!mesh.Empty()) out.components.push_back(mesh.Finish(static_cast<int>(i), part.flags));
    }
    model.lods.push_back(std::move(out));
  }
  return model;
}

// The materials of everything a team wears or owns: the dromer, its body parts and the team's Rok
// share the team's material list, so they share this order. Every team wears the home team's ramps
// (128-159): the team's palette fragment gives them its colours, and the away side's are shifted.
enum TeamMaterial { kSuit, kSuitLight, kTrim, kStripe, kSkinM, kSteel, kBoot, kVisor, kRokM, kShadowM, kGlove,
                    kMarkM, kDoubleM, kQuadM };

ModelMaterials TeamList(const std::string& file) {
  return List(file, {Mat("suit", kTeamMain), Mat("suitlight", kTeamLight), Mat("trim", kTeamTrim),
                     Mat("stripe", kTeamStripe), Mat("skin", kSkin), Mat("steel", kGrey, 0.45f, 0.55f),
                     Mat("boot", kBoards, 0.2f, 0.5f), Mat("visor", kNeon, 0.4f, 0.4f, 0.2f),
                     Mat("rok", kRokLime, 0.4f, 0.6f), Mat("shadow", kShadowColour, 0, 0, 0, 9), Mat("glove", kTeamTrim),
                     Mat("mark", kViolet, 0.45f, 0.55f), Mat("double", kBrass, 0.4f, 0.6f, 0.1f),
                     Mat("quad", kOrange, 0.4f, 0.6f, 0.15f)});
}

// The skater's skeleton, described with y forward, z up, x right and written in the files' frame
// (dromerframe.h: y up, facing -z); each part's origin is its joint. The hand (9) holds the Rok, the
// right skate (15) carries what sticks to a skater.
enum DromerPart {
  kPelvis = 0, kTorso = 1, kRUpperArm = 2, kRForearm = 3, kHead = 4, kLUpperArm = 5, kLForearm = 6, kLHand = 7,
  kNeck = 8, kRHand = 9, kLThigh = 10, kLShin = 11, kLSkate = 12, kRThigh = 13, kRShin = 14, kRSkate = 15,
  kDromerParts = 16
};
constexpr float kHipHeight = 2.45f;

std::vector<PartSpec> DromerParts() {
  struct Joint {
    int parent;
    Vec3 offset;
  };
  const Joint joints[kDromerParts] = {
      {-1, {0, 0, kHipHeight}},     {kPelvis, {0, 0, 0.2f}},    {kTorso, {0.85f, 0, 1.15f}}, {kRUpperArm, {0, 0, -0.75f}},
      {kNeck, {0, 0, 0.25f}},       {kTorso, {-0.85f, 0, 1.15f}}, {kLUpperArm, {0, 0, -0.75f}}, {kLForearm, {0, 0, -0.7f}},
      {kTorso, {0, 0, 1.3f}},       {kRForearm, {0, 0.7f, 0}},  {kPelvis, {-0.3f, 0, -0.15f}}, {kLThigh, {0, 0, -0.95f}},
      {kLShin, {0, 0, -0.85f}},     {kPelvis, {0.3f, 0, -0.15f}}, {kRThigh, {0, 0, -0.95f}},   {kRShin, {0, 0, -0.85f}},
  };
  std::vector<PartSpec> parts(kDromerParts);
  for (int lod = 0; lod < 2; ++lod) {
    const int n = lod == 0 ? 6 : 4;  // sides of the limbs
    const float ph = lod == 0 ? 0.0f : Fl(kPi / 4);
    std::vector<Mesh> m(kDromerParts);
    for (Mesh& part : m)
      part.SetFrame(dromerframe::ToFile({1, 0, 0}), dromerframe::ToFile({0, 1, 0}), dromerframe::ToFile({0, 0, 1}), {0, 0, 0});
    Box(m[kPelvis], {-0.55f, -0.35f, -0.3f}, {0.55f, 0.35f, 0.25f}, kTrim);
    // The torso widens to the shoulders: a box frustum with a stripe band across the chest.
    {
      Mesh& t = m[kTorso];
      const Vec3 in{0, 0, 0.65f};
      const float y0 = 0.32f, y1 = 0.38f;
      const Vec3 b[4] = {{-0.5f, -y0, 0}, {0.5f, -y0, 0}, {0.5f, y0, 0}, {-0.5f, y0, 0}};
      const Vec3 mid[4] = {{-0.66f, -y1, 0.8f}, {0.66f, -y1, 0.8f}, {0.66f, y1, 0.8f}, {-0.66f, y1, 0.8f}};
      const Vec3 top[4] = {{-0.75f, -y1, 1.3f}, {0.75f, -y1, 1.3f}, {0.75f, y1, 1.3f}, {-0.75f, y1, 1.3f}};
      for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        t.Face({b[i], b[j], mid[j], mid[i]}, kSuit, in);
        t.Face({mid[i], mid[j], top[j], top[i]}, i == 2 ? kStripe : kSuitLight, in);
      }
      t.Face({b[0], b[1], b[2], b[3]}, kSuit, in);
      t.Face({top[0], top[1], top[2], top[3]}, kSuitLight, in);
      // A number panel on the chest, just proud of the front face.
      if (lod == 0)
        t.Poly({{-0.28f, 0.355f, 0.25f}, {0.28f, 0.355f, 0.25f}, {0.3f, 0.37f, 0.7f}, {-0.3f, 0.37f, 0.7f}}, kStripe,
               {0, 1, -0.05f});
    }
    Prism(m[kNeck], {0, 0, -0.05f}, {0, 0, 0.3f}, 0.17f, 0.17f, n, kSkinM, -1, ph);
    // Helmet and visor.
    if (lod == 0) {
      Ellipsoid(m[kHead], {0, 0, 0.4f}, {0.36f, 0.4f, 0.42f}, 8, 5, [](int ring, int) { return ring == 0 ? kStripe : kSuit; });
      Box(m[kHead], {-0.26f, 0.22f, 0.3f}, {0.26f, 0.43f, 0.5f}, kVisor);
    } else {
      Box(m[kHead], {-0.34f, -0.38f, 0}, {0.34f, 0.38f, 0.8f}, kSuit, kStripe);
    }
    // Arms: the right forearm is held forward with the scoop hand, the left hangs.
    Prism(m[kRUpperArm], {0, 0, 0.1f}, {0, 0, -0.8f}, 0.2f, 0.16f, n, kSuitLight, -1, ph);
    Prism(m[kLUpperArm], {0, 0, 0.1f}, {0, 0, -0.8f}, 0.2f, 0.16f, n, kSuitLight, -1, ph);
    Prism(m[kRForearm], {0, -0.05f, 0}, {0, 0.72f, 0}, 0.16f, 0.13f, n, kSuit, -1, ph);
    Prism(m[kLForearm], {0, 0, 0.05f}, {0, 0, -0.72f}, 0.16f, 0.13f, n, kSuit, -1, ph);
    Box(m[kLHand], {-0.14f, -0.12f, -0.3f}, {0.14f, 0.12f, 0}, kGlove);
    Box(m[kRHand], {-0.14f, 0, -0.12f}, {0.14f, 0.28f, 0.12f}, kGlove);
    if (lod == 0) {
      // The scoop: a shallow cup in front of the glove.
      Mesh& h = m[kRHand];
      Box(h, {-0.3f, 0.28f, -0.16f}, {0.3f, 0.62f, -0.08f}, kSteel);
      Box(h, {-0.3f, 0.56f, -0.08f}, {0.3f, 0.62f, 0.18f}, kSteel);
    }
    // Legs and skates.
    for (int side = 0; side < 2; ++side) {
      const int thigh = side ? kRThigh : kLThigh, shin = side ? kRShin : kLShin, skate = side ? kRSkate : kLSkate;
      Prism(m[thigh], {0, 0, 0.1f}, {0, 0, -0.97f}, 0.25f, 0.19f, n, kSuit, -1, ph);
      Prism(m[shin], {0, 0, 0.02f}, {0, 0, -0.85f}, 0.19f, 0.15f, n, kSuitLight, -1, ph);
      Box(m[skate], {-0.17f, -0.22f, -0.38f}, {0.17f, 0.45f, 0.02f}, kBoot, kTrim);
      Box(m[skate], {-0.04f, -0.32f, -0.5f}, {0.04f, 0.58f, -0.38f}, kSteel);
    }
    for (int i = 0; i < kDromerParts; ++i) {
      parts[i].parent = joints[i].parent;
      parts[i].offset = dromerframe::ToFile(joints[i].offset);
      parts[i].lods.push_back(m[i]);
    }
  }
  return parts;
}

// The skater's shadow: an octagon under the hips and a quad under each blade, in the files' frame.
assetlib::ModelShadow DromerShadow() {
  assetlib::ModelShadow s;
  auto vertex = [&s](Vec3 v, int link) {
    s.vertices.push_back(dromerframe::ToFile(v));
    s.links.push_back(static_cast<std::int16_t>(link));
    return static_cast<std::int16_t>(s.vertices.size() - 1);
  };
  auto poly = [&s](std::vector<std::int16_t> idx) {
    ModelPolygon p;
    p.indices = std::move(idx);
    p.material = kShadowM;
    p.normal = dromerframe::ToFile({0, 0, 1});
    s.polygons.push_back(p);
  };
  std::int16_t o[8];
  for (int i = 0; i < 8; ++i) {
    const double t = 2 * kPi * i / 8 + kPi / 8;
    o[i] = vertex({Fl(0.9 * std::cos(t)), Fl(0.75 * std::sin(t)), 0}, kPelvis);
  }
  poly({o[0], o[1], o[2], o[3]});  // counter-clockwise seen from above
  poly({o[0], o[3], o[4], o[7]});
  poly({o[4], o[5], o[6], o[7]});
  for (int skate : {kLSkate, kRSkate}) {
    const std::int16_t a = vertex({-0.15f, -0.35f, -0.5f}, skate), b = vertex({0.15f, -0.35f, -0.5f}, skate);
    const std::int16_t c = vertex({0.15f, 0.6f, -0.5f}, skate), d = vertex({-0.15f, 0.6f, -0.5f}, skate);
    poly({a, b, c, d});
  }
  return s;
}

ModelSpec Dromer() {
  ModelSpec m;
  m.name = "dromer";
  m.rotation = dromerframe::kRecordRotation;
  m.parts = DromerParts();
  m.lodCount = 2;
  m.lodDistances = {0, 110, 0, 0, 0};
  m.materials = TeamList("dromer");
  m.hasShadow = true;
  m.shadow = DromerShadow();
  return m;
}

// The goalie: the skater without shadow data, since a goalie never casts one.
ModelSpec Goalie() {
  ModelSpec m = Dromer();
  m.name = "goalie";
  m.materials = TeamList("goalie");
  m.hasShadow = false;
  m.shadow = {};
  return m;
}

// A body-part model: the skater's 16 parts without a shadow, thrown apart when a skater splits.
ModelSpec BodyPart(const std::string& name, ModelMaterials list) {
  ModelSpec m;
  m.name = name;
  m.rotation = dromerframe::kRecordRotation;
  m.parts = DromerParts();
  m.lodCount = 2;
  m.lodDistances = {0, 110, 0, 0, 0};
  list.fileName = name;
  m.materials = std::move(list);
  return m;
}

// A ball of rings x segments cells of radius r, coloured by cell.
template <typename Colour>
Mesh Ball(float r, int segments, int rings, Colour colour) {
  Mesh m;
  Ellipsoid(m, {0, 0, 0}, {r, r, r}, segments, rings, colour);
  return m;
}

constexpr float kRokRadius = 1.0f;

// The nine looks of a Rok, by component: 0 plain, 2 marked, 7 carrying a double, 8 a quadruple
// multiplier; 1 and 3-6 spare looks. Each look gives a cell's material from its ring and segment.
struct RokInks {
  int body, seam, mark, band2, band4, hot, cool;
};
std::vector<PartSpec> RokParts(const RokInks& k, bool twoLods) {
  auto ring = [](int band, int other) {
    return [band, other](int r, int) { return r == 2 || r == 3 ? band : other; };
  };
  const std::vector<std::function<int(int, int)>> looks = {
      [k](int, int seg) { return seg % 4 == 0 ? k.seam : k.body; },
      [k](int r, int) { return r % 2 ? k.hot : k.body; },
      [k](int r, int s) { return (r == 2 || r == 3) || s % 4 == 0 ? k.mark : k.body; },
      [k](int, int s) { return s % 2 ? k.cool : k.body; },
      ring(k.hot, k.body),
      ring(k.cool, k.body),
      [k](int r, int) { return r < 3 ? k.seam : k.body; },
      [k](int r, int) { return r == 1 || r == 4 ? k.band2 : k.body; },
      [k](int r, int s) { return s % 2 == 0 && (r == 2 || r == 3) ? k.band4 : (r == 1 || r == 4 ? k.band4 : k.body); },
  };
  std::vector<PartSpec> parts;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    PartSpec p;
    p.parent = i == 0 ? -1 : 0;
    p.lods = {Ball(kRokRadius, 12, 6, looks[i])};
    if (twoLods) p.lods.push_back(Ball(kRokRadius, 6, 4, looks[i]));
    parts.push_back(p);
  }
  return parts;
}

// The arena's Rok, in its own material list.
ModelSpec Rok() {
  enum { kLime, kSeam, kMark, kBand2, kBand4, kHot, kCool };
  ModelSpec m;
  m.name = "rok";
  m.materials = List("rok", {Mat("lime", kRokLime, 0.4f, 0.6f), Mat("seam", kGrey), Mat("mark", kViolet, 0.45f, 0.55f),
                             Mat("double", kBrass, 0.4f, 0.6f, 0.1f), Mat("quad", kOrange, 0.4f, 0.6f, 0.15f),
                             Mat("hot", kPink, 0.5f, 0.5f, 0.2f), Mat("cool", kNeon)});
  m.lodCount = 2;
  m.lodDistances = {0, 140, 0, 0, 0};
  m.parts = RokParts({kLime, kSeam, kMark, kBand2, kBand4, kHot, kCool}, true);
  return m;
}

// A team's own Rok, in the team's material list and colours, with the arena Rok's nine looks.
ModelSpec TeamRok(const std::string& name) {
  ModelSpec m;
  m.name = name;
  m.materials = TeamList(name);
  m.parts = RokParts({kSuit, kTrim, kMarkM, kDoubleM, kQuadM, kStripe, kSuitLight}, false);
  return m;
}

// ---- the arena ----
// The bowl the game skates on: the lower half of an ellipsoid (semi-axes below), rim at z = 0.
using drome::BowlHeight, drome::kBowlA, drome::kBowlB, drome::kBowlC, drome::kGoalFootY, drome::kGoalHeight;
constexpr double kBoardHeight = 8.0, kRoofHeight = 105.0;
constexpr int kArenaSegments = 40;
Vec3 BowlNormal(double x, double y) {  // pointing into the bowl
  const double z = BowlHeight(x, y);
  return Unit({Fl(-x / (kBowlA * kBowlA)), Fl(-y / (kBowlB * kBowlB)), Fl(-z / (kBowlC * kBowlC))});
}
// A point of the bowl at latitude psi (0 the bottom, pi/2 the rim) and angle theta, raised by lift.
Vec3 BowlPoint(double psi, double theta, double lift = 0) {
  const double x = kBowlA * std::sin(psi) * std::cos(theta), y = kBowlB * std::sin(psi) * std::sin(theta);
  const Vec3 p{Fl(x), Fl(y), Fl(-kBowlC * std::cos(psi))};
  return p + BowlNormal(x, y) * Fl(lift);
}

// The goal frame in its own space: the mouth looks along +y, the base at z = 0.
void GoalFrame(Mesh& m, int frame, int net, int post) {
  const float w = 6.0f, h = Fl(kGoalHeight), d = 5.0f, t = 0.25f;
  Box(m, {-w - t, -t, 0}, {-w + t, t, h}, post);
  Box(m, {w - t, -t, 0}, {w + t, t, h}, post);
  Box(m, {-w - t, -t, h - 2 * t}, {w + t, t, h}, frame);
  Box(m, {-w, -d, 0}, {w, -d + 0.15f, h - 0.5f}, net);              // back
  Box(m, {-w - 0.1f, -d, 0}, {-w + 0.05f, -t, h - 0.5f}, net);      // sides
  Box(m, {w - 0.05f, -d, 0}, {w + 0.1f, -t, h - 0.5f}, net);
  Box(m, {-w, -d, h - 0.5f}, {w, -t, h - 0.35f}, frame);            // roof
}

// The drome of one arena; layout picks its markings and the bands of its roof, the arena's palette
// fragment its colours.
ModelSpec Drome(const std::string& name, int layout, int accent) {
  const double circle = std::array<double, 5>{16, 12, 21, 14, 18}[static_cast<std::size_t>(layout % 5)];
  // The roof's six rings from the boards up: 0 stands, 1 neon, 2 roof.
  const int roofBands[5][6] = {{0, 0, 1, 2, 2, 2}, {0, 1, 2, 1, 2, 2}, {0, 0, 0, 1, 2, 1}, {0, 1, 0, 2, 1, 2}, {0, 0, 1, 1, 2, 2}};
  const int* bands = roofBands[layout % 5];
  enum { kIceM, kBoardsM, kStandsM, kNeonM, kRoofM, kHomeGoal, kAwayGoal, kNet, kPost, kLineM };
  ModelSpec m;
  m.name = name;
  m.materials = List(name, {Mat("ice", kIce, 0.75f, 0.3f), Mat("boards", kBoards, 0.6f, 0.4f),
                            Mat("stands", kStands, 0.55f, 0.45f), Mat("neon", accent, 0.6f, 0.3f, 0.2f),
                            Mat("roof", kBoards, 0.4f, 0.4f), Mat("homegoal", kTeamMain, 0.5f, 0.5f),
                            Mat("awaygoal", kAwayMain, 0.5f, 0.5f), Mat("net", kGrey, 0.5f, 0.4f),
                            Mat("post", kOrange, 0.5f, 0.5f), Mat("line", kOrange, 0.7f, 0.3f)});
  const double psi[] = {0, 5, 13, 24, 37, 51, 65, 78, 90};  // the bowl's rings, degrees from the bottom
  const int nRings = 8;
  const double up[] = {0, 14, 30, 48, 66, 80, 90};  // the roof's rings, degrees from the boards' top
  const int nUp = 6;
  const Vec3 centre{0, 0, 0}, roofCentre{0, 0, Fl(kBoardHeight)};
  auto rim = [](double t, double z) { return Vec3{Fl(kBowlA * std::cos(t)), Fl(kBowlB * std::sin(t)), Fl(z)}; };
  auto onIce = [](double x, double y) {  // a point of a marking, clear of the chord-cut ice facets
    return Vec3{Fl(x), Fl(y), Fl(BowlHeight(x, y))} + BowlNormal(x, y) * 1.2f;
  };
  // Component 0: the roof, lit from below; 1 and 2: the north (y >= 0) and south halves of the bowl
  // with their boards; 3: the two goals, drawn after the bowl. The bowl is convex seen from inside,
  // so its halves need no sorting.
  Mesh roof, halves[2], goals;
  for (int h = 0; h < 2; ++h) {
    const float sign = h == 0 ? 1.0f : -1.0f;
    Mesh& out = halves[h];
    // Markings first: the renderer paints a component's polygons from the last to the first.
    for (int k = 0; k < 10; ++k) {  // the centre line across the bottom
      const double x0 = -kBowlA * 0.95 + k * kBowlA * 0.19, x1 = x0 + kBowlA * 0.19;
      out.Poly({onIce(x0, 0), onIce(x1, 0), onIce(x1, sign * 1.5), onIce(x0, sign * 1.5)}, kNeonM, BowlNormal(x0, 0));
    }
    for (int k = 0; k < 8; ++k) {  // half the centre circle
      const double a0 = h * kPi + kPi * k / 8, a1 = h * kPi + kPi * (k + 1) / 8;
      auto P = [&](double r, double a) { return onIce(r * std::cos(a), r * std::sin(a)); };
      out.Poly({P(circle, a0), P(circle, a1), P(circle + 2, a1), P(circle + 2, a0)}, kNeonM, {0, 0, 1});
    }
    for (int k = 0; k < 6; ++k) {  // the line down the wall in front of the goal
      const double x0 = -12 + 4 * k, x1 = x0 + 4, y0 = sign * (kGoalFootY - 4), y1 = sign * (kGoalFootY - 3.3);
      out.Poly({onIce(x0, y0), onIce(x1, y0), onIce(x1, y1), onIce(x0, y1)}, kLineM, BowlNormal(x0, y0));
    }
    for (int s = h * kArenaSegments / 2; s < (h + 1) * kArenaSegments / 2; ++s) {
      const double t0 = 2 * kPi * s / kArenaSegments, t1 = 2 * kPi * (s + 1) / kArenaSegments;
      for (int r = 0; r < nRings; ++r) {
        const double p0 = psi[r] * kPi / 180, p1 = psi[r + 1] * kPi / 180;
        std::vector<Vec3> pts;
        if (r == 0) pts = {BowlPoint(0, 0), BowlPoint(p1, t0), BowlPoint(p1, t1)};
        else pts = {BowlPoint(p0, t0), BowlPoint(p0, t1), BowlPoint(p1, t1), BowlPoint(p1, t0)};
        out.Poly(pts, r >= nRings - 1 ? kBoardsM : kIceM, centre - pts[0]);
      }
      // Boards: a vertical band above the rim with a neon strip along its top.
      out.Poly({rim(t0, 0), rim(t1, 0), rim(t1, kBoardHeight - 1), rim(t0, kBoardHeight - 1)}, kBoardsM,
               centre - rim(t0, 0));
      out.Poly({rim(t0, kBoardHeight - 1), rim(t1, kBoardHeight - 1), rim(t1, kBoardHeight), rim(t0, kBoardHeight)},
               kNeonM, centre - rim(t0, kBoardHeight));
      // The roof over this segment: the upper half of an ellipsoid, stands at its foot.
      for (int r = 0; r < nUp; ++r) {
        auto P = [&](double deg, double t) {
          const double a = deg * kPi / 180;
          return Vec3{Fl(kBowlA * std::cos(a) * std::cos(t)), Fl(kBowlB * std::cos(a) * std::sin(t)),
                      Fl(kBoardHeight + kRoofHeight * std::sin(a))};
        };
        std::vector<Vec3> pts;
        if (r == nUp - 1) pts = {P(up[r], t0), P(up[r], t1), P(90, 0)};
        else pts = {P(up[r], t0), P(up[r], t1), P(up[r + 1], t1), P(up[r + 1], t0)};
        const int mat = bands[r] == 0 ? kStandsM : (bands[r] == 1 ? kNeonM : kRoofM);
        roof.Poly(pts, mat, roofCentre - pts[0]);
      }
    }
  }
  // The goals stand upright with their feet on the end walls, mouths toward the centre; the nets
  // reach back into the wall.
  for (int h = 0; h < 2; ++h) {
    const double y = h == 0 ? kGoalFootY : -kGoalFootY, z = BowlHeight(0, y);
    const Vec3 up{0, 0, 1};
    const Vec3 right{h == 0 ? -1.0f : 1.0f, 0, 0};
    const Vec3 forward = Cross(up, right);
    goals.SetFrame(right, forward, up, {0, Fl(y), Fl(z)});
    GoalFrame(goals, h == 0 ? kHomeGoal : kAwayGoal, kNet, kPost);
  }
  m.parts = {PartSpec{-1, {0, 0, 0}, {roof}, 0}, PartSpec{0, {0, 0, 0}, {halves[0]}, 0},
             PartSpec{0, {0, 0, 0}, {halves[1]}, 0}, PartSpec{0, {0, 0, 0}, {goals}, assetlib::kComponentSort}};
  return m;
}

// The goal as the game's goal objects load it (never drawn: the visible goals belong to the arena).
ModelSpec Goal() {
  enum { kFrame, kNet, kPost };
  ModelSpec m;
  m.name = "goal";
  m.materials = List("goal", {Mat("frame", kGrey), Mat("net", kGrey, 0.5f, 0.4f), Mat("post", kOrange)});
  Mesh frame;
  GoalFrame(frame, kFrame, kNet, kPost);
  m.parts = {PartSpec{-1, {0, 0, 0}, {frame}}};
  return m;
}

// The ramp is built with y up, as the ramp's surfaces read it: a base rectangle at y = 0 and a ridge
// along z = 0 over the middle third of its length; the record's x rotation stands it on the floor.
ModelSpec RampModel() {
  enum { kSide, kEnd, kBase };
  ModelSpec m;
  m.name = "ramp";
  m.rotation = {90, 0, 0};
  m.materials = List("ramp", {Mat("side", kOrange), Mat("end", kBrass), Mat("base", kBoards, 0.3f, 0.3f)});
  const float x0 = -12, x1 = 12, y1 = 4, z0 = -5, z1 = 5;
  const Vec3 P1{x1, 0, z0}, P2{x0, 0, z0}, P3{x0, 0, z1}, P4{x1, 0, z1};
  const Vec3 Q1{0.33f * x1, y1, 0}, Q2{0.33f * x0, y1, 0};
  const Vec3 in{0, 1, 0};
  Mesh r;
  // Stripes on the slopes, just proud of them, listed first so that they are painted over them.
  for (int side = 0; side < 2; ++side) {
    const float s = side ? 1.0f : -1.0f;
    for (int k = 0; k < 3; ++k) {
      const float t0 = 0.25f + 0.22f * k, t1 = t0 + 0.09f;  // from the base (0) to the ridge (1)
      auto at = [&](float x, float t) { return Vec3{x * (1 - t) + x * 0.33f * t, y1 * t + 0.05f, s * 5 * (1 - t)}; };
      r.Poly({at(-9, t0), at(9, t0), at(9, t1), at(-9, t1)}, kEnd, {0, 1, s * 0.8f});
    }
  }
  r.Face({Q1, P4, P1}, kEnd, in);
  r.Face({Q2, P2, P3}, kEnd, in);
  r.Face({Q1, P1, P2, Q2}, kSide, in);
  r.Face({Q2, P3, P4, Q1}, kSide, in);
  r.Face({P1, P2, P3, P4}, kBase, in);
  m.parts = {PartSpec{-1, {0, 0, 0}, {r}, 0}};
  return m;
}

// The explosion: component 0 holds 5 shapes of 20 steps, polygon s x 20 + f being shape s at step f,
// each a triangle of its own three vertices (the particles move them one by one). Both faces show.
ModelSpec Blast() {
  ModelSpec m;
  m.name = "blast";
  m.materials = List("blast", {Mat("flame", kOrange, 0.5f, 0.3f, 0.3f, 0), Mat("spark", kBrass, 0.5f, 0.3f, 0.4f, 1),
                               Mat("glow", kPink, 0.5f, 0.3f, 0.3f, 2), Mat("ember", kViolet, 0.5f, 0.3f, 0.2f, 3)});
  const int shapeMaterial[5] = {0, 1, 0, 2, 3};
  Mesh cloud(false);
  for (int s = 0; s < 5; ++s)
    for (int f = 0; f < 20; ++f) {
      const double a = 2 * kPi * f / 20;
      const float c = Fl(std::cos(a)), n = Fl(std::sin(a));
      // The rest triangle: equilateral, 0.8 across, in the x-y plane round the origin.
      Vec3 t[3];
      for (int k = 0; k < 3; ++k) {
        const double b = kPi / 2 + 2 * kPi * k / 3;
        t[k] = {Fl(0.46 * std::cos(b)), Fl(0.46 * std::sin(b)), 0};
      }
      for (Vec3& v : t) {
        switch (s) {
          case 0: v = {v.x * c - v.y * n, v.x * n + v.y * c, v.z}; break;  // spins about z
          case 1: v = {v.x, v.y * c - v.z * n, v.y * n + v.z * c}; break;  // tumbles about x
          case 2: v = {v.x * c + v.z * n, v.y, -v.x * n + v.z * c}; break;  // tumbles about y
          case 3: {                                                         // pulses while it spins
            const float k = 0.5f + 0.5f * std::fabs(Fl(std::sin(a)));
            v = Vec3{v.x * c - v.y * n, v.x * n + v.y * c, v.z} * k;
            break;
          }
          default: {  // a sliver that stretches and turns
            const float k = 1.0f + 0.8f * Fl(std::sin(a));
            v = {v.x * 0.35f, v.y * k, v.z};
            v = {v.x * c - v.y * n, v.x * n + v.y * c, v.z};
            break;
          }
        }
      }
      // Tumbling shapes pass edge-on at two steps; a tilt keeps every step a true triangle.
      for (Vec3& v : t) v = {v.x, v.y * 0.96f + v.z * 0.28f, v.z * 0.96f - v.y * 0.28f};
      cloud.Poly({t[0], t[1], t[2]}, shapeMaterial[s], Cross(t[1] - t[0], t[2] - t[0]));
    }
  m.parts = {PartSpec{-1, {0, 0, 0}, {cloud}, 0}};
  return m;
}

// ---- arena objects: each stands on its origin, z up ----
ModelSpec Multiplier() {
  enum { kRing, kBase, kGlow };
  ModelSpec m;
  m.name = "mult";
  m.materials = List("mult", {Mat("ring", kBrass), Mat("base", kOrange), Mat("glow", kNeon, 0.5f, 0.3f, 0.3f)});
  Mesh g;
  Prism(g, {0, 0, 0}, {0, 0, 0.3f}, 1.4f, 1.2f, 8, kBase);
  Box(g, {-0.2f, -0.2f, 0.3f}, {0.2f, 0.2f, 0.9f}, kBase);
  // An upright octagonal ring facing along y, its segments boxes along the ring.
  const int n = 8;
  const float rOut = 2.3f, rIn = 1.9f, zc = 3.1f, half = 0.25f;
  for (int i = 0; i < n; ++i) {
    const double a0 = 2 * kPi * i / n + kPi / n, a1 = 2 * kPi * (i + 1) / n + kPi / n;
    auto P = [&](double a, float r, float y) { return Vec3{Fl(r * std::cos(a)), y, zc + Fl(r * std::sin(a))}; };
    const Vec3 mid = (P(a0, (rOut + rIn) / 2, 0) + P(a1, (rOut + rIn) / 2, 0)) * 0.5f;
    g.Face({P(a0, rOut, -half), P(a1, rOut, -half), P(a1, rOut, half), P(a0, rOut, half)}, kRing, mid);
    g.Face({P(a0, rIn, -half), P(a1, rIn, -half), P(a1, rIn, half), P(a0, rIn, half)}, i % 2 ? kGlow : kRing, mid);
    g.Face({P(a0, rIn, half), P(a1, rIn, half), P(a1, rOut, half), P(a0, rOut, half)}, kRing, mid);
    g.Face({P(a0, rIn, -half), P(a1, rIn, -half), P(a1, rOut, -half), P(a0, rOut, -half)}, kRing, mid);
  }
  m.parts = {PartSpec{-1, {0, 0, 0}, {g}}};
  return m;
}

// A turnstile: a post (0) and its rotor (1) of three arms, which turns about the post.
ModelSpec Turnstile() {
  enum { kPost, kArm, kCap };
  ModelSpec m;
  m.name = "turn";
  m.materials = List("turn", {Mat("post", kBoards), Mat("arm", kBrass), Mat("cap", kOrange)});
  Mesh post, rotor;
  Prism(post, {0, 0, 0}, {0, 0, 0.25f}, 1.2f, 1.1f, 8, kCap);
  Prism(post, {0, 0, 0.25f}, {0, 0, 2.6f}, 0.3f, 0.25f, 6, kPost);
  Prism(rotor, {0, 0, -0.3f}, {0, 0, 0.3f}, 0.45f, 0.45f, 6, kCap);
  for (int i = 0; i < 3; ++i) {
    const double a = 2 * kPi * i / 3;
    const Vec3 d{Fl(std::cos(a)), Fl(std::sin(a)), 0};
    Prism(rotor, d * 0.4f, d * 2.8f, 0.12f, 0.12f, 4, kArm, kCap, Fl(kPi / 4));
  }
  m.parts = {PartSpec{-1, {0, 0, 0}, {post}}, PartSpec{0, {0, 0, 2.0f}, {rotor}}};
  return m;
}

ModelSpec StartGun() {
  enum { kBody, kBarrel, kMuzzle };
  ModelSpec m;
  m.name = "stgun";
  m.materials = List("stgun", {Mat("body", kBoards), Mat("barrel", kGrey), Mat("muzzle", kOrange, 0.5f, 0.4f, 0.2f)});
  Mesh g;
  Box(g, {-0.8f, -0.8f, 0}, {0.8f, 0.8f, 0.9f}, kBody, kMuzzle);
  Prism(g, {0, -0.3f, 0.9f}, {0, 0.6f, 2.6f}, 0.28f, 0.22f, 6, kBarrel, kMuzzle);
  m.parts = {PartSpec{-1, {0, 0, 0}, {g}}};
  return m;
}

// Two posts across a lane with something between them: the laser hurdle's beam, the limbo pole's
// bar, the plain hurdle's board. The crossing piece is its own part (1), so it can be hidden.
ModelSpec Barrier(const std::string& name, float postHeight, float barHeight, int barColour, float barEmit, bool plank) {
  enum { kPost, kHead, kBar, kBand };
  ModelSpec m;
  m.name = name;
  m.materials = List(name, {Mat("post", kBoards), Mat("head", kOrange), Mat("bar", barColour, 0.5f, 0.4f, barEmit),
                            Mat("band", kBrass)});
  const float w = 4.0f;
  Mesh posts, bar;
  for (float x : {-w, w}) {
    Prism(posts, {x, 0, 0}, {x, 0, 0.2f}, 0.6f, 0.55f, 6, kHead);
    Box(posts, {x - 0.2f, -0.2f, 0.2f}, {x + 0.2f, 0.2f, postHeight}, kPost, kHead);
    Box(posts, {x - 0.3f, -0.3f, barHeight - 0.25f}, {x + 0.3f, 0.3f, barHeight + 0.25f}, kHead);
  }
  if (plank) {
    Box(bar, {-w + 0.3f, -0.1f, barHeight - 0.3f}, {w - 0.3f, 0.1f, barHeight + 0.3f}, kBar, kBand);
  } else {
    const int pieces = 6;  // banded along its length
    for (int i = 0; i < pieces; ++i) {
      const float x0 = -w + 0.3f + (2 * w - 0.6f) * i / pieces, x1 = -w + 0.3f + (2 * w - 0.6f) * (i + 1) / pieces;
      Prism(bar, {x0, 0, barHeight}, {x1, 0, barHeight}, 0.12f, 0.12f, 6, (i % 2 && barEmit == 0) ? kBand : kBar, kBar, 0,
            i == 0, i == pieces - 1);
    }
  }
  m.parts = {PartSpec{-1, {0, 0, 0}, {posts}}, PartSpec{0, {0, 0, 0}, {bar}}};
  return m;
}

// A lane: a long flat strip on the ice (along y) with marks along it, chevrons or bars.
ModelSpec Lane(const std::string& name, int colour, int markColour, bool chevrons) {
  enum { kStrip, kMark, kEdge };
  ModelSpec m;
  m.name = name;
  m.materials = List(name, {Mat("strip", colour, 0.6f, 0.4f), Mat("mark", markColour, 0.6f, 0.4f, 0.2f), Mat("edge", kBoards)});
  Mesh g;
  const float len = 9.0f, w = 2.0f, h = 0.12f;
  // Marks first: they lie on the strip's top and are painted over it.
  for (int i = 0; i < 4; ++i) {
    const float y = -len + 2.5f + 4.5f * i;
    if (chevrons) {
      g.Poly({{-1.4f, y - 0.6f, h + 0.02f}, {0, y + 0.9f, h + 0.02f}, {0, y + 1.6f, h + 0.02f}, {-1.4f, y + 0.1f, h + 0.02f}},
             kMark, {0, 0, 1});
      g.Poly({{1.4f, y - 0.6f, h + 0.02f}, {1.4f, y + 0.1f, h + 0.02f}, {0, y + 1.6f, h + 0.02f}, {0, y + 0.9f, h + 0.02f}},
             kMark, {0, 0, 1});
    } else {
      g.Poly({{-1.6f, y, h + 0.02f}, {1.6f, y, h + 0.02f}, {1.6f, y + 0.8f, h + 0.02f}, {-1.6f, y + 0.8f, h + 0.02f}}, kMark,
             {0, 0, 1});
    }
  }
  Box(g, {-w, -len, 0}, {w, len, h}, kEdge, kStrip);
  m.parts = {PartSpec{-1, {0, 0, 0}, {g}, 0}};
  return m;
}

// A randomizer: a post (0) and a diamond (1) that spins over it.
ModelSpec Randomizer(const std::string& name, int colour) {
  enum { kGem, kFacet, kPost };
  ModelSpec m;
  m.name = name;
  m.materials = List(name, {Mat("gem", colour, 0.45f, 0.55f, 0.1f), Mat("facet", colour, 0.6f, 0.4f, 0.25f), Mat("post", kBoards)});
  Mesh post, gem;
  Prism(post, {0, 0, 0}, {0, 0, 0.25f}, 1.0f, 0.9f, 6, kPost);
  Prism(post, {0, 0, 0.25f}, {0, 0, 1.0f}, 0.15f, 0.15f, 4, kPost, -1, Fl(kPi / 4));
  const float r = 1.1f, hgt = 1.3f;
  const Vec3 top{0, 0, hgt}, bottom{0, 0, -hgt};
  for (int i = 0; i < 4; ++i) {
    const double a0 = kPi / 2 * i, a1 = kPi / 2 * (i + 1);
    const Vec3 p0{Fl(r * std::cos(a0)), Fl(r * std::sin(a0)), 0}, p1{Fl(r * std::cos(a1)), Fl(r * std::sin(a1)), 0};
    gem.Face({p0, p1, top}, i % 2 ? kFacet : kGem, {0, 0, 0});
    gem.Face({p1, p0, bottom}, i % 2 ? kGem : kFacet, {0, 0, 0});
  }
  m.parts = {PartSpec{-1, {0, 0, 0}, {post}}, PartSpec{0, {0, 0, 2.3f}, {gem}}};
  return m;
}

ModelSpec Mine() {
  enum { kShell, kSpike, kLight };
  ModelSpec m;
  m.name = "mine";
  m.materials = List("mine", {Mat("shell", kBoards, 0.3f, 0.6f), Mat("spike", kGrey), Mat("light", kOrange, 0.5f, 0.3f, 0.4f)});
  Mesh g;
  Ellipsoid(g, {0, 0, 0}, {0.9f, 0.9f, 0.8f}, 8, 5, [](int ring, int) { return ring == 0 ? kLight : kShell; });
  const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.0f, 0.7f, 0.7f}, {0.0f, -0.7f, 0.7f}};
  for (const Vec3& d : dirs) Spike(g, Unit(d) * 0.75f, Unit(d), 0.22f, 0.6f, kSpike);
  m.parts = {PartSpec{-1, {0, 0, 0}, {g}}};
  return m;
}

// Swarf: a clutch of metal shards.
ModelSpec Swarf() {
  enum { kBright, kDull };
  ModelSpec m;
  m.name = "swarf";
  m.materials = List("swarf", {Mat("bright", kGrey, 0.5f, 0.5f), Mat("dull", kBoards)});
  Mesh g;
  const Vec3 at[5] = {{0, 0, 0}, {0.7f, 0.3f, -0.1f}, {-0.6f, 0.4f, 0.1f}, {0.1f, -0.7f, 0}, {-0.3f, -0.2f, 0.5f}};
  for (int i = 0; i < 5; ++i) {
    const double a = 1.3 * i;
    const Vec3 d = Unit({Fl(std::cos(a)), Fl(std::sin(a)), 0.6f});
    const Vec3 tip = at[i] + d * 0.9f;
    Vec3 u, v;
    Across(d, u, v);
    const Vec3 b0 = at[i] + u * 0.25f, b1 = at[i] + v * 0.15f - u * 0.1f, b2 = at[i] - v * 0.2f - u * 0.1f;
    const Vec3 in = (b0 + b1 + b2 + tip) * 0.25f;
    const int mat = i % 2 ? kDull : kBright;
    g.Face({b0, b1, tip}, mat, in);
    g.Face({b1, b2, tip}, mat, in);
    g.Face({b2, b0, tip}, mat, in);
    g.Face({b0, b1, b2}, mat, in);
  }
  m.parts = {PartSpec{-1, {0, 0, 0}, {g}}};
  return m;
}

// The armory: a squat store with a hipped roof and a door at its front (+y).
ModelSpec Armory() {
  enum { kWall, kRoof, kDoor, kTrimM };
  ModelSpec m;
  m.name = "armory";
  m.materials = List("armory", {Mat("wall", kBoards), Mat("roof", kOrange), Mat("door", kBrass, 0.5f, 0.4f, 0.1f),
                                Mat("trim", kStands)});
  Mesh g;
  const float w = 2.2f, d = 1.6f, h = 2.2f, r = 1.2f;
  g.Poly({{-0.7f, d + 0.02f, 0}, {0.7f, d + 0.02f, 0}, {0.7f, d + 0.02f, 1.6f}, {-0.7f, d + 0.02f, 1.6f}}, kDoor, {0, 1, 0});
  Box(g, {-w, -d, 0}, {w, d, h}, kWall, kTrimM);
  const Vec3 c[4] = {{-w - 0.2f, -d - 0.2f, h}, {w + 0.2f, -d - 0.2f, h}, {w + 0.2f, d + 0.2f, h}, {-w - 0.2f, d + 0.2f, h}};
  const Vec3 ridge0{-w * 0.5f, 0, h + r}, ridge1{w * 0.5f, 0, h + r};
  const Vec3 in{0, 0, h + 0.3f};
  g.Face({c[0], c[1], ridge1, ridge0}, kRoof, in);
  g.Face({c[2], c[3], ridge0, ridge1}, kRoof, in);
  g.Face({c[1], c[2], ridge1}, kRoof, in);
  g.Face({c[3], c[0], ridge0}, kRoof, in);
  g.Face({c[0], c[1], c[2], c[3]}, kTrimM, in);
  m.parts = {PartSpec{-1, {0, 0, 0}, {g}}};
  return m;
}

// Every model of the data set, and the material files named by the object definitions.
struct DataSet {
  std::vector<ModelSpec> models;
  std::vector<ModelMaterials> extraLists;
};

DataSet AllModels() {
  DataSet set;
  for (const teamtable::Arena& arena : teamtable::kArenas) set.models.push_back(Drome(arena.drome, arena.layout, arena.accent));
  set.models.push_back(Dromer());
  set.models.push_back(Goalie());
  for (const teamtable::Team& team : teamtable::kTeams) {
    for (const char* part : {"head", "torso", "arms", "legs"}) set.models.push_back(BodyPart(std::string(team.prefix) + part, TeamList("")));
    set.models.push_back(TeamRok(std::string(team.prefix) + "rok"));
    set.extraLists.push_back(TeamList(teamtable::Lower(team.file)));
  }
  set.models.push_back(Rok());
  set.models.push_back(Goal());
  set.models.push_back(RampModel());
  set.models.push_back(Blast());
  set.models.push_back(Multiplier());
  set.models.push_back(Turnstile());
  set.models.push_back(StartGun());
  set.models.push_back(Barrier("laser", 2.4f, 1.6f, kNeon, 0.6f, false));
  set.models.push_back(Barrier("limbo", 4.2f, 3.4f, kOrange, 0.0f, false));
  set.models.push_back(Barrier("hurdle", 1.5f, 1.0f, kOrange, 0.0f, true));
  set.models.push_back(Lane("fastln", kGreen, kIce, true));
  set.models.push_back(Lane("slowln", kPink, kBoards, false));
  set.models.push_back(Randomizer("rndgrn", kGreen));
  set.models.push_back(Randomizer("rndred", kOrange));
  set.models.push_back(Mine());
  set.models.push_back(Swarf());
  set.models.push_back(Armory());
  return set;
}

// Polygons of the game are planar: the first three vertices give the face for all of them.
std::string CheckPlanar(const QmmModel& model) {
  for (const assetlib::ModelLod& lod : model.lods)
    for (const ModelComponent& c : lod.components)
      for (const ModelPolygon& p : c.polygons) {
        const Vec3 a = c.vertices[static_cast<std::size_t>(p.indices[0])];
        const Vec3 n = p.normal;
        if (Dot(n, n) < 0.5f) return model.name + ": a polygon without a face (its first three vertices in a line)";
        for (std::int16_t i : p.indices)
          if (std::fabs(Dot(c.vertices[static_cast<std::size_t>(i)] - a, n)) > 0.02f)
            return model.name + ": a polygon that is not flat, in component " + std::to_string(c.slot);
      }
  return {};
}

// ---- the preview: a z-buffered flat drawing with the game's face test and lighting ----
struct Mat3 {
  Vec3 r[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 operator*(Vec3 v) const { return {Dot(r[0], v), Dot(r[1], v), Dot(r[2], v)}; }
  Mat3 operator*(const Mat3& o) const {
    Mat3 out;
    for (int i = 0; i < 3; ++i)
      out.r[i] = {r[i].x * o.r[0].x + r[i].y * o.r[1].x + r[i].z * o.r[2].x,
                  r[i].x * o.r[0].y + r[i].y * o.r[1].y + r[i].z * o.r[2].y,
                  r[i].x * o.r[0].z + r[i].y * o.r[1].z + r[i].z * o.r[2].z};
    return out;
  }
};
Mat3 RotX(double deg) {
  const float c = Fl(std::cos(deg * kPi / 180)), s = Fl(std::sin(deg * kPi / 180));
  Mat3 m;
  m.r[1] = {0, c, -s};
  m.r[2] = {0, s, c};
  return m;
}
Mat3 RotY(double deg) {
  const float c = Fl(std::cos(deg * kPi / 180)), s = Fl(std::sin(deg * kPi / 180));
  Mat3 m;
  m.r[0] = {c, 0, s};
  m.r[2] = {-s, 0, c};
  return m;
}
Mat3 RotZ(double deg) {
  const float c = Fl(std::cos(deg * kPi / 180)), s = Fl(std::sin(deg * kPi / 180));
  Mat3 m;
  m.r[0] = {c, -s, 0};
  m.r[1] = {s, c, 0};
  return m;
}

const Vec3 kLight1{0, -0.8387f, 0.5446f}, kLight2{0, 0.8090f, 0.5878f}, kLight3{0, 0, -1};

struct Camera {
  Vec3 eye, right, forward, up;
  bool perspective = true;
  float scale = 1;  // focal length in pixels, or pixels per unit
  Camera(Vec3 from, Vec3 to, Vec3 upHint, bool persp, float s) : eye(from), perspective(persp), scale(s) {
    forward = Unit(to - from);
    right = Unit(Cross(forward, upHint));
    up = Cross(right, forward);
  }
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<std::size_t>(w) * h, 0x182030), depth_(pixels_.size(), 1e30f) {}
  void Triangle(const Vec3 p[3], std::uint32_t colour) {  // x, y in pixels, z the depth
    const float minX = std::max(0.0f, std::floor(std::min({p[0].x, p[1].x, p[2].x})));
    const float maxX = std::min(w_ - 1.0f, std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
    const float minY = std::max(0.0f, std::floor(std::min({p[0].y, p[1].y, p[2].y})));
    const float maxY = std::min(h_ - 1.0f, std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::fabs(area) < 1e-6f) return;
    for (float y = minY; y <= maxY; ++y)
      for (float x = minX; x <= maxX; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
        const float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        const std::size_t at = static_cast<std::size_t>(y) * w_ + static_cast<std::size_t>(x);
        if (z < depth_[at]) {
          depth_[at] = z;
          pixels_[at] = colour;
        }
      }
  }
  void Blit(std::vector<std::uint32_t>& out, int outWidth, int x0, int y0) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) out[static_cast<std::size_t>(y0 + y) * outWidth + x0 + x] = pixels_[static_cast<std::size_t>(y) * w_ + x];
  }
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  int w_, h_;
  std::vector<std::uint32_t> pixels_;
  std::vector<float> depth_;
};

std::uint32_t Shade(const ModelMaterial& m, Vec3 light, Vec3 normal, bool power) {
  static const std::vector<assetlib::Rgb> colours = basepalette::Colours();
  const int base = m.colour & 0xFF;
  int index = base;
  if (const int length = basepalette::RampLength(base)) {
    const float i = Dot(light, normal) * m.diffuse + m.ambient + m.emittance;
    if (i >= 1) index = base + length - 1;
    else if (i > 0) index = base + (power ? static_cast<int>(std::pow(static_cast<float>(length), i)) - 1 : static_cast<int>(i * (length - 1)));
  }
  return assetlib::Packed(colours[static_cast<std::size_t>(index & 0xFF)]);
}

// One placed model: its record rotation, then the azimuth, then the position.
struct Placement {
  const QmmModel* model;
  Vec3 position;
  double azimuth = 0;  // degrees
  bool arena = false;
};

// The record's rotations (z, x, y), then the azimuth in degrees.
Mat3 Orientation(const QmmModel& model, double azimuth) {
  return RotZ(azimuth) * RotZ(model.rotation.z) * RotX(model.rotation.x) * RotY(model.rotation.y);
}

// Each part's origin in model space: the offsets added down the tree from the root.
std::vector<Vec3> PartOrigins(const QmmModel& model) {
  std::vector<Vec3> origin(model.parts.size(), Vec3{0, 0, 0});
  if (model.parts.empty()) return origin;
  origin[0] = model.parts[0].offset;
  std::vector<int> todo{0};
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    for (std::int16_t child : model.parts[static_cast<std::size_t>(i)].children) {
      origin[static_cast<std::size_t>(child)] = origin[static_cast<std::size_t>(i)] + model.parts[static_cast<std::size_t>(child)].offset;
      todo.push_back(child);
    }
  }
  return origin;
}

void Draw(Canvas& canvas, const Camera& cam, const Placement& place) {
  const QmmModel& model = *place.model;
  const Mat3 rot = Orientation(model, place.azimuth);
  const std::vector<Vec3> origin = PartOrigins(model);
  const float cx = canvas.Width() * 0.5f, cy = canvas.Height() * 0.5f;
  const std::size_t nComponents = model.lods[0].components.size();
  for (const ModelComponent& c : model.lods[0].components) {
    auto world = [&](Vec3 v) { return rot * (v + origin[static_cast<std::size_t>(c.slot)]) + place.position; };
    Vec3 light = world(c.centre).y > 0 ? kLight1 : kLight2;
    if (place.arena) light = nComponents > 2 ? (c.slot == 0 ? kLight3 : c.slot == 1 ? kLight1 : c.slot == 2 ? kLight2 : kLight1)
                                             : (c.slot == 0 ? kLight1 : kLight2);
    for (const ModelPolygon& p : c.polygons) {
      // View space (x right, y depth, z up), clipped to the near plane.
      std::vector<Vec3> v;
      for (std::int16_t i : p.indices) {
        const Vec3 d = world(c.vertices[static_cast<std::size_t>(i)]) - cam.eye;
        v.push_back({Dot(d, cam.right), Dot(d, cam.forward), Dot(d, cam.up)});
      }
      if (cam.perspective) {
        const float nearY = 0.5f;
        std::vector<Vec3> clipped;
        for (std::size_t k = 0; k < v.size(); ++k) {
          const Vec3 a = v[k], b = v[(k + 1) % v.size()];
          if (a.y >= nearY) clipped.push_back(a);
          if ((a.y >= nearY) != (b.y >= nearY)) clipped.push_back(a + (b - a) * ((nearY - a.y) / (b.y - a.y)));
        }
        v = clipped;
        if (v.size() < 3) continue;
      }
      std::vector<Vec3> s;
      for (const Vec3& q : v)
        s.push_back(cam.perspective ? Vec3{cx + cam.scale * q.x / q.y, cy - cam.scale * q.z / q.y, q.y}
                                    : Vec3{cx + cam.scale * q.x, cy - cam.scale * q.z, q.y});
      // The game's face test on the first three screen points.
      const float f = (s[1].y - s[0].y) * (s[2].x - s[0].x) - (s[2].y - s[0].y) * (s[1].x - s[0].x);
      const ModelMaterial& front = model.materials.materials[p.material];
      std::uint32_t colour;
      float bias = 0;
      const Vec3 n = rot * p.normal;
      if (f > 0) {
        colour = Shade(front, light, n, place.arena);
      } else if (front.backFace >= 0) {
        colour = Shade(model.materials.materials[static_cast<std::size_t>(front.backFace)], light, n * -1.0f, place.arena);
      } else {
        colour = 0xFF00FF;  // culled: only visible when a face is turned the wrong way
        bias = 0.05f;
      }
      // Depth for the z-buffer: 1/depth is what varies linearly across a perspective picture.
      for (Vec3& q : s) {
        q.z += bias + 0.001f * q.z;
        if (cam.perspective) q.z = -1.0f / q.z;
      }
      for (std::size_t k = 1; k + 1 < s.size(); ++k) {
        const Vec3 t[3] = {s[0], s[k], s[k + 1]};
        canvas.Triangle(t, colour);
      }
    }
  }
}

bool WritePreview(const std::string& folder, const QmmModel& model) {
  constexpr int kPane = 300;
  std::vector<std::uint32_t> image(static_cast<std::size_t>(2 * kPane) * 2 * kPane, 0);
  std::vector<Camera> cams;
  const bool arena = model.name.size() == 6 && model.name.substr(3) == "dro";
  if (arena) {
    const float f = kPane * 0.5f / 0.9163f;  // 85 degrees across
    cams = {Camera({0, -160, 45}, {0, 0, -60}, {0, 0, 1}, true, f), Camera({0, 160, 45}, {0, 0, -60}, {0, 0, 1}, true, f),
            Camera({0, 0, 95}, {0, 0, -105}, {0, 1, 0}, true, f * 0.8f), Camera({-95, 0, -20}, {0, 0, -40}, {0, 0, 1}, true, f)};
  } else {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // The model's extent: every vertex through the same placement the drawing uses.
    const Mat3 rot = Orientation(model, 0);
    const std::vector<Vec3> origin = PartOrigins(model);
    for (const ModelComponent& c : model.lods[0].components)
      for (const Vec3& v : c.vertices) {
        const Vec3 w = rot * (v + origin[static_cast<std::size_t>(c.slot)]);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
      }
    const Vec3 mid = (lo + hi) * 0.5f;
    const float radius = std::max(0.5f, std::sqrt(Dot(hi - lo, hi - lo)) * 0.5f);
    const float ortho = kPane * 0.45f / radius;
    cams = {Camera(mid + Vec3{0, -100, 0}, mid, {0, 0, 1}, false, ortho), Camera(mid + Vec3{100, 0, 0}, mid, {0, 0, 1}, false, ortho),
            Camera(mid + Vec3{0, 0, 100}, mid, {0, 1, 0}, false, ortho),
            Camera(mid + Unit({-0.8f, -1.3f, 0.9f}) * (radius * 3.2f), mid, {0, 0, 1}, true, kPane * 1.4f)};
  }
  for (int i = 0; i < 4; ++i) {
    Canvas canvas(kPane, kPane);
    Draw(canvas, cams[static_cast<std::size_t>(i)], Placement{&model, {0, 0, 0}, 0, arena});
    canvas.Blit(image, 2 * kPane, (i % 2) * kPane, (i / 2) * kPane);
  }
  return platform::WritePng(folder + "/" + model.name + ".png", 2 * kPane, 2 * kPane, image);
}

// The arena at kick-off from the main camera's start point: skaters, the Rok, ramps and gadgets.
bool WriteScene(const std::string& folder, const std::vector<QmmModel>& models) {
  auto find = [&](const std::string& name) -> const QmmModel* {
    for (const QmmModel& m : models)
      if (m.name == name) return &m;
    return nullptr;
  };
  auto onBowl = [](float x, float y) { return Vec3{x, y, Fl(BowlHeight(x, y))}; };
  std::vector<Placement> scene = {{find("basdro"), {0, 0, 0}, 0, true}};
  const float spots[6][2] = {{-12, -40}, {12, 40}, {12, -70}, {-12, 70}, {0, -100}, {0, 100}};
  for (int i = 0; i < 6; ++i) scene.push_back({find("dromer"), onBowl(spots[i][0], spots[i][1]), i % 2 ? 180.0 : 0.0});
  scene.push_back({find("rok"), onBowl(0, 0) + Vec3{0, 0, kRokRadius}, 0});
  scene.push_back({find("ramp"), onBowl(55, 0), 90});
  scene.push_back({find("ramp"), onBowl(-55, 0), -90});
  scene.push_back({find("mult"), onBowl(30, 40), 0});
  scene.push_back({find("turn"), onBowl(-30, -40), 0});
  scene.push_back({find("rndgrn"), onBowl(35, -35), 0});
  scene.push_back({find("rndred"), onBowl(-35, 35), 0});
  scene.push_back({find("laser"), onBowl(-20, 10), 0});
  scene.push_back({find("fastln"), onBowl(20, -15), 0});
  constexpr int kW = 640, kH = 480;
  Canvas canvas(kW, kH);
  const Camera cam({0, -160, 45}, {0, -20, -90}, {0, 0, 1}, true, kW * 0.5f / 0.9163f);
  for (const Placement& p : scene)
    if (p.model) Draw(canvas, cam, p);
  std::vector<std::uint32_t> image(static_cast<std::size_t>(kW) * kH);
  canvas.Blit(image, kW, 0, 0);
  return platform::WritePng(folder + "/arena-scene.png", kW, kH, image);
}

}  // namespace

int main(int argc, char** argv) {
  std::string preview;
  if (argc == 4 && std::strcmp(argv[2], "--preview") == 0) preview = argv[3];
  if (argc != 2 && preview.empty()) {
    std::fprintf(stderr, "usage: modelgen MODELS_FOLDER [--preview PREVIEW_FOLDER]\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const DataSet set = AllModels();
  std::vector<QmmModel> models;
  for (const ModelSpec& spec : set.models) {
    QmmModel model = Assemble(spec);
    std::string problem = assetlib::Validate(model);
    if (problem.empty()) problem = CheckPlanar(model);
    if (!problem.empty()) {
      std::fprintf(stderr, "modelgen: %s: %s\n", spec.name.c_str(), problem.c_str());
      return 1;
    }
    models.push_back(std::move(model));
  }
  for (const char* folder : {"Mdlshd", "Mdltxt"}) {
    const std::filesystem::path dir = root / folder;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    auto write = [&](const std::string& file, const Bytes& bytes) {
      const std::string path = (dir / file).string();
      if (assetlib::WriteFile(path, bytes)) return true;
      std::fprintf(stderr, "modelgen: cannot write %s\n", path.c_str());
      return false;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    for (const QmmModel& model : models)
      if (!write(model.name + ".qmm", assetlib::QmmFile(model)) ||
          !write(model.materials.fileName + ".mat", text(assetlib::MatFile(model.materials))))
        return 1;
    for (const ModelMaterials& list : set.extraLists)
      if (!write(list.fileName + ".mat", text(assetlib::MatFile(list)))) return 1;
  }
  if (!preview.empty()) {
    std::error_code error;
    std::filesystem::create_directories(preview, error);
    for (const QmmModel& model : models)
      if (!WritePreview(preview, model)) {
        std::fprintf(stderr, "modelgen: cannot write the preview of %s into %s\n", model.name.c_str(), preview.c_str());
        return 1;
      }
    if (!WriteScene(preview, models)) return 1;
  }
  return 0;
}
