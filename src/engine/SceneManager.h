#pragma once
#include <functional>
#include <map>
#include <string>

class Engine;

// Scenes are built in code by registered builders. A load takes effect at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    void registerScene(const std::string& name, Builder builder) { builders[name] = std::move(builder); }
    bool has(const std::string& name) const { return builders.count(name) != 0; }
    static void load(const std::string& name);
    static void reloadCurrent();
    static std::string currentName();

    // Called with the scene's name after it has been built.
    std::function<void(const std::string&)> onLoaded;

private:
    friend class Engine;
    std::map<std::string, Builder> builders;
    std::string current;
    std::string pending;
};
