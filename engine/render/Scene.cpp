// The world's drawables into the mesh and world-quad batches.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/BlobShadow.h"
#include "engine/graphics/CharacterPose.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/PrimitiveMesh.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/WorldText.h"

namespace engine::render {
namespace {

glm::vec4 Vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Atlas rects have v0 at the image's top; world quads run v up their V axis, so a quad
// shows its image upright with the rect's rows swapped.
glm::vec4 Upright(const glm::vec4& uv) { return {uv.x, uv.w, uv.z, uv.y}; }

// A walker's place in its stride, from its identity, so a crowd does not march in step.
float StridePhase(const Object& o) { return std::fmod(static_cast<float>(o.id().index) * 0.6180339f, 1.0f); }

// Posed limbs reach a little beyond their rest bounds.
constexpr float kPoseMargin = 0.6f;

}  // namespace

// Without a main light the defaults of SceneLight go out as they are. A null camera forces the
// shadow strength to 0, and at 0 the method returns before touching shadowViewProj, so that matrix
// is set only when shadows are drawn.
SceneLight Renderer::LightOf(const World& world, const Camera* camera) const {
  SceneLight light;
  const Light* l = Light::Main(world);
  if (!l) return light;
  light.direction = l->normalizedDirection();
  light.color = {l->color.r, l->color.g, l->color.b};
  light.intensity = l->intensity;
  light.ambient = l->ambient;
  light.shadowStrength = camera ? std::clamp(l->shadowStrength, 0.0f, 1.0f) : 0.0f;
  if (light.shadowStrength <= 0.0f) return light;

  // The map covers the floor the camera sees, and what stands on it up to `shadowHeight`:
  // the viewport's corners cast onto the floor (a corner above the horizon reaches out to
  // `shadowDistance`), seen along the light.
  glm::vec3 corners[8];
  // Counts the filled corners: four viewport corners, each giving a floor point and one raised by
  // shadowHeight, fill the array's 8 places exactly. The 0.125 weight below is 1/8, so another
  // corner means changing both.
  int n = 0;
  const float reach = std::max(l->shadowDistance, 1.0f);
  // A ray that misses the floor, or meets it beyond `reach`, is cut at `reach` and its end dropped
  // straight down to y = 0, which keeps the box finite when the camera sees the horizon.
  for (glm::vec2 v : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)}) {
    const Ray ray = camera->ViewportPointToRay(v);
    glm::vec3 hit;
    if (!ray.IntersectHorizontalPlane(0.0f, hit) || glm::distance(hit, ray.origin) > reach) hit = ray.GetPoint(reach);
    hit.y = 0.0f;
    corners[n++] = hit;
    corners[n++] = hit + glm::vec3(0.0f, l->shadowHeight, 0.0f);
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c * 0.125f;
  // lookAt breaks down when its up vector is parallel to the view direction, so a nearly vertical
  // light takes Z as up instead.
  const glm::vec3 up = std::fabs(light.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The distance of 100 only places the view's origin; the near and far planes are worked out from
  // the corners' own depths below.
  const glm::mat4 view = glm::lookAt(centre - light.direction * 100.0f, centre, up);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& c : corners) {
    const glm::vec3 p = glm::vec3(view * glm::vec4(c, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Whole texels, so the shadows' edges keep still while the camera glides.
  const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(MeshPass::kShadowMapSize);
  // The guard avoids dividing by zero. Low edges round down and high edges up, so the box never
  // loses a corner: with a texel of 0.05, -3.12 becomes -3.15 and 3.12 becomes 3.15.
  if (texel > 0.0f) {
    lo = glm::vec3(glm::floor(glm::vec2(lo) / texel) * texel, lo.z);
    hi = glm::vec3(glm::ceil(glm::vec2(hi) / texel) * texel, hi.z);
  }
  // Casters between the light and the covered floor count too: the near plane is far back.
  light.shadowViewProj = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 20.0f, -lo.z + 20.0f) * view;
  // The light's view looks down -Z, so the nearest corner has the largest z and the signs swap:
  // corners from z = -130 to -70 give a near plane of 50 and a far plane of 150, each widened by
  // its 20 units.
  return light;
}

// Refills the mesh batch from the enabled renderers. The list can hold renderers of other worlds,
// hence the world check. Culling comes before the pose and the material lookup, so an unseen mesh
// costs neither.
void Renderer::CollectMeshes(World& world, const Camera& camera) {
  meshes_.Clear();
  const float time = static_cast<float>(world.time().time);
  for (MeshRenderer* m : MeshRenderer::Enabled()) {
    if (m->world() != &world) continue;
    Bounds bounds = m->bounds();
    Animator* animator = m->poseAnimator();
    // The test runs on the rest bounds, before the pose is known; without the margin a swinging
    // limb could vanish at the screen's edge.
    if (animator) bounds.extents += glm::vec3(kPoseMargin);
    if (!camera.IsVisible(bounds)) continue;

    glm::mat4 model = m->modelMatrix();
    if (animator) {
      // The phase comes from the animator and not from the renderer, so all parts posed by one
      // animator stay in the same stride.
      PartPose pose = PoseFor(m->part, ReadPose(*animator), time, StridePhase(*animator));
      model = PosedModel(model, animator->transform()->localToWorldMatrix(), pose, PrimitiveHalfExtents(m->primitive).y);
    }
    int index = materials_.IndexOf(m->material);
    if (index < 0) {
      // This runs every frame for every such mesh, so the name is remembered and only its first
      // use is logged.
      if (std::find(warnedMaterials_.begin(), warnedMaterials_.end(), m->material) == warnedMaterials_.end()) {
        warnedMaterials_.push_back(m->material);
        Log::Warning("MeshRenderer on '" + m->gameObject()->Path() + "': no material '" + m->material +
                     "' in materials.json; using Default");
      }
    }
    const Material& mat = index < 0 ? materials_.defaultMaterial() : materials_.materials()[static_cast<size_t>(index)];
    MeshInstance instance;
    instance.model = model;
    // The two colours multiply channel by channel: a material red of 0.8 under a renderer red of
    // 0.5 gives 0.4, and a white renderer colour leaves the material as it is.
    instance.color = Vec(mat.color) * Vec(m->color);
    // The fourth component is not an alpha: it carries the unlit flag to the mesh pass.
    instance.emission = glm::vec4(mat.emission.r, mat.emission.g, mat.emission.b, mat.unlit ? 1.0f : 0.0f);
    meshes_.Add(m->primitive, instance);
  }
}

// Rebuilds the world-quad batch. The order of the pushes is the order of the quads in the batch,
// so moving a block changes what lies over what. A quad is a centre and two axes of full length,
// not half.
void Renderer::CollectWorldQuads(World& world, const Camera& camera) {
  auto& quads = worldQuads_.quads();
  quads.clear();
  const glm::mat4 cameraToWorld = camera.cameraToWorldMatrix();
  // Normalized, so a scale on the camera's transform cannot change the size of billboards and
  // particles.
  const glm::vec3 right = glm::normalize(glm::vec3(cameraToWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(cameraToWorld[1]));
  const glm::vec3 viewDirection = camera.transform()->forward();
  const double time = world.time().time;
  const glm::vec4 discUv = Upright(atlas_.SpriteUv(SpriteShape::SoftDisc));
  const glm::vec4 circleUv = Upright(atlas_.SpriteUv(SpriteShape::Circle));
  // The params are the mode, the radial fill amount, its start angle and its turn direction, as
  // CollectScreen writes them for radial images; quads without such a fill carry -1 as the amount.
  const glm::vec4 coverage(static_cast<float>(QuadMode::Coverage), -1.0f, 0.0f, 1.0f);
  const glm::vec4 solid(static_cast<float>(QuadMode::Solid), -1.0f, 0.0f, 1.0f);

  // Shadows lie lowest, so they go first.
  for (BlobShadow* s : BlobShadow::Enabled()) {
    if (s->world() != &world) continue;
    BlobShadow::Disc d = s->disc();
    if (d.opacity <= 0.0f || d.radius <= 0.0f) continue;
    // The axes run along world X and Z, so the disc lies flat; a radius of 0.5 gives axes of
    // length 1.
    quads.push_back({d.center, {2.0f * d.radius, 0, 0}, {0, 0, 2.0f * d.radius}, discUv, {0, 0, 0, d.opacity}, coverage});
  }

  floorSprites_.clear();
  billboards_.clear();
  // Numbers the sprites as they are met. std::sort does not keep equal elements in order, so
  // without this tie-break sprites with the same sortingOrder could swap from frame to frame.
  uint32_t sequence = 0;
  for (SpriteRenderer* s : SpriteRenderer::Enabled()) {
    if (s->world() != &world) continue;
    QuadInstance q;
    q.uv = Upright(atlas_.SpriteUv(s->shape()));
    q.color = Vec(s->color);
    q.params = s->shape() == SpriteShape::Square ? solid : coverage;
    if (s->mode == SpriteMode::Floor) {
      // The sprite's plane is spanned by the matrix's X and Z columns, which already hold its
      // size.
      glm::mat4 m = s->floorMatrix();
      q.center = glm::vec3(m[3]);
      q.axisU = glm::vec3(m[0]);
      q.axisV = glm::vec3(m[2]);
      floorSprites_.push_back({s->sortingOrder, sequence++, q});
    } else {
      // The absolute value keeps a negative, mirroring scale from turning the billboard's image
      // round.
      glm::vec3 scale = glm::abs(s->transform()->lossyScale());
      q.center = s->transform()->position();
      q.axisU = right * (s->size.x * scale.x);
      q.axisV = up * (s->size.y * scale.y);
      billboards_.push_back({s->sortingOrder, sequence++, q});
    }
  }
  auto byOrder = [](const SortedSprite& a, const SortedSprite& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  };
  std::sort(floorSprites_.begin(), floorSprites_.end(), byOrder);
  std::sort(billboards_.begin(), billboards_.end(), byOrder);
  for (const SortedSprite& s : floorSprites_) quads.push_back(s.quad);

  for (LineRenderer* line : LineRenderer::Enabled()) {
    // At least two points are needed for a segment, and the check also keeps n - 1 below from
    // being zero.
    if (line->world() != &world || line->positionCount() < 2) continue;
    const int n = line->positionCount();
    for (int i = 0; i + 1 < n; ++i) {
      glm::vec3 a = line->WorldPoint(i), b = line->WorldPoint(i + 1);
      glm::vec3 along = b - a;
      // Each segment is a plain rectangle with the mean of its end widths: with 3 points and
      // widths 1 and 0.5 at 0 and 0.5 along the line, the first segment is 0.75 wide.
      float width = 0.5f * (line->WidthAt(static_cast<float>(i) / static_cast<float>(n - 1)) +
                            line->WidthAt(static_cast<float>(i + 1) / static_cast<float>(n - 1)));
      // A floor line widens horizontally; any other line widens at right angles to the view
      // direction, so it faces the camera.
      glm::vec3 side = line->alignment == LineAlignment::Floor ? glm::cross(glm::vec3(0, 1, 0), along)
                                                               : glm::cross(along, viewDirection);
      float len = glm::length(side);
      if (!(len > 1e-6f)) continue;  // a zero-length segment, or one seen end-on
      quads.push_back({(a + b) * 0.5f, along, side * (width / len), glm::vec4(0, 0, 1, 1), Vec(line->color), solid});
    }
  }

  // Already sorted with the floor sprites, but held back until here so that billboards follow the
  // lines in the batch.
  for (const SortedSprite& s : billboards_) quads.push_back(s.quad);

  for (ParticleBurst* burst : ParticleBurst::Enabled()) {
    if (burst->world() != &world || !burst->isPlaying()) continue;
    Particle p;
    // `count` is only the upper limit: an index for which ParticleAt returns false adds no quad.
    for (int i = 0; i < burst->count; ++i)
      if (burst->ParticleAt(i, time, p))
        quads.push_back({p.position, right * p.size, up * p.size, circleUv, Vec(p.color), coverage});
  }

  // Cleared first, so no pointer from an earlier frame is followed.
  worldTexts_.clear();
  ui::WorldText::Collect(world, worldTexts_);
  for (const ui::WorldText* text : worldTexts_) AddWorldText(*text, camera);
}

// Appends to the world-quad batch, so it must run after CollectWorldQuads has cleared it. The
// negated comparison also turns away a size that is NaN.
void Renderer::AddWorldText(const ui::WorldText& text, const Camera& camera) {
  if (text.text.empty() || !(text.characterSize > 0.0f)) return;
  glm::vec3 right, up;
  const Transform* t = text.transform();
  if (text.billboard) {
    const glm::mat4 cameraToWorld = camera.cameraToWorldMatrix();
    right = glm::normalize(glm::vec3(cameraToWorld[0]));
    up = glm::normalize(glm::vec3(cameraToWorld[1]));
  } else {
    right = t->TransformDirection({1, 0, 0});
    up = t->TransformDirection({0, 1, 0});
  }
  TextStyle style;
  // The line height is in world units here, so the glyph rectangles come out in world units and
  // need no further scaling.
  style.lineHeight = text.characterSize;
  style.alignment = text.alignment;
  glyphs_.clear();
  layouter_.Layout(atlas_, text.text, style, glyphs_);
  const glm::vec3 origin = t->position();
  const glm::vec4 color(text.color.r, text.color.g, text.color.b, text.color.a);
  const glm::vec4 params(static_cast<float>(QuadMode::Text), -1.0f, 0.0f, 1.0f);
  for (const GlyphQuad& g : glyphs_) {
    // Layout gives corners, while a quad wants its centre and full size. As V already points down,
    // the atlas rect goes in as it is, without Upright.
    glm::vec2 c = 0.5f * (g.min + g.max), size = g.max - g.min;
    // Layout runs y down; the world's up is up. A glyph's V axis runs down its rows.
    worldQuads_.quads().push_back({origin + right * c.x - up * c.y, right * size.x, -up * size.y, g.uv, color, params});
  }
}

}  // namespace engine::render
