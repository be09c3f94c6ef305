#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FreshOnCopy.h"

class SpriteRenderer;

// Named states of sprite frames; a trigger switches to the state of that name.
class Animator : public Behaviour<Animator> {
public:
    struct Clip {
        std::vector<std::string> frames;
        float framesPerSecond = 6;
        bool loop = true;
    };
    // The states by name. Any access that could change them moves a count, so the animator finds
    // its clip by name again only after one (not every frame).
    class States {
    public:
        using Map = std::map<std::string, Clip>;
        States() = default;
        States(const States& other) : clips(other.clips) {}
        States& operator=(const States& other) {
            clips = other.clips;
            ++changes;
            return *this;
        }
        Clip& operator[](const std::string& name) {
            ++changes;
            return clips[name];
        }
        Map::iterator begin() {
            ++changes;
            return clips.begin();
        }
        Map::iterator end() { return clips.end(); }
        Map::const_iterator begin() const { return clips.begin(); }
        Map::const_iterator end() const { return clips.end(); }
        size_t erase(const std::string& name) {
            ++changes;
            return clips.erase(name);
        }
        void clear() {
            ++changes;
            clips.clear();
        }
        Map::const_iterator find(const std::string& name) const { return clips.find(name); }
        size_t count(const std::string& name) const { return clips.count(name); }
        size_t size() const { return clips.size(); }
        bool empty() const { return clips.empty(); }
        uint64_t changeCount() const { return changes; }

    private:
        Map clips;
        uint64_t changes = 0;
    };
    States states;
    std::string defaultState;

    void setTrigger(const std::string& name);
    // Shows the present frame again, after the frames of the states were swapped.
    void reshow();
    const std::string& currentState() const { return state; }
    int triggerCount() const { return triggers; }

    void start() override;
    void update() override;

private:
    void show(int frame);
    void enter(const std::string& name);
    const Clip* clip();
    SpriteRenderer* target();
    std::string state;
    float clock = 0;
    int shownFrame = -1;
    int triggers = 0;
    // The present state's clip, looked up when the state or the states changed; a copy (made by
    // instantiate) has its own states and looks again.
    struct Found {
        bool valid = false;
        uint64_t changes = 0;
        const Clip* clip = nullptr;
    };
    FreshOnCopy<Found> found;
};
