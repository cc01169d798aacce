/*
 * Turns the active objects of the loaded scenes into one ordered list of draw commands. Build
 * walks each scene from its roots with a Walker, which gathers commands into Items: one per world
 * renderer, and one per canvas holding everything under it down to any nested canvas. The Items
 * are then sorted and their commands moved into the output. On the way down, alpha and clip
 * rectangle pass by value, so a change made for one branch does not reach its siblings. The
 * geometry helpers append plain triangle lists, mostly in local units, and the caller moves them
 * to world space afterwards.
 */
#include "Engine/Render/RenderListBuilder.h"

#include "Engine/Content/Assets.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CustomDrawable.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Outline.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace Engine {
namespace {

using UI::Image;

// Appends two triangles, six vertices without an index list. p0 takes uv0 and p1 takes uv1, so
// swapping parts of uv0 and uv1 mirrors the picture while the corners stay where they are.
void PushQuad(std::vector<DrawVertex>& out, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color c) {
    DrawVertex bl{{p0.x, p0.y}, {uv0.x, uv0.y}, c};
    DrawVertex br{{p1.x, p0.y}, {uv1.x, uv0.y}, c};
    DrawVertex tr{{p1.x, p1.y}, {uv1.x, uv1.y}, c};
    DrawVertex tl{{p0.x, p1.y}, {uv0.x, uv1.y}, c};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

// Where a ray from c at `angle` degrees leaves the unit square.
Vector2 SquareExit(Vector2 c, double angle) {
    // The ray is c + t * (dx, dy). Each axis gives the t at which it meets the side it heads for,
    // and the smaller t is the side met first. From (0.5, 0.5) at 45 degrees both give about
    // 0.707, which lands on the corner (1, 1).
    double a = angle * 3.14159265358979323846 / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    double t = 1e9;
    // A component this close to zero never reaches its side, so the axis is left out. At 90
    // degrees the cosine comes out as a tiny non-zero number, and dividing by it would be
    // meaningless.
    if (dx > 1e-12)
        t = std::min(t, (1.0 - c.x) / dx);
    else if (dx < -1e-12)
        t = std::min(t, -c.x / dx);
    if (dy > 1e-12)
        t = std::min(t, (1.0 - c.y) / dy);
    else if (dy < -1e-12)
        t = std::min(t, -c.y / dy);
    // When c lies on the border and the ray points outwards, the exit is c itself. The clamps
    // below remove rounding that would put a uv slightly outside 0 to 1.
    t = std::max(0.0, t);
    return {std::clamp(static_cast<float>(c.x + dx * t), 0.0f, 1.0f),
            std::clamp(static_cast<float>(c.y + dy * t), 0.0f, 1.0f)};
}

// Triangle fan over the part of the unit square swept from `start` degrees by `sweep` degrees around
// c; the fan's rim passes through every corner inside the sweep, so it covers the square exactly.
void RadialFan(Vector2 c, double start, double sweep, std::vector<Vector2>& tris) {
    if (std::fabs(sweep) < 1e-6)
        return;
    // The list of rim directions: start stays first, the end of the sweep is added last, and the
    // corners passed on the way go between them. Without the corners a triangle would cut straight
    // across the square's corner.
    std::vector<double> angles{start};
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    double lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    for (Vector2 k : corners) {
        // A corner that coincides with the centre has no direction from it, and contributes no rim
        // point.
        if (std::fabs(k.x - c.x) < 1e-6f && std::fabs(k.y - c.y) < 1e-6f)
            continue;
        double phi = std::atan2(k.y - c.y, k.x - c.x) * 180.0 / 3.14159265358979323846;
        // atan2 answers within -180 to 180, while a sweep may run outside that, so the angle is
        // tried with whole turns added. In a sweep from 90 to 450, the corner at -45 is found as
        // 315.
        for (int turn = -2; turn <= 2; ++turn) {
            double a = phi + 360.0 * turn;
            // The margins keep out corners that fall on either end of the sweep; those directions
            // are in the list already and would give triangles of no area.
            if (a > lo + 1e-9 && a < hi - 1e-9)
                angles.push_back(a);
        }
    }
    angles.push_back(start + sweep);
    // The corners must follow the direction of travel, descending for a negative sweep, or
    // neighbouring triangles would overlap. Both ends of the list are left out of the sort.
    if (sweep > 0)
        std::sort(angles.begin() + 1, angles.end() - 1);
    else
        std::sort(angles.begin() + 1, angles.end() - 1, std::greater<>());
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        tris.push_back(c);
        tris.push_back(SquareExit(c, angles[i]));
        tris.push_back(SquareExit(c, angles[i + 1]));
    }
}

// Draws the filled share of an image by cutting positions and uvs alike, so the picture is cropped
// and not squeezed. Straight fills are one quad; radial fills build a fan in the unit square and
// map it onto r. An amount of zero or less appends nothing.
void FilledGeometry(const Image& image, const Rect& r, Color color, std::vector<DrawVertex>& out) {
    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0)
        return;
    // Maps a point of the unit square into the rectangle. The same point serves as its uv, which
    // keeps the texture still while the fill amount changes.
    auto at = [&](Vector2 uv) {
        return DrawVertex{{r.x + uv.x * r.width, r.y + uv.y * r.height}, uv, color};
    };
    int origin = std::clamp(image.fillOrigin, 0, 3);
    switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
        // Origin 1 fills from the far side and any other value from the near one. With an amount
        // of 0.25, origin 1 covers u from 0.75 to 1, and origin 0 covers 0 to 0.25.
        float u0 = origin == 1 ? 1 - amount : 0, u1 = origin == 1 ? 1 : amount;
        PushQuad(out, {r.x + u0 * r.width, r.y}, {r.x + u1 * r.width, r.y + r.height}, {u0, 0}, {u1, 1},
                 color);
        return;
    }
    case Image::FillMethod::Vertical: {
        float v0 = origin == 1 ? 1 - amount : 0, v1 = origin == 1 ? 1 : amount;
        PushQuad(out, {r.x, r.y + v0 * r.height}, {r.x + r.width, r.y + v1 * r.height}, {0, v0}, {1, v1},
                 color);
        return;
    }
    default:
        break;
    }
    Vector2 centre;
    // A radial fill is described by its centre, the angle pointing from there into the square
    // (inward), and the angle a full fill covers (total), which lies evenly on both sides of
    // inward.
    double inward = 0, total = 360;
    if (image.fillMethod == Image::FillMethod::Radial90) {
        // The order of origins here must match the diagonals in the next table: corner (0, 1), for
        // instance, looks into the square at -45 degrees.
        static constexpr Vector2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr double diagonal[4] = {45, -45, -135, 135};
        centre = corner[origin];
        inward = diagonal[origin];
        total = 90;
    } else if (image.fillMethod == Image::FillMethod::Radial180) {
        static constexpr Vector2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr double normal[4] = {90, 0, -90, 180};
        centre = edge[origin];
        inward = normal[origin];
        total = 180;
    } else {
        static constexpr double normal[4] = {90, 180, 270, 0}; // from Bottom, Right, Top, Left
        centre = {0.5f, 0.5f};
        inward = normal[origin];
        total = 360;
    }
    double half = total / 2;
    // Clockwise means falling angles, so it starts at the upper end of the range. Radial90 at
    // origin 0, clockwise, amount 0.5: inward 45, half 45, start 90, sweep -45, which covers the
    // triangle (0, 0), (0, 1), (1, 1).
    double start = image.fillClockwise ? inward + half : inward - half;
    double sweep = (image.fillClockwise ? -1.0 : 1.0) * total * amount;
    std::vector<Vector2> tris;
    RadialFan(centre, start, sweep, tris);
    for (Vector2 uv : tris)
        out.push_back(at(uv));
}

