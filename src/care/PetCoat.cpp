/*
 * Maps a kind's number to a folder of frames and points an animator's clips at that folder.
 * Changing a coat only rewrites paths; states and frame order stay as they are.
 */
#include "care/PetCoat.h"

#include "engine/Animator.h"

const std::vector<PetCoat::Kind>& PetCoat::kinds() {
    // The colours of each coat are in cmake/Assets.cmake, which draws the frames.
    static const std::vector<Kind> list = {
        {1, "", "ゴールデン", "Golden"},
        {2, "coat_2/", "シルバー", "Silver"},
        {3, "coat_3/", "パール", "Pearl"},
        {4, "coat_4/", "ショコラ", "Chocolate"},
    };
    return list;
}

const PetCoat::Kind& PetCoat::of(int kind) {
    for (const Kind& k : kinds())
        if (k.id == kind) return k;
    return kinds().front();
}

std::string PetCoat::framePath(int kind, const std::string& frame) { return "sprites/" + of(kind).folder + frame + ".svg"; }

void PetCoat::dress(Animator& animator, int kind) {
    for (auto& [name, clip] : animator.states) {
        for (std::string& path : clip.frames) {
            size_t slash = path.find_last_of('/');
            // Only the file name survives, whatever the old folder, so a dressed pet can be
            // dressed again: "sprites/coat_2/hamster_walk_0.svg" becomes
            // "sprites/coat_3/hamster_walk_0.svg" for kind 3. The extension is cut because
            // framePath() adds it.
            std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0) file.resize(file.size() - 4);
            path = framePath(kind, file);
        }
    }
    animator.reshow();
}
