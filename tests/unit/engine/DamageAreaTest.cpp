#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/DamageArea.h"

// Readable failures: the rectangle, not its bytes.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {
DrawCommand viewport(Rect r) { return DrawCommand{DrawCommand::Kind::Viewport, 0, r}; }
DrawCommand clear() { return DrawCommand{DrawCommand::Kind::Clear, 0, {}, Color{0.2f, 0.3f, 0.4f, 1}}; }
DrawCommand picture(TextureId id, Rect r, float angle = 0) {
    return DrawCommand{DrawCommand::Kind::Texture, id, r, Color::white(), angle};
}
DrawCommand fill(Rect r) { return DrawCommand{DrawCommand::Kind::Fill, 0, r, Color{0, 0, 0, 0.5f}}; }

// A camera's viewport and clear, a background, a pet and a label: the shape of the game's frame.
std::vector<DrawCommand> frame(Rect pet, TextureId petPicture = 2, TextureId label = 3) {
    return {viewport(Rect(0, 0, 540, 960)), clear(), picture(1, Rect(0, 0, 540, 960)), picture(petPicture, pet),
            viewport(Rect(0, 0, 540, 960)), picture(label, Rect(20, 30, 100, 24))};
}

struct Case {
    std::string name;
    std::vector<DrawCommand> before, after;
    Rect damage;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DamageAreaCases : public ::testing::TestWithParam<Case> {};

TEST_P(DamageAreaCases, CoversEveryChangedCallAndNothingElse) {
    const Case& c = GetParam();
    EXPECT_EQ(DamageArea::between(c.before, c.after, 540, 960), c.damage);
}

const Rect kPet(100, 200, 50, 40);

INSTANTIATE_TEST_SUITE_P(
    Frames, DamageAreaCases,
    ::testing::Values(
        Case{"Unchanged", frame(kPet), frame(kPet), Rect()},
        // The old and the new place, with two pixels of margin, fractional edges rounded outward.
        Case{"PetMoved", frame(kPet), frame(Rect(110.5f, 200, 50, 40)), Rect(98, 198, 65, 44)},
        Case{"AnimationFrame", frame(kPet), frame(kPet, 7), Rect(98, 198, 54, 44)},
        Case{"LabelAndPetChanged", frame(kPet), frame(kPet, 7, 8), Rect(18, 28, 134, 214)},
        // Turned about its centre: the circle through its corners (radius 32.02).
        Case{"PetTurned", frame(Rect(100, 200, 50, 40)),
             [] {
                 auto f = frame(kPet);
                 f[3] = picture(2, kPet, 30);
                 return f;
             }(),
             Rect(90, 185, 70, 70)},
        // Cut at the screen's edge.
        Case{"OffTheEdge", frame(Rect(520, 940, 50, 40)), frame(Rect(525, 945, 50, 40)), Rect(518, 938, 22, 22)},
        // A pellet falling in: every call past the end of the shorter frame.
        Case{"CallAdded", frame(kPet),
             [] {
                 auto f = frame(kPet);
                 f.push_back(fill(Rect(300, 400, 10, 10)));
                 return f;
             }(),
             Rect(298, 398, 14, 14)},
        // A call that comes in the middle shifts the later ones: they are all damaged.
        Case{"CallInserted", frame(kPet),
             [] {
                 auto f = frame(kPet);
                 f.insert(f.begin() + 3, fill(Rect(300, 400, 10, 10)));
                 return f;
             }(),
             Rect(0, 0, 540, 960)},
        Case{"ClearColourChanged", frame(kPet),
             [] {
                 auto f = frame(kPet);
                 f[1].color.r = 1;
                 return f;
             }(),
             Rect(0, 0, 540, 960)},
        // A changed viewport changes what every later call may touch.
        Case{"ViewportChanged", frame(kPet),
             [] {
                 auto f = frame(kPet);
                 f[4] = viewport(Rect(0, 0, 270, 960));
                 return f;
             }(),
             Rect(0, 0, 540, 960)},
        // A change inside a small viewport is cut to it.
        Case{"InsideAViewport",
             {viewport(Rect(50, 50, 60, 60)), fill(Rect(0, 0, 100, 100))},
             {viewport(Rect(50, 50, 60, 60)), fill(Rect(0, 0, 100, 101))},
             Rect(48, 48, 54, 55)}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });
}  // namespace
