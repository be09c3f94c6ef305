/*
 * Runs the registered game scenes over the test backend, so a test can press the main scene's
 * buttons and check their layout. The constructor sets the window size, services and language
 * before loading, then steps frames and answers the dialogs. A test then collects buttons by the
 * object they sit under and hands that list to the click or layout check.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "platform/DialogQueue.h"
#include "scenes/DefaultScene.h"
#include "scenes/GameScenes.h"
#include "unit/support/ManualClock.h"
#include "unit/support/TestWorld.h"

// A base listed before TestWorld, so the clock and dialogs outlive the engine that reaches them
// through the platform.
struct MainSceneServices {
    ManualClock clock;
    DialogQueue dialogs;
};

// The main scene over the test backend at a window size, greeted and settled.
struct MainScene : MainSceneServices, TestWorld {
    MainScene(int width, int height, const std::string& lang) {
        backend.width = width;
        backend.height = height;
        platform.clock = &clock;
        platform.dialogs = &dialogs;
        platform.system.language = lang;
        previousSink = Debug::setSink([](Debug::Level, const std::string&) {});
        GameScenes::registerAll(engine);
        engine.loadSceneNow(DefaultScene::kName);
        // Each answer is followed by a frame, so a dialog opened in reply is answered too.
        frames(3, 1.0 / 60);
        while (dialogs.answer(DialogQueue::Answer::Positive)) frames(1, 1.0 / 60);
    }
    ~MainScene() { Debug::setSink(previousSink); }

    // Climbs from each button through its parents, so any depth counts, as does a button on the
    // named object itself.
    std::vector<UiButton*> shownButtonsUnder(const std::string& objectName) {
        std::vector<UiButton*> out;
        SceneObject* root = engine.findObject(objectName);
        for (UiButton* b : engine.findAll<UiButton>())
            for (SceneObject* o = &b->object(); o; o = o->transform.parent())
                if (o == root) {
                    out.push_back(b);
                    break;
                }
        return out;
    }
    // Each button is clicked at its centre through the pointer path; returns the commands that fired.
    std::vector<std::string> clickEach(const std::vector<UiButton*>& buttons) {
        std::vector<std::string> fired;
        std::map<UiButton*, std::function<void()>> kept;
        // Handlers are all swapped before the first click, so a click that lands on a neighbour
        // records the neighbour's command.
        for (UiButton* b : buttons) {
            kept[b] = b->onClick;
            b->onClick = [&fired, b] { fired.push_back(b->command); };
        }
        for (UiButton* b : buttons) {
            Rect r = b->object().getComponent<RectTransform>()->screenRect();
            backend.click({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
            frames(1, 1.0 / 60);
        }
        // The recorders hold a reference to the local list, so they must be gone before it is.
        for (auto& [b, click] : kept) b->onClick = click;
        return fired;
    }
    void expectInsideAndApart(const std::vector<UiButton*>& buttons) {
        std::vector<Rect> rects;
        for (UiButton* b : buttons) {
            Rect r = b->object().getComponent<RectTransform>()->screenRect();
            EXPECT_GE(r.x, 0) << b->command;
            EXPECT_GE(r.y, 0) << b->command;
            EXPECT_LE(r.x + r.width, float(backend.width) + 0.01f) << b->command;
            EXPECT_LE(r.y + r.height, float(backend.height) + 0.01f) << b->command;
            EXPECT_GE(r.height, 30) << b->command << " is too small to hit";
            for (size_t i = 0; i < rects.size(); ++i) {
                const Rect& o = rects[i];
                // Touching edges count as apart: a button at x 0 with width 100 does not overlap
                // one at x 100.
                bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height || o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << b->command << " overlaps " << buttons[i]->command;
            }
            rects.push_back(r);
        }
    }
    Debug::Sink previousSink;
};
