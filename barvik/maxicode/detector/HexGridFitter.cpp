/*
 * Fits the MaxiCode module grid around a bull's-eye candidate and reads the modules from the grey
 * image. fit first measures the bull's-eye as an ellipse, which gives the centre and a linear map
 * from the symbol plane (in module pitches) to pixels. It then picks rotations from the
 * orientation modules and searches scale and fine rotation by the grey contrast of all module
 * samples, and finally climbs the four corners one by one. refitProjective instead grows a
 * homography over widening discs round the centre, and sample thresholds each module into a
 * BitMatrix laid out like BitMatrixParser's table. The grey image and binarized matrix are only
 * read, and the module list is built once and shared.
 */
#include "barvik/maxicode/detector/HexGridFitter.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/maxicode/decoder/BitMatrixParser.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

namespace Barvik::Maxicode::Internal {

namespace {

constexpr int WIDTH = BitMatrixParser::MATRIX_WIDTH;
constexpr int HEIGHT = BitMatrixParser::MATRIX_HEIGHT;
// Row spacing over module pitch: 0.866 on a true hexagonal grid; common printers round it to 0.85.
constexpr float ROW_PITCH = 0.858f;
// The bull's-eye centre, in module columns and rows.
constexpr float CENTRE_COLUMN = 14.0f;
constexpr float CENTRE_ROW = 16.0f;
// Radii (in module pitches) of the middles of the middle and outer dark rings.
constexpr float MIDDLE_RING_RADIUS = 2.53f;
constexpr float OUTER_RING_RADIUS = 4.08f;
// Radius of the middle of the light ring between them.
constexpr float LIGHT_RING_RADIUS = 3.31f;
// Rays are 11.25 degrees apart, so ray k and ray k + 16 point in opposite directions, which the
// chord halving in measureBullseye relies on.
constexpr int RAY_COUNT = 32;
// Extends the outline half a hexagon's height above the top row's centres and below the bottom
// row's, so the outline encloses the modules instead of cutting through them; e.g. TOP = -16 *
// 0.858 - 0.58 = -14.308.
constexpr float HALF_HEX_HEIGHT = 0.58f;

// The outline of the module grid in the symbol plane (module pitches, origin at the bull's-eye):
// top-left, top-right, bottom-right, bottom-left.
constexpr float TOP = -CENTRE_ROW * ROW_PITCH - HALF_HEX_HEIGHT;
constexpr float BOTTOM = (HEIGHT - 1 - CENTRE_ROW) * ROW_PITCH + HALF_HEX_HEIGHT;
// Column 0's centre on even rows sits at -14, so the left edge lies half a module further out.
constexpr float LEFT = -0.5f - CENTRE_COLUMN;
constexpr float RIGHT = WIDTH - CENTRE_COLUMN;
// Every corner array in this file follows this order, because planeToImage maps this outline onto
// it; pitchOf reads the top edge from the first two corners.
constexpr std::array<float, 8> SYMBOL_OUTLINE{LEFT, TOP, RIGHT, TOP, RIGHT, BOTTOM, LEFT, BOTTOM};

// One grid cell: its column and row in the matrix, its centre in the symbol plane, and its entry
// from BitMatrixParser's bit table.
struct Module {
    int x;
    int y;
    float planeX;
    float planeY;
    int bitNumber;
};

// Every module outside the bull's-eye, with its centre in the symbol plane.
const std::vector<Module>& modules()
{
    // Built on first use and kept for the program's life, in row-major order; the finder cells are
    // left out, so the bull's-eye never counts in contrast or sampling. Index i here is point pair
    // i in every points buffer.
    static const std::vector<Module> all = [] {
        std::vector<Module> list;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const int bit = BitMatrixParser::BITNR()[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (bit == BitMatrixParser::FINDER_MODULE)
                    continue;
                // Odd rows move half a pitch right; e.g. cell (14, 16) lands at (0, 0) and cell
                // (0, 1) at (-13.5, -12.87).
                list.push_back({x, y, static_cast<float>(x) + 0.5f * static_cast<float>(y % 2) - CENTRE_COLUMN,
                                (static_cast<float>(y) - CENTRE_ROW) * ROW_PITCH, bit});
            }
        }
        return list;
    }();
    return all;
}

BARVIK_LEAF_LOOP
float bilinear(const GreyImage& grey, float x, float y)
{
    // Clamping to width - 2 and height - 2 keeps the right neighbour and the row below in range,
    // so the image must be at least 2 by 2. Points past the border clamp fx and fy to 0 or 1 and
    // so read edge pixels; e.g. x = -0.3 truncates to x0 = 0 with fx = 0.
    const int x0 = std::clamp(static_cast<int>(x), 0, grey.width - 2);
    const int y0 = std::clamp(static_cast<int>(y), 0, grey.height - 2);
    const float fx = std::clamp(x - static_cast<float>(x0), 0.0f, 1.0f);
    const float fy = std::clamp(y - static_cast<float>(y0), 0.0f, 1.0f);
    const size_t i = static_cast<size_t>(y0) * static_cast<size_t>(grey.width) + static_cast<size_t>(x0);
    const auto at = [&](size_t k) { return static_cast<float>(grey.pixels[k]); };
    const float top = at(i) + fx * (at(i + 1) - at(i));
    const size_t below = i + static_cast<size_t>(grey.width);
    const float bottom = at(below) + fx * (at(below + 1) - at(below));
    return top + fy * (bottom - top);
}

// With no margin, only points between the first and last pixel centres pass; a margin admits
// points that far beyond the edge.
bool inside(const GreyImage& grey, float x, float y, float margin = 0)
{
    return x >= -margin && y >= -margin && x <= static_cast<float>(grey.width - 1) + margin &&
           y <= static_cast<float>(grey.height - 1) + margin;
}

// Module pitch in pixels along the top edge of a fitted outline.
float pitchOf(const std::array<float, 8>& corners)
{
    // Dividing by RIGHT - LEFT turns the outline's top edge length into pixels per module pitch.
    return std::hypot(corners[2] - corners[0], corners[3] - corners[1]) / (RIGHT - LEFT);
}

// The outline for a rotation of the symbol plane by `angle`, stretched by `scaleX` and `scaleY`
// along its rows and columns, then mapped by `linear` from the bull's-eye centre.
std::array<float, 8> outlineOf(float centreX, float centreY, const std::array<float, 4>& linear, float angle,
                               float scaleX, float scaleY)
{
    // The stretch is applied in the symbol plane before the rotation, so scaleX stretches along
    // module rows and scaleY changes the row spacing; a to e are the entries of linear times the
    // rotation matrix.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // linear * rotation(angle)
    const float a = linear[0] * c + linear[1] * s;
    const float b = -linear[0] * s + linear[1] * c;
    const float d = linear[2] * c + linear[3] * s;
    const float e = -linear[2] * s + linear[3] * c;
    std::array<float, 8> corners{};
    for (size_t i = 0; i < 4; ++i) {
        const float px = SYMBOL_OUTLINE[2 * i] * scaleX;
        const float py = SYMBOL_OUTLINE[2 * i + 1] * scaleY;
        corners[2 * i] = centreX + a * px + b * py;
        corners[2 * i + 1] = centreY + d * px + e * py;
    }
    return corners;
}

// Homography that carries the plane outline exactly onto the four fitted corners; every module
// centre goes through it.
Common::PerspectiveTransform planeToImage(const std::array<float, 8>& corners)
{
    const auto& o = SYMBOL_OUTLINE;
    return Common::PerspectiveTransform::quadrilateralToQuadrilateral(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
                                                                     corners[0], corners[1], corners[2], corners[3],
                                                                     corners[4], corners[5], corners[6], corners[7]);
}

// Coordinate ascent over eight parameters: for each step (a fraction of `pitch`), rounds of moving
// each parameter in turn by plus or minus the step, keeping the first move that raises `score`
// above `best`, up to `passes` rounds or until a round keeps none.
template <typename Score>
void climb(std::array<float, 8>& parameters, float& best, std::initializer_list<float> steps, float pitch, int passes,
           Score&& score)
{
    for (const float step : steps) {
        // Steps are fractions of a pitch, so the search behaves alike at every image scale.
        const float delta = step * pitch;
        for (int pass = 0; pass < passes; ++pass) {
            bool improved = false;
            for (size_t i = 0; i < parameters.size(); ++i) {
                for (const float sign : {1.0f, -1.0f}) {
                    // Working on a copy leaves the parameters untouched when the trial is
                    // rejected.
                    std::array<float, 8> trial = parameters;
                    trial[i] += sign * delta;
                    const float trialScore = score(trial);
                    // Only a strict gain is kept, so equal scores never move the parameters and
                    // each round can end.
                    if (trialScore > best) {
                        best = trialScore;
                        parameters = trial;
                        improved = true;
                        // Once the plus move is kept, the minus move is not tried for this
                        // parameter in this round.
                        break;
                    }
                }
            }
            if (!improved)
                break;
        }
    }
}

} // namespace