// Draws a bordered sprite as a grid of up to nine quads: corners keep their size, edges stretch
// along one axis and the middle along both. The image must have a sprite; ImageGeometryInto checks
// that before calling.
void SlicedGeometry(const Image& image, const Rect& r, Color color, std::vector<DrawVertex>& out) {
    const Sprite& s = *image.sprite;
    // Scales border pixels by the default sprite density over this sprite's own, so a sprite with
    // twice the default pixels per unit gets borders half as wide. A density of zero or less is
    // replaced to avoid dividing by it.
    float unitsPerPixel = Sprite{}.pixelsPerUnit / (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 108.0f);
    float l = s.borderLeft * unitsPerPixel, rr = s.borderRight * unitsPerPixel;
    float b = s.borderBottom * unitsPerPixel, t = s.borderTop * unitsPerPixel;
    // A rectangle narrower than its borders shrinks them in proportion instead of overlapping.
    if (l + rr > r.width && l + rr > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the
        // middle column has no width left.
        float k = r.width / (l + rr);
        l *= k, rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k, t *= k;
    }
    // Treats an empty sprite as one pixel in size, so the uv divisions below stay defined.
    float w = std::max(1, s.width), h = std::max(1, s.height);
    float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // The uv cuts come from the unshrunk pixel borders, so a shrunken border still shows its whole
    // part of the texture, only smaller.
    float us[4] = {0, s.borderLeft / w, 1 - s.borderRight / w, 1};
    float vs[4] = {0, s.borderBottom / h, 1 - s.borderTop / h, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !image.fillCenter)
                continue;
            // Leaves out cells without area, such as those of a missing border or of a middle used
            // up by shrinking.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                continue;
            PushQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                     color);
        }
}

