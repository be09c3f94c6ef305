#pragma once
#include <string>

#include "engine/Component.h"

// The panel of kind buttons: a choice is confirmed in a dialog and then starts the pet as that kind.
// Its kind buttons are named "kind_N" (N from 1), its close button "close".
class PlayerSelectPanel : public Behaviour<PlayerSelectPanel> {
public:
    bool isLangJa = true;

    void awake() override;
    // Marks the button of the pet's present kind (its child "Chosen").
    void start() override;
    void OnButtonClick(int typeId);
    // The close button: the panel goes without a choice.
    void Close();

private:
    void onCommand(const std::string& command);
    void choose(int typeId);
};