HexGridFitter::HexGridFitter(GreyImage grey, const Common::BitMatrix& blackMatrix)
    : grey_(grey), blackMatrix_(blackMatrix)
{
}

// Returns the refined centre and a symmetric linear map that carries the unit circle of one pitch
// onto the bull's-eye's ellipse in pixels; it fixes scale and tilt but not rotation.
std::optional<HexGridFitter::Ellipse> HexGridFitter::measureBullseye(const BullseyeCandidate& candidate) const
{
    const int width = blackMatrix_.Width();
    const int height = blackMatrix_.Height();
    float centreX = candidate.x;
    float centreY = candidate.y;
    // Rays start in the light centre; averaging the rows' centres may have landed next to it.
    const int reach = std::max(1, static_cast<int>(candidate.ringWidth / 2));
    const int startX = static_cast<int>(std::lround(centreX));
    const int startY = static_cast<int>(std::lround(centreY));
    int bestDistance = -1;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = startX + dx;
            const int y = startY + dy;
            if (x < 0 || y < 0 || x >= width || y >= height || blackMatrix_.get(x, y))
                continue;
            if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                centreX = static_cast<float>(x);
                centreY = static_cast<float>(y);
            }
        }
    }
    if (bestDistance < 0)
        return std::nullopt;
    // Twelve ring widths plus four pixels reach well past the outer ring's edge, which lies about
    // five and a half ring widths from the centre.
    const float maxDistance = candidate.ringWidth * 12 + 4;
    // Middles of the middle and outer dark rings on each ray; NaN where a ray failed.
    std::array<std::array<float, 2>, RAY_COUNT> middles{};
    std::array<bool, RAY_COUNT> valid{};
    for (int pass = 0; pass < 2; ++pass) {
        for (int ray = 0; ray < RAY_COUNT; ++ray) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(ray) / RAY_COUNT;
            const float dx = std::cos(angle);
            const float dy = std::sin(angle);
            std::array<float, 6> transitions{};
            int found = 0;
            bool dark = false;
            // From the light centre, the six transitions bound the inner, middle and outer dark
            // rings in turn, so entries 2 and 3 bound the middle ring and entries 4 and 5 the
            // outer.
            for (float t = 0; t < maxDistance && found < 6; t += 0.5f) {
                const int x = static_cast<int>(std::lround(centreX + t * dx));
                const int y = static_cast<int>(std::lround(centreY + t * dy));
                if (x < 0 || y < 0 || x >= width || y >= height)
                    break;
                if (blackMatrix_.get(x, y) != dark) {
                    if (t == 0)
                        break; // the centre is dark: not a bull's-eye centre
                    // Half a step back puts the edge between the last sample of the old colour and
                    // this one.
                    transitions[static_cast<size_t>(found++)] = t - 0.25f;
                    dark = !dark;
                }
            }
            valid[static_cast<size_t>(ray)] = false;
            if (found < 6)
                continue;
            const float middle = (transitions[2] + transitions[3]) / 2;
            const float outer = (transitions[4] + transitions[5]) / 2;
            // The expected ratio is 4.08 / 2.53, about 1.61; a ray outside 1.35 to 1.9 most likely
            // crossed something else and is dropped.
            const float ratio = outer / middle;
            if (ratio < 1.35f || ratio > 1.9f)
                continue;
            middles[static_cast<size_t>(ray)] = {middle, outer};
            valid[static_cast<size_t>(ray)] = true;
        }
        // The second pass measures the rays again from the corrected centre and keeps those
        // results without correcting the centre again.
        if (pass == 1)
            break;
        // An ellipse's centre halves every chord through it.
        float sumX = 0;
        float sumY = 0;
        int pairs = 0;
        for (int ray = 0; ray < RAY_COUNT / 2; ++ray) {
            const auto opposite = static_cast<size_t>(ray + RAY_COUNT / 2);
            if (!valid[static_cast<size_t>(ray)] || !valid[opposite])
                continue;
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(ray) / RAY_COUNT;
            // Uses the outer ring only; e.g. outer middles at 20 pixels along ray 0 and 16 along
            // ray 16 give a shift of 2 pixels towards +x.
            const float shift = (middles[static_cast<size_t>(ray)][1] - middles[opposite][1]) / 2;
            sumX += shift * std::cos(angle);
            sumY += shift * std::sin(angle);
            ++pairs;
        }
        // At least 8 of the 16 opposite pairs must both be valid.
        if (pairs < RAY_COUNT / 4)
            return std::nullopt;
        // The centre becomes fractional here; the second pass rounds each ray sample to the
        // nearest pixel.
        centreX += sumX / static_cast<float>(pairs);
        centreY += sumY / static_cast<float>(pairs);
    }

    // Least squares for A x^2 + B xy + C y^2 = 1 over the ring middles scaled to one pitch.
    std::array<double, 9> normal{};
    std::array<double, 3> rhs{};
    int points = 0;
    // Dividing each ring middle by its radius in pitches places both rings on the image of the
    // unit circle, so one conic fits them together; normal and rhs gather the normal equations
    // with 1 on every right-hand side.
    for (int ray = 0; ray < RAY_COUNT; ++ray) {
        if (!valid[static_cast<size_t>(ray)])
            continue;
        const double angle = 2 * std::numbers::pi * ray / RAY_COUNT;
        for (int ring = 0; ring < 2; ++ring) {
            const double r = middles[static_cast<size_t>(ray)][static_cast<size_t>(ring)] /
                             (ring == 0 ? MIDDLE_RING_RADIUS : OUTER_RING_RADIUS);
            const double x = r * std::cos(angle);
            const double y = r * std::sin(angle);
            const std::array<double, 3> row{x * x, x * y, y * y};
            for (size_t i = 0; i < 3; ++i) {
                for (size_t j = 0; j < 3; ++j)
                    normal[i * 3 + j] += row[i] * row[j];
                rhs[i] += row[i];
            }
            ++points;
        }
    }
    // Each valid ray adds two points, so this needs at least 16 valid rays.
    if (points < RAY_COUNT)
        return std::nullopt;
    // Cramer's rule on the 3 x 3 system.
    const auto det3 = [](const std::array<double, 9>& m) {
        return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
               m[2] * (m[3] * m[7] - m[4] * m[6]);
    };
    const double det = det3(normal);
    // The negated test also rejects a NaN determinant.
    if (!(std::abs(det) > 1e-12))
        return std::nullopt;
    std::array<double, 3> conic{};
    for (size_t k = 0; k < 3; ++k) {
        std::array<double, 9> m = normal;
        for (size_t i = 0; i < 3; ++i)
            m[i * 3 + k] = rhs[i];
        conic[k] = det3(m) / det;
    }
    // Q = [[A, B/2], [B/2, C]]; the map from the unit circle is Q^(-1/2).
    const double a = conic[0];
    const double b = conic[1] / 2;
    const double c = conic[2];
    // Eigenvalues of Q: lambda1 is the larger. Both must be positive for the conic to be an
    // ellipse, and lambda2 is the smaller, so testing it suffices.
    const double trace = a + c;
    const double root = std::sqrt((a - c) * (a - c) / 4 + b * b);
    const double lambda1 = trace / 2 + root;
    const double lambda2 = trace / 2 - root;
    if (!(lambda2 > 0))
        return std::nullopt;
    // phi is the direction of lambda1's eigenvector; s1 is the pixels per pitch along it (the
    // short axis) and s2 those across it (the long axis).
    const double phi = 0.5 * std::atan2(2 * b, a - c);
    const double cp = std::cos(phi);
    const double sp = std::sin(phi);
    const double s1 = 1 / std::sqrt(lambda1);
    const double s2 = 1 / std::sqrt(lambda2);
    // Too flat an ellipse is a tilt no sampling survives, or not a bull's-eye.
    if (s2 > 3.5 * s1)
        return std::nullopt;
    // Row-major 2 by 2 map s1 u u^T + s2 v v^T, with u = (cp, sp) and v perpendicular to it; it
    // takes plane offsets to pixel offsets from the centre.
    Ellipse ellipse{centreX, centreY,
                    {static_cast<float>(s1 * cp * cp + s2 * sp * sp), static_cast<float>((s1 - s2) * cp * sp),
                     static_cast<float>((s1 - s2) * cp * sp), static_cast<float>(s1 * sp * sp + s2 * cp * cp)}};
    return ellipse;
}