// How much the matrix stretches its x and y axes, measured as the lengths of the transformed unit
// vectors, so rotation and translation do not change the result.
Vector2 AxisScale(const Matrix4& m) {
    return {m.MultiplyVector({1, 0, 0}).Length(), m.MultiplyVector({0, 1, 0}).Length()};
}

// Moves local vertices into the world in place and drops the resulting z. It must run once per
// vertex list, after the geometry is complete.
void ToWorld(const Matrix4& m, std::vector<DrawVertex>& verts) {
    for (DrawVertex& v : verts) {
        Vector3 p = m.MultiplyPoint({v.position.x, v.position.y, 0});
        v.position = {p.x, p.y};
    }
}

// Rectangles that do not meet give a size of zero, not a negative one. The result is still a clip,
// so nested masks that miss each other are not mistaken for having no clip.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Reads a colour name, #RRGGBB or #RRGGBBAA, optionally in double quotes. Names are matched in
// lower case, hex digits in either case. On failure it returns false and leaves out untouched,
// which lets ParseRichText keep the tag as text.
bool ParseColorValue(std::string_view v, Color& out) {
    static const struct {
        std::string_view name;
        Color color;
    } named[] = {{"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
                 {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
                 {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
                 {"orange", {1, 0.65f, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
                 {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
                 {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
                 {"lime", {0, 1, 0, 1}},          {"brown", {0.65f, 0.16f, 0.16f, 1}}};
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    for (const auto& n : named)
        if (n.name == v) {
            out = n.color;
            return true;
        }
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9))
        return false;
    // Alpha starts at 1 for the six-digit form, which never writes the fourth channel. "#FF8000"
    // becomes 1, 128 / 255 = 0.502, 0, 1.
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        int value = 0;
        for (std::size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
            char c = v[k];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0)
                return false;
            value = value * 16 + d;
        }
        ch[i] = static_cast<float>(value) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// The unit of sorting: its commands stay together and in order whatever the sort does. tree is the
// visit number of the owning object, so several renderers of one object share it.
struct Item {
    int order;
    int kind; // 0: a world renderer, 1: a canvas
    std::size_t tree;
    std::vector<DrawCommand> commands;
};

// Carries the state of one walk. counter numbers visited objects across all scenes, parents before
// children, and supplies the tie-break for equal sorting orders.
struct Walker {
    std::vector<Item> items;
    std::size_t counter = 0;

    void Visit(const GameObject* o, int canvasItem, float alpha, std::optional<Rect> clip);
    void AddGraphics(const GameObject* o, std::vector<DrawCommand>& out, float alpha,
                     const std::optional<Rect>& clip);
    static void AddParticles(const ParticleSystem& ps, std::vector<DrawCommand>& out, float alpha,
                             const std::optional<Rect>& clip);
};

// Without a clip the command's rectangle is left as it was, so clipped has to be read before clip.
void SetClip(DrawCommand& c, const std::optional<Rect>& clip) {
    c.clipped = clip.has_value();
    if (clip)
        c.clip = *clip;
}

// The enabled components of an object that draw themselves.
std::vector<CustomDrawable*> CustomDrawables(const GameObject* o) {
    std::vector<CustomDrawable*> out;
    for (Component* c : o->GetComponents<Component>())
        if (c->Enabled())
            if (auto* d = dynamic_cast<CustomDrawable*>(c))
                out.push_back(d);
    return out;
}

// Appends one world-space quad for the sprite, or nothing when it has no sprite or is fully
// transparent. Canvas alpha and clip are not known here; AddGraphics puts them on afterwards.
void AddSprite(const SpriteRenderer& sr, std::vector<DrawCommand>& out) {
    if (!sr.sprite || sr.color.a <= 0)
        return;
    const Sprite& s = *sr.sprite;
    Vector2 size = s.SizeInUnits();
    // The pivot is a fraction of the size and ends up at the object's origin: a 2 by 1 sprite with
    // pivot (0.5, 0.5) starts at (-1, -0.5).
    Vector2 min{-s.pivot.x * size.x, -s.pivot.y * size.y};
    DrawCommand c;
    c.sprite = sr.sprite;
    c.source = sr.GetGameObject();
    // Flipping exchanges the uvs and not the corners, so a sprite with an off-centre pivot keeps
    // its rectangle when flipped.
    Vector2 uv0{sr.flipX ? 1.0f : 0.0f, sr.flipY ? 1.0f : 0.0f};
    Vector2 uv1{sr.flipX ? 0.0f : 1.0f, sr.flipY ? 0.0f : 1.0f};
    PushQuad(c.vertices, min, min + size, uv0, uv1, sr.color);
    Matrix4 m = sr.GetTransform()->LocalToWorld();
    ToWorld(m, c.vertices);
    c.imageWorldSize = Vector2::Scale(size, AxisScale(m));
    out.push_back(std::move(c));
}

void AddLine(const LineRenderer& lr, std::vector<DrawCommand>& out) {
    if (lr.positions.size() < 2 || lr.width <= 0 || lr.color.a <= 0)
        return;
    std::vector<Vector2> points;
    points.reserve(lr.positions.size());
    Matrix4 m = lr.GetTransform()->LocalToWorld();
    // Points are brought into the world before the line gets its thickness, so width counts in
    // world units and the object's scale does not affect it.
    for (Vector3 p : lr.positions)
        points.push_back(lr.useWorldSpace ? p.XY() : m.MultiplyPoint(p).XY());
    DrawCommand c;
    c.source = lr.GetGameObject();
    RenderListBuilder::LineGeometry(points, lr.width, lr.color, c.vertices);
    // Points that all coincide produce no triangles, and then no command is added.
    if (!c.vertices.empty())
        out.push_back(std::move(c));
}

// Puts all particles of a system into one command. Their positions are world positions already, so
// the object's matrix is not applied.
void Walker::AddParticles(const ParticleSystem& ps, std::vector<DrawCommand>& out, float alpha,
                          const std::optional<Rect>& clip) {
    if (ps.Particles().empty())
        return;
    const ParticlePreset* preset = ps.Preset();
    DrawCommand c;
    c.source = ps.GetGameObject();
    c.sprite = preset ? preset->sprite : nullptr;
    SetClip(c, clip);
    // A particle's size is its width, and the height follows the sprite's shape: a 100 by 50
    // sprite gives 0.5, so size 2 is drawn 2 by 1. Without a usable sprite the particle is square.
    float aspect = c.sprite && c.sprite->width > 0
                       ? static_cast<float>(c.sprite->height) / static_cast<float>(c.sprite->width)
                       : 1;
    float largest = 0;
    for (const Particle& p : ps.Particles()) {
        float size = ps.SizeOf(p);
        if (size <= 0)
            continue;
        Color col = ps.ColorOf(p);
        col.a *= alpha;
        largest = std::max(largest, size);
        float hw = size / 2, hh = size * aspect / 2;
        float a = p.rotation * Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Turns the corner around the particle's own centre, then moves it to the particle's
        // position.
        auto corner = [&](float x, float y, Vector2 uv) {
            return DrawVertex{{p.position.x + x * cs - y * sn, p.position.y + x * sn + y * cs}, uv, col};
        };
        DrawVertex bl = corner(-hw, -hh, {0, 0}), br = corner(hw, -hh, {1, 0});
        DrawVertex tr = corner(hw, hh, {1, 1}), tl = corner(-hw, hh, {0, 1});
        c.vertices.insert(c.vertices.end(), {bl, br, tr, bl, tr, tl});
    }
    // The command has a single image size for particles of differing sizes, so it reports the
    // largest one drawn.
    c.imageWorldSize = {largest, largest * aspect};
    if (!c.vertices.empty())
        out.push_back(std::move(c));
}

// Copies of a graphic's commands shifted four ways in the outline's colour, drawn before it.
void AddOutline(const UI::Outline& outline, const Matrix4& m, std::vector<DrawCommand>& out,
                std::size_t first) {
    // Copies are collected apart because the loop runs to out.size(); appending to out directly
    // would make it outline its own copies.
    std::vector<DrawCommand> copies;
    const Vector2 d = outline.effectDistance;
    const Vector2 shifts[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    for (Vector2 shift : shifts)
        for (std::size_t i = first; i < out.size(); ++i) {
            DrawCommand c = out[i];
            if (c.kind == DrawCommand::Kind::Text) {
                // Text keeps its matrix, so the shift goes on the right-hand side and applies in
                // local units before the transform.
                c.text.localToWorld = c.text.localToWorld *
                                      Matrix4::TRS({shift.x, shift.y, 0}, Quaternion::Identity(), {1, 1, 1});
                for (TextSpan& s : c.text.spans) {
                    float a = outline.useGraphicAlpha ? s.color.a : 1;
                    s.color = outline.effectColor;
                    s.color.a *= a;
                }
            } else {
                // These vertices are in the world already, so the local shift is turned and scaled
                // by the matrix first. MultiplyVector leaves out the translation, which would
                // otherwise be added twice.
                Vector3 w = m.MultiplyVector({shift.x, shift.y, 0});
                for (DrawVertex& v : c.vertices) {
                    v.position += Vector2{w.x, w.y};
                    float a = outline.useGraphicAlpha ? v.color.a : 1;
                    v.color = outline.effectColor;
                    v.color.a *= a;
                }
            }
            copies.push_back(std::move(c));
        }
    // Inserting at first puts all four copies beneath the object's own graphics and above whatever
    // earlier objects drew.
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(copies.begin()),
               std::make_move_iterator(copies.end()));
}

// Appends everything one object draws inside a canvas, in a fixed order: UI graphics in component
// order with outline copies beneath them, then particles, sprites, lines and self-drawing
// components. Without a RectTransform the UI graphics and outline are left out, but the rest is
// still drawn.
void Walker::AddGraphics(const GameObject* o, std::vector<DrawCommand>& out, float alpha,
                         const std::optional<Rect>& clip) {
    RectTransform* rt = o->GetRectTransform();
    // Remembers where this object's commands begin, so the outline copies these and not the
    // graphics of earlier objects in the same canvas.
    std::size_t first = out.size();
    if (rt) {
        Matrix4 m = rt->LocalToWorld();
        Rect r = rt->GetRect();
        for (const auto& comp : o->Components()) {
            if (!comp->Enabled())
                continue;
            if (auto* image = dynamic_cast<const Image*>(comp.get())) {
                Color col = image->color;
                col.a *= alpha;
                if (col.a <= 0)
                    continue;
                DrawCommand c;
                c.source = o;
                c.sprite = image->sprite;
                if (image->maskedTexture && image->maskedTexture->width > 0 &&
                    image->maskedTexture->height > 0)
                    c.texture = image->maskedTexture;
                // The size must be taken from the returned value, not from r: a sliced image or
                // one that keeps its aspect draws its sprite at another size than the rectangle.
                Vector2 local = RenderListBuilder::ImageGeometryInto(*image, r, col, c.vertices);
                ToWorld(m, c.vertices);
                c.imageWorldSize = Vector2::Scale(local, AxisScale(m));
                SetClip(c, clip);
                if (!c.vertices.empty())
                    out.push_back(std::move(c));
            } else if (auto* raw = dynamic_cast<const UI::RawImage*>(comp.get())) {
                Color col = raw->color;
                col.a *= alpha;
                if (col.a <= 0 || !raw->HasContent())
                    continue;
                DrawCommand c;
                c.source = o;
                if (raw->texture)
                    c.texture = raw->texture;
                else
                    c.sprite = raw->sprite;
                const Rect& uv = raw->uvRect;
                PushQuad(c.vertices, r.Min(), r.Max(), {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                         col);
                ToWorld(m, c.vertices);
                c.imageWorldSize = Vector2::Scale(r.Size(), AxisScale(m));
                SetClip(c, clip);
                out.push_back(std::move(c));
            } else if (auto* text = dynamic_cast<const UI::Text*>(comp.get())) {
                Color col = text->color;
                col.a *= alpha;
                if (col.a <= 0 || text->text.empty() || text->fontSize <= 0)
                    continue;
                DrawCommand c;
                c.kind = DrawCommand::Kind::Text;
                c.source = o;
                c.text.fontName = text->font;
                c.text.fontPath = Assets::FontPath(text->font);
                // Text whose font has no path is skipped whole.
                if (c.text.fontPath.empty())
                    continue;
                c.text.fontSize = text->fontSize;
                c.text.alignment = text->alignment;
                c.text.wrap = text->wrap;
                c.text.rect = r;
                c.text.localToWorld = m;
                // col already includes the canvas group alpha, and the parser passes it on to
                // every span, including those with their own colour.
                RenderListBuilder::ParseRichText(text->text, col, text->richText, c.text.spans);
                SetClip(c, clip);
                out.push_back(std::move(c));
            }
        }
        // Runs before particles, sprites and lines are added, so the outline covers UI graphics
        // and nothing else.
        if (auto* outline = o->GetComponent<UI::Outline>();
            outline && outline->Enabled() && out.size() > first)
            AddOutline(*outline, m, out, first);
    }
    for (auto* ps : o->GetComponents<ParticleSystem>())
        if (ps->Enabled())
            AddParticles(*ps, out, alpha, clip);
    for (auto* sr : o->GetComponents<SpriteRenderer>())
        if (sr->Enabled()) {
            std::size_t before = out.size();
            AddSprite(*sr, out);
            // AddSprite may have added nothing, so the range from before to the end is handled
            // instead of assuming one new command. Lines and self-drawing components below work
            // the same way.
            for (std::size_t i = before; i < out.size(); ++i) {
                for (DrawVertex& v : out[i].vertices)
                    v.color.a *= alpha;
                SetClip(out[i], clip);
            }
        }
    for (auto* lr : o->GetComponents<LineRenderer>())
        if (lr->Enabled()) {
            std::size_t before = out.size();
            AddLine(*lr, out);
            for (std::size_t i = before; i < out.size(); ++i) {
                for (DrawVertex& v : out[i].vertices)
                    v.color.a *= alpha;
                SetClip(out[i], clip);
            }
        }
    for (CustomDrawable* d : CustomDrawables(o)) {
        std::size_t before = out.size();
        d->AppendDraws(out);
        for (std::size_t i = before; i < out.size(); ++i) {
            for (DrawVertex& v : out[i].vertices)
                v.color.a *= alpha;
            SetClip(out[i], clip);
        }
    }
}

// Visits an object and then its children. canvasItem is the index of the enclosing canvas in
// items, or -1 in the world; it is an index because items grows during the walk and a pointer into
// it could dangle.
void Walker::Visit(const GameObject* o, int canvasItem, float alpha, std::optional<Rect> clip) {
    // Returning here skips the whole subtree, so children of an inactive object are not drawn even
    // if active themselves.
    if (!o->ActiveSelf() || o->IsDestroyPending())
        return;
    std::size_t tree = counter++;
    if (auto* canvas = o->GetComponent<UI::Canvas>(); canvas && canvas->Enabled()) {
        // A canvas inside another gets its own Item and sorts on its own, taking its descendants
        // with it. It still inherits the alpha and clip of the outer one.
        items.push_back({canvas->sortingOrder, 1, tree, {}});
        canvasItem = static_cast<int>(items.size()) - 1;
    }
    if (canvasItem >= 0) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. This comes before AddGraphics, so
        // a group also fades the graphics on its own object.
        for (auto* g : o->GetComponents<UI::CanvasGroup>())
            if (g->Enabled())
                alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        // The reference to this command list is used up before the recursion below, which may add
        // items and move the vector's storage.
        AddGraphics(o, items[static_cast<std::size_t>(canvasItem)].commands, alpha, clip);
    } else {
        for (auto* sr : o->GetComponents<SpriteRenderer>())
            if (sr->Enabled()) {
                // In the world each renderer gets its own Item, since each has its own sorting
                // order. One that draws nothing leaves an empty Item, which adds no commands in
                // Build.
                Item item{sr->sortingOrder, 0, tree, {}};
                AddSprite(*sr, item.commands);
                items.push_back(std::move(item));
            }
        for (auto* lr : o->GetComponents<LineRenderer>())
            if (lr->Enabled()) {
                Item item{lr->sortingOrder, 0, tree, {}};
                AddLine(*lr, item.commands);
                items.push_back(std::move(item));
            }
        for (auto* ps : o->GetComponents<ParticleSystem>())
            if (ps->Enabled()) {
                Item item{ps->sortingOrder, 0, tree, {}};
                AddParticles(*ps, item.commands, 1, std::nullopt);
                items.push_back(std::move(item));
            }
        for (CustomDrawable* d : CustomDrawables(o)) {
            Item item{d->DrawSortingOrder(), 0, tree, {}};
            d->AppendDraws(item.commands);
            items.push_back(std::move(item));
        }
    }
    // The mask is applied after the object's own graphics were added, so it clips the children and
    // not the object. A mask inside another narrows the clip to their common part.
    if (auto* mask = o->GetComponent<UI::RectMask>(); mask && mask->Enabled())
        if (RectTransform* rt = o->GetRectTransform()) {
            Rect r = rt->WorldRect();
            clip = clip ? Intersect(*clip, r) : r;
        }
    Transform* t = o->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i)
        Visit(t->GetChild(i)->GetGameObject(), canvasItem, alpha, clip);
}

} // namespace

Vector2 RenderListBuilder::ImageGeometryInto(const UI::Image& image, const Rect& rect, Color color,
                                             std::vector<DrawVertex>& out) {
    // May be null: an image without a sprite still gets a quad, or a fill, in its plain colour.
    const Sprite* s = image.sprite.get();
    switch (image.type) {
    case Image::Type::Sliced:
        if (s && (s->borderLeft > 0 || s->borderRight > 0 || s->borderTop > 0 || s->borderBottom > 0)) {
            SlicedGeometry(image, rect, color, out);
            // The corners are drawn at natural scale, so the whole-sprite size comes from its
            // pixels and not from the rectangle. A sliced image without borders leaves the switch
            // and is drawn as a simple quad.
            float scale = Sprite{}.pixelsPerUnit / (s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 108.0f);
            return {static_cast<float>(s->width) * scale, static_cast<float>(s->height) * scale};
        }
        break;
    case Image::Type::Filled:
        FilledGeometry(image, rect, color, out);
        // Reports the full rectangle even for a partial fill, because the picture is cropped from
        // an image of that size.
        return rect.Size();
    default:
        break;
    }
    Rect r = rect;
    if (image.preserveAspect && s && s->width > 0 && s->height > 0 && r.width > 0 && r.height > 0) {
        float aspect = static_cast<float>(s->width) / static_cast<float>(s->height);
        // The rectangle is too wide for the sprite, so its width shrinks and it is centred. A 200
        // by 100 sprite in 300 by 100 has aspect 2 against 3, giving width 200 and moving x by 50.
        // Otherwise the height shrinks in the same way.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    PushQuad(out, r.Min(), r.Max(), {0, 0}, {1, 1}, color);
    return r.Size();
}

void RenderListBuilder::ImageGeometry(const UI::Image& image, const Rect& rect, Color color,
                                      std::vector<DrawVertex>& out) {
    ImageGeometryInto(image, rect, color, out);
}

void RenderListBuilder::ParseRichText(std::string_view text, Color base, bool richText,
                                      std::vector<TextSpan>& out) {
    // The top is the current colour. The base colour stays at the bottom and is never popped, so
    // surplus closing tags do no harm.
    std::vector<Color> stack{base};
    std::string current;
    // Ends the current span in the colour on top of the stack, so it must run before each push or
    // pop. "a<color=red>b</color>c" gives a in base, b in red and c in base. Empty runs produce no
    // span.
    auto flush = [&] {
        if (!current.empty())
            out.push_back({std::move(current), stack.back()});
        // A moved-from string has unspecified contents, so it is cleared before being filled
        // again.
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.starts_with("color=") && ParseColorValue(tag.substr(6), c)) {
                    flush();
                    // A tag's colour fades with the text as a whole: alpha 0.5 in the tag and 0.5
                    // in base give 0.25. Nested tags multiply by base, not by the tag around them.
                    c.a *= base.a;
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    if (stack.size() > 1)
                        stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unrecognised tag this takes just the '<' and scanning goes on with the next
        // character. The tag comes out letter by letter, and a valid tag beginning before the next
        // '>' is still found.
        current.push_back(text[i]);
        ++i;
    }
    flush();
}

void RenderListBuilder::LineGeometry(const std::vector<Vector2>& input, float width, Color color,
                                     std::vector<DrawVertex>& out) {
    // Near-identical neighbours are dropped because a segment without length has no direction to
    // build a side from.
    std::vector<Vector2> pts;
    for (Vector2 p : input)
        if (pts.empty() || Vector2::Distance(pts.back(), p) > 1e-6f)
            pts.push_back(p);
    if (pts.size() < 2 || width <= 0)
        return;
    float half = width / 2;
    auto perp = [](Vector2 d) { return Vector2{-d.y, d.x}; };
    std::vector<Vector2> left, right;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // An end point has one neighbouring segment and uses its direction for both sides, which
        // cuts the line off square there.
        Vector2 dIn = i > 0 ? (pts[i] - pts[i - 1]).Normalized() : (pts[1] - pts[0]).Normalized();
        Vector2 dOut = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).Normalized() : dIn;
        // The normal of the summed directions halves the corner's angle. When the directions
        // cancel, the sum is almost zero and cannot be normalised, hence the fallback.
        Vector2 n = perp(dIn + dOut);
        if (n.SqrLength() < 1e-8f)
            n = perp(dIn); // the line turns straight back
        n = n.Normalized();
        // Mitre: longer at sharp corners, capped so a hairpin does not spike.
        float cosHalf = std::max(0.5f, Vector2::Dot(n, perp(dIn)));
        // Dividing by the cosine keeps the strip at full width through the bend. A right angle
        // gives 0.707, so the offset is 1.414 times half; the floor of 0.5 limits it to twice
        // half.
        Vector2 offset = n * (half / cosHalf);
        left.push_back(pts[i] + offset);
        right.push_back(pts[i] - offset);
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // Adjoining segments use the same left and right points, so joins have no gap. u runs from
        // 0 to 1 within each segment, and v from the right side to the left.
        DrawVertex a{right[i], {0, 0}, color}, b{right[i + 1], {1, 0}, color};
        DrawVertex c{left[i + 1], {1, 1}, color}, d{left[i], {0, 1}, color};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

void RenderListBuilder::Build(SceneManager& scenes, DrawList& out) {
    out.commands.clear();
    // Works without a runtime too, in which case the frame number is 0.
    out.frame = Runtime::Exists() ? Runtime::Current().FrameIndex() : 0;
    Camera* camera = Camera::Main();
    out.hasCamera = camera != nullptr;
    if (camera) {
        out.view = camera->ViewRect();
        out.background = camera->backgroundColor;
    }
    Walker w;
    // One Walker serves all scenes, so on equal order objects of an earlier scene come before
    // those of a later one.
    for (Scene* s : scenes.LoadedScenes())
        for (GameObject* root : s->Roots())
            w.Visit(root, -1, 1, std::nullopt);
    // The sort has to be stable: renderers on one object with equal order compare as equal and
    // keep the order in which Visit added them, which is sprites, lines, particles, then
    // self-drawing components.
    std::stable_sort(w.items.begin(), w.items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order)
            return a.order < b.order;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.tree < b.tree;
    });
    for (Item& item : w.items)
        for (DrawCommand& c : item.commands)
            out.commands.push_back(std::move(c));
}

} // namespace Engine
