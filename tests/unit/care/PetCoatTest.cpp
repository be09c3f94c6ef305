/*
 * Checks how a coat kind turns into sprite paths, through framePath alone and through dress, which
 * rewrites an Animator's frame lists in place, with kind 1 and unknown kinds giving the plain
 * sprites folder.
 */
#include "care/PetCoat.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/Animator.h"

namespace {
TEST(PetCoatTest, EveryKindHasItsOwnCoatAndAnUnknownKindWearsTheFirst) {
    std::set<std::string> folders;
    for (const PetCoat::Kind& k : PetCoat::kinds()) folders.insert(k.folder);
    EXPECT_GE(PetCoat::kinds().size(), 3u);
    // The set drops duplicates, so equal sizes mean that no two kinds share a folder.
    EXPECT_EQ(folders.size(), PetCoat::kinds().size());
    EXPECT_EQ(PetCoat::framePath(1, "hamster_walk_0"), "sprites/hamster_walk_0.svg");
    EXPECT_EQ(PetCoat::framePath(3, "hamster_walk_0"), "sprites/coat_3/hamster_walk_0.svg");
    for (int unknown : {0, -1, 99}) EXPECT_EQ(PetCoat::framePath(unknown, "hamster_eat_1"), "sprites/hamster_eat_1.svg");
}

TEST(PetCoatTest, DressingSwapsEveryFrameAndDressingAgainSwapsBack) {
    Animator anim;
    anim.states["Walk"] = {{"sprites/hamster_walk_0.svg", "sprites/hamster_walk_1.svg"}, 5, true};
    anim.states["Stay"] = {{"sprites/hamster_stay.svg"}, 1, true};
    PetCoat::dress(anim, 4);
    EXPECT_EQ(anim.states["Walk"].frames,
              (std::vector<std::string>{"sprites/coat_4/hamster_walk_0.svg", "sprites/coat_4/hamster_walk_1.svg"}));
    EXPECT_EQ(anim.states["Stay"].frames, std::vector<std::string>{"sprites/coat_4/hamster_stay.svg"});
    // The paths now contain coat_4, so this dressing has to take that folder out again.
    PetCoat::dress(anim, 1);
    EXPECT_EQ(anim.states["Stay"].frames, std::vector<std::string>{"sprites/hamster_stay.svg"});
}
}  // namespace
