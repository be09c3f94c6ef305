/*
 * Gives the program-wide texts and addresses their storage and fills them at launch. The strings
 * are empty until init runs. Within init the plain values come first, then those built from them:
 * the query needs the app id, system name and version, the endpoints need the root and the query,
 * and the share text needs both store addresses. A later setServerRoot swaps the root and rebuilds
 * just the endpoints.
 */
#include "core/Define.h"

#ifndef HAMSTER_SERVER_ROOT
// The guard tests this name alone, so a build that defines its own root skips the whole block and
// must supply the other names too. HAMSTER_BUNDLE_VERSION has no fallback here.
#define HAMSTER_SERVER_ROOT "http://127.0.0.1:8080/"
#define HAMSTER_POLICY_URL "http://127.0.0.1:8080/policy"
#define HAMSTER_IOS_STORE_ID "1000000000"
#define HAMSTER_IOS_STORE_PREFIX_JA "https://apps.apple.com/jp/app/id"
#define HAMSTER_IOS_STORE_PREFIX_EN "https://apps.apple.com/app/id"
#define HAMSTER_AN_STORE_URL "https://play.google.com/store/apps/details?id=example.hamster"
#define HAMSTER_DIALOG_AD_PARTNER_ID "10000"
#define HAMSTER_DIALOG_AD_MEDIA_ID "20000"
#define HAMSTER_DIALOG_AD_SPOT_ID "30000"
#endif

bool Define::DEBUG_MODE = false;
std::string Define::BUNDLE_VERSION, Define::APP_ID, Define::OS_NAME, Define::DIALOG_AD_PARTNER_ID,
    Define::DIALOG_AD_MEDIA_ID, Define::DIALOG_AD_SPOT_ID, Define::SERVER_NOTICE_ROOT_URL, Define::POLICY_URL,
    Define::DEFAULT_SERVAER_PARAM, Define::SERVER_NOTICE_URL, Define::SERVER_ADTYPE_URL, Define::DATA_TRANSFER_GET_URL,
    Define::DATA_TRANSFER_ADD_URL, Define::OTHER_APPS_URL, Define::IOS_STORE_ID, Define::IOS_STORE_URL,
    Define::AN_STORE_URL, Define::DEFAULA_PLAYE_NAME, Define::APP_TITLE, Define::SHARE_TEXT, Define::SHARE_URL_TEXT,
    Define::REVIEW_DIALOG_TITLE, Define::REVIEW_DIALOG_BODY, Define::REVIEW_DIALOG_SELECT_TEXT_1,
    Define::REVIEW_DIALOG_SELECT_TEXT_2, Define::REVIEW_DIALOG_SELECT_TEXT_3, Define::NORMAL_DIALOG_SELECT_TEXT_1,
    Define::NORMAL_DIALOG_SELECT_TEXT_2, Define::NORMAL_DIALOG_SELECT_TEXT_3, Define::NOTICE_DIALOG_SELECT_TEXT_1,
    Define::NOTICE_DIALOG_SELECT_TEXT_2, Define::NOTIFICATION_CHANNEL;

// Joins the parts as they are, adding no separator, so the root must end in a slash: root "R/"
// gives "R/adType_index?appid=hamster&osname=android&version=...".
void Define::buildServerUrls() {
    SERVER_NOTICE_URL = SERVER_NOTICE_ROOT_URL + DEFAULT_SERVAER_PARAM;
    SERVER_ADTYPE_URL = SERVER_NOTICE_ROOT_URL + "adType_index" + DEFAULT_SERVAER_PARAM;
    DATA_TRANSFER_GET_URL = SERVER_NOTICE_ROOT_URL + "dataTransfer_get" + DEFAULT_SERVAER_PARAM;
    DATA_TRANSFER_ADD_URL = SERVER_NOTICE_ROOT_URL + "dataTransfer_add" + DEFAULT_SERVAER_PARAM;
    OTHER_APPS_URL = SERVER_NOTICE_ROOT_URL + "redirect_otherapps" + DEFAULT_SERVAER_PARAM;
}

// Call after init: init puts the built-in root back, and before it the query is still empty, so
// the endpoints would carry no parameters. POLICY_URL does not follow the new root.
void Define::setServerRoot(const std::string& root) {
    SERVER_NOTICE_ROOT_URL = root;
    buildServerUrls();
}

void Define::init(bool ja) {
    // Returns a std::string rather than a pointer so that the result can be joined with + below.
    auto pick = [ja](const char* jaText, const char* enText) { return std::string(ja ? jaText : enText); };
    DEBUG_MODE = false;
    BUNDLE_VERSION = HAMSTER_BUNDLE_VERSION;
    APP_ID = "hamster";
    OS_NAME = "android";
    DIALOG_AD_PARTNER_ID = HAMSTER_DIALOG_AD_PARTNER_ID;
    DIALOG_AD_MEDIA_ID = HAMSTER_DIALOG_AD_MEDIA_ID;
    DIALOG_AD_SPOT_ID = HAMSTER_DIALOG_AD_SPOT_ID;
    SERVER_NOTICE_ROOT_URL = HAMSTER_SERVER_ROOT;
    POLICY_URL = HAMSTER_POLICY_URL;
    // Reads the three values set above, and buildServerUrls copies the result into each endpoint,
    // so this order must stay.
    DEFAULT_SERVAER_PARAM = "?appid=" + APP_ID + "&osname=" + OS_NAME + "&version=" + BUNDLE_VERSION;
    buildServerUrls();
    IOS_STORE_ID = HAMSTER_IOS_STORE_ID;
    IOS_STORE_URL = pick(HAMSTER_IOS_STORE_PREFIX_JA, HAMSTER_IOS_STORE_PREFIX_EN) + IOS_STORE_ID;
    AN_STORE_URL = HAMSTER_AN_STORE_URL;
    DEFAULA_PLAYE_NAME = pick("ハムスター", "Hamster");
    APP_TITLE = pick("Kurumofu", "Hamster");
    // Both languages carry the [p1] marker, which is stored here unreplaced.
    SHARE_TEXT = pick("うちの[p1]がここまで大きくなりました。", "See my [p1]");
    SHARE_URL_TEXT = "[iPhone] " + IOS_STORE_URL + "\n[Android] " + AN_STORE_URL;
    REVIEW_DIALOG_TITLE = pick("遊んでくれてありがとうございます！", "Thank you for playing!");
    REVIEW_DIALOG_BODY = pick("もしこのアプリを気に入ったら、レビューを書いて応援していただけませんか？\n1分で終わります！",
                              "If you enjoy playing this app, would you mind taking a moment to rate it?\n\n It won't take more than a minute.");
    REVIEW_DIALOG_SELECT_TEXT_1 = pick("応援する", "Rate It Now");
    REVIEW_DIALOG_SELECT_TEXT_2 = pick("断る", "No thanks");
    REVIEW_DIALOG_SELECT_TEXT_3 = pick("閉じる", "Close");
    NORMAL_DIALOG_SELECT_TEXT_1 = "OK";
    NORMAL_DIALOG_SELECT_TEXT_2 = pick("キャンセル", "Cancel");
    NORMAL_DIALOG_SELECT_TEXT_3 = pick("閉じる", "Close");
    NOTICE_DIALOG_SELECT_TEXT_1 = "OK";
    NOTICE_DIALOG_SELECT_TEXT_2 = pick("キャンセル", "No thanks");
    NOTIFICATION_CHANNEL = "channel_0";
}