BARVIK_LEAF_LOOP
bool HexGridFitter::samplePoints(const std::array<float, 8>& corners, std::vector<float>& points) const
{
    const std::vector<Module>& all = modules();
    // The caller's buffer is reused across trials, so resizing here avoids new allocations during
    // the climbs.
    points.resize(all.size() * 2);
    for (size_t i = 0; i < all.size(); ++i) {
        points[2 * i] = all[i].planeX;
        points[2 * i + 1] = all[i].planeY;
    }
    planeToImage(corners).transformPoints(points);
    // A symbol printed without quiet zone may touch the image border; its outer modules are then
    // read from the edge pixels.
    const float margin = pitchOf(corners) / 2;
    for (size_t i = 0; i < points.size(); i += 2) {
        if (!inside(grey_, points[i], points[i + 1], margin))
            return false;
    }
    return true;
}

BARVIK_LEAF_LOOP
float HexGridFitter::contrast(const std::array<float, 8>& corners, std::vector<float>& points) const
{
    if (!samplePoints(corners, points))
        return -1;
    // On an aligned grid each sample falls inside a module, fully dark or fully light; a
    // misaligned one lands on module edges and reads mid-grey. So the mean absolute deviation
    // rises with alignment.
    const size_t count = points.size() / 2;
    // Writing slot i after reading slots 2i and 2i + 1 only overwrites slots already read.
    std::vector<float>& values = points; // reuse: value i goes to slot i, behind the reads
    float sum = 0;
    for (size_t i = 0; i < count; ++i) {
        values[i] = bilinear(grey_, points[2 * i], points[2 * i + 1]);
        sum += values[i];
    }
    const float mean = sum / static_cast<float>(count);
    float deviation = 0;
    for (size_t i = 0; i < count; ++i)
        deviation += std::abs(values[i] - mean);
    return deviation / static_cast<float>(count);
}

