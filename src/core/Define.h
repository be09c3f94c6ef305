#pragma once
#include <string>

// The program-wide constants and texts. Texts with two languages take the Japanese form when
// the system language is Japanese at launch; `init` runs once per launch.
class Define {
public:
    static void init(bool isLangJa);

    static bool DEBUG_MODE;
    static std::string BUNDLE_VERSION;
    static std::string APP_ID;
    static std::string OS_NAME;
    static std::string DIALOG_AD_PARTNER_ID;
    static std::string DIALOG_AD_MEDIA_ID;
    static std::string DIALOG_AD_SPOT_ID;
    static std::string SERVER_NOTICE_ROOT_URL;
    static std::string POLICY_URL;
    static std::string DEFAULT_SERVAER_PARAM;
    static std::string SERVER_NOTICE_URL;
    static std::string SERVER_ADTYPE_URL;
    static std::string DATA_TRANSFER_GET_URL;
    static std::string DATA_TRANSFER_ADD_URL;
    static std::string OTHER_APPS_URL;
    static std::string IOS_STORE_ID;
    static std::string IOS_STORE_URL;
    static std::string AN_STORE_URL;
    static std::string DEFAULA_PLAYE_NAME;
    static std::string APP_TITLE;
    static std::string SHARE_TEXT;
    static std::string SHARE_URL_TEXT;
    static std::string REVIEW_DIALOG_TITLE;
    static std::string REVIEW_DIALOG_BODY;
    static std::string REVIEW_DIALOG_SELECT_TEXT_1;
    static std::string REVIEW_DIALOG_SELECT_TEXT_2;
    static std::string REVIEW_DIALOG_SELECT_TEXT_3;
    static std::string NORMAL_DIALOG_SELECT_TEXT_1;
    static std::string NORMAL_DIALOG_SELECT_TEXT_2;
    static std::string NORMAL_DIALOG_SELECT_TEXT_3;
    static std::string NOTICE_DIALOG_SELECT_TEXT_1;
    static std::string NOTICE_DIALOG_SELECT_TEXT_2;
    static std::string NOTIFICATION_CHANNEL;

    // The server root can be moved at run time (--server); the endpoint addresses follow it.
    static void setServerRoot(const std::string& root);

private:
    static void buildServerUrls();
};
