/*
 * Turns a notice of the settings store into a message dialog in Japanese or English. attach()
 * registers a listener that calls show(), which sets the button labels and takes its text from
 * title() and message(). Both tell a failed save from damaged data by the same test on kind, so a
 * new kind would be worded as damage until both are changed.
 */
#include "platform/desktop/SettingsNotice.h"

using Kind = SqliteSettings::Notice::Kind;

void SettingsNotice::attach(SqliteSettings& store, DialogService& dialogs, bool japanese) {
    // The listener keeps a reference to dialogs, which must live as long as the store can raise
    // notices; japanese is copied, so a later change of language does not reach it.
    store.setNoticeListener(
        [&dialogs, japanese](const SqliteSettings::Notice& notice) { show(notice, dialogs, japanese); });
}

void SettingsNotice::show(const SqliteSettings::Notice& notice, DialogService& dialogs, bool japanese) {
    dialogs.setLabels("OK", japanese ? "キャンセル" : "Cancel", japanese ? "閉じる" : "Close");
    // The answer is ignored, as the message only informs.
    dialogs.showMessage(title(notice, japanese), message(notice, japanese), [](bool) {});
}

std::string SettingsNotice::title(const SqliteSettings::Notice& notice, bool japanese) {
    if (notice.kind == Kind::CannotSave) return japanese ? "進行を保存できません" : "Progress cannot be saved";
    return japanese ? "セーブデータが壊れていました" : "Saved data was damaged";
}

std::string SettingsNotice::message(const SqliteSettings::Notice& notice, bool japanese) {
    // This kind is worded from reason and path, the damage texts from salvaged and keptAt.
    if (notice.kind == Kind::CannotSave) {
        return japanese ? "セーブデータに書き込めないため（" + notice.reason +
                              "）、これからの進行が失われるおそれがあります。保存は続けて試みます。\n" + notice.path
                        : "The game cannot write its saved data (" + notice.reason +
                              "), so progress made now may be lost. It keeps trying to save.\n" + notice.path;
    }
    const std::string n = std::to_string(notice.salvaged);
    std::string what;
    if (japanese) {
        what = notice.salvaged > 0 ? "セーブデータの一部が読めませんでした。読めた" + n + "件は引き継いでいます。"
                                   : "セーブデータを読めなかったため、最初から始まります。";
        return what + "\n壊れたファイルはここに残してあります：\n" + notice.keptAt;
    }
    // With 12 salvaged the text speaks of "The 12 items"; with 0 it says that the game starts
    // anew.
    what = notice.salvaged > 0
               ? "Part of the saved data could not be read. The " + n + (notice.salvaged == 1 ? " item" : " items") +
                     " that could be read were kept."
               : "The saved data could not be read, so the game starts anew.";
    return what + "\nThe damaged file was kept at:\n" + notice.keptAt;
}