void HexGridFitter::refine(std::array<float, 8>& corners, float pitch) const
{
    std::vector<float> points;
    float best = contrast(corners, points);
    if (best < 0)
        return;
    // Four step sizes from 0.3 to 0.04 pitch, up to four rounds each; moving the corners one by
    // one lets the outline take on perspective.
    climb(corners, best, {0.3f, 0.15f, 0.08f, 0.04f}, pitch, 4,
          [&](const std::array<float, 8>& trial) { return contrast(trial, points); });
}

std::vector<FittedGrid> HexGridFitter::fit(const BullseyeCandidate& candidate, int maxFits) const
{
    std::vector<FittedGrid> fits;
    const std::optional<Ellipse> ellipse = measureBullseye(candidate);
    if (!ellipse)
        return fits;
    // The square root of the determinant is the geometric mean of the two axes, in pixels per
    // pitch; e.g. s1 = 3 and s2 = 6 give about 4.24.
    const float pitch = std::sqrt(std::abs(ellipse->linear[0] * ellipse->linear[3] - ellipse->linear[1] * ellipse->linear[2]));
    if (!(pitch >= 1.5f))
        return fits;

    // The rotation from the orientation modules: light ones should be light, dark ones dark.
    struct OrientationModule {
        float planeX;
        float planeY;
        bool dark;
    };
    std::vector<OrientationModule> orientation;
    for (const Module& module : modules()) {
        // Row 0 is left out of the orientation modules.
        if ((module.bitNumber == BitMatrixParser::DARK_MODULE || module.bitNumber == BitMatrixParser::LIGHT_MODULE) &&
            module.y > 0)
            orientation.push_back({module.planeX, module.planeY, module.bitNumber == BitMatrixParser::DARK_MODULE});
    }
    // The rings are round, so only the orientation modules fix the rotation; a full turn is scored
    // in 2-degree steps, each score being the mean grey of the light modules minus that of the
    // dark ones.
    constexpr int ANGLE_STEPS = 180;
    std::array<float, ANGLE_STEPS> scores{};
    for (int step = 0; step < ANGLE_STEPS; ++step) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(step) / ANGLE_STEPS;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const auto& l = ellipse->linear;
        float light = 0;
        float dark = 0;
        int lightCount = 0;
        int darkCount = 0;
        for (const OrientationModule& module : orientation) {
            const float rx = c * module.planeX - s * module.planeY;
            const float ry = s * module.planeX + c * module.planeY;
            const float x = ellipse->centreX + l[0] * rx + l[1] * ry;
            const float y = ellipse->centreY + l[2] * rx + l[3] * ry;
            if (!inside(grey_, x, y))
                continue;
            const float value = bilinear(grey_, x, y);
            (module.dark ? dark : light) += value;
            ++(module.dark ? darkCount : lightCount);
        }
        scores[static_cast<size_t>(step)] =
            lightCount > 0 && darkCount > 0 ? light / static_cast<float>(lightCount) - dark / static_cast<float>(darkCount) : 0;
    }
    // The orientation modules must differ about as much as the bull's-eye's own rings do; noise
    // and other round marks rarely get there, and are dropped before the costly grid search.
    float ringContrast = 0;
    int ringSamples = 0;
    // Every second ray, 16 in all, samples the light ring at 3.31 pitches and the middle dark ring
    // at 2.53.
    for (int ray = 0; ray < RAY_COUNT; ray += 2) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(ray) / RAY_COUNT;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const auto at = [&](float radius) {
            const float x = ellipse->centreX + radius * (ellipse->linear[0] * c + ellipse->linear[1] * s);
            const float y = ellipse->centreY + radius * (ellipse->linear[2] * c + ellipse->linear[3] * s);
            return inside(grey_, x, y) ? bilinear(grey_, x, y) : std::numeric_limits<float>::quiet_NaN();
        };
        const float light = at(LIGHT_RING_RADIUS);
        const float dark = at(MIDDLE_RING_RADIUS);
        if (!std::isnan(light) && !std::isnan(dark)) {
            ringContrast += light - dark;
            ++ringSamples;
        }
    }
    if (ringSamples == 0 || !(ringContrast > 0))
        return fits;
    // e.g. a mean ring contrast of 100 grey levels requires an angle score above 40.
    const float minScore = 0.4f * ringContrast / static_cast<float>(ringSamples);
    std::vector<int> peaks;
    for (int step = 0; step < ANGLE_STEPS; ++step) {
        const float score = scores[static_cast<size_t>(step)];
        // A circular local maximum: greater than the step before and no less than the step after,
        // so a flat top yields only its first step.
        if (score > minScore && score >= scores[static_cast<size_t>((step + 1) % ANGLE_STEPS)] &&
            score > scores[static_cast<size_t>((step + ANGLE_STEPS - 1) % ANGLE_STEPS)])
            peaks.push_back(step);
    }
    std::sort(peaks.begin(), peaks.end(),
              [&](int a, int b) { return scores[static_cast<size_t>(a)] > scores[static_cast<size_t>(b)]; });
    // Keeps the strongest maxFits peaks; zero or a negative count keeps none.
    if (peaks.size() > static_cast<size_t>(std::max(0, maxFits)))
        peaks.resize(static_cast<size_t>(std::max(0, maxFits)));

    std::vector<float> points;
    for (const int peak : peaks) {
        // Printers differ in the size of the bull's-eye against the modules and in the row
        // spacing, so the scale along rows and columns and the fine rotation are searched by the
        // contrast of the whole grid, then the corners one by one.
        float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(peak) / ANGLE_STEPS;
        float scaleX = 1;
        float scaleY = 1;
        std::array<float, 8> best{};
        float bestScore = -1;
        const auto tryGrid = [&](float trialAngle, float trialX, float trialY) {
            const std::array<float, 8> corners =
                outlineOf(ellipse->centreX, ellipse->centreY, ellipse->linear, trialAngle, trialX, trialY);
            const float score = contrast(corners, points);
            if (score > bestScore) {
                bestScore = score;
                best = corners;
                angle = trialAngle;
                scaleX = trialX;
                scaleY = trialY;
            }
        };
        const float coarseAngle = angle;
        // Uniform scale from 0.86 to 1.14 in steps of 0.02 at the coarse angle.
        for (int step = -7; step <= 7; ++step)
            tryGrid(coarseAngle, 1 + 0.02f * static_cast<float>(step), 1 + 0.02f * static_cast<float>(step));
        const float uniform = scaleX;
        // Then the angle within 2 degrees each way, in quarter-degree steps, at the best uniform
        // scale.
        for (int step = -8; step <= 8; ++step)
            tryGrid(coarseAngle + static_cast<float>(step) * 0.25f * std::numbers::pi_v<float> / 180, uniform, uniform);
        const float fineAngle = angle;
        // Then the row spacing from 0.925 to 1.075 times that scale, and after it the stretch
        // along rows over the same range. tryGrid records the angle and scale only when the score
        // rises, so each stage starts from the best found so far.
        for (int step = -5; step <= 5; ++step)
            tryGrid(fineAngle, uniform, uniform * (1 + 0.015f * static_cast<float>(step)));
        const float rows = scaleY;
        for (int step = -5; step <= 5; ++step)
            tryGrid(fineAngle, uniform * (1 + 0.015f * static_cast<float>(step)), rows);
        // No trial stayed inside the image for this rotation.
        if (bestScore < 0)
            continue;
        refine(best, pitch);
        fits.push_back({best});
    }
    return fits;
}

