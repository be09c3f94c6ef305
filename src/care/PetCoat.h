#pragma once
#include <string>
#include <vector>

class Animator;

// The look of each kind of pet: one coat of the same drawn rig, so every kind has the same
// poses and the same eating point. Kind 1 is the rig's own colours.
class PetCoat {
public:
    struct Kind {
        int id;
        std::string folder;   // under sprites/, empty for the rig's own frames
        std::string nameJa;
        std::string nameEn;
    };
    static const std::vector<Kind>& kinds();
    // A kind no coat is drawn for (a hand-edited store, say) wears the first coat.
    static const Kind& of(int kind);
    // "hamster_walk_0" in the coat of the kind: "sprites/coat_2/hamster_walk_0.svg".
    static std::string framePath(int kind, const std::string& frame);
    // Every frame of the animator's states, and the frame shown now, in the coat of the kind.
    static void dress(Animator& animator, int kind);
};
