/*
 * Sends reminders as desktop notifications through libnotify and talks to the session bus directly
 * for everything libnotify does not tell. show() puts a reminder up, then records the notification
 * id with the bus and server that gave it. close() fetches those two names again and acts only if
 * both still match, so an id is not used on a different server. Calls to the bus and the service
 * block the caller.
 */
#include "platform/desktop/reminder/FreedesktopNotifier.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <memory>

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";

// Free is a template argument, so the deleter has no state and a unique_ptr using it needs no
// function pointer at run time.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
// g_object_unref takes an untyped pointer, which does not fit Free's signature for GObject, hence
// this wrapper.
void unrefObject(GObject* o) { g_object_unref(o); }
using ErrorPtr = std::unique_ptr<GError, Deleter<GError, g_error_free>>;

// Takes ownership of e. The message is copied into the returned string before owned frees the
// error, and a null e gives the fixed text.
std::string take(GError* e) {
    ErrorPtr owned(e);
    return e ? e->message : "unknown error";
}

// One string out of a method of the bus itself.
std::optional<std::string> busCall(GDBusConnection* bus, const char* method, GVariant* args, std::string& error) {
    GError* e = nullptr;
    // A floating args is consumed by the call, so callers do not free it; null means no arguments.
    // A reply of another type than "(s)" arrives as an error, which is what makes the unpacking
    // below valid. The wait ends after 5000 ms.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, args, G_VARIANT_TYPE("(s)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
    if (!reply) {
        error = take(e);
        return std::nullopt;
    }
    const gchar* text = nullptr;
    // "&s" lends a pointer into reply, so the text must be copied before reply is released.
    g_variant_get(reply, "(&s)", &text);
    std::string out = text ? text : "";
    g_variant_unref(reply);
    return out;
}

// The caller owns one reference to the returned connection and must drop it; both callers do so
// through hold. Null comes with the reason in error.
GDBusConnection* sessionBus(std::string& error) {
    GError* e = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!bus) error = "no session bus: " + take(e);
    return bus;
}

std::string escapeMarkup(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string out = escaped;
    g_free(escaped);
    return out;
}
}  // namespace

FreedesktopNotifier::FreedesktopNotifier() {
    if (!notify_is_initted()) notify_init("Hamster");
}

// The outputs are written only after both calls succeed, so a failure leaves bus and server as
// they were. GetNameOwner does not start a service: it fails when nobody owns the name at that
// moment.
bool FreedesktopNotifier::identifyServer(std::string& bus, std::string& server, std::string& error) {
    GDBusConnection* connection = sessionBus(error);
    if (!connection) return false;
    std::unique_ptr<GObject, Deleter<GObject, unrefObject>> hold(G_OBJECT(connection));
    auto id = busCall(connection, "GetId", nullptr, error);
    if (!id) return false;
    auto owner = busCall(connection, "GetNameOwner", g_variant_new("(s)", kService), error);
    if (!owner) {
        error = "no notification service on the session bus (" + error + ")";
        return false;
    }
    bus = *id;
    server = *owner;
    return true;
}

bool FreedesktopNotifier::available(std::string& why) {
    GDBusConnection* connection = sessionBus(why);
    if (!connection) return false;
    std::unique_ptr<GObject, Deleter<GObject, unrefObject>> hold(G_OBJECT(connection));
    // Running now, or started by the bus on the first notification: either will do. Nothing is started here.
    GError* e = nullptr;
    // A failure here is not final: its error is dropped and identifyServer() below decides, giving
    // its own reason in why.
    GVariant* names = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
    bool found = false;
    if (names) {
        GVariantIter* it = nullptr;
        const gchar* name = nullptr;
        // The iterator belongs to us and is freed below. The names are only borrowed from it, so
        // leaving the loop at the first match leaks nothing.
        g_variant_get(names, "(as)", &it);
        while (!found && g_variant_iter_loop(it, "&s", &name)) found = g_strcmp0(name, kService) == 0;
        g_variant_iter_free(it);
        g_variant_unref(names);
    } else {
        g_error_free(e);
    }
    std::string bus, server;
    // A server that was started by hand may not be listed as activatable, so a missing name still
    // leads to the question whether someone owns it now.
    return found || identifyServer(bus, server, why);
}

std::optional<ShownReminder> FreedesktopNotifier::show(const ReminderEntry& entry, std::string& error) {
    ShownReminder shown;
    // The capabilities are asked for on the first show() and the answer is kept for this object's
    // life.
    if (!capsKnown) {
        GList* caps = notify_get_server_caps();
        for (GList* c = caps; c; c = c->next)
            if (g_strcmp0(static_cast<const char*>(c->data), "body-markup") == 0) markup = true;
        g_list_free_full(caps, g_free);
        capsKnown = true;
    }
    // A name the player typed must show as typed, not as markup.
    const std::string body = markup ? escapeMarkup(entry.text) : entry.text;
    NotifyNotification* n = notify_notification_new(entry.title.c_str(), body.c_str(),
                                                    entry.smallIcon.empty() ? nullptr : entry.smallIcon.c_str());
    std::unique_ptr<GObject, Deleter<GObject, unrefObject>> hold(G_OBJECT(n));
    if (!entry.appName.empty()) notify_notification_set_app_name(n, entry.appName.c_str());
    if (!entry.largeIcon.empty())
        notify_notification_set_hint(n, "image-path", g_variant_new_string(entry.largeIcon.c_str()));
    // The cast relies on entry.urgency using libnotify's own numbering, 0 to 2.
    notify_notification_set_urgency(n, static_cast<NotifyUrgency>(entry.urgency));
    GError* e = nullptr;
    if (!notify_notification_show(n, &e)) {
        error = "the notification service refused the reminder: " + take(e);
        return std::nullopt;
    }
    gint id = 0;
    // The server assigns the id during the show call, so it can be read only after that call
    // succeeded.
    g_object_get(n, "id", &id, nullptr);
    shown.id = uint32_t(id);
    // Asked after the notification, which starts an activatable server if none ran.
    if (!identifyServer(shown.bus, shown.server, error))
        shown.bus.clear();   // shown, but it cannot be closed later without risk to others' notifications
    // If the server could not be identified, the result still counts as shown, and error may hold
    // text. The empty bus then makes close() leave this notification alone.
    return shown;
}

void FreedesktopNotifier::close(const ShownReminder& shown) {
    std::string bus, server, error;
    // After a new login or a restart of the server the id belongs to someone else's notification.
    if (!identifyServer(bus, server, error) || bus != shown.bus || server != shown.server) return;
    // This blank notification is never shown. It only carries the stored id, because libnotify
    // closes by object and not by number.
    NotifyNotification* n = notify_notification_new("", nullptr, nullptr);
    std::unique_ptr<GObject, Deleter<GObject, unrefObject>> hold(G_OBJECT(n));
    g_object_set(n, "id", gint(shown.id), nullptr);
    GError* e = nullptr;
    if (!notify_notification_close(n, &e)) g_error_free(e);   // already dismissed by the player
}