BARVIK_LEAF_LOOP
float HexGridFitter::contrastOf(const Common::PerspectiveTransform& transform, const std::vector<size_t>& selected,
                               float margin, std::vector<float>& points) const
{
    // Works like contrast, but only over the selected modules and under any transform; the first
    // point outside the margin ends it with -1.
    const std::vector<Module>& all = modules();
    points.resize(selected.size() * 2);
    for (size_t i = 0; i < selected.size(); ++i) {
        points[2 * i] = all[selected[i]].planeX;
        points[2 * i + 1] = all[selected[i]].planeY;
    }
    transform.transformPoints(points);
    float sum = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!inside(grey_, points[2 * i], points[2 * i + 1], margin))
            return -1;
        points[i] = bilinear(grey_, points[2 * i], points[2 * i + 1]); // behind the reads
        sum += points[i];
    }
    const float mean = sum / static_cast<float>(selected.size());
    float deviation = 0;
    for (size_t i = 0; i < selected.size(); ++i)
        deviation += std::abs(points[i] - mean);
    return deviation / static_cast<float>(selected.size());
}

std::optional<FittedGrid> HexGridFitter::refitProjective(const FittedGrid& grid) const
{
    // Radii (module pitches) of the regions fitted one after the other; the last takes in the
    // whole symbol.
    constexpr std::array<float, 4> STAGE_RADII{7, 10, 13, 17};
    // Pitch is taken from the incoming corners, so step sizes keep the grid's own scale.
    const float pitch = pitchOf(grid.corners);
    if (!(pitch >= 1.5f))
        return std::nullopt;
    const float margin = pitch / 2;
    const std::vector<Module>& all = modules();
    std::array<float, 8> corners = grid.corners;
    std::vector<size_t> selected;
    std::vector<float> points;
    for (const float radius : STAGE_RADII) {
        selected.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            // Modules within 1.25 times the stage radius count; e.g. 8.75 pitches in the first
            // stage and 21.25 in the last.
            if (std::hypot(all[i].planeX, all[i].planeY) <= radius * 1.25f)
                selected.push_back(i);
        }
        // The homography is moved by the images of four plane points at the stage's radius: a
        // step of a fraction of a pitch at one of them moves the modules fitted by about as much,
        // whatever the radius.
        const std::array<float, 8> control{-radius, -radius, radius, -radius, radius, radius, -radius, radius};
        std::array<float, 8> handles = control;
        planeToImage(corners).transformPoints(handles);
        const auto transformOf = [&](const std::array<float, 8>& h) {
            return Common::PerspectiveTransform::quadrilateralToQuadrilateral(
                control[0], control[1], control[2], control[3], control[4], control[5], control[6], control[7], h[0], h[1],
                h[2], h[3], h[4], h[5], h[6], h[7]);
        };
        // A stage whose starting grid leaves the image ends the whole refit with no result.
        float best = contrastOf(transformOf(handles), selected, margin, points);
        if (best < 0)
            return std::nullopt;
        // Steps from 0.4 to 0.05 pitch, up to six rounds each, on the four handles' image
        // coordinates.
        climb(handles, best, {0.4f, 0.2f, 0.1f, 0.05f}, pitch, 6, [&](const std::array<float, 8>& trial) {
            return contrastOf(transformOf(trial), selected, margin, points);
        });
        // The outline's image under the stage's homography becomes the corners the next stage
        // starts from and the result returns.
        corners = SYMBOL_OUTLINE;
        transformOf(handles).transformPoints(corners);
    }
    return FittedGrid{corners};
}

