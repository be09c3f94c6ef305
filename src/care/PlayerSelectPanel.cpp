/*
 * Turns the panel's button commands into a confirmed choice of kind. A command is parsed to a
 * number, the number is put to the player in a yes/no dialog, and a yes stores it, redraws the
 * pet, starts the greeting and removes the panel. The button and dialog callbacks hold a Ref and
 * test it before use, since the panel may be gone by the time they run.
 */
#include "care/PlayerSelectPanel.h"

#include <charconv>

#include "care/Player.h"
#include "core/AppManager.h"
#include "core/Define.h"
#include "platform/Platform.h"
#include "scene/PanelButtons.h"

void PlayerSelectPanel::awake() {
    isLangJa = platform().system.isJapanese();
    Ref<PlayerSelectPanel> self = makeRef(this);
    PanelButtons::bind(object(), [self](const std::string& command) {
        if (self) self->onCommand(command);
    });
}

void PlayerSelectPanel::start() {
    Player* pet = find<Player>();
    if (!pet) return;
    if (SceneObject* button = object().findChild("Kind_" + std::to_string(pet->GetPlayerType())))
        if (SceneObject* chosen = button->findChild("Chosen")) chosen->setActive(true);
}

void PlayerSelectPanel::onCommand(const std::string& command) {
    if (command == "close") {
        Close();
        return;
    }
    static const std::string prefix = "kind_";
    if (command.compare(0, prefix.size(), prefix) != 0) return;
    int typeId = 0;
    const char* first = command.data() + prefix.size();
    const char* last = command.data() + command.size();
    // The whole rest of the command must be a number: "kind_12" gives 12, while "kind_" and
    // "kind_2x" are ignored. "kind_0" parses, but OnButtonClick drops it.
    auto [end, ec] = std::from_chars(first, last, typeId);
    if (ec == std::errc() && end == last) OnButtonClick(typeId);
}

void PlayerSelectPanel::OnButtonClick(int typeId) {
    if (typeId < 1) return;
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    DialogService& dialogs = *platform().dialogs;
    dialogs.setLabels(Define::NORMAL_DIALOG_SELECT_TEXT_1, Define::NORMAL_DIALOG_SELECT_TEXT_2,
                      Define::NORMAL_DIALOG_SELECT_TEXT_3);
    std::string message = isLangJa ? "その" + d + "でよろしいですか？" : "Are you sure you want to keep this " + d + "?";
    Ref<PlayerSelectPanel> self = makeRef(this);
    dialogs.showChoice(message, [self, typeId](bool positive) {
        // On a no the panel stays for another choice.
        if (positive && self) self->choose(typeId);
    });
}

// The kind is stored before the graphic is set, as SetPlayerGraphic is given no kind of its own.
// ShowNewDialog also sets the state to NORMAL, which ends startCheck's wait for a kind.
void PlayerSelectPanel::choose(int typeId) {
    if (Player* p = find<Player>()) p->SetPlayerType(typeId);
    if (Player* p = find<Player>()) p->SetPlayerGraphic();
    if (AppManager* app = find<AppManager>()) app->ShowNewDialog();
    engine().destroy(&object());
}

void PlayerSelectPanel::Close() { engine().destroy(&object()); }