BARVIK_LEAF_LOOP
std::optional<Common::BitMatrix> HexGridFitter::sample(const FittedGrid& grid, bool localThreshold) const
{
    std::vector<float> points;
    if (!samplePoints(grid.corners, points))
        return std::nullopt;
    const std::vector<Module>& all = modules();
    // Indexed by row then column; present marks the non-finder cells, and only those take part in
    // thresholds.
    std::array<std::array<float, WIDTH>, HEIGHT> values{};
    std::array<std::array<bool, WIDTH>, HEIGHT> present{};
    float sum = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const float value = bilinear(grey_, points[2 * i], points[2 * i + 1]);
        values[static_cast<size_t>(all[i].y)][static_cast<size_t>(all[i].x)] = value;
        present[static_cast<size_t>(all[i].y)][static_cast<size_t>(all[i].x)] = true;
        sum += value;
    }
    const float globalMean = sum / static_cast<float>(all.size());
    // The local threshold averages a 9 by 9 block of cells, clipped at the grid's edge; the
    // module's own cell is always present, so the count is never zero.
    constexpr int REACH = 4;
    Common::BitMatrix bits(WIDTH, HEIGHT);
    for (const Module& module : all) {
        float threshold = globalMean;
        if (localThreshold) {
            float local = 0;
            int count = 0;
            for (int y = std::max(0, module.y - REACH); y <= std::min(HEIGHT - 1, module.y + REACH); ++y) {
                for (int x = std::max(0, module.x - REACH); x <= std::min(WIDTH - 1, module.x + REACH); ++x) {
                    if (present[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
                        local += values[static_cast<size_t>(y)][static_cast<size_t>(x)];
                        ++count;
                    }
                }
            }
            threshold = local / static_cast<float>(count);
        }
        // Darker than the threshold sets the bit; finder cells are never sampled and stay unset.
        if (values[static_cast<size_t>(module.y)][static_cast<size_t>(module.x)] < threshold)
            bits.set(module.x, module.y);
    }
    return bits;
}

} // namespace Barvik::Maxicode::Internal
